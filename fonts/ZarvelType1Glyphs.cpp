// Drawing Type 1 and CFF glyphs: the charstring of a glyph key, the op text
// decoded once per key, and its execution into an outline that is recorded
// once and replayed through each draw's matrix.
#include <array>
#include <charconv>
#include <cmath>

#include "core/ZarvelStructure.h"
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
  bool Run(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      Execute(TOpLine(text.substr(at, end - at)));
      at = end + 1;
    }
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

  enum TOpKind { okOther, okCurve, okLine, okMove, okHsbw, okSbw, okClose, okEnd, okHMove, okVMove, okSetPoint, okFlex, okT2Flex, okSeac };

  // The operator of a line, told apart by its length and first letter
  // before the one comparison that decides it.
  static TOpKind KindOf(std::string_view name) {
    if (name.empty()) return okOther;
    const auto is = [name](std::string_view text, TOpKind kind) { return name == text ? kind : okOther; };
    switch (name[0]) {
      case 'r':
        return name.size() == 9 ? is("rrcurveto", okCurve) : name.size() == 7 ? (name[1] == 'l' ? is("rlineto", okLine) : is("rmoveto", okMove)) : okOther;
      case 'h':
        return name.size() == 4 ? is("hsbw", okHsbw) : is("hmoveto", okHMove);
      case 's':
        return name.size() == 3 ? is("sbw", okSbw) : name.size() == 4 ? is("seac", okSeac) : is("setcurrentpoint", okSetPoint);
      case 'c':
        return is("closepath", okClose);
      case 'e':
        return is("endchar", okEnd);
      case 'v':
        return is("vmoveto", okVMove);
      case 'f':
        return is("flex", okFlex);
      case 't':
        return is("t2flex", okT2Flex);
      default:
        return okOther;
    }
  }

  void Execute(const TOpLine& op) {
    const auto& a = op.Args;
    switch (KindOf(op.Name)) {
      case okCurve:
        RelativeCurve(a.data());
        fShape.AddLineTo(fX, fY);
        break;
      case okLine:
        fX += a[0];
        fY += a[1];
        fShape.AddLineTo(fX, fY);
        break;
      case okMove:
        MoveBy(a[0], a[1]);
        break;
      case okHsbw:
        fSbx = a[0];
        if (!fAccent) {
          fX = fSbx;
          fY = 0;
        }
        break;
      case okSbw:
        fSbx = a[0];
        fSby = a[1];
        if (!fAccent) {
          fX = fSbx;
          fY = fSby;
        }
        break;
      case okClose:
        fShape.AddClosePath();
        break;
      case okEnd:
        fEndChar = true;
        break;
      case okHMove:
        MoveBy(a[0], 0);
        break;
      case okVMove:
        MoveBy(0, a[0]);
        break;
      case okSetPoint:
        fX = a[0];
        fY = a[1];
        break;
      case okFlex:
        fX += a[0];
        fY += a[1];
        RelativeCurve(a.data() + 2);
        RelativeCurve(a.data() + 8);
        break;
      case okT2Flex:
        RelativeCurve(a.data());
        RelativeCurve(a.data() + 6);
        break;
      case okSeac:
        fAccent = true;
        fX = fSbx + a[1];
        fY = fSby + a[2];
        break;
      case okOther:
        break;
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
  int32_t index = -1;
  if (auto found = fGlyphIndex.find(key); found != fGlyphIndex.end()) {
    index = found->second;
  } else if (key.starts_with("GID:")) {
    std::string cid = "CID:";
    cid.append(key.substr(4));
    if (auto byCID = fGlyphIndex.find(cid); byCID != fGlyphIndex.end()) index = byCID->second;
    // A name-keyed CFF program under a CID font: its CIDs are glyph indexes.
    else if (CharstringType == 2 && !CIDKeyed) index = GlyphIndexOfKey(key.substr(4));
  }
  if (index < 0) return {};
  if (static_cast<size_t>(index) < FDSelect.size()) CurrentFD = FDSelect[static_cast<size_t>(index)];
  return CharStrings.GetString(index);
}

int32_t TPDFType1Decoder::GlyphIndexOfKey(std::string_view digits) const {
  int32_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || index < 0 || index >= CharStrings.Count())
    return -1;
  return index;
}

const std::string& TPDFType1Decoder::GlyphOpText(std::string_view key, bool& decoded) {
  if (auto cached = OpsCache.find(key); cached != OpsCache.end()) {
    decoded = true;
    return cached->second;
  }
  LimitReached = false;
  std::string text;
  if (CharstringType == 2) {
    std::optional<double> advance;
    decoded = DecodeType2Text(key, text, &advance);
    if (decoded) fType2Advances.emplace(std::string(key), advance);
  } else {
    decoded = DecodeType1Glyph(key);
    charstring::JoinOpText(Ops, text);
  }
  decoded = decoded && !LimitReached;
  return OpsCache.emplace(std::string(key), std::move(text)).first->second;
}

std::optional<double> TPDFType1Decoder::GlyphAdvance(std::string_view key) {
  if (FindCharString(key).empty()) return std::nullopt;
  bool decoded = false;
  const std::string_view text = GlyphOpText(key, decoded);
  if (CharstringType == 2) {
    const auto found = fType2Advances.find(key);
    return found != fType2Advances.end() ? found->second : std::nullopt;
  }
  // The glyph's own hsbw or sbw comes first; a seac's base repeats one later.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const TOpLine op(text.substr(at, end - at));
    at = end + 1;
    const double* wx = op.Name == "hsbw" ? &op.Args[1] : op.Name == "sbw" ? &op.Args[2] : nullptr;
    if (!wx) continue;
    const double advance = *wx * FontMatrix.a;
    return std::isfinite(advance) ? std::optional<double>(advance) : std::nullopt;
  }
  return std::nullopt;
}

bool TPDFType1Decoder::DecodeGlyph(std::string_view key) {
  bool decoded = false;
  const std::string& text = GlyphOpText(key, decoded);
  charstring::SplitOpText(text, Ops);
  return decoded;
}

bool TPDFType1Decoder::DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                                 std::string_view glyphKey) {
  const TPDFMatrix moved = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, x, y}, matrix);
  if (auto cached = ShapeCache.find(glyphKey); cached != ShapeCache.end()) {
    cached->second.Outline.DrawTo(canvas, MatrixMultiply(cached->second.Matrix, moved));
    return true;
  }
  TGlyphShape& shape = ShapeCache.try_emplace(std::string(glyphKey)).first->second;
  bool decoded = false;
  const std::string& text = GlyphOpText(glyphKey, decoded);
  // FindCharString has set CurrentFD when the glyph was decoded now; a
  // glyph decoded before is looked up again for its Font DICT.
  if (!FDMatrices.empty()) FindCharString(glyphKey);
  shape.Matrix = MatrixOfFD(CurrentFD);
  const bool endChar = TOpTextExecutor(shape.Outline).Run(text);
  shape.Outline.DrawTo(canvas, MatrixMultiply(shape.Matrix, moved));
  return endChar && decoded;
}

const TPDFMatrix& TPDFType1Decoder::MatrixOfFD(int32_t fd) const {
  if (fd < 0 || static_cast<size_t>(fd) >= FDMatrices.size() || !FDMatrices[static_cast<size_t>(fd)]) return FontMatrix;
  return *FDMatrices[static_cast<size_t>(fd)];
}

std::optional<TPDFMatrix> TPDFType1Decoder::ProgramMatrix(const TPDFArray* values) {
  // Real programs scale between a 16-unit and a 16384-unit em, with a skew
  // at most as large; anything far outside is damage.
  constexpr double kMaxEntry = 100;
  constexpr double kMinDeterminant = 1e-6;
  if (!values || values->Count() != 6) return std::nullopt;
  std::array<double, 6> m{};
  for (int32_t i = 0; i < 6; ++i) {
    const auto* number = As<TPDFNumeric>(values->GetItem(i));
    if (!number) return std::nullopt;
    m[static_cast<size_t>(i)] = number->GetValue() * 1000;
    if (!std::isfinite(m[static_cast<size_t>(i)]) || std::fabs(m[static_cast<size_t>(i)]) > kMaxEntry * 1000)
      return std::nullopt;
  }
  if (std::fabs(m[0] * m[3] - m[1] * m[2]) < kMinDeterminant) return std::nullopt;
  return TPDFMatrix{m[0], m[1], m[2], m[3], m[4], m[5]};
}

}  // namespace zarvel
