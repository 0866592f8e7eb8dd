// Placing form XObjects: captured pages, straight and rotated.
//
// A captured page is placed with two "cm" lines: the first carries ten times
// the scale with the translation, the second scales by 0.1. Their product is
// the plain placement; the factor ten keeps one more significant digit of the
// scale at the painter's count of decimals.
#include "content/ZarvelPainter.h"

namespace zarvel {

namespace {
constexpr std::string_view kTenthScale = "0.1 0 0 0.1 0 0 cm";
}

bool TPDFPainter::DrawCapturedPage(const TPDFCapturedPage& page, double left, double top, double width,
                                   double height) {
  if (!AllFinite({page.Width, page.Height, page.Left, page.Bottom, left, top, width, height})) return false;
  if (page.Width == 0 || page.Height == 0) return false;
  const double scaleX = width / page.Width;
  const double scaleY = height / page.Height;
  WriteText("q", '\n');
  WriteNumbers({10 * scaleX, 0, 0, 10 * scaleY, left - page.Left * scaleX, top - height - page.Bottom * scaleY},
               "cm");
  WriteText(kTenthScale, '\n');
  WriteText("/" + page.ResourceName + " Do", '\n');
  WriteText("Q", '\n');
  NotifyOwner();
  return true;
}

bool TPDFPainter::DrawRotatedCapturedPage(const TPDFCapturedPage& page, double x, double y, double width,
                                          double height, double angle) {
  if (!AllFinite({page.Width, page.Height, x, y, width, height, angle})) return false;
  if (page.Width == 0 || page.Height == 0) return false;
  WriteText("q", '\n');
  RotateAt(x, y, angle);
  WriteNumbers({10 * width / page.Width, 0, 0, 10 * height / page.Height, 0, 0}, "cm");
  WriteText(kTenthScale, '\n');
  WriteText("/" + page.ResourceName + " Do", '\n');
  WriteText("Q", '\n');
  NotifyOwner();
  return true;
}

}  // namespace zarvel
