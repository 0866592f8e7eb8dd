/*
 * Exercises TPDFXRefReader, which finds the startxref offset and walks a file's cross-reference
 * sections, both classic tables and cross-reference streams, following Prev and XRefStm links.
 * Test files are built in memory by TFileBuilder, whose methods return the offset where each
 * appended piece starts, so expectations can name exact offsets. ReadFile makes the calls in the
 * order a document does, FindStartXRef first and then ReadXRef from that offset, while ReadAt
 * starts from any offset. Attach routes the reader's OnEntry, OnTrailer and OnSection callbacks
 * into a TReadLog, which records what was reported, and in what order, for comparison.
 */
#include "core/ZarvelXRef.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelFlate.h"
#include "core/ZarvelStreams.h"

namespace zarvel {
namespace {

// The largest offset and length, used to probe the edges of ReadRange and as the value an all-ones
// eight-byte stream field is expected to report.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Locale-free decimal text; 24 bytes hold any int64_t, the longest being the 20 characters of its
// minimum.
std::string Num(int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Left-pads with zeros up to the width and never cuts: Padded(42, 5) gives "00042", and
// Padded(1234567, 6) keeps all seven digits.
std::string Padded(int64_t value, size_t width) {
  std::string digits = Num(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// ------------------------------------------------------------ what is read

struct TEntry {
  // Field2 and Field3 hold the reader's two numbers as given: offset and generation for 'n',
  // object stream and index for 'c', and the raw fields for 'f'. An unknown stream row type is
  // expected as ' ' with both fields 0.
  int32_t Number;
  int64_t Field2;
  int64_t Field3;
  char Kind;
  friend bool operator==(const TEntry&, const TEntry&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print entries in failure
// messages.
void PrintTo(const TEntry& e, std::ostream* os) {
  *os << "{" << Num(e.Number) << ", " << Num(e.Field2) << ", " << Num(e.Field3) << ", '" << e.Kind << "'}";
}

// Sections takes every offset that OnSection reports. The tests expect a failed section to be
// reported a second time as its negated offset, so {x, -x} means the section started at x and
// failed.
struct TReadLog {
  bool Ok = false;
  bool HasXRefStm = false;
  int64_t StartXRef = 0;
  std::vector<TEntry> Entries;
  std::vector<std::string> Trailers;
  std::vector<int64_t> Sections;
};

// The lambdas hold log by reference, so it must outlive every read through this reader. Assigning
// a fresh TReadLog to the same variable keeps the callbacks writing into it.
void Attach(TPDFXRefReader& reader, TReadLog& log) {
  reader.OnEntry = [&log](int32_t number, int64_t field2, int64_t field3, char kind) {
    log.Entries.push_back({number, field2, field3, kind});
  };
  reader.OnTrailer = [&log](std::string_view text) { log.Trailers.emplace_back(text); };
  reader.OnSection = [&log](int64_t offset) { log.Sections.push_back(offset); };
}

// The stream owns the file text. HasXRefStm is queried only after the walk has finished.
TReadLog ReadAt(std::string file, int64_t offset) {
  TZarvelMemoryStream stream(std::move(file));
  TPDFXRefReader reader(stream);
  TReadLog log;
  Attach(reader, log);
  log.StartXRef = offset;
  log.Ok = reader.ReadXRef(offset);
  log.HasXRefStm = reader.HasXRefStm();
  return log;
}

// The way the document reads a file: the offset after "startxref", then the chain.
TReadLog ReadFile(std::string file) {
  // The probe reads a copy, so the original can then be moved into ReadAt. FindStartXRef yields 0
  // when it finds no offset, and the read then starts at the file's beginning.
  TZarvelMemoryStream probe(file);
  const int64_t start = TPDFXRefReader(probe).FindStartXRef();
  return ReadAt(std::move(file), start);
}

// ------------------------------------------------------------ making files

struct TClassicEntry {
  int64_t Offset;
  int64_t Generation;
  char Kind;
};

struct TSubsection {
  int64_t First;
  std::vector<TClassicEntry> Entries;
};

using TXRefRow = std::array<uint64_t, 3>;
using TWidths = std::array<int, 3>;

// Cross-reference stream data: each field big-endian in its width.
std::string Rows(TWidths widths, const std::vector<TXRefRow>& rows) {
  // Each field is written big-endian in its width, and a width of 0 writes nothing; widths {1, 2,
  // 1} turn row {1, 300, 0} into the bytes 01 01 2C 00.
  std::string data;
  for (const TXRefRow& row : rows)
    for (size_t f = 0; f < 3; ++f)
      for (int k = widths[f] - 1; k >= 0; --k) data += static_cast<char>((row[f] >> (8 * k)) & 0xFF);
  return data;
}

std::string WidthsText(TWidths widths) {
  return "[" + Num(widths[0]) + " " + Num(widths[1]) + " " + Num(widths[2]) + "]";
}

// Collects the file's text. Every append returns the offset of its first byte, so tests can check
// reported offsets exactly.
class TFileBuilder {
public:
  int64_t Here() const { return static_cast<int64_t>(fText.size()); }

  // Appends the text and returns where it starts.
  int64_t Append(std::string_view text) {
    const int64_t at = Here();
    fText += text;
    return at;
  }

  // Every object is written with generation 0.
  int64_t Object(int32_t number, std::string_view body) {
    return Append(Num(number) + " 0 obj\n" + std::string(body) + "\nendobj\n");
  }

  // A classic table with its trailer; returns the offset of "xref".
  int64_t Table(const std::vector<TSubsection>& subsections, std::string_view trailer,
                std::string_view lineEnd = " \n") {
    // Each entry line is a ten-digit offset, a space, a five-digit generation, a space, the kind
    // letter and lineEnd; the default lineEnd makes the usual 20-byte lines.
    std::string text = "xref\n";
    for (const TSubsection& sub : subsections) {
      text += Num(sub.First) + " " + Num(static_cast<int64_t>(sub.Entries.size())) + "\n";
      for (const TClassicEntry& e : sub.Entries)
        text += Padded(e.Offset, 10) + " " + Padded(e.Generation, 5) + " " + e.Kind + std::string(lineEnd);
    }
    return Append(text + "trailer\n" + std::string(trailer) + "\n");
  }

  // A cross-reference stream object with the data given; returns its offset.
  int64_t XRefStream(int32_t number, std::string_view keys, std::string_view data) {
    // /Length is the exact data size, and a line feed follows the data before endstream.
    return Object(number, "<< /Type /XRef /Length " + Num(static_cast<int64_t>(data.size())) + " " +
                              std::string(keys) + " >>\nstream\n" + std::string(data) + "\nendstream");
  }

  // Leaves fText unchanged, so the text written so far can still be cut at Here(), as
  // TruncatedTableFails does.
  std::string Finish(int64_t startXRef) {
    return fText + "startxref\n" + Num(startXRef) + "\n%%EOF\n";
  }

private:
  // The header line and a second comment line take 15 bytes, so the first object starts at offset
  // 15.
  std::string fText = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
};

// Objects 1 to 3 of a one-page document; their offsets.
std::array<int64_t, 3> AddPageObjects(TFileBuilder& file) {
  // Offsets come back in object order, 1 to 3.
  return {file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>"),
          file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
          file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")};
}

// ------------------------------------------------------------ startxref

TEST(XRefFindStartXRef, TakesTheDigitsBeforeTheLastEOF) {
  struct TCase {
    const char* Name;
    std::string Tail;
    int64_t Expected;
  };
  // Each tail follows a header and 3000 filler bytes, so only the tail sits near the file's end;
  // an expected 0 means no offset was found. The explicit length of 24 keeps the NUL byte inside
  // the literal.
  const TCase cases[] = {
      {"line feed after EOF", "startxref\n123\n%%EOF\n", 123},
      {"CR LF everywhere", "startxref\r\n123\r\n%%EOF\r\n", 123},
      {"nothing after EOF", "startxref\n123\n%%EOF", 123},
      {"two EOF markers", "startxref\n100\n%%EOF\nstartxref\n200\n%%EOF\n", 200},
      {"every kind of white space", std::string("startxref\n77\0\t\f \r\n%%EOF", 24), 77},
      {"keyword not needed", "garbage 456%%EOF", 456},
      {"no EOF", "startxref\n123\n", 0},
      {"EOF beyond the last 1024 bytes", "startxref\n123\n%%EOF\n" + std::string(1100, ' '), 0},
      {"EOF within the last 1024 bytes", "startxref\n123\n%%EOF\n" + std::string(1000, ' '), 123},
      {"no digits", "startxref\n%%EOF\n", 0},
      {"digits past 64 bits", "startxref\n" + std::string(30, '9') + "\n%%EOF", 0},
      {"EOF at the file's start", "%%EOF", 0},
      {"far white space", "startxref\n9" + std::string(4000, ' ') + "%%EOF", 9},
  };
  for (const TCase& c : cases) {
    // The two cases around 1024 bytes show that %%EOF is sought only near the end, yet "far white
    // space" shows the digits themselves may lie 4000 bytes further back.
    TZarvelMemoryStream stream("%PDF-1.4\n" + std::string(3000, 'x') + "\n" + c.Tail);
    EXPECT_EQ(TPDFXRefReader(stream).FindStartXRef(), c.Expected) << c.Name;
  }
  // An empty stream also gives 0.
  TZarvelMemoryStream empty;
  EXPECT_EQ(TPDFXRefReader(empty).FindStartXRef(), 0);
}

// A negative start is clamped to 0 with the length kept, and lengths past the end are cut. A
// negative length, or a start at or past the end, gives nothing, even with values at the int64_t
// maximum.
TEST(XRefReadRange, ClipsToTheStream) {
  TZarvelMemoryStream stream(std::string("0123456789"));
  TPDFXRefReader reader(stream);
  EXPECT_EQ(reader.ReadRange(-5, 3), "012");
  EXPECT_EQ(reader.ReadRange(7, 100), "789");
  EXPECT_EQ(reader.ReadRange(10, 1), "");
  EXPECT_EQ(reader.ReadRange(kInt64Max, kInt64Max), "");
  EXPECT_EQ(reader.ReadRange(2, -1), "");
  EXPECT_EQ(reader.ReadRange(2, kInt64Max), "23456789");
}

// ------------------------------------------------------------ classic tables

class XRefClassicLineEnd : public ::testing::TestWithParam<std::string> {};

// These line ends make entry lines of 19, 20 and 23 bytes, so the reader cannot count on fixed
// 20-byte lines.
TEST_P(XRefClassicLineEnd, ReadsEveryEntry) {
  TFileBuilder file;
  const auto offsets = AddPageObjects(file);
  const int64_t xref = file.Table(
      {{0, {{0, 65535, 'f'}, {offsets[0], 0, 'n'}, {offsets[1], 0, 'n'}, {offsets[2], 2, 'n'}}}},
      "<< /Size 4 /Root 1 0 R >>", GetParam());
  const TReadLog log = ReadFile(file.Finish(xref));
  EXPECT_TRUE(log.Ok);
  EXPECT_EQ(log.StartXRef, xref);
  const std::vector<TEntry> expected = {
      {0, 0, 65535, 'f'}, {1, offsets[0], 0, 'n'}, {2, offsets[1], 0, 'n'}, {3, offsets[2], 2, 'n'}};
  EXPECT_EQ(log.Entries, expected);
  EXPECT_EQ(log.Sections, std::vector<int64_t>{xref});
  ASSERT_EQ(log.Trailers.size(), 1u);
  EXPECT_NE(log.Trailers[0].find("/Size 4"), std::string::npos);
  EXPECT_FALSE(log.HasXRefStm);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, XRefClassicLineEnd,
                         ::testing::Values(" \n", "\r\n", "\n", " \r", "   \r\n\n"));

TEST(XRefClassic, SubsectionsReportTheirOwnNumbers) {
  TFileBuilder file;
  const auto offsets = AddPageObjects(file);
  // The last subsection starts at 2147483646 with three entries: 2147483646 and 2147483647 fit an
  // int32_t, and 2147483648 does not.
  const int64_t xref = file.Table({{0, {{0, 65535, 'f'}}},
                                   {2, {{offsets[1], 0, 'n'}, {offsets[2], 0, 'n'}}},
                                   {2147483646, {{9, 0, 'n'}, {10, 0, 'n'}, {11, 0, 'n'}}}},
                                  "<< /Size 4 >>");
  const TReadLog log = ReadFile(file.Finish(xref));
  EXPECT_TRUE(log.Ok);
  // Numbers past the 32-bit range are consumed but not reported.
  const std::vector<TEntry> expected = {{0, 0, 65535, 'f'},
                                        {2, offsets[1], 0, 'n'},
                                        {3, offsets[2], 0, 'n'},
                                        {2147483646, 9, 0, 'n'},
                                        {2147483647, 10, 0, 'n'}};
  EXPECT_EQ(log.Entries, expected);
}

TEST(XRefClassic, ZeroCountSubsectionEndsTheTable) {
  TFileBuilder file;
  AddPageObjects(file);
  // After "0 0", the "5 1" subsection and its entry are never reported, yet the trailer is still
  // found and the section passes.
  const int64_t xref = file.Append("xref\n0 0\n5 1\n0000000017 00000 n \ntrailer\n<< /Size 4 >>\n");
  const TReadLog log = ReadFile(file.Finish(xref));
  EXPECT_TRUE(log.Ok);
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_EQ(log.Trailers.size(), 1u);
}

TEST(XRefClassic, MalformedNumbersReadAsZero) {
  TFileBuilder file;
  // One stray letter turns the whole field to 0: "00000000x9" gives offset 0 and "0000y" gives
  // generation 0.
  const int64_t xref = file.Append("xref\n0 2\n00000000x9 00000 n \n0000000042 0000y n \ntrailer\n<< >>\n");
  const TReadLog log = ReadFile(file.Finish(xref));
  EXPECT_TRUE(log.Ok);
  const std::vector<TEntry> expected = {{0, 0, 0, 'n'}, {1, 42, 0, 'n'}};
  EXPECT_EQ(log.Entries, expected);
}

TEST(XRefClassic, TrailerFaultsFailTheSection) {
  // In the last case, 2100 blanks stand between the keyword and the dictionary, and the reader
  // does not reach that far.
  const std::string cases[] = {
      "xref\n0 1\n0000000000 65535 f \n",                          // no trailer at all
      "xref\n0 1\n0000000000 65535 f \ntrailer\n/Size 1\n",         // no dictionary brackets
      "xref\n0 1\n0000000000 65535 f \ntrailer\n[ << >> ]\n",       // an array, not a dictionary
      "xref\n0 1\n0000000000 65535 f \ntrailer\n" + std::string(2100, ' ') + "<< /Size 1 >>\n",
  };
  for (const std::string& table : cases) {
    TFileBuilder file;
    const int64_t xref = file.Append(table);
    const TReadLog log = ReadFile(file.Finish(xref));
    EXPECT_FALSE(log.Ok) << table;
    EXPECT_EQ(log.Sections, (std::vector<int64_t>{xref, -xref})) << table;
    EXPECT_TRUE(log.Trailers.empty()) << table;
  }
}

// ------------------------------------------------------------ locating a section

// An offset early by up to 63 bytes (bytes added after the header line)
// points into the objects before the table: the table is found on a later
// line, past the header line of a short object before it.
TEST(XRefSection, FindsTheKeywordNearTheOffset) {
  TFileBuilder file;
  AddPageObjects(file);
  // Object 9 takes 18 bytes just before the table, so -3 lands inside it and -20 and -27 land
  // inside object 3's last lines; +3 and +9 land just past the keyword.
  file.Append("9 0 obj\n35\nendobj\n");
  const int64_t xref = file.Table({{0, {{0, 65535, 'f'}}}}, "<< /Size 1 >>");
  const std::string text = file.Finish(xref);
  for (int64_t delta : {-63, -40, -27, -20, -3, 0, 3, 9}) {
    const TReadLog log = ReadAt(text, xref + delta);
    EXPECT_TRUE(log.Ok) << delta;
    EXPECT_EQ(log.Entries.size(), 1u) << delta;
  }
}

// An update follows, so that reading on from "startxref" as if it were a
// table would reach a trailer and pass. A comment line puts the update's
// table beyond the lines an early offset is followed to.
TEST(XRefSection, OffsetAtStartXRefIsNotATable) {
  TFileBuilder file;
  AddPageObjects(file);
  const int64_t xref = file.Table({{0, {{0, 65535, 'f'}}}}, "<< /Size 1 >>");
  // The offset returned is where the "startxref" keyword itself begins.
  const int64_t startxref = file.Append("startxref\n" + Num(xref) + "\n%%EOF\n%" + std::string(70, '-') + "\n");
  const int64_t update = file.Table({{1, {{17, 0, 'n'}}}}, "<< /Size 2 /Prev " + Num(xref) + " >>");
  const TReadLog log = ReadAt(file.Finish(update), startxref);
  EXPECT_FALSE(log.Ok);
  EXPECT_TRUE(log.Entries.empty());
  EXPECT_TRUE(log.Trailers.empty());
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{startxref, -startxref}));
}

TEST(XRefSection, NoSectionAtTheOffset) {
  TFileBuilder file;
  AddPageObjects(file);
  const std::string text = file.Finish(0);
  // Without "%%EOF" the offset is 0, where there is no section either.
  const TReadLog log = ReadFile(text.substr(0, text.size() - 6));
  EXPECT_EQ(log.StartXRef, 0);
  EXPECT_FALSE(log.Ok);
  // The failure at offset 0 is reported as -0, which is 0, hence {0, 0}.
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{0, 0}));
  // A negative offset is never announced, since the owner reads negatives as failures.
  const TReadLog negative = ReadAt(text, -40);
  EXPECT_FALSE(negative.Ok);
  EXPECT_TRUE(negative.Sections.empty());
  // An offset past the file's end fails.
  EXPECT_FALSE(ReadAt(text, kInt64Max).Ok);
}

// ------------------------------------------------------------ cross-reference streams

struct TStreamCase {
  const char* Name;
  TWidths Widths;
  std::string Keys;  // besides Type, Length and W
  std::vector<TXRefRow> Rows;
  std::string Junk;  // appended to the rows' data
  // Cut removes bytes after Junk has been appended, so a case can end its data inside a row.
  size_t Cut;        // bytes cut from the data's end
  std::vector<TEntry> Expected;
};

TEST(XRefStream, ReadsRows) {
  // Eight bytes of 0xFF, the largest value an eight-byte field can hold; the reader is expected to
  // report it as the int64_t maximum.
  const uint64_t all = ~uint64_t{0};
  // A zero type width makes every row type 1, and a zero generation width gives 0. A type-3 row,
  // or a four-byte type of 0x01000001, reports ' ' with zero fields. Index pairs map rows to
  // numbers 5, 6 and 10, and a /X start reads as 0. A row for -1 is skipped but still consumed, so
  // the next row lands on 4. Size and Index counts far beyond the data report only the rows
  // present. A partial last row is dropped, and zero widths read no rows from any data.
  const TStreamCase cases[] = {
      {"W [1 2 0]: generations are 0", {1, 2, 0}, "/Size 3", {{1, 100, 0}, {1, 200, 0}, {0, 0, 0}}, "", 0,
       {{0, 100, 0, 'n'}, {1, 200, 0, 'n'}, {2, 0, 0, 'f'}}},
      {"W [0 3 1]: every row is type 1", {0, 3, 1}, "/Size 2", {{0, 100, 0}, {0, 70000, 5}}, "", 0,
       {{0, 100, 0, 'n'}, {1, 70000, 5, 'n'}}},
      {"type 3 row", {1, 2, 1}, "/Size 3", {{3, 77, 9}, {1, 300, 0}, {2, 4, 7}}, "", 0,
       {{0, 0, 0, ' '}, {1, 300, 0, 'n'}, {2, 4, 7, 'c'}}},
      {"free row keeps its fields", {1, 2, 2}, "/Size 1", {{0, 5, 65535}}, "", 0, {{0, 5, 65535, 'f'}}},
      {"Index ranges", {1, 2, 1}, "/Size 11 /Index [5 2 10 1]", {{1, 10, 0}, {1, 20, 0}, {1, 30, 0}}, "", 0,
       {{5, 10, 0, 'n'}, {6, 20, 0, 'n'}, {10, 30, 0, 'n'}}},
      {"odd Index and non-numbers", {1, 2, 1}, "/Size 9 /Index [3 1 /X 1 8]", {{1, 10, 0}, {1, 20, 0}}, "", 0,
       {{3, 10, 0, 'n'}, {0, 20, 0, 'n'}}},
      {"eight-byte fields", {1, 8, 2}, "/Size 3",
       {{1, 0x123456789A, 3}, {2, uint64_t{1} << 62, 65535}, {0, all, 0}}, "", 0,
       {{0, 0x123456789A, 3, 'n'}, {1, int64_t{1} << 62, 65535, 'c'}, {2, kInt64Max, 0, 'f'}}},
      {"wide type field", {4, 2, 1}, "/Size 2", {{1, 9, 0}, {0x01000001, 9, 9}}, "", 0,
       {{0, 9, 0, 'n'}, {1, 0, 0, ' '}}},
      {"huge Size, few rows", {1, 2, 1}, "/Size 2000000000", {{1, 10, 0}, {2, 4, 1}}, "", 0,
       {{0, 10, 0, 'n'}, {1, 4, 1, 'c'}}},
      {"huge Index counts", {1, 2, 1}, "/Size 5 /Index [0 2147483647 7 2147483647]",
       {{1, 10, 0}, {1, 20, 0}, {1, 30, 0}}, "", 0,
       {{0, 10, 0, 'n'}, {1, 20, 0, 'n'}, {2, 30, 0, 'n'}}},
      {"data ends inside a row", {1, 2, 1}, "/Size 3", {{1, 10, 0}, {1, 20, 0}, {1, 30, 0}}, "", 1,
       {{0, 10, 0, 'n'}, {1, 20, 0, 'n'}}},
      {"zero widths", {0, 0, 0}, "/Size 3", {}, "abc", 0, {}},
      {"negative first stays aligned", {1, 2, 1}, "/Size 5 /Index [-1 1 4 1]", {{1, 10, 0}, {1, 20, 0}},
       "", 0,
       {{4, 20, 0, 'n'}}},
      {"numbers past 32 bits", {1, 2, 1}, "/Size 5 /Index [2147483646 3]",
       {{1, 10, 0}, {1, 20, 0}, {1, 30, 0}}, "", 0,
       {{2147483646, 10, 0, 'n'}, {2147483647, 20, 0, 'n'}}},
  };
  for (const TStreamCase& c : cases) {
    std::string data = Rows(c.Widths, c.Rows) + c.Junk;
    data.resize(data.size() - c.Cut);
    TFileBuilder file;
    AddPageObjects(file);
    const int64_t at = file.XRefStream(4, "/W " + WidthsText(c.Widths) + " " + c.Keys, data);
    const TReadLog log = ReadFile(file.Finish(at));
    EXPECT_TRUE(log.Ok) << c.Name;
    EXPECT_EQ(log.Entries, c.Expected) << c.Name;
    // A stream section without Prev or XRefStm is the only section announced, and its dictionary
    // is the one trailer.
    EXPECT_EQ(log.Sections, std::vector<int64_t>{at}) << c.Name;
    ASSERT_EQ(log.Trailers.size(), 1u) << c.Name;
    EXPECT_NE(log.Trailers[0].find("/XRef"), std::string::npos) << c.Name;
  }
}

// PNG "Up" rows, the form most writers give their cross-reference streams.
TEST(XRefStream, DecodesFlateWithPredictor) {
  const TWidths widths = {1, 2, 1};
  const std::string plain = Rows(widths, {{0, 0, 255}, {1, 15, 0}, {1, 300, 0}, {2, 3, 1}});
  std::string predicted;
  // PNG Up: each 4-byte row gets filter byte 2, then each byte minus the byte above it, mod 256;
  // row {1, 15, 0} under {0, 0, 255} gives 01 00 0F 01.
  for (size_t row = 0; row < plain.size(); row += 4) {
    predicted += '\2';
    for (size_t k = 0; k < 4; ++k)
      predicted += static_cast<char>(plain[row + k] - (row ? plain[row + k - 4] : 0));
  }
  TFileBuilder file;
  AddPageObjects(file);
  const int64_t at = file.XRefStream(
      4, "/W [1 2 1] /Size 4 /Filter /FlateDecode /DecodeParms << /Columns 4 /Predictor 12 >>",
      CompressString(predicted));
  const TReadLog log = ReadFile(file.Finish(at));
  EXPECT_TRUE(log.Ok);
  const std::vector<TEntry> expected = {{0, 0, 255, 'f'}, {1, 15, 0, 'n'}, {2, 300, 0, 'n'}, {3, 3, 1, 'c'}};
  EXPECT_EQ(log.Entries, expected);
}

// The stream's data is found, or its entries are skipped while the section
// still counts as read.
TEST(XRefStream, LocatesTheData) {
  // Two rows of 1 + 2 + 1 bytes, so /Length 8 is exact.
  const std::string rows = Rows({1, 2, 1}, {{1, 10, 0}, {1, 20, 0}});
  struct TCase {
    const char* Name;
    std::string Keys;
    std::string Between;  // from the dictionary's end to the data
    size_t Expected;
    std::string After = "\nendstream";
  };
  // Expected 2 means the rows were found after the dictionary, and 0 means they were skipped.
  // Stream-like text inside a string does not end the dictionary, and a Length past the file's end
  // still finds the rows. A Length given by reference or as a negative number, a missing W, or a W
  // of two items skips them.
  const TCase cases[] = {
      {"LF", "/W [1 2 1] /Length 8", "\nstream\n", 2},
      {"CR LF", "/W [1 2 1] /Length 8", " stream\r\n", 2},
      {"CR alone", "/W [1 2 1] /Length 8", "stream\r", 2},
      {"blanks before the line end", "/W [1 2 1] /Length 8", "\nstream \t\f\n", 2},
      {"nested dictionary", "/W [1 2 1] /Length 8 /X << /Y 1 >>", "\nstream\n", 2},
      {"keyword text inside the dictionary", "/W [1 2 1] /Length 8 /X (stream\n)", "\nstream\n", 2},
      {"Length past the file's end", "/W [1 2 1] /Length 999999999", "\nstream\n", 2},
      {"no line end after the keyword", "/W [1 2 1] /Length 8", "\nstreamx", 0},
      {"no keyword", "/W [1 2 1] /Length 8", ">>\n", 0, ""},
      {"Length by reference", "/W [1 2 1] /Length 9 0 R", "\nstream\n", 0},
      {"negative Length", "/W [1 2 1] /Length -8", "\nstream\n", 0},
      {"no W", "/Length 8", "\nstream\n", 0},
      {"W of two items", "/W [1 2] /Length 8", "\nstream\n", 0},
  };
  for (const TCase& c : cases) {
    TFileBuilder file;
    AddPageObjects(file);
    const int64_t at =
        file.Object(4, "<< /Type /XRef /Size 2 " + c.Keys + " >>" + c.Between + rows + c.After);
    const TReadLog log = ReadFile(file.Finish(at));
    EXPECT_TRUE(log.Ok) << c.Name;
    EXPECT_EQ(log.Entries.size(), c.Expected) << c.Name;
    EXPECT_EQ(log.Trailers.size(), 1u) << c.Name;
  }
}

TEST(XRefStream, BadDictionaryFailsTheSection) {
  const std::string rows = Rows({1, 2, 1}, {{1, 10, 0}});
  // A missing W only skips the rows, but each of these fails the section outright: a wrong Type, a
  // missing or non-numeric Size, a width of 9, a negative width, or an array in place of the
  // dictionary.
  const std::string cases[] = {
      "<< /Type /ObjStm /Size 1 /W [1 2 1] /Length 4 >>",
      "<< /Type /XRef /W [1 2 1] /Length 4 >>",
      "<< /Type /XRef /Size /One /W [1 2 1] /Length 4 >>",
      "<< /Type /XRef /Size 1 /W [1 9 1] /Length 4 >>",
      "<< /Type /XRef /Size 1 /W [1 -2 1] /Length 4 >>",
      "[ /Type /XRef /Size 1 ]",
  };
  for (const std::string& dictionary : cases) {
    TFileBuilder file;
    AddPageObjects(file);
    const int64_t at = file.Object(4, dictionary + "\nstream\n" + rows + "\nendstream");
    const TReadLog log = ReadFile(file.Finish(at));
    EXPECT_FALSE(log.Ok) << dictionary;
    EXPECT_TRUE(log.Entries.empty()) << dictionary;
    EXPECT_TRUE(log.Trailers.empty()) << dictionary;
    EXPECT_EQ(log.Sections, (std::vector<int64_t>{at, -at})) << dictionary;
  }
}

// ------------------------------------------------------------ chains

// An original file and one incremental update that changes object 3.
TEST(XRefChain, NewestSectionIsReportedFirst) {
  TFileBuilder file;
  const auto offsets = AddPageObjects(file);
  const int64_t first = file.Table(
      {{0, {{0, 65535, 'f'}, {offsets[0], 0, 'n'}, {offsets[1], 0, 'n'}, {offsets[2], 0, 'n'}}}},
      "<< /Size 4 /Root 1 0 R >>");
  file.Append("startxref\n" + Num(first) + "\n%%EOF\n");
  // Object 3 is rewritten at a new offset, and the update's table lists only object 3.
  const int64_t page = file.Object(3, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>");
  const int64_t second =
      file.Table({{3, {{page, 0, 'n'}}}}, "<< /Size 4 /Root 1 0 R /Prev " + Num(first) + " >>");
  const TReadLog log = ReadFile(file.Finish(second));
  EXPECT_TRUE(log.Ok);
  // Object 3 is reported twice, newest first, so an owner that keeps the first in-use entry for
  // each number takes the new offset, page.
  const std::vector<TEntry> expected = {
      {3, page, 0, 'n'},       {0, 0, 65535, 'f'},       {1, offsets[0], 0, 'n'},
      {2, offsets[1], 0, 'n'}, {3, offsets[2], 0, 'n'}};
  EXPECT_EQ(log.Entries, expected);
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{second, first}));
  ASSERT_EQ(log.Trailers.size(), 2u);
  EXPECT_NE(log.Trailers[0].find("/Prev"), std::string::npos);
}

// A hybrid update: a classic table for the plain objects, an "XRefStm"
// stream for the compressed ones, and the original table through "Prev".
struct THybridFile {
  std::string Text;
  // Offsets of the original table, of the XRefStm stream object and of the update's table.
  int64_t Original, Stream, Update;
  std::vector<TEntry> Expected;
};

THybridFile MakeHybridFile() {
  TFileBuilder file;
  const auto offsets = AddPageObjects(file);
  THybridFile hybrid;
  hybrid.Original = file.Table(
      {{0, {{0, 65535, 'f'}, {offsets[0], 0, 'n'}, {offsets[1], 0, 'n'}, {offsets[2], 0, 'n'}}}},
      "<< /Size 4 /Root 1 0 R >>");
  file.Append("startxref\n" + Num(hybrid.Original) + "\n%%EOF\n");
  // Object 4 is an object stream holding object 5 at index 0.
  const int64_t objStm =
      file.Object(4, "<< /Type /ObjStm /N 1 /First 4 /Length 11 >>\nstream\n5 0 << >>\nendstream");
  // One row, for object 5 through Index [5 1]: type 2 in stream 4 at index 0, reported as {5, 4,
  // 0, 'c'}.
  hybrid.Stream = file.XRefStream(6, "/W [1 2 1] /Size 7 /Index [5 1]", Rows({1, 2, 1}, {{2, 4, 0}}));
  // The update's table lists the object stream and the XRefStm stream object itself. Its trailer
  // links to the stream by XRefStm and to the original table by Prev.
  hybrid.Update = file.Table({{4, {{objStm, 0, 'n'}}}, {6, {{hybrid.Stream, 0, 'n'}}}},
                             "<< /Size 7 /Root 1 0 R /Prev " + Num(hybrid.Original) + " /XRefStm " +
                                 Num(hybrid.Stream) + " >>");
  hybrid.Text = file.Finish(hybrid.Update);
  hybrid.Expected = {{4, objStm, 0, 'n'},   {6, hybrid.Stream, 0, 'n'}, {5, 4, 0, 'c'},
                     {0, 0, 65535, 'f'},    {1, offsets[0], 0, 'n'},    {2, offsets[1], 0, 'n'},
                     {3, offsets[2], 0, 'n'}};
  return hybrid;
}

TEST(XRefChain, HybridFileReportsTableThenStreamThenPrev) {
  const THybridFile hybrid = MakeHybridFile();
  const TReadLog log = ReadFile(hybrid.Text);
  EXPECT_TRUE(log.Ok);
  EXPECT_TRUE(log.HasXRefStm);
  EXPECT_EQ(log.Entries, hybrid.Expected);
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{hybrid.Update, hybrid.Stream, hybrid.Original}));
  // Three trailers: the update's, the stream's dictionary and the original's.
  EXPECT_EQ(log.Trailers.size(), 3u);
}

TEST(XRefChain, FailedXRefStmDoesNotFailItsSection) {
  TFileBuilder file;
  AddPageObjects(file);
  // Longer than the lines an early offset is followed to.
  const int64_t bogus = file.Append(std::string(70, '-') + "\n");
  const int64_t xref = file.Table({{0, {{0, 65535, 'f'}}}}, "<< /Size 1 /XRefStm " + Num(bogus) + " >>");
  const TReadLog log = ReadFile(file.Finish(xref));
  EXPECT_TRUE(log.Ok);
  EXPECT_TRUE(log.HasXRefStm);
  // The XRefStm read is reported as bogus and then -bogus, yet xref itself is not negated and the
  // walk succeeds.
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{xref, bogus, -bogus}));
}

TEST(XRefChain, FailureFailsEverySectionThatLedToIt) {
  TFileBuilder file;
  AddPageObjects(file);
  // Longer than the lines an early offset is followed to.
  const int64_t bogus = file.Append(std::string(70, '-') + "\n");
  const int64_t older = file.Table({{0, {{0, 65535, 'f'}}}}, "<< /Size 1 /Prev " + Num(bogus) + " >>");
  const int64_t newer = file.Table({{1, {{17, 0, 'n'}}}}, "<< /Size 2 /Prev " + Num(older) + " >>");
  const TReadLog log = ReadFile(file.Finish(newer));
  EXPECT_FALSE(log.Ok);
  // Entries already given stay given.
  EXPECT_EQ(log.Entries.size(), 2u);
  // The failure unwinds through the chain: bogus fails first, then older, then newer, each
  // reported negated in the reverse of the order in which they began.
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{newer, older, bogus, -bogus, -older, -newer}));
}

TEST(XRefChain, StreamPrevOfZeroEndsTheChain) {
  TFileBuilder file;
  AddPageObjects(file);
  // /Prev 0 ends the chain instead of sending the reader to offset 0.
  const int64_t at = file.XRefStream(4, "/W [1 2 1] /Size 1 /Prev 0", Rows({1, 2, 1}, {{1, 10, 0}}));
  const TReadLog log = ReadFile(file.Finish(at));
  EXPECT_TRUE(log.Ok);
  EXPECT_EQ(log.Sections, std::vector<int64_t>{at});
}

// ------------------------------------------------------------ hostile files

TEST(XRefHostile, ChainsThatLoopBackStop) {
  struct TCase {
    const char* Name;
    std::string OlderKeys;  // "{newer}" and "{older}" stand for the offsets
    std::string NewerKeys;
  };
  const TCase cases[] = {
      {"Prev loop of two", "/Prev {newer}", "/Prev {older}"},
      {"Prev to itself", "/Prev {older}", "/Prev {older}"},
      {"XRefStm to itself", "/XRefStm {older} /Prev {older}", "/Prev {older} /XRefStm {newer}"},
  };
  for (const TCase& c : cases) {
    // Both tables take the same room whatever offsets are filled in.
    const auto keys = [](std::string text, int64_t newer, int64_t older) {
      for (auto [name, value] : {std::pair{"{newer}", newer}, std::pair{"{older}", older}})
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
          text.replace(at, 7, Padded(value, 6));
      return "<< /Size 2 " + text + " >>";
    };
    TFileBuilder probe;
    AddPageObjects(probe);
    // A probe build with zeros gives the offsets the real build will have, since both builds write
    // text of the same lengths.
    const int64_t older = probe.Table({{0, {{0, 65535, 'f'}}}}, keys(c.OlderKeys, 0, 0));
    const int64_t newer = probe.Table({{1, {{17, 0, 'n'}}}}, keys(c.NewerKeys, 0, 0));
    TFileBuilder file;
    AddPageObjects(file);
    file.Table({{0, {{0, 65535, 'f'}}}}, keys(c.OlderKeys, newer, older));
    file.Table({{1, {{17, 0, 'n'}}}}, keys(c.NewerKeys, newer, older));
    const std::string text = file.Finish(newer);

    TZarvelMemoryStream stream(text);
    TPDFXRefReader reader(stream);
    TReadLog log;
    Attach(reader, log);
    // A chain that returns to a section already read stops there without failing.
    EXPECT_TRUE(reader.ReadXRef(reader.FindStartXRef())) << c.Name;
    EXPECT_EQ(log.Sections, (std::vector<int64_t>{newer, older})) << c.Name;
    EXPECT_EQ(log.Entries.size(), 2u) << c.Name;
    // A second walk of the same reader reads the chain again.
    log = TReadLog();
    EXPECT_TRUE(reader.ReadXRef(newer)) << c.Name;
    EXPECT_EQ(log.Entries.size(), 2u) << c.Name;
  }
}

// An offset a few bytes off finds the section it is near; one near a
// section already read ends the chain there.
TEST(XRefHostile, PrevNearTheSameSectionStops) {
  TFileBuilder file;
  AddPageObjects(file);
  const int64_t xref = file.Here();
  // Prev points 5 bytes before the table and startxref points 2 bytes past its start, so both lead
  // to the same table.
  file.Table({{0, {{0, 65535, 'f'}}}}, "<< /Size 1 /Prev " + Num(xref - 5) + " >>");
  const TReadLog log = ReadFile(file.Finish(xref + 2));
  EXPECT_TRUE(log.Ok);
  // Both offsets are announced, but the table is read only once, because the second lookup lands
  // on a section already read.
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{xref + 2, xref - 5}));
  EXPECT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Trailers.size(), 1u);
}

// A chain of distinct offsets, each section linked to the next one back
// either by "Prev" or by "XRefStm".
std::string LongChain(int32_t sections, std::string_view key) {
  TFileBuilder file;
  int64_t previous = -1;
  for (int32_t i = 0; i < sections; ++i) {
    const std::string link = previous < 0 ? "" : " /" + std::string(key) + " " + Num(previous);
    // Each section is an empty "0 0" table whose trailer links to the one before it; the first
    // section has no link. The walk runs from the last section back.
    previous = file.Append("xref\n0 0\ntrailer\n<< /Size 1" + link + " >>\n");
  }
  return file.Finish(previous);
}

TEST(XRefHostile, LongChainsAreBounded) {
  for (const char* key : {"Prev", "XRefStm"}) {
    const TReadLog log = ReadFile(LongChain(10500, key));
    // A walk stops somewhere between 1000 and 10000 sections. For Prev that stop counts as a
    // failure, while for XRefStm only the bound is checked.
    EXPECT_LE(log.Trailers.size(), 10000u) << key;
    EXPECT_GE(log.Trailers.size(), 1000u) << key;
    if (std::string_view(key) == "Prev") {
      EXPECT_FALSE(log.Ok);
    }
  }
  // Five hundred sections lie well within the bound, and all of them are read.
  const TReadLog fine = ReadFile(LongChain(500, "Prev"));
  EXPECT_TRUE(fine.Ok);
  EXPECT_EQ(fine.Trailers.size(), 500u);
}

TEST(XRefHostile, HugeSubsectionCountReadsOnlyWhatIsThere) {
  TFileBuilder file;
  const auto offsets = AddPageObjects(file);
  // A count of two billion, with only two real entry lines after it.
  const int64_t xref = file.Append("xref\n0 2000000000\n0000000000 65535 f \n" + Padded(offsets[0], 10) +
                                   " 00000 n \ntrailer\n<< /Size 2 >>\n");
  const std::string text = file.Finish(xref);
  const TReadLog log = ReadFile(text);
  // The count swallows the trailer, so the section fails; the reports stop
  // with the file's bytes.
  EXPECT_FALSE(log.Ok);
  ASSERT_GE(log.Entries.size(), 2u);
  EXPECT_EQ(log.Entries[1], (TEntry{1, offsets[0], 0, 'n'}));
  // The bound assumes each reported entry uses at least 18 bytes, the width of an entry line
  // without its line end.
  EXPECT_LE(log.Entries.size(), text.size() / 18);
}

// Many "XRefStm" tables, each claiming two billion entries and so reading
// on to the file's end: together they must not read the file thousands of
// times over.
TEST(XRefHostile, OverlappingSectionsShareOneAllowance) {
  constexpr int32_t kSections = 2000;
  TFileBuilder file;
  std::vector<int64_t> bogus;
  // 2000 headers of 18 bytes each, all claiming two billion entries, are followed by 100000 entry
  // lines of 20 bytes.
  for (int32_t i = 0; i < kSections; ++i) bogus.push_back(file.Append("xref\n0 2000000000\n"));
  std::string filler;
  for (int32_t i = 0; i < 100000; ++i) filler += "0000000017 00000 n \n";
  file.Append(filler);
  int64_t previous = -1;
  for (int32_t i = 0; i < kSections; ++i) {
    const std::string prev = previous < 0 ? "" : " /Prev " + Num(previous);
    // The tables chain by Prev, and each sends its XRefStm to a different header; read on their
    // own, the headers would each run on through the 2,000,000 filler bytes.
    previous = file.Append("xref\n0 0\ntrailer\n<< /XRefStm " + Num(bogus[i]) + prev + " >>\n");
  }
  const std::string text = file.Finish(previous);
  TZarvelMemoryStream stream(text);
  TPDFXRefReader reader(stream);
  size_t entries = 0;
  reader.OnEntry = [&entries](int32_t, int64_t, int64_t, char) { ++entries; };
  reader.ReadXRef(reader.FindStartXRef());
  // The text is about 2.1 million bytes, so the cap is roughly 357,000 entries, against some 200
  // million if each header read the filler on its own. The lower bound, roughly 53,000, checks
  // that the filler is still read.
  EXPECT_LE(entries, 3 * text.size() / 18);
  EXPECT_GE(entries, text.size() / 40);
}

TEST(XRefHostile, TruncatedTableFails) {
  TFileBuilder file;
  AddPageObjects(file);
  // The table ends inside its third entry line.
  const int64_t xref = file.Append("xref\n0 3\n0000000000 65535 f \n0000000017 00000 n \n00000");
  // Here() is the length before startxref, so the file ends in the cut entry line.
  const TReadLog log = ReadAt(file.Finish(0).substr(0, static_cast<size_t>(file.Here())), xref);
  EXPECT_FALSE(log.Ok);
  EXPECT_EQ(log.Entries.size(), 2u);
  EXPECT_EQ(log.Sections, (std::vector<int64_t>{xref, -xref}));
}

TEST(XRefHostile, PrevOutsideTheFile) {
  // Numbers too large for 64 bits read as 0, the file's start, where
  // there is no section here.
  for (const char* prev :
       {"-1", "123456789012345678901234567890", "99999999999", "-9999999999999999999999"}) {
    TFileBuilder file;
    AddPageObjects(file);
    const int64_t xref =
        file.Table({{0, {{0, 65535, 'f'}}}}, std::string("<< /Size 1 /Prev ") + prev + " >>");
    const TReadLog log = ReadFile(file.Finish(xref));
    EXPECT_FALSE(log.Ok) << prev;
    EXPECT_EQ(log.Entries.size(), 1u) << prev;
  }
}

// Every prefix of a hybrid file, and the file with single bytes changed:
// the reader must neither crash nor read outside the data (the sanitizer
// build watches), whatever it reports.
TEST(XRefHostile, TruncatedAndDamagedFiles) {
  const std::string text = MakeHybridFile().Text;
  // Seven is every entry the hybrid file holds, so no prefix may report more.
  for (size_t length = 0; length <= text.size(); ++length) {
    const TReadLog log = ReadFile(text.substr(0, length));
    EXPECT_LE(log.Entries.size(), 7u) << length;
  }
  const char replacements[] = {'\0', '9', ' ', '<', '>', '\n', 'x', '['};
  for (size_t at = 0; at < text.size(); ++at) {
    std::string damaged = text;
    // The replacement byte cycles through the eight choices by position.
    damaged[at] = replacements[at % sizeof replacements];
    ReadFile(std::move(damaged));
  }
}

TEST(XRefHostile, Garbage) {
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so every run builds the same 200 texts;
  // each byte comes from bits 16 to 23 of the state.
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  const std::string_view words[] = {"xref\n",       " obj ",        "trailer",     "<<",
                                    ">>",           "stream\n",     "/Prev 5 ",    "/XRefStm 0 ",
                                    "/Type /XRef ", "/W [4 4 4] ",  "/Size 99 ",   "0 9\n",
                                    "%%EOF\n"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int k = 0; k < 300; ++k) {
      const char c = next();
      // About one byte in eight, those with the low three bits clear, is replaced by a keyword
      // fragment chosen by the byte's value.
      if ((c & 7) == 0) text += words[static_cast<uint8_t>(c) % std::size(words)];
      else text += c;
    }
    const TReadLog log = ReadFile(text);
    // A second read starts from an offset of 0 to 255.
    ReadAt(text, static_cast<uint8_t>(next()));
    EXPECT_LE(log.Entries.size(), text.size());
  }
}

// ------------------------------------------------------------ files from qpdf

// A small document of several pages, each with its own content stream.
std::string MakeSourcePdf() {
  TFileBuilder file;
  constexpr int32_t kPages = 4;
  std::vector<int64_t> offsets;
  std::string kids;
  // The pages are objects 4, 6, 8 and 10, each followed by its content stream.
  for (int32_t p = 0; p < kPages; ++p) kids += Num(4 + 2 * p) + " 0 R ";
  offsets.push_back(file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>"));
  offsets.push_back(file.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + Num(kPages) + " >>"));
  offsets.push_back(file.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  for (int32_t p = 0; p < kPages; ++p) {
    const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + Num(p + 1) + ") Tj ET";
    offsets.push_back(file.Object(4 + 2 * p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                                             "/Resources << /Font << /F1 3 0 R >> >> /Contents " +
                                                 Num(5 + 2 * p) + " 0 R >>"));
    offsets.push_back(file.Object(5 + 2 * p, "<< /Length " + Num(static_cast<int64_t>(content.size())) +
                                                 " >>\nstream\n" + content + "\nendstream"));
  }
  std::vector<TClassicEntry> entries = {{0, 65535, 'f'}};
  // Offsets were pushed in object-number order, 1 to 11, so the single subsection starting at 0
  // lines up, and /Size is 12.
  for (int64_t offset : offsets) entries.push_back({offset, 0, 'n'});
  const int64_t xref = file.Table({{0, entries}}, "<< /Size " + Num(static_cast<int64_t>(entries.size())) +
                                                      " /Root 1 0 R >>");
  return file.Finish(xref);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns -1 when at is past the end or no number can be read, since from_chars then leaves value
// unchanged; at moves past any digits read.
int64_t ParseDigits(std::string_view text, size_t& at) {
  int64_t value = -1;
  if (at >= text.size()) return value;
  const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
  at = static_cast<size_t>(result.ptr - text.data());
  return value;
}

// In-use entries as `qpdf --show-xref` lists them: "N/G: uncompressed;
// offset = X" and "N/G: compressed; stream = S, index = I".
std::map<int32_t, TEntry> ParseShowXRef(std::string_view listing) {
  std::map<int32_t, TEntry> entries;
  size_t line = 0;
  while (line < listing.size()) {
    const size_t end = std::min(listing.find('\n', line), listing.size());
    const std::string_view text = listing.substr(line, end - line);
    line = end + 1;
    size_t at = 0;
    const auto number = static_cast<int32_t>(ParseDigits(text, at));
    // Skips the '/' between the number and the generation.
    ++at;
    const int64_t generation = ParseDigits(text, at);
    const size_t offset = text.find("offset = ");
    const size_t stream = text.find("stream = ");
    const size_t index = text.find("index = ");
    // Lines with neither marker add nothing.
    if (offset != std::string_view::npos) {
      at = offset + 9;
      entries[number] = {number, ParseDigits(text, at), generation, 'n'};
    } else if (stream != std::string_view::npos && index != std::string_view::npos) {
      at = stream + 9;
      const int64_t objStm = ParseDigits(text, at);
      at = index + 8;
      // Compressed entries take the stream number and the index as Field2 and Field3, matching the
      // reader's 'c' form; the generation read from the line goes unused.
      entries[number] = {number, objStm, ParseDigits(text, at), 'c'};
    }
  }
  return entries;
}

struct TXRefQpdfCase {
  const char* Name;
  const char* Options;
  bool ExpectStreams;
  int MinSections;
};

class XRefQpdf : public ::testing::TestWithParam<TXRefQpdfCase> {};

TEST_P(XRefQpdf, InUseEntriesMatchQpdf) {
  if (std::system("command -v qpdf > /dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf is not installed";
  const TXRefQpdfCase& c = GetParam();
  // A random suffix keeps concurrent runs of the same case out of each other's directory.
  const std::string unique = std::string(c.Name) + "_" + Num(std::random_device()());
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("zarvel_xref_" + unique);
  std::filesystem::create_directories(dir);
  const std::filesystem::path source = dir / "in.pdf";
  const std::filesystem::path output = dir / "out.pdf";
  const std::filesystem::path listing = dir / "xref.txt";
  {
    // The stream closes at the end of the block, so the file is complete before qpdf reads it.
    std::ofstream out(source, std::ios::binary);
    out << MakeSourcePdf();
  }
  // qpdf exits with 3 when it only warned.
  const std::string convert = "qpdf " + std::string(c.Options) + " '" + source.string() + "' '" +
                              output.string() + "' > /dev/null 2>&1; " +
                              "status=$?; [ $status -eq 0 ] || [ $status -eq 3 ]";
  ASSERT_EQ(std::system(convert.c_str()), 0) << convert;
  const std::string show =
      "qpdf --show-xref '" + output.string() + "' > '" + listing.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(show.c_str()), 0) << show;
  const std::map<int32_t, TEntry> expected = ParseShowXRef(ReadWholeFile(listing));
  // The source has eleven objects, so at least ten in-use entries show that the listing was
  // parsed.
  ASSERT_GE(expected.size(), 10u);

  const TReadLog log = ReadFile(ReadWholeFile(output));
  EXPECT_TRUE(log.Ok);
  // Linearized output has two sections, so MinSections is 2 for those cases.
  EXPECT_GE(static_cast<int>(log.Sections.size()), c.MinSections);
  // The owner keeps the first in-use entry given for a number.
  std::map<int32_t, TEntry> found;
  // Free entries are left out, as they are in the expected map.
  for (const TEntry& e : log.Entries)
    if (e.Kind == 'n' || e.Kind == 'c') found.emplace(e.Number, e);
  EXPECT_EQ(found, expected);
  bool compressed = false;
  for (const auto& [number, entry] : found) compressed = compressed || entry.Kind == 'c';
  // Compressed entries must appear exactly when object streams were generated.
  EXPECT_EQ(compressed, c.ExpectStreams);
  std::filesystem::remove_all(dir);
}

// Each case's Name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, XRefQpdf,
    ::testing::Values(TXRefQpdfCase{"Classic", "--qdf", false, 1},
                    TXRefQpdfCase{"ObjectStreams", "--object-streams=generate", true, 1},
                    TXRefQpdfCase{"Linearized", "--linearize", false, 2},
                    TXRefQpdfCase{"LinearizedObjectStreams", "--linearize --object-streams=generate", true, 2},
                    TXRefQpdfCase{"Preserved", "--object-streams=disable --compress-streams=n", false, 1}),
    [](const ::testing::TestParamInfo<TXRefQpdfCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zarvel
