// Decoded images drawn through a matrix onto a canvas that takes the raster
// canvas's images: the drawing half of the image decoder, on the devices'
// side. The image is built for the canvas once and kept in the decoder.
#pragma once

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelType3Fonts.h"
#include "images/ZarvelColorManager.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

class TPDFDictionary;
class TPDFGenericCanvas;
class TPDFImageDecoder;

// Draws the image's unit square through `matrix` (user space to output);
// nothing for an image that did not decode.
void DrawDecodedImage(TPDFImageDecoder& image, TPDFGenericCanvas& canvas, const TPDFMatrix& matrix);

// True when the image's mask is to be read the other way round: a stencil
// or mask image whose Decode array is [1 0] leaves its samples as read.
bool ImageMaskInverted(const TPDFImageDecoder& image);
// The mask as canvases read it, its blue byte the opacity; turned over
// when `invert` is set.
TPDFRaster MaskForCanvas(const TPDFRaster& mask, bool invert);

// The inline-image reader of the Type 3 glyph rasterizer: each image of a
// glyph procedure is parsed, decoded and drawn. Named colour spaces are
// looked up in `resources` (the font's or the page's); the manager, when
// given, must outlive the reader.
TInlineImageReader MakeType3InlineImageReader(TPDFDictionary* resources, TResolveReferenceEvent onResolveReference,
                                              TPDFColorManager* colorManager);

}  // namespace zarvel
