// The EMF record walk and our record writer: emf2svg-conv reads what the
// writer lays out, and the walk stops at every record that does not fit.
#include "images/ZarvelEmfRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

// Collects the type of each record the walk visits, in order, so a case can compare the whole walk
// with one vector.
std::vector<uint32_t> Types(const std::string& bytes) {
  std::vector<uint32_t> types;
  ForEachEmfRecord(bytes, [&](const TEmfRecord& r) { types.push_back(r.Type()); });
  return types;
}

// Writes the size field exactly as given and never works it out from the payload, so a case can
// give a record a size that does not match its bytes.
std::string Record(uint32_t type, uint32_t size, std::string_view payload = {}) {
  std::string out;
  TEmfWriter::Put32(out, type);
  TEmfWriter::Put32(out, size);
  out.append(payload);
  return out;
}

TEST(EmfRecords, WriterOutputReadsInEmf2Svg) {
  if (!HasTool("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv missing";
  TEmfWriter writer(960, 480);
  std::string rect;
  for (uint32_t v : {10u, 10u, 200u, 100u}) TEmfWriter::Put32(rect, v);
  // Record 43 carries four 32-bit values; the SVG check below looks for a rect drawn from it.
  writer.Append(43, rect);
  const std::string bytes = writer.Finish();
  EXPECT_TRUE(IsEmfData(bytes));
  // Finish puts a type-1 record before the appended record and a type-14 record after it.
  EXPECT_EQ(Types(bytes), (std::vector<uint32_t>{1, 43, 14}));
  TTempDir dir;
  WriteWholeFile(dir.File("w.emf"), bytes);
  ASSERT_EQ(RunTool("emf2svg-conv -i " + ShellQuote(dir.File("w.emf")) + " -o " + ShellQuote(dir.File("w.svg"))), 0);
  const std::string svg = ReadWholeFile(dir.File("w.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("rect"), std::string::npos) << svg;
  // The header's totals match the bytes.
  const TEmfRecord header(bytes);
  EXPECT_EQ(header.U32(48), bytes.size());
  // There are three records: the type-1 record, the appended one and the type-14 one.
  EXPECT_EQ(header.U32(52), 3u);
}

TEST(EmfRecords, WalkStopsAtRecordsThatDoNotFit) {
  // The walk reads these first 88 bytes as the single type-1 record. Each case appends its own
  // tail in place of the type-14 record.
  const std::string head = TEmfWriter(10, 10).Finish().substr(0, 88);
  struct TCase {
    const char* Name;
    std::string Tail;
    std::vector<uint32_t> Types;
  };
  // Each case gives a tail and the types the walk reports. A tail that does not fit is never
  // reported, so the walk ends with the type-1 record.
  const std::vector<TCase> cases = {
      {"size 0", Record(43, 0, std::string(16, '\0')), {1}},
      {"size 3", Record(43, 3, std::string(16, '\0')), {1}},
      {"size not a multiple of 4", Record(43, 18, std::string(16, '\0')), {1}},
      {"size past the end", Record(43, 0x7FFFFFF0, std::string(16, '\0')), {1}},
      {"a cut header", std::string("\x2B\x00\x00", 3), {1}},
      {"eof ends the walk", Record(14, 20, std::string(12, '\0')) + Record(43, 24, std::string(16, '\0')), {1, 14}},
  };
  // The case name is printed on failure, so it shows which tail broke the walk.
  for (const TCase& c : cases) EXPECT_EQ(Types(head + c.Tail), c.Types) << c.Name;
}

TEST(EmfRecords, FieldsOutsideTheRecordReadZero) {
  // A 12-byte record: 8 bytes of type and size, then 4 payload bytes.
  const std::string bytes = Record(3, 12, "\x01\x02\x03\x04");
  const TEmfRecord record(bytes);
  // Reads the payload little-endian.
  EXPECT_EQ(record.U32(8), 0x04030201u);
  // Offset 10 needs bytes 10 to 13, but the record ends at 12, so the read gives 0.
  EXPECT_EQ(record.U32(10), 0u);
  EXPECT_EQ(record.I16(12), 0);
  // Bytes 8 to 12 would end one byte past the 12-byte record.
  EXPECT_FALSE(record.Has(8, 5));
  EXPECT_TRUE(record.HasArray(8, 1, 4));
  EXPECT_FALSE(record.HasArray(8, 2, 4));
  EXPECT_FALSE(record.HasArray(8, -1, 4));
  // A count of 2^62 items of 4 bytes would overflow 64 bits, and it is refused.
  EXPECT_FALSE(record.HasArray(8, int64_t{1} << 62, 4));
  EXPECT_TRUE(record.Slice(10, 4).empty());
}

}  // namespace
}  // namespace zarvel
