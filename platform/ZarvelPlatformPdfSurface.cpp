/*
 * Draws a PDF through cairo. CreatePdfDocumentSurface checks the sheet size, resolution and
 * origin, and makes a cairo PDF stream surface whose bytes go to the caller's file through
 * WriteToFile. It then scales and shifts the context so that drawing is in device pixels from the
 * origin. TCairoPdfDocument owns that one surface and context for the whole document and ends
 * pages and the document on request.
 */
#include "platform/ZarvelPlatformPdfSurface.h"

#include <cairo-pdf.h>

#include "platform/ZarvelPlatformCairoSurface.h"

namespace zarvel::platform {

namespace {

using cairo_detail::TCairoSurface;
using cairo_detail::TContextOwner;
using cairo_detail::TSurfaceOwner;

constexpr double kMinDotsPerInch = 1;
constexpr double kMaxDotsPerInch = 9600;

// A short write becomes a write error, which cairo keeps on the surface, so Finish reports false.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<TZarvelFile*>(closure);
  return file->Write(data, length) == int64_t(length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

class TCairoPdfDocument final : public TPdfDocumentSurface {
public:
  explicit TCairoPdfDocument(std::unique_ptr<TCairoSurface> page) : fPage(std::move(page)) {}
  ~TCairoPdfDocument() override { Finish(); }

  TDrawingSurface& Page() override { return *fPage; }

  void NextPage() override {
    if (fFinished) return;
    cairo_t* cr = fPage->Context();
    cairo_show_page(cr);
    // A page starts without the last page's clip.
    cairo_reset_clip(cr);
  }

  // Runs once, and later calls (the destructor's included) return the first result. That result
  // also counts the context's status and any failure the page surface recorded.
  bool Finish() override {
    if (!fFinished) {
      fFinished = true;
      cairo_show_page(fPage->Context());
      cairo_surface_finish(fPage->CairoSurface());
      fOk = cairo_surface_status(fPage->CairoSurface()) == CAIRO_STATUS_SUCCESS &&
            cairo_status(fPage->Context()) == CAIRO_STATUS_SUCCESS && !fPage->Failed();
    }
    return fOk;
  }

private:
  std::unique_ptr<TCairoSurface> fPage;
  bool fFinished = false;
  bool fOk = false;
};

}  // namespace

std::unique_ptr<TPdfDocumentSurface> CreatePdfDocumentSurface(TZarvelFile& file, int32_t widthPixels,
                                                              int32_t heightPixels, double dotsPerInch,
                                                              int32_t originX, int32_t originY) {
  if (widthPixels < 1 || heightPixels < 1 || widthPixels > TDrawingSurface::kMaxSide ||
      heightPixels > TDrawingSurface::kMaxSide || !(dotsPerInch >= kMinDotsPerInch && dotsPerInch <= kMaxDotsPerInch))
    return nullptr;
  if (originX < 0 || originY < 0 || originX >= widthPixels || originY >= heightPixels) return nullptr;
  // PDF sizes are in points, 1/72 inch. At 300 dpi a pixel is 0.24 pt, so a 2480-pixel side
  // becomes 595.2 pt.
  const double pointsPerPixel = 72.0 / dotsPerInch;
  TSurfaceOwner surface(cairo_pdf_surface_create_for_stream(WriteToFile, &file, widthPixels * pointsPerPixel,
                                                            heightPixels * pointsPerPixel));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  TContextOwner context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The scale comes before the translate, so the shift is in pixels and sheet point (originX,
  // originY) becomes drawing coordinate (0, 0).
  cairo_scale(context.get(), pointsPerPixel, pointsPerPixel);
  cairo_translate(context.get(), originX, originY);
  auto page = std::make_unique<TCairoSurface>(widthPixels - originX, heightPixels - originY, std::move(surface),
                                              std::move(context), false);
  return std::make_unique<TCairoPdfDocument>(std::move(page));
}

}  // namespace zarvel::platform
