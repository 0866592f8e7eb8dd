// The vertical metrics of CID fonts set in columns, read from W2 and DW2.
#include "fonts/ZarvelVerticalMetrics.h"

#include <gtest/gtest.h>

#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

TPDFVerticalMetrics Read(TPDFStructure& store, std::string_view dw2, std::string_view w2) {
  const auto array = [&](std::string_view text) { return As<TPDFArray>(ParseCompletePDFObject(store, text)); };
  return TPDFVerticalMetrics::Read(array(dw2), array(w2), [](TPDFObject* value) { return value; });
}

TEST(VerticalMetrics, W2RangesAndRunsOverTheDefaults) {
  TPDFStructure store;
  const TPDFVerticalMetrics metrics =
      Read(store, "[900 -1100]", "[120 [-1000 250 880 -500 300 800] 200 210 -900 400 870 5 /bad 7]");
  const struct {
    uint32_t Cid;
    double Width;
    TVerticalMetric Expected;
  } kCases[] = {
      {120, 500, {-1000, 250, 880}},  // a run: one metric per CID from its first
      {121, 500, {-500, 300, 800}},
      {122, 600, {-1100, 300, 900}},  // past the run: DW2, the origin half the width across
      {205, 1000, {-900, 400, 870}},  // a range
      {210, 1000, {-900, 400, 870}},
      {211, 1000, {-1100, 500, 900}},
      {5, 1000, {-1100, 500, 900}},  // what follows a damaged entry is not read
  };
  for (const auto& c : kCases) {
    const TVerticalMetric metric = metrics.Of(c.Cid, c.Width);
    EXPECT_EQ(metric.Advance, c.Expected.Advance) << c.Cid;
    EXPECT_EQ(metric.OriginX, c.Expected.OriginX) << c.Cid;
    EXPECT_EQ(metric.OriginY, c.Expected.OriginY) << c.Cid;
  }
}

TEST(VerticalMetrics, WithoutW2AndDW2AColumnMovesAnEmAGlyph) {
  TPDFStructure store;
  const TVerticalMetric metric = Read(store, "[]", "[]").Of(42, 1000);
  EXPECT_EQ(metric.Advance, -1000);
  EXPECT_EQ(metric.OriginX, 500);
  EXPECT_EQ(metric.OriginY, 880);
  // Hostile ranges stop at the last CID and allocate nothing past it.
  const TPDFVerticalMetrics wide = Read(store, "[]", "[65000 4000000000 -2000 1 1 -5 3 -1 1 1]");
  EXPECT_EQ(wide.Of(65535, 0).Advance, -2000);
  EXPECT_EQ(wide.Of(3, 0).Advance, -1000);
}

}  // namespace
}  // namespace zarvel
