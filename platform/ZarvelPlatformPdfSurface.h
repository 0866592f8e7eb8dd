// A PDF document drawn page by page through the drawing-surface interface,
// written to an open file as it goes (cairo emits each page when it is ended, so
// memory stays bounded by one page). Printing lays out its jobs on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ZarvelPlatformFiles.h"
#include "platform/ZarvelPlatformSurface.h"

namespace zarvel::platform {

class TPdfDocumentSurface {
public:
  virtual ~TPdfDocumentSurface() = default;
  // The page being drawn; coordinates are device pixels at the resolution
  // the document was made with, y downwards from the origin it was made with.
  virtual TDrawingSurface& Page() = 0;
  // Ends the page and starts the next one of the same size.
  virtual void NextPage() = 0;
  // Ends the last page and closes the file; false when cairo failed at any
  // point (the file is then not a usable PDF).
  virtual bool Finish() = 0;
};

// Sheets of widthPixels x heightPixels device pixels at dotsPerInch, written
// to `file` from its current position; the file must outlive the surface.
// Drawing coordinates start at (originX, originY) of the sheet, as a
// printer's start at the corner of its printable area; the page surface's
// size is what lies right of and below that point. nullptr for sizes out
// of range or an origin off the sheet.
std::unique_ptr<TPdfDocumentSurface> CreatePdfDocumentSurface(TZarvelFile& file, int32_t widthPixels,
                                                              int32_t heightPixels, double dotsPerInch,
                                                              int32_t originX = 0, int32_t originY = 0);

}  // namespace zarvel::platform
