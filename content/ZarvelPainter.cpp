// The painter's core: the content buffer, number and string operands, owner
// notification, the remembered state and the settings text.
#include "content/ZarvelPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

constexpr size_t kSettingsFields = 24;
using TSettingsFields = std::array<std::string_view, kSettingsFields>;

// The first 24 TAB-terminated fields; false when the text holds fewer. A
// settings text may come from a caller, so a short or damaged one must not
// send the scan past its end.
bool SplitSettings(std::string_view text, TSettingsFields& fields) {
  size_t start = 0;
  for (std::string_view& field : fields) {
    size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) return false;
    field = text.substr(start, tab - start);
    start = tab + 1;
  }
  return true;
}

// An integer field, rounded; 0 when it falls outside low..high.
int32_t IntegerField(std::string_view text, int32_t low, int32_t high) {
  double value = std::round(PDFStrToFloat(text));
  if (!(value >= low && value <= high)) return 0;
  return static_cast<int32_t>(value);
}

uint8_t CodeField(std::string_view text, int32_t high) { return static_cast<uint8_t>(IntegerField(text, 0, high)); }

}  // namespace

TPDFPainter::TPDFPainter(const void* owner) : fOwner(owner) {
  Reset();
  fPathOpen = false;
  fText.KerningEnabled = false;
}

void TPDFPainter::SetPrecision(int32_t decimals) {
  fPrecision = std::clamp(decimals, kMinPrecision, kMaxPrecision);
}

bool TPDFPainter::AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

void TPDFPainter::ResetRememberedState() {
  TPainterTextState& t = fText;
  t.TextColorText = "0 0 0 rg";
  t.ScalingText = "100 Tz";
  t.RiseText = "0 Ts";
  t.SpacingText = "0 Tw 0 Tc";
  t.HighlightColorText = "0.5 0.5 0.5 rg";
  t.UnderlineColorText = "0 0 0 RG";
  fFillColorText = "1 1 1 rg";
  fLineColorText = "0 0 0 RG";
  // The values go with their text: the next cap or join setter rebuilds the
  // text from them.
  fLineStyleText = "1 w";
  fLineWidth = 1.0;
  fLineCap = 0;
  fLineJoin = 0;
  fDashText = "[] 0 d";
  t.HorizontalScaling = 100;
  t.TextRise = 0;
  t.WordSpacing = 0;
  t.CharSpacing = 0;
  t.UnderlineDashOn = 0;
  t.UnderlineDashOff = 0;
  t.TextMode = 0;
  t.TextAlignment = 0;
  t.LineSpacing = 0;
  t.UnderlineStyle = 0;
  t.HighlightStyle = 0;
}

void TPDFPainter::Reset() {
  ResetRememberedState();
  // The font operator text stays: a page selection is followed by selecting
  // the font again, which rebuilds it.
  fText.Font = nullptr;
  fText.FontId = 0;
  fText.FontSize = 0;
  fContent.clear();
  InvalidateState();
  fUpdateSuppressed = false;
  NotifyOwner();
}

void TPDFPainter::WriteText(std::string_view text, char separator) {
  fContent.append(text);
  if (separator != '\0') fContent.push_back(separator);
}

void TPDFPainter::AppendNumberText(std::string& out, double value) const {
  // The shared writer already turns these into 0; the check here keeps that
  // promise for the painter whatever the writer does.
  AppendPDFNumber(out, std::isfinite(value) ? value : 0.0, fPrecision);
  out.push_back(' ');
}

void TPDFPainter::WriteNumber(double value) { AppendNumberText(fContent, value); }

std::string TPDFPainter::NumberToText(double value) const {
  std::string text;
  AppendNumberText(text, value);
  return text;
}

void TPDFPainter::WriteString(std::string_view text, std::string_view op) {
  fContent.push_back('(');
  for (char c : text) {
    switch (c) {
      case '\r': fContent.append("\\r"); break;
      case '\b': fContent.append("\\b"); break;
      case '\t': fContent.append("\\t"); break;
      case '\n': fContent.append("\\n"); break;
      case '\f': fContent.append("\\f"); break;
      case '(': fContent.append("\\("); break;
      case ')': fContent.append("\\)"); break;
      case '\\': fContent.append("\\\\"); break;
      default: fContent.push_back(c);
    }
  }
  fContent.push_back(')');
  fContent.append(op);
  fContent.push_back('\n');
}

std::string TPDFPainter::GetContent() const {
  std::string text = fContent;
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  return text;
}

void TPDFPainter::SetContent(std::string_view text) {
  fContent.assign(text);
  // The next operator must not run into the last token of the loaded text.
  if (!text.empty() && text.back() != ' ') fContent.push_back(' ');
}

void TPDFPainter::EndPageUpdate() {
  fUpdateSuppressed = false;
  if (OwnerCallback) OwnerCallback(*this);
}

void TPDFPainter::NotifyOwner() {
  if (!fUpdateSuppressed && OwnerCallback) OwnerCallback(*this);
}

void TPDFPainter::WriteIfChanged(TPainterState item, const std::string& text) {
  if (IsChanged(item)) WriteStateLine(text);
}

// Text uses the non-stroking colour too, so whatever sets one of the two
// marks both as changed.
void TPDFPainter::SetTextColorText(std::string_view fillText, std::string_view strokeText) {
  fText.TextColorText = fillText;
  fText.UnderlineColorText = strokeText;
  MarkChanged(TPainterState::TextColor);
  MarkChanged(TPainterState::FillColor);
}

void TPDFPainter::SetFillColorText(std::string_view text) {
  fFillColorText = text;
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
}

void TPDFPainter::SetLineColorText(std::string_view text) {
  fLineColorText = text;
  MarkChanged(TPainterState::LineColor);
}

void TPDFPainter::SetLineDashText(std::string_view text) {
  fDashText = text;
  MarkChanged(TPainterState::Dash);
}

void TPDFPainter::SetFontState(const TPainterFont& font, double size) {
  if (!std::isfinite(size) || size <= 0) size = 1;
  fText.Font = font.Font;
  fText.FontId = font.Id;
  fText.FontSize = size;
  fText.UnderlineWidth = size * 6.25 / 100;
  fText.UnderlineOffset = 0;
  fText.FontText.clear();
  if (!font.ResourceName.empty()) {
    fText.FontText.push_back('/');
    fText.FontText.append(font.ResourceName);
    fText.FontText.push_back(' ');
    AppendNumberText(fText.FontText, size);
    fText.FontText.append("Tf");
  }
  MarkChanged(TPainterState::Font);
  MarkChanged(TPainterState::TextColor);
  MarkChanged(TPainterState::FillColor);
}

std::string TPDFPainter::SaveSettings() const {
  const TPainterTextState& t = fText;
  std::string text;
  auto field = [&text](std::string_view value) {
    text.append(value);
    text.push_back('\t');
  };
  auto number = [&](double value) { field(PDFFloatToStr(0, fPrecision, value)); };
  auto integer = [&](int64_t value) { field(IntToStrA(value)); };
  integer(t.FontId);
  number(t.FontSize);
  field(t.TextColorText);
  field(fFillColorText);
  field(fLineColorText);
  field(fLineStyleText);
  field(fDashText);
  number(t.HorizontalScaling);
  field(t.ScalingText);
  number(t.CharSpacing);
  number(t.WordSpacing);
  field(t.SpacingText);
  field(t.HighlightColorText);
  field(t.UnderlineColorText);
  number(t.UnderlineDashOn);
  number(t.UnderlineDashOff);
  integer(t.TextMode);
  integer(t.TextAlignment);
  number(t.LineSpacing);
  integer(t.UnderlineStyle);
  integer(t.HighlightStyle);
  number(t.TextRise);
  number(t.UnderlineWidth);
  number(t.UnderlineOffset);
  return text;
}

bool TPDFPainter::RestoreSettings(std::string_view text) {
  TSettingsFields f;
  if (!SplitSettings(text, f)) return false;
  TPainterFont font;
  int32_t id = IntegerField(f[0], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // The handle is looked up, never taken for an address: a stale or forged
  // id finds no font.
  if (id == 0 || !OnResolveFont || !OnResolveFont(id, font)) font = TPainterFont{};
  SetFontState(font, PDFStrToFloat(f[1]));
  TPainterTextState& t = fText;
  t.TextColorText = f[2];
  fFillColorText = f[3];
  fLineColorText = f[4];
  ReadLineStyle(f[5]);
  fDashText = f[6];
  t.HorizontalScaling = PDFStrToFloat(f[7]);
  t.ScalingText = f[8];
  t.CharSpacing = PDFStrToFloat(f[9]);
  t.WordSpacing = PDFStrToFloat(f[10]);
  t.SpacingText = f[11];
  t.HighlightColorText = f[12];
  t.UnderlineColorText = f[13];
  t.UnderlineDashOn = PDFStrToFloat(f[14]);
  t.UnderlineDashOff = PDFStrToFloat(f[15]);
  t.TextMode = IntegerField(f[16], 0, 7);
  t.TextAlignment = CodeField(f[17], 5);
  t.LineSpacing = PDFStrToFloat(f[18]);
  t.UnderlineStyle = CodeField(f[19], 4);
  t.HighlightStyle = CodeField(f[20], 2);
  t.TextRise = PDFStrToFloat(f[21]);
  t.UnderlineWidth = PDFStrToFloat(f[22]);
  t.UnderlineOffset = PDFStrToFloat(f[23]);
  InvalidateState();
  return true;
}

}  // namespace zarvel
