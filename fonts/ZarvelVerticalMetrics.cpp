// Vertical metrics of CID fonts.
#include "fonts/ZarvelVerticalMetrics.h"

#include <algorithm>
#include <cmath>

#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

constexpr int64_t kMaxCID = 65535;

}  // namespace

void TPDFVerticalMetrics::Add(int64_t first, int64_t last, const TVerticalMetric& metric) {
  if (first < 0 || first > kMaxCID || last < first || fRanges.size() >= kMaxEntries) return;
  fRanges.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(std::min(last, kMaxCID)), metric});
}

TPDFVerticalMetrics TPDFVerticalMetrics::Read(const TPDFArray* dw2, const TPDFArray* w2,
                                              const std::function<TPDFObject*(TPDFObject*)>& resolve) {
  TPDFVerticalMetrics metrics;
  const auto number = [&](const TPDFArray* array, int32_t i) -> const TPDFNumeric* {
    if (!array || i >= array->Count()) return nullptr;
    const auto* value = As<TPDFNumeric>(resolve(array->GetItem(i)));
    return value && std::isfinite(value->GetValue()) ? value : nullptr;
  };
  if (const auto* y = number(dw2, 0)) metrics.fDefaultOriginY = y->GetValue();
  if (const auto* advance = number(dw2, 1)) metrics.fDefaultAdvance = advance->GetValue();
  const int32_t count = w2 ? w2->Count() : 0;
  for (int32_t i = 0; i < count && metrics.fRanges.size() < kMaxEntries;) {
    const auto* first = number(w2, i);
    if (!first) break;
    TPDFObject* next = i + 1 < count ? resolve(w2->GetItem(i + 1)) : nullptr;
    if (const auto* run = As<TPDFArray>(next)) {
      // c [w1y vx vy w1y vx vy ...]: a metric for each CID from c on.
      for (int32_t k = 0; k + 2 < run->Count() && metrics.fRanges.size() < kMaxEntries; k += 3) {
        const auto *advance = number(run, k), *x = number(run, k + 1), *y = number(run, k + 2);
        if (!advance || !x || !y) break;
        const int64_t cid = first->GetInteger() + k / 3;
        metrics.Add(cid, cid, {advance->GetValue(), x->GetValue(), y->GetValue()});
      }
      i += 2;
      continue;
    }
    // first last w1y vx vy: one metric for the range.
    const auto *last = number(w2, i + 1), *advance = number(w2, i + 2), *x = number(w2, i + 3),
               *y = number(w2, i + 4);
    if (!last || !advance || !x || !y) break;
    metrics.Add(first->GetInteger(), last->GetInteger(), {advance->GetValue(), x->GetValue(), y->GetValue()});
    i += 5;
  }
  std::stable_sort(metrics.fRanges.begin(), metrics.fRanges.end(),
                   [](const TRange& a, const TRange& b) { return a.First < b.First; });
  return metrics;
}

TVerticalMetric TPDFVerticalMetrics::Of(uint32_t cid, double width) const {
  auto after = std::upper_bound(fRanges.begin(), fRanges.end(), cid,
                                [](uint32_t value, const TRange& range) { return value < range.First; });
  // Ranges may overlap: the nearest before may end early while an earlier
  // one still holds the CID. A few steps back settle it in practice.
  for (int32_t steps = 0; after != fRanges.begin() && steps < 8; ++steps) {
    --after;
    if (after->Last >= cid) return after->Metric;
  }
  return {fDefaultAdvance, width / 2, fDefaultOriginY};
}

}  // namespace zarvel
