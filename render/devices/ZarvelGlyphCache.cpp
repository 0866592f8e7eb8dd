#include "render/devices/ZarvelGlyphCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "fonts/ZarvelFontRasterizer.h"
#include "fonts/ZarvelGenericCanvas.h"
#include "render/devices/ZarvelCoverage.h"

namespace zarvel {

using platform::TSurfacePath;
using platform::TSurfacePathOp;

namespace {

// A glyph's outline gathered as a surface path, the points as the
// rasterizer maps them.
class TOutlineRecorder final : public TPDFGenericCanvas {
public:
  explicit TOutlineRecorder(TSurfacePath& path) : fPath(path) {}

  void BeginPath() override {}
  void MoveTo(double x, double y) override { Add(TSurfacePathOp::MoveTo, {x, y}); }
  void LineTo(double x, double y) override { Add(TSurfacePathOp::LineTo, {x, y}); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    fPath.Ops.push_back(TSurfacePathOp::CurveTo);
    fPath.Coords.insert(fPath.Coords.end(), {x1, y1, x2, y2, x3, y3});
    fCurrent = {x3, y3};
  }
  // The cubic that traces the quadratic, as the raster canvas draws it.
  void QuadCurveTo(double cx, double cy, double x, double y) override {
    const TPDFPoint p = fCurrent;
    CurveTo(p.x + (cx - p.x) * 2 / 3, p.y + (cy - p.y) * 2 / 3, cx + (x - cx) / 3, cy + (y - cy) / 3, x, y);
  }
  void ClosePath() override { fPath.Ops.push_back(TSurfacePathOp::Close); }
  void StrokePath() override {}
  void FillPath() override {}
  void FillStrokePath() override {}
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}

private:
  void Add(TSurfacePathOp op, TPDFPoint p) {
    fPath.Ops.push_back(op);
    fPath.Coords.insert(fPath.Coords.end(), {p.x, p.y});
    fCurrent = p;
  }

  TSurfacePath& fPath;
  TPDFPoint fCurrent;
};

// Positions far off any surface are left to the outline path, which clamps
// them; within this every pixel number fits an int32_t with room to spare.
constexpr double kMaxOrigin = 1e6;

// The quarter-pixel step nearest `value`, split into the whole pixel and
// the step within it (0 to kSubpixelSteps - 1).
void SplitPosition(double value, int32_t& pixel, int32_t& step) {
  constexpr int32_t kSteps = TPDFGlyphCache::kSubpixelSteps;
  const auto steps = static_cast<int64_t>(std::floor(value * kSteps + 0.5));
  const int64_t whole = steps >= 0 ? steps / kSteps : -((-steps + kSteps - 1) / kSteps);
  pixel = static_cast<int32_t>(whole);
  step = static_cast<int32_t>(steps - whole * kSteps);
}

bool Cacheable(const TPDFMatrix& m, const TPDFPoint& origin) {
  const double parts[6] = {m.a, m.b, m.c, m.d, origin.x, origin.y};
  if (!std::all_of(parts, parts + 6, [](double v) { return std::isfinite(v); })) return false;
  if (std::fabs(origin.x) > kMaxOrigin || std::fabs(origin.y) > kMaxOrigin) return false;
  // Glyph space has 1,000 units to the em.
  const double across = std::hypot(m.a, m.b) * 1000, up = std::hypot(m.c, m.d) * 1000;
  if (!(across <= TPDFGlyphCache::kMaxEmPixels && up <= TPDFGlyphCache::kMaxEmPixels)) return false;
  // A matrix that flattens the em to a line (or nearly) is left to the
  // outline path, whose hairline handling it needs.
  return std::fabs(m.a * m.d - m.b * m.c) * 1e6 > 1e-6;
}

}  // namespace

size_t TPDFGlyphCache::TKeyHash::operator()(const TKey& key) const {
  size_t h = std::hash<std::string>{}(key.Glyph);
  const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<uint64_t>{}(key.Font));
  // The numbers' bits, with either zero as one (they compare equal): a
  // byte hash of each number was a third of a cached glyph's lookup.
  for (double v : {key.A, key.B, key.C, key.D}) mix(v == 0 ? 0 : std::bit_cast<uint64_t>(v));
  mix(size_t(key.SubX) << 8 | size_t(key.SubY));
  return h;
}

bool TPDFGlyphCache::Place(TPDFFontRasterizer& rasterizer, std::string_view glyphKey, const TPDFMatrix& m, double x,
                           double rise, TPlacedMask& placed) {
  const TPDFPoint origin = MatrixTransformPoint(m, {x, rise});
  if (!Cacheable(m, origin)) return false;
  int32_t pixelX = 0, pixelY = 0;
  TKey key;
  SplitPosition(origin.x, pixelX, key.SubX);
  SplitPosition(origin.y, pixelY, key.SubY);
  key.Font = rasterizer.Serial();
  key.A = m.a;
  key.B = m.b;
  key.C = m.c;
  key.D = m.d;
  key.Glyph = glyphKey;

  auto found = fIndex.find(key);
  if (found != fIndex.end()) {
    fEntries.splice(fEntries.begin(), fEntries, found->second);
  } else {
    fEntries.push_front(TEntry{key, {}, 0, 0, false});
    TEntry& entry = fEntries.front();
    entry.Refused = !Rasterize(rasterizer, entry);
    found = fIndex.emplace(std::move(key), fEntries.begin()).first;
    fBytes += EntryBytes(entry);
    Evict();
  }
  const TEntry& entry = *found->second;
  if (entry.Refused) return false;
  placed.Mask = entry.Mask.Empty() ? nullptr : &entry.Mask;
  placed.X = pixelX + entry.Left;
  placed.Y = pixelY + entry.Top;
  return true;
}

bool TPDFGlyphCache::Rasterize(TPDFFontRasterizer& rasterizer, TEntry& entry) {
  const TKey& key = entry.Key;
  const double step = 1.0 / kSubpixelSteps;
  TSurfacePath path;
  TOutlineRecorder recorder(path);
  // The outline around the origin's place within its pixel. Whatever the
  // rasterizer draws counts, a stand-in for a missing glyph too: the
  // outline path would paint it as well.
  rasterizer.DrawGlyph(recorder, TPDFMatrix{key.A, key.B, key.C, key.D, key.SubX * step, key.SubY * step}, 0, 0,
                       key.Glyph);
  if (path.Coords.empty()) return true;
  // Control points bound a curve, so their box holds every pixel it can touch.
  double left = path.Coords[0], right = left, top = path.Coords[1], bottom = top;
  for (size_t i = 0; i + 1 < path.Coords.size(); i += 2) {
    const double px = path.Coords[i], py = path.Coords[i + 1];
    if (!std::isfinite(px) || !std::isfinite(py)) return false;
    left = std::min(left, px);
    right = std::max(right, px);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  }
  if (right - left > kMaxMaskSide || bottom - top > kMaxMaskSide) return false;
  entry.Left = static_cast<int32_t>(std::floor(left));
  entry.Top = static_cast<int32_t>(std::floor(top));
  const auto width = static_cast<int32_t>(std::ceil(right)) - entry.Left;
  const auto height = static_cast<int32_t>(std::ceil(bottom)) - entry.Top;
  if (width < 1 || height < 1) return true;  // no area: no pixel is covered
  for (size_t i = 0; i + 1 < path.Coords.size(); i += 2) {
    path.Coords[i] -= entry.Left;
    path.Coords[i + 1] -= entry.Top;
  }
  entry.Mask = FillCoverage(path, width, height);
  return !entry.Mask.Empty();
}

size_t TPDFGlyphCache::EntryBytes(const TEntry& entry) {
  // The list node and index slot around each mask count too: a page of
  // small glyphs is mostly those.
  constexpr size_t kOverhead = sizeof(TEntry) + 64;
  return kOverhead + entry.Key.Glyph.capacity() * 2 + entry.Mask.Bytes.capacity();
}

void TPDFGlyphCache::Evict() {
  // The newest entry stays: its caller is about to paint it.
  while (fBytes > fByteCap && fEntries.size() > 1) {
    const TEntry& oldest = fEntries.back();
    fBytes -= EntryBytes(oldest);
    fIndex.erase(oldest.Key);
    fEntries.pop_back();
  }
}

}  // namespace zarvel
