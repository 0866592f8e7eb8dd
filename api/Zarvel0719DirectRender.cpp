// Files opened for direct access: captured pages and their drawing, page
// text, the images of a page and renders.
#include <exception>

#include "api/Zarvel0719.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelUnicode.h"
#include "direct/ZarvelSmartLink.h"
#include "images/ZarvelImageList.h"
#include "render/ZarvelRenderDrivers.h"

namespace zarvel {

// ----------------------------------------------------------- captured pages

int32_t TZarvel0719::DACapturePage(int32_t fileHandle, int32_t pageRef) {
  // Box option 0 is passed through to DACapturePageEx.
  return DACapturePageEx(fileHandle, pageRef, 0);
}

int32_t TZarvel0719::DACapturePageEx(int32_t fileHandle, int32_t pageRef, int32_t boxOption) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  if (!FindDirectPage(fileHandle, pageRef, link, page)) return 0;
  // The captured page becomes an id that DADrawCapturedPage looks up again in the same file.
  return link->CapturedPageId(link->Document().CapturePage(page, boxOption));
}

int32_t TZarvel0719::DADrawCapturedPage(int32_t fileHandle, int32_t capturedPage, int32_t destPageRef, double left,
                                        double bottom, double width, double height) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  // The destination page and the captured page must both belong to this one file handle.
  if (!FindDirectPage(fileHandle, destPageRef, link, page)) return 0;
  const int32_t xobject = link->FindCapturedPage(capturedPage);
  // 0 means the captured page id is unknown to this file.
  if (xobject == 0) return 0;
  // The position and size go through unconverted, unlike the main document's calls that map user
  // units to points.
  return link->Document().DrawCapturedPage(page, xobject, left, bottom, width, height) ? 1 : 0;
}

// ---------------------------------------------------------------- page text

std::string TZarvel0719::DAExtractPageText(int32_t fileHandle, int32_t pageRef, int32_t options) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  if (!FindDirectPage(fileHandle, pageRef, link, page)) return {};
  return UnicodeToUtf8(link->Render().ExtractPageText(page, options));
}

// ------------------------------------------------------------------ images

int32_t TZarvel0719::DAGetPageImageList(int32_t fileHandle, int32_t pageRef) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  if (!FindDirectPage(fileHandle, pageRef, link, page)) return 0;
  // The page's image list is given an id; the image calls below find it again through the same
  // link.
  return link->ImageListId(link->Render().GetPageImageList(page));
}

namespace {

// A null link, from an unknown file handle, gives no list.
const TPDFImageList* FindList(TSmartPDFLink* link, int32_t imageListHandle) {
  return link ? link->FindImageList(imageListHandle) : nullptr;
}

// Property numbers of the corners: x and y of corners 1, 2, 4 and 3.
constexpr int32_t kFirstCornerProperty = 501;
// Maps the pair index to a stored corner: properties 505 and 506 give pair 2, which reads corner
// 3, and 507 and 508 give pair 3, which reads corner 2.
constexpr int32_t kCornerOrder[4] = {0, 1, 3, 2};

}  // namespace

int32_t TZarvel0719::DAGetImageListCount(int32_t fileHandle, int32_t imageListHandle) {
  const TPDFImageList* list = FindList(FindDirectFile(fileHandle), imageListHandle);
  return list ? list->Count() : 0;
}

std::string TZarvel0719::DAGetImageDataToString(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex) {
  const TPDFImageList* list = FindList(FindDirectFile(fileHandle), imageListHandle);
  return list ? list->GetItemData(imageIndex) : std::string();
}

int32_t TZarvel0719::DASaveImageDataToFile(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex,
                                           std::string_view imageFileName) {
  const TPDFImageList* list = FindList(FindDirectFile(fileHandle), imageListHandle);
  // A missing list or an empty image both leave data empty, which returns 0 below without writing.
  const std::string data = list ? list->GetItemData(imageIndex) : std::string();
  const std::u16string name = Utf8ToUnicode(imageFileName);
  if (data.empty() || name.empty()) return 0;
  try {
    // Failures while writing, thrown or reported, both give 0.
    return WriteWideFile(name, data) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t TZarvel0719::DAGetImageIntProperty(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex,
                                           int32_t propertyID) {
  const TPDFImageList* list = FindList(FindDirectFile(fileHandle), imageListHandle);
  if (!list) return 0;
  switch (propertyID) {
    // Only the low seven bits of the kind are returned.
    case 400: return list->GetItemKind(imageIndex) & 0x7F;
    case 401: return list->GetItemFirstInt(imageIndex);
    case 402: return list->GetItemSecondInt(imageIndex);
    default: return 0;
  }
}

double TZarvel0719::DAGetImageDblProperty(int32_t fileHandle, int32_t imageListHandle, int32_t imageIndex,
                                          int32_t propertyID) {
  const TPDFImageList* list = FindList(FindDirectFile(fileHandle), imageListHandle);
  const int32_t offset = propertyID - kFirstCornerProperty;
  // Offsets 0 to 7 cover 501 to 508; for example 506 gives offset 5, pair 2, odd, so corner 3 with
  // a false flag.
  if (!list || offset < 0 || offset >= 8) return 0.0;
  return list->GetItemCorner(imageIndex, kCornerOrder[offset / 2], offset % 2 == 0);
}

// --------------------------------------------------------------- rendering

bool TZarvel0719::DARenderBytes(int32_t fileHandle, int32_t pageRef, int32_t format, int32_t dpi,
                                std::string& bytes) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  if (!FindDirectPage(fileHandle, pageRef, link, page)) return false;
  TRenderSettings settings;
  settings.Dpi = dpi;
  settings.Format = format;
  // The JPEG quality and drawing settings come from this API object, so changing them affects
  // later renders.
  settings.JPEGQuality = JPEGQuality();
  settings.GDIPlusSettings = GDIPlusSettings;
  // Failure text goes into fLastRenderError, which each public render call clears first.
  return link->Render().RenderPage(page, settings, bytes, fLastRenderError);
}

int32_t TZarvel0719::DARenderPageToFile(int32_t fileHandle, int32_t pageRef, int32_t options, int32_t dpi,
                                        std::string_view fileName) {
  // Cleared first so the message reflects only this call.
  fLastRenderError.clear();
  const std::u16string name = Utf8ToUnicode(fileName);
  if (name.empty()) return 0;
  try {
    std::string bytes;
    // The file is written only after rendering succeeds.
    return DARenderBytes(fileHandle, pageRef, options, dpi, bytes) && WriteWideFile(name, bytes) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string TZarvel0719::DARenderPageToString(int32_t fileHandle, int32_t pageRef, int32_t options, int32_t dpi) {
  fLastRenderError.clear();
  std::string bytes;
  // Takes over LentOutput's buffer to reuse its memory; the clear drops whatever it held before
  // rendering.
  bytes.swap(LentOutput);
  bytes.clear();
  // The result is ignored: a failed render returns whatever bytes RenderPage left, and
  // fLastRenderError holds the reason.
  DARenderBytes(fileHandle, pageRef, options, dpi, bytes);
  return bytes;
}

int32_t TZarvel0719::DARenderPageToDC(int32_t fileHandle, int32_t pageRef, int32_t dpi, int32_t dc) {
  fLastRenderError.clear();
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  // The drawing surface is looked up before the file and page; either missing returns 0.
  platform::TDrawingSurface* surface = FindCanvasDC(dc);
  if (!surface || !FindDirectPage(fileHandle, pageRef, link, page)) return 0;
  // Unlike DARenderBytes, no format or JPEG quality is set for drawing onto a surface.
  TRenderSettings settings;
  settings.Dpi = dpi;
  settings.GDIPlusSettings = GDIPlusSettings;
  return link->Render().RenderPageToDC(page, settings, *surface, fLastRenderError) ? 1 : 0;
}

}  // namespace zarvel
