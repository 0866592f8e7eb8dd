// Drawing the characters of CID fonts that are not embedded from installed
// faces of their script, and choosing those faces.
#include "fonts/ZarvelCJKStandIn.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zarvel {

namespace {

constexpr int32_t kJapaneseCharset = 128;
constexpr int32_t kKoreanCharset = 129;
constexpr int32_t kSimplifiedChineseCharset = 134;
constexpr int32_t kTraditionalChineseCharset = 136;
// The Serif bit of the PDF font descriptor flags.
constexpr int32_t kFlagSerif = 2;
// A font has 65536 codes at most; keys of more would be no font's.
constexpr size_t kMaxKeys = 65536;

// A name prefix and the charset it stands for; CJKScriptCharset takes the first entry that either
// name starts with.
struct TScriptName {
  std::string_view Prefix;
  int32_t Charset;
};

// The collections and, for fonts without one, the Unicode CMaps.
constexpr std::array<TScriptName, 8> kScriptNames = {{
    {"Adobe-Japan1-", kJapaneseCharset},
    {"Adobe-GB1-", kSimplifiedChineseCharset},
    {"Adobe-CNS1-", kTraditionalChineseCharset},
    {"Adobe-Korea1-", kKoreanCharset},
    {"UniJIS", kJapaneseCharset},
    {"UniGB", kSimplifiedChineseCharset},
    {"UniCNS", kTraditionalChineseCharset},
    {"UniKS", kKoreanCharset},
}};

// Stem is matched case-sensitively as a prefix of the squeezed face name, and the first match in
// table order wins, so MS-PGothic matches MSPGothic.
struct TFaceFamily {
  std::string_view Stem;  // without spaces and hyphens
  int32_t Charset;
  bool Serif;
};

// The faces PDF writers name for text they leave to the reader's fonts: the
// Adobe faces of the CJK font packs, and the Windows, Mac and free faces of
// each script.
constexpr TFaceFamily kFaceFamilies[] = {
    {"Ryumin", kJapaneseCharset, true},
    {"GothicBBB", kJapaneseCharset, false},
    {"HeiseiMin", kJapaneseCharset, true},
    {"HeiseiKakuGo", kJapaneseCharset, false},
    {"KozMin", kJapaneseCharset, true},
    {"KozGo", kJapaneseCharset, false},
    {"MSMincho", kJapaneseCharset, true},
    {"MSPMincho", kJapaneseCharset, true},
    {"MSGothic", kJapaneseCharset, false},
    {"MSPGothic", kJapaneseCharset, false},
    {"MSUIGothic", kJapaneseCharset, false},
    {"HiraMin", kJapaneseCharset, true},
    {"HiraKaku", kJapaneseCharset, false},
    {"HiraginoMincho", kJapaneseCharset, true},
    {"HiraginoKaku", kJapaneseCharset, false},
    {"IPAMincho", kJapaneseCharset, true},
    {"IPAPMincho", kJapaneseCharset, true},
    {"IPAexMincho", kJapaneseCharset, true},
    {"Meiryo", kJapaneseCharset, false},
    {"YuMincho", kJapaneseCharset, true},
    {"YuGothic", kJapaneseCharset, false},
    {"STSong", kSimplifiedChineseCharset, true},
    {"STHeiti", kSimplifiedChineseCharset, false},
    {"STKaiti", kSimplifiedChineseCharset, true},
    {"STFangsong", kSimplifiedChineseCharset, true},
    {"AdobeSong", kSimplifiedChineseCharset, true},
    {"AdobeHeiti", kSimplifiedChineseCharset, false},
    {"AdobeKaiti", kSimplifiedChineseCharset, true},
    {"AdobeFangsong", kSimplifiedChineseCharset, true},
    {"SimSun", kSimplifiedChineseCharset, true},
    {"NSimSun", kSimplifiedChineseCharset, true},
    {"SimHei", kSimplifiedChineseCharset, false},
    {"KaiTi", kSimplifiedChineseCharset, true},
    {"FangSong", kSimplifiedChineseCharset, true},
    {"MicrosoftYaHei", kSimplifiedChineseCharset, false},
    {"MSung", kTraditionalChineseCharset, true},
    {"MHei", kTraditionalChineseCharset, false},
    {"AdobeMing", kTraditionalChineseCharset, true},
    {"MingLiU", kTraditionalChineseCharset, true},
    {"PMingLiU", kTraditionalChineseCharset, true},
    {"DFKai", kTraditionalChineseCharset, true},
    {"MicrosoftJhengHei", kTraditionalChineseCharset, false},
    {"HYSMyeongJo", kKoreanCharset, true},
    {"HYGoThic", kKoreanCharset, false},
    {"HYRGoThic", kKoreanCharset, false},
    {"HYKHeadLine", kKoreanCharset, false},
    {"AdobeMyungjo", kKoreanCharset, true},
    {"Batang", kKoreanCharset, true},
    {"Gungsuh", kKoreanCharset, true},
    {"Gulim", kKoreanCharset, false},
    {"Dotum", kKoreanCharset, false},
    {"MalgunGothic", kKoreanCharset, false},
};

const TFaceFamily* FindFaceFamily(std::string_view name) {
  // Squeezing first lets written names with spaces or hyphens match the stems.
  const std::string squeezed = SqueezedFaceName(name);
  for (const TFaceFamily& family : kFaceFamilies)
    if (squeezed.starts_with(family.Stem)) return &family;
  return nullptr;
}

}  // namespace

std::string SqueezedFaceName(std::string_view name) {
  std::string squeezed;
  for (const char c : name)
    if (c != ' ' && c != '-' && c != '_') squeezed.push_back(c);
  return squeezed;
}

TPDFCharacterStandIn::TPDFCharacterStandIn(const TPDFRasterizerFont& face, TCharacterOfCode characterOf,
                                           bool vertical)
    : fCharacterOf(std::move(characterOf)), fVertical(vertical) {
  // The face description is copied into the drawing face before the installed font is loaded.
  fFace.GetFont() = face;
  fFace.LoadSystemFont();
}

int32_t TPDFCharacterStandIn::GlyphOfCode(uint32_t code) {
  // With no mapping, or for a code the mapping turns into 0, glyph 0 is used.
  char32_t character = fCharacterOf ? fCharacterOf(code) : 0;
  if (character == 0) return 0;
  if (fVertical) {
    const char32_t form = VerticalPresentationForm(character);
    // The vertical form is used only when the face has a glyph for it; otherwise the horizontal
    // character is kept.
    if (form != 0 && fFace.GlyphOfCharacter(form) != 0) character = form;
  }
  return fFace.GlyphOfCharacter(character);
}

bool TPDFCharacterStandIn::DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                                     std::string_view glyphKey) {
  // Each code's face key "GID:n" is cached, so a code is mapped to a glyph once.
  const uint32_t code = GlyphKeyNumber(glyphKey);
  auto key = fKeys.find(code);
  if (key == fKeys.end()) {
    std::string faceKey = "GID:" + std::to_string(GlyphOfCode(code));
    // Once the cache holds 65536 codes, a new code is mapped on every draw and not stored.
    if (fKeys.size() >= kMaxKeys) return fFace.DrawGlyph(canvas, matrix, x, y, faceKey);
    key = fKeys.emplace(code, std::move(faceKey)).first;
  }
  return fFace.DrawGlyph(canvas, matrix, x, y, key->second);
}

int32_t CJKScriptCharset(std::string_view collection, std::string_view cmapName) {
  for (const TScriptName& script : kScriptNames)
    if (collection.starts_with(script.Prefix) || cmapName.starts_with(script.Prefix)) return script.Charset;
  return 0;
}

TPDFRasterizerFont CJKScriptFace(int32_t charset, int32_t flags) {
  TPDFRasterizerFont font;
  // fontconfig's generic families, asked for in the script's language,
  // answer with the installed face of that script in that style.
  font.Name = (flags & kFlagSerif) != 0 ? "serif" : "sans-serif";
  // Only the name and charset are set; the installed face is found from these two.
  font.Charset = charset;
  return font;
}

bool CJKFaceOfName(std::string_view name, int32_t flags, TPDFRasterizerFont& font) {
  const TFaceFamily* family = FindFaceFamily(name);
  if (family == nullptr) return false;
  // A serif family forces the Serif bit, while a sans family keeps the caller's flags, so a Serif
  // bit from the caller still picks serif.
  const TPDFRasterizerFont face = CJKScriptFace(family->Charset, family->Serif ? flags | kFlagSerif : flags);
  // Only the name and charset of `font` are replaced; when no family matches, `font` is left as it
  // was.
  font.Name = face.Name;
  font.Charset = face.Charset;
  return true;
}

char32_t VerticalPresentationForm(char32_t character) {
  static constexpr std::pair<char32_t, char32_t> kForms[] = {
      {0x2013, 0xFE32}, {0x2014, 0xFE31}, {0x2015, 0xFE31}, {0x2025, 0xFE30}, {0x2026, 0xFE19}, {0x3001, 0xFE11},
      {0x3002, 0xFE12}, {0x3008, 0xFE3F}, {0x3009, 0xFE40}, {0x300A, 0xFE3D}, {0x300B, 0xFE3E}, {0x300C, 0xFE41},
      {0x300D, 0xFE42}, {0x300E, 0xFE43}, {0x300F, 0xFE44}, {0x3010, 0xFE3B}, {0x3011, 0xFE3C}, {0x3014, 0xFE39},
      {0x3015, 0xFE3A}, {0x3016, 0xFE17}, {0x3017, 0xFE18}, {0xFF01, 0xFE15}, {0xFF08, 0xFE35}, {0xFF09, 0xFE36},
      {0xFF0C, 0xFE10}, {0xFF1A, 0xFE13}, {0xFF1B, 0xFE14}, {0xFF1F, 0xFE16}, {0xFF3B, 0xFE47}, {0xFF3D, 0xFE48},
      {0xFF3F, 0xFE33}, {0xFF5B, 0xFE37}, {0xFF5D, 0xFE38},
  };
  // The table must stay sorted by its first column for lower_bound. 0x3001 gives 0xFE11, 0x2014
  // and 0x2015 both give 0xFE31, and a character not listed gives 0.
  const auto* found = std::lower_bound(std::begin(kForms), std::end(kForms), character,
                                       [](const auto& form, char32_t c) { return form.first < c; });
  return found != std::end(kForms) && found->first == character ? found->second : 0;
}

}  // namespace zarvel
