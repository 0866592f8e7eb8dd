// The drawing settings that stand in for GDI+'s: kept per instance, copied to
// the image list for bitmaps made from TIFF pages, read by the raster canvas.
#pragma once

#include <string>

namespace zarvel {

struct TGDIPlusSettings {
  std::u16string FileName = u"gdiplus.dll";  // kept; selects nothing here
  bool AntiAlias = true;                     // option 1: smooth edges and image sampling
  bool UseGdiPlus = true;                    // option 0: the full canvas rather than the plain one
  bool ExtraOption = true;                   // option 2: kept, unread
};

}  // namespace zarvel
