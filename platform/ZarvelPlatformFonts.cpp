// The font families installed on the machine, through fontconfig.
#include "platform/ZarvelPlatformFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace zarvel::platform {

namespace {

struct TConfigCloser {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct TPatternCloser {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct TObjectSetCloser {
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct TFontSetCloser {
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

}  // namespace

std::vector<std::string> InstalledFontFamilyNames() {
  std::vector<std::string> families;
  // A configuration of our own rather than fontconfig's current one, so that
  // nothing of the host program's fontconfig state is touched or kept alive.
  std::unique_ptr<FcConfig, TConfigCloser> config(FcInitLoadConfigAndFonts());
  if (!config) return families;
  // An empty pattern matches every font; only the family is asked for.
  std::unique_ptr<FcPattern, TPatternCloser> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, TObjectSetCloser> objects(
      FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
  if (!pattern || !objects) return families;
  std::unique_ptr<FcFontSet, TFontSetCloser> fonts(
      FcFontList(config.get(), pattern.get(), objects.get()));
  if (!fonts) return families;
  families.reserve(static_cast<size_t>(fonts->nfont));
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // A font may give its family in several languages; the first is the one
    // fontconfig lists first, the font's default name.
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    if (family == nullptr || *family == 0) continue;
    families.emplace_back(reinterpret_cast<const char*>(family));
  }
  return families;
}

}  // namespace zarvel::platform
