// TrueType fonts of installed faces through the public header: the font
// dictionaries are judged by pdffonts, qpdf, pdftotext, pdftoppm, MuPDF and
// fontTools. The faces are the ones tests/fonts/fonts.conf pins.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::NumberAfter;
using zarvel::testing::ObjectText;
using zarvel::testing::PdfFontsRows;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

// Interpreter for both the facts script and the inline fontTools script below; the tests expect it
// at this fixed path.
const std::string kTrueTypePython = "/usr/bin/python3";
// Script that Facts runs; the first word of its arguments (glyphs, widths or kern) chooses which
// fact it prints.
const std::string kFacts = std::string(ZARVEL_SOURCE_DIR) + "/tests/api/truetype-font-facts.py";
const std::string kLiberation = "/usr/share/fonts/truetype/liberation2/";

// Gate for the tests that shell out: a test that calls it skips instead of failing when any of
// these tools is absent.
bool TrueTypeApiToolsPresent() {
  return HasTool("qpdf") && HasTool("pdffonts") && HasTool("pdftotext") && HasTool("pdftoppm") &&
         zarvel::testing::HasPythonModule("fontTools");
}

// Appends the arguments verbatim, so callers quote paths themselves. A nonzero exit records a
// failure naming the arguments, but the output is still returned. Trailing newlines are stripped
// so the result compares directly with strings built here, e.g. "52\n" becomes "52".
std::string Facts(const std::string& arguments) {
  std::string output;
  EXPECT_EQ(RunTool(kTrueTypePython + " " + ShellQuote(kFacts) + " " + arguments, &output), 0) << arguments;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// The words of a text joined by single blanks.
std::string Words(const std::string& text) {
  // Extraction with >> splits on any whitespace, so newlines and blank runs collapse: "250
  // 333\n500" becomes "250 333 500".
  std::istringstream words(text);
  std::string joined;
  for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// Finds the first open, then the next close after it, and returns what lies between; empty when
// open is absent. If close is absent, substr takes the rest of the text.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

// One font request and what the saved file must show: BaseFont is the name pdffonts lists,
// FaceIndex picks the face inside a collection file, CodePage goes to the widths fact, and
// ToUnicode is the expected uni column.
struct TFontCase {
  const char* Request;
  const char* BaseFont;
  const char* Text;  // UTF-8
  const char* Face;  // the pinned file it must come from, "" for a substitute
  int32_t FaceIndex;
  int32_t CodePage;
  bool ToUnicode;
};

// Plain, bracketed style, braced code page, two faces of one .ttc told apart by index, and an
// unmatched name whose empty Face limits the checks to a nonzero glyph count.
const TFontCase kFontCases[] = {
    {"Arial", "Arial", "Hello World", "truetype/liberation2/LiberationSans-Regular.ttf", 0, 0, false},
    {"Times New Roman [Bold]", "TimesNewRoman,Bold", "Hello World", "truetype/liberation2/LiberationSerif-Bold.ttf",
     0, 0, false},
    {"Arial {1251}", "Arial", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",  // Привет
     "truetype/liberation2/LiberationSans-Regular.ttf", 0, 1251, true},
    {"Arial {1256}", "Arial", "Hello", "truetype/liberation2/LiberationSans-Regular.ttf", 0, 1256, false},
    {"WenQuanYi Micro Hei", "WenQuanYiMicroHei", "Hello", "truetype/wqy/wqy-microhei.ttc", 0, 0, false},
    {"WenQuanYi Micro Hei Mono", "WenQuanYiMicroHeiMono", "Hello", "truetype/wqy/wqy-microhei.ttc", 1, 0, false},
    {"No Such Face At All", "NoSuchFaceAtAll", "Hello", "", 0, 0, false},
};

// Each case gets a fresh library and temp directory, so no font or page state carries over between
// cases.
TEST(TrueTypeApi, EmbeddedFontsReadBackInEveryReader) {
  if (!TrueTypeApiToolsPresent()) GTEST_SKIP() << "qpdf, poppler or fontTools missing";
  for (const TFontCase& c : kFontCases) {
    SCOPED_TRACE(c.Request);
    TTempDir dir;
    TLibrary lib;
    const int32_t id = lib.Id();
    ZarvelSetPageDimensions(id, 400, 200);
    ZarvelSetOrigin(id, 1);  // top left
    // The last argument 1 asks for embedding, which the type 4 check below confirms; the kerning
    // test passes 0 and expects type 3.
    const int32_t font = ZarvelAddTrueTypeFont(id, c.Request, 1);
    ASSERT_NE(font, 0);
    EXPECT_EQ(ZarvelSelectedFont(id), font);
    EXPECT_EQ(ZarvelFontType(id), 4);  // TrueType, embedded
    // The reported font name is the request as given, braces and brackets included, not the
    // BaseFont.
    EXPECT_EQ(zarvel::testing::Result(id, ZarvelFontName(id)), c.Request);
    ZarvelSetTextSize(id, 40);
    ASSERT_EQ(ZarvelDrawText(id, 20, 80, c.Text), 1);
    const std::string path = dir.File("font.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);

    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
    const std::vector<std::vector<std::string>> rows = PdfFontsRows(path);
    // Only one font was added, so pdffonts must list exactly one row.
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string>& row = rows[0];
    ASSERT_GE(row.size(), 6u);
    EXPECT_EQ(row[0], c.BaseFont);
    EXPECT_EQ(row[1], "TrueType");
    // ... emb sub uni, then the object number and generation
    EXPECT_EQ(row[row.size() - 5], "yes");
    // Counting from the end keeps the index right whatever the name and type columns hold: with
    // object number and generation last, size-3 is uni. A ToUnicode map is expected only for the
    // 1251 case.
    EXPECT_EQ(row[row.size() - 3], c.ToUnicode ? "yes" : "no");
    std::string text;
    // The exit status is not checked; an empty output still fails the find below.
    RunTool("pdftotext " + ShellQuote(path) + " -", &text);
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;

    // The dictionary's keys in the order a reader of the raw file meets them.
    const std::string file = ReadWholeFile(path);
    const std::string dictionary = ObjectText(file, ZarvelGetFontObjectNumber(id));
    // Position of the previous key found. Each key must appear at or after it, so a missing key
    // fails without moving it and later keys are still checked in order.
    size_t last = 0;
    for (const char* key : {"/Type", "/Subtype /TrueType", "/BaseFont", "/Encoding", "/FirstChar", "/LastChar",
                            "/Widths", "/FontDescriptor"}) {
      const size_t at = dictionary.find(key);
      EXPECT_TRUE(at != std::string::npos && at >= last) << key << " in " << dictionary.substr(0, 300);
      if (at != std::string::npos) last = at;
    }
    // NumberAfter reads the object number of the indirect reference after /FontDescriptor, and
    // ObjectText fetches that object.
    const std::string descriptor = ObjectText(file, NumberAfter(dictionary, "/FontDescriptor"));
    EXPECT_NE(descriptor.find("/FontName /" + std::string(c.BaseFont)), std::string::npos) << descriptor;

    // The program opens in fontTools, whole: as many glyphs as the face.
    const std::string program = dir.File("program.ttf");
    // qpdf decodes the FontFile2 stream and the shell redirect writes it to program.ttf, so
    // fontTools reads the embedded program as plain bytes.
    ASSERT_EQ(RunTool("qpdf --show-object=" + std::to_string(NumberAfter(descriptor, "/FontFile2")) +
                      " --filtered-stream-data " + ShellQuote(path) + " > " + ShellQuote(program)),
              0);
    if (*c.Face != '\0') {
      const std::string face = "/usr/share/fonts/" + std::string(c.Face);
      const std::string faceArgs = ShellQuote(face) + " " + std::to_string(c.FaceIndex);
      // The embedded program must have the pinned face's glyph count, so the face went in whole
      // and not as a subset.
      EXPECT_EQ(Facts("glyphs " + ShellQuote(program)), Facts("glyphs " + faceArgs));
      // The widths fact gets this same range and code page, so both sides cover the same codes;
      // with FirstChar 32 and LastChar 126, the array and the fact each hold 95 numbers.
      const int32_t first = NumberAfter(dictionary, "/FirstChar");
      const int32_t lastChar = NumberAfter(dictionary, "/LastChar");
      EXPECT_EQ(Words(Between(dictionary, "/Widths [", "]")),
                Facts("widths " + faceArgs + " " + std::to_string(c.CodePage) + " " + std::to_string(first) + " " +
                      std::to_string(lastChar)));
    } else {
      // With no pinned file to compare against, only require that the program holds some glyphs.
      EXPECT_NE(Facts("glyphs " + ShellQuote(program)), "0");
    }

    // The glyphs land in the text's box: 20..380 across, 40..90 down.
    zarvel::testing::ExpectInkOnlyInside(path, dir.File("page.ppm"), 15, 35, 385, 95);
  }
}

TEST(TrueTypeApi, KerningIsTheFacesPairsNegatedUnlessTurnedOff) {
  if (!TrueTypeApiToolsPresent()) GTEST_SKIP() << "fontTools missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  // Passing 0 asks for no embedding, hence font type 3 below.
  ASSERT_NE(ZarvelAddTrueTypeFont(id, "Arial", 0), 0);
  EXPECT_EQ(ZarvelFontType(id), 3);  // TrueType, not embedded
  EXPECT_EQ(ZarvelFontHasKerning(id), 1);
  const std::string face = ShellQuote(kLiberation + "LiberationSans-Regular.ttf") + " 0";
  for (const char* pair : {"AV", "To", "LT", "AB"})
    EXPECT_EQ(ZarvelGetKerning(id, pair), -std::stoi(Facts("kern " + face + " " + pair[0] + " " + pair[1]))) << pair;

  // The font is added again after kerning is switched off, and that new font must report no
  // kerning and a zero pair.
  ASSERT_EQ(ZarvelUseKerning(id, 2), 1);
  ASSERT_NE(ZarvelAddTrueTypeFont(id, "Arial", 0), 0);
  EXPECT_EQ(ZarvelFontHasKerning(id), 0);
  EXPECT_EQ(ZarvelGetKerning(id, "AV"), 0);
}

// Not gated on tools: only library calls are made.
TEST(TrueTypeApi, CodesOfWinAnsiAreMeasuredAsTheirWindowsCharacters) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_NE(ZarvelAddTrueTypeFont(id, "Arial", 0), 0);
  // 0x80 is the euro and 0x97 the em dash in WinAnsiEncoding, not the
  // control characters of those values.
  EXPECT_EQ(ZarvelCharWidth(id, 0x80), 556);
  EXPECT_EQ(ZarvelCharWidth(id, 0x97), 1000);
  EXPECT_DOUBLE_EQ(ZarvelGetTextWidth(id, "\xE2\x82\xAC"), ZarvelGetTextWidth(id, "0"));  // € as wide as a digit
}

TEST(TrueTypeApi, AFontFileOutsideTheFontFoldersIsEmbeddedForOneCallOnly) {
  if (!TrueTypeApiToolsPresent()) GTEST_SKIP() << "fontTools missing";
  TTempDir dir;
  const std::string copy = dir.File("renamed.ttf");
  // Copies the bold face and rewrites name records 1, 4 and 16 (family, full and typographic
  // family) and 6 (PostScript name), so no installed face matches it.
  const std::string rename =
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont('" + kLiberation + "LiberationSans-Bold.ttf')\n"
      "for r in f['name'].names:\n"
      "    if r.nameID in (1, 4, 16): r.string = 'Zarvel Private Test'\n"
      "    if r.nameID == 6: r.string = 'ZarvelPrivateTest'\n"
      "f.save('" + copy + "')\n";
  ASSERT_EQ(RunTool(kTrueTypePython + " -c " + ShellQuote(rename)), 0);
  TLibrary lib;
  const int32_t id = lib.Id();
  // A path that does not exist and a file that is not a font both give 0.
  EXPECT_EQ(ZarvelAddTrueTypeFontFromFile(id, dir.File("missing.ttf").c_str()), 0);
  EXPECT_EQ(ZarvelAddTrueTypeFontFromFile(id, kTrueTypePython.c_str()), 0);  // no font
  const int32_t font = ZarvelAddTrueTypeFontFromFile(id, copy.c_str());
  ASSERT_NE(font, 0);
  EXPECT_EQ(ZarvelSelectedFont(id), font);
  // The reported name comes from the rewritten family and full names, not from the PostScript
  // name.
  EXPECT_EQ(zarvel::testing::Result(id, ZarvelFontName(id)), "Zarvel Private Test");
  ASSERT_EQ(ZarvelDrawText(id, 100, 100, "Private"), 1);
  const std::string path = dir.File("private.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  const std::string file = ReadWholeFile(path);
  const std::string descriptor =
      ObjectText(file, NumberAfter(ObjectText(file, ZarvelGetFontObjectNumber(id)), "/FontDescriptor"));
  const std::string program = dir.File("program.ttf");
  ASSERT_EQ(RunTool("qpdf --show-object=" + std::to_string(NumberAfter(descriptor, "/FontFile2")) +
                    " --filtered-stream-data " + ShellQuote(path) + " > " + ShellQuote(program)),
            0);
  // The embedded program must be byte-for-byte the copied file.
  EXPECT_TRUE(ReadWholeFile(program) == ReadWholeFile(copy));
  std::string text;
  RunTool("pdftotext " + ShellQuote(path) + " -", &text);
  EXPECT_NE(text.find("Private"), std::string::npos);

  // The registration ended with the call: by name, the face is a stand-in now.
  ASSERT_NE(ZarvelAddTrueTypeFont(id, "Zarvel Private Test", 1), 0);
  ASSERT_EQ(ZarvelDrawText(id, 100, 150, "Other"), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  const std::string again = ReadWholeFile(path);
  const std::string standIn =
      ObjectText(again, NumberAfter(ObjectText(again, ZarvelGetFontObjectNumber(id)), "/FontDescriptor"));
  // /Length1 holds the size of the uncompressed program; a size other than the copy's shows that
  // another face was embedded.
  EXPECT_NE(NumberAfter(standIn, "/Length1"), static_cast<int32_t>(ReadWholeFile(copy).size()));
}

TEST(TrueTypeApi, ReplaceFontsTurnsTheLibrarysTrueTypeFontsIntoType1) {
  if (!HasTool("pdffonts")) GTEST_SKIP() << "pdffonts missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_NE(ZarvelAddTrueTypeFont(id, "Courier New [Bold]", 1), 0);
  ASSERT_EQ(ZarvelDrawText(id, 100, 100, "Courier"), 1);
  ASSERT_NE(ZarvelAddTrueTypeFont(id, "Arial", 1), 0);
  ASSERT_EQ(ZarvelDrawText(id, 100, 200, "Arial"), 1);
  // Called after both fonts are drawn; the listing must then show both as Type 1 and no TrueType
  // at all.
  ASSERT_EQ(ZarvelReplaceFonts(id), 1);
  const std::string path = dir.File("replaced.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  std::string listing;
  ASSERT_EQ(RunTool("pdffonts " + ShellQuote(path), &listing), 0);
  // The padding follows the fixed width of pdffonts' name column, so the name and type must sit on
  // one row.
  EXPECT_NE(listing.find("Courier-Bold                         Type 1"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Arial                                Type 1"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("TrueType"), std::string::npos) << listing;
}

// Odd names, braces without a code page and a name far too long: a font or
// a clean 0, never a crash; a font made from them still saves a sound file.
TEST(TrueTypeApi, OddFontNamesGiveAFontOrNothing) {
  TLibrary lib;
  const int32_t id = lib.Id();
  // Far longer than any font name, to stress the name parsing.
  const std::string longName(100000, 'x');
  for (const std::string& name : {std::string(), std::string("{"), std::string("}{"), std::string("{}"),
                                  std::string(" [Bold]"), std::string("Arial {99999999999}"), longName}) {
    // The trace shows at most 20 characters, so the long name does not flood the output.
    SCOPED_TRACE(name.substr(0, 20));
    // Returning 0 is allowed, but any font that is returned must draw.
    if (ZarvelAddTrueTypeFont(id, name.c_str(), 1) != 0) {
      EXPECT_EQ(ZarvelDrawText(id, 10, 10, "x"), 1);
    }
  }
  // An empty path is rejected.
  EXPECT_EQ(ZarvelAddTrueTypeFontFromFile(id, ""), 0);
  // After all these attempts the document must still serialize to a non-empty string.
  EXPECT_NE(zarvel::testing::Result(id, ZarvelSaveToString(id)), "");
}

}  // namespace

// A face with CFF outlines: named-glyph CFF goes in FontFile3 under a Type 1
// font, where readers look for it; CID-keyed CFF has no glyph names a simple
// font could reach, so that face is named and not embedded. Either way
// poppler finds no mismatch, the text reads back and MuPDF draws no missing
// glyph.
TEST(TrueTypeApi, OpenTypeFacesWithCffOutlinesAreWrittenAsReadersExpect) {
  // Also needs mutool, for the glyph trace at the end.
  if (!TrueTypeApiToolsPresent() || !HasTool("mutool")) GTEST_SKIP() << "qpdf, poppler, MuPDF or fontTools missing";
  // Expected outcome per face: the Subtype in the dictionary, pdffonts' type and emb columns, and
  // ZarvelFontType.
  struct TCase {
    const char* File;
    const char* Package;
    const char* Subtype;
    const char* Type;  // pdffonts' type column
    const char* Embedded;
    int32_t FontType;  // ZarvelFontType
  };
  for (const TCase& c : {TCase{"opentype/urw-base35/NimbusSans-Regular.otf", "fonts-urw-base35", "/Subtype /Type1", "Type 1C (OT)",
                               "yes", 4},
                         TCase{"opentype/noto/NotoSansCJK-Regular.ttc", "fonts-noto-cjk", "/Subtype /TrueType",
                               "TrueType", "no", 3}}) {
    SCOPED_TRACE(c.File);
    const std::string face = "/usr/share/fonts/" + std::string(c.File);
    // A face whose package file is absent is skipped, so the test passes when neither face is
    // installed.
    if (!zarvel::testing::HasPackageFile(face, c.Package)) continue;
    TTempDir dir;
    TLibrary lib;
    const int32_t id = lib.Id();
    // Added by file path, so the face is used directly without a name lookup.
    ASSERT_NE(ZarvelAddTrueTypeFontFromFile(id, face.c_str()), 0);
    EXPECT_EQ(ZarvelFontType(id), c.FontType);
    ZarvelSetTextSize(id, 30);
    ASSERT_EQ(ZarvelDrawText(id, 40, 100, "Hello Wörld"), 1);
    const std::string path = dir.File("cff.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);

    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
    const std::string dictionary = ObjectText(ReadWholeFile(path), ZarvelGetFontObjectNumber(id));
    EXPECT_NE(dictionary.find(c.Subtype), std::string::npos) << dictionary.substr(0, 300);
    const std::vector<std::vector<std::string>> rows = PdfFontsRows(path);
    ASSERT_EQ(rows.size(), 1u);
    std::string type;
    // The type column can span several words, such as "Type 1C (OT)"; join fields 1 up to the six
    // trailing ones (encoding, emb, sub, uni, object, generation).
    for (size_t i = 1; i + 6 < rows[0].size(); ++i) type += (type.empty() ? "" : " ") + rows[0][i];
    EXPECT_EQ(type, c.Type);
    EXPECT_EQ(rows[0][rows[0].size() - 5], c.Embedded);
    std::string text;
    // Its warnings too: a reader that doubts the font says so there.
    RunTool("(pdftotext " + ShellQuote(path) + " - 2>&1)", &text);
    EXPECT_EQ(Words(text), "Hello Wörld");
    std::string trace;
    // The trace lists each drawn glyph: an entry with unicode "H" shows the text was drawn, and
    // glyph 0 would be .notdef, a missing glyph.
    RunTool("mutool draw -F trace -o - " + ShellQuote(path) + " 2>/dev/null", &trace);
    EXPECT_NE(trace.find("<g unicode=\"H\""), std::string::npos) << trace.substr(0, 400);
    EXPECT_EQ(trace.find("glyph=\"0\""), std::string::npos) << trace.substr(0, 400);
  }
}
