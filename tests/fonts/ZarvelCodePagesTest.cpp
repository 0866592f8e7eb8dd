/*
 * Tests the code-page data in ZarvelCodePages: the Differences array text for single-byte code
 * pages, the byte-to-Unicode tables, the charset numbers and the ToUnicode CMap built from a
 * Differences array. Each Differences text is parsed through a TPDFStructure into a TPDFArray,
 * laid over the WinAnsiEncoding glyph names and checked against CodePageToUnicode, so the text and
 * the byte table must agree code by code. The CMap tests compare the whole output for small arrays
 * and check counts for every Differences text. When qpdf and pdftotext are installed, a PDF is
 * also written and its extracted text is checked.
 */
#include "fonts/ZarvelCodePages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFontConst.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// Every code page the byte-table tests expect CodePageToUnicode to have a table for.
constexpr int32_t kAllCodePages[] = {437,  850,  852,  874,  932,  936,  949,  950,  1250,
                                     1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361};
// The code pages whose Differences text is expected to be non-empty; NoneForOtherCodePages checks
// the rest of kAllCodePages.
constexpr int32_t kDifferencesPages[] = {437, 850, 852, 1250, 1251, 1252, 1253, 1254, 1255, 1257, 1258};

// Returns null when the text does not parse as an array; each test keeps store alive for as long
// as it uses the returned array.
TPDFArray* ParseDifferences(TPDFStructure& store, int32_t codePage) {
  return As<TPDFArray>(store.ParseObject(CodePageDifferences(codePage)));
}

// Counts name items only; numbers set the code for the names after them and assign nothing, so the
// count is the number of codes the array reassigns.
int32_t CountNames(const TPDFArray& array) {
  int32_t names = 0;
  for (const TPDFObject* item : array.Items()) names += As<TPDFName>(item) ? 1 : 0;
  return names;
}

// ------------------------------------------------------------ Differences texts

struct TDifferencesCase {
  int32_t CodePage;
  std::string_view Begins;
  std::string_view Ends;  // empty: Begins is the whole text
  // Expected number of glyph names in the parsed array.
  int32_t Names;
};

// 852 and 1255 carry every glyph the codecs define: 128 names for 852, and
// for 1255 60, as its byte CA (a point Windows added later) is undefined in
// the codec.
constexpr TDifferencesCase kDifferencesCases[] = {
    {437, "[ 128 /Ccedilla /udieresis /eacute", "/blacksquare /nbspace ]", 128},
    {850, "[ 128 /Ccedilla /udieresis /eacute", "/blacksquare /nbspace ]", 128},
    {852, "[ 128 /Ccedilla /udieresis /eacute /acircumflex /adieresis /uring",
     "/Rcaron /rcaron /blacksquare /nbspace ]", 128},
    {1250, "[ 128 /Euro 140 /Sacute /Tcaron /Zcaron /Zacute", "254 /tcommaaccent /dotaccent ]", 59},
    {1251, "[ 128 /afii10051 /afii10052 131 /afii10100 136 /Euro", "/afii10096 /afii10097 ]", 99},
    {1252, "[ 128 /Euro 142 /Zcaron 149 /bullet 153 /trademark 158 /zcaron 160 /space ]", "", 6},
    {1253, "[ 128 /Euro 149 /bullet 153 /trademark 160 /space /dieresistonos /Alphatonos",
     "/upsilontonos /omegatonos ]", 76},
    {1254,
     "[ 128 /Euro 149 /bullet 153 /trademark 160 /space 208 /Gbreve 221 /Idotaccent /Scedilla 240 "
     "/gbreve 253 /dotlessi /scedilla ]",
     "", 10},
    {1255, "[ 128 /Euro 149 /bullet 153 /trademark 160 /space 164 /afii57636", "253 /afii299 /afii300 ]", 60},
    {1257, "[ 128 /Euro 141 /dieresis /caron /cedilla", "/umacron 253 /zdotaccent /zcaron /dotaccent ]", 62},
    {1258,
     "[ 128 /Euro 149 /bullet 153 /trademark 160 /space 195 /Abreve 204 /gravecomb 208 /Dcroat 210 "
     "/hookabovecomb 213 /Ohorn 221 /Uhorn /tildecomb 227 /abreve 236 /acutecomb 240 /dcroat 242 "
     "/dotbelowcomb 245 /ohorn 253 /uhorn /dong ]",
     "", 18},
};

// Cases with an empty Ends must match the whole text; the rest are checked by prefix and suffix,
// and a failure prints the matching slice plus 20 more characters.
TEST(CodePageDifferences, BeginEndAndNameCount) {
  for (const TDifferencesCase& c : kDifferencesCases) {
    SCOPED_TRACE(c.CodePage);
    const std::string_view text = CodePageDifferences(c.CodePage);
    if (c.Ends.empty()) {
      EXPECT_EQ(text, c.Begins);
    } else {
      EXPECT_TRUE(text.starts_with(c.Begins)) << text.substr(0, c.Begins.size() + 20);
      EXPECT_TRUE(text.ends_with(c.Ends)) << text.substr(text.size() - std::min(text.size(), c.Ends.size() + 20));
    }
    // The text must stay on one line, with no CR or LF anywhere.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string_view::npos);
    TPDFStructure store;
    const TPDFArray* array = ParseDifferences(store, c.CodePage);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(CountNames(*array), c.Names);
  }
}

// Codes run upward from 128, each number opening a run after a gap.
TEST(CodePageDifferences, CodesRiseFrom128WithANumberAtEachGap) {
  for (int32_t codePage : kDifferencesPages) {
    SCOPED_TRACE(codePage);
    TPDFStructure store;
    const TPDFArray* array = ParseDifferences(store, codePage);
    ASSERT_NE(array, nullptr);
    ASSERT_FALSE(array->Items().empty());
    EXPECT_NE(As<TPDFNumeric>(array->Items()[0]), nullptr);
    // next is the code the next name will take, and -1 until the first number is seen.
    int64_t next = -1;
    bool afterName = false;
    for (const TPDFObject* item : array->Items()) {
      if (const TPDFNumeric* number = As<TPDFNumeric>(item)) {
        // For "[ 128 /Euro 140 /Sacute": 128 sets next to 128, /Euro moves it to 129, then 140
        // passes because it is above 129 and follows a name.
        EXPECT_TRUE(next < 0 || number->GetInteger() > next) << number->GetInteger();
        // A number straight after a number would open a run that holds no name.
        EXPECT_TRUE(next < 0 || afterName) << "two numbers in a row";
        next = number->GetInteger();
        afterName = false;
      } else {
        ASSERT_NE(As<TPDFName>(item), nullptr);
        ++next;
        afterName = true;
      }
    }
    // The array must end on a name, not on a dangling number.
    EXPECT_TRUE(afterName);
    // A last name at code 255 leaves next at 256, so this keeps every code within one byte.
    EXPECT_LE(next, 256);
  }
}

// The font's glyph at every code the code page defines, after the
// Differences are laid over WinAnsiEncoding, is that code's character. The
// Windows code pages keep WinAnsiEncoding's names for the no-break space and
// the soft hyphen (space and hyphen), as fonts draw them alike.
TEST(CodePageDifferences, WinAnsiWithDifferencesGivesEveryCharacter) {
  for (int32_t codePage : kDifferencesPages) {
    SCOPED_TRACE(codePage);
    TPDFStructure store;
    const TPDFArray* array = ParseDifferences(store, codePage);
    ASSERT_NE(array, nullptr);
    // Starts from WinAnsiEncoding's name for each code and overwrites it with the Differences, the
    // way the font's encoding is built.
    TGlyphNameMap names = BuildEncodingGlyphMap(feWinAnsi);
    ApplyDifferences(names, array);
    const TCodePageToUnicode* table = CodePageToUnicode(codePage);
    ASSERT_NE(table, nullptr);
    // Only 1250 and above in kDifferencesPages count as Windows pages here, so 437, 850 and 852
    // get no allowance for space and hyphen.
    const bool windows = codePage >= 1250;
    for (int32_t code = 128; code < 256; ++code) {
      const char16_t wanted = (*table)[code];
      // A zero in the table marks a code the code page leaves undefined, so no glyph is required
      // for it.
      if (wanted == 0) continue;
      char16_t got = GlyphNameToUnicode(names[code]);
      if (windows && names[code] == "space" && wanted == 0x00A0) got = wanted;
      if (windows && names[code] == "hyphen" && wanted == 0x00AD) got = wanted;
      EXPECT_EQ(got, wanted) << "code " << code << " /" << names[code];
    }
  }
}

TEST(CodePageDifferences, NoneForOtherCodePages) {
  // Numbers with no table at all (0, 65001, -1) must also give empty text.
  for (int32_t codePage : {874, 932, 936, 949, 950, 1256, 1361, 0, 65001, -1}) {
    EXPECT_TRUE(CodePageDifferences(codePage).empty()) << codePage;
  }
}

// ------------------------------------------------------------ byte tables

TEST(CodePageToUnicode, TellingCharacters) {
  struct TCase {
    int32_t CodePage;
    int32_t Byte;
    char16_t Unicode;
  };
  // A zero expected value marks a byte the code page leaves undefined.
  const TCase cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0x9F, 0x0178}, {1252, 0x81, 0},      {1252, 0xFF, 0x00FF},
      {1251, 0x80, 0x0402}, {1251, 0xFF, 0x044F}, {437, 0xB0, 0x2591},  {437, 0xFF, 0x00A0},
      {874, 0xA1, 0x0E01},  {874, 0xFF, 0},       {1255, 0xFD, 0x200E}, {1256, 0x81, 0x067E},
      {932, 0xA1, 0xFF61},  {932, 0xDF, 0xFF9F},  {1258, 0xDE, 0x0303}, {1257, 0xA1, 0},
  };
  for (const TCase& c : cases) {
    const TCodePageToUnicode* table = CodePageToUnicode(c.CodePage);
    ASSERT_NE(table, nullptr) << c.CodePage;
    // Both sides are cast to int so that a failure prints numbers rather than char16_t values.
    EXPECT_EQ(static_cast<int>((*table)[c.Byte]), static_cast<int>(c.Unicode)) << c.CodePage << " " << c.Byte;
  }
}

// A lead byte does not make a character alone.
TEST(CodePageToUnicode, LeadBytesOfDoubleByteCodePagesGiveZero) {
  struct TCase {
    int32_t CodePage;
    std::vector<std::pair<int32_t, int32_t>> LeadRanges;
  };
  // Inclusive lead-byte ranges; every byte in each range must map to 0.
  const TCase cases[] = {
      {932, {{0x81, 0x9F}, {0xE0, 0xFC}}},
      {936, {{0x81, 0xFE}}},
      {949, {{0x81, 0xFE}}},
      {950, {{0x81, 0xFE}}},
      {1361, {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}},
  };
  for (const TCase& c : cases) {
    const TCodePageToUnicode* table = CodePageToUnicode(c.CodePage);
    ASSERT_NE(table, nullptr) << c.CodePage;
    for (const auto& [first, last] : c.LeadRanges) {
      for (int32_t byte = first; byte <= last; ++byte) {
        EXPECT_EQ((*table)[byte], 0) << c.CodePage << " " << byte;
      }
    }
  }
}

TEST(CodePageToUnicode, AsciiHalfIsAsciiInEveryCodePage) {
  for (int32_t codePage : kAllCodePages) {
    const TCodePageToUnicode* table = CodePageToUnicode(codePage);
    ASSERT_NE(table, nullptr) << codePage;
    // Bytes 0 to 127 must map to the same code point in every table.
    for (int32_t byte = 0; byte < 128; ++byte) EXPECT_EQ((*table)[byte], byte) << codePage;
  }
}

TEST(CodePageToUnicode, NilForOtherNumbers) {
  // Includes 1259, just past the 1250 to 1258 run, and the negation of a code page that has a
  // table.
  for (int32_t codePage : {0, 1, 1200, 1259, 65001, -437}) {
    EXPECT_EQ(CodePageToUnicode(codePage), nullptr) << codePage;
  }
}

TEST(CodePageCharset, TableAndDefault) {
  const std::pair<int32_t, int32_t> cases[] = {
      {437, 255},  {850, 255},  {852, 255},  {874, 222},  {932, 128},  {936, 134},  {949, 129},
      {950, 136},  {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177},
      {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130}, {0, 1},      {65001, 1},  {-1, 1},
  };
  // Numbers that are not code pages (0, 65001, -1) fall back to 1.
  for (const auto& [codePage, charset] : cases) EXPECT_EQ(CodePageCharset(codePage), charset) << codePage;
}

// ------------------------------------------------------------ ToUnicode CMap

constexpr std::string_view kCMapHead =
    "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n"
    "<< /Registry (Adobe)\r\n/Ordering ()\r\n/Supplement 0\r\n>> def\r\n/CMapName /Adobe--000 def\r\n"
    "/CMapType 2 def\r\n1 begincodespacerange\r\n<00> <FF>\r\nendcodespacerange\r\n";
// MakeToUnicodeCMap output is expected to be kCMapHead, the count line, one line per entry, an
// empty line, then this tail.
constexpr std::string_view kCMapTail =
    "endbfchar\r\nendcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";

// A parse failure returns the text "not an array", so it shows up as a text mismatch instead of a
// null dereference.
std::string CMapOf(TPDFStructure& store, std::string_view arrayText) {
  const TPDFArray* array = As<TPDFArray>(store.ParseObject(arrayText));
  return array ? MakeToUnicodeCMap(*array) : std::string("not an array");
}

// In "[ /A 254 /nosuchglyph /afii10097 (text) /B ]", /A comes before any number and lands at <00>,
// /nosuchglyph at 254 is dropped, /afii10097 takes 255 as <FF> <044F>, and /B falls past <FF>.
TEST(MakeToUnicodeCMap, WholeTextOfSmallArrays) {
  struct TCase {
    std::string_view Array;
    std::string_view Entries;  // count line to the empty line
  };
  // Names the glyph list does not know, codes outside <00>..<FF> and items
  // that are neither numbers nor names are left out of the count as well.
  const TCase cases[] = {
      {"[ ]", "0 beginbfchar\r\n\r\n"},
      {"[ 32 /space /Euro ]", "2 beginbfchar\r\n<20> <0020>\r\n<21> <20AC>\r\n\r\n"},
      {"[ /A 254 /nosuchglyph /afii10097 (text) /B ]", "2 beginbfchar\r\n<00> <0041>\r\n<FF> <044F>\r\n\r\n"},
      {"[ -1 /A /B 9223372036854775807 /C /D ]", "1 beginbfchar\r\n<00> <0042>\r\n\r\n"},
  };
  // For "[ -1 /A /B ... ]", /A sits at code -1 and is dropped and /B at 0 gives <00> <0042>; the
  // names after the huge number are out of range, leaving one entry.
  for (const TCase& c : cases) {
    TPDFStructure store;
    EXPECT_EQ(CMapOf(store, c.Array), std::string(kCMapHead) + std::string(c.Entries) + std::string(kCMapTail))
        << c.Array;
  }
}

TEST(MakeToUnicodeCMap, OneEntryPerNameOfEveryDifferencesText) {
  for (int32_t codePage : kDifferencesPages) {
    SCOPED_TRACE(codePage);
    TPDFStructure store;
    const TPDFArray* array = ParseDifferences(store, codePage);
    ASSERT_NE(array, nullptr);
    const std::string cmap = MakeToUnicodeCMap(*array);
    // The count line must equal the name count, so every name in these texts is expected to give
    // an entry.
    const std::string countLine = std::to_string(CountNames(*array)) + " beginbfchar\r\n";
    EXPECT_NE(cmap.find(countLine), std::string::npos);
    // The last entry is followed by an empty line before the tail.
    EXPECT_TRUE(cmap.ends_with("\r\n\r\n" + std::string(kCMapTail)));
  }
}

TEST(MakeToUnicodeCMap, Cyrillic1251StartsWithDje) {
  TPDFStructure store;
  const TPDFArray* array = ParseDifferences(store, 1251);
  ASSERT_NE(array, nullptr);
  const std::string cmap = MakeToUnicodeCMap(*array);
  EXPECT_TRUE(cmap.starts_with(kCMapHead));
  // 82 is the low quotation mark in both encodings.
  const std::string_view entries = "99 beginbfchar\r\n<80> <0402>\r\n<81> <0403>\r\n<83> <0453>\r\n";
  // After the head, the entries begin with the count 99 and then 80, 81 and 83, with 82 left out.
  EXPECT_EQ(cmap.substr(kCMapHead.size(), entries.size()), entries);
  // FF is the last entry, followed by the empty line and endbfchar.
  EXPECT_NE(cmap.find("<FF> <044F>\r\n\r\nendbfchar\r\n"), std::string::npos);
}

// A reader takes the text back through the CMap. The second font keeps plain
// WinAnsiEncoding, where 80 is the Euro, so its Cyrillic can only come from
// the ToUnicode stream.
TEST(MakeToUnicodeCMap, ReadersExtractCyrillicThroughIt) {
  // The check needs both external tools, so it is skipped without them.
  if (!testing::HasTool("qpdf") || !testing::HasTool("pdftotext")) GTEST_SKIP() << "qpdf or pdftotext missing";
  TPDFStructure store;
  const TPDFArray* array = ParseDifferences(store, 1251);
  ASSERT_NE(array, nullptr);
  const std::string cmap = MakeToUnicodeCMap(*array);
  const std::string differences(CodePageDifferences(1251));
  // The same three bytes are drawn in both fonts: F1 carries the 1251 Differences, and F2 carries
  // only WinAnsiEncoding plus the shared ToUnicode stream.
  const std::string content = "BT /F1 12 Tf 72 720 Td <80C0FF> Tj ET\nBT /F2 12 Tf 72 690 Td <80C0FF> Tj ET\n";
  // 128 widths, one for each code from FirstChar 128 to LastChar 255.
  const std::string widths = "[" + [] {
    std::string w;
    for (int i = 0; i < 128; ++i) w += " 500";
    return w;
  }() + " ]";
  const std::string fontCommon = "/Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 128 /LastChar 255 "
                                 "/Widths " + widths + " /FontDescriptor 7 0 R /ToUnicode 6 0 R";
  testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
              "/Resources << /Font << /F1 5 0 R /F2 8 0 R >> >> >>")
      .Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream")
      .Object(5, "<< " + fontCommon +
                     " /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences " + differences +
                     " >> >>")
      .Object(6, "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream")
      .Object(7,
              "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [-665 -325 2000 1006] "
              "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>")
      .Object(8, "<< " + fontCommon + " /Encoding /WinAnsiEncoding >>");
  // A /Size of 9 covers objects 0 to 8.
  pdf.Table("/Size 9 /Root 1 0 R");
  testing::TTempDir dir;
  const std::string path = dir.File("cyrillic.pdf");
  testing::WriteWholeFile(path, pdf.Text());

  std::string check;
  // qpdf must accept the file's structure; its output is shown on failure.
  EXPECT_EQ(testing::RunTool("qpdf --check " + testing::ShellQuote(path), &check), 0) << check;
  std::string text;
  ASSERT_EQ(testing::RunTool("pdftotext -enc UTF-8 " + testing::ShellQuote(path) + " -", &text), 0);
  // The three characters the test expects for bytes 80, C0 and FF.
  const std::string cyrillic = UnicodeToUtf8(u"\u0402\u0410\u044F");
  size_t first = text.find(cyrillic);
  ASSERT_NE(first, std::string::npos) << text;
  // The second search starts after the first match, so both lines of text must extract as
  // Cyrillic.
  EXPECT_NE(text.find(cyrillic, first + cyrillic.size()), std::string::npos) << text;
}

}  // namespace
}  // namespace zarvel
