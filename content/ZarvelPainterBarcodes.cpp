// Barcodes on the page: one-dimensional symbols scaled into a box, and Data
// Matrix symbols as one filled square per dark module.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ZarvelBarcode.h"
#include "content/ZarvelDataMatrix.h"
#include "content/ZarvelPainter.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// POSTNET's geometry is fixed in points, whatever the box.
constexpr double kPostnetPitch = 3.6;
constexpr double kPostnetBarWidth = 1.44;
constexpr double kPostnetTall = 9;
constexpr double kPostnetShort = 3.6;
// Bearer bars are three narrow Interleaved 2 of 5 elements thick.
constexpr double kBearerThickness = 6;
constexpr double kReduction = 0.1;

// The option codes of EAN-13 and the option bits of Interleaved 2 of 5.
#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kEAN13##Name = Value;
#include "api/codes/ZarvelEAN13Options.inc"
#undef ZARVEL_CODE
#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kI2of5##Name = Value;
#include "api/codes/ZarvelInterleaved2of5Options.inc"
#undef ZARVEL_CODE

struct TBarcodeFrame {
  double Angle = 0;
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};

// The local frame of a rotation: the symbol always fills the caller's box.
TBarcodeFrame FrameOf(uint8_t rotation, double left, double top, double width, double height) {
  switch (rotation) {
    case 1: return {-90, left, top, height, width};
    case 2: return {90, left + width, top - height, height, width};
    case 3: return {180, left + width, top, width, height};
    default: return {0, left, top - height, width, height};
  }
}

bool IsGuardBar(size_t index) {
  return std::find(std::begin(kEAN13GuardBars), std::end(kEAN13GuardBars), static_cast<int32_t>(index)) !=
         std::end(kEAN13GuardBars);
}

// Six digits span 42 modules: the font size follows from their width at
// size 10. A font whose digits have no width gets no digits at all.
void DrawEANDigits(TPDFPainter& painter, std::string_view digits, double width, int32_t total, bool quietZoneMark) {
  const TPainterTextState& state = painter.TextState();
  if (state.Font == nullptr) return;
  const TPainterFont font{state.Font, state.FontId, state.Font->ResourceName};
  painter.SetFontState(font, 10);
  const double digitsWidth = painter.TextWidth(digits.substr(1, 6));
  const double size = (42.0 / total * width) / digitsWidth * 10;
  if (!(digitsWidth > 0) || !std::isfinite(size) || size <= 0) return;
  painter.SetFontState(font, size);
  const double module = width / total;
  const double baseline = -painter.GetTextAscent() - module;
  painter.SetTextAlignment(0);
  painter.DrawText(digits.substr(0, 1), -11 * module, baseline);
  painter.SetTextAlignment(1);
  painter.DrawText(digits.substr(1, 6), 24.5 * module, baseline);
  painter.DrawText(digits.substr(7, 6), 70.5 * module, baseline);
  if (quietZoneMark) {
    painter.SetTextAlignment(2);
    const double gap = std::max(7 * module, painter.TextWidth(">") + module);
    painter.DrawText(">", width + gap, baseline);
  }
  painter.SetTextAlignment(0);
}

}  // namespace

bool TPDFPainter::DrawBarcode(std::string_view text, int32_t barcodeType, double left, double top, double width,
                              double height, int32_t options, uint8_t rotation, bool reduceBars) {
  if (!AllFinite({left, top, width, height, left + width, top - height})) return false;
  TBarArray bars;
  const int32_t total = EncodeBarcode(barcodeType, text, bars);
  if (total <= 0) return false;
  const TBarcodeFrame frame = FrameOf(rotation, left, top, width, height);
  const double W = frame.Width, H = frame.Height;
  const double module = W / total;

  WriteText("q", '\n');
  WriteText(fFillColorText, '\n');
  const double a = frame.Angle * kRadiansPerDegree;
  WriteNumbers({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), frame.X, frame.Y}, "cm");

  const bool eanDigits =
      barcodeType == kBarcodeEAN13 && (options == kEAN13GuardsDigits || options == kEAN13GuardsDigitsMark);
  if (barcodeType == kBarcodePostnet) {
    double x = (W - (total * kPostnetPitch - 2.16)) / 2;
    const double bottom = H - (H - kPostnetTall) / 2 - kPostnetTall;
    for (const TBarElement& bar : bars) {
      WriteNumbers({x, bottom, kPostnetBarWidth, bar.IsBar ? kPostnetTall : kPostnetShort}, "re");
      x += kPostnetPitch;
    }
  } else {
    const bool longGuards =
        barcodeType == kBarcodeEAN13 &&
        (options == kEAN13LongGuards || options == kEAN13GuardsDigits || options == kEAN13GuardsDigitsMark);
    double x = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
      const double w = bars[i].Width * module;
      if (bars[i].IsBar) {
        const double h = longGuards && IsGuardBar(i) ? -H - 5 * module : -H;
        if (reduceBars) {
          WriteNumbers({x + w * kReduction / 2, H, w - w * kReduction, h}, "re");
        } else {
          WriteNumbers({x, H, w, h}, "re");
        }
      }
      x += w;
    }
  }
  WriteText("f", '\n');

  if (barcodeType == kBarcodeInterleaved2of5 && (options & kI2of5BearerBars) != 0) {
    WriteNumbers({0, H - kBearerThickness, W, kBearerThickness}, "re f");
    WriteNumbers({0, 0, W, kBearerThickness}, "re f");
  }
  if (eanDigits) DrawEANDigits(*this, text, W, total, options == kEAN13GuardsDigitsMark);
  WriteText("Q", '\n');
  // "Q" put back the state from before "q": what was written inside (the
  // text state of the digits) no longer holds.
  InvalidateState();
  NotifyOwner();
  return true;
}

bool TPDFPainter::DrawDataMatrixSymbol(std::string_view text, double x, double y, double moduleSize,
                                       int32_t symbolSize) {
  if (!AllFinite({x, y, moduleSize})) return false;
  TPDFDataMatrix symbol(symbolSize);
  if (!symbol.Encode(text)) return false;
  const double m = moduleSize;
  const int32_t rows = symbol.Rows(), cols = symbol.Cols();
  if (!AllFinite({x + cols * m, y - rows * m})) return false;
  WriteText("1 1 1 rg", '\n');
  WriteNumbers({x, y - rows * m, cols * m, rows * m}, "re");
  WriteText("f", '\n');
  WriteText("0 0 0 rg", '\n');
  // A row's run of dark modules is one rectangle: the content is about half
  // as long, and antialiasing readers show no hairline seams inside the run.
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= cols;) {
      if (symbol.GetModule(r, c) != 1) {
        ++c;
        continue;
      }
      const int32_t first = c;
      while (c <= cols && symbol.GetModule(r, c) == 1) ++c;
      WriteNumbers({x + (first - 1) * m, y - r * m, (c - first) * m, m}, "re");
    }
  }
  WriteText("f", '\n');
  // The content now fills in black whatever the painter remembers.
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
  NotifyOwner();
  return true;
}

}  // namespace zarvel
