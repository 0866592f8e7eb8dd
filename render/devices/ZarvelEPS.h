// The EPS writer: a drawing canvas that writes PostScript lines, with a
// small procedure set that maps the PDF operator names onto PostScript, so
// paths read much as they do in PDF. The renderer writes the header before
// the page and the trailer after it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelGenericCanvas.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

class TPDFEPSExport final : public TPDFGenericCanvas {
public:
  // Encoded image data is written in lines of at most this many characters.
  static constexpr size_t kDataLineLength = 255;

  // TPDFGenericCanvas
  void BeginPath() override { WriteLine("n"); }
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void QuadCurveTo(double cx, double cy, double x, double y) override;
  void ClosePath() override { WriteLine("h"); }
  void StrokePath() override { WriteLine("s"); }
  void FillPath() override { WriteLine("f"); }
  void FillStrokePath() override;
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}

  // One line; a last blank is dropped.
  void WriteLine(std::string_view text);
  static std::string FormatNumber(double value);

  // The page box x1 y1 x2 y2, turned clockwise by rotation (0, 90, 180 or
  // 270) as the page's /Rotate shows it: a turned page's bounding box starts
  // at the origin and the content is mapped onto it.
  void WriteHeader(double x1, double y1, double x2, double y2, int32_t rotation = 0);
  void WriteTrailer();
  void ConcatMatrix(double a, double b, double c, double d, double e, double f);
  void WriteFillPath(bool evenOdd) { WriteLine(evenOdd ? "f*" : "f"); }
  void WriteStrokePath() { WriteLine("s"); }
  void NewPath() { WriteLine("n"); }
  void WriteClosePath() { WriteLine("h"); }
  void WriteMoveTo(double x, double y);
  void WriteLineTo(double x, double y);
  void WriteCurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void CurveToV(double x2, double y2, double x3, double y3);
  void CurveToY(double x1, double y1, double x3, double y3);
  void SaveState();
  void RestoreState();
  void SetLineWidth(double width);
  void SetLineCap(int32_t cap);
  void SetLineJoin(int32_t join);
  void SetMiterLimit(double limit);
  // The dash of the strokes that follow, in the current coordinates;
  // written when it differs from the dash in force. A pattern PostScript
  // refuses (a negative length, or none above zero) is a solid line, as
  // PDF readers draw it.
  void SetDash(const std::vector<double>& lengths, double phase);
  void Clip(bool evenOdd) { WriteLine(evenOdd ? "W*" : "W"); }
  // Written when it differs from the colour last written; the first colour
  // of a page is always written.
  void SetColor(std::string_view command);
  // The 24-bit image fills the unit square of the current coordinates; the
  // mask (its blue channel, white opaque) is dithered to one bit at twice
  // its size. An id already written only repaints. Each painting sets
  // DeviceRGB inside a save of its own.
  void WriteImage(const TPDFRaster& image, const TPDFRaster* mask, std::string_view id);

  // Every line followed by CR LF.
  std::string SaveToString() const;

  const std::vector<std::string>& Lines() const { return fLines; }
  const std::string& CurrentColor() const { return fCurrentColor; }

private:
  void WriteEncodedData(std::string_view bytes);
  bool WriteMask(const TPDFRaster& mask, const std::string& id, int32_t& width, int32_t& height);
  void WriteImageDictionary(const std::string& name, int32_t width, int32_t height, const std::string& source,
                            int32_t bits, std::string_view decode);

  std::vector<std::string> fLines;
  std::set<std::string, std::less<>> fWrittenImages;
  // Written images whose mask could not be written: they repaint unmasked.
  std::set<std::string, std::less<>> fWithoutMask;
  std::vector<std::string> fCustomColors;
  // What a grestore brings back of what the writer tracks.
  struct TWrittenState {
    std::string Color;
    std::string Dash;
  };
  std::vector<TWrittenState> fStateStack;
  std::string fCurrentColor;
  std::string fCurrentDash;
  double fCurrentX = 0, fCurrentY = 0;
};

}  // namespace zarvel
