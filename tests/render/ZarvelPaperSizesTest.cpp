/*
 * Checks that PaperSizeOfCode gives each paper code the dimensions of its PWG media by naming the
 * size through the platform's media lookup. It also checks that reserved or out-of-range codes
 * give a zero width and length.
 */
#include "render/print/ZarvelPaperSizes.h"

#include <gtest/gtest.h>

#include "platform/ZarvelPlatformPrinting.h"

namespace zarvel {
namespace {

// CUPS's table of PWG media names judges the sizes.
TEST(PaperSizesTest, CodesHaveTheSizesOfTheirPwgMedia) {
  const std::pair<int32_t, const char*> cases[] = {
      {1, "na_letter_8.5x11in"},   {3, "na_ledger_11x17in"},     {5, "na_legal_8.5x14in"},
      {7, "na_executive_7.25x10.5in"}, {8, "iso_a3_297x420mm"},  {9, "iso_a4_210x297mm"},
      {11, "iso_a5_148x210mm"},    {13, "jis_b5_182x257mm"},     {20, "na_number-10_4.125x9.5in"},
      {27, "iso_dl_110x220mm"},    {28, "iso_c5_162x229mm"},     {66, "iso_a2_420x594mm"},
  };
  for (const auto& [code, name] : cases) {
    const TPrinterPaperSize size = PaperSizeOfCode(code);
    // The size is scaled by ten, from the code's tenths of a millimetre to the hundredths that PWG
    // dimensions use.
    const std::string media = platform::MediaNameForSize(size.Width * 10, size.Length * 10);
    EXPECT_EQ(media, name) << code;
  }
}

TEST(PaperSizesTest, ReservedAndOutOfRangeCodesHaveNoSize) {
  for (const int32_t code : {0, 48, 49, 69, -1}) {
    EXPECT_EQ(PaperSizeOfCode(code).Width, 0) << code;
    EXPECT_EQ(PaperSizeOfCode(code).Length, 0) << code;
  }
}

}  // namespace
}  // namespace zarvel
