// What the renderer asks of every glyph rasterizer (Type 1 and CFF, TrueType,
// Type 3): add a glyph's outline to a canvas's current path, and tell the
// scale of the font's glyph space.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelGenericCanvas.h"

namespace zarvel {

class TPDFObject;
class TPDFStream;
class TPDFIndRef;

using TResolveReferenceEvent = std::function<TPDFObject*(TPDFObject* reference)>;
// (stream, the reference it was reached through)
using TStreamReadEvent = std::function<void(TPDFStream* stream, TPDFIndRef* reference)>;

class TPDFFontRasterizer {
public:
  virtual ~TPDFFontRasterizer() = default;

  // Adds the outline of the glyph named `glyphKey` to the canvas's current
  // path, painting nothing. A glyph-space point is moved by (x, y), then
  // mapped through `matrix`. True when the key names a glyph of the font.
  virtual bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                         std::string_view glyphKey) = 0;
  // What the renderer divides advance widths by: 1 unless the font program
  // has a font matrix of its own.
  virtual double GetFontMatrixScale() = 0;

  // Resolves a reference met while the font program is read; when unset,
  // the reference's own store resolves it.
  TResolveReferenceEvent OnResolveReference;
  // Called around the reading of a stream reached through a reference.
  TStreamReadEvent OnBeforeStreamRead;
  TStreamReadEvent OnAfterStreamRead;
  // The text render mode, set by the renderer before it draws; kept for it.
  int32_t RenderMode = 0;

  // A number no other rasterizer of the process had: what caches of drawn
  // glyphs know the font by, where an address could be a later font's.
  uint64_t Serial() const { return fSerial; }

private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  uint64_t fSerial = NextSerial();
};

}  // namespace zarvel
