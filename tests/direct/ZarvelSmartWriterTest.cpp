/*
 * Tests TSmartPDFWriter: how it frames objects and records their positions and lengths, and the
 * cross-reference section and trailer it writes in both table modes. Each "null" object takes 20
 * bytes ("1 0 obj\n" 8, "null\n" 5, "endobj\n" 7), so objects 1, 2, 3 and 7 sit at base+0, +20,
 * +40 and +60, and the table follows at base+80. A table whose offsets need more than ten digits
 * is refused before anything is written.
 */
#include "direct/ZarvelSmartWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

std::string Written(TSmartPDFWriter::TTableMode mode, int64_t base) {
  TZarvelMemoryStream stream;
  TSmartPDFWriter writer(stream);
  // Numbers 4 to 6 are left unwritten so that the table has a gap.
  for (int32_t number : {1, 2, 3, 7}) EXPECT_TRUE(writer.WriteObject(number, 0, "null"));
  TPDFStructure store;
  TPDFDictionary* trailer = store.NewDictionary();
  EXPECT_TRUE(writer.WriteXRefAndTrailer(*trailer, base, mode));
  return stream.Data();
}

std::string TableOf(const std::string& file) {
  const size_t start = file.find("xref\n");
  return file.substr(start, file.find("trailer") - start);
}

TEST(SmartWriterTest, FramesObjectsWithoutBlankLines) {
  TZarvelMemoryStream stream;
  TSmartPDFWriter writer(stream);
  writer.WriteObject(4, 2, "<< /A 1 >>\n");
  writer.WriteObject(5, 0, "");
  // A body already ending in a newline gets no second one; an empty body still gets its own line.
  // Object 4's frame is 8 + 11 + 7 = 26 bytes, so object 5 starts at 26.
  EXPECT_EQ(stream.Data(), "4 2 obj\n<< /A 1 >>\nendobj\n5 0 obj\n\nendobj\n");
  EXPECT_EQ(writer.GetObjectPosition(5), 26);
  EXPECT_EQ(writer.GetObjectLength(4), 26);
  // An object that was never written reports position 0.
  EXPECT_EQ(writer.GetObjectPosition(9), 0);
}

TEST(SmartWriterTest, UpdateTableHasSubsectionsByRuns) {
  // Base 1000 is added to each position: 1000, 1020, 1040, 1060; the gap after object 3 starts a
  // new subsection "7 1".
  const std::string file = Written(TSmartPDFWriter::tmRuns, 1000);
  EXPECT_EQ(TableOf(file),
            "xref\n0 4\n0000000000 65535 f \n0000001000 00000 n \n0000001020 00000 n \n0000001040 00000 n \n"
            "7 1\n0000001060 00000 n \n");
  EXPECT_NE(file.find("startxref\n1080\n%%EOF\n"), std::string::npos) << file;
}

TEST(SmartWriterTest, FullFileTableChainsFreeEntries) {
  // With base 0 the table covers 0..7, and each missing number is a free entry of generation 1;
  // the free list runs 0→4→5→6→0.
  const std::string file = Written(TSmartPDFWriter::tmFullFile, 0);
  EXPECT_EQ(TableOf(file),
            "xref\n0 8\n0000000004 65535 f \n0000000000 00000 n \n0000000020 00000 n \n0000000040 00000 n \n"
            "0000000005 00001 f \n0000000006 00001 f \n0000000000 00001 f \n0000000060 00000 n \n");
  EXPECT_NE(file.find("/Size 8"), std::string::npos);
}

TEST(SmartWriterTest, OffsetsBeyondTenDigitsFailTheTable) {
  TZarvelMemoryStream stream;
  TSmartPDFWriter writer(stream);
  writer.WriteObject(1, 0, "null");
  TPDFStructure store;
  // 10000000000 has 11 digits, one more than an entry's offset field holds.
  EXPECT_FALSE(writer.WriteXRefAndTrailer(*store.NewDictionary(), 10000000000, TSmartPDFWriter::tmRuns));
  EXPECT_EQ(stream.Data().find("xref"), std::string::npos);
}

}  // namespace
}  // namespace zarvel
