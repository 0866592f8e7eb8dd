// Glyph procedures drawn through the content painter, so that their paths
// and numbers are written exactly as page content is.
#include "content/ZarvelPainterGlyphPaths.h"

#include <memory>
#include <string>

#include "content/ZarvelPainter.h"
#include "fonts/ZarvelGlyphPathWriter.h"

namespace zarvel {

namespace {

class TPainterGlyphPathWriter final : public TGlyphPathWriter {
public:
  TPainterGlyphPathWriter() { fPainter.SetPrecision(2); }
  void StartPath(double x, double y) override { fPainter.StartPath(x, y); }
  void MovePath(double x, double y) override { fPainter.MovePath(x, y); }
  void LineTo(double x, double y) override { fPainter.LineTo(x, y); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    fPainter.CurveTo(x1, y1, x2, y2, x3, y3);
  }
  void ClosePath() override { fPainter.ClosePath(); }
  void FillPath() override { fPainter.DrawPath(true, false); }
  std::string Content() const override { return fPainter.GetContent(); }

private:
  TPDFPainter fPainter;
};

std::unique_ptr<TGlyphPathWriter> NewPainterGlyphPathWriter() { return std::make_unique<TPainterGlyphPathWriter>(); }

}  // namespace

void InstallPainterGlyphPathWriter() { SetGlyphPathWriterFactory(NewPainterGlyphPathWriter); }

}  // namespace zarvel
