#include "core/ZarvelXRefTable.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelXRef.h"

namespace zarvel {
namespace {

TEST(XRefTableTest, NewestEntryWinsAndFreeEntriesHideOlderOnes) {
  TPDFXRefTable table;
  table.AddSection(500);
  table.AddEntry(1, 100, 0, xkInUse);
  table.AddEntry(2, 0, 1, xkFree);
  table.AddSection(50);  // an older section
  table.AddEntry(1, 10, 0, xkInUse);
  table.AddEntry(2, 20, 0, xkInUse);
  table.AddEntry(3, 7, 4, xkCompressed);
  table.CommitPendingFree();
  ASSERT_EQ(table.Entries().size(), 2u);
  EXPECT_EQ(table.Entries()[0].Offset, 100);
  EXPECT_TRUE(table.Entries()[1].InObjStm);
  EXPECT_EQ(table.Entries()[1].ObjStmNumber, 7);
  EXPECT_EQ(table.Entries()[1].ObjStmIndex, 4);
}

// A hybrid section: the table's free entry waits for its XRefStm stream,
// which lists the object as compressed.
TEST(XRefTableTest, HybridFreeEntriesWaitForTheirStream) {
  TPDFXRefTable table;
  table.AddSection(900);
  table.AddEntry(5, 0, 1, xkFree);
  table.AddTrailer("<< /Size 6 /XRefStm 700 >>");
  table.AddSection(700);
  table.AddEntry(5, 4, 0, xkCompressed);
  table.AddTrailer("<< /Type /XRef /Size 6 >>");
  table.CommitPendingFree();
  ASSERT_EQ(table.Entries().size(), 1u);
  EXPECT_TRUE(table.Entries()[0].InObjStm);
  EXPECT_EQ(table.Trailers().size(), 2u);
}

TEST(XRefTableTest, NumbersOutsideTheRangeAreDropped) {
  TPDFXRefTable table;
  table.AddEntry(0, 10, 0, xkInUse);
  table.AddEntry(kMaxXRefObjectNumber + 1, 10, 0, xkInUse);
  table.AddEntry(4, int64_t{1} << 40, 0, xkCompressed);
  ASSERT_EQ(table.Entries().size(), 1u);
  EXPECT_EQ(table.Entries()[0].ObjStmNumber, -1);
}

TEST(XRefTableTest, HeaderVersions) {
  std::string version;
  EXPECT_TRUE(ReadHeaderVersion("%PDF-1.7\n", version));
  EXPECT_EQ(version, "1.7");
  EXPECT_TRUE(ReadHeaderVersion("%!PS-Adobe-3.0 PDF-1.3\n", version));
  EXPECT_EQ(version, "1.3");
  EXPECT_FALSE(ReadHeaderVersion("%PDF-1.4.2\n", version));
  EXPECT_FALSE(ReadHeaderVersion("%PDF-\n", version));
  EXPECT_FALSE(ReadHeaderVersion(std::string(1024, ' ') + "%PDF-1.4", version));
}

}  // namespace
}  // namespace zarvel
