// The rendering exports: pages clamped to the document, the selected page
// selected again afterwards, the renderer's message kept for
// LastRenderError; and the drawing settings that renderings carry (the
// library file name is kept for callers that set it; nothing is loaded by
// name).
#include <algorithm>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelUnicode.h"
#include "render/ZarvelRenderDrivers.h"

namespace zarvel {

namespace {

// Puts the selected page back when a render request ends.
class TPageReselection {
public:
  // The selection is read when the request starts; a page number of 0 or less is not restored.
  explicit TPageReselection(TZarvel0719& api) : fApi(api), fPage(api.SelectedPage()) {}
  ~TPageReselection() {
    if (fPage > 0) fApi.SelectPage(fPage);
  }
  // Not copyable, so only one object puts the page back.
  TPageReselection(const TPageReselection&) = delete;
  TPageReselection& operator=(const TPageReselection&) = delete;

private:
  TZarvel0719& fApi;
  int32_t fPage;
};

// The settings SetGDIPlusOptions takes, from the list the public header's
// descriptions name.
enum class TDrawingOption : int32_t {
#define ZARVEL_CODE(Value, Name, Meaning) Name = Value,
#include "api/codes/ZarvelDrawingOptions.inc"
#undef ZARVEL_CODE
};

// The options value of a render is its format code, valid from 0 to kLastRenderFormat.
bool KnownFormat(int32_t format) { return format >= 0 && format <= kLastRenderFormat; }

// What every render carries: the resolution and the drawing settings.
TRenderSettings DrawingSettings(const TZarvel0719& api, int32_t dpi) {
  TRenderSettings settings;
  settings.Dpi = dpi;
  settings.GDIPlusSettings = api.GDIPlusSettings;
  return settings;
}

// A render to image bytes adds the format and its JPEG quality.
TRenderSettings EncodingSettings(const TZarvel0719& api, int32_t dpi, int32_t format) {
  TRenderSettings settings = DrawingSettings(api, dpi);
  settings.Format = format;
  settings.JPEGQuality = api.JPEGQuality();
  return settings;
}

}  // namespace

// An empty name or a failed render returns 0 before any file is written; 1 only when the write
// succeeds.
int32_t TZarvel0719::RenderPageToFile(int32_t dpi, int32_t page, int32_t options, std::string_view fileName) {
  fLastRenderError.clear();
  const std::u16string name = Utf8ToUnicode(fileName);
  std::string bytes;
  if (name.empty() || !RenderPageBytes(dpi, page, options, bytes)) return 0;
  return WriteWideFile(name, bytes) ? 1 : 0;
}

// The lent buffer is swapped in so its capacity is reused; whether the render succeeded is not
// returned, only the bytes.
std::string TZarvel0719::RenderPageToString(int32_t dpi, int32_t page, int32_t options) {
  fLastRenderError.clear();
  std::string bytes;
  bytes.swap(LentOutput);
  bytes.clear();
  RenderPageBytes(dpi, page, options, bytes);
  return bytes;
}

// The page is clamped to the document, e.g. page 0 becomes 1 and page 99 of 10 becomes 10. Pending
// content is written first so the render sees drawing done so far; the render cache is created
// once per selected document and reused.
bool TZarvel0719::RenderPageBytes(int32_t dpi, int32_t page, int32_t options, std::string& bytes) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || !KnownFormat(options)) return false;
  const int32_t count = tree->PageCount();
  if (count < 1) return false;
  TPageReselection reselect(*this);
  tree->WritePendingContent();
  const TRenderSettings settings = EncodingSettings(*this, dpi, options);
  std::unique_ptr<TPageRenderCache>& cache = fSelected->PageRenderCache;
  if (cache == nullptr) cache = std::make_unique<TPageRenderCache>();
  return RenderPageToStream(*tree, std::clamp(page, 1, count), settings, bytes, fLastRenderError, cache.get());
}

// Draws straight onto the surface found for the dc, so no format or JPEG quality is set; an
// unknown dc returns 0.
int32_t TZarvel0719::RenderPageToDC(int32_t dpi, int32_t page, int32_t dc) {
  fLastRenderError.clear();
  TPDFPageTree* tree = SelectedPageTree();
  platform::TDrawingSurface* surface = FindCanvasDC(dc);
  if (tree == nullptr || surface == nullptr) return 0;
  const int32_t count = tree->PageCount();
  if (count < 1) return 0;
  TPageReselection reselect(*this);
  tree->WritePendingContent();
  const TRenderSettings settings = DrawingSettings(*this, dpi);
  return zarvel::RenderPageToDC(*tree, std::clamp(page, 1, count), settings, *surface, fLastRenderError) ? 1 : 0;
}

int32_t TZarvel0719::RenderDocumentToFile(int32_t dpi, int32_t startPage, int32_t endPage, int32_t options,
                                          std::string_view fileName) {
  fLastRenderError.clear();
  TPDFPageTree* tree = SelectedPageTree();
  const std::u16string pattern = Utf8ToUnicode(fileName);
  if (tree == nullptr || pattern.empty() || !KnownFormat(options)) return 0;
  const int32_t count = tree->PageCount();
  if (count < 1) return 0;
  // Reversed ranges are swapped, then clamped: 8 to 3 of 5 pages becomes 3 to 5.
  if (startPage > endPage) std::swap(startPage, endPage);
  endPage = std::min(endPage, count);
  startPage = std::max(startPage, 1);
  TPageReselection reselect(*this);
  tree->WritePendingContent();
  TRenderSettings settings = EncodingSettings(*this, dpi, options);
  // Only document-to-file renders carry the PNG transparency settings.
  settings.UseTransparentColor = PNGTransparencyEnabled();
  settings.TransparentColor = PNGTransparencyColor();
  return zarvel::RenderDocumentToFile(&SelectedDoc(), *tree, startPage, endPage, pattern, settings, fLastRenderError)
             ? 1
             : 0;
}

// An empty name or a file that does not exist returns 0 and keeps the earlier name.
int32_t TZarvel0719::SetGDIPlusFileName(std::string_view dllFileName) {
  const std::u16string name = Utf8ToUnicode(dllFileName);
  if (name.empty() || !WideFileExists(name)) return 0;
  GDIPlusSettings.FileName = name;
  return 1;
}

int32_t TZarvel0719::SetGDIPlusOptions(int32_t optionID, int32_t newValue) {
  // Any value other than exactly 0 or 1, like any unknown option id, returns 0 and changes
  // nothing.
  if (newValue != 0 && newValue != 1) return 0;
  const bool on = newValue == 1;
  switch (static_cast<TDrawingOption>(optionID)) {
    case TDrawingOption::FullCanvas: GDIPlusSettings.UseGdiPlus = on; return 1;
    case TDrawingOption::AntiAlias: GDIPlusSettings.AntiAlias = on; return 1;
    case TDrawingOption::Reserved: GDIPlusSettings.ExtraOption = on; return 1;
  }
  return 0;
}

}  // namespace zarvel
