// Codes of simple fonts read from a document, by their own encodings: base
// encodings named or built in, Differences as form editors write them,
// symbolic fonts, an embedded program's encoding, and the widths of the
// standard fonts that follow the same codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelSimpleFontCodes.h"
#include "support/ZarvelPdfBuilder.h"

namespace zarvel {
namespace {

using testing::TPdfBuilder;

// Acrobat's DR fonts: no base encoding, so the font's own (StandardEncoding
// for Helvetica), and Differences laying PDFDocEncoding over it.
constexpr const char* kPDFDocDifferences =
    "<< /Type /Encoding /Differences [24 /breve /caron /circumflex /dotaccent /hungarumlaut /ogonek /ring /tilde "
    "39 /quotesingle 96 /grave 128 /bullet /dagger /daggerdbl /ellipsis /emdash /endash /florin /fraction "
    "/guilsinglleft /guilsinglright /minus /perthousand /quotedblbase /quotedblleft /quotedblright /quoteleft "
    "/quoteright /quotesinglbase /trademark /fi /fl /Lslash /OE /Scaron /Ydieresis /Zcaron /dotlessi /lslash /oe "
    "/scaron /zcaron 160 /Euro 164 /currency 166 /brokenbar 168 /dieresis /copyright /ordfeminine 172 /logicalnot "
    "/.notdef /registered /macron /degree /plusminus /twosuperior /threesuperior /acute /mu 183 /periodcentered "
    "/cedilla /onesuperior /ordmasculine 188 /onequarter /onehalf /threequarters 192 /Agrave /Aacute /Acircumflex "
    "/Atilde /Adieresis /Aring /AE /Ccedilla /Egrave /Eacute /Ecircumflex /Edieresis /Igrave /Iacute /Icircumflex "
    "/Idieresis /Eth /Ntilde /Ograve /Oacute /Ocircumflex /Otilde /Odieresis /multiply /Oslash /Ugrave /Uacute "
    "/Ucircumflex /Udieresis /Yacute /Thorn /germandbls /agrave /aacute /acircumflex /atilde /adieresis /aring /ae "
    "/ccedilla /egrave /eacute /ecircumflex /edieresis /igrave /iacute /icircumflex /idieresis /eth /ntilde /ograve "
    "/oacute /ocircumflex /otilde /odieresis /divide /oslash /ugrave /uacute /ucircumflex /udieresis /yacute /thorn "
    "/ydieresis] >>";

// A Type 1 program's clear text whose built-in encoding puts "B" at 65
// and "A" at 66.
constexpr std::string_view kSwappedProgram =
    "%!PS-AdobeFont-1.0: Swapped\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
    "dup 65 /B put\ndup 66 /A put\nreadonly def\ncurrentfile eexec\n";

class SimpleFontCodes : public ::testing::Test {
protected:
  // Object 10 is the font; objects 11 and 12 are at hand for it.
  TPDFFont& Load(std::string_view font) {
    TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    builder.Object(10, font);
    builder.Object(11, kPDFDocDifferences);
    builder.Object(12, "<< /Type /FontDescriptor /FontName /Swapped /Flags 32 /FontFile 13 0 R >>");
    builder.Object(13, "<< /Length " + std::to_string(kSwappedProgram.size()) + " /Length1 " +
                           std::to_string(kSwappedProgram.size()) + " >>\nstream\n" + std::string(kSwappedProgram) +
                           "\nendstream");
    builder.Table("/Root 1 0 R /Size 14");
    fDocument = std::make_unique<TPDFDocument>(MakePageTree);
    EXPECT_TRUE(fDocument->LoadFromString(builder.Text()));
    fFont = std::make_unique<TPDFFont>(fDocument->Store(), "F");
    fFont->LoadFromDictionary(fDocument->Store().NewIndRef(10, 0));
    return *fFont;
  }

  std::unique_ptr<TPDFDocument> fDocument;
  std::unique_ptr<TPDFFont> fFont;
};

TEST_F(SimpleFontCodes, TextGoesByTheFontsOwnEncoding) {
  struct TCase {
    const char* Name;
    std::string Font;
    std::u16string Text;
    std::string Codes;
  };
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica";
  const TCase cases[] = {
      // ë, € and the no-break space are not in StandardEncoding; its
      // apostrophe is quotesingle at A9, its bullet at B7.
      {"standard font without Encoding", helvetica + " >>", u"Zo\u00EB 42 \u20AC'\u2022", "Zo 42 \xA9\xB7"},
      {"WinAnsiEncoding", helvetica + " /Encoding /WinAnsiEncoding >>", u"Zo\u00EB \u20AC\u2022\u00A0-",
       "Zo\xEB \x80\x95 -"},
      {"MacRomanEncoding", helvetica + " /Encoding /MacRomanEncoding >>", u"\u00EB\u20AC", "\x91"},
      {"PDFDocEncoding Differences", helvetica + " /Encoding 11 0 R >>", u"Zo\u00EB 42 \u20AC\u2022'",
       "Zo\xEB 42 \xA0\x80'"},
      // Differences win over the base: "a" at 81 too, the Euro gone.
      {"Differences over a base",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding << /BaseEncoding /WinAnsiEncoding "
       "/Differences [128 /uni0416 /a] >> >>",
       u"\u0416a\u20AC", "\x80\x81"},
      // Helvetica has no Zhe: the code Differences gave it shows nothing.
      {"Differences naming a glyph the font lacks",
       helvetica + " /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [128 /uni0416 /a] >> >>",
       u"\u0416a", "\x81"},
      {"Symbol's own encoding", "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>", u"\u03B1Z\u2211",
       "a\xE5"},
      {"ZapfDingbats shows each code's own glyph", "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>",
       u"4n", "4n"},
      {"embedded Type 1 program's encoding",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Swapped /FontDescriptor 12 0 R >>", u"AB", "BA"},
      {"symbolic TrueType without Encoding",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Sym /FontDescriptor << /Flags 4 >> >>", u"A\u00E9", "A\xE9"},
      {"surrogate pairs and unknown characters are left out", helvetica + " /Encoding /WinAnsiEncoding >>",
       u"a\U0001F600\u4E2Db", "ab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPDFFont& font = Load(c.Font);
    EXPECT_EQ(font.EncodeSimpleUnicodeText(c.Text), c.Codes);
  }
}

// Embedded subsets and partial width tables: a code the widths leave at 0
// shows no glyph of the program. A font that embeds no program is drawn
// with an installed face, whatever its widths leave out.
TEST_F(SimpleFontCodes, CodesWithoutWidthAreLeftOut) {
  const std::string font = "<< /Type /Font /Subtype /TrueType /BaseFont /Sub /Encoding /WinAnsiEncoding /FirstChar 65 "
                           "/LastChar 67 /Widths [500 0 500] /FontDescriptor << /Flags 32 ";
  EXPECT_EQ(Load(font + "/FontFile2 13 0 R >> >>").EncodeSimpleUnicodeText(u"ABCD"), "AC");
  EXPECT_EQ(Load(font + ">> >>").EncodeSimpleUnicodeText(u"ABCD"), "ABCD");
}

TEST_F(SimpleFontCodes, LoadedFontsOfOtherKindsGiveNothing) {
  const TPDFFont& font = Load("<< /Type /Font /Subtype /MMType1 /BaseFont /X >>");
  EXPECT_EQ(font.EncodeSimpleUnicodeText(u"abc"), "");
}

// The widths a standard font is laid out with follow the codes it shows.
TEST_F(SimpleFontCodes, StandardWidthsFollowTheEncoding) {
  struct TCase {
    const char* Name;
    std::string Font;
    std::vector<std::pair<int32_t, int32_t>> Widths;  // code, width
  };
  const TCase cases[] = {
      // A0 is empty in StandardEncoding; EB is ordmasculine there.
      {"no Encoding", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", {{0xA0, 0}, {0xEB, 365}, {0x80, 0}}},
      {"WinAnsiEncoding", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       {{0x80, 556}, {0xEB, 556}, {0xA0, 278}}},
      {"PDFDocEncoding Differences", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding 11 0 R >>",
       {{0xA0, 556}, {0x80, 350}, {0xEB, 556}, {'A', 667}, {0xAD, 0}}},
      {"Differences naming glyphs the font lacks",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /uni0416 /B] >> >>",
       {{'A', 0}, {'B', 667}}},
      {"Symbol", "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>", {{'a', 631}, {0xE5, 713}}},
      {"Symbol with Differences", "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /Encoding << /Differences [65 /alpha] >> >>",
       {{'A', 631}, {'a', 631}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPDFFont& font = Load(c.Font);
    ASSERT_EQ(font.Kind, TFontKind::Standard);
    for (const auto& [code, width] : c.Widths) EXPECT_EQ(font.CharWidth(code), width) << code;
  }
}

TEST(SimpleFontCodeNames, GlyphNamesToCharacters) {
  EXPECT_EQ(UnicodeOfGlyphName("Euro"), u'\u20AC');
  EXPECT_EQ(UnicodeOfGlyphName("uni0416"), u'\u0416');
  EXPECT_EQ(UnicodeOfGlyphName("u20AC"), u'\u20AC');
  for (const char* none : {"", ".notdef", "uniD800", "uni04", "uni04166", "uniXYZW", "g12", "u1F600"})
    EXPECT_EQ(UnicodeOfGlyphName(none), 0) << none;
  EXPECT_EQ(StandardFontIdOf("Helvetica"), sfHelvetica);
  EXPECT_EQ(StandardFontIdOf("Arial,Bold"), sfHelveticaBold);
  EXPECT_EQ(StandardFontIdOf("BoldMT"), 0);  // the end of an alias, not a name
  EXPECT_EQ(StandardFontIdOf(""), 0);
}

}  // namespace
}  // namespace zarvel
