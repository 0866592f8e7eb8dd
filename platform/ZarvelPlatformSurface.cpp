#include "platform/ZarvelPlatformSurface.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/ZarvelPixelMemory.h"
#include "platform/ZarvelPlatformCairoSurface.h"

namespace zarvel::platform {

using namespace cairo_detail;

namespace {

struct TPooledPixels {
  void* Memory;
  size_t Bytes;
};

const cairo_user_data_key_t kPooledPixelsKey{};

void GiveBackPixels(void* data) {
  const std::unique_ptr<TPooledPixels> pixels(static_cast<TPooledPixels*>(data));
  GivePixelMemory(pixels->Memory, pixels->Bytes);
}

// An image surface over memory of the pixel pool, which goes back to the
// pool when cairo destroys the surface (its last reference gone, wherever
// that was held). `pixels` is where the rows begin, `stride` bytes apart.
TSurfaceOwner PooledImageSurface(cairo_format_t format, int32_t width, int32_t height, unsigned char*& pixels,
                                 int& stride) {
  stride = cairo_format_stride_for_width(format, width);
  if (stride <= 0) return nullptr;
  const size_t bytes = size_t(stride) * size_t(height);
  auto owner = std::make_unique<TPooledPixels>(TPooledPixels{TakePixelMemory(bytes), bytes});
  if (owner->Memory == nullptr) return nullptr;
  pixels = static_cast<unsigned char*>(owner->Memory);
  TSurfaceOwner surface(cairo_image_surface_create_for_data(pixels, format, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &kPooledPixelsKey, owner.get(), GiveBackPixels) !=
          CAIRO_STATUS_SUCCESS) {
    surface.reset();
    GivePixelMemory(owner->Memory, owner->Bytes);
    return nullptr;
  }
  owner.release();  // the surface's user data now
  return surface;
}

}  // namespace

std::shared_ptr<TSurfaceImage> MakeSurfaceImage(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
  if (argb.size() != size_t(width) * size_t(height)) return nullptr;
  return MakeSurfaceImage(width, height, [&argb, width](int32_t y, uint32_t* row) {
    std::copy_n(argb.data() + size_t(y) * size_t(width), size_t(width), row);
  });
}

namespace {

// A cairo image of `format` whose rows `writeRow` fills, as Pixel rows.
template <typename Pixel, typename WriteRow>
std::shared_ptr<TSurfaceImage> FilledSurfaceImage(cairo_format_t format, int32_t width, int32_t height,
                                                  const WriteRow& writeRow) {
  if (!SizeAllowed(width, height)) return nullptr;
  unsigned char* data = nullptr;
  int stride = 0;
  TSurfaceOwner surface = PooledImageSurface(format, width, height, data, stride);
  if (!surface) return nullptr;
  for (int32_t y = 0; y < height; ++y) writeRow(y, reinterpret_cast<Pixel*>(data + size_t(y) * size_t(stride)));
  cairo_surface_mark_dirty(surface.get());
  return std::make_shared<TCairoImage>(width, height, std::move(surface), format == CAIRO_FORMAT_A8);
}

}  // namespace

std::shared_ptr<TSurfaceImage> MakeSurfaceImage(int32_t width, int32_t height, const TSurfaceImageRow& writeRow) {
  return FilledSurfaceImage<uint32_t>(CAIRO_FORMAT_ARGB32, width, height, writeRow);
}

std::shared_ptr<TSurfaceImage> MakeGraySurfaceImage(int32_t width, int32_t height, const TGrayImageRow& writeRow) {
  return FilledSurfaceImage<uint8_t>(CAIRO_FORMAT_A8, width, height, writeRow);
}

namespace {

// The page surface over `data`, made white once here: a surface of cairo's
// own would be cleared to black first and then painted white, the page
// written twice.
std::unique_ptr<TDrawingSurface> WhiteSurface(TSurfaceOwner surface, unsigned char* data, int stride, int32_t width,
                                              int32_t height) {
  std::fill_n(reinterpret_cast<uint32_t*>(data), size_t(stride) / 4 * size_t(height), 0xFFFFFFFFu);
  TContextOwner context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return std::make_unique<TCairoSurface>(width, height, std::move(surface), std::move(context), false);
}

}  // namespace

std::unique_ptr<TDrawingSurface> CreateImageSurface(int32_t width, int32_t height) {
  if (!SizeAllowed(width, height)) return nullptr;
  unsigned char* data = nullptr;
  int stride = 0;
  TSurfaceOwner surface = PooledImageSurface(CAIRO_FORMAT_RGB24, width, height, data, stride);
  if (!surface) return nullptr;
  return WhiteSurface(std::move(surface), data, stride, width, height);
}

size_t ImageSurfaceBytes(int32_t width, int32_t height) {
  if (!SizeAllowed(width, height)) return 0;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  return stride > 0 ? size_t(stride) * size_t(height) : 0;
}

std::unique_ptr<TDrawingSurface> CreateImageSurfaceIn(unsigned char* memory, int32_t width, int32_t height) {
  if (memory == nullptr || ImageSurfaceBytes(width, height) == 0) return nullptr;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  // cairo takes the top row and a negative stride for rows laid bottom first.
  unsigned char* top = memory + size_t(height - 1) * size_t(stride);
  TSurfaceOwner surface(cairo_image_surface_create_for_data(top, CAIRO_FORMAT_RGB24, width, height, -stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  TContextOwner context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return std::make_unique<TCairoSurface>(width, height, std::move(surface), std::move(context), false);
}

}  // namespace zarvel::platform
