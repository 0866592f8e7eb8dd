// Hatched fills, drawn as GDI draws them: lines one device pixel wide and
// eight pixels apart in the brush's colour, over the background colour in
// the opaque background mode and over whatever lies beneath in the
// transparent one, clipped to the filled shape. The hatch keeps to the
// device's axes whatever the world transform, and lines up from one shape
// to the next. GDI counts those pixels on the device the picture is played
// on, most often a screen, not on the reference device the file was made
// for (a 1200-dpi one would pack the lines into a grey tone): the pixels
// here are those of a 96-dpi screen.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "images/ZarvelMetafile.h"

namespace zarvel {

namespace {

constexpr double kHatchPixels = 8;

// The whole multiples k of `spacing` with low <= k * spacing <= high, as
// the first k and a count no larger than `most`.
std::pair<double, int64_t> Multiples(double low, double high, double spacing, int64_t most) {
  const double first = std::ceil(low / spacing), last = std::floor(high / spacing);
  if (!(last >= first)) return {first, 0};
  return {first, static_cast<int64_t>(std::min(last - first + 1, static_cast<double>(most)))};
}

}  // namespace

std::optional<std::array<double, 4>> TPDFMetafile::PathBox() const {
  // The path text is numbers and one-letter operators, and every number is
  // a coordinate of a point, x first.
  const std::string_view text = fPainter.PathBuffer();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::array<double, 4> box{kInf, kInf, -kInf, -kInf};
  bool isX = true;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == ' ' || text[at] == '\n') {
      ++at;
      continue;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) {  // an operator
      at = text.find_first_of(" \n", at);
      continue;
    }
    at = static_cast<size_t>(end - text.data());
    const size_t axis = isX ? 0 : 1;
    box[axis] = std::min(box[axis], value);
    box[axis + 2] = std::max(box[axis + 2], value);
    isX = !isX;
  }
  if (!(box[2] >= box[0]) || !(box[3] >= box[1])) return std::nullopt;
  return box;
}

void TPDFMetafile::DrawHatchLines(const std::array<double, 4>& box, const THatch& hatch) {
  const double left = box[0], bottom = box[1], right = box[2], top = box[3];
  const double width = right - left, height = top - bottom;
  const bool across = hatch.Style == 0 || hatch.Style == 4, down = hatch.Style == 1 || hatch.Style == 4;
  // On the page, y runs up: a line falling to the right keeps x + y, one
  // rising keeps x - y.
  const bool falling = hatch.Style == 2 || hatch.Style == 5, rising = hatch.Style == 3 || hatch.Style == 5;
  const double reach = (across ? height : 0) + (down ? width : 0) + ((falling ? 1 : 0) + (rising ? 1 : 0)) * (width + height);
  double spacing = kHatchPixels * ScreenPixel();
  if (reach / spacing > kMaxHatchLines) spacing = reach / kMaxHatchLines;
  const int64_t most = std::min<int64_t>(kMaxHatchLines, fHatchLinesLeft);
  auto draw = [&](double low, double high, auto&& line) {
    const auto [first, count] = Multiples(low, high, spacing, most);
    for (int64_t i = 0; i < count; ++i) line((first + static_cast<double>(i)) * spacing);
    fHatchLinesLeft -= std::max<int64_t>(count, 1);
  };
  if (across) draw(bottom, top, [&](double y) { fPainter.DrawLine(left, y, right, y); });
  if (down) draw(left, right, [&](double x) { fPainter.DrawLine(x, bottom, x, top); });
  if (falling) draw(left + bottom, right + top, [&](double c) { fPainter.DrawLine(c - bottom, bottom, c - top, top); });
  if (rising) draw(left - top, right - bottom, [&](double c) { fPainter.DrawLine(c + bottom, bottom, c + top, top); });
}

bool TPDFMetafile::PaintHatched(bool stroke, bool evenOdd) {
  const std::optional<std::array<double, 4>> box = PathBox();
  if (!box || !fHatch || fHatchLinesLeft <= 0) return false;
  // The hatch's colours and line style last only inside its save.
  const TPaintStyle style = CurrentPaintStyle();
  fPainter.SaveState();
  fPainter.ClipToPathKeepingIt(evenOdd);
  const auto [left, bottom, right, top] = *box;
  if (fBackgroundMode == 2) {
    const auto background = ColorComponents(PaletteIndexToRGB(fBackgroundColor));
    fPainter.SetFillColor(background[0], background[1], background[2]);
    fPainter.DrawBox(left, top, right - left, top - bottom, true, false);
  }
  const auto ink = ColorComponents(fHatch->Color);
  fPainter.SetLineColor(ink[0], ink[1], ink[2]);
  fPainter.SetLineWidth(ScreenPixel());
  fPainter.SetLineCap(0);
  fPainter.SetLineJoin(0);
  fPainter.SetLineDashText("[] 0 d");  // the selected pen's dashes are not the hatch's
  DrawHatchLines(*box, *fHatch);
  fPainter.LoadState();
  RestorePaintStyle(style);
  if (stroke)
    fPainter.DrawPath(false, true);
  else
    fPainter.DiscardPath();
  return true;
}

}  // namespace zarvel
