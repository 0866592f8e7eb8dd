// A decoded image drawn onto the raster canvas through the current matrix.
#include "render/ZarvelDravin.h"
#include "render/ZarvelImageDecoder.h"

namespace zarvel {

void TPDFImageDecoder::DrawToCanvas(TPDFDravin& /*canvas*/, const TPDFMatrix& /*matrix*/) {}

std::string TPDFImageDecoder::GetGraphicString() const { return GetImageDataString(); }

}  // namespace zarvel
