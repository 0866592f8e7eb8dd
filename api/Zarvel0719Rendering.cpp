// The drawing settings that renderings carry: the library file name (kept
// for callers that set it; nothing is loaded by name) and three flags.
#include "api/Zarvel0719.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

int32_t TZarvel0719::SetGDIPlusFileName(std::string_view dllFileName) {
  const std::u16string name = Utf8ToUnicode(dllFileName);
  if (name.empty() || !WideFileExists(name)) return 0;
  GDIPlusSettings.FileName = name;
  return 1;
}

int32_t TZarvel0719::SetGDIPlusOptions(int32_t optionID, int32_t newValue) {
  if (newValue != 0 && newValue != 1) return 0;
  const bool on = newValue == 1;
  switch (optionID) {
    case 0: GDIPlusSettings.UseGdiPlus = on; return 1;
    case 1: GDIPlusSettings.AntiAlias = on; return 1;
    case 2: GDIPlusSettings.ExtraOption = on; return 1;
    default: return 0;
  }
}

}  // namespace zarvel
