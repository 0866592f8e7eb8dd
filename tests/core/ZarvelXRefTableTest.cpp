#include "core/ZarvelXRefTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/ZarvelStreams.h"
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

// A file of only a table (offsets are not followed by the table reader):
// `lead` stands before "xref" and the startxref offset points `early` bytes
// before the keyword.
std::string TableFile(const std::string& lead, int64_t early, const std::string& body) {
  std::string text = "%PDF-1.4\n" + lead;
  const auto at = static_cast<int64_t>(text.size());
  text += "xref\n" + body + "trailer\n<< /Size 9 /Root 1 0 R >>\nstartxref\n" + std::to_string(at - early) +
          "\n%%EOF\n";
  return text;
}

// Comment lines inside a subsection and between two are remarks, not
// entries: every entry after them is read under its own number.
TEST(XRefTableTest, CommentLinesInsideTheTableAreSkipped) {
  const std::string body =
      "0 3\n0000000000 65535 f \n% a remark\n0000000010 00000 n \n0000000020 00000 n \n"
      "% between subsections\n5 2\n0000000030 00000 n \n%last\r\n0000000040 00000 n \n";
  TZarvelMemoryStream stream(TableFile("", 0, body));
  TPDFXRefTable table;
  ASSERT_TRUE(table.Read(stream));
  std::vector<std::pair<int32_t, int64_t>> read;
  for (const TPDFXRefEntry& entry : table.Entries()) read.emplace_back(entry.ObjectNumber, entry.Offset);
  EXPECT_EQ(read, (std::vector<std::pair<int32_t, int64_t>>{{1, 10}, {2, 20}, {5, 30}, {6, 40}}));
  // "Size" 9 claims the numbers up to 8 though no entry names them.
  EXPECT_EQ(table.HighestClaimedNumber(), 8);
}

// An offset into the white space and comment lines before "xref" leads on
// to it; one into other text still fails.
TEST(XRefTableTest, EarlyOffsetsPassOverWhiteSpaceAndComments) {
  const std::string body = "0 2\n0000000000 65535 f \n0000000010 00000 n \n";
  const std::string object = "1 0 obj\n<< >>\nendobj\n";
  const std::string lead = object + "% a remark with xref in it\n" + std::string(40, ' ') + "\n";
  const auto atComment = static_cast<int64_t>(lead.size() - object.size());
  for (int64_t early : {int64_t{0}, int64_t{1}, int64_t{10}, int64_t{30}, atComment}) {
    TZarvelMemoryStream stream(TableFile(lead, early, body));
    TPDFXRefTable table;
    EXPECT_TRUE(table.Read(stream)) << early;
    EXPECT_EQ(table.Entries().size(), 1u) << early;
  }
  TZarvelMemoryStream stream(TableFile(lead, static_cast<int64_t>(lead.size()) - 4, body));
  TPDFXRefTable table;
  EXPECT_FALSE(table.Read(stream));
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
