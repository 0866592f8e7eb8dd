// Colours, line style, dashes and the graphics-state operators of the painter.
#include <cmath>
#include <iterator>

#include "content/ZarvelPainter.h"

#include "api/codes/ZarvelCodeValues.h"
#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Components outside 0..1 are clamped; NaN is taken as 0, since no reader
// can be handed a colour that is not a number.
double Clamp01(double value) {
  if (!(value > 0)) return 0;
  return value > 1 ? 1 : value;
}

// The line end and corner codes the public descriptions name; any other
// means 0.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
constexpr int32_t kLineCaps[] = {
#include "api/codes/ZarvelLineCaps.inc"
};
constexpr int32_t kLineJoins[] = {
#include "api/codes/ZarvelLineJoins.inc"
};
#undef ZARVEL_CODE
// The line style text writes each code as one digit.
static_assert(IsConsecutiveFrom(kLineCaps, 0) && std::size(kLineCaps) <= 10);
static_assert(IsConsecutiveFrom(kLineJoins, 0) && std::size(kLineJoins) <= 10);

// The digit a line style writes for a cap or join; -1 for anything else.
int32_t OneDigitCode(double value) {
  if (!(value >= 0 && value <= 9) || value != std::floor(value)) return -1;
  return static_cast<int32_t>(value);
}

}  // namespace

void TPDFPainter::AppendColor(std::string& out, std::initializer_list<double> components,
                              std::string_view op) const {
  out.clear();
  for (double c : components) AppendNumberText(out, Clamp01(c));
  out.append(op);
}

void TPDFPainter::SetFillColor(double red, double green, double blue) {
  AppendColor(fFillColorText, {red, green, blue}, "rg");
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
}

void TPDFPainter::SetLineColor(double red, double green, double blue) {
  AppendColor(fLineColorText, {red, green, blue}, "RG");
  MarkChanged(TPainterState::LineColor);
}

void TPDFPainter::SetFillColorCMYK(double cyan, double magenta, double yellow, double black) {
  AppendColor(fFillColorText, {cyan, magenta, yellow, black}, "k");
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
}

void TPDFPainter::SetLineColorCMYK(double cyan, double magenta, double yellow, double black) {
  AppendColor(fLineColorText, {cyan, magenta, yellow, black}, "K");
  MarkChanged(TPainterState::LineColor);
}

// Colour-space and pattern names are resource names the document made and
// entered in the page; they are written as given.
void TPDFPainter::SetFillColorSep(std::string_view colorSpace, double tint) {
  fFillColorText.clear();
  fFillColorText += '/';
  fFillColorText += colorSpace;
  fFillColorText += " cs ";
  AppendNumberText(fFillColorText, tint);
  fFillColorText.append("scn");
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
}

void TPDFPainter::SetLineColorSep(std::string_view colorSpace, double tint) {
  fLineColorText.clear();
  fLineColorText += '/';
  fLineColorText += colorSpace;
  fLineColorText += " CS ";
  AppendNumberText(fLineColorText, tint);
  fLineColorText.append("SCN");
  MarkChanged(TPainterState::LineColor);
}

void TPDFPainter::SetFillShader(std::string_view pattern) {
  fFillColorText.assign("/Pattern cs /").append(pattern).append(" scn");
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
}

void TPDFPainter::SetLineShader(std::string_view pattern) {
  fLineColorText.assign("/Pattern CS /").append(pattern).append(" SCN");
  MarkChanged(TPainterState::LineColor);
}

// The number text ends in a blank, so two blanks stand before "w".
void TPDFPainter::RebuildLineStyle() {
  fLineStyleText.clear();
  AppendNumberText(fLineStyleText, fLineWidth);
  fLineStyleText.append(" w ");
  fLineStyleText.push_back(static_cast<char>('0' + fLineCap));
  fLineStyleText.append(" J ");
  fLineStyleText.push_back(static_cast<char>('0' + fLineJoin));
  fLineStyleText.append(" j");
  MarkChanged(TPainterState::LineStyle);
}

// The operand before each of "w", "J" and "j"; what is missing or out of
// range keeps its default (width 1, cap and join 0), as the text a caller
// handed back may be damaged.
void TPDFPainter::ReadLineStyle(std::string_view text) {
  fLineStyleText.assign(text);
  fLineWidth = 1.0;
  fLineCap = 0;
  fLineJoin = 0;
  std::string_view previous;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(start, end - start);
    start = end + 1;
    if (token.empty()) continue;
    const bool numeric = !previous.empty() && IsNumericStringA(previous);
    const double operand = numeric ? PDFStrToFloat(previous) : -1;
    if (token == "w" && std::isfinite(operand) && operand >= 0) fLineWidth = operand;
    const int32_t code = OneDigitCode(operand);
    if (token == "J" && IsListedCode(kLineCaps, code)) fLineCap = code;
    if (token == "j" && IsListedCode(kLineJoins, code)) fLineJoin = code;
    previous = token;
  }
}

// PDF defines no negative width.
void TPDFPainter::SetLineWidth(double width) {
  if (!std::isfinite(width) || width < 0) return;
  fLineWidth = width;
  RebuildLineStyle();
}

void TPDFPainter::SetLineCap(int32_t cap) {
  fLineCap = IsListedCode(kLineCaps, cap) ? cap : 0;
  RebuildLineStyle();
}

void TPDFPainter::SetLineJoin(int32_t join) {
  fLineJoin = IsListedCode(kLineJoins, join) ? join : 0;
  RebuildLineStyle();
}

// Dashes or gaps shorter than a tenth of a point print as a solid line on
// most devices anyway, and a zero-length pair is an error in PDF.
void TPDFPainter::SetLineDash(double dash, double gap) {
  if (!std::isfinite(dash) || !std::isfinite(gap) || dash < 0.1 || gap < 0.1) {
    fDashText = "[] 0 d";
  } else {
    fDashText = "[ ";
    AppendNumberText(fDashText, dash);
    AppendNumberText(fDashText, gap);
    fDashText.append("] 0 d");
  }
  MarkChanged(TPainterState::Dash);
}

void TPDFPainter::SetCustomLineDash(std::string_view text) {
  fDashText.assign(text).append(" d");
  MarkChanged(TPainterState::Dash);
}

void TPDFPainter::SetExtGState(std::string_view name) {
  WriteText("/");
  WriteText(name);
  WriteText(" gs", '\n');
}

void TPDFPainter::SaveState() {
  WriteText("q", '\n');
  NotifyOwner();
}

// "Q" puts back a graphics state the painter did not track, so everything it
// remembers must be written again before its next use.
void TPDFPainter::LoadState() {
  WriteText("Q", '\n');
  InvalidateState();
  NotifyOwner();
}

bool TPDFPainter::RotateAt(double x, double y, double angle) {
  if (!AllFinite({x, y, angle})) return false;
  const double radians = angle * kRadiansPerDegree;
  const double cosine = std::cos(radians), sine = std::sin(radians);
  WriteNumber(cosine);
  WriteNumber(sine);
  WriteNumber(-sine);
  WriteNumber(cosine);
  WriteText(" ");
  WriteNumber(x);
  WriteNumber(y);
  WriteText("cm", '\n');
  return true;
}

}  // namespace zarvel
