// The page renderer: the page set up on its device, and the image cache.
#include "render/interpret/ZarvelRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/interpret/ZarvelSeparation.h"

namespace zarvel {

namespace {

// Gives 0 for a value outside the int32 range and for NaN, because the negated comparison is false
// for both. Otherwise it rounds to nearest, so 612.4 gives 612.
int32_t Nearest(double value) {
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<int32_t>(std::nearbyint(value));
}

// Only a direct number counts, since the item is not resolved. An infinite or NaN value is refused
// too, so such a box keeps the default corners.
bool DirectNumber(TPDFObject* value, double& number) {
  auto* numeric = As<TPDFNumeric>(value);
  if (numeric == nullptr) return false;
  number = numeric->GetValue();
  return std::isfinite(number);
}

}  // namespace

TPDFRenderer::TPDFRenderer(TPDFFontCollection* fontCollection) : FontCollection(fontCollection) {}

TPDFRenderer::~TPDFRenderer() = default;

// An object that is not a reference comes back unchanged. When the caller set OnResolveReference,
// it replaces the object model's own resolution.
TPDFObject* TPDFRenderer::ResolveRef(TPDFObject* value) const {
  auto* reference = As<TPDFIndRef>(value);
  if (reference == nullptr) return value;
  if (OnResolveReference) return OnResolveReference(value);
  return reference->Resolve();
}

void TPDFRenderer::UseOptionalContentOf(TPDFDictionary* catalog) {
  // A null catalog, or an "OCProperties" that is not a dictionary, leaves OCProperties null.
  OCProperties = catalog ? As<TPDFDictionary>(ResolveRef(catalog->GetValue("OCProperties"))) : nullptr;
}

TPDFObject* TPDFRenderer::FindInheritedAttribute(TPDFDictionary* dictionary, std::string_view key) const {
  // The depth cap ends a Parent chain that loops back on itself. A key that first appears 64 or
  // more levels up is not found.
  constexpr int32_t kMaxDepth = 64;
  for (int32_t depth = 0; dictionary != nullptr && depth < kMaxDepth; ++depth) {
    if (TPDFObject* value = dictionary->GetValue(key)) return ResolveRef(value);
    dictionary = As<TPDFDictionary>(ResolveRef(dictionary->GetValue("Parent")));
  }
  return nullptr;
}

void TPDFRenderer::RenderPage(TPDFRenderDevice& device, TRenderUsage usage) {
  // Per-page counters start again here, so the operation and nesting budgets apply to each page on
  // its own.
  LastError.clear();
  fUsage = usage;
  fOperations = 0;
  fNestedRuns = 0;
  fNestedChain.clear();
  fUndrawnImage.clear();
  ReadOptionalContentDefaults();

  // Letter corners stay in place when no usable box is found.
  double x1 = 0, y1 = 0, x2 = kDefaultPageWidth, y2 = kDefaultPageHeight;
  PageBox(x1, y1, x2, y2);
  // Width and height are taken before the corners are ordered, so a box written [612 792 0 0]
  // still measures 612 by 792.
  const double width = std::fabs(x2 - x1), height = std::fabs(y1 - y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (!(Resolution > 0) || !std::isfinite(Resolution)) {
    LastError = "Rendering refused: the resolution is not a positive number";
    return;
  }

  TPDFPageFrame frame;
  frame.X1 = x1, frame.Y1 = y1, frame.X2 = x2, frame.Y2 = y2;
  frame.Width = width, frame.Height = height;
  frame.Rotation = PageRotation();
  frame.Resolution = Resolution;
  frame.Matrix = kIdentityMatrix;
  // The box [0 0 612 792] proposes 613 by 793. The values used afterwards are the ones the frame
  // holds once BeginPage returns.
  frame.OutputWidth = Nearest(x2) + 1;
  frame.OutputHeight = Nearest(y2) + 1;
  const bool ready = device.BeginPage(frame);
  Resolution = frame.Resolution;
  OutputWidth = frame.OutputWidth;
  OutputHeight = frame.OutputHeight;
  // The device's message is kept even when it accepted the page.
  if (!frame.Error.empty()) LastError = frame.Error;
  // A refused page gets no EndPage call.
  if (!ready) return;
  // fPageMatrix keeps the starting matrix for PageMatrix() after CurrentMatrix has moved.
  CurrentMatrix = frame.Matrix;
  fPageMatrix = CurrentMatrix;
  ProcessContent(device, PageDictionary, nullptr, {});
  // The first undrawn-image reason is reported only when nothing else failed.
  if (LastError.empty() && !fUndrawnImage.empty()) LastError = "Image not drawn: " + fUndrawnImage;
  device.EndPage();
}

int32_t TPDFRenderer::PageRotation() const {
  auto* rotate = As<TPDFNumeric>(FindInheritedAttribute(PageDictionary, "Rotate"));
  if (rotate == nullptr) return 0;
  const double value = rotate->GetValue();
  // Rotate is cut to whole quarter turns toward zero. For example, 450 gives 5 % 4 = 1, so 90; -90
  // gives -90, then 270; 45 gives 0.
  const int64_t degrees = std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int64_t>(value) : 0;
  const auto rotation = static_cast<int32_t>((degrees / 90) % 4 * 90);
  return rotation < 0 ? rotation + 360 : rotation;
}

void TPDFRenderer::PageBox(double& x1, double& y1, double& x2, double& y2) const {
  // A CropBox that exists but is unusable keeps the defaults, because MediaBox is then not tried.
  TPDFObject* boxValue = FindInheritedAttribute(PageDictionary, "CropBox");
  if (boxValue == nullptr) boxValue = FindInheritedAttribute(PageDictionary, "MediaBox");
  auto* box = As<TPDFArray>(boxValue);
  double v[4];
  if (box && box->Count() >= 4 && DirectNumber(box->GetItem(0), v[0]) && DirectNumber(box->GetItem(1), v[1]) &&
      DirectNumber(box->GetItem(2), v[2]) && DirectNumber(box->GetItem(3), v[3]) &&
      !IsPointBox(v[0], v[1], v[2], v[3])) {
    x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
  }
}

// A linear search by key.
TPDFImageDecoder* TPDFRenderer::CachedImage(uint64_t key) const {
  for (const TImageCacheEntry& entry : fImageCache)
    if (entry.Key == key) return entry.Decoder.get();
  return nullptr;
}

namespace {

// The size of the decoded bitmap as a BMP file, counted rather than written out.
int64_t BitmapBytes(const TPDFImageDecoder& decoder) {
  // Counts 54 header bytes, 4 per palette entry, and stride times height. A 100x100 bitmap with
  // stride 300 and no palette gives 30054.
  const TPDFRaster& bitmap = decoder.Bitmap;
  return bitmap.Empty() ? 0
                        : int64_t{54} + int64_t(bitmap.Palette().size()) * 4 +
                              int64_t(bitmap.Stride()) * int64_t(bitmap.Height());
}

}  // namespace

TPDFImageDecoder* TPDFRenderer::CacheImage(uint64_t key, TPDFIndRef* reference,
                                           std::unique_ptr<TPDFImageDecoder> decoder) {
  // The limit is checked before this image is added, so the cache can pass the limit until the
  // next insertion flushes it.
  FlushImageCache();
  fImageCacheBytes += BitmapBytes(*decoder);
  fImageCache.push_back({key, reference, std::move(decoder)});
  return fImageCache.back().Decoder.get();
}

TPDFRenderer::TInlineImage TPDFRenderer::CachedInlineImage(const std::string& key) const {
  const auto found = fInlineImages.find(key);
  if (found == fInlineImages.end()) return {};
  return {found->second.Decoder.get(), found->second.Serial};
}

TPDFRenderer::TInlineImage TPDFRenderer::CacheInlineImage(std::string key,
                                                          std::unique_ptr<TPDFImageDecoder> decoder) {
  // The key's own length counts toward the inline cache's bytes.
  const int64_t bytes = BitmapBytes(*decoder) + int64_t(key.size());
  // When the image would pass the limit, every inline image is dropped, not only the oldest.
  if (fInlineImageBytes + bytes > kInlineImageCacheLimit) {
    fInlineImages.clear();
    fInlineImageBytes = 0;
  }
  fInlineImageBytes += bytes;
  auto& entry = fInlineImages[std::move(key)];
  entry.Decoder = std::move(decoder);
  // A key cached again gets a fresh serial, so a device never reuses the name of a replaced
  // bitmap.
  entry.Serial = NewInlineImageSerial();
  return {entry.Decoder.get(), entry.Serial};
}

void TPDFRenderer::FlushImageCache() {
  // All or nothing: the whole cache goes once its total passes the limit.
  if (fImageCacheBytes <= kImageCacheLimit) return;
  fImageCache.clear();
  fImageCacheBytes = 0;
}

bool TPDFRenderer::EnterNested(const TPDFObject* content, std::string& refusal) {
  // fNestedRuns counts every entry for the page and LeaveNested never lowers it. The chain, by
  // contrast, holds only the current depth.
  if (++fNestedRuns > kMaxNestedRuns) {
    refusal = "the page runs more than " + std::to_string(kMaxNestedRuns) + " nested contents";
    return false;
  }
  if (fNestedChain.size() >= size_t(kMaxNesting)) {
    refusal = "content nested more than " + std::to_string(kMaxNesting) + " deep";
    return false;
  }
  // A null content is never taken for a loop, but it still takes a place in the chain.
  if (content != nullptr && std::find(fNestedChain.begin(), fNestedChain.end(), content) != fNestedChain.end()) {
    refusal = "content uses itself";
    return false;
  }
  fNestedChain.push_back(content);
  return true;
}

void TPDFRenderer::LeaveNested(const TPDFObject* content) {
  // Pops only when `content` is the innermost entry.
  if (!fNestedChain.empty() && fNestedChain.back() == content) fNestedChain.pop_back();
}

std::string TPDFRenderer::ColorToHex(uint32_t color) {
  char text[8];
  // Red sits in the low byte, so 0x0000FF gives "#FF0000".
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

}  // namespace zarvel
