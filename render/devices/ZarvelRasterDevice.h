// The raster device: content drawn on the raster canvas (render/ZarvelDravin.*)
// over a platform drawing surface. Points go through the current matrix into
// output space; the pen, fill and opacity are set from the graphics state
// just before each paint.
#pragma once

#include <cstdint>
#include <vector>

#include "render/ZarvelDravin.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

// Clips the canvas to a form's or appearance's box [x0 y0 x1 y1] taken
// through `matrix`: such content paints inside its box only.
void ClipToBox(TPDFDravin& canvas, const TPDFMatrix& matrix, const double box[4]);

class TPDFRasterDevice final : public TPDFRenderDevice {
public:
  // Draws on `canvas` (not owned) at `resolution` dots per inch.
  TPDFRasterDevice(TPDFDravin& canvas, double resolution) : fCanvas(canvas), fResolution(resolution) {}

  uint32_t SaveState() override;
  void RestoreState() override;
  void RestoreClip(uint32_t token) override { fCanvas.RestoreClip(token); }

  void BeginPath() override { fCanvas.BeginPath(); }
  void MoveTo(double x, double y, const TPDFMatrix& m) override;
  void LineTo(double x, double y, const TPDFMatrix& m) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, const TPDFMatrix& m) override;
  void CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix& m) override;
  void CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix& m) override;
  void Rectangle(double x, double y, double w, double h, const TPDFMatrix& m) override;
  void ClosePath() override { fCanvas.ClosePath(); }
  void EndPath() override { fCanvas.EndPath(); }
  void Clip(bool evenOdd) override { fCanvas.SetClip(evenOdd ? 2 : 1); }
  void PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix& m) override;

  void BeginForm(const TPDFMatrix& formMatrix, const double* box, const TPDFMatrix& placed) override;
  void BeginAnnotation(const TPDFMatrix& boxToPage, const TPDFMatrix& placed, const double* box) override;
  void EndAnnotation() override;

  TPDFGenericCanvas* GlyphCanvas() override { return &fCanvas; }
  void BeginTextShow(const TPDFGraphicsState& state, const TPDFMatrix& m) override;
  void PaintText(const TPDFGraphicsState& state, const TPDFMatrix& m) override;
  void ClipToText(const TPDFGenericShape& outlines) override;

  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;
  void DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix& m, size_t position) override;

private:
  void SetupStroke(const TPDFGraphicsState& state, const TPDFMatrix& m);
  void SetupFill(const TPDFGraphicsState& state, uint8_t rule);
  void SetCurrentPoint(const TPDFPoint& p) { fCurrent = p; }

  TPDFDravin& fCanvas;
  double fResolution;
  // The current point in output space, which "v" starts from; saved and
  // restored with the interpreter's states, as content nests them.
  TPDFPoint fCurrent{10, 700};
  std::vector<TPDFPoint> fSavedPoints;
  std::vector<uint32_t> fAnnotationClips;
};

}  // namespace zarvel
