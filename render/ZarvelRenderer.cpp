// The page renderer: targets, page matrix and the image cache.
#include "render/ZarvelRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "images/ZarvelBMP.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/ZarvelDravin.h"
#include "render/ZarvelImageDecoder.h"
#include "render/ZarvelMetafileSurface.h"
#include "render/ZarvelSeparation.h"
#include "render/ZarvelTextFunnel.h"
#include "render/devices/ZarvelEPSDevice.h"
#include "render/devices/ZarvelRasterDevice.h"

namespace zarvel {

namespace {

// Returns 0 for NaN and for values outside the int32_t range (the negated test also catches NaN),
// so the cast never overflows; otherwise it rounds in the current rounding mode, ties to even by
// default.
int32_t Nearest(double value) {
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<int32_t>(std::nearbyint(value));
}

// A side of the target: the nearest whole number, one more when that falls
// short of the page extent.
int64_t TargetSide(double extent, double resolution) {
  // Example: extent 10 at 101 dpi gives 1010/72 = 14.03, rounded to 14; since 1010 > 72 × 14 =
  // 1008 the side becomes 15, so a partial pixel at the edge is still covered.
  const double exact = extent * resolution / 72;
  // NaN, negative or absurdly large sides become 0, which RenderBitmap then refuses as under one
  // pixel.
  if (!(exact >= 0 && exact < 1e12)) return 0;
  auto side = static_cast<int64_t>(std::nearbyint(exact));
  if (extent * resolution > 72.0 * double(side)) ++side;
  return side;
}

// The item is taken as it stands, without ResolveRef; NaN or infinite values also count as
// failure.
bool DirectNumber(TPDFObject* value, double& number) {
  auto* numeric = As<TPDFNumeric>(value);
  if (numeric == nullptr) return false;
  number = numeric->GetValue();
  return std::isfinite(number);
}

}  // namespace

// The EPS device is made up front, so EPSExport exists for every renderer; the text funnel is
// owned until SetTextFunnel replaces it.
TPDFRenderer::TPDFRenderer(TPDFFontCollection* fontCollection)
    : EPSExport(std::make_unique<TPDFEPSDevice>()),
      FontCollection(fontCollection),
      fOwnTextFunnel(std::make_unique<TPDFTextFunnel>()),
      fTextFunnel(fOwnTextFunnel.get()) {}

TPDFRenderer::~TPDFRenderer() = default;

// A null funnel is ignored; after a swap the renderer no longer owns a funnel, and the caller's
// one must outlive every later render.
void TPDFRenderer::SetTextFunnel(TPDFTextFunnel* funnel) {
  if (fTextFunnel == nullptr || funnel == nullptr) return;
  fOwnTextFunnel.reset();
  fTextFunnel = funnel;
}

// Values that are not references come back unchanged; when OnResolveReference is set, it alone
// decides the result and Resolve is not called.
TPDFObject* TPDFRenderer::ResolveRef(TPDFObject* value) const {
  auto* reference = As<TPDFIndRef>(value);
  if (reference == nullptr) return value;
  if (OnResolveReference) return OnResolveReference(value);
  return reference->Resolve();
}

void TPDFRenderer::UseOptionalContentOf(TPDFDictionary* catalog) {
  // A missing catalog or an OCProperties value that does not resolve to a dictionary clears the
  // field.
  OCProperties = catalog ? As<TPDFDictionary>(ResolveRef(catalog->GetValue("OCProperties"))) : nullptr;
}

TPDFObject* TPDFRenderer::FindInheritedAttribute(TPDFDictionary* dictionary, std::string_view key) const {
  // The depth cap ends Parent chains that loop back on themselves; a key found only past 64 levels
  // is treated as absent.
  constexpr int32_t kMaxDepth = 64;
  for (int32_t depth = 0; dictionary != nullptr && depth < kMaxDepth; ++depth) {
    if (TPDFObject* value = dictionary->GetValue(key)) return ResolveRef(value);
    dictionary = As<TPDFDictionary>(ResolveRef(dictionary->GetValue("Parent")));
  }
  return nullptr;
}

void TPDFRenderer::RenderPage() {
  // Per-page counters and the nesting chain are cleared here, so the operation and nested-run
  // budgets apply to each page separately.
  LastError.clear();
  fOperations = 0;
  fNestedRuns = 0;
  fNestedChain.clear();
  ReadOptionalContentDefaults();

  // Letter size in points is the default when no usable box is found.
  double x1 = 0, y1 = 0, x2 = 612, y2 = 792;
  PageBox(x1, y1, x2, y2);
  // Width and height come from absolute differences before the corners are sorted, so an inverted
  // box such as [612 792 0 0] still yields 612 by 792 with origin (0, 0).
  const double width = std::fabs(x2 - x1), height = std::fabs(y1 - y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The negated comparison also refuses NaN.
  if (!(Resolution > 0) || !std::isfinite(Resolution)) {
    LastError = "Rendering refused: the resolution is not a positive number";
    return;
  }

  // These 10 by 10 sizes remain when the chosen branch sets none, such as a refused bitmap or a
  // printer without a page surface.
  OutputWidth = 10;
  OutputHeight = 10;
  switch (OutputKind) {
    case TRenderOutput::Bitmap:
    case TRenderOutput::ImageTarget: RenderBitmap(x1, y1, width, height); break;
    case TRenderOutput::WindowsMetafile:
    case TRenderOutput::EnhancedMetafile: {
      // Metafiles ignore the page rotation and use plain rounding; when no metafile surface is
      // made, the sizes are still set but nothing is drawn and LastError stays empty.
      const int32_t w = Nearest(width * Resolution / 72), h = Nearest(height * Resolution / 72);
      Metafile = CreateMetafileSurface(w, h, Resolution, OutputKind == TRenderOutput::EnhancedMetafile);
      OutputWidth = w;
      OutputHeight = h;
      if (Metafile) RenderTarget(Metafile.get(), 0, x1, y1);
      break;
    }
    case TRenderOutput::Printer: RenderPrinter(x1, y1, width, height); break;
    // EPS, text and image-list output get the sorted corners rather than width and height.
    default: RenderWithoutSurface(x1, y1, x2, y2); break;
  }
}

// Example: Rotate -90 truncates to -90, /90 = -1, % 4 = -1, × 90 = -90, +360 gives 270; Rotate 450
// gives 90; Rotate 45 gives 0.
int32_t TPDFRenderer::PageRotation() const {
  auto* rotate = As<TPDFNumeric>(FindInheritedAttribute(PageDictionary, "Rotate"));
  if (rotate == nullptr) return 0;
  const double value = rotate->GetValue();
  const int64_t degrees = std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int64_t>(value) : 0;
  const auto rotation = static_cast<int32_t>((degrees / 90) % 4 * 90);
  return rotation < 0 ? rotation + 360 : rotation;
}

void TPDFRenderer::RenderBitmap(double x1, double y1, double width, double height) {
  const int32_t rotation = PageRotation();
  const bool turned = rotation == 90 || rotation == 270;
  const int64_t w = TargetSide(turned ? height : width, Resolution);
  const int64_t h = TargetSide(turned ? width : height, Resolution);
  // The old surface is dropped first, so a refused page leaves no stale bitmap for TakeBitmap.
  BitmapSurface.reset();
  const std::string size = std::to_string(w) + " by " + std::to_string(h) + " pixels";
  if (w < 1 || h < 1 || w > platform::TDrawingSurface::kMaxSide || h > platform::TDrawingSurface::kMaxSide ||
      uint64_t(w) * uint64_t(h) > platform::TDrawingSurface::kMaxPixels) {
    LastError = "Rendering refused: a page of " + size + " is past the size limit";
    return;
  }
  BitmapSurface = platform::CreateImageSurface(int32_t(w), int32_t(h));
  if (!BitmapSurface) {
    LastError = "Rendering refused: no surface of " + size;
    return;
  }
  OutputWidth = int32_t(w);
  OutputHeight = int32_t(h);
  RenderTarget(BitmapSurface.get(), rotation, x1, y1);
}

void TPDFRenderer::RenderPrinter(double x1, double y1, double width, double height) {
  platform::TDrawingSurface* surface = Printer ? Printer->PageSurface() : nullptr;
  if (surface == nullptr) return;
  // A positive printer resolution overrides the caller's, and the output size is the physical
  // sheet in device pixels.
  if (Printer->Resolution() > 0) Resolution = Printer->Resolution();
  OutputWidth = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalWidth);
  OutputHeight = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalHeight);
  PlaceOnPrinter(x1, y1, width, height);
  // A sheet starts white like any other page.
  platform::TSurfacePath sheet;
  const double sw = surface->Width(), sh = surface->Height();
  sheet.Ops = {platform::TSurfacePathOp::MoveTo, platform::TSurfacePathOp::LineTo, platform::TSurfacePathOp::LineTo,
               platform::TSurfacePathOp::LineTo, platform::TSurfacePathOp::Close};
  sheet.Coords = {0, 0, sw, 0, sw, sh, 0, sh};
  surface->Fill(sheet, platform::TSurfaceFillRule::Winding, {1, 1, 1, 1});
  Interpret(surface);
}

void TPDFRenderer::RenderWithoutSurface(double x1, double y1, double x2, double y2) {
  if (OutputKind == TRenderOutput::Text) {
    fTextFunnel->Clear();
    // Text positions are kept in points.
    Resolution = 72;
  }
  CurrentMatrix = kIdentityMatrix;
  // The sizes are the upper corner rounded plus one, not the box size.
  OutputWidth = Nearest(x2) + 1;
  OutputHeight = Nearest(y2) + 1;
  if (OutputKind == TRenderOutput::EPS) {
    TPDFPageFrame frame;
    frame.X1 = x1, frame.Y1 = y1, frame.X2 = x2, frame.Y2 = y2;
    EPSExport->BeginPage(frame);
    // EPS content goes straight to the EPS device between BeginPage and EndPage, with the identity
    // as the page matrix.
    fPageMatrix = CurrentMatrix;
    ProcessContent(*EPSExport, PageDictionary, nullptr, {});
    EPSExport->EndPage();
    return;
  }
  Interpret(nullptr);
}

void TPDFRenderer::Interpret(platform::TDrawingSurface* surface) {
  // Captured before processing so PageMatrix reports the starting matrix, not one altered by
  // content.
  fPageMatrix = CurrentMatrix;
  TPDFDravin canvas;
  // Without a surface, the canvas stays unattached; text and image-list passes run that way.
  if (surface && GDIPlusSettings.UseGdiPlus) canvas.AttachGdiPlus(surface, GDIPlusSettings);
  else if (surface) canvas.AttachDC(surface);
  TPDFRasterDevice device(canvas, Resolution);
  ProcessContent(device, PageDictionary, nullptr, {});
}

void TPDFRenderer::PageBox(double& x1, double& y1, double& x2, double& y2) const {
  // A CropBox that is present but not four direct numbers leaves the corners as passed in;
  // MediaBox is read only when no CropBox is inherited.
  TPDFObject* boxValue = FindInheritedAttribute(PageDictionary, "CropBox");
  if (boxValue == nullptr) boxValue = FindInheritedAttribute(PageDictionary, "MediaBox");
  auto* box = As<TPDFArray>(boxValue);
  double v[4];
  if (box && box->Count() >= 4 && DirectNumber(box->GetItem(0), v[0]) && DirectNumber(box->GetItem(1), v[1]) &&
      DirectNumber(box->GetItem(2), v[2]) && DirectNumber(box->GetItem(3), v[3])) {
    x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
  }
}

void TPDFRenderer::RenderTarget(platform::TDrawingSurface* surface, int32_t rotation, double x1, double y1) {
  const double s = Resolution / 72, w = OutputWidth, h = OutputHeight;
  TPDFMatrix page;
  switch (rotation) {
    case 90: page = {0, s, s, 0, 0, 0}; break;
    case 180: page = {-s, 0, 0, s, w, 0}; break;
    case 270: page = {0, -s, -s, 0, w, h}; break;
    // Unrotated example: at 144 dpi, s = 2, and for box 0 0 612 792 with h = 1584, point (0, 0)
    // maps to pixel (0, 1584) and (612, 792) to (1224, 0); the y axis is flipped.
    default: page = {s, 0, 0, -s, 0, h}; break;
  }
  // The box origin is moved to (0, 0) first, then the page matrix scales and turns.
  CurrentMatrix = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, -x1, -y1}, page);
  Interpret(surface);
}

void TPDFRenderer::PlaceOnPrinter(double x1, double y1, double width, double height) {
  const double s = Resolution / 72, toPoints = 72 / Resolution;
  const double pw = Printer->DeviceCaps(TPDFPrintTarget::kHorzRes);
  const double ph = Printer->DeviceCaps(TPDFPrintTarget::kVertRes);
  const double physicalW = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalWidth);
  const double physicalH = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalHeight);
  const double ox = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalOffsetX);
  const double oy = Printer->DeviceCaps(TPDFPrintTarget::kPhysicalOffsetY);
  // Each call prepends its matrix, so the last call made acts first on page points: scale by f,
  // then centring or rotation, then box origin, then device scaling and flip, then the
  // printable-area offset.
  auto before = [this](const TPDFMatrix& m) { CurrentMatrix = MatrixMultiply(m, CurrentMatrix); };

  CurrentMatrix = {1, 0, 0, 1, -ox, physicalH - oy};
  before({s, 0, 0, -s, 0, 0});
  before({1, 0, 0, 1, -x1, -y1});
  double w = width, h = height, f = 1;
  // The page is turned only when its orientation differs from the printable area's.
  const bool turned = PrintAutoRotate && ((w > h && pw < ph) || (w < h && pw > ph));
  auto centredDX = [&] { return (w - pw * toPoints) / 2 - ox * toPoints; };
  auto centredDY = [&] { return (h - ph * toPoints) / 2 - (physicalH - ph - oy) * toPoints; };
  // Example: a 612×792 page, printable 4800×6300 pixels at 600 dpi (576×756 points): fx = 0.941,
  // fy = 0.955, so f = 0.941; shrink-only keeps f at or below 1.
  if ((PrintScaleMode == 1 || PrintScaleMode == 2) && w > 0 && h > 0) {
    const double fx = turned ? pw * toPoints / h : pw * toPoints / w;
    const double fy = turned ? ph * toPoints / w : ph * toPoints / h;
    f = fx < fy ? fx : fy;
    if (PrintScaleMode == 2 && f > 1) f = 1;
    w *= f;
    h *= f;
    if (!PrintAutoRotate) before({1, 0, 0, 1, -centredDX(), -centredDY()});
  }
  if (PrintAutoRotate) {
    if (turned) {
      double dx, dy;
      if (f != 1) {
        dx = (w - ph * toPoints) / 2 - ox * toPoints;
        dy = (h - pw * toPoints) / 2 - (physicalH - ph - oy) * toPoints;
      } else {
        dx = (w - physicalH * toPoints) / 2;
        dy = (h - physicalW * toPoints) / 2;
      }
      before({0, 1, -1, 0, h - dy, -dx});
    } else if (f != 1) {
      before({1, 0, 0, 1, -centredDX(), -centredDY()});
    } else {
      before({1, 0, 0, 1, -(w - physicalW * toPoints) / 2, -(h - physicalH * toPoints) / 2});
    }
  }
  // At actual size without rotation, the page is raised so that its top meets the top of the
  // physical sheet.
  if (!PrintAutoRotate && PrintScaleMode == 0) before({1, 0, 0, 1, 0, physicalH * toPoints - h});
  if (f != 1) before({f, 0, 0, f, 0, 0});
}

TPDFRaster TPDFRenderer::TakeBitmap() const {
  TPDFRaster raster;
  if (!BitmapSurface) return raster;
  const int32_t w = BitmapSurface->Width(), h = BitmapSurface->Height();
  // Rows are read top down into the raster; any failure returns an empty raster rather than a
  // partial one.
  if (!raster.Resize(w, h, 24) || !BitmapSurface->ReadBGRInto(raster.ScanLine(0), ptrdiff_t(raster.Stride())))
    return {};
  return raster;
}

bool TPDFRenderer::TakeBitmapAsBMP(std::string& out) const {
  if (!BitmapSurface) return false;
  const int32_t w = BitmapSurface->Width(), h = BitmapSurface->Height();
  size_t pixelsAt = 0;
  std::string bmp = NewBMP24(w, h, pixelsAt);
  if (bmp.empty()) return false;
  // BMP rows run bottom up: the top row is the file's last.
  const auto stride = static_cast<ptrdiff_t>(TPDFRaster::StrideFor(w, 24));
  // Reading with a negative stride starting at the last file row puts the surface's top row at the
  // end of the file.
  auto* top = reinterpret_cast<uint8_t*>(bmp.data() + pixelsAt) + stride * (h - 1);
  if (!BitmapSurface->ReadBGRInto(top, -stride)) return false;
  out = std::move(bmp);
  return true;
}

TPDFImageDecoder* TPDFRenderer::CachedImage(uint64_t key) const {
  // Linear search; the first entry with the key wins.
  for (const TImageCacheEntry& entry : fImageCache)
    if (entry.Key == key) return entry.Decoder.get();
  return nullptr;
}

TPDFImageDecoder* TPDFRenderer::CacheImage(uint64_t key, TPDFIndRef* reference,
                                           std::unique_ptr<TPDFImageDecoder> decoder) {
  // Flushing before the insert lets the cache pass the limit by the newest entry; a flush destroys
  // every decoder, so pointers returned earlier become invalid.
  FlushImageCache();
  // The size of the bitmap as a BMP file, counted rather than written out.
  const TPDFRaster& bitmap = decoder->Bitmap;
  // Example: a 100×100 24-bit image with a stride of 300 and no palette counts as 54 + 30000 =
  // 30054 bytes.
  const int64_t bytes = bitmap.Empty() ? 0
                                       : int64_t{54} + int64_t(bitmap.Palette().size()) * 4 +
                                             int64_t(bitmap.Stride()) * int64_t(bitmap.Height());
  fImageCache.push_back({key, reference, std::move(decoder)});
  fImageCacheBytes += bytes;
  return fImageCache.back().Decoder.get();
}

void TPDFRenderer::FlushImageCache() {
  if (fImageCacheBytes <= kImageCacheLimit) return;
  fImageCache.clear();
  fImageCacheBytes = 0;
}

bool TPDFRenderer::EnterNested(const TPDFObject* content, std::string& refusal) {
  // Every call counts, including refused ones, and the count is reset only by RenderPage.
  if (++fNestedRuns > kMaxNestedRuns) {
    refusal = "the page runs more than " + std::to_string(kMaxNestedRuns) + " nested contents";
    return false;
  }
  if (fNestedChain.size() >= size_t(kMaxNesting)) {
    refusal = "content nested more than " + std::to_string(kMaxNesting) + " deep";
    return false;
  }
  // Cycles are detected by pointer identity; a null content skips this check but is still pushed.
  if (content != nullptr && std::find(fNestedChain.begin(), fNestedChain.end(), content) != fNestedChain.end()) {
    refusal = "content uses itself";
    return false;
  }
  fNestedChain.push_back(content);
  return true;
}

void TPDFRenderer::LeaveNested(const TPDFObject* content) {
  // Call this only after EnterNested has returned true; a content that is not on top leaves the
  // chain unchanged.
  if (!fNestedChain.empty() && fNestedChain.back() == content) fNestedChain.pop_back();
}

std::string TPDFRenderer::ColorToHex(uint32_t color) {
  char text[8];
  // Red sits in the low byte, so 0x0000FF becomes "#FF0000"; eight bytes hold the seven characters
  // and the terminator.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

}  // namespace zarvel
