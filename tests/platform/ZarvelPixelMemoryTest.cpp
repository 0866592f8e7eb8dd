#include "platform/ZarvelPixelMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ZarvelPlatformSurface.h"

namespace zarvel::platform {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(PixelMemory, FreedBuffersServeRequestsTheyFitWithLittleToSpare) {
  ReleaseKeptPixelMemory();
  void* page = TakePixelMemory(8 * kMiB);
  ASSERT_NE(page, nullptr);
  std::memset(page, 0x5A, 8 * kMiB);
  GivePixelMemory(page, 8 * kMiB);
  // A larger request gets memory of its own: handed the kept buffer, writing
  // all of it would be an overflow the address sanitizer reports.
  void* larger = TakePixelMemory(9 * kMiB);
  ASSERT_NE(larger, nullptr);
  std::memset(larger, 1, 9 * kMiB);
  GivePixelMemory(larger, 9 * kMiB);
  // A little smaller is served by the buffer just given back.
  void* again = TakePixelMemory(8 * kMiB);
  EXPECT_EQ(again, larger);
  std::memset(again, 2, 8 * kMiB);
  GivePixelMemory(again, 8 * kMiB);
  // Below a megabyte nothing is kept; zero bytes still give memory.
  void* tiny = TakePixelMemory(100);
  ASSERT_NE(tiny, nullptr);
  GivePixelMemory(tiny, 100);
  void* none = TakePixelMemory(0);
  EXPECT_NE(none, nullptr);
  GivePixelMemory(none, 0);
  GivePixelMemory(nullptr, 5 * kMiB);
  ReleaseKeptPixelMemory();
}

TEST(PixelMemory, SurfacesOverReusedMemoryStartAsNewOnes) {
  ReleaseKeptPixelMemory();
  constexpr int32_t w = 800, h = 500;  // over a megabyte: kept when freed
  {
    auto page = CreateImageSurface(w, h);
    ASSERT_NE(page, nullptr);
    page->Fill({{TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo, TSurfacePathOp::Close},
                {0, 0, double(w), 0, 0, double(h)}},
               TSurfaceFillRule::Winding, {0, 0, 0, 1});
    EXPECT_NE(page->ReadRGB(), std::string(size_t(w) * h * 3, '\xFF'));
  }
  // The next page of that size is white all over, whatever the last held.
  auto page = CreateImageSurface(w, h);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ReadRGB(), std::string(size_t(w) * h * 3, '\xFF'));
  page.reset();
  // An image over the same memory holds exactly the pixels it was given.
  std::vector<uint32_t> argb(size_t(w) * h);
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  const auto image = MakeSurfaceImage(w, h, argb);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->ReadARGB(), argb);
  EXPECT_EQ(MakeSurfaceImage(w, h, std::vector<uint32_t>(3)), nullptr);
  EXPECT_EQ(MakeSurfaceImage(0, h, [](int32_t, uint32_t*) {}), nullptr);
  ReleaseKeptPixelMemory();
}

}  // namespace
}  // namespace zarvel::platform
