// Glyph procedures drawn through the content painter, so that their paths
// and numbers are written exactly as page content is.
#include "content/ZarvelPainterGlyphPaths.h"

#include <memory>
#include <string>

#include "content/ZarvelPainter.h"
#include "fonts/ZarvelGlyphPathWriter.h"

namespace zarvel {

namespace {

// The painter builds the path text; the writer keeps the painted paths
// itself, since the painter would put its graphics state (colours, line
// style) in front of the first one, and a glyph procedure that declares its
// box with "d1" must not set colours.
class TPainterGlyphPathWriter final : public TGlyphPathWriter {
public:
  TPainterGlyphPathWriter() { NewPainter(); }
  void StartPath(double x, double y) override { fPainter->StartPath(x, y); }
  void MovePath(double x, double y) override { fPainter->MovePath(x, y); }
  void LineTo(double x, double y) override { fPainter->LineTo(x, y); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    fPainter->CurveTo(x1, y1, x2, y2, x3, y3);
  }
  void ClosePath() override { fPainter->ClosePath(); }
  void FillPath() override {
    if (!fPainter->PathOpen()) return;
    fContent.append(fPainter->PathBuffer());
    fContent.append("f\n");
    NewPainter();
  }
  // Ends with a line feed, as the painter's content always does.
  std::string Content() const override { return fContent.empty() ? std::string("\n") : fContent; }

private:
  void NewPainter() {
    fPainter = std::make_unique<TPDFPainter>();
    fPainter->SetPrecision(2);
  }

  std::unique_ptr<TPDFPainter> fPainter;
  std::string fContent;
};

std::unique_ptr<TGlyphPathWriter> NewPainterGlyphPathWriter() { return std::make_unique<TPainterGlyphPathWriter>(); }

}  // namespace

void InstallPainterGlyphPathWriter() { SetGlyphPathWriterFactory(NewPainterGlyphPathWriter); }

}  // namespace zarvel
