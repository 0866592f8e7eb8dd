#include "platform/ZarvelPlatformSurface.h"

#include <cstdlib>
#include <memory>

#include "platform/ZarvelPlatformCairoSurface.h"

namespace zarvel::platform {

using namespace cairo_detail;

std::shared_ptr<TSurfaceImage> MakeSurfaceImage(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
  if (!SizeAllowed(width, height) || argb.size() != size_t(width) * size_t(height)) return nullptr;
  TSurfaceOwner surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int32_t y = 0; y < height; ++y) {
    std::copy_n(argb.data() + size_t(y) * size_t(width), size_t(width),
                reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)));
  }
  cairo_surface_mark_dirty(surface.get());
  return std::make_shared<TCairoImage>(width, height, std::move(surface));
}

std::unique_ptr<TDrawingSurface> CreateImageSurface(int32_t width, int32_t height, TSurfacePixelPool* pool) {
  if (!SizeAllowed(width, height)) return nullptr;
  // The pixels are made white once here: a surface of cairo's own would be
  // cleared to black first and then painted white, the page written twice.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (stride <= 0) return nullptr;
  const size_t count = size_t(stride) / 4 * size_t(height);
  TPixelsOwner pixels(nullptr, TPixelsDeleter{pool ? pool->Spare() : nullptr, count});
  if (pool != nullptr && pool->Spare()->Pixels && pool->Spare()->Count == count) {
    pixels.reset(pool->Spare()->Pixels.release());
  } else {
    if (pool != nullptr) pool->Spare()->Pixels.reset();
    pixels.reset(static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t))));
  }
  if (!pixels) return nullptr;
  std::fill_n(pixels.get(), count, 0xFFFFFFFFu);
  TSurfaceOwner surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.get()),
                                                            CAIRO_FORMAT_RGB24, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  TContextOwner context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return std::make_unique<TCairoSurface>(width, height, std::move(surface), std::move(context), false,
                                         std::move(pixels));
}

}  // namespace zarvel::platform
