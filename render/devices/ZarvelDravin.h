// The raster canvas: the drawing canvas of raster output, over a platform
// drawing surface.
//
// Two modes. The plain one (AttachDC) draws as a simple device context does:
// no smoothing, points and pen widths rounded to whole pixels (halves to
// even), even-odd fills, solid pens, no opacity, no clipping, and of the
// images only DrawGraphic. The full one (AttachGdiPlus) draws with
// smoothing as the settings ask, opacity, dashes, caps, joins, miter limit,
// both fill rules, clipping by paths and images through three points.
//
// Clipping keeps its own stack: each clip path is a node that points at the
// clip it narrowed, so snapshots share their paths. SaveClip hands out a
// small token for the current node; RestoreClip resets the surface's clip
// and applies the nodes of that snapshot again.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelGenericCanvas.h"
#include "images/ZarvelRaster.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelGDIPlus.h"

namespace zarvel {

// An image for TPDFDravin::DrawImage: the bitmap with, optionally, an alpha
// mask (its blue channel, stretched over the bitmap) or a colour-key range
// that turns matching pixels transparent. The surface image is built on the
// first draw and kept.
class TPDFDravinImage final : public TPDFCanvasImage {
public:
  TPDFDravinImage() = default;
  explicit TPDFDravinImage(TPDFRaster bitmap) : Bitmap(std::move(bitmap)) {}
  // Drawn from `source` itself, not a copy: `source` must outlive the image
  // and stay as it is (a decoder's bitmap, the decoder holding the image).
  static std::unique_ptr<TPDFDravinImage> Borrowing(const TPDFRaster& source);

  TPDFRaster Bitmap;
  TPDFRaster Mask;    // empty for none
  std::string Alpha;  // one byte a pixel, rows top first; empty for none
  bool HasColorKey = false;
  uint32_t LowKey = 0, HighKey = 0;  // ARGB; each of red, green, blue within its range
  // False: drawn more than kSharpEnlargement times its size, each pixel
  // stays a sharp square (a PDF image without /Interpolate); less enlarged
  // or smaller, it is smoothed.
  bool Interpolate = true;
  // A stencil mask: enlarged at all, its pixels stay sharp squares. Readers
  // differ on masks enlarged a little (one smooths them, one does not), and
  // glyphs and rules drawn as masks keep crisp edges so.
  bool Stencil = false;
  // Readers smooth a picture enlarged up to twice its size (a scan or a photo
  // placed at a little under the page's resolution) and keep the samples of
  // larger enlargements sharp.
  static constexpr double kSharpEnlargement = 2;

  // Built once; nullptr for an empty or oversized bitmap. Change the fields
  // above only before the first draw.
  const platform::TSurfaceImage* SurfaceImage() const;
  // The pixels drawn: the borrowed source, or Bitmap.
  const TPDFRaster& Pixels() const { return fBorrowed ? *fBorrowed : Bitmap; }

private:
  const TPDFRaster* fBorrowed = nullptr;
  mutable std::shared_ptr<platform::TSurfaceImage> fCache;
  mutable bool fBuilt = false;
};

class TPDFDravin final : public TPDFGenericCanvas {
public:
  enum TMode : uint8_t { mdNone = 0, mdPlain = 1, mdFull = 2 };

  // More clip paths than this in one chain are not applied: a stream of
  // clips cannot make every restore replay without end.
  static constexpr int32_t kMaxClipDepth = 4096;
  static constexpr int32_t kMaxSavedClips = 1 << 20;
  // Image files decoded from bytes, kept for the next draw of the same bytes.
  static constexpr size_t kImageCacheEntries = 16;
  // Files larger than this are decoded for each draw rather than kept.
  static constexpr size_t kMaxCachedStreamBytes = size_t{16} << 20;

  TPDFDravin() = default;
  ~TPDFDravin() override;

  // The surface is not owned and must outlive the drawing.
  void AttachDC(platform::TDrawingSurface* surface);
  void AttachGdiPlus(platform::TDrawingSurface* surface, const TGDIPlusSettings& settings);
  TMode Mode() const { return fMode; }
  const TGDIPlusSettings& GDIPlusSettings() const { return fSettings; }

  // TPDFGenericCanvas
  void BeginPath() override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void QuadCurveTo(double cx, double cy, double x, double y) override;
  void ClosePath() override;
  void StrokePath() override;
  void FillPath() override;
  void FillStrokePath() override;
  // A TPDFDravinImage in the full mode; anything else draws nothing.
  void DrawImage(const TPDFCanvasImage& image, double x1, double y1, double x2, double y2, double x3,
                 double y3) override;

  // Colours packed red in bits 0-7, green 8-15, blue 16-23.
  void SetFillColor(uint32_t color) { fFillColor = color; }
  void SetStrokeColor(uint32_t color) { fStrokeColor = color; }
  void SetFillOpacity(double opacity) { fFillOpacity = opacity; }
  void SetStrokeOpacity(double opacity) { fStrokeOpacity = opacity; }
  void SetLineWidth(double width) { fLineWidth = width; }
  void SetLineCap(int32_t cap) { fLineCap = cap; }
  void SetLineJoin(int32_t join) { fLineJoin = join; }
  void SetMiterLimit(double limit) { fMiterLimit = limit; }
  // Lengths and phase in pen widths, as the pen takes them; empty is solid.
  void SetDash(std::vector<float> dashes, double phase);
  // 1 nonzero winding, 2 even-odd; anything else acts as even-odd.
  void SetFillRule(uint8_t rule) { fFillRule = rule; }
  // The next path end intersects the clip with the path (full mode only).
  void SetClip(uint8_t rule);
  // Ends the path without painting it.
  void EndPath();
  // A path under construction, with the clip it is to set when it ends,
  // put aside while another path is built and painted (text shown between
  // a path's construction and its painting draws its own).
  struct TPendingPath {
    platform::TSurfacePath Path;
    int32_t Points = 0;
    bool HasPath = false;
    bool ClipPending = false;
    uint8_t Rule = 0;
    double CurrentX = 0, CurrentY = 0;
  };
  // The pending path, taken out: the canvas is left with none.
  TPendingPath TakePath();
  // A path TakePath gave becomes the pending one again.
  void PutPath(TPendingPath path);
  // A token for the current clip (0 in the plain mode), the same one until
  // the clip changes.
  uint32_t SaveClip();
  // Back to the clip of a token SaveClip gave; other tokens change nothing.
  void RestoreClip(uint32_t token);
  // A transparency group (full mode only): drawing goes onto a layer of its
  // own until EndGroup lays it over what lies below at `alpha`; the clip is
  // then the one the group began with. False where no layer could be made.
  bool BeginGroup();
  void EndGroup(double alpha);

  // The bitmap copied into the rectangle: in the plain mode with its
  // corners rounded to whole pixels and no smoothing.
  void DrawGraphic(const TPDFRaster& graphic, double x, double y, double width, double height);
  // An image file (BMP, PNG, GIF, JPEG, JPEG 2000) into the rectangle or
  // through three points; files that do not decode draw nothing. Colour
  // management is not applied.
  void DrawImageStream(std::string_view bytes, bool useColorManagement, double x, double y, double width,
                       double height);
  void DrawImageStreamPoints(std::string_view bytes, double x1, double y1, double x2, double y2, double x3,
                             double y3);
  // Only the source rectangle (0, 0, width, height) of the file, pixels
  // within the ARGB key range made transparent first.
  void DrawImageStreamKeyed(std::string_view bytes, int32_t sourceWidth, double x1, double y1, double x2,
                            double y2, double x3, double y3, int32_t sourceHeight, uint32_t lowKey,
                            uint32_t highKey);

  // Glyphs shown as text on the surface in the fill colour and opacity,
  // inside the clip (the full mode only); see TDrawingSurface::ShowGlyphs.
  // False where the surface cannot show text.
  bool ShowGlyphs(const platform::TSurfaceFont& font, const double matrix[4],
                  const std::vector<platform::TSurfaceGlyph>& glyphs);

  // The fill colour and opacity painted through a coverage mask, its
  // top-left pixel at (x, y), inside the clip (the full mode only). False
  // where the surface cannot paint masks.
  bool FillMask(const platform::TCoverageMask& mask, int32_t x, int32_t y);

  double CurrentX() const { return fCurrentX; }
  double CurrentY() const { return fCurrentY; }
  int32_t SavedClipCount() const { return static_cast<int32_t>(fSavedClips.size()); }

private:
  struct TClipNode {
    std::shared_ptr<const TClipNode> Parent;
    platform::TSurfacePath Path;
    platform::TSurfaceFillRule Rule;
    int32_t Depth;
  };
  struct TCachedStream {
    size_t Hash;
    std::string Bytes;
    std::shared_ptr<TPDFDravinImage> Image;
  };

  bool Drawing() const { return fMode != mdNone && fSurface && !fSurface->Failed(); }
  // Where a point goes: rounded to whole pixels in the plain mode.
  double Place(double value) const;
  void AddPoint(double x, double y);
  void Paint(bool fill, bool stroke);
  void FinishPath();
  platform::TSurfaceFillRule Rule() const;
  platform::TSurfacePen Pen() const;
  void ApplyClip(const std::shared_ptr<const TClipNode>& node);
  // The parallelogram's matrix for an image of width x height.
  void DrawSurfaceImage(const platform::TSurfaceImage& image, int32_t width, int32_t height, double x1,
                        double y1, double x2, double y2, double x3, double y3, double alpha);
  std::shared_ptr<TPDFDravinImage> ImageOfStream(std::string_view bytes);

  platform::TDrawingSurface* fSurface = nullptr;
  TMode fMode = mdNone;
  TGDIPlusSettings fSettings;
  double fCurrentX = 0, fCurrentY = 0;
  uint32_t fFillColor = 0, fStrokeColor = 0;
  double fLineWidth = 1;
  int32_t fLineCap = 0, fLineJoin = 0;
  double fMiterLimit = 10;
  std::vector<float> fDashArray;
  double fDashPhase = 0;
  double fStrokeOpacity = 1, fFillOpacity = 1;
  uint8_t fFillRule = 0;
  bool fClipPending = false;
  bool fClipChanged = true;
  bool fHasPath = false;
  int32_t fPathPoints = 0;
  platform::TSurfacePath fPath;
  std::shared_ptr<const TClipNode> fClip;
  std::vector<std::shared_ptr<const TClipNode>> fSavedClips;
  uint32_t fCurrentClip = 0;
  // The clip each open group began with.
  struct TGroupClip {
    std::shared_ptr<const TClipNode> Clip;
    uint32_t Token = 0;
    bool Changed = false;
  };
  std::vector<TGroupClip> fGroupClips;
  std::list<TCachedStream> fStreamCache;
};

}  // namespace zarvel
