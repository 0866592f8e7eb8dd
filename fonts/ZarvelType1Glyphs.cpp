// Drawing Type 1 and CFF glyphs: the charstring of a glyph key, the op text
// decoded once per key, and its execution into an outline that is recorded
// once and replayed through each draw's matrix.
#include <array>
#include <charconv>
#include <cmath>

#include "fonts/ZarvelCharstringText.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {

namespace {

constexpr size_t kMaxArguments = 14;

// One op line split into its name and up to 14 numbers, each read once.
struct TOpLine {
  std::string_view Name;
  std::array<double, kMaxArguments> Args{};

  explicit TOpLine(std::string_view line) {
    const size_t open = line.find('(');
    if (open == std::string_view::npos) {
      Name = line;
      return;
    }
    Name = line.substr(0, open);
    const char* p = line.data() + open + 1;
    const char* end = line.data() + line.size();
    for (size_t k = 0; k < kMaxArguments && p < end; ++k) {
      const char* stop = p;
      while (stop < end && *stop != ',' && *stop != ')') ++stop;
      Args[k] = charstring::NumberOf(std::string_view(p, static_cast<size_t>(stop - p)));
      if (stop >= end || *stop == ')') break;
      p = stop + 1;
    }
  }
};

// Executes op text into a shape: the current point, the side bearing and
// the accent flag of seac.
class TOpTextExecutor {
public:
  explicit TOpTextExecutor(TPDFGenericShape& shape) : fShape(shape) {}

  // True when "endchar" was met.
  bool Run(const std::vector<std::string>& ops) {
    for (const std::string& line : ops) Execute(TOpLine(line));
    return fEndChar;
  }

private:
  void MoveBy(double dx, double dy) {
    fShape.AddClosePath();
    fX += dx;
    fY += dy;
    fShape.AddMoveTo(fX, fY);
  }

  // Three points, each relative to the one before, starting at the current point.
  void RelativeCurve(const double* d) {
    const double x1 = fX + d[0], y1 = fY + d[1];
    const double x2 = x1 + d[2], y2 = y1 + d[3];
    fX = x2 + d[4];
    fY = y2 + d[5];
    fShape.AddCurveTo(x1, y1, x2, y2, fX, fY);
  }

  void Execute(const TOpLine& op) {
    const std::string_view name = op.Name;
    const auto& a = op.Args;
    if (name == "rrcurveto") {
      RelativeCurve(a.data());
      fShape.AddLineTo(fX, fY);
    } else if (name == "rlineto") {
      fX += a[0];
      fY += a[1];
      fShape.AddLineTo(fX, fY);
    } else if (name == "rmoveto") {
      MoveBy(a[0], a[1]);
    } else if (name == "hsbw") {
      fSbx = a[0];
      if (!fAccent) {
        fX = fSbx;
        fY = 0;
      }
    } else if (name == "sbw") {
      fSbx = a[0];
      fSby = a[1];
      if (!fAccent) {
        fX = fSbx;
        fY = fSby;
      }
    } else if (name == "closepath") {
      fShape.AddClosePath();
    } else if (name == "endchar") {
      fEndChar = true;
    } else if (name == "hmoveto") {
      MoveBy(a[0], 0);
    } else if (name == "vmoveto") {
      MoveBy(0, a[0]);
    } else if (name == "setcurrentpoint") {
      fX = a[0];
      fY = a[1];
    } else if (name == "flex") {
      fX += a[0];
      fY += a[1];
      RelativeCurve(a.data() + 2);
      RelativeCurve(a.data() + 8);
    } else if (name == "t2flex") {
      RelativeCurve(a.data());
      RelativeCurve(a.data() + 6);
    } else if (name == "seac") {
      fAccent = true;
      fX = fSbx + a[1];
      fY = fSby + a[2];
    }
  }

  TPDFGenericShape& fShape;
  double fX = 0, fY = 0, fSbx = 0, fSby = 0;
  bool fAccent = false;
  bool fEndChar = false;
};

}  // namespace

std::string_view TPDFType1Decoder::FindCharString(std::string_view key) {
  CurrentFD = -1;
  auto found = fGlyphIndex.find(std::string(key));
  if (found == fGlyphIndex.end() && key.starts_with("GID:")) {
    std::string cid = "CID:";
    cid.append(key.substr(4));
    found = fGlyphIndex.find(cid);
  }
  if (found == fGlyphIndex.end()) return {};
  const int32_t index = found->second;
  if (static_cast<size_t>(index) < FDSelect.size()) CurrentFD = FDSelect[static_cast<size_t>(index)];
  return CharStrings.GetString(index);
}

bool TPDFType1Decoder::DecodeGlyph(std::string_view key) {
  if (auto cached = OpsCache.find(key); cached != OpsCache.end()) {
    Ops = cached->second;
    return true;
  }
  LimitReached = false;
  const bool decoded = CharstringType == 2 ? DecodeType2Glyph(key) : DecodeType1Glyph(key);
  OpsCache.emplace(std::string(key), Ops);
  return decoded && !LimitReached;
}

bool TPDFType1Decoder::DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                                 std::string_view glyphKey) {
  TPDFMatrix scaled = matrix;
  if (Scale != 1.0) scaled = MatrixMultiply(TPDFMatrix{Scale, 0, 0, Scale, 0, 0}, matrix);
  const TPDFMatrix placed = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, x, y}, scaled);
  if (auto cached = ShapeCache.find(glyphKey); cached != ShapeCache.end()) {
    cached->second.DrawTo(canvas, placed);
    return true;
  }
  TPDFGenericShape& shape = ShapeCache.try_emplace(std::string(glyphKey)).first->second;
  const bool decoded = DecodeGlyph(glyphKey);
  const bool endChar = TOpTextExecutor(shape).Run(Ops);
  shape.DrawTo(canvas, placed);
  return endChar && decoded;
}

}  // namespace zarvel
