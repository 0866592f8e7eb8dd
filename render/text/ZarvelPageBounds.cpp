// The part of a page whose glyphs are its text.
#include "render/text/ZarvelPageBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/ZarvelStructure.h"
#include "render/interpret/ZarvelRenderer.h"

namespace zarvel {

namespace {

constexpr int32_t kMaxMediaBoxDepth = 64;

struct TExtent {
  double MinX, MinY, MaxX, MaxY;
};

// The mapped box's extent: the image of a rectangle spans its origin's
// image plus the parts of its two sides that go down or left and up or
// right.
TExtent MappedExtent(const TPDFMatrix& m, double x0, double y0, double x1, double y1) {
  const TPDFPoint origin = MatrixTransformPoint(m, {x0, y0});
  const double w = x1 - x0, h = y1 - y0;
  const double ax = m.a * w, bx = m.b * w, cy = m.c * h, dy = m.d * h;
  return {origin.x + std::min(0.0, ax) + std::min(0.0, cy), origin.y + std::min(0.0, bx) + std::min(0.0, dy),
          origin.x + std::max(0.0, ax) + std::max(0.0, cy), origin.y + std::max(0.0, bx) + std::max(0.0, dy)};
}

TPDFObject* ResolvedBy(const TResolveReferenceEvent& resolve, TPDFObject* value) {
  if (!As<TPDFIndRef>(value)) return value;
  return resolve ? resolve(value) : Resolved(value);
}

bool FiniteNumber(const TResolveReferenceEvent& resolve, TPDFObject* item, double& value) {
  auto* number = As<TPDFNumeric>(ResolvedBy(resolve, item));
  if (!number) return false;
  value = number->GetValue();
  return std::isfinite(value);
}

// The nearest media box of `page` and its parents; nullptr for none.
TPDFObject* InheritedMediaBox(TPDFDictionary* page, const TResolveReferenceEvent& resolve) {
  for (int32_t depth = 0; page && depth < kMaxMediaBoxDepth; ++depth) {
    if (TPDFObject* value = page->GetValue("MediaBox")) return ResolvedBy(resolve, value);
    page = As<TPDFDictionary>(ResolvedBy(resolve, page->GetValue("Parent")));
  }
  return nullptr;
}

}  // namespace

bool TPageBounds::Misses(const TPDFMatrix& m, double x0, double y0, double x1, double y1) const {
  const TExtent e = MappedExtent(m, x0, y0, x1, y1);
  return e.MaxX < Left || e.MinX > Right || e.MaxY < Bottom || e.MinY > Top;
}

bool TPageBounds::Holds(const TPDFMatrix& m, double x0, double y0, double x1, double y1) const {
  const TExtent e = MappedExtent(m, x0, y0, x1, y1);
  return e.MinX >= Left && e.MaxX <= Right && e.MinY >= Bottom && e.MaxY <= Top;
}

TPageBounds PageTextBounds(TPDFDictionary* page, const TResolveReferenceEvent& resolve) {
  const TPageBounds letter{0, 0, kDefaultPageWidth, kDefaultPageHeight};
  auto* box = As<TPDFArray>(InheritedMediaBox(page, resolve));
  double v[4];
  if (!box || box->Count() < 4) return letter;
  for (int32_t i = 0; i < 4; ++i)
    if (!FiniteNumber(resolve, box->GetItem(i), v[i])) return letter;
  if (IsPointBox(v[0], v[1], v[2], v[3])) return letter;
  return TPageBounds{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

}  // namespace zarvel
