// The raster device: content drawn on the raster canvas (ZarvelDravin.*)
// over a platform drawing surface: a bitmap it makes, a metafile recording
// (EMF or WMF) it makes, or the page of a print job it is handed. Points go
// through the current matrix into output space; the pen, fill and opacity
// are set from the graphics state just before each paint.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "images/ZarvelRaster.h"
#include "render/devices/ZarvelDravin.h"
#include "render/devices/ZarvelGDIPlus.h"
#include "render/devices/ZarvelGlyphCache.h"
#include "render/devices/ZarvelMetafileSurface.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

// What the raster device needs of a printer: the surface of the page being
// printed and the device capabilities of its context.
class TPDFPrintTarget {
public:
  // The device capability indexes the device reads.
  static constexpr int32_t kHorzRes = 8;
  static constexpr int32_t kVertRes = 10;
  static constexpr int32_t kPhysicalWidth = 110;
  static constexpr int32_t kPhysicalHeight = 111;
  static constexpr int32_t kPhysicalOffsetX = 112;
  static constexpr int32_t kPhysicalOffsetY = 113;

  virtual ~TPDFPrintTarget() = default;
  // nullptr when no page is being printed.
  virtual platform::TDrawingSurface* PageSurface() = 0;
  virtual int32_t DeviceCaps(int32_t index) const = 0;
  // Dots per inch of the page surface.
  virtual double Resolution() const = 0;
  // The surface font of an embedded font program, made once for the whole
  // job so that the job embeds one subset of each program; nullptr when the
  // target shows no text or the program cannot be read.
  virtual platform::TSurfaceFont* SurfaceFontOf(const TPDFFontCollectionData& /*font*/) { return nullptr; }
};

// Clips the canvas to a form's or appearance's box [x0 y0 x1 y1] taken
// through `matrix`: such content paints inside its box only.
void ClipToBox(TPDFDravin& canvas, const TPDFMatrix& matrix, const double box[4]);

class TPDFRasterDevice final : public TPDFRenderDevice {
public:
  enum class TTarget : uint8_t {
    Bitmap,            // a 24-bit page, the page's rotation applied
    WindowsMetafile,   // a placeable WMF of the unrotated page
    EnhancedMetafile,  // an EMF of the unrotated page
    PrinterPage,       // the page of Printer's job, placed as the print options say
  };

  explicit TPDFRasterDevice(TTarget target) : fTarget(target) {}
  ~TPDFRasterDevice() override;

  TGDIPlusSettings GDIPlusSettings;
  // PrinterPage only.
  TPDFPrintTarget* Printer = nullptr;  // not owned
  uint8_t PrintScaleMode = 0;          // 0 actual size, 1 fit, 2 shrink only
  bool PrintAutoRotate = false;
  // Bitmap only: glyphs filled in one colour are painted from coverage
  // masks rasterized once each (ZarvelGlyphCache.h) rather than as outlines
  // each time. Off, every glyph is an outline, as a check of the masks.
  bool UseGlyphCache = true;
  // A cache kept by the caller across pages drawn with the same fonts (not
  // owned); nullptr for the device's own, which lasts the page.
  TPDFGlyphCache* SharedGlyphCache = nullptr;
  // Bitmap only: the caller's string the page is drawn in (not owned;
  // sized by the device), for FinishBitmapAsBMP to turn into the file where
  // it lies, so that a page is never held twice. nullptr: pixel memory.
  std::string* OutputMemory = nullptr;

  // ---- Results of the last page
  // The bitmap's surface (nullptr for the other targets or a refused page).
  platform::TDrawingSurface* BitmapSurface() const { return fBitmap.get(); }
  // The 24-bit page (empty without a bitmap).
  TPDFRaster TakeBitmap() const;
  // The bitmap written straight into a 24-bit BMP file, as WriteBMP writes
  // TakeBitmap's raster; false without a bitmap.
  bool TakeBitmapAsBMP(std::string& out) const;
  // The same file written into OutputMemory over the bitmap's own pixels,
  // which are gone after; false without a bitmap drawn there.
  bool FinishBitmapAsBMP();
  // The metafile's bytes; empty for the other targets or without a page.
  std::string FinishMetafile();
  // The targets themselves, taken out of the device.
  std::unique_ptr<platform::TDrawingSurface> ReleaseBitmap() { return std::move(fBitmap); }
  std::unique_ptr<TPDFMetafileSurface> ReleaseMetafile() { return std::move(fMetafile); }

  bool BeginPage(TPDFPageFrame& frame) override;

  uint32_t SaveState() override;
  void RestoreState() override;
  void RestoreClip(uint32_t token) override { fCanvas->RestoreClip(token); }

  void BeginPath() override { fCanvas->BeginPath(); }
  void MoveTo(double x, double y, const TPDFMatrix& m) override;
  void LineTo(double x, double y, const TPDFMatrix& m) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, const TPDFMatrix& m) override;
  void CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix& m) override;
  void CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix& m) override;
  void Rectangle(double x, double y, double w, double h, const TPDFMatrix& m) override;
  void ClosePath() override { fCanvas->ClosePath(); }
  void EndPath() override { fCanvas->EndPath(); }
  void Clip(bool evenOdd) override { fCanvas->SetClip(evenOdd ? 2 : 1); }
  void PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix& m) override;

  void BeginForm(const TPDFMatrix& formMatrix, const double* box, const TPDFMatrix& placed) override;
  bool BeginGroup() override;
  void EndGroup(double alpha) override;
  void BeginAnnotation(const TPDFMatrix& boxToPage, const TPDFMatrix& placed, const double* box) override;
  void EndAnnotation() override;

  TPDFGenericCanvas* GlyphCanvas() override { return fCanvas.get(); }
  void BeginTextShow(const TPDFGraphicsState& state, const TPDFMatrix& m) override;
  // On a printer page, glyphs of an embedded TrueType, Type 1 or CFF
  // program filled in one colour go to the page as text of that program; on
  // a bitmap, glyphs filled in one colour are painted from the glyph cache.
  bool ShowGlyphAsText(const TPDFShownGlyph& glyph) override;
  void PaintText(const TPDFGraphicsState& state, const TPDFMatrix& m) override;
  void ClipToText(const TPDFGenericShape& outlines) override;
  void HoldPath() override { fHeldPaths.push_back(fCanvas->TakePath()); }
  void ResumePath() override;

  // Images are painted with the state's fill alpha and, on a bitmap, an
  // upright or quarter-turned one thinner than two pixels (a rule) covers
  // every pixel it touches.
  void BeginImage(const TPDFGraphicsState& state) override;
  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;
  void DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix& m, uint64_t serial) override;

private:
  TPDFMatrix ImageMatrix(const TPDFMatrix& m) const;
  bool BeginBitmap(TPDFPageFrame& frame);
  bool BeginMetafile(TPDFPageFrame& frame);
  bool BeginPrinterPage(TPDFPageFrame& frame);
  // The page matrix of a surface target turned by `rotation`.
  static TPDFMatrix TargetMatrix(const TPDFPageFrame& frame, int32_t rotation);
  TPDFMatrix PrinterMatrix(const TPDFPageFrame& frame) const;
  void Attach(platform::TDrawingSurface* surface);
  void SetupStroke(const TPDFGraphicsState& state, const TPDFMatrix& m);
  void SetupFill(const TPDFGraphicsState& state, uint8_t rule);
  void SetCurrentPoint(const TPDFPoint& p) { fCurrent = p; }
  // The glyph of the surface font `key` names, 0 for none.
  static uint32_t SurfaceGlyphOf(platform::TSurfaceFont& font, const TPDFFontCollectionData& data,
                                 std::string_view key);
  void ShowTextRun();
  bool ShowGlyphOfProgram(const TPDFShownGlyph& glyph);
  bool ShowGlyphFromCache(const TPDFShownGlyph& glyph);

  TTarget fTarget;
  std::unique_ptr<platform::TDrawingSurface> fBitmap;
  std::unique_ptr<TPDFMetafileSurface> fMetafile;
  // A fresh canvas for each page; without a surface it draws nothing.
  std::unique_ptr<TPDFDravin> fCanvas = std::make_unique<TPDFDravin>();
  double fResolution = 72;
  // The current point in output space, which "v" starts from; saved and
  // restored with the interpreter's states, as content nests them.
  TPDFPoint fCurrent{10, 700};
  std::vector<TPDFPoint> fSavedPoints;
  std::vector<uint32_t> fAnnotationClips;
  // Paths content was building when text came, innermost last.
  std::vector<TPDFDravin::TPendingPath> fHeldPaths;
  // The glyphs of the show being drawn that go to the surface as text, all
  // of one font and matrix.
  struct TTextRun {
    platform::TSurfaceFont* Font = nullptr;
    double Matrix[4] = {};
    std::vector<platform::TSurfaceGlyph> Glyphs;
  };
  bool fTextAsGlyphs = false;
  TTextRun fTextRun;
  bool fGlyphMasks = false;
  TPDFGlyphCache fGlyphCache;
};

}  // namespace zarvel
