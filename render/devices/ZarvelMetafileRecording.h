// What the enhanced and the Windows metafile surfaces share: colours as
// COLORREFs, paths walked or flattened into integer device points, images
// as device-independent bitmaps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelMetafileSurface.h"

namespace zarvel::metafile {

// The recordings stop growing past this; the surface then reports failure.
inline constexpr size_t kMaxRecordingBytes = size_t{256} << 20;
// Clip paths in force at once at most, as deep as the raster canvas nests
// them; further ones are not recorded.
inline constexpr int32_t kMaxClipPaths = 4096;
// A cubic is flattened into at most this many lines.
inline constexpr int32_t kMaxCurveSegments = 64;

struct TPoint {
  int32_t X = 0, Y = 0;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// 0x00BBGGRR of a colour whose channels run 0 to 1.
uint32_t ColorRef(const platform::TSurfaceColor& color);
// Whether anything of the colour shows.
inline bool Visible(const platform::TSurfaceColor& color) { return !(color.Alpha <= 0); }

// A device coordinate rounded and kept inside +-limit (NaN gives 0).
int32_t ToDevice(double value, int32_t limit);

// One figure of a path: a move, then lines and cubics (each cubic three
// points), maybe closed.
struct TFigureSegment {
  bool Curve = false;
  TPoint Points[3];
};
struct TFigure {
  TPoint Start;
  std::vector<TFigureSegment> Segments;
  bool Closed = false;
};

// The figures of a path in integer device points; empty when the path's
// operations and coordinates disagree.
std::vector<TFigure> PathFigures(const platform::TSurfacePath& path, int32_t limit);
// The figures as polygons, curves flattened to lines.
std::vector<std::vector<TPoint>> FlattenFigures(const std::vector<TFigure>& figures);
TRect FigureBounds(const std::vector<TFigure>& figures);
TRect PointBounds(const std::vector<TPoint>& points);
// The rectangle when the figures are one axis-aligned rectangle.
bool FiguresAreRectangle(const std::vector<TFigure>& figures, TRect& rect);

// Whether an image matrix (a b c d e f) can be recorded: every entry finite
// and within +-limit, and the matrix invertible.
bool ImageMatrixUsable(const double matrix[6], double limit);
// The device rectangle that an image of w x h pixels covers through the
// matrix, rounded outward and kept inside +-limit.
TRect ImageBounds(const double matrix[6], int32_t w, int32_t h, int32_t limit);

// The end-cap and line-join bits of a geometric pen, which both metafile
// kinds share.
uint32_t PenCapJoinStyle(const platform::TSurfacePen& pen);

// BITMAPINFOHEADER of a bottom-up DIB of 24 or 32 bits.
std::string DibHeader(int32_t width, int32_t height, int32_t bitsPerPixel);
// Bottom-up rows of premultiplied ARGB pixels: 24 bits over white, or 32
// bits premultiplied blue, green, red, alpha.
std::string DibRows24(const std::vector<uint32_t>& argb, int32_t width, int32_t height);
std::string DibRows32(const std::vector<uint32_t>& argb, int32_t width, int32_t height);
bool AllOpaque(const std::vector<uint32_t>& argb);

// The whole surface as a path: a recording starts white, as an image
// surface does.
platform::TSurfacePath PageRectangle(int32_t width, int32_t height);

// What the two recording surfaces answer alike: their size and failure, the
// raster settings a recording has no use for, and fills and strokes of a
// visible colour handed to one painting step.
class TRecordingSurface : public TPDFMetafileSurface {
public:
  bool Failed() const override { return fFailed; }
  int32_t Width() const override { return fWidth; }
  int32_t Height() const override { return fHeight; }
  void SetAntialias(bool) override {}
  void SetImageFilter(bool) override {}
  std::string ReadRGB() override { return {}; }

  void Fill(const platform::TSurfacePath& path, platform::TSurfaceFillRule rule,
            const platform::TSurfaceColor& color) override {
    if (Visible(color)) Paint(path, rule, &color, nullptr, nullptr);
  }
  void Stroke(const platform::TSurfacePath& path, const platform::TSurfacePen& pen,
              const platform::TSurfaceColor& color) override {
    if (Visible(color)) Paint(path, platform::TSurfaceFillRule::Winding, nullptr, &pen, &color);
  }

protected:
  TRecordingSurface(int32_t width, int32_t height) : fWidth(width), fHeight(height) {}
  bool Recording() const { return !fFailed && !fFinished; }
  // An image worth recording: drawing under way, some opacity, a size and a
  // matrix whose corners stay within `limit`.
  bool ImageDrawable(const platform::TSurfaceImage& image, const double matrix[6], double alpha,
                     double limit) const {
    return Recording() && alpha > 0 && image.Width() >= 1 && image.Height() >= 1 && ImageMatrixUsable(matrix, limit);
  }

  // Clips are recorded when something is drawn under them: content often
  // narrows and restores the clip many times without drawing in between.
  // The clips in force go out inside one saved DC level that the next
  // change restores, and Finish closes.
  void ClipChanged() { fClipDirty = true; }
  void ApplyClip() {
    if (!fClipDirty) return;
    fClipDirty = false;
    if (fClipSaved) CloseClipLevel();
    if (!HasClip()) return;
    WriteClip();
    fClipSaved = true;
  }
  void FinishClip() {
    if (!fFinished && fClipSaved) CloseClipLevel();
  }
  virtual bool HasClip() const = 0;
  // A saved DC level and the clip records in it.
  virtual void WriteClip() = 0;
  // Back to the level before the clip, with what the format resets with it.
  virtual void RestoreLevel() = 0;
  // Fills with `fill`, then strokes with `pen` in `stroke`; either may be
  // absent.
  virtual void Paint(const platform::TSurfacePath& path, platform::TSurfaceFillRule rule,
                     const platform::TSurfaceColor* fill, const platform::TSurfacePen* pen,
                     const platform::TSurfaceColor* stroke) = 0;

  int32_t fWidth, fHeight;
  bool fFailed = false;
  bool fFinished = false;

private:
  void CloseClipLevel() {
    RestoreLevel();
    fClipSaved = false;
  }

  bool fClipSaved = false;
  bool fClipDirty = false;
};

// The Windows-metafile surface behind CreateMetafileSurface.
std::unique_ptr<TPDFMetafileSurface> CreateWindowsMetafileSurface(int32_t width, int32_t height, double resolution);

void Put32(std::string& out, uint32_t value);
void Put16(std::string& out, uint16_t value);
void PutFloat(std::string& out, float value);

}  // namespace zarvel::metafile
