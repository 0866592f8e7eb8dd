// Placing image XObjects: straight, rotated about a corner, and sheared.
//
// A zero, infinite or NaN extent would make the matrix singular or not a
// number, which readers refuse or draw as nothing; such placements write
// nothing and report false.
#include <cmath>

#include "content/ZarvelPainter.h"
#include "content/ZarvelPlacedImage.h"

namespace zarvel {

namespace {

bool UsableExtent(double width, double height) { return width != 0 && height != 0; }

}  // namespace

void TPDFPainter::WriteImageFill(const TPDFPlacedImage& image) {
  // A stencil paints in the fill colour; the "Q" after it undoes the
  // colour, so the flag stays set for the next shape.
  if (image.IsStencil() && IsChanged(TPainterState::FillColor)) WriteText(fFillColorText, '\n');
}

bool TPDFPainter::DrawImage(const TPDFPlacedImage& image, double left, double top, double width, double height) {
  if (!AllFinite({left, top, width, height}) || !UsableExtent(width, height)) return false;
  WriteText("q", '\n');
  WriteImageFill(image);
  WriteNumbers({width, 0, 0, height, left, top - height}, "cm");
  WriteText("/" + image.ResourceName() + " Do", '\n');
  WriteText("Q", '\n');
  NotifyOwner();
  return true;
}

bool TPDFPainter::DrawRotatedImage(const TPDFPlacedImage& image, double x, double y, double width, double height,
                                   double angle) {
  if (!AllFinite({x, y, width, height, angle}) || !UsableExtent(width, height)) return false;
  WriteText("q", '\n');
  WriteImageFill(image);
  RotateAt(x, y, angle);
  WriteNumbers({width, 0, 0, height, 0, 0}, "cm");
  WriteText("/" + image.ResourceName() + " Do", '\n');
  WriteText("Q", '\n');
  NotifyOwner();
  return true;
}

bool TPDFPainter::DrawImageSkewed(const TPDFPlacedImage& image, double x, double y, double width, double height,
                                  double shear1, double shear2) {
  if (!AllFinite({x, y, width, height, shear1, shear2}) || !UsableExtent(width, height)) return false;
  // 1 - shear1 * shear2 is the determinant of the shear.
  if (1 - shear1 * shear2 == 0) return false;
  WriteText("q", '\n');
  WriteNumbers({1, -shear1, -shear2, 1, x, y - height}, "cm");
  WriteNumbers({width, 0, 0, height, 0, 0}, "cm");
  WriteText("/" + image.ResourceName() + " Do", '\n');
  WriteText("Q", '\n');
  // The metafile converter reads the content after every record, also
  // inside an update bracket.
  if (OwnerCallback) OwnerCallback(*this);
  return true;
}

}  // namespace zarvel
