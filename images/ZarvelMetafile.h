// The metafile converter: plays an enhanced metafile record by record and
// turns it into the text of a PDF content stream, drawn through a painter
// of its own into a square of 1000 x 1000 units with the origin at the lower
// left (the form the image object wraps around it has the matrix 0.001).
// The drawing itself is done in units of the same size across and down, the
// picture's longer side 1000 of them, and one scaling at the start of the
// content stretches them onto the square: placed at its own proportions,
// the picture's glyphs, pens and circles keep theirs.
//
// It keeps a device-context-like state (mapping, world transform, pen, brush,
// font, position, clip depth, saved states). Fonts and graphics states the
// content needs are made in the caller's store and lists; bitmaps of blit
// records are handed to the caller's image sink, which makes the XObjects.
// Records it cannot convert are skipped and logged; a play never fails.
//
// Files: player, mapping and state (ZarvelMetafile.cpp); drawing, objects and
// clipping (ZarvelMetafileDrawing.cpp); rectangles, ellipses and arcs
// (ZarvelMetafileShapes.cpp); hatched fills (ZarvelMetafileHatch.cpp);
// bitmaps, raster operations and gradients (ZarvelMetafileBitmaps.cpp);
// fonts and text (ZarvelMetafileText.cpp).
//
// The play follows what GDI draws: window and viewport extents count only
// in the isotropic and anisotropic mapping modes, the default pen is the
// black one-pixel pen, arcs run in the arc direction in logical space,
// shapes and text turn with the world transform, and a font's height is its
// em (negative) or its character cell (positive).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "fonts/ZarvelFont.h"
#include "images/ZarvelEmfRecords.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

class TPDFIndRef;
class TPDFStructure;

// An affine transform in the metafile's XFORM order: a point (x, y) becomes
// (x m11 + y m21 + dx, x m12 + y m22 + dy). Single precision, as the format
// stores it: the digits of the content depend on it.
struct TEmfTransform {
  float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;

  // `first` applied, then `second`.
  static TEmfTransform Combine(const TEmfTransform& first, const TEmfTransform& second);
  bool Finite() const;
  double X(double x, double y) const { return x * M11 + y * M21 + Dx; }
  double Y(double x, double y) const { return x * M12 + y * M22 + Dy; }
};

// The picture frame mapped as GDI maps it onto the rectangle a picture is
// played into: reference-device pixels to units in which the frame spans 0
// to 2 across and down, whatever the bounds say, so that a drawing keeps
// its place inside a frame that does not start at the origin. `frame` is
// the header's frame (left, top, right, bottom, hundredths of a
// millimetre), `device` its reference device (width and height in pixels,
// then in millimetres). Nothing for an empty frame or device.
std::optional<TEmfTransform> FrameTransform(const std::array<int32_t, 4>& frame, const std::array<int32_t, 4>& device);

// One font the content uses, under the converter's name for it (face, then
// " [Bold]" and " [Italic]").
struct TMetafileFont {
  std::string Name;
  std::unique_ptr<TPDFFont> Font;
};

// A transparency resource, one per distinct opacity.
struct TEMFGraphicState {
  double Opacity = 0;
  std::string Name;
  TPDFIndRef* Reference = nullptr;
  std::string Kind = "AlphaBlend";
};

// A bitmap a blit record wants on the page.
struct TMetafileBitmap {
  const TPDFRaster* Raster = nullptr;
  // Keep the samples exactly (a colour key follows); otherwise a lossy
  // encoding will do.
  bool Lossless = false;
  // The colour range the image's "Mask" array keys out: low and high red,
  // green, blue, each 0..1, in that order.
  std::optional<std::array<double, 6>> ColorKey;
  // A monochrome mask bitmap whose black pixels hide the image, or nil.
  const TPDFRaster* Mask = nullptr;
};

// Makes image XObjects for the converter. AddBitmap returns the resource
// name the content refers to ("ZarvelI" + an id), or empty when no image
// could be made (the record then draws nothing).
class TMetafileImageSink {
public:
  virtual ~TMetafileImageSink() = default;
  virtual std::string AddBitmap(const TMetafileBitmap& bitmap) = 0;
};

// The lists a play fills; owned by the caller (the image object).
struct TMetafileLists {
  std::vector<TMetafileFont> Fonts;
  std::vector<TEMFGraphicState> GraphicStates;
};

class TPDFMetafile {
public:
  // Records beyond this many are not played (a bound for hostile files).
  static constexpr size_t kMaxRecords = size_t{1} << 26;
  // Boxes and lines one gradient record may write at most: a larger
  // gradient is drawn in coarser steps, so a few bytes never become
  // megabytes of boxes. A triangle over the whole picture still changes by
  // about two of 256 levels from one box to the next.
  static constexpr int64_t kMaxGradientMarks = 1 << 14;
  // Marks all the gradient records of one metafile may write at full
  // detail: past it each record gets kMinGradientMarks, so that a file of
  // many large gradient records stays a bounded content too.
  static constexpr int64_t kMaxGradientMarksPerFile = 1 << 16;
  static constexpr int64_t kMinGradientMarks = 1 << 10;
  // Hatch lines one fill may draw (a larger fill spaces them wider), and
  // all the fills of one metafile: past that, hatched brushes fill solid in
  // the background colour.
  static constexpr int64_t kMaxHatchLines = 1 << 11;
  static constexpr int64_t kMaxHatchLinesPerFile = 1 << 17;

  // `structure` makes fonts and graphics states; `images` may be nil (blits
  // then paint their brush box).
  TPDFMetafile(TPDFStructure& structure, TMetafileLists& lists, TMetafileImageSink* images);
  ~TPDFMetafile();
  TPDFMetafile(const TPDFMetafile&) = delete;
  TPDFMetafile& operator=(const TPDFMetafile&) = delete;

  // 1 for an enhanced metafile; 0 for one translated from a placeable WMF,
  // whose text records' advance arrays are ignored.
  uint8_t UseCharacterAdvances = 1;

  // Plays every record and returns the content text (uncompressed).
  std::string Play(std::string_view emf);
  // The lines logged for records that were not converted.
  const std::vector<std::string>& UnsupportedRecords() const { return fUnsupported; }
  TPDFPainter& Painter() { return fPainter; }

  // Face names the converter counts as installed; filled on first use from
  // fontconfig. Tests may preset it.
  std::vector<std::string>& InstalledFonts();

private:
  struct TObjectEntry {
    std::string Text;
    uint32_t Index = 0;
  };
  struct TPoint {
    double X = 0, Y = 0;
  };
  // A hatched brush: its hatch style (0 horizontal, 1 vertical, 2 and 3 the
  // diagonals falling and rising to the right, 4 and 5 their crosses) and
  // the colour of its lines.
  struct THatch {
    uint32_t Style = 0;
    uint32_t Color = 0;
  };
  // The painter's fill colour and pen as they stand: a save record keeps
  // them, and a hatch puts them back after drawing with its own.
  struct TPaintStyle {
    std::string FillColorText, LineColorText, DashText;
    double LineWidth = 0;
    int32_t LineCap = 0, LineJoin = 0;
  };
  // What a save record keeps: the mapping as text, the clip depth, and the
  // drawing state a restore brings back with it.
  struct TSavedState {
    std::string Mapping;
    int32_t ClipDepth = 0;
    bool BrushOn = true, PenOn = false;
    double PenWidth = 0;
    uint32_t BrushColor = 0xFFFFFF;
    TPaintStyle Style;
    std::optional<THatch> Hatch;
    int32_t PolyFillMode = 1;
    uint32_t TextAlign = 0;
    int32_t BackgroundMode = 1;
    uint32_t BackgroundColor = 0xFFFFFF;
    TPoint CurrentPoint;
    std::array<int32_t, 2> CurrentPointLogical{};
    int32_t ArcDirection = 1;
    // An index into the play's font list, never a pointer: the list grows
    // while states wait on the stack.
    std::optional<size_t> CurrentFont;
    double FontHeight = 0;
    bool FontUnderline = false, FontSymbol = false;
    int32_t FontEscapement = 0;
  };
  using TPointReader = TPoint (TPDFMetafile::*)(const TEmfRecord&, size_t) const;

  // ---- Player, mapping and state (ZarvelMetafile.cpp)
  // The fields of an object-table entry or saved mapping, split at "|".
  static std::vector<std::string_view> EntryFields(std::string_view text);
  TPaintStyle CurrentPaintStyle() const;
  void RestorePaintStyle(const TPaintStyle& style);
  void ResetState();
  void Dispatch(const TEmfRecord& record);
  // Each Dispatch* plays the records of its kind and is false for others.
  bool DispatchState(const TEmfRecord& record);
  bool DispatchOther(const TEmfRecord& record);
  void Log(std::string_view text);
  void LogUnknown(uint32_t type);
  void DoHeader(const TEmfRecord& record);
  void KeepProportions(double aspect);
  void DoSetMapMode(int32_t mode);
  void DoScaleExtent(const TEmfRecord& record, bool viewport);
  void DoModifyWorldTransform(const TEmfRecord& record);
  static TEmfTransform ReadTransform(const TEmfRecord& record, size_t offset);
  void UpdateMatrix();
  void DoSaveDC();
  void DoRestoreDC(int32_t relative);
  std::string SaveStateString() const;
  void RestoreStateString(std::string_view text);
  void PopClipLevels(int32_t depth);
  void SetOrigin(std::array<int32_t, 2>& target, const TEmfRecord& record);
  void SetExtent(std::array<int32_t, 2>& target, const TEmfRecord& record);
  bool ExtentsCount() const { return fMapMode == 7 || fMapMode == 8; }
  void FixIsotropic();

  double TransformX(double x, double y) const { return fMatrix.X(x, y); }
  double TransformY(double x, double y) const { return fMatrix.Y(x, y); }
  double ScaleWidth(double w) const { return w * fMatrix.M11; }
  double ScaleHeight(double h) const { return -h * fMatrix.M22; }
  // A length along the logical x axis, whichever way the mapping turns it:
  // pen widths, font sizes and text advances.
  double ScaleLength(double w) const { return w * std::hypot(double{fMatrix.M11}, double{fMatrix.M12}); }
  // The mapping turns or shears logical space: boxes are no longer upright.
  bool Turned() const { return fMatrix.M12 != 0 || fMatrix.M21 != 0; }
  // The width of GDI's one-pixel pens: a pixel of the reference device,
  // whatever the mapping and world transform.
  double OnePixel() const;
  // One pixel of a 96-dpi screen, in drawing units: GDI counts hatch and
  // cosmetic dash lengths in pixels of the device a picture is played on,
  // most often a screen, not of the reference device it was made for.
  double ScreenPixel() const;
  TPoint Map(double x, double y) const { return {TransformX(x, y), TransformY(x, y)}; }
  double DeviceX(double x, double y) const { return fDeviceMatrix.X(x, y); }
  double DeviceY(double x, double y) const { return fDeviceMatrix.Y(x, y); }
  static uint32_t PaletteIndexToRGB(uint32_t color);
  static std::array<double, 3> ColorComponents(uint32_t color);

  // ---- Drawing, objects and clipping (ZarvelMetafileDrawing.cpp)
  bool DispatchDrawing(const TEmfRecord& record);
  bool DispatchFigure(const TEmfRecord& record);
  bool DispatchPathAndObject(const TEmfRecord& record);
  bool DispatchText(const TEmfRecord& record);
  TPoint Point32(const TEmfRecord& record, size_t offset) const;
  TPoint Point16(const TEmfRecord& record, size_t offset) const;
  // The number of points a point-list record may use, -1 when its array
  // does not fit.
  int64_t PointCount(const TEmfRecord& record, size_t countOffset, size_t firstOffset, size_t pointSize,
                     size_t extraPerPoint = 0) const;
  // The path filled (by the polygon fill mode, or by the nonzero rule) and
  // stroked as asked, each only when its brush or pen draws; a path with
  // neither is dropped.
  bool PaintPath(bool fill, bool stroke);
  bool PaintPath(bool fill, bool stroke, bool evenOdd);
  bool PaintWithFillMode();
  bool PaintNonZero();
  // Path bracket figures: a new one at `p`; a line that starts one at the
  // current position when none is open (as GDI's path does).
  void BeginFigure(TPoint p);
  void EnsureFigure();
  void PathLineTo(TPoint p);
  TPoint ListPoint(const TEmfRecord& record, TPointReader read, size_t at, size_t pointSize, int64_t i) const;
  bool TracePointList(const TEmfRecord& record, TPointReader read, size_t pointSize, bool paints);
  void DoPolygon(const TEmfRecord& record, TPointReader read, size_t pointSize);
  void DoPolyline(const TEmfRecord& record, TPointReader read, size_t pointSize);
  void DoPolylineTo(const TEmfRecord& record, TPointReader read, size_t pointSize);
  void DoPolyBezier(const TEmfRecord& record, TPointReader read, size_t pointSize, bool fromCurrent);
  void DoPolyPoly(const TEmfRecord& record, TPointReader read, size_t pointSize, bool polygons);
  void DoPolyDraw(const TEmfRecord& record, TPointReader read, size_t pointSize);
  void DoMoveTo(const TEmfRecord& record);
  void DoLineTo(const TEmfRecord& record);
  void DoSetPixel(const TEmfRecord& record);
  void DoFillRegion(const TEmfRecord& record);
  void DoCreatePen(const TEmfRecord& record, bool extended);
  // Geometric pens (wide ones) have ends, joins and dashes in their own
  // widths; cosmetic ones are one pixel wide.
  static bool IsGeometricPen(uint32_t style, double width, bool extended);
  // A pen's PDF line cap and join from its style, width and kind.
  static std::pair<int32_t, int32_t> PenEnds(uint32_t style, double width, bool extended);
  // The painter's line width for a pen `logicalWidth` wide (0: one pixel)
  // under the mapping as it stands, and the selected pen's width set so.
  double PenLineWidth(double logicalWidth) const;
  void ApplyPenWidth();
  // A pen's dashes as the text of PDF's dash operator ("[] 0 d" solid).
  std::string PenDash(const TEmfRecord& record, uint32_t style, double width, bool extended) const;
  void DoCreateBrush(const TEmfRecord& record);
  void DoCreateWhiteBrush(const TEmfRecord& record, bool keepFill);
  void DoSelectObject(uint32_t index);
  void SelectStockObject(uint32_t index);
  void SelectBrushEntry(const std::string& text);
  void SelectPenEntry(const std::string& text);
  void DoDeleteObject(uint32_t index);
  void DoIntersectClipRect(const TEmfRecord& record);
  void DoSelectClipPath(int32_t mode);
  void DoExtSelectClipRegion(const TEmfRecord& record);
  void DoPaintPath(uint32_t type);
  static void AddOrReplace(std::vector<TObjectEntry>& table, uint32_t index, std::string text);

  // ---- Rectangles, ellipses and arcs (ZarvelMetafileShapes.cpp)
  void DoRectangle(const TEmfRecord& record);
  void DoRoundRect(const TEmfRecord& record);
  void DoEllipse(const TEmfRecord& record);
  void DoArc(const TEmfRecord& record, uint32_t type);
  void DoAngleArc(const TEmfRecord& record);
  void AddBoxToPath(double left, double top, double right, double bottom);
  void AddRoundRectToPath(double left, double top, double right, double bottom, double rx, double ry);
  void AddEllipseToPath(double left, double top, double right, double bottom);
  // Curves along the ellipse around (cx, cy) from parameter angle `from`
  // (radians; a point is (cx + rx cos t, cy + ry sin t) in logical units)
  // through `sweep`, from the path's current point.
  void AddEllipticArc(double cx, double cy, double rx, double ry, double from, double sweep);

  // ---- Hatched fills (ZarvelMetafileHatch.cpp)
  // Paints the open path with the hatched brush as GDI does: the background
  // colour under the hatch when the background mode is opaque, the hatch
  // lines (one pixel wide, eight apart) clipped to the path,
  // then the outline when `stroke`. False, the path kept, once the file's
  // hatch lines are spent.
  bool PaintHatched(bool stroke, bool evenOdd);
  // The open path's bounding box (left, bottom, right, top), from its text.
  std::optional<std::array<double, 4>> PathBox() const;
  void DrawHatchLines(const std::array<double, 4>& box, const THatch& hatch);

  // ---- Bitmaps, raster operations, gradients (ZarvelMetafileBitmaps.cpp)
  struct TBlitFields;
  std::optional<TPDFRaster> DecodeDIB(const TEmfRecord& record, size_t infoOffsetField, size_t bitsOffsetField,
                                      bool bottomUpSource, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t rop) const;
  bool DispatchBitmap(const TEmfRecord& record);
  void DoBlit(const TEmfRecord& record, const TBlitFields& fields);
  void DoMaskBlit(const TEmfRecord& record);
  void DoPlgBlit(const TEmfRecord& record);
  void DoTransparentBlit(const TEmfRecord& record);
  void DoAlphaBlend(const TEmfRecord& record);
  void DoGradientFill(const TEmfRecord& record);
  void GradientRectangles(const TEmfRecord& record, uint32_t vertices, uint32_t meshes, bool vertical);
  void GradientTriangles(const TEmfRecord& record, uint32_t vertices, uint32_t meshes);
  void PlaceImage(const std::string& name, double x, double y, double width, double height, double shearX,
                  double shearY);
  void DrawBrushBox(int32_t x, int32_t y, int32_t width, int32_t height);
  std::string AlphaStateName(double alpha);
  int32_t GradientStep(bool vertical) const;
  // How many marks the next gradient record may write.
  int64_t GradientMarkLimit() const;

  // ---- Fonts and text (ZarvelMetafileText.cpp)
  void DoCreateFont(const TEmfRecord& record);
  void SelectFontEntry(const std::string& text);
  void SelectFont(std::string_view face, bool bold, double height, bool italic);
  // Fonts are named by their index in the play's font list.
  std::optional<size_t> FindFont(std::string_view name) const;
  std::optional<size_t> MakeFont(std::string_view name);
  // The font in force, for use at once (a later font may move it), or nil.
  const TMetafileFont* CurrentFont() const;
  void SetPainterFont(size_t font, double height);
  double FontSize(const TPDFFont& font, double height) const;
  bool IsInstalled(std::string_view face);
  void DoExtTextOut(const TEmfRecord& record, bool wide);
  void DoPolyTextOut(const TEmfRecord& record, bool wide);
  void DoSmallTextOut(const TEmfRecord& record);
  // ETO_OPAQUE: the text record's rectangle (logical, at `at`) filled with
  // the background colour.
  void FillOpaqueRectangle(const TEmfRecord& record, size_t at);
  // One text entry (reference point at `at`, EMRTEXT layout).
  void TextEntry(const TEmfRecord& record, size_t at, bool wide);
  std::string GlyphsToText(std::u16string_view glyphs);
  void OutputText(int32_t x, int32_t y, std::span<const double> advances, std::string_view text);
  // The painter's text state brought to the metafile's before a run.
  void RefreshTextFont();
  std::string SetTextRenderMode();
  void SetTextBackground();
  void SetTextUnderline();
  double BaselineDrop();
  // After a run from the current position: the position past its end.
  void MoveCurrentPointPast(int32_t x, int32_t y, std::string_view text);
  // The text's angle on the page in tenths of a degree, counter-clockwise:
  // the font's escapement turned by the mapping.
  double TextAngle() const;

  TPDFStructure* fStructure;
  TMetafileLists* fLists;
  TMetafileImageSink* fImages;
  TPDFPainter fPainter;

  std::vector<TObjectEntry> fFontTable, fBrushTable, fPenTable;
  std::vector<TSavedState> fSavedStates;
  double fFontHeight = 0;
  // The brush colour and fill text the last text run set, to skip setting
  // the same again.
  uint32_t fTextFillColor = 0xFFFFFFFF;
  std::string fTextFillText;
  std::optional<std::vector<std::string>> fInstalledFonts;
  std::map<std::string, bool, std::less<>> fInstalledCache;
  std::vector<std::string> fUnsupported;

  int32_t fPolyFillMode = 1;
  uint32_t fBrushColor = 0xFFFFFF;
  int32_t fTextRenderMode = 0;
  bool fBrushOn = true;
  int64_t fGradientMarksLeft = kMaxGradientMarksPerFile;
  std::optional<THatch> fHatch;  // the selected brush's hatch, if it has one
  int64_t fHatchLinesLeft = kMaxHatchLinesPerFile;
  bool fPenOn = false;
  // The selected pen's width in logical units, 0 for one pixel.
  double fPenWidth = 0;
  bool fInPath = false;
  TPoint fCurrentPoint;
  std::array<int32_t, 2> fCurrentPointLogical{};
  int32_t fArcDirection = 1;
  int32_t fBackgroundMode = 1;
  uint32_t fBackgroundColor = 0xFFFFFF;
  uint32_t fTextAlign = 0;
  int32_t fClipDepth = 0;
  int32_t fICMMode = 2;
  std::optional<size_t> fCurrentFont;
  bool fFontUnderline = false;
  bool fFontSymbol = false;
  int32_t fFontEscapement = 0;
  std::array<int32_t, 4> fDeviceSize{};
  int32_t fMapMode = 1;
  TEmfTransform fFrameTransform, fWorldTransform, fPageTransform;
  bool fProportionsKept = false;
  std::array<int32_t, 2> fWindowOrg{}, fWindowExt{1, 1}, fViewportOrg{}, fViewportExt{1, 1};
  TEmfTransform fMatrix, fDeviceMatrix;
  int32_t fRecordNumber = 0;
  // Per font: glyph index -> Windows-1252 code, built when glyph-index text
  // first needs it.
  std::map<const TPDFFont*, std::map<uint32_t, char>> fGlyphCodes;
};

}  // namespace zarvel
