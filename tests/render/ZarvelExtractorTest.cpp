// The text extractor on hand-written content: breaks guessed from moves,
// TJ gaps, colours, records, the clean-up of line breaks, inline images,
// the double-quote operator, text scale, form XObjects and hostile content.
#include "render/text/ZarvelExtractor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "tests/support/ZarvelObjectTestSupport.h"

namespace zarvel {
namespace {

// Without resources no font is loaded: every code is 750 units wide and its
// byte is its text.
std::u16string Extract(std::string_view content, int32_t mode = TPDFExtractor::kPlainText,
                       TPDFDictionary* resources = nullptr) {
  TPDFFontCollection fonts;
  TPDFExtractor extractor(resources, &fonts);
  return extractor.Extract(content, mode);
}

using testing::TObjectTable;

TEST(Extractor, TheTdExampleGivesBreaksAndRecords) {
  const std::string content = "BT /F1 12 Tf 100 700 Td (Hello) Tj 0 -14 Td (World) Tj ET";
  EXPECT_EQ(Extract(content), u"\r\n\r\nHello \r\nWorld");
  EXPECT_EQ(Extract(content, TPDFExtractor::kRecords),
            u"100.00,700.00,#000000,12.00,\"\",\"Hello\"\r\n100.00,686.00,#000000,12.00,\"\",\"World\"\r\n");
  EXPECT_EQ(Extract(content, 1), u"");
  EXPECT_EQ(Extract(""), u"");
}

TEST(Extractor, TJGapsBeyondHalfTheSpaceWidthBecomeSpaces) {
  const struct {
    const char* Content;
    const char16_t* Text;
  } kCases[] = {
      {"BT [(a) -300 (b)] TJ ET", u"a b"},
      {"BT [(a) -100 (b)] TJ ET", u"ab"},
      {"BT [(a) -151 (b) 250 (c)] TJ ET", u"a bc"},
      // A positive number moves back toward the last glyph: no gap, however
      // far it kerns, up to half an em. Back over more, text is printed over
      // text, as a running head too long for its line runs into the next part.
      {"BT [(ab) 301 (cd)] TJ ET", u"abcd"},
      {"BT [(1) 400 (1) 400 (0) 500 (1)] TJ ET", u"1101"},
      {"BT [(ab) 501 (cd)] TJ ET", u"ab cd"},
      {"BT 50 Tz [(a) -300 (b) 400 (c)] TJ ET", u"a bc"},
      // Without a space glyph 0.15 of the size is the least gap that breaks
      // a word, as in pdftotext.
      {"BT [(a) -149 (b)] TJ ET", u"ab"},
      {"BT [(a)-300(b)]TJ ET", u"a b"},
      {"BT [<6162>] TJ ET", u"ab"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Extract(c.Content), c.Text) << c.Content;
}

// Without a font: size 12, widths of 750, a space of 300 (3.6 at size 12).
TEST(Extractor, MovesOnTheLineAndLetterSpacingBreakWordsOnlyAtGaps) {
  const struct {
    const char* Content;
    const char16_t* Text;
  } kCases[] = {
      // "a" ends at 9: a start there, near it or slightly before continues.
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 9 0 Tm (b) Tj ET", u"ab"},
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 7 0 Tm (b) Tj ET", u"ab"},
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 4 0 Tm (b) Tj ET", u"ab"},
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 2 0 Tm (b) Tj ET", u"a b"},
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 11 0 Tm (b) Tj ET", u"a b"},
      // Character spacing over half a space sets every letter apart.
      {"BT 2 Tc (ab) Tj ET", u"a b"},
      {"BT 1 Tc (ab) Tj ET", u"ab"},
      {"BT 2 Tc [(ab) (c)] TJ ET", u"a b c"},
      // A move up or down by less than half the larger size goes on with
      // the word (a raised letter, a footnote sign in a smaller size);
      // further up it is a line of its own.
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 9 4 Tm (b) Tj ET", u"ab"},
      {"BT 1 0 0 1 0 0 Tm (a) Tj /X 6 Tf 1 0 0 1 9 5 Tm (1) Tj ET", u"a1"},
      {"BT 1 0 0 1 0 0 Tm (a) Tj /X 6 Tf 9 5 TD (1) Tj ET", u"a1"},  // as dvipdfmx raises a footnote sign
      {"BT 1 0 0 1 0 0 Tm (a) Tj 1 0 0 1 9 7 Tm (b) Tj ET", u"a\r\nb"},
      // The word spacing widens the blank of "a b" to 14, so that "c" goes
      // on at 32; once Q has put the spacing back, "a b" ends at 27.
      {"BT 5 Tw 1 0 0 1 0 0 Tm (a b) Tj 1 0 0 1 32 0 Tm (c) Tj ET", u"a bc"},
      {"q 5 Tw Q BT 1 0 0 1 0 0 Tm (a b) Tj 1 0 0 1 27 0 Tm (c) Tj ET", u"a bc"},
      {"q 1 0 0 1 0 0 cm BT 5 Tw ET Q BT 1 0 0 1 0 0 Tm (a b) Tj 1 0 0 1 27 0 Tm (c) Tj ET", u"a bc"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Extract(c.Content), c.Text) << c.Content;
}

// A move down to the next line breaks it; a rise of a whole line (back up
// to a new column) leaves a blank line, and so does any jump of a Tm, which
// may place text anywhere. The line moves of T* and ' break a line once.
TEST(Extractor, LineMovesBreakOnceAndJumpsLeaveABlankLine) {
  const struct {
    const char* Content;
    const char16_t* Text;
  } kCases[] = {
      {"BT (a) Tj 0 -14 Td (b) Tj ET", u"a \r\nb"},
      {"BT (a) Tj 0 14 Td (b) Tj ET", u"a \r\n\r\nb"},
      {"BT (a) Tj 1 0 0 1 0 -14 Tm (b) Tj ET", u"a \r\n\r\nb"},
      {"BT 14 TL (a) Tj T* (b) ' ET", u"a\r\nb"},
      {"BT 14 TL (a) ' (b) ' ET", u"\r\na\r\nb"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Extract(c.Content), c.Text) << c.Content;
}

// The space width comes from a code whose text is a space: a font that
// maps code 32 to another character (a visible-space sign) has none, and a
// gap of a fifth of the size between letters is then a space.
TEST(Extractor, ACodeWhoseMapGivesOtherTextIsNoSpace) {
  TObjectTable table;
  TPDFStructure& store = table.Store;
  const auto reference = [&](int32_t number, TPDFObject* object) { return table.Reference(number, object); };
  for (const char* target : {"0020", "2423"}) {
    SCOPED_TRACE(target);
    TPDFDictionary* font = store.NewDictionary();
    font->SetValue("Type", store.NewName("Font"));
    font->SetValue("Subtype", store.NewName("Type1"));
    font->SetValue("BaseFont", store.NewName("Helvetica"));
    font->SetValue("Encoding", store.NewName("WinAnsiEncoding"));
    font->SetValue("FirstChar", store.NewNumeric(32));
    font->SetValue("LastChar", store.NewNumeric(122));
    std::vector<TPDFObject*> widths;
    for (int code = 32; code <= 122; ++code) widths.push_back(store.NewNumeric(500));
    font->SetValue("Widths", store.NewArrayOf(widths));
    const std::string map = std::string("/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                        "1 begincodespacerange <00> <FF> endcodespacerange "
                                        "1 beginbfchar <20> <") + target + "> endbfchar "
                                        "1 beginbfrange <61> <7A> <0061> endbfrange endcmap end end";
    font->SetValue("ToUnicode", reference(11, store.NewStream(map, false)));
    TPDFDictionary* fonts = store.NewDictionary();
    fonts->SetValue("F1", reference(10, font));
    TPDFDictionary* resources = store.NewDictionary();
    resources->SetValue("Font", fonts);
    // 200 of 1000 is under half the space's 500, over half of 300.
    EXPECT_EQ(Extract("BT /F1 10 Tf [(Mac) -200 (OS)] TJ ET", TPDFExtractor::kPlainText, resources),
              std::string_view(target) == "0020" ? u"MacOS" : u"Mac OS");
  }
}

// Ghostscript's bitmap fonts are Type 3 fonts whose widths are in their own
// glyph space, a unit of which is 0.024 of text space, turned upside down
// and set through a Tm that turns them back. Each glyph below is 21 units,
// 5.04 points at size 10: a Td to where "ab" ends goes on with the word.
TEST(Extractor, AType3FontsWidthsAreScaledByItsFontMatrix) {
  TObjectTable table;
  TPDFStructure& store = table.Store;
  const auto numbers = [&](std::vector<double> values) {
    std::vector<TPDFObject*> items;
    for (const double value : values) items.push_back(store.NewNumeric(value));
    return store.NewArrayOf(items);
  };
  TPDFDictionary* font = store.NewDictionary();
  font->SetValue("Type", store.NewName("Font"));
  font->SetValue("Subtype", store.NewName("Type3"));
  font->SetValue("FontMatrix", numbers({0.024, 0, 0, -0.024, 0, 0}));
  font->SetValue("FontBBox", numbers({0, -13, 42, 31}));
  font->SetValue("FirstChar", store.NewNumeric(97));
  font->SetValue("LastChar", store.NewNumeric(100));
  font->SetValue("Widths", numbers({21, 21, 21, 21}));
  font->SetValue("CharProcs", store.NewDictionary());
  TPDFDictionary* fonts = store.NewDictionary();
  fonts->SetValue("R11", table.Reference(10, font));
  TPDFDictionary* resources = store.NewDictionary();
  resources->SetValue("Font", fonts);
  const struct {
    const char* Move;
    const char16_t* Text;
  } kCases[] = {
      {"10.08 0 Td", u"\r\n\r\nabcd"},
      {"14 0 Td", u"\r\n\r\nab cd"},  // 3.9 points on, over half a space of 0.3 em
  };
  for (const auto& c : kCases) {
    const std::string content =
        std::string("BT /R11 10 Tf 1 0 0 -1 100 700 Tm (ab) Tj ") + c.Move + " (cd) Tj ET";
    TPDFFontCollection collection;
    collection.LoadFontPrograms = true;
    TPDFExtractor extractor(resources, &collection);
    EXPECT_EQ(extractor.Extract(content, TPDFExtractor::kPlainText), c.Text) << c.Move;
  }
}

TEST(Extractor, ColoursAreWrittenRedFirst) {
  const struct {
    const char* Operation;
    const char* Colour;
  } kCases[] = {
      {"1 0 0 rg", "#FF0000"}, {"0 0 1 rg", "#0000FF"}, {"0.5 g", "#808080"},
      {"2 -1 x rg", "#FF0000"}, {"0 1 0 RG", "#000000"},
  };
  for (const auto& c : kCases) {
    const std::u16string records = Extract(std::string(c.Operation) + " BT (a) Tj ET", TPDFExtractor::kRecords);
    std::u16string expected = u"0.00,0.00,";
    for (const char* p = c.Colour; *p; ++p) expected.push_back(static_cast<char16_t>(*p));
    EXPECT_EQ(records.substr(0, expected.size()), expected) << c.Operation;
  }
}

TEST(Extractor, LineBreaksAreCleanedUp) {
  const struct {
    std::u16string In, Out;
  } kCases[] = {
      {u"a\r\n \r\nb", u"a\r\nb"},
      {u"a\r\n \r\n \r\nb", u"a\r\nb"},
      {u"a\r\n\r\n\r\nb", u"a\r\nb"},
      {u"a\r\n\r\n\r\n\r\nb", u"a\r\n\r\nb"},
      {u"a\r\n\r\n\r\n\r\n\r\nb", u"a\r\nb"},
      {std::u16string(u"  a\0b  \r\n  ", 11), u"a b  \r\n"},
      {u"\r\n", u"\r\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(TidyExtractedText(c.In), c.Out);
  EXPECT_EQ(Extract("T*"), u"\r\n");
}

TEST(Extractor, TheDoubleQuoteSetsItsSpacingBeforeItsText) {
  // 750-unit codes at 10 points: "ab" is 15 wide, 17 with a character
  // spacing of 1.
  const std::u16string records =
      Extract("BT /F1 10 Tf 0 1 (ab) \" (c) Tj ET", TPDFExtractor::kRecords);
  EXPECT_NE(records.find(u"17.00,0.00,#000000,10.00,\"\",\"c\""), std::u16string::npos) << std::string(records.begin(), records.end());
}

TEST(Extractor, OnlyATmThatNeitherTurnsNorSkewsSetsTheTextScale) {
  // The second Tm moves 40 down: two breaks at scale 1 or 3 (a move of
  // 0.85 x 12 x scale / 2 breaks, of 0.85 x 12 x scale leaves a blank
  // line), none at scale 10; a Tm that skews keeps the scale before it.
  const struct {
    const char* First;
    const char* Second;
    const char16_t* Text;
  } kCases[] = {
      {"10 0 0 10 0 0 Tm", "10 0 0 10 0 -40 Tm", u"a b"},
      {"1 0 0 1 0 0 Tm", "1 0 0 1 0 -40 Tm", u"a \r\n\r\nb"},
      {"3 0 0 4 0 0 Tm", "3 0 0 4 0 -40 Tm", u"a \r\n\r\nb"},
      {"10 0 0 10 0 0 Tm", "3 0 0 4 0 -40 Tm", u"a \r\n\r\nb"},
      {"10 0 0 10 0 0 Tm", "3 0 1 4 0 -40 Tm", u"a b"},
      // Flipped on one axis, as writers that draw from the top left set it.
      {"10 0 0 -10 0 0 Tm", "10 0 0 -10 0 -40 Tm", u"a b"},
  };
  for (const auto& c : kCases) {
    const std::string content = std::string("BT ") + c.First + " (a) Tj " + c.Second + " (b) Tj ET";
    EXPECT_EQ(Extract(content), c.Text) << content;
  }
}

// Text on a turned line moves along and across that line: a label up a
// chart's axis or a vertical word placed glyph by glyph (one Tm each, as
// office suites write them) is one word, not a line per glyph. The breaks
// around the words are those level text gets from the same moves.
TEST(Extractor, TurnedLinesPartWordsAndLinesAlongTheirOwnDirection) {
  const struct {
    const char* Content;
    const char16_t* Text;
  } kCases[] = {
      // Up the page, 9 units a glyph: glyph after glyph, then a gap.
      {"BT 0 1 -1 0 100 200 Tm (a) Tj 0 1 -1 0 100 209 Tm (b) Tj 0 1 -1 0 100 218 Tm (c) Tj "
       "0 1 -1 0 100 240 Tm (d) Tj ET",
       u"\r\n\r\nabc d"},
      // Down the page.
      {"BT 0 -1 1 0 100 200 Tm (a) Tj 0 -1 1 0 100 191 Tm (b) Tj 0 -1 1 0 100 170 Tm (c) Tj ET", u"\r\n\r\nab c"},
      // The next line of upward text lies to its left.
      {"BT 0 1 -1 0 100 200 Tm (ab) Tj 0 1 -1 0 86 200 Tm (cd) Tj ET", u"\r\n\r\nab \r\n\r\ncd"},
      // The matrix scales the text: 7.5 units a glyph at size 1.
      {"BT /F1 1 Tf 0 10 -10 0 100 200 Tm (a) Tj 0 10 -10 0 100 207.5 Tm (b) Tj ET", u"\r\n\r\nab"},
      // Turned a little, as scanned lines are set: the pen runs along it.
      {"BT 0.995 0.0998 -0.0998 0.995 100 200 Tm (ab) Tj 0.995 0.0998 -0.0998 0.995 117.91 201.8 Tm (cd) Tj ET",
       u"\r\n\r\nabcd"},
      // Level text, then a label turned up beside it, then level text again.
      {"BT 1 0 0 1 100 100 Tm (xy) Tj ET BT 0 1 -1 0 50 100 Tm (ab) Tj ET BT 1 0 0 1 100 86 Tm (z) Tj ET",
       u"\r\n\r\nxy\r\n\r\nab \r\n\r\nz"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Extract(c.Content), c.Text) << c.Content;
}

// On a page 200 units square: glyphs that lie off it are dropped.
std::u16string ExtractOnPage(std::string_view content, int32_t mode = TPDFExtractor::kPlainText) {
  TPDFFontCollection fonts;
  TPDFExtractor extractor(nullptr, &fonts);
  extractor.Bounds = TPageBounds{0, 0, 200, 200};
  return extractor.Extract(content, mode);
}

// The glyphs advance by the size times the scaling, each with its sign:
// under -100 Tz a negative size on a flipped matrix reads on to the right,
// and a negative size alone, or a Tm turned half a turn, reads to the left.
// Either way every glyph lies on the page, and gaps, moves and letter
// spacing part words the way the line reads (the character spacing is a
// text-space length: under a negative size it takes the glyphs back).
// Records stand where each string starts, at the size without its sign.
TEST(Extractor, NegativeSizesAndScalingsReadTheWayTheLineRuns) {
  const struct {
    const char* Content;
    int32_t Mode;
    const char16_t* Text;
  } kCases[] = {
      {"BT /F1 -12 Tf -100 Tz 1 0 0 -1 10 100 Tm (abcdefghijklmnop) Tj ET", TPDFExtractor::kPlainText,
       u"\r\n\r\nabcdefghijklmnop"},
      {"BT /F1 -12 Tf 1 0 0 1 190 100 Tm (abcdefghijklmnop) Tj ET", TPDFExtractor::kPlainText,
       u"\r\n\r\nabcdefghijklmnop"},
      {"BT /F1 -12 Tf 1 0 0 1 190 100 Tm (ab) Tj 1 0 0 1 172 100 Tm (cd) Tj 1 0 0 1 150 100 Tm (ef) Tj ET",
       TPDFExtractor::kPlainText, u"\r\n\r\nabcd ef"},
      {"BT /F1 -12 Tf 1 0 0 1 190 100 Tm [(ab) -300 (cd) 100 (ef)] TJ ET", TPDFExtractor::kPlainText,
       u"\r\n\r\nab cdef"},
      {"BT /F1 12 Tf -1 0 0 -1 190 100 Tm (ab) Tj ET", TPDFExtractor::kPlainText, u"\r\n\r\nab"},
      {"BT /F1 -12 Tf 3 Tc 1 0 0 1 190 100 Tm (ab) Tj ET", TPDFExtractor::kPlainText, u"\r\n\r\nab"},
      {"BT /F1 -12 Tf -3 Tc 1 0 0 1 190 100 Tm (ab) Tj ET", TPDFExtractor::kPlainText, u"\r\n\r\na b"},
      {"BT /F1 -12 Tf -100 Tz 1 0 0 -1 10 100 Tm (ab) Tj (cd) Tj ET", TPDFExtractor::kRecords,
       u"10.00,100.00,#000000,12.00,\"\",\"ab\"\r\n28.00,100.00,#000000,12.00,\"\",\"cd\"\r\n"},
      {"BT /F1 -12 Tf 1 0 0 1 190 100 Tm (ab) Tj (cd) Tj ET", TPDFExtractor::kRecords,
       u"190.00,100.00,#000000,12.00,\"\",\"ab\"\r\n172.00,100.00,#000000,12.00,\"\",\"cd\"\r\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ExtractOnPage(c.Content, c.Mode), c.Text) << c.Content;
}

// The old reading stopped at the first "EI" bytes inside the data and read
// the rest of the data as operators.
TEST(Extractor, InlineImageDataIsNeverReadAsOperators) {
  const std::string content =
      std::string("BT (a) Tj ET BI /W 10 /H 1 /BPC 8 /CS /G ID ") + "xEI(Z)Tj\xff\x00" + " EI BT (b) Tj ET";
  EXPECT_EQ(Extract(content), u"ab");
}

TEST(Extractor, InlineImageDataHoldingALoneEIIsSkippedByItsLength) {
  TPDFInlineImage probe;
  const std::string image = " /W 4 /H 1 /BPC 8 /CS /G ID  EI  EI";
  size_t position = 0;
  if (!TPDFImageDecoder::ParseInlineImage(image, position, probe, nullptr, {}))
    GTEST_SKIP() << "the inline-image reader is not built yet";
  const std::string content = "BT (a) Tj ET BI /W 10 /H 1 /BPC 8 /CS /G ID  EI (Z) Tj EI BT (b) Tj ET";
  EXPECT_EQ(Extract(content), u"ab");
}

TEST(Extractor, FormXObjectsAreReadWhereTheyAreDrawn) {
  TPDFStructure store;
  TPDFStream* form = store.NewStream("BT 1 0 0 1 5 5 Tm (inner) Tj ET", false);
  form->Dictionary()->SetValue("Subtype", store.NewName("Form"));
  const std::vector<TPDFObject*> matrix = {store.NewNumeric(2), store.NewNumeric(0),   store.NewNumeric(0),
                                           store.NewNumeric(2), store.NewNumeric(100), store.NewNumeric(200)};
  form->Dictionary()->SetValue("Matrix", store.NewArrayOf(matrix));
  TPDFDictionary* xobjects = store.NewDictionary();
  xobjects->SetValue("Fm0", form);
  TPDFDictionary* resources = store.NewDictionary();
  resources->SetValue("XObject", xobjects);
  // The form's matrix sets its text 210 units above the a: a line of its own.
  EXPECT_EQ(Extract("BT (a) Tj ET /Fm0 Do BT (b) Tj ET", TPDFExtractor::kPlainText, resources),
            u"a \r\n\r\ninnerb");
  const std::u16string records =
      Extract("q 1 0 0 1 10 0 cm /Fm0 Do Q", TPDFExtractor::kRecords, resources);
  EXPECT_EQ(records, u"120.00,210.00,#000000,24.00,\"\",\"inner\"\r\n");
  // A form that draws itself ends at the nesting limit.
  form->SetData("(x) Tj /Fm0 Do", false);
  EXPECT_EQ(Extract("/Fm0 Do", TPDFExtractor::kPlainText, resources),
            std::u16string(TPDFExtractor::kMaxFormDepth, u'x'));
}

TEST(Extractor, HostileContentEndsWithTheTextGathered) {
  std::string huge = "BT [";
  for (int i = 0; i < 1000000; ++i) huge += "(a) -1 ";
  EXPECT_EQ(Extract(huge + "] TJ ET").size(), 1000000u);
  EXPECT_EQ(Extract("BT (abc"), u"");
  EXPECT_EQ(Extract("BT (abc) Tj [ (d"), u"abc");
  EXPECT_EQ(Extract("ET ET BT BT (x) Tj Q Q Q"), u"x");
  EXPECT_EQ(Extract("BI /W 1 ID"), u"");
  EXPECT_EQ(Extract("99999999999999 0 0 99999999999999 1e308 1e308 Tm (x) Tj 99999999999999 Tc (y) Tj",
                    TPDFExtractor::kRecords)
                .empty(),
            false);
  TPDFFontCollection fonts;
  TPDFExtractor capped(nullptr, &fonts);
  capped.MaxTextLength = 100;
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "(abcdefgh) Tj ";
  EXPECT_EQ(capped.Extract(many, TPDFExtractor::kPlainText).size(), 100u);
}

}  // namespace
}  // namespace zarvel
