// What the content interpreter draws on. The interpreter (render/interpret/)
// sees only this interface; each output is one device beside it in
// render/devices/ (raster, EPS, image list) or render/text/ (page text).
//
// Calls are at the level of content operators and the device is stateful,
// so a device sees the content much as it was written: it is told of every
// saved and restored state, every matrix in content order, every path
// segment (c, v and y apart) with the matrix current when it was given, and
// the paint, clip, text and image operators. Every call has an empty
// default: a device implements only what its output needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelMatrix.h"
#include "render/devices/ZarvelTextState.h"

namespace zarvel {

class TPDFGenericCanvas;
class TPDFGenericShape;
class TPDFImageDecoder;
class TPDFIndRef;
class TPDFFontCollection;
struct TPDFFontCollectionData;

// What a page is rendered for: optional content and annotations show as
// their view or their print usage asks.
enum class TRenderUsage : uint8_t { View, Print };

// A Separation colour space as devices see it: the PostScript colour
// command of a tint, its colorant kept by name, without the tint transform
// behind it (which the interpreter evaluates).
class TPDFDeviceSeparation {
public:
  virtual ~TPDFDeviceSeparation() = default;
  virtual std::string PostScriptCommand(double tint) = 0;
};

// A colour as content set it: the working space it was set in and its
// components (a Separation's one tint, the separation kept beside it).
// Space is empty until content sets a colour.
struct TPDFColorValue {
  std::string Space;
  double Components[4] = {};
  TPDFDeviceSeparation* Separation = nullptr;
};

// The interpreter's graphics state, its text state among it; `q` pushes a
// whole copy. Devices read it when they paint.
struct TPDFGraphicsState : TPDFTextState {
  uint32_t FillColor = 0;                // red in the low byte
  TPDFColorValue FillValue;
  uint32_t StrokeColor = 0;
  TPDFColorValue StrokeValue;
  std::string FillColorSpace = "DeviceGray";
  std::string StrokeColorSpace = "DeviceGray";
  double LineWidth = 1;
  int32_t LineCap = 0;
  int32_t LineJoin = 0;
  double MiterLimit = 10;
  TPDFMatrix CTM;
  // The text and line matrices, carried here but not put back by Q.
  TPDFMatrix Tm;
  TPDFMatrix Tlm;
  double StrokeAlpha = 1;
  double FillAlpha = 1;
  // What the device's SaveState gave when this state was saved.
  uint32_t DeviceState = 0;
  double DashPhase = 0;
  std::vector<double> DashArray;
};

// A paint operator: what it paints and whether anything shows.
struct TPDFPathPaint {
  bool Close = false;
  bool Fill = false;
  bool Stroke = false;
  uint8_t Rule = 1;  // 1 nonzero winding, 2 even-odd
  bool Visible = true;
};

// The page as the renderer hands it to BeginPage. The device may change the
// resolution and must set the matrix and output size for its target; they
// arrive set as for a device without a surface (identity, the box's size).
struct TPDFPageFrame {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the page box, corners in order
  double Width = 0, Height = 0;           // its extent as given
  int32_t Rotation = 0;                   // 0, 90, 180 or 270
  double Resolution = 72;
  TPDFMatrix Matrix;
  int32_t OutputWidth = 0;
  int32_t OutputHeight = 0;
  // Why BeginPage refused the page, when it says.
  std::string Error;
};

// One shown string's style, for devices that collect text runs.
struct TPDFTextRunStyle {
  TPDFMatrix GlyphMatrix;  // glyph space to output
  uint32_t FillColor = 0;
  std::string FontName;
  double Size = 0;  // the glyph height in output space
  double Y = 0;     // the baseline's rise plus the font's descent, glyph space
  double Rise = 0;  // the baseline's rise alone, glyph space
  double Height = 0;
  // The advance of the font's space glyph, 0 when it has none, and the
  // character spacing each advance includes; glyph space.
  double SpaceWidth = 0;
  double CharSpacing = 0;
};

// One glyph of a show, for devices that can show it themselves (as text of
// the font's own program, or from a mask of it) instead of painting its
// outline.
struct TPDFShownGlyph {
  TPDFFontCollection* Fonts = nullptr;  // its current font is `Font`
  TPDFFontCollectionData* Font = nullptr;
  std::string_view Key;                 // the rasterizer's glyph key
  int32_t Code = 0;                     // the character code (CID for Type 0)
  TPDFMatrix Matrix;                    // glyph space (1000 units an em) to output
  double X = 0, Rise = 0;               // the origin in glyph space
};

// An image XObject placed by Do: its unit square's corners in output space.
struct TPDFImagePlacement {
  TPDFMatrix Matrix;
  TPDFPoint UpperLeft, UpperRight, LowerRight, LowerLeft;
  std::string_view Name;       // the resource name, "/Im1"
  std::string_view Reference;  // "12.0.R"; empty for a direct stream
};

class TPDFRenderDevice {
public:
  // What a device does with the images it is handed.
  enum class TImageUse : uint8_t {
    Placement,       // only where they stand: nothing is decoded
    Pixels,          // decoded
    PixelsAndFiles,  // decoded, fax images also kept as TIFF files
  };

  virtual ~TPDFRenderDevice() = default;

  // ---- The page
  // Sets up the target for the page; false when there is none to draw on
  // (the page is then not interpreted).
  virtual bool BeginPage(TPDFPageFrame& /*frame*/) { return true; }
  virtual void EndPage() {}

  // True when the device keeps the current matrix itself: it takes points
  // in user space and every matrix as content gives it, as PostScript does.
  // Otherwise the interpreter keeps the matrix and hands it with each call.
  virtual bool KeepsMatrix() const { return false; }

  // ---- Graphics state
  // The token comes back in RestoreClip whenever this state is current again.
  virtual uint32_t SaveState() { return 0; }
  // A saved state is taken back.
  virtual void RestoreState() {}
  // The clip of the state now current (after Q, balanced or not).
  virtual void RestoreClip(uint32_t /*token*/) {}
  virtual void ConcatMatrix(const TPDFMatrix& /*m*/) {}
  // The pen as content sets it (w, J, j, M), before the interpreter's own
  // reading of a zero width.
  virtual void SetLineWidth(double /*width*/) {}
  virtual void SetLineCap(int32_t /*cap*/) {}
  virtual void SetLineJoin(int32_t /*join*/) {}
  virtual void SetMiterLimit(double /*limit*/) {}

  // ---- Paths: user-space points through `m`, the current matrix
  virtual void BeginPath() {}
  virtual void MoveTo(double /*x*/, double /*y*/, const TPDFMatrix& /*m*/) {}
  virtual void LineTo(double /*x*/, double /*y*/, const TPDFMatrix& /*m*/) {}
  virtual void CurveTo(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*x3*/, double /*y3*/,
                       const TPDFMatrix& /*m*/) {}
  // "v": the first control point is the current point.
  virtual void CurveToV(double /*x2*/, double /*y2*/, double /*x3*/, double /*y3*/, const TPDFMatrix& /*m*/) {}
  // "y": the second control point is the end point.
  virtual void CurveToY(double /*x1*/, double /*y1*/, double /*x3*/, double /*y3*/, const TPDFMatrix& /*m*/) {}
  virtual void Rectangle(double /*x*/, double /*y*/, double /*w*/, double /*h*/, const TPDFMatrix& /*m*/) {}
  virtual void ClosePath() {}
  // "n": the path ends unpainted.
  virtual void EndPath() {}
  // "W", "W*": the path, once it ends, narrows the clip.
  virtual void Clip(bool /*evenOdd*/) {}
  virtual void PaintPath(const TPDFPathPaint& /*paint*/, const TPDFGraphicsState& /*state*/,
                         const TPDFMatrix& /*m*/) {}

  // ---- Nested content
  // Around every Do.
  virtual void BeginXObject() {}
  virtual void EndXObject() {}
  // A form's matrix and, when it has one, its box [x0 y0 x1 y1]; `placed` is
  // the current matrix with the form's matrix in it.
  virtual void BeginForm(const TPDFMatrix& /*formMatrix*/, const double* /*box*/, const TPDFMatrix& /*placed*/) {}
  // A transparency group: drawn on a layer of its own, which EndGroup lays
  // over the page at `alpha`. False where the device has no layers (the
  // group is then drawn straight onto the page).
  virtual bool BeginGroup() { return false; }
  virtual void EndGroup(double /*alpha*/) {}
  // A Type 3 glyph procedure placed by `placement` (glyph space to the
  // current space); true when the device took that matrix, the procedure
  // then being interpreted in glyph space.
  virtual bool BeginType3Glyph(const TPDFMatrix& /*placement*/) { return false; }
  virtual void EndType3Glyph() {}
  // An annotation's appearance: its box [x0 y0 x1 y1], the matrix from box
  // to page and the current matrix with it.
  virtual void BeginAnnotation(const TPDFMatrix& /*boxToPage*/, const TPDFMatrix& /*placed*/,
                               const double* /*box*/) {}
  virtual void EndAnnotation() {}

  // ---- Text
  // Where glyph outlines are drawn to be painted; nullptr for none.
  virtual TPDFGenericCanvas* GlyphCanvas() { return nullptr; }
  // A show operator starts; `m` is the current matrix.
  virtual void BeginTextShow(const TPDFGraphicsState& /*state*/, const TPDFMatrix& /*m*/) {}
  // True when the device showed the glyph itself, as text of the font's
  // program or from a mask of it drawn before (its outline is then not
  // drawn on the glyph canvas).
  virtual bool ShowGlyphAsText(const TPDFShownGlyph& /*glyph*/) { return false; }
  // The outlines drawn since BeginTextShow painted as the render mode says.
  virtual void PaintText(const TPDFGraphicsState& /*state*/, const TPDFMatrix& /*m*/) {}
  // At the end of a text object: the outlines shown in the clipping modes,
  // in output space, become the clip.
  virtual void ClipToText(const TPDFGenericShape& /*outlines*/) {}
  // Around a show or a text clip that comes while content builds a path
  // (the path is painted after ET): the pending path, and the clip it is
  // to set, wait aside so that the glyphs' outlines neither join nor end it.
  virtual void HoldPath() {}
  virtual void ResumePath() {}
  // True when the device collects the text runs of shows (the interpreter
  // then maps codes to text).
  virtual bool CollectsText() const { return false; }
  virtual void BeginTextRuns(const TPDFTextRunStyle& /*style*/) {}
  virtual void TextStringStart(double /*x*/) {}
  // One glyph of `text` standing at x with advance w, in glyph space.
  virtual void TextGlyph(const std::u16string& /*text*/, double /*x*/, double /*w*/) {}
  virtual void TextStringEnd(double /*x*/) {}
  // Marked content with an ActualText: that text stands for the glyphs it
  // shows until the matching end. Spans do not nest.
  virtual void BeginActualText(const std::u16string& /*text*/) {}
  virtual void EndActualText() {}

  // ---- Images
  virtual TImageUse ImageUse() const { return TImageUse::Pixels; }
  // Before each image, XObject or inline, that is drawn: the state it is
  // painted in (its fill alpha applies to the image as to a fill).
  virtual void BeginImage(const TPDFGraphicsState& /*state*/) {}
  // An image XObject; `image` is nullptr when the device asked for the
  // placement only.
  virtual void DrawImage(TPDFImageDecoder* /*image*/, const TPDFImagePlacement& /*placement*/) {}
  // An inline image, decoded. `serial` names the decoded image: each
  // painting of one the renderer keeps decoded (the same bytes, resources
  // and fill colour) has the same one, any other image another. Not its
  // place in its content: one glyph procedure or form drawn in two colours
  // has the same places, and so do two glyph procedures.
  virtual void DrawInlineImage(TPDFImageDecoder& /*image*/, const TPDFMatrix& /*m*/, uint64_t /*serial*/) {}
};

}  // namespace zarvel
