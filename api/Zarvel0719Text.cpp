// Fonts and one-line text through the selected document: adding and
// selecting fonts, their widths and kerning, the painter's text state, text
// at a point, turned, spaced and on an arc, and measuring. Measurements
// arrive in the document's units and origin and reach the painter as points;
// measured lengths go back in the document's units.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelCodePages.h"
#include "fonts/ZarvelFindFonts.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelFontList.h"
#include "fonts/ZarvelReplaceFonts.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

namespace {

// The size every font starts at once selected. SelectFont sets it again on each selection.
constexpr double kDefaultTextSize = 12;

// The codes the descriptions name, and no others.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// The arc options DrawTextArc accepts.
constexpr int32_t kArcOptions[] = {
#include "api/codes/ZarvelTextArcOptions.inc"
};
// The kerning modes UseKerning accepts.
constexpr int32_t kKerningModes[] = {
#include "api/codes/ZarvelKerning.inc"
};
// The CJK font ids AddCJKFont accepts.
constexpr int32_t kCJKFonts[] = {
#include "api/codes/ZarvelCJKFonts.inc"
};
// The charset indexes AddSubsettedFont accepts. They are checked against the static_assert below.
constexpr int32_t kSubsetCharsets[] = {
#include "api/codes/ZarvelSubsetCharsets.inc"
};
#undef ZARVEL_CODE

using TCodePairs = std::vector<std::pair<char16_t, uint8_t>>;

// Unicode -> byte of a simple font's encoding. Characters below 256 (nearly
// all text a client draws) are found in a table, the rest by bisection; a
// character with two codes takes the lower one.
struct TCodeMap {
  // Marks an empty slot in Low. The table holds int16_t so that -1 stays apart from every real
  // code 0..255.
  static constexpr int16_t kNone = -1;
  // Direct lookup for characters 0..255, each slot holding one code or kNone.
  std::array<int16_t, 256> Low{};
  // Characters from 256 up, kept sorted for bisection. It may hold several codes per character.
  TCodePairs High;

  // Characters below 256 are a single array lookup. Others bisect High for (c, 0), which lands on
  // the lowest code paired with c. If U+2022 had codes 149 and 200, 149 is found.
  std::optional<uint8_t> Find(char16_t c) const {
    if (c < Low.size()) {
      const int16_t code = Low[c];
      return code == kNone ? std::nullopt : std::optional<uint8_t>(static_cast<uint8_t>(code));
    }
    // High must be sorted, which SortedMap ensures.
    const auto found = std::lower_bound(High.begin(), High.end(), std::make_pair(c, uint8_t{0}));
    if (found != High.end() && found->first == c) return found->second;
    return std::nullopt;
  }
};

// Sorting by character, then by code, puts each character's lowest code first. Low keeps only that
// first code, and the bisection in Find reaches the same entry in High.
TCodeMap SortedMap(TCodePairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  TCodeMap map;
  map.Low.fill(TCodeMap::kNone);
  for (const auto& [unicode, code] : pairs) {
    // Later pairs for a character already in Low are dropped. High keeps its duplicates, since
    // Find's lower_bound still lands on the first one.
    if (unicode >= map.Low.size()) map.High.emplace_back(unicode, code);
    else if (map.Low[unicode] == TCodeMap::kNone) map.Low[unicode] = code;
  }
  return map;
}

// Unicode -> WinAnsiEncoding code of the Latin glyph set.
const TCodeMap& WinAnsiMap() {
  // Built once, on first use, by a function-local static whose initialisation C++ makes
  // thread-safe. Every later call shares it.
  static const TCodeMap map = [] {
    TCodePairs entries;
    for (const TLatinGlyph& glyph : LatinGlyphNames()) {
      // Only codes 1..255 are kept. A glyph with no WinAnsi code (0 or less) adds nothing, and the
      // character may still fall back to Latin-1 in MapText.
      const int32_t code = glyph.Codes[feWinAnsi];
      if (code > 0 && code < 256) entries.emplace_back(glyph.Unicode, static_cast<uint8_t>(code));
    }
    return SortedMap(std::move(entries));
  }();
  return map;
}

// The Unicode value of an Adobe Glyph List name; 0 when the list lacks it.
char16_t GlyphUnicode(std::string_view name) {
  // The bisection needs the list sorted by Name. An unsorted list would make names look absent and
  // give 0.
  const auto names = GlyphUnicodeList();
  const auto found = std::lower_bound(names.begin(), names.end(), name,
                                      [](const TGlyphUnicode& entry, std::string_view key) { return entry.Name < key; });
  // 0 stands for "not listed", so callers skip any glyph name that resolves to 0.
  return found != names.end() && found->Name == name ? found->Unicode : u'\0';
}

// Unicode -> code of the Symbol font, through the Adobe Glyph List names of
// its glyphs. The list gives some Greek names to look-alike symbols (Omega
// is the ohm sign, mu the micro sign); their "...greek" names add the Greek
// letters.
const TCodeMap& SymbolMap() {
  // Built once on first use, like the WinAnsi map.
  static const TCodeMap map = [] {
    TCodePairs entries;
    for (const TSymbolGlyph& glyph : SymbolGlyphNames()) {
      // Glyphs without a one-byte code are skipped.
      if (glyph.Code <= 0 || glyph.Code >= 256) continue;
      const auto code = static_cast<uint8_t>(glyph.Code);
      if (const char16_t unicode = GlyphUnicode(glyph.Name); unicode != 0) entries.emplace_back(unicode, code);
      // Tries the name with a "greek" suffix as well. When that name is listed, the same code is
      // also reached from the Greek letter.
      const std::string greek = std::string(glyph.Name) + "greek";
      if (const char16_t unicode = GlyphUnicode(greek); unicode != 0) entries.emplace_back(unicode, code);
    }
    return SortedMap(std::move(entries));
  }();
  return map;
}

// Unicode -> byte of a Windows code page, for TrueType fonts that carry it;
// nil for a code page without a table. The tables are made once each.
const TCodeMap* CodePageMap(int32_t codePage) {
  // The mutex guards the cache across threads. Pointers handed out stay valid after later
  // insertions, because std::map never moves its nodes.
  static std::mutex guard;
  static std::map<int32_t, TCodeMap> maps;
  // A code page without a table gives nil before the lock is taken, and nothing is cached for it.
  const TCodePageToUnicode* table = CodePageToUnicode(codePage);
  if (table == nullptr) return nullptr;
  const std::lock_guard lock(guard);
  // try_emplace inserts an empty map only on first sight of the code page. made is true just then,
  // so each table is built once.
  auto [entry, made] = maps.try_emplace(codePage);
  if (made) {
    TCodePairs entries;
    // Code 0 is left out, and so is any code the table maps to 0.
    for (size_t code = 1; code < table->size(); ++code)
      if ((*table)[code] != 0) entries.emplace_back((*table)[code], static_cast<uint8_t>(code));
    entry->second = SortedMap(std::move(entries));
  }
  return &entry->second;
}

// With `latin1Fallback`, characters the map lacks fall back to their Latin-1
// byte (the no-break space and soft hyphen of WinAnsiEncoding, the letters
// of Symbol and the codes of ZapfDingbats); others are left out.
std::string MapText(std::u16string_view text, const TCodeMap* map, bool latin1Fallback = true) {
  // One output byte at most per UTF-16 unit, so the reserve covers the whole result.
  std::string codes;
  codes.reserve(text.size());
  for (const char16_t c : text) {
    // With a nil map every character goes to the fallback check.
    if (map != nullptr) {
      if (const std::optional<uint8_t> code = map->Find(c)) {
        codes.push_back(static_cast<char>(*code));
        continue;
      }
    }
    // Without the fallback, or for a character of 256 or more, an unmapped character is dropped,
    // so the result can be shorter than the text.
    if (latin1Fallback && c < 256) codes.push_back(static_cast<char>(c));
  }
  return codes;
}

// Exactly two bytes, as pairs of font codes are given.
bool IsPair(std::string_view pair) { return pair.size() == 2; }

}  // namespace

// ------------------------------------------------------------------ helpers

TPDFFontList* TZarvel0719::SelectedFontList() { return FontListOf(SelectedDoc()); }

// Id 0 means no font is selected. The id is looked up only in the selected document's list, so a
// font id from another document gives null.
TPDFFont* TZarvel0719::SelectedFontObject() {
  const int32_t id = Selected().SelectedFontId;
  TPDFFontList* fonts = SelectedFontList();
  return id != 0 && fonts != nullptr ? fonts->FontById(id) : nullptr;
}

// Encodes for the selected font. With no font selected, the result is empty.
std::string TZarvel0719::EncodeForFont(std::string_view text) { return EncodeForFontObject(SelectedFontObject(), text); }

// Turns UTF-8 text into the codes the font shows, chosen by the font's kind. A nil font gives an
// empty string.
std::string TZarvel0719::EncodeForFontObject(const TPDFFont* font, std::string_view text) {
  if (font == nullptr) return {};
  const std::u16string wide = Utf8ToUnicodeNoBom(text);
  if (font->Kind == TFontKind::CJK) {
    // The font shows UCS-2 codes. UTF-16 with its byte-order mark (handed
    // over in a buffer) goes as it is: FE and FF never occur in UTF-8. UTF-8
    // becomes UTF-16BE behind its mark.
    if (text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE")) return font->EncodeText(text);
    // For "A" this builds FE FF 00 41, the byte-order mark and one big-endian unit.
    std::string utf16 = "\xFE\xFF";
    utf16.reserve(2 + 2 * wide.size());
    for (const char16_t unit : wide) {
      utf16.push_back(static_cast<char>(unit >> 8));
      utf16.push_back(static_cast<char>(unit & 0xFF));
    }
    return font->EncodeText(utf16);
  }
  // A TrueType font with no code page uses WinAnsi with the Latin-1 fallback. One with a code page
  // table uses that table and no fallback. One whose code page has no table keeps only Latin-1
  // bytes.
  if (font->Kind == TFontKind::TrueType || font->Kind == TFontKind::TrueTypeEmbedded) {
    if (font->CodePage == 0) return font->EncodeText(MapText(wide, &WinAnsiMap()));
    const TCodeMap* map = CodePageMap(font->CodePage);
    return font->EncodeText(map != nullptr ? MapText(wide, map, false) : MapText(wide, nullptr));
  }
  if (font->Kind == TFontKind::Type1) {
    // A Type 1 font over WinAnsiEncoding shows the Windows characters; one
    // with its own character set is given the codes as Latin-1 bytes.
    const auto* encoding = font->FontDict != nullptr ? font->FontDict->GetValueAs<TPDFName>("Encoding") : nullptr;
    // The font's Encoding name must be exactly WinAnsiEncoding. Any other name, or none, means its
    // own character set.
    const bool winAnsi = encoding != nullptr && encoding->GetValue() == "WinAnsiEncoding";
    return font->EncodeText(MapText(wide, winAnsi ? &WinAnsiMap() : nullptr));
  }
  // Characters beyond one byte reach a loaded Type 0 font's codes only as
  // UTF-16, the form its ToUnicode map gives.
  if (font->Kind == TFontKind::CIDType0 || font->Kind == TFontKind::CIDType2) return font->EncodeUnicodeText(wide);
  // Any kind not handled above gets the UTF-8 bytes as they came.
  if (font->Kind != TFontKind::Standard) return font->EncodeText(text);
  // Standard fonts use WinAnsi, except Symbol with its own map and ZapfDingbats with no map, which
  // relies on the Latin-1 fallback alone.
  const TCodeMap* map = &WinAnsiMap();
  if (font->BaseFont == "Symbol") map = &SymbolMap();
  if (font->BaseFont == "ZapfDingbats") map = nullptr;
  return font->EncodeText(MapText(wide, map));
}

// Selecting a page resets the painter, which drops its font; the font is
// set again, and entered in that page, before the next text needs it.
TPDFPainter* TZarvel0719::TextPainter() {
  // Gives the selected page's painter, ready for text in the selected font. It gives nil with no
  // page tree or when no font can be had.
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return nullptr;
  // With no font selected, Helvetica is added. AddStandardFont also selects it, so the lookup
  // below finds it.
  if (SelectedFontObject() == nullptr && AddStandardFont(kHelvetica) == 0) return nullptr;
  TPDFFont* font = SelectedFontObject();
  if (font == nullptr) return nullptr;
  TPDFPainter& painter = tree->Painter();
  // The resource is entered and the font state set only when the painter holds another font.
  // Selected().TextSize then restores the size chosen for this font, not the default.
  if (painter.TextState().Font != font) {
    if (font->FontRef != nullptr) {
      tree->AddFontResource(font->ResourceName,
                            SelectedDoc().ResourceRef(font->FontRef->RefNumber(), font->FontRef->RefGeneration()));
    }
    painter.SetFontState({font, Selected().SelectedFontId, font->ResourceName}, Selected().TextSize);
  }
  // Kerning is set on every call, on only for mode 1, so a later UseKerning reaches the next text.
  painter.SetKerningEnabled(fKerning == 1);
  return &painter;
}

// -------------------------------------------------------------------- fonts

int32_t TZarvel0719::AddCJKFont(int32_t cjkFontID) {
  // Unlisted ids are refused before the font list is touched.
  if (!IsListedCode(kCJKFonts, cjkFontID)) return 0;
  TPDFFontList* fonts = SelectedFontList();
  // Every Add* method here selects the font it added. SelectFont resets the text size to 12.
  const TPDFFont* font = fonts != nullptr ? fonts->AddCJKFont(cjkFontID) : nullptr;
  if (font == nullptr) return 0;
  const int32_t id = fonts->FontId(font);
  SelectFont(id);
  return id;
}

int32_t TZarvel0719::AddStandardFont(int32_t standardFontID) {
  TPDFFontList* fonts = SelectedFontList();
  const TPDFFont* font = fonts != nullptr ? fonts->AddStandardFont(standardFontID) : nullptr;
  if (font == nullptr) return 0;
  const int32_t id = fonts->FontId(font);
  SelectFont(id);
  return id;
}

int32_t TZarvel0719::AddTrueTypeFont(std::string_view fontName, int32_t embed) {
  TPDFFontList* fonts = SelectedFontList();
  // Embed 1 and 2 both embed, and 2 also sets the next flag. Kerning mode 2 clears the last flag.
  const TPDFFont* font =
      fonts != nullptr ? fonts->AddTrueTypeFont(fontName, embed == 1 || embed == 2, embed == 2, fKerning != 2)
                       : nullptr;
  if (font == nullptr) return 0;
  const int32_t id = fonts->FontId(font);
  SelectFont(id);
  return id;
}

// A private registration in place of a font resource file in the shared
// temp folder, whose fixed name anyone could have planted or linked first.
int32_t TZarvel0719::AddTrueTypeFontFromFile(std::string_view fontFileName) {
  const std::string path(fontFileName);
  // The family name is read from the file itself. A file with no readable family is refused.
  const std::optional<platform::TFontFaceNames> names = platform::FontFileFaceNames(path);
  if (!names || names->Family.empty()) return 0;
  // The registration lasts to the end of this function. The font is added by its family name while
  // it is in force, always embedded.
  const platform::TPrivateFontScope registration(path, names->Family);
  TPDFFontList* fonts = SelectedFontList();
  const TPDFFont* font = fonts != nullptr ? fonts->AddTrueTypeFont(names->Family, true, false, fKerning != 2) : nullptr;
  if (font == nullptr) return 0;
  const int32_t id = fonts->FontId(font);
  SelectFont(id);
  return id;
}

int32_t TZarvel0719::AddType1Font(std::string_view fileName) {
  TPDFFontList* fonts = SelectedFontList();
  // The Type 1 file name goes to the font list as UTF-16.
  const TPDFFont* font = fonts != nullptr ? fonts->AddType1Font(Utf8ToUnicode(fileName)) : nullptr;
  if (font == nullptr) return 0;
  const int32_t id = fonts->FontId(font);
  SelectFont(id);
  return id;
}

// CharsetIndex 1..19 names a Windows character set; a font takes at most
// the first 255 distinct characters, one per single-byte code.
int32_t TZarvel0719::AddSubsettedFont(std::string_view fontName, int32_t charsetIndex, std::u16string_view subsetChars) {
  // Indexed by charsetIndex − 1. The static_assert ties its length to the listed codes, which run
  // 1 upward.
  static constexpr std::array<uint8_t, 19> kCharsets{0,   1,   2,   128, 129, 134, 136, 255, 130, 177,
                                                     178, 161, 162, 163, 222, 238, 204, 77,  186};
  static_assert(std::size(kSubsetCharsets) == kCharsets.size() && IsConsecutiveFrom(kSubsetCharsets, 1));
  if (!IsListedCode(kSubsetCharsets, charsetIndex)) return 0;
  // Keeps the first 255 distinct UTF-16 units in first-seen order, so "abca" gives "abc". The seen
  // table covers all 65536 units.
  std::u16string distinct;
  std::vector<bool> seen(65536, false);
  for (const char16_t unit : subsetChars) {
    if (distinct.size() >= 255) break;
    if (seen[unit]) continue;
    seen[unit] = true;
    distinct.push_back(unit);
  }
  TPDFFontList* fonts = SelectedFontList();
  const TPDFFont* font =
      fonts != nullptr ? fonts->AddSubsettedFont(fontName, kCharsets[static_cast<size_t>(charsetIndex - 1)], distinct)
                       : nullptr;
  if (font == nullptr) return 0;
  const int32_t id = fonts->FontId(font);
  SelectFont(id);
  return id;
}

// The id is looked up among the selected document's fonts only: a font of
// another document (or any other handle) is refused.
int32_t TZarvel0719::SelectFont(int32_t fontID) {
  // Looks up only fonts of the selected document.
  TPDFFontList* fonts = SelectedFontList();
  TPDFFont* font = fonts != nullptr ? fonts->FontById(fontID) : nullptr;
  if (font == nullptr) return 0;
  Selected().SelectedFontId = fontID;
  // Each selection resets the size to 12, whatever size the font had before.
  Selected().TextSize = kDefaultTextSize;
  TPDFPageTree* tree = SelectedPageTree();
  // With no page tree the font is still selected, and 1 comes back. TextPainter sets the font on
  // the painter later.
  if (tree == nullptr) return 1;
  if (font->FontRef != nullptr) {
    tree->AddFontResource(font->ResourceName,
                          SelectedDoc().ResourceRef(font->FontRef->RefNumber(), font->FontRef->RefGeneration()));
  }
  tree->Painter().SetFontState({font, fontID, font->ResourceName}, kDefaultTextSize);
  return 1;
}

// Reports 0 when the stored id no longer names a font.
int32_t TZarvel0719::SelectedFont() { return SelectedFontObject() != nullptr ? Selected().SelectedFontId : 0; }

int32_t TZarvel0719::FontCount() {
  const TPDFFontList* fonts = SelectedFontList();
  return fonts != nullptr ? fonts->FontCount() : 0;
}

// index is 1-based here and converted to the list's 0-based index.
int32_t TZarvel0719::GetFontID(int32_t index) {
  const TPDFFontList* fonts = SelectedFontList();
  return fonts != nullptr ? fonts->FontId(fonts->FontByIndex(index - 1)) : 0;
}

int32_t TZarvel0719::CompressFonts(int32_t compress) {
  // Only 0 and 1 are accepted.
  if (compress != 0 && compress != 1) return 0;
  SelectedDoc().CompressFonts = compress;
  return 1;
}

// Always reports 1.
int32_t TZarvel0719::ReplaceFonts() {
  zarvel::ReplaceFonts(SelectedDoc());
  return 1;
}

int32_t TZarvel0719::FindFonts() { return zarvel::FindFonts(SelectedDoc()); }

int32_t TZarvel0719::HasFontResources() { return Result(zarvel::HasFontResources(SelectedDoc())); }

int32_t TZarvel0719::SaveFontToFile(std::string_view fileName) {
  const TPDFFont* font = SelectedFontObject();
  return Result(font != nullptr && font->SaveFontFile(Utf8ToUnicode(fileName)));
}

std::string TZarvel0719::FontName() {
  const TPDFFont* font = SelectedFontObject();
  return font != nullptr ? font->BaseFont : std::string();
}

std::string TZarvel0719::FontReference() {
  const TPDFFont* font = SelectedFontObject();
  return font != nullptr ? font->ResourceName : std::string();
}

std::string TZarvel0719::FontFamily() {
  const TPDFFont* font = SelectedFontObject();
  return font != nullptr ? font->FontFamily : std::string();
}

int32_t TZarvel0719::FontType() {
  const TPDFFont* font = SelectedFontObject();
  // The font kind plus 1, so 0 is left to mean no font selected.
  return font != nullptr ? static_cast<int32_t>(font->Kind) + 1 : 0;
}

int32_t TZarvel0719::FontSize() {
  const TPDFFont* font = SelectedFontObject();
  if (font == nullptr) return 0;
  // The embedded size is clamped to INT32_MAX before narrowing.
  return static_cast<int32_t>(std::min<int64_t>(font->EmbeddedTrueTypeSize(), INT32_MAX));
}

int32_t TZarvel0719::GetFontObjectNumber() {
  const TPDFFont* font = SelectedFontObject();
  return font != nullptr && font->FontRef != nullptr ? font->FontRef->RefNumber() : 0;
}

int32_t TZarvel0719::CharWidth(int32_t charCode) {
  const TPDFFont* font = SelectedFontObject();
  return font != nullptr ? font->CharWidth(charCode) : 0;
}

int32_t TZarvel0719::SetCharWidth(int32_t charCode, int32_t newWidth) {
  TPDFFont* font = SelectedFontObject();
  if (font == nullptr) return 0;
  // The font keeps widths only for its first..last codes: any other code
  // changes nothing, and the caller hears so.
  return font->SetCharWidth(charCode, newWidth) ? 1 : 0;
}

int32_t TZarvel0719::SetFontEncoding(int32_t encoding) {
  TPDFFont* font = SelectedFontObject();
  if (font == nullptr) return 0;
  // Codes 0 and 5 clear the encoding. Code 3 and any unlisted code change nothing and give 0.
  switch (encoding) {
    case 0:
    case 5: font->SetEncoding(""); return 1;
    case 1: font->SetEncoding("MacRomanEncoding"); return 1;
    case 2: font->SetEncoding("WinAnsiEncoding"); return 1;
    case 4: font->SetEncoding("MacExpertEncoding"); return 1;
    default: return 0;
  }
}

int32_t TZarvel0719::SetFontFlags(int32_t fixedWidth, int32_t serif, int32_t symbolic, int32_t script,
                                  int32_t italic, int32_t allCap, int32_t smallCap, int32_t forceBold) {
  TPDFFont* font = SelectedFontObject();
  if (font == nullptr) return 0;
  // Any non-zero argument sets its flag.
  font->SetFlags(fixedWidth != 0, serif != 0, symbolic != 0, script != 0, italic != 0, allCap != 0, smallCap != 0,
                 forceBold != 0);
  return 1;
}

int32_t TZarvel0719::GetKerning(std::string_view charPair) {
  const TPDFFont* font = SelectedFontObject();
  if (font == nullptr || !IsPair(charPair)) return 0;
  // The two bytes are read as unsigned font codes, so a pair above 127 keeps its value.
  return font->GetKerning(static_cast<uint8_t>(charPair[0]), static_cast<uint8_t>(charPair[1]));
}

int32_t TZarvel0719::SetKerning(std::string_view charPair, int32_t adjustment) {
  TPDFFont* font = SelectedFontObject();
  if (font == nullptr || !IsPair(charPair)) return 0;
  font->SetKerning(static_cast<uint8_t>(charPair[0]), static_cast<uint8_t>(charPair[1]), adjustment);
  return 1;
}

int32_t TZarvel0719::FontHasKerning() {
  const TPDFFont* font = SelectedFontObject();
  return Result(font != nullptr && font->HasKerning());
}

int32_t TZarvel0719::UseKerning(int32_t kerning) {
  // An unlisted mode changes nothing. TextPainter reads the stored mode on each text call.
  if (!IsListedCode(kKerningModes, kerning)) return 0;
  fKerning = kerning;
  return 1;
}

std::string TZarvel0719::GetSubsetString(std::u16string_view subsetChars) {
  const TPDFFont* font = SelectedFontObject();
  // With no font selected, the characters come back as a Latin-1 string.
  return font != nullptr ? font->GetSubsetString(subsetChars) : WideToLatin1String(subsetChars);
}

std::string TZarvel0719::ToPDFUnicode(std::u16string_view text) { return UnicodeToPDFText(text, false); }

// ------------------------------------------------------------------ drawing

int32_t TZarvel0719::DrawText(double left, double top, std::string_view text) {
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  // Empty text reports success only after TextPainter has run. A font may have been added and set
  // by then.
  if (text.empty()) return 1;
  return Result(painter->DrawText(EncodeForFont(text), UserToPointsX(left), UserToPointsY(top)));
}

int32_t TZarvel0719::DrawRotatedText(double left, double top, double angle, std::string_view text) {
  // Written as !(angle >= 0 && angle <= 360) so a NaN angle is refused too. Both checks come
  // before any font is added.
  if (text.empty() || !(angle >= 0 && angle <= 360)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  return Result(painter->DrawRotatedText(EncodeForFont(text), UserToPointsX(left), UserToPointsY(top), angle));
}

// The two-byte codes of a CJK font, each placed alone.
int32_t TZarvel0719::DrawSpacedCodes(double left, double top, double spacing, std::string_view codes) {
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  bool drawn = true;
  // All codes go in one page update, closed after the loop.
  painter->BeginPageUpdate();
  // Steps two bytes at a time, and a trailing odd byte is not drawn. With left 5 and spacing 10,
  // codes 0, 2 and 4 sit at 5, 15 and 25.
  for (size_t i = 0; i + 1 < codes.size(); i += 2) {
    const double x = left + static_cast<double>(i / 2) * spacing;
    // The call comes before && drawn, so a failed code does not stop the rest from being drawn.
    drawn = painter->DrawText(codes.substr(i, 2), UserToPointsX(x), UserToPointsY(top)) && drawn;
  }
  painter->EndPageUpdate();
  return Result(drawn);
}

// Each character is measured and placed alone, `spacing` units after the
// start of the one before.
int32_t TZarvel0719::DrawSpacedText(double left, double top, double spacing, std::string_view text) {
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  // TextPainter has already made sure a font is selected, so this dereference has one.
  if (SelectedFontObject()->Kind == TFontKind::CJK) return DrawSpacedCodes(left, top, spacing, EncodeForFont(text));
  const std::u16string wide = Utf8ToUnicodeNoBom(text);
  bool drawn = true;
  painter->BeginPageUpdate();
  // The position is the UTF-16 index i. A character that encodes to nothing still leaves its gap.
  for (size_t i = 0; i < wide.size(); ++i) {
    const std::string codes = EncodeForFont(UnicodeToUtf8(std::u16string_view(wide).substr(i, 1)));
    if (codes.empty()) continue;
    drawn = painter->DrawText(codes, UserToPointsX(left + static_cast<double>(i) * spacing), UserToPointsY(top)) &&
            drawn;
  }
  painter->EndPageUpdate();
  return Result(drawn);
}

int32_t TZarvel0719::DrawTextArc(double left, double top, double radius, double angle, std::string_view text,
                                 int32_t options) {
  // Empty text and unlisted options are refused before a painter is sought.
  if (text.empty() || !IsListedCode(kArcOptions, options)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  return Result(painter->DrawTextArc(EncodeForFont(text), options, UserToPointsX(left), UserToPointsY(top),
                                     UnitsToPoints(radius), angle));
}

int32_t TZarvel0719::AppendText(std::string_view text) {
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  if (text.empty()) return 1;
  return Result(painter->AppendText(EncodeForFont(text)));
}

int32_t TZarvel0719::AppendSpace(double relativeSpace) {
  // The space is relative to the text height. At a height of 12 points, 0.5 appends 6 points.
  return WithPainter([&](TPDFPainter& painter) { painter.AppendSpace(painter.GetTextHeight() * relativeSpace); });
}

// ---------------------------------------------------------------- measuring

double TZarvel0719::GetTextWidth(std::string_view text) {
  // Every measure clears the last error code and goes through TextPainter, which may add and set
  // Helvetica first.
  fLastErrorCode = 0;
  TPDFPainter* painter = TextPainter();
  return painter != nullptr ? PointsToUnits(painter->TextWidth(EncodeForFont(text))) : 0;
}

double TZarvel0719::GetTextAscent() {
  fLastErrorCode = 0;
  TPDFPainter* painter = TextPainter();
  return painter != nullptr ? PointsToUnits(painter->GetTextAscent()) : 0;
}

double TZarvel0719::GetTextDescent() {
  fLastErrorCode = 0;
  TPDFPainter* painter = TextPainter();
  return painter != nullptr ? PointsToUnits(painter->GetTextDescent()) : 0;
}

double TZarvel0719::GetTextHeight() {
  fLastErrorCode = 0;
  TPDFPainter* painter = TextPainter();
  return painter != nullptr ? PointsToUnits(painter->GetTextHeight()) : 0;
}

double TZarvel0719::GetTextBound(int32_t position) {
  fLastErrorCode = 0;
  TPDFPainter* painter = TextPainter();
  return painter != nullptr ? PointsToUnits(painter->GetTextBound(position)) : 0;
}

// A page selection empties the painter's size until the next text; the size
// chosen for the selected font is what the next text is drawn at.
double TZarvel0719::GetTextSize() {
  const TPDFPainter* painter = SelectedPainter();
  // The painter's size counts only while it holds a font. After a page selection, the size stored
  // for the selected font is reported instead.
  if (painter != nullptr && painter->TextState().Font != nullptr) return painter->TextState().FontSize;
  return SelectedFontObject() != nullptr ? Selected().TextSize : 0;
}

// --------------------------------------------------------------- text state

int32_t TZarvel0719::SetTextSize(double textSize) {
  TPDFPainter* painter = TextPainter();
  TPDFFont* font = SelectedFontObject();
  if (painter == nullptr || font == nullptr) return 0;
  // Stores the size the painter took, not the one given. The next page then restores what was
  // really used.
  painter->SetFontState({font, Selected().SelectedFontId, font->ResourceName}, textSize);
  Selected().TextSize = painter->TextState().FontSize;
  return 1;
}

int32_t TZarvel0719::SetTextAlign(int32_t textAlign) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextAlignment(textAlign); });
}

int32_t TZarvel0719::SetTextUnderline(int32_t underline) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextUnderlineStyle(underline); });
}

int32_t TZarvel0719::SetTextHighlight(int32_t highlight) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextHighlightStyle(highlight); });
}

int32_t TZarvel0719::SetTextMode(int32_t textMode) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextMode(textMode); });
}

int32_t TZarvel0719::SetTextColor(double red, double green, double blue) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextColor(red, green, blue); });
}

int32_t TZarvel0719::SetTextColorCMYK(double c, double m, double y, double k) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextColorCMYK(c, m, y, k); });
}

int32_t TZarvel0719::SetTextHighlightColor(double red, double green, double blue) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextHighlightColor(red, green, blue); });
}

int32_t TZarvel0719::SetTextHighlightColorCMYK(double c, double m, double y, double k) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextHighlightColorCMYK(c, m, y, k); });
}

int32_t TZarvel0719::SetTextUnderlineColor(double red, double green, double blue) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextUnderlineColor(red, green, blue); });
}

int32_t TZarvel0719::SetTextUnderlineColorCMYK(double c, double m, double y, double k) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextUnderlineColorCMYK(c, m, y, k); });
}

// The three separation setters differ only in the painter setter they end
// in; the colour space is entered in the page first.
template <typename TSetter>
static int32_t SetSeparationText(TZarvel0719& api, std::string_view colorName, TSetter setter) {
  TPDFPageTree* tree = api.SelectedPageTree();
  const TPDFSeparationColor color = api.SelectedDoc().FindSeparationColor(colorName);
  // The found colour's name must match exactly. A missing or different name refuses before
  // anything is entered in the page.
  if (tree == nullptr || color.ColorName.empty() || color.ColorName != colorName) return 0;
  tree->AddColorSpaceResource(color.ResourceName,
                              api.SelectedDoc().ResourceRef(color.ObjectNumber, color.Generation));
  setter(tree->Painter(), color.ResourceName);
  return 1;
}

int32_t TZarvel0719::SetTextColorSep(std::string_view colorName, double tint) {
  return SetSeparationText(*this, colorName,
                           [tint](TPDFPainter& p, std::string_view name) { p.SetTextColorSep(name, tint); });
}

int32_t TZarvel0719::SetTextHighlightColorSep(std::string_view colorName, double tint) {
  return SetSeparationText(*this, colorName,
                           [tint](TPDFPainter& p, std::string_view name) { p.SetTextHighlightColorSep(name, tint); });
}

int32_t TZarvel0719::SetTextUnderlineColorSep(std::string_view colorName, double tint) {
  return SetSeparationText(*this, colorName,
                           [tint](TPDFPainter& p, std::string_view name) { p.SetTextUnderlineColorSep(name, tint); });
}

int32_t TZarvel0719::SetTextShader(std::string_view shaderName) {
  TPDFPageTree* tree = SelectedPageTree();
  const TPDFShader* shader = SelectedDoc().FindShader(shaderName);
  // The pattern is entered in the page before the painter refers to it by name.
  if (tree == nullptr || shader == nullptr) return 0;
  tree->AddPatternResource(shader->ResourceName, SelectedDoc().ResourceRef(shader->ObjectNumber, shader->Generation));
  tree->Painter().SetTextShader(shader->ResourceName);
  return 1;
}

int32_t TZarvel0719::SetTextSpacing(double spacing) {
  // Spacing lengths are converted to points. Scaling and rise go through unconverted.
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextSpacing(UnitsToPoints(spacing)); });
}

int32_t TZarvel0719::SetTextWordSpacing(double wordSpacing) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextWordSpacing(UnitsToPoints(wordSpacing)); });
}

int32_t TZarvel0719::SetTextCharSpacing(double charSpacing) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextCharSpacing(UnitsToPoints(charSpacing)); });
}

int32_t TZarvel0719::SetTextScaling(double scaling) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextScaling(scaling); });
}

int32_t TZarvel0719::SetTextRise(double rise) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextRise(rise); });
}

int32_t TZarvel0719::SetTextUnderlineDash(double dashOn, double dashOff) {
  return WithPainter([&](TPDFPainter& painter) { painter.SetTextUnderlineDash(dashOn, dashOff); });
}

int32_t TZarvel0719::ClearTextFormatting() {
  return WithPainter([&](TPDFPainter& painter) { painter.ClearTextFormatting(); });
}

// ------------------------------------------------------------------ styles

namespace {

// Returns the first style with this exact name. Names are kept unique by SaveStyle.
TPainterStyle* FindStyle(std::vector<TPainterStyle>& styles, std::string_view name) {
  const auto found =
      std::find_if(styles.begin(), styles.end(), [name](const TPainterStyle& style) { return style.Name == name; });
  return found != styles.end() ? &*found : nullptr;
}

}  // namespace

int32_t TZarvel0719::SaveStyle(std::string_view styleName) {
  const TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  std::vector<TPainterStyle>& styles = Selected().Styles;
  TPainterStyle style = painter->SaveStyle(styleName);
  // Saving under an existing name replaces that style in place. Otherwise it is added at the end.
  if (TPainterStyle* existing = FindStyle(styles, styleName)) {
    *existing = std::move(style);
  } else {
    styles.push_back(std::move(style));
  }
  return 1;
}

// The style's font is taken by its id among this document's fonts; the
// selected font stands in should the id no longer name one.
int32_t TZarvel0719::ApplyStyle(std::string_view styleName) {
  const TPainterStyle* style = FindStyle(Selected().Styles, styleName);
  if (style == nullptr) return 0;
  const TPDFFontList* fonts = SelectedFontList();
  // Only a style font id that still names one of this document's fonts is taken. Otherwise the
  // current selection stays.
  if (fonts != nullptr && fonts->FontById(style->FontId) != nullptr) Selected().SelectedFontId = style->FontId;
  TPDFPainter* painter = TextPainter();
  TPDFFont* font = SelectedFontObject();
  if (painter == nullptr || font == nullptr) return 0;
  painter->ApplyStyle(*style, {font, Selected().SelectedFontId, font->ResourceName});
  // The size the style set becomes the selected font's size for later pages.
  Selected().TextSize = painter->TextState().FontSize;
  return 1;
}

int32_t TZarvel0719::RemoveStyle(std::string_view styleName) {
  std::vector<TPainterStyle>& styles = Selected().Styles;
  TPainterStyle* style = FindStyle(styles, styleName);
  if (style == nullptr) return 0;
  // The iterator is rebuilt from the pointer's offset in the vector's storage.
  styles.erase(styles.begin() + (style - styles.data()));
  return 1;
}

}  // namespace zarvel
