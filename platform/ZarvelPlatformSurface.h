// The drawing surface under the raster canvas: paths filled, stroked and
// clipped, images drawn through a matrix, pixels read back.
//
// The engine sees only this interface; cairo stays behind it. Every
// coordinate is in device pixels. Numbers that cannot be drawn (NaN,
// infinities, values past the rasterizer's fixed-point range) are clamped
// here, so callers may pass whatever a file produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarvel::platform {

enum class TSurfaceFillRule : uint8_t { Winding, EvenOdd };

enum class TSurfacePathOp : uint8_t { MoveTo, LineTo, CurveTo, Close };

// One path: its operations and, in order, their points (one for a move or a
// line, three for a curve, none for a close), as x, y pairs.
struct TSurfacePath {
  std::vector<TSurfacePathOp> Ops;
  std::vector<double> Coords;

  void Clear() {
    Ops.clear();
    Coords.clear();
  }
  bool Empty() const { return Ops.empty(); }
};

// Channels 0 to 1; out-of-range values are clamped when drawn.
struct TSurfaceColor {
  double Red = 0, Green = 0, Blue = 0, Alpha = 1;
};

struct TSurfacePen {
  double Width = 1;
  int32_t Cap = 0;   // 0 butt, 1 round, 2 projecting square
  int32_t Join = 0;  // 0 miter, 1 round, 2 bevel
  double MiterLimit = 10;
  // Lengths in pixels; empty, a negative entry or a total that is not
  // positive draws solid.
  std::vector<double> Dashes;
  double DashOffset = 0;
};

// An image ready to draw: built once from premultiplied ARGB pixels and
// drawn any number of times.
class TSurfaceImage {
public:
  virtual ~TSurfaceImage() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // The premultiplied pixels it was built from, rows top first: for
  // surfaces that record images rather than draw them.
  virtual std::vector<uint32_t> ReadARGB() const = 0;
};

// `argb` holds width x height premultiplied pixels (alpha in the top byte),
// rows top first. nullptr for a size out of the surface limits or a
// pixel count that does not match.
std::shared_ptr<TSurfaceImage> MakeSurfaceImage(int32_t width, int32_t height, const std::vector<uint32_t>& argb);

// Writes row `y` of an image being built: `width` premultiplied pixels.
using TSurfaceImageRow = std::function<void(int32_t y, uint32_t* row)>;

// The image built from rows written straight into its own memory, with no
// full-size buffer on the way; nullptr for a size out of the surface limits.
std::shared_ptr<TSurfaceImage> MakeSurfaceImage(int32_t width, int32_t height, const TSurfaceImageRow& writeRow);

// Writes row `y` of an opaque gray image being built: `width` levels, 0
// black to 255 white.
using TGrayImageRow = std::function<void(int32_t y, uint8_t* row)>;

// An opaque gray image held at one byte a pixel, a quarter of the memory of
// the same image in colour, drawn with the same pixels as that image (a
// scanned page is mostly gray or black and white). nullptr for a size out
// of the surface limits.
std::shared_ptr<TSurfaceImage> MakeGraySurfaceImage(int32_t width, int32_t height, const TGrayImageRow& writeRow);

// A coverage mask: one byte a pixel, rows top first `Stride` bytes apart,
// how much of each pixel a filled shape covers (0 none, 255 all). Made
// once, painted any number of times.
struct TCoverageMask {
  int32_t Width = 0, Height = 0, Stride = 0;
  std::string Bytes;

  bool Empty() const { return Bytes.empty(); }
};

// A font program that a surface can show glyphs of as text (a PDF page
// then embeds the glyphs shown, as a subset font): FreeType reads the
// program's bytes, TrueType, Type 1 or CFF.
class TSurfaceFont {
public:
  virtual ~TSurfaceFont() = default;
  // The glyph named `name`; 0 (.notdef) when the program has no such name.
  virtual uint32_t GlyphOfName(const std::string& name) const = 0;
  virtual uint32_t GlyphCount() const = 0;
  // Whether the glyph's outline can be read: a glyph that cannot is never
  // handed to the surface, where its fault would end the whole document.
  virtual bool GlyphLoads(uint32_t index) = 0;
};

// nullptr when FreeType cannot read the program.
std::shared_ptr<TSurfaceFont> CreateSurfaceFont(std::string program);

// A glyph shown as text: its index in the font, where its origin lands on
// the surface, and the text it stands for (UTF-8, empty for none).
struct TSurfaceGlyph {
  uint32_t Index = 0;
  double X = 0, Y = 0;
  std::string Text;
};

class TDrawingSurface {
public:
  // Neither side may pass this, nor the pair the pixel cap.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr uint64_t kMaxPixels = uint64_t{1} << 27;

  virtual ~TDrawingSurface() = default;

  // Once the rasterizer has failed, every drawing call does nothing.
  virtual bool Failed() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;

  // Smooth edges, or every pixel either in or out.
  virtual void SetAntialias(bool smooth) = 0;
  // How images are sampled when scaled: smooth, or the nearest pixel.
  virtual void SetImageFilter(bool smooth) = 0;

  virtual void Fill(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor& color) = 0;
  virtual void Stroke(const TSurfacePath& path, const TSurfacePen& pen, const TSurfaceColor& color) = 0;
  // Fill then stroke of one path; where the stroke covers the fill it
  // replaces it rather than blending over it, so a translucent stroke shows
  // what lies under the shape, not the fill.
  virtual void FillStroke(const TSurfacePath& path, TSurfaceFillRule rule, const TSurfaceColor& fill,
                          const TSurfacePen& pen, const TSurfaceColor& stroke) = 0;
  // The clip becomes its intersection with the path.
  virtual void IntersectClip(const TSurfacePath& path, TSurfaceFillRule rule) = 0;
  virtual void ResetClip() = 0;
  // The image pixel (u, v) lands at (a u + c v + e, b u + d v + f); a
  // matrix that cannot be inverted draws nothing.
  virtual void DrawImage(const TSurfaceImage& image, const double matrix[6], double alpha) = 0;

  // A transparency group: what is drawn until EndGroup goes onto a layer
  // of its own, which EndGroup then lays over the surface at `alpha`. The
  // clip set inside the group ends with it. False where the surface keeps
  // no layers; drawing then goes straight onto it.
  virtual bool BeginGroup() { return false; }
  virtual void EndGroup(double /*alpha*/) {}

  // `color` painted through the mask, its top-left pixel at (x, y), inside
  // the clip. False, drawing nothing, where the surface cannot paint masks.
  virtual bool FillMask(const TCoverageMask& /*mask*/, int32_t /*x*/, int32_t /*y*/,
                        const TSurfaceColor& /*color*/) {
    return false;
  }

  // Shows the glyphs as text in `color`, each glyph's em square (y up) mapped
  // onto the surface by the 2 x 2 matrix [a b c d] (x' = a u + c v,
  // y' = b u + d v, then moved to the glyph's origin). False, drawing
  // nothing, where the surface cannot show text or the matrix is unusable.
  virtual bool ShowGlyphs(const TSurfaceFont& /*font*/, const double /*matrix*/[4],
                          const std::vector<TSurfaceGlyph>& /*glyphs*/, const TSurfaceColor& /*color*/) {
    return false;
  }

  // The pixels as 8-bit red, green, blue, rows top first without padding.
  virtual std::string ReadRGB() = 0;
  // Row `y` (0 = top, inside the surface) as 8-bit red, green, blue into
  // `samples` (3 x Width() bytes): an encoder reads the page a row at a
  // time without a copy of the whole page. False when the surface has no
  // pixels to read this way.
  virtual bool ReadRGBRow(int32_t /*y*/, uint8_t* /*samples*/) { return false; }
  // The same row blue first, as BMP files and 24-bit rasters hold it.
  // `samples` may lie in the surface's own memory if it starts at or before
  // the row: every pixel is read before anything at or past it is written.
  virtual bool ReadBGRRow(int32_t /*y*/, uint8_t* /*samples*/) { return false; }
  // The pixels as 8-bit blue, green, red into the caller's rows (the top
  // one at `rows`, each next one `stride` bytes on, a negative stride for a
  // bottom-up picture; each at least 3 x Width()): a page's raster or BMP
  // takes them without a copy in between. False when there are none.
  virtual bool ReadBGRInto(uint8_t* rows, ptrdiff_t stride) {
    const std::string rgb = ReadRGB();
    const size_t width = size_t(Width()), height = size_t(Height());
    if (rgb.size() != width * height * 3) return false;
    const char* source = rgb.data();
    for (size_t y = 0; y < height; ++y) {
      uint8_t* row = rows + ptrdiff_t(y) * stride;
      for (size_t x = 0; x < width; ++x, source += 3) {
        row[3 * x] = uint8_t(source[2]);
        row[3 * x + 1] = uint8_t(source[1]);
        row[3 * x + 2] = uint8_t(source[0]);
      }
    }
    return true;
  }
};

// A white opaque image surface; nullptr past kMaxSide or kMaxPixels, for a
// size below 1, or when the rasterizer cannot make it.
std::unique_ptr<TDrawingSurface> CreateImageSurface(int32_t width, int32_t height);

// The bytes of memory CreateImageSurfaceIn draws a surface of this size in;
// 0 where CreateImageSurface refuses the size.
size_t ImageSurfaceBytes(int32_t width, int32_t height);

// CreateImageSurface's surface drawn in the caller's `memory`, at least
// ImageSurfaceBytes long, aligned for 32-bit pixels and already white (every
// byte 0xFF), four bytes a pixel, rows bottom first as a BMP file holds them:
// the caller makes the page white as it sizes the memory, and lays the
// pixels out as a file without turning the rows over. The memory must stay
// where it is while the surface lives, and is the caller's again afterwards.
std::unique_ptr<TDrawingSurface> CreateImageSurfaceIn(unsigned char* memory, int32_t width, int32_t height);

}  // namespace zarvel::platform
