// Finding installed faces through fontconfig, and the files a caller makes
// selectable for a while.
#include "platform/ZarvelPlatformFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/ZarvelPlatformFontFaces.h"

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
using TPatternOwner = std::unique_ptr<FcPattern, TPatternCloser>;
using TFontSetOwner = std::unique_ptr<FcFontSet, TFontSetCloser>;

// A family has this many names at most as far as matching looks (a face
// lists one per language, a request gets a few from aliases).
constexpr int kMaxFamilyValues = 256;

// One fontconfig configuration of our own rather than fontconfig's current
// one, so that nothing of the host program's fontconfig state is touched. It
// is built again when fontconfig finds its files or font folders changed.
class TFontConfig {
public:
  static TFontConfig& Instance() {
    static TFontConfig config;
    return config;
  }

  std::mutex& Mutex() { return fMutex; }

  // The caller holds Mutex(); null when fontconfig cannot be set up.
  FcConfig* CurrentLocked() {
    // Looking for changes reads the status of every configuration file and
    // font folder, so it is done as seldom as fontconfig itself does it.
    const auto now = std::chrono::steady_clock::now();
    if (fConfig && now - fLastCheck < kRecheckInterval) return fConfig.get();
    fLastCheck = now;
    if (!fConfig || !FcConfigUptoDate(fConfig.get())) fConfig.reset(FcInitLoadConfigAndFonts());
    return fConfig.get();
  }

private:
  static constexpr std::chrono::seconds kRecheckInterval{30};

  std::mutex fMutex;
  std::unique_ptr<FcConfig, TConfigCloser> fConfig;
  std::chrono::steady_clock::time_point fLastCheck;
};

std::string StringValue(const FcPattern* pattern, const char* object, int index = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

const FcChar8* FcText(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

bool IsAsciiBlank(char c) { return c == ' '; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Family names compare as fontconfig compares them: blanks ignored, ASCII
// letters folded.
bool SameFamilyName(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    while (i < a.size() && IsAsciiBlank(a[i])) ++i;
    while (j < b.size() && IsAsciiBlank(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (FoldAscii(a[i]) != FoldAscii(b[j])) return false;
    ++i;
    ++j;
  }
}

// --- Windows names -------------------------------------------------------

// Names Windows programs pass that a fontconfig setup may not know, with the
// family to ask for in their place (whose stand-ins come from the font
// configuration) and the language of the script they were made for, so that
// a missing face is replaced by one that can show that script.
struct TWindowsFamily {
  const char* Name;
  const char* Family;
  const char* Language;  // null: none
};

constexpr TWindowsFamily kWindowsFamilies[] = {
    {"ArialMT", "Arial", nullptr},
    {"Arial MT", "Arial", nullptr},
    {"TimesNewRoman", "Times New Roman", nullptr},
    {"TimesNewRomanPSMT", "Times New Roman", nullptr},
    {"CourierNew", "Courier New", nullptr},
    {"CourierNewPSMT", "Courier New", nullptr},
    {"SymbolMT", "Symbol", nullptr},
    {"Zapf Dingbats", "ZapfDingbats", nullptr},
    {"ITC Zapf Dingbats", "ZapfDingbats", nullptr},
    {"ZapfDingbatsITC", "ZapfDingbats", nullptr},
    {"MS UI Gothic", "MS UI Gothic", "ja"},
    {"MS Gothic", "MS Gothic", "ja"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "MS Gothic", "ja"},
    {"MS PGothic", "MS PGothic", "ja"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "MS PGothic", "ja"},
    {"MS Mincho", "MS Mincho", "ja"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "MS Mincho", "ja"},
    {"MS PMincho", "MS PMincho", "ja"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE6\x98\x8E\xE6\x9C\x9D", "MS PMincho", "ja"},
    {"Meiryo", "Meiryo", "ja"},
    {"SimSun", "SimSun", "zh-cn"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "SimSun", "zh-cn"},
    {"NSimSun", "NSimSun", "zh-cn"},
    {"SimHei", "SimHei", "zh-cn"},
    {"\xE9\xBB\x91\xE4\xBD\x93", "SimHei", "zh-cn"},
    {"Microsoft YaHei", "Microsoft YaHei", "zh-cn"},
    {"MingLiU", "MingLiU", "zh-tw"},
    {"\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "MingLiU", "zh-tw"},
    {"PMingLiU", "PMingLiU", "zh-tw"},
    {"\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "PMingLiU", "zh-tw"},
    {"Microsoft JhengHei", "Microsoft JhengHei", "zh-tw"},
    {"Gulim", "Gulim", "ko"},
    {"\xEA\xB5\xB4\xEB\xA6\xBC", "Gulim", "ko"},
    {"Batang", "Batang", "ko"},
    {"\xEB\xB0\x94\xED\x83\x95", "Batang", "ko"},
    {"Dotum", "Dotum", "ko"},
    {"Malgun Gothic", "Malgun Gothic", "ko"},
};

const TWindowsFamily* FindWindowsFamily(std::string_view name) {
  for (const TWindowsFamily& entry : kWindowsFamilies) {
    if (SameFamilyName(entry.Name, name)) return &entry;
  }
  return nullptr;
}

// The languages whose faces stand in best for a Windows character set.
std::vector<const char*> LanguagesOfCharset(int32_t charset) {
  switch (charset) {
    case 128: return {"ja"};
    case 129: return {"ko"};
    case 130: return {"ko"};  // Johab, another Korean encoding
    case 134: return {"zh-cn"};
    case 136: return {"zh-tw"};
    case 161: return {"el"};
    case 162: return {"tr"};
    case 163: return {"vi"};
    case 177: return {"he"};
    case 178: return {"ar"};
    case 186: return {"lt"};
    case 204: return {"ru"};
    case 222: return {"th"};
    case 238: return {"cs", "pl"};
    default: return {};
  }
}

constexpr int32_t kSymbolCharset = 2;

// --- Requests and matches ----------------------------------------------

TPatternOwner RequestPattern(const TFontRequest& request) {
  TPatternOwner pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  const TWindowsFamily* windows = FindWindowsFamily(request.Family);
  if (!request.Family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, FcText(request.Family));
  if (windows != nullptr && !SameFamilyName(windows->Family, request.Family)) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(windows->Family));
  }
  // A missing face asked for with the symbol set is replaced by a symbol
  // face, as Windows does; weakly, so it is never taken for the request.
  if (request.Charset == kSymbolCharset) {
    FcValue symbol{};
    symbol.type = FcTypeString;
    symbol.u.s = reinterpret_cast<const FcChar8*>("Symbol");
    FcPatternAddWeak(pattern.get(), FC_FAMILY, symbol, FcTrue);
  }
  std::vector<const char*> languages = LanguagesOfCharset(request.Charset);
  if (languages.empty() && windows != nullptr && windows->Language != nullptr) languages = {windows->Language};
  for (const char* language : languages) {
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  }
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  return pattern;
}

// The families of the substituted request that count as the request itself:
// those it named and those the configuration bound as strongly (an alias
// with binding "same" or "strong"), not the weak fall-backs.
std::vector<std::string> StrongFamilies(const FcPattern* pattern) {
  std::vector<std::string> families;
  for (int i = 0; i < kMaxFamilyValues; ++i) {
    FcValue value{};
    FcValueBinding binding = FcValueBindingWeak;
    if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
    if (value.type != FcTypeString || binding == FcValueBindingWeak) continue;
    families.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }
  return families;
}

bool FontHasFamily(const FcPattern* font, const std::vector<std::string>& families) {
  for (int i = 0; i < kMaxFamilyValues; ++i) {
    const std::string family = StringValue(font, FC_FAMILY, i);
    if (family.empty()) return false;
    for (const std::string& wanted : families) {
      if (SameFamilyName(family, wanted)) return true;
    }
  }
  return false;
}

// Formats whose file is an sfnt program that can be embedded; others (Type 1,
// bitmap formats) are taken only when nothing better is installed.
bool IsSfntFont(const FcPattern* font) {
  const std::string format = StringValue(font, FC_FONTFORMAT);
  return format == "TrueType" || format == "CFF";
}

const FcPattern* BestFont(const FcFontSet* sorted) {
  const FcPattern* fallback = nullptr;
  for (int i = 0; i < sorted->nfont; ++i) {
    const FcPattern* font = sorted->fonts[i];
    if (StringValue(font, FC_FILE).empty()) continue;
    if (IsSfntFont(font)) return font;
    if (fallback == nullptr) fallback = font;
  }
  return fallback;
}

std::optional<TFontMatch> MatchInstalled(const TFontRequest& request) {
  TPatternOwner pattern = RequestPattern(request);
  if (!pattern) return std::nullopt;
  TFontConfig& fontConfig = TFontConfig::Instance();
  const std::lock_guard<std::mutex> lock(fontConfig.Mutex());
  FcConfig* config = fontConfig.CurrentLocked();
  if (config == nullptr) return std::nullopt;
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TFontSetOwner sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted) return std::nullopt;
  const FcPattern* font = BestFont(sorted.get());
  if (font == nullptr) return std::nullopt;
  TFontMatch match;
  match.Face.Path = StringValue(font, FC_FILE);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) match.Face.Index = index;
  match.Exact = FontHasFamily(font, StrongFamilies(pattern.get()));
  match.Family = StringValue(font, FC_FAMILY);
  match.Style = StringValue(font, FC_STYLE);
  return match;
}

// --- Files registered by the caller ----------------------------------

struct TPrivateFont {
  uint64_t Id = 0;
  std::string Path;
  std::string Family;
};

class TPrivateFonts {
public:
  static TPrivateFonts& Instance() {
    static TPrivateFonts fonts;
    return fonts;
  }

  uint64_t Add(std::string path, std::string family) {
    const std::lock_guard<std::mutex> lock(fMutex);
    fFonts.push_back({++fLastId, std::move(path), std::move(family)});
    return fLastId;
  }

  void Remove(uint64_t id) {
    const std::lock_guard<std::mutex> lock(fMutex);
    std::erase_if(fFonts, [id](const TPrivateFont& font) { return font.Id == id; });
  }

  // The files registered under `family`, the latest first.
  std::vector<TPrivateFont> Find(std::string_view family) {
    const std::lock_guard<std::mutex> lock(fMutex);
    std::vector<TPrivateFont> found;
    for (auto font = fFonts.rbegin(); font != fFonts.rend(); ++font) {
      if (SameFamilyName(font->Family, family)) found.push_back(*font);
    }
    return found;
  }

private:
  std::mutex fMutex;
  std::vector<TPrivateFont> fFonts;
  uint64_t fLastId = 0;
};

std::optional<TFontMatch> MatchPrivate(const TFontRequest& request) {
  if (request.Family.empty()) return std::nullopt;
  std::optional<TFontFaceKey> best;
  int bestScore = -1;
  for (const TPrivateFont& font : TPrivateFonts::Instance().Find(request.Family)) {
    const TFontFaceKey key{font.Path, 0};
    const std::optional<detail::TFaceStyleFlags> style = detail::FontFaceStyle(key);
    if (!style) continue;
    const int score = (style->Bold == request.Bold) + (style->Italic == request.Italic);
    if (score > bestScore) {
      best = key;
      bestScore = score;
    }
  }
  if (!best) return std::nullopt;
  const std::optional<TFontFaceNames> names = FontFileFaceNames(best->Path, best->Index);
  if (!names) return std::nullopt;
  return TFontMatch{*best, true, names->Family, names->Style};
}

}  // namespace

std::vector<std::string> InstalledFontFamilyNames() {
  std::vector<std::string> families;
  // An empty pattern matches every font; only the family is asked for.
  std::unique_ptr<FcPattern, TPatternCloser> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, TObjectSetCloser> objects(
      FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
  if (!pattern || !objects) return families;
  TFontConfig& fontConfig = TFontConfig::Instance();
  const std::lock_guard<std::mutex> lock(fontConfig.Mutex());
  FcConfig* config = fontConfig.CurrentLocked();
  if (config == nullptr) return families;
  TFontSetOwner fonts(FcFontList(config, pattern.get(), objects.get()));
  if (!fonts) return families;
  families.reserve(static_cast<size_t>(fonts->nfont));
  for (int i = 0; i < fonts->nfont; ++i) {
    // A font may give its family in several languages; the first is the one
    // fontconfig lists first, the font's default name.
    std::string family = StringValue(fonts->fonts[i], FC_FAMILY);
    if (!family.empty()) families.push_back(std::move(family));
  }
  return families;
}

std::optional<TFontMatch> MatchFontFace(const TFontRequest& request) {
  if (std::optional<TFontMatch> match = MatchPrivate(request)) return match;
  return MatchInstalled(request);
}

TPrivateFontScope::TPrivateFontScope(std::string path, std::string family) : fPath(std::move(path)) {
  if (family.empty()) {
    if (const std::optional<TFontFaceNames> names = FontFileFaceNames(fPath)) family = names->Family;
  }
  if (!family.empty()) fId = TPrivateFonts::Instance().Add(fPath, std::move(family));
}

TPrivateFontScope::~TPrivateFontScope() {
  if (fId != 0) TPrivateFonts::Instance().Remove(fId);
  detail::ForgetFontFile(fPath);
}

}  // namespace zarvel::platform
