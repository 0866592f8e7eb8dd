// The page-level drivers of the renderer: a page as an image file, a
// metafile or EPS text in memory, a range of pages as numbered files, a
// page drawn onto a device context. Each output format is a device
// (render/devices/) and, for the raster formats, an encoder (images/).
//
// Each driver makes its own font collection and renderer. They report the
// renderer's error text through `message`; false only when the request was
// refused (a target too large to make, a format that writes nothing) or a
// file could not be made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fonts/ZarvelFontCollection.h"
#include "images/ZarvelRaster.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelGDIPlus.h"
#include "render/devices/ZarvelGlyphCache.h"
#include "render/interpret/ZarvelRenderer.h"

namespace zarvel {

class TPDFGlyphCache;

namespace platform {
class TDrawingSurface;
}

class TPDFDocument;
class TPDFPageTree;

// The output format codes.
enum class TRenderFormat : int32_t {
#define ZARVEL_CODE(Value, Name, Meaning) Name = Value,
#include "api/codes/ZarvelRenderFormats.inc"
#undef ZARVEL_CODE
};
inline constexpr int32_t kLastRenderFormat = static_cast<int32_t>(TRenderFormat::ImageTarget);

struct TRenderSettings {
  int32_t Dpi = 72;
  int32_t Format = 0;
  int32_t JPEGQuality = 75;
  TGDIPlusSettings GDIPlusSettings;
  // PNG only: this colour (red in the low byte) written as transparent.
  bool UseTransparentColor = false;
  uint32_t TransparentColor = 0;
  // RenderDocumentToFile: worker threads; 0 picks from the processor count.
  int32_t Threads = 0;
};

// The size the target of `page` takes at `dpi` for the format, as the
// renderer sizes it; false, with the reason in `message`, when it is
// refused: a side over 32767 pixels, a raster over the pixel cap or a
// resolution below 1.
bool CheckRenderTarget(TPDFRenderer& renderer, TPDFDictionary* page, const TRenderSettings& settings,
                       std::string& message);

// A rendered bitmap in one of the raster formats (BMP, JPEG, PNG, GIF,
// TIFF); false for the other formats or an empty bitmap.
bool EncodePageBitmap(const TPDFRaster& bitmap, const TRenderSettings& settings, std::string& out);

// A page dictionary rendered in the settings' format into `out` by the
// caller's renderer (its fonts and reading events set as the caller's
// objects need): what RenderPageToStream writes. Resolution, device and
// drawing settings are taken from the settings. Format codes outside 0..8
// are refused. `glyphs`, when given, is a glyph cache kept across the pages
// the renderer draws (its masks keyed by the renderer's fonts).
bool RenderPageWith(TPDFRenderer& renderer, TPDFDictionary* page, const TRenderSettings& settings, std::string& out,
                    std::string& message, TPDFGlyphCache* glyphs = nullptr);
// The same page as a 24-bit bitmap (the settings' format is not used).
bool RenderBitmapWith(TPDFRenderer& renderer, TPDFDictionary* page, const TRenderSettings& settings,
                      TPDFRaster& bitmap, std::string& message);

// What the page exports keep from one page of a document to the next, so
// that a document rendered a page per call reads each font and draws each
// glyph once: the fonts (each checked against its objects before a render
// uses it again, so edits between calls show), the glyph masks (keyed by
// the fonts' rasterizers, which a font read again does not share), both
// started afresh once they pass their caps. (The memory of the last bitmap
// is kept by the platform's pixel memory.)
//
// A page whose bitmap passes kLargeBitmapBytes (a scan at its full size, a
// poster) starts from empty caches: it gains little from the fonts and
// glyphs of the pages before it, while they, and the heap they were spread
// over, would sit beside its bitmap at the peak of the whole render. They,
// and the process's cached installed faces, are let go and the freed heap
// handed back before the bitmap is made.
struct TPageRenderCache {
  // The font objects behind the kept fonts, a measure of what they hold.
  static constexpr size_t kFontSourceCap = size_t{16} << 20;
  // Twice a letter page's bitmap at 300 dpi.
  static constexpr size_t kLargeBitmapBytes = size_t{64} << 20;

  TPageRenderCache();
  // Readies the cache for the next page, whose bitmap takes `bitmapBytes`
  // (0 for a page drawn without one).
  void NewRender(size_t bitmapBytes = 0);

  std::unique_ptr<TPDFFontCollection> Fonts;
  // Under the cap one page's own cache had: a page heavy with glyphs
  // keeps what it kept before.
  TPDFGlyphCache Glyphs;
};

// Page `page` (1-based) of the tree rendered in the settings' format into
// `out`. Format codes outside 0..8 are refused. With `cache`, the fonts and
// glyphs of the tree's earlier pages are used again.
bool RenderPageToStream(TPDFPageTree& tree, int32_t page, const TRenderSettings& settings, std::string& out,
                        std::string& message, TPageRenderCache* cache = nullptr);

// The file of page `page`: every "%p" of the pattern replaced by the number
// or, without one, the number put in front of the file name's extension
// (in front of the file name when it has none); folders stay as they are.
std::u16string NumberedFileName(std::u16string_view pattern, int32_t page);

// Pages first..last, each to its numbered file, rendered on several
// threads (the document's objects are loaded first). A page the renderer
// refuses gets no file and makes the result false, the other pages are
// still written; a file that cannot be written stops the range. `message`
// is that of the first page without a file when it has one, else that of
// the last page. Nothing is rendered when last < first.
bool RenderDocumentToFile(TPDFDocument* document, TPDFPageTree& tree, int32_t first, int32_t last,
                          std::u16string_view pattern, const TRenderSettings& settings, std::string& message);

// The page as a 24-bit bitmap (the settings' format is not used).
bool RenderPageToBitmap(TPDFPageTree& tree, int32_t page, const TRenderSettings& settings, TPDFRaster& bitmap,
                        std::string& message);

// The page rendered as a bitmap and drawn onto `dc` at (0, 0), its own size.
bool RenderPageToDC(TPDFPageTree& tree, int32_t page, const TRenderSettings& settings, platform::TDrawingSurface& dc,
                    std::string& message);

// Draws the bitmap onto the surface, stretched to the rectangle.
bool StretchBitmapToDC(platform::TDrawingSurface& dc, int32_t x, int32_t y, int32_t width, int32_t height,
                       const TPDFRaster& bitmap);

}  // namespace zarvel
