// The page-level drivers: a renderer per request (per thread for a range),
// the device of the format made for each page, the format's writer after it.
#include "render/ZarvelRenderDrivers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelReadRelease.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "fonts/ZarvelSystemFaces.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelGIFWriter.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelTIFFWriter.h"
#include "platform/ZarvelPixelMemory.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelMetafileSurface.h"
#include "render/devices/ZarvelEPSDevice.h"
#include "render/devices/ZarvelRasterDevice.h"
#include "render/text/ZarvelPageText.h"

namespace zarvel {

namespace {

constexpr int32_t kMaxThreads = 8;

bool IsRasterFormat(int32_t format) {
  switch (static_cast<TRenderFormat>(format)) {
    case TRenderFormat::BMP:
    case TRenderFormat::JPEG:
    case TRenderFormat::PNG:
    case TRenderFormat::GIF:
    case TRenderFormat::TIFF: return true;
    default: return false;
  }
}

// One renderer with its own fonts, set up for a request.
struct TRenderJob {
  TRenderJob(const TRenderSettings& settings, TPDFDictionary* catalog) : Renderer(&Fonts) {
    Fonts.LoadFontPrograms = true;
    Renderer.UseOptionalContentOf(catalog);
    Renderer.Resolution = settings.Dpi;
  }

  TPDFFontCollection Fonts;
  TPDFRenderer Renderer;
  // For a job of several pages: glyphs drawn once serve them all.
  TPDFGlyphCache Glyphs;
};

// The catalog of the tree's document, nil for a tree without one.
TPDFDictionary* CatalogOf(const TPDFPageTreeBase& tree) { return tree.Document ? tree.Document->FindRoot() : nullptr; }

std::string BitmapAsMetafile(const TPDFRaster& bitmap, int32_t dpi) {
  if (bitmap.Empty()) return {};
  std::unique_ptr<TPDFMetafileSurface> surface = CreateMetafileSurface(bitmap.Width(), bitmap.Height(), dpi, true);
  if (surface == nullptr) return {};
  StretchBitmapToDC(*surface, 0, 0, bitmap.Width(), bitmap.Height(), bitmap);
  return surface->Finish();
}

// The page box as the renderer reads it: the first four items must be
// direct numbers, else the default letter page.
void PageBox(TPDFRenderer& renderer, TPDFDictionary* page, double& width, double& height) {
  width = kDefaultPageWidth;
  height = kDefaultPageHeight;
  TPDFObject* box = renderer.FindInheritedAttribute(page, "CropBox");
  if (box == nullptr) box = renderer.FindInheritedAttribute(page, "MediaBox");
  const auto* items = As<TPDFArray>(box);
  if (items == nullptr || items->Count() < 4) return;
  double v[4];
  for (int32_t i = 0; i < 4; ++i) {
    const auto* number = As<TPDFNumeric>(items->GetItem(i));
    if (number == nullptr) return;
    v[i] = number->GetValue();
  }
  if (IsPointBox(v[0], v[1], v[2], v[3])) return;
  width = std::fabs(v[2] - v[0]);
  height = std::fabs(v[1] - v[3]);
}

std::string RefusalText(int32_t dpi, double width, double height, std::string_view why) {
  char text[200];
  std::snprintf(text, sizeof text, "Rendering refused: the page at %d dpi is %.0f x %.0f pixels, %.*s", dpi, width,
                height, static_cast<int>(why.size()), why.data());
  return text;
}

std::vector<uint32_t> OpaqueARGB(const TPDFRaster& bitmap) {
  std::vector<uint32_t> argb(size_t(bitmap.Width()) * size_t(bitmap.Height()));
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint32_t* row = argb.data() + size_t(y) * size_t(bitmap.Width());
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const TRasterColor c = bitmap.PixelColor(x, y);
      row[x] = 0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
    }
  }
  return argb;
}

// The page's PNG file read from the surface a row at a time, with what
// EncodePageBitmap writes for a raster of the same pixels.
void EncodeSurfaceAsPNG(TPDFRasterDevice& raster, const TRenderSettings& settings, std::string& out) {
  out.clear();
  platform::TDrawingSurface* surface = raster.BitmapSurface();
  if (surface == nullptr || surface->Width() < 1 || surface->Height() < 1) return;
  std::vector<uint8_t> first(size_t(surface->Width()) * 3);
  if (!surface->ReadRGBRow(0, first.data())) {
    EncodePageBitmap(raster.TakeBitmap(), settings, out);
    return;
  }
  TPNGWriter png(surface->Width(), surface->Height(), [surface](int32_t y, uint8_t* samples) {
    if (!surface->ReadRGBRow(y, samples)) std::fill_n(samples, size_t(surface->Width()) * 3, uint8_t{0});
  });
  png.SetResolution(settings.Dpi);
  if (settings.UseTransparentColor) png.SetTransparentColor(settings.TransparentColor);
  out = png.SaveToStream();
}

// The page rendered by `renderer` onto `device`; content that could not
// even be read leaves what was drawn, and its reason in LastError.
void RenderOnto(TPDFRenderer& renderer, TPDFRenderDevice& device) {
  try {
    renderer.RenderPage(device);
  } catch (const std::exception& error) {
    renderer.LastError = std::string("Rendering exception: ") + error.what();
  }
}

// What a range reports: the message of the first page that got no file
// (why the range failed), else that of the last page.
std::string RangeMessage(const std::vector<std::string>& messages, const std::vector<char>& written) {
  for (size_t i = 0; i < written.size(); ++i)
    if (written[i] == 0 && !messages[i].empty()) return messages[i];
  return messages.back();
}

// The raster device of the formats drawn on a surface.
TPDFRasterDevice::TTarget RasterTargetOf(int32_t format) {
  switch (format) {
    case int32_t(TRenderFormat::WMF): return TPDFRasterDevice::TTarget::WindowsMetafile;
    case int32_t(TRenderFormat::EMF): return TPDFRasterDevice::TTarget::EnhancedMetafile;
    default: return TPDFRasterDevice::TTarget::Bitmap;
  }
}

// The pixels `page` spans at `dpi`, each side rounded up (a turned page
// swaps the sides, which no caller's test minds).
void PagePixels(TPDFRenderer& renderer, TPDFDictionary* page, int32_t dpi, double& pixelsWide, double& pixelsHigh) {
  double width, height;
  PageBox(renderer, page, width, height);
  const double scale = dpi / 72.0;
  pixelsWide = std::ceil(width * scale), pixelsHigh = std::ceil(height * scale);
}

}  // namespace

bool CheckRenderTarget(TPDFRenderer& renderer, TPDFDictionary* page, const TRenderSettings& settings,
                       std::string& message) {
  if (settings.Dpi < 1) {
    message = "Rendering refused: the resolution must be at least 1 dpi";
    return false;
  }
  if (settings.Format == int32_t(TRenderFormat::EPS)) return true;
  double pixelsWide, pixelsHigh;
  PagePixels(renderer, page, settings.Dpi, pixelsWide, pixelsHigh);
  using platform::TDrawingSurface;
  if (!(pixelsWide <= TDrawingSurface::kMaxSide && pixelsHigh <= TDrawingSurface::kMaxSide)) {
    message = RefusalText(settings.Dpi, pixelsWide, pixelsHigh, "over 32767 pixels a side");
    return false;
  }
  const bool raster = settings.Format != int32_t(TRenderFormat::WMF) && settings.Format != int32_t(TRenderFormat::EMF);
  if (raster && pixelsWide * pixelsHigh > double(TDrawingSurface::kMaxPixels)) {
    message = RefusalText(settings.Dpi, pixelsWide, pixelsHigh, "over the cap of 134217728 pixels");
    return false;
  }
  return true;
}

namespace {

// The bytes of the bitmap `page` is drawn on at the settings' resolution; 0
// for the formats drawn without one and for a refused size.
size_t PageBitmapBytes(TPDFDictionary* page, const TRenderSettings& settings) {
  if (!IsRasterFormat(settings.Format) || settings.Dpi < 1) return 0;
  TPDFRenderer boxes(nullptr);
  double pixelsWide, pixelsHigh;
  PagePixels(boxes, page, settings.Dpi, pixelsWide, pixelsHigh);
  using platform::TDrawingSurface;
  if (!(pixelsWide <= TDrawingSurface::kMaxSide && pixelsHigh <= TDrawingSurface::kMaxSide)) return 0;
  return platform::ImageSurfaceBytes(int32_t(pixelsWide), int32_t(pixelsHigh));
}

}  // namespace

bool EncodePageBitmap(const TPDFRaster& bitmap, const TRenderSettings& settings, std::string& out) {
  out.clear();
  if (bitmap.Empty() || !IsRasterFormat(settings.Format)) return false;
  switch (static_cast<TRenderFormat>(settings.Format)) {
    case TRenderFormat::BMP: out = WriteBMP(bitmap); break;
    case TRenderFormat::JPEG: {
      TPDFJPEGImage jpeg;
      jpeg.Quality = static_cast<uint8_t>(std::clamp(settings.JPEGQuality, 1, 100));
      jpeg.Assign(bitmap);
      out = jpeg.SaveToString();
      break;
    }
    case TRenderFormat::PNG: {
      TPNGWriter png(bitmap);
      png.SetResolution(settings.Dpi);
      if (settings.UseTransparentColor) png.SetTransparentColor(settings.TransparentColor);
      out = png.SaveToStream();
      break;
    }
    case TRenderFormat::GIF: {
      TPDFRaster copy = bitmap;
      TPDFGIFWriter gif;
      gif.SetBitmap(copy);
      out = gif.SaveToStream();
      break;
    }
    case TRenderFormat::TIFF:
      SaveBitmapAsTIFF(bitmap, out, {double(settings.Dpi), double(settings.Dpi)});
      break;
    default: break;
  }
  return !out.empty();
}

TPageRenderCache::TPageRenderCache() { NewRender(); }

void TPageRenderCache::NewRender(size_t bitmapBytes) {
  const bool largePage = bitmapBytes > kLargeBitmapBytes;
  if (Fonts == nullptr || Fonts->SourceBytes() > kFontSourceCap || largePage) {
    // The masks of the fonts let go are never found again; they would only
    // wait for eviction.
    Fonts = std::make_unique<TPDFFontCollection>();
    Fonts->LoadFontPrograms = true;
    Fonts->KeepAcrossRenders = true;
    Glyphs = TPDFGlyphCache();
  }
  if (largePage) {
    ReleaseSystemFaces();
    platform::ReturnFreeMemory();
  }
  Fonts->NewRender();
}

bool RenderPageToStream(TPDFPageTree& tree, int32_t page, const TRenderSettings& settings, std::string& out,
                        std::string& message, TPageRenderCache* cache) {
  out.clear();
  message.clear();
  if (settings.Format < 0 || settings.Format > kLastRenderFormat) return false;
  TPDFDictionary* catalog = CatalogOf(tree);
  TPDFDictionary* dictionary = tree.GetPage(page);
  // Opened after the page was found: the tree holds the page. The fonts
  // stay, for the next page of the document or for the page tree.
  TPDFReadRelease release(tree.Document);
  bool done = false;
  if (cache == nullptr) {
    TRenderJob job(settings, catalog);
    done = RenderPageWith(job.Renderer, dictionary, settings, out, message);
    KeepFonts(job.Fonts, release);
  } else {
    cache->NewRender(PageBitmapBytes(dictionary, settings));
    TPDFRenderer renderer(cache->Fonts.get());
    renderer.UseOptionalContentOf(catalog);
    done = RenderPageWith(renderer, dictionary, settings, out, message, &cache->Glyphs);
    KeepFonts(*cache->Fonts, release);
  }
  release.Close();
  return done;
}

std::u16string NumberedFileName(std::u16string_view pattern, int32_t page) {
  const std::string digits = std::to_string(page);
  const std::u16string number(digits.begin(), digits.end());
  std::u16string name(pattern);
  if (name.find(u"%p") != std::u16string::npos) {
    for (size_t at = name.find(u"%p"); at != std::u16string::npos; at = name.find(u"%p", at + number.size()))
      name.replace(at, 2, number);
    return name;
  }
  const size_t slash = name.find_last_of(u'/');
  const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  const std::u16string_view fileName = std::u16string_view(name).substr(nameStart);
  const size_t dot = fileName.find_last_of(u'.');
  size_t at = nameStart;
  if (dot != std::u16string_view::npos) at = nameStart + fileName.find(fileName.substr(dot));
  name.insert(at, number);
  return name;
}

bool RenderDocumentToFile(TPDFDocument* document, TPDFPageTree& tree, int32_t first, int32_t last,
                          std::u16string_view pattern, const TRenderSettings& settings, std::string& message) {
  message.clear();
  if (settings.Format < 0 || settings.Format > kLastRenderFormat) return false;
  if (last < first) return true;
  // Workers only read: every object is parsed and every page found before
  // they start.
  if (document != nullptr) document->LoadAllObjects();
  TPDFDictionary* catalog = document != nullptr ? document->FindRoot() : CatalogOf(tree);
  const int32_t count = last - first + 1;
  std::vector<TPDFDictionary*> pages(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) pages[size_t(i)] = tree.GetPage(first + i);
  int32_t threads = settings.Threads > 0 ? settings.Threads
                                         : static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::clamp(threads, 1, std::min(kMaxThreads, count));

  std::vector<std::string> messages(static_cast<size_t>(count));
  std::vector<char> written(static_cast<size_t>(count), 0);
  std::atomic<int32_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    // One renderer and font collection serve all pages of a worker.
    TRenderJob job(settings, catalog);
    std::string bytes;
    for (int32_t i = next++; i < count && !stop; i = next++) {
      // A refused page (too large, no resolution) gets no file, so that an
      // empty file is never taken for its picture; the range goes on.
      if (!RenderPageWith(job.Renderer, pages[size_t(i)], settings, bytes, messages[size_t(i)], &job.Glyphs))
        continue;
      if (!WriteWideFile(NumberedFileName(pattern, first + i), bytes)) {
        stop = true;
        break;
      }
      written[size_t(i)] = 1;
    }
  };
  std::vector<std::thread> workers;
  for (int32_t t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  message = RangeMessage(messages, written);
  return std::all_of(written.begin(), written.end(), [](char done) { return done != 0; });
}

bool RenderPageWith(TPDFRenderer& renderer, TPDFDictionary* page, const TRenderSettings& settings, std::string& out,
                    std::string& message, TPDFGlyphCache* glyphs) {
  out.clear();
  message.clear();
  if (settings.Format < 0 || settings.Format > kLastRenderFormat) return false;
  renderer.Resolution = settings.Dpi;
  if (!CheckRenderTarget(renderer, page, settings, message)) return false;
  renderer.PageDictionary = page;
  if (settings.Format == int32_t(TRenderFormat::EPS)) {
    TPDFEPSDevice eps;
    RenderOnto(renderer, eps);
    message = renderer.LastError;
    out = eps.SaveToString();
    return true;
  }
  TPDFRasterDevice raster(RasterTargetOf(settings.Format));
  raster.GDIPlusSettings = settings.GDIPlusSettings;
  raster.SharedGlyphCache = glyphs;
  // A BMP file is the page's pixels laid out again: drawn in `out`, the
  // page is held once, and in memory a caller's earlier page warmed.
  if (settings.Format == int32_t(TRenderFormat::BMP)) raster.OutputMemory = &out;
  RenderOnto(renderer, raster);
  message = renderer.LastError;
  switch (static_cast<TRenderFormat>(settings.Format)) {
    case TRenderFormat::WMF:
    case TRenderFormat::EMF: out = raster.FinishMetafile(); return true;
    case TRenderFormat::ImageTarget:
      // The bitmap, drawn as for the raster formats, framed and turned as
      // the page is, as an enhanced metafile.
      out = BitmapAsMetafile(raster.TakeBitmap(), settings.Dpi);
      return true;
    case TRenderFormat::BMP:
      if (!raster.FinishBitmapAsBMP()) out.clear();
      return true;
    case TRenderFormat::PNG: EncodeSurfaceAsPNG(raster, settings, out); return true;
    default: EncodePageBitmap(raster.TakeBitmap(), settings, out); return true;
  }
}

bool RenderBitmapWith(TPDFRenderer& renderer, TPDFDictionary* page, const TRenderSettings& settings,
                      TPDFRaster& bitmap, std::string& message) {
  message.clear();
  bitmap.Clear();
  TRenderSettings bitmapSettings = settings;
  bitmapSettings.Format = int32_t(TRenderFormat::BMP);
  renderer.Resolution = settings.Dpi;
  if (!CheckRenderTarget(renderer, page, bitmapSettings, message)) return false;
  renderer.PageDictionary = page;
  TPDFRasterDevice raster(TPDFRasterDevice::TTarget::Bitmap);
  raster.GDIPlusSettings = settings.GDIPlusSettings;
  RenderOnto(renderer, raster);
  message = renderer.LastError;
  bitmap = raster.TakeBitmap();
  return true;
}

bool RenderPageToBitmap(TPDFPageTree& tree, int32_t page, const TRenderSettings& settings, TPDFRaster& bitmap,
                        std::string& message) {
  TRenderSettings bitmapSettings = settings;
  bitmapSettings.Format = int32_t(TRenderFormat::BMP);
  TRenderJob job(bitmapSettings, CatalogOf(tree));
  TPDFDictionary* dictionary = tree.GetPage(page);
  TPDFReadRelease release(tree.Document);
  const bool done = RenderBitmapWith(job.Renderer, dictionary, settings, bitmap, message);
  KeepFonts(job.Fonts, release);
  release.Close();
  return done;
}

bool RenderPageToDC(TPDFPageTree& tree, int32_t page, const TRenderSettings& settings, platform::TDrawingSurface& dc,
                    std::string& message) {
  TPDFRaster bitmap;
  if (!RenderPageToBitmap(tree, page, settings, bitmap, message)) return false;
  StretchBitmapToDC(dc, 0, 0, bitmap.Width(), bitmap.Height(), bitmap);
  return true;
}

bool StretchBitmapToDC(platform::TDrawingSurface& dc, int32_t x, int32_t y, int32_t width, int32_t height,
                       const TPDFRaster& bitmap) {
  if (bitmap.Empty() || width == 0 || height == 0) return false;
  const std::shared_ptr<platform::TSurfaceImage> image =
      platform::MakeSurfaceImage(bitmap.Width(), bitmap.Height(), OpaqueARGB(bitmap));
  if (image == nullptr) return false;
  const double matrix[6] = {double(width) / bitmap.Width(), 0, 0, double(height) / bitmap.Height(), double(x),
                            double(y)};
  dc.DrawImage(*image, matrix, 1);
  return true;
}

}  // namespace zarvel
