// The writer of glyph-procedure paths. The font makers that draw glyphs as
// content (subset fonts written as Type 3) cannot reach the content
// painter, which lives beside them; the content side installs a writer
// factory here once, and the font makers draw through it.
#pragma once

#include <memory>
#include <string>

namespace zarvel {

// Coordinates in glyph space; numbers are written as the installed painter
// writes them, with two decimals.
class TGlyphPathWriter {
public:
  virtual ~TGlyphPathWriter() = default;
  // A new path at (x, y), dropping any unpainted one.
  virtual void StartPath(double x, double y) = 0;
  virtual void MovePath(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void ClosePath() = 0;
  // Fills the open path ("f"); nothing without one. No graphics state is
  // ever written: a glyph procedure takes its colour from the text.
  virtual void FillPath() = 0;
  // The content written so far.
  virtual std::string Content() const = 0;
};

using TGlyphPathWriterFactory = std::unique_ptr<TGlyphPathWriter> (*)();

// Installs the factory; a later call replaces it. Safe from any thread.
void SetGlyphPathWriterFactory(TGlyphPathWriterFactory factory);
// A new writer; nil while no factory is installed.
std::unique_ptr<TGlyphPathWriter> NewGlyphPathWriter();

}  // namespace zarvel
