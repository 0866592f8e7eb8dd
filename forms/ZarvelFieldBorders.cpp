// The border and background of a field's appearance, from MK (colours) and
// BS (width, style, dash): solid, dashed, underlined, bevelled and inset.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/ZarvelPainter.h"
#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

using TPoint = std::array<double, 2>;

double NumberItem(const TPDFArray& array, int32_t i) {
  const auto* number = As<TPDFNumeric>(Resolved(array.GetItem(i)));
  return number ? number->GetValue() : 0.0;
}

// Up to four components; items that are no numbers count 0.
std::vector<double> Components(const TPDFArray* array) {
  std::vector<double> values;
  for (int32_t i = 0; array && i < array->Count() && i < 4; ++i) values.push_back(NumberItem(*array, i));
  return values;
}

std::string NameOf(const TPDFDictionary* dictionary, std::string_view key) {
  const auto* name = dictionary ? dictionary->GetValueAs<TPDFName>(key) : nullptr;
  return name ? name->GetValue() : std::string();
}

// One component is gray, or the tint of the separation space MK names.
void SetPainterColor(TPDFPainter& painter, bool fill, const std::vector<double>& c, const std::string& separation) {
  if (c.size() == 1 && !separation.empty()) {
    fill ? painter.SetFillColorSep(separation, c[0]) : painter.SetLineColorSep(separation, c[0]);
  } else if (c.size() == 1 || c.size() == 3) {
    const double g = c[c.size() == 3 ? 1 : 0], b = c[c.size() == 3 ? 2 : 0];
    fill ? painter.SetFillColor(c[0], g, b) : painter.SetLineColor(c[0], g, b);
  } else if (c.size() == 4) {
    fill ? painter.SetFillColorCMYK(c[0], c[1], c[2], c[3]) : painter.SetLineColorCMYK(c[0], c[1], c[2], c[3]);
  }
}

void FillPolygon(TPDFPainter& painter, std::initializer_list<TPoint> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    first ? painter.StartPath(x, y) : painter.LineTo(x, y);
    first = false;
  }
  painter.ClosePath();
  painter.DrawPath(true, false);
}

// The light band along the top and left edges, and the dark one along the
// bottom and right, of a bevel `w` wide in a `W` x `H` box.
void FillUpperLeftBand(TPDFPainter& painter, double w, double W, double H) {
  FillPolygon(painter, {{w, H - w}, {W - w, H - w}, {W - 2 * w, H - 2 * w}, {2 * w, H - 2 * w}, {2 * w, 2 * w}, {w, w}});
}

void FillLowerRightBand(TPDFPainter& painter, double w, double W, double H) {
  FillPolygon(painter, {{w, w}, {2 * w, 2 * w}, {W - 2 * w, 2 * w}, {W - 2 * w, H - 2 * w}, {W - w, H - w}, {W - w, w}});
}

// The dash of BS D when it holds exactly two numbers.
void SetDash(TPDFPainter& painter, const TPDFDictionary* border) {
  const auto* dash = border ? border->GetValueAs<TPDFArray>("D") : nullptr;
  if (!dash || dash->Count() != 2) return;
  if (!As<TPDFNumeric>(Resolved(dash->GetItem(0))) || !As<TPDFNumeric>(Resolved(dash->GetItem(1)))) return;
  painter.SetLineDash(NumberItem(*dash, 0), NumberItem(*dash, 1));
}

}  // namespace

double TPDFField::DrawBorderAndBackground(TPDFPainter& painter, double width, double height) {
  painter.SetFillColor(1, 1, 1);
  painter.SetLineColor(0, 0, 0);
  painter.SetLineWidth(1.0);
  const auto* mk = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("MK") : nullptr;
  const auto* bc = mk ? mk->GetValueAs<TPDFArray>("BC") : nullptr;
  const auto* bg = mk ? mk->GetValueAs<TPDFArray>("BG") : nullptr;
  double line = 0;
  if (bc) {
    line = 1.0;
    SetPainterColor(painter, false, Components(bc), NameOf(mk, "ZarvelBCColorSpace"));
  }
  const std::vector<double> background = Components(bg);
  if (bg) {
    SetPainterColor(painter, true, background, NameOf(mk, "ZarvelBGColorSpace"));
    painter.DrawBox(0, height, width, height, true, false);
  }
  const auto* border = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("BS") : nullptr;
  if (border) {
    if (const auto* w = border->GetValueAs<TPDFNumeric>("W")) line = w->GetValue();
    painter.SetLineWidth(line);
  }
  if (!(line > 0)) return 0;
  double inset = line;
  // Text fields keep a thin frame whatever the width, and no inset.
  if (GetFieldType() == ftText) {
    painter.SetLineWidth(1.0);
    line = 1.0;
    inset = 0;
  }
  const double half = line / 2;
  const std::string style = NameOf(border, "S");
  if (style == "S" || style == "D" || style == "B" || style == "I") {
    if (style == "D") SetDash(painter, border);
    painter.DrawBox(half, height - half, width - line, height - line, false, true);
  }
  if (style == "U") painter.DrawLine(0, half, width, half);
  if (style == "B") {
    inset = 3 * line;
    painter.SetFillColor(1, 1, 1);
    FillUpperLeftBand(painter, line, width, height);
    const std::vector<double>& c = background;
    if (c.size() == 3) painter.SetFillColor(c[0] * 0.7, c[1] * 0.7, c[2] * 0.7);
    if (c.size() == 4) painter.SetFillColorCMYK(c[0] / 2, c[1] / 2, c[2] / 2, c[3] / 2);
    FillLowerRightBand(painter, line, width, height);
  } else if (style == "I") {
    inset = 3 * line;
    painter.SetFillColor(0.5, 0.5, 0.5);
    FillUpperLeftBand(painter, line, width, height);
    painter.SetFillColor(0.7, 0.7, 0.7);
    FillLowerRightBand(painter, line, width, height);
  }
  return inset;
}

}  // namespace zarvel
