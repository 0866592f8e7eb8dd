// The library's Japanese font: its two dictionaries and descriptor, its "W"
// array and its widths by Unicode code.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCMapTables.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"

namespace zarvel {
namespace {

// Each test starts from a fresh document whose font list is made by MakeFontList; fFonts points
// into that document and is never freed here.
class CJKFonts : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fDocument.NewDocument());
    // The factory is set after NewDocument and before FontListOf asks the document for its list.
    fDocument.FontListFactory = MakeFontList;
    fFonts = FontListOf(fDocument);
    ASSERT_NE(fFonts, nullptr);
  }
  // The object's PDF text, white space runs as single blanks.
  static std::string Text(TPDFObject* object) {
    // A missing value compares as "<nil>", so an absent key fails with a readable value instead of
    // dereferencing null.
    if (object == nullptr) return "<nil>";
    std::string words;
    for (char c : object->Text()) {
      // Example: "[ 1\r\n  2 ]" becomes "[ 1 2 ]", because the \r turns into a blank and the \n
      // and the spaces after it are skipped.
      const bool blank = c == ' ' || c == '\n' || c == '\r';
      if (blank && (words.empty() || words.back() == ' ')) continue;
      words.push_back(blank ? ' ' : c);
    }
    // Leading blanks never get in, since an empty result skips them; only a trailing one can
    // remain and is dropped here.
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
  }
  static std::string Keys(TPDFDictionary* dictionary) {
    std::string keys;
    // Keys are listed in the dictionary's own order, so the tests check the order in which entries
    // were added as well as which ones exist.
    for (int32_t i = 0; i < dictionary->Count(); ++i) keys += (keys.empty() ? "" : " ") + dictionary->GetPair(i).Key->GetValue();
    return keys;
  }
  TPDFDictionary* Descendant(TPDFFont& font) {
    auto* fonts = font.FontDict->GetValueAs<TPDFArray>("DescendantFonts");
    // Only the first descendant is looked at; a missing DescendantFonts array gives nullptr, which
    // the tests assert against.
    return fonts != nullptr ? ResolvedAs<TPDFDictionary>(fonts->GetItem(0)) : nullptr;
  }

  TPDFDocument fDocument{MakePageTree};
  TPDFFontList* fFonts = nullptr;
};

TEST_F(CJKFonts, StylesNameTheFontAndItsStems) {
  const struct {
    int32_t Style;
    const char* Suffix;
    const char* StemV;
  } cases[] = {{1, "", "80"}, {2, ",Bold", "140"}, {3, ",BoldItalic", "140"}, {4, ",Italic", "80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TPDFFont* font = fFonts->AddCJKFont(c.Style);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Kind, TFontKind::CJK);
    EXPECT_EQ(font->BaseFont, "HeiseiKakuGo-W5");
    ASSERT_NE(font->FontRef, nullptr);
    EXPECT_EQ(Keys(font->FontDict), "Type DescendantFonts BaseFont Subtype Encoding");
    // The style suffix comes after the encoding name in the Type 0 font's name, but directly after
    // the face name in the descendant and descriptor.
    EXPECT_EQ(Text(font->FontDict->GetValue("BaseFont")), std::string("/HeiseiKakuGo-W5-UniJIS-UCS2-H") + c.Suffix);
    EXPECT_EQ(Text(font->FontDict->GetValue("Encoding")), "/UniJIS-UCS2-H");
    TPDFDictionary* descendant = Descendant(*font);
    ASSERT_NE(descendant, nullptr);
    EXPECT_EQ(Keys(descendant), "Type DW CIDSystemInfo FontDescriptor BaseFont Subtype W");
    EXPECT_EQ(Text(descendant->GetValue("BaseFont")), std::string("/HeiseiKakuGo-W5") + c.Suffix);
    EXPECT_EQ(Text(descendant->GetValue("DW")), "1000");
    EXPECT_EQ(Text(descendant->GetValue("CIDSystemInfo")), "<< /Supplement 4 /Ordering (Japan1) /Registry (Adobe) >>");
    auto* descriptor = descendant->GetValueAs<TPDFDictionary>("FontDescriptor");
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(Keys(descriptor),
              "Type Ascent CapHeight Descent Flags FontBBox FontName ItalicAngle StemV XHeight Style");
    EXPECT_EQ(Text(descriptor->GetValue("FontName")), std::string("/HeiseiKakuGo-W5") + c.Suffix);
    EXPECT_EQ(Text(descriptor->GetValue("StemV")), c.StemV);
    EXPECT_EQ(Text(descriptor->GetValue("FontBBox")), "[ -92 -250 1010 922 ]");
    EXPECT_EQ(Text(descriptor->GetValue("Style")), "<< /Panose <0801020B0600000000000000> >>");
    EXPECT_EQ(font->Ascent, 880);
    EXPECT_EQ(font->Descent, -120);
    // FontBox keeps the same four numbers as FontBBox in another order: left, top, right, bottom.
    EXPECT_EQ(font->FontBox, (std::array<int32_t, 4>{-92, 922, 1010, -250}));
  }
}

TEST_F(CJKFonts, WidthsComeFromTheBuiltInTables) {
  TPDFFont* font = fFonts->AddCJKFont(1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->CJKWidths.size(), 6 * kCJKWidthBlockSize);
  const struct {
    int32_t Code, Width;
  } cases[] = {{0x3042, 1000}, {0x0041, 667}, {0x00A0, 278}, {0x0020, 278}, {0x0061, 556}, {0x0030, 556},
               {0xFF61, 500}, {0xFF9F, 500}, {0xFF21, 1000}, {0x65E5, 1000}, {0x2014, 1000}, {0x2022, 350},
               {0xFB01, 500}, {0x0152, 1000}, {0x0001, 1000}};
  for (const auto& c : cases) EXPECT_EQ(font->CharWidth(c.Code), c.Width) << std::hex << c.Code;
  // With a leading FE FF mark, the mark is dropped and the UTF-16BE bytes after it pass through
  // unchanged; plain bytes without the mark encode to nothing.
  EXPECT_EQ(font->EncodeText(std::string("\xFE\xFF\x65\xE5\x00\x41", 6)), std::string("\x65\xE5\x00\x41", 4));
  EXPECT_EQ(font->EncodeText("AB"), "");
}

TEST_F(CJKFonts, TheWArrayGivesTheLatinCIDs) {
  const std::string_view text = HeiseiKakuGoCIDWidths();
  EXPECT_EQ(text.size(), 946u);
  EXPECT_TRUE(text.starts_with("[ 1 [ 278 278 355 556 556 889 667 191 333 333 389 584"));
  EXPECT_TRUE(text.ends_with("\r\n231 632 500\r\n8718 [ 500 ] ]"));
  TPDFFont* font = fFonts->AddCJKFont(1);
  auto* w = Descendant(*font)->GetValueAs<TPDFArray>("W");
  ASSERT_NE(w, nullptr);
  // 1 [..] 127 137 333 138 [..] 231 632 500 8718 [500]
  ASSERT_EQ(w->Count(), 12);
  EXPECT_EQ(Text(w->GetItem(0)), "1");
  // The first array starts at CID 1 and the range 127–137 adds 11 CIDs, so this sum of 230 means
  // the two arrays and the range cover CIDs 1 to 230 without a gap.
  EXPECT_EQ(As<TPDFArray>(w->GetItem(1))->Count() + As<TPDFArray>(w->GetItem(6))->Count() + 11, 230);
  // Item 9 is the width 500 shared by the range of CIDs 231 to 632.
  EXPECT_EQ(Text(w->GetItem(9)), "500");
  EXPECT_EQ(Text(w->GetItem(11)), "[ 500 ]");
}

TEST_F(CJKFonts, TwoFontsWriteTwoObjectSets) {
  TPDFFont* first = fFonts->AddCJKFont(1);
  TPDFFont* second = fFonts->AddCJKFont(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->ResourceName, second->ResourceName);
  EXPECT_NE(first->FontRef->RefNumber(), second->FontRef->RefNumber());
  TPDFDictionary* a = Descendant(*first);
  TPDFDictionary* b = Descendant(*second);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  // Each font gets its own W array object, even though both print the same widths.
  EXPECT_NE(a->GetValue("W"), b->GetValue("W"));
  EXPECT_EQ(Text(a->GetValue("W")), Text(b->GetValue("W")));
}

}  // namespace
}  // namespace zarvel
