// Files opened for direct access: captured pages and their drawing.
#include "api/Zarvel0719.h"
#include "direct/ZarvelSmartLink.h"

namespace zarvel {

// ----------------------------------------------------------- captured pages

int32_t TZarvel0719::DACapturePage(int32_t fileHandle, int32_t pageRef) {
  return DACapturePageEx(fileHandle, pageRef, 0);
}

int32_t TZarvel0719::DACapturePageEx(int32_t fileHandle, int32_t pageRef, int32_t boxOption) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  if (!FindDirectPage(fileHandle, pageRef, link, page)) return 0;
  return link->CapturedPageId(link->Document().CapturePage(page, boxOption));
}

int32_t TZarvel0719::DADrawCapturedPage(int32_t fileHandle, int32_t capturedPage, int32_t destPageRef, double left,
                                        double bottom, double width, double height) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  if (!FindDirectPage(fileHandle, destPageRef, link, page)) return 0;
  const int32_t xobject = link->FindCapturedPage(capturedPage);
  if (xobject == 0) return 0;
  return link->Document().DrawCapturedPage(page, xobject, left, bottom, width, height) ? 1 : 0;
}

}  // namespace zarvel
