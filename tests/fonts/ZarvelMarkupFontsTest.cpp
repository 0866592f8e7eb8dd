/*
 * Tests the four markup font slots that a font list keeps. Prepare fills unset slots with the
 * Helvetica regular, bold, oblique and bold oblique faces, and a second call adds nothing. SetFont
 * takes slots 1 to 4, and the first font set also fills every slot still empty. Clearing the list
 * resets the slots. TagPairs turns "key=value" definitions into trimmed pairs.
 */
#include "fonts/ZarvelMarkupFonts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"

namespace zarvel {
namespace {

// Each test gets a fresh document whose font list comes from MakeFontList; SetUp asserts the list
// exists, so tests use fFonts without null checks.
class MarkupFonts : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fDocument.NewDocument());
    fDocument.FontListFactory = MakeFontList;
    fFonts = FontListOf(fDocument);
    ASSERT_NE(fFonts, nullptr);
  }
  TPDFDocument fDocument{MakePageTree};
  TPDFFontList* fFonts = nullptr;
};

TEST_F(MarkupFonts, UnsetSlotsGetTheHelveticaFacesOnce) {
  TMarkupFonts& markup = fFonts->MarkupFonts;
  const std::array<TPDFFont*, 4> fonts = markup.Prepare(*fFonts);
  const char* const names[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
  for (size_t i = 0; i < fonts.size(); ++i) {
    ASSERT_NE(fonts[i], nullptr);
    EXPECT_EQ(fonts[i]->BaseFont, names[i]);
  }
  EXPECT_EQ(fFonts->FontCount(), 4);
  // The second Prepare returns the same pointers and the count stays 4, so the faces are not added
  // twice.
  EXPECT_EQ(markup.Prepare(*fFonts), fonts);
  EXPECT_EQ(fFonts->FontCount(), 4);
}

TEST_F(MarkupFonts, TheFirstFontSetFillsEverySlot) {
  TMarkupFonts& markup = fFonts->MarkupFonts;
  const int32_t times = fFonts->FontId(fFonts->AddStandardFont(8));
  const int32_t bold = fFonts->FontId(fFonts->AddStandardFont(9));
  // Slots are numbered 1 to 4: slots 0 and 5 are refused and leave every slot unset.
  EXPECT_FALSE(markup.SetFont(0, times));
  EXPECT_FALSE(markup.SetFont(5, times));
  ASSERT_TRUE(markup.SetFont(1, times));
  ASSERT_TRUE(markup.SetFont(2, bold));
  EXPECT_EQ(markup.SlotId(1), times);
  EXPECT_EQ(markup.SlotId(2), bold);
  // Slot 1 was the first one set, so slots 3 and 4 took its font; setting slot 2 later changed
  // only slot 2.
  EXPECT_EQ(markup.SlotId(3), times);
  EXPECT_EQ(markup.SlotId(4), times);
  const std::array<TPDFFont*, 4> fonts = markup.Prepare(*fFonts);
  EXPECT_EQ(fonts[3]->BaseFont, "Times-Roman");
  // Every slot is already set, so Prepare adds no Helvetica face and the count stays at the two
  // added fonts.
  EXPECT_EQ(fFonts->FontCount(), 2);
  // A cleared list forgets the slots with its fonts.
  fFonts->Clear();
  EXPECT_EQ(markup.SlotId(1), 0);
}

TEST_F(MarkupFonts, TagDefinitionsSplitAtTheFirstEquals) {
  TMarkupFonts& markup = fFonts->MarkupFonts;
  markup.TagDefinitions = {" h1 = font:size=20pt ", "nothing", "/h1=/font", "=x"};
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"h1", "font:size=20pt"}, {"/h1", "/font"}, {"", "x"}};
  // "nothing" has no equals sign and is dropped; "=x" keeps an empty key; only the first equals
  // splits, so "size=20pt" stays whole.
  EXPECT_EQ(markup.TagPairs(), expected);
}

}  // namespace
}  // namespace zarvel
