/*
 * Tests how the painter places an image: each placement wraps its transforms and the image's Do
 * operator in one q/Q group and calls the owner callback once. TFakeImage supplies a fixed
 * resource name, no reference and a chosen stencil flag. Further tests check that a stencil takes
 * the fill colour inside its group, and that zero sizes, non-finite values or a singular shear are
 * refused with nothing written.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "content/ZarvelPainter.h"
#include "content/ZarvelPlacedImage.h"

namespace zarvel {
namespace {

class TFakeImage final : public TPDFPlacedImage {
public:
  explicit TFakeImage(bool stencil) : fStencil(stencil) {}
  const std::string& ResourceName() const override { return fName; }
  TPDFIndRef* Reference() const override { return nullptr; }
  bool IsStencil() const override { return fStencil; }

private:
  std::string fName = "ZarvelIm01234567";
  bool fStencil;
};

TEST(PainterImages, PlacementsWriteOneGroupEach) {
  const TFakeImage image(false);
  struct TCase {
    const char* Name;
    bool (*Draw)(TPDFPainter&, const TPDFPlacedImage&);
    const char* Text;
  };
  // y is the top for DrawImage and the unsheared skew: 100 - 20 = 80. Shears enter the matrix
  // negated, so 0.5 and 0.25 become -0.5 and -0.25, with the translation at 10 - 5 = 5.
  const TCase cases[] = {
      {"straight", [](TPDFPainter& p, const TPDFPlacedImage& i) { return p.DrawImage(i, 10, 100, 50, 20); },
       "q\n50 0 0 20 10 80 cm\n/ZarvelIm01234567 Do\nQ\n"},
      {"turned", [](TPDFPainter& p, const TPDFPlacedImage& i) { return p.DrawRotatedImage(i, 10, 20, 50, 30, 90); },
       "q\n0 1 -1 0  10 20 cm\n50 0 0 30 0 0 cm\n/ZarvelIm01234567 Do\nQ\n"},
      // No shear places the image as DrawImage does with top = y.
      {"unsheared", [](TPDFPainter& p, const TPDFPlacedImage& i) { return p.DrawImageSkewed(i, 10, 100, 50, 20, 0, 0); },
       "q\n1 0 0 1 10 80 cm\n50 0 0 20 0 0 cm\n/ZarvelIm01234567 Do\nQ\n"},
      {"sheared", [](TPDFPainter& p, const TPDFPlacedImage& i) { return p.DrawImageSkewed(i, 0, 10, 5, 5, 0.5, 0.25); },
       "q\n1 -0.5 -0.25 1 0 5 cm\n5 0 0 5 0 0 cm\n/ZarvelIm01234567 Do\nQ\n"},
  };
  for (const TCase& item : cases) {
    TPDFPainter painter;
    int32_t notified = 0;
    painter.OwnerCallback = [&](TPDFPainter&) { ++notified; };
    ASSERT_TRUE(item.Draw(painter, image)) << item.Name;
    EXPECT_EQ(std::string(painter.Content()), item.Text) << item.Name;
    EXPECT_EQ(notified, 1) << item.Name;
  }
}

TEST(PainterImages, AStencilTakesANewFillColourInsideItsGroup) {
  for (const bool stencil : {false, true}) {
    TPDFPainter painter;
    painter.SetFillColor(1, 0, 0);
    ASSERT_TRUE(painter.DrawImage(TFakeImage(stencil), 0, 10, 10, 10));
    // Only a stencil needs the fill colour, so only then is "1 0 0 rg" written inside the group.
    EXPECT_EQ(std::string(painter.Content()).find("1 0 0 rg") != std::string::npos, stencil);
    // The "Q" undoes the colour: the next shape writes it again.
    EXPECT_TRUE(painter.IsChanged(TPainterState::FillColor));
  }
}

TEST(PainterImages, SingularOrNonFinitePlacementsWriteNothing) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const TFakeImage image(false);
  TPDFPainter painter;
  EXPECT_FALSE(painter.DrawImage(image, 0, 0, 0, 10));
  EXPECT_FALSE(painter.DrawImage(image, 0, 0, 10, 0));
  EXPECT_FALSE(painter.DrawImage(image, kNaN, 0, 10, 10));
  EXPECT_FALSE(painter.DrawImage(image, 0, 0, kInf, 10));
  EXPECT_FALSE(painter.DrawRotatedImage(image, 0, 0, 10, 10, kNaN));
  EXPECT_FALSE(painter.DrawRotatedImage(image, 0, 0, 0, 10, 30));
  // The determinant is 1 - 2 × 0.5 = 0, so the shear is refused.
  EXPECT_FALSE(painter.DrawImageSkewed(image, 0, 0, 10, 10, 2, 0.5));  // determinant 0
  EXPECT_FALSE(painter.DrawImageSkewed(image, 0, 0, 10, 10, kInf, 0));
  EXPECT_TRUE(painter.Content().empty());
}

}  // namespace
}  // namespace zarvel
