// The text funnel.
#include "render/ZarvelTextFunnel.h"

namespace zarvel {

// Drops every collected text block and image placement; JoinAllowed and the page settings are left
// as they are.
void TPDFTextFunnel::Clear() {
  Blocks.clear();
  Images.clear();
}

void TPDFTextFunnel::AddTextRun(const TPDFMatrix& matrix, const std::u16string& text, const std::string& colour,
                                const std::string& fontName, double size, double x, double y, double w,
                                double h) {
  TPDFTextFunnelBlock block;
  // Each corner goes through the matrix on its own, so a rotated matrix gives a tilted
  // quadrilateral; with the identity and x 10, y 20, w 5, h 2 the corners are (10,20), (15,20),
  // (15,22), (10,22).
  block.P1 = MatrixTransformPoint(matrix, {x, y});
  block.P2 = MatrixTransformPoint(matrix, {x + w, y});
  block.P3 = MatrixTransformPoint(matrix, {x + w, y + h});
  block.P4 = MatrixTransformPoint(matrix, {x, y + h});
  block.Text = text;
  block.FontName = fontName;
  block.Colour = colour;
  block.Size = size;
  Blocks.push_back(std::move(block));
  JoinAllowed = true;
}

std::u16string TPDFTextFunnel::GetText() const { return {}; }

}  // namespace zarvel
