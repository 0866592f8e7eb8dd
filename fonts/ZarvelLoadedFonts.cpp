// Font objects over the font dictionaries of a loaded document, and the
// saving of their embedded programs.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/ZarvelFiles.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelSimpleFontCodes.h"
#include "fonts/ZarvelToUnicode.h"

namespace zarvel {

namespace {

constexpr int32_t kStandardFirstChar = 24;
constexpr int32_t kStandardLastChar = 255;
// Codes of simple fonts are bytes and those of CID fonts 16-bit values;
// tables longer than that come only from damaged or hostile files.
constexpr int64_t kMaxCode = 0xFFFF;

std::string NameValue(const TPDFDictionary& dict, std::string_view key) {
  const auto* name = dict.GetValueAs<TPDFName>(key);
  return name ? name->GetValue() : std::string();
}

// Whether the font's descriptor holds a program of its own.
bool EmbedsProgram(const TPDFDictionary& font) {
  const auto* descriptor = font.GetValueAs<TPDFDictionary>("FontDescriptor");
  if (!descriptor) return false;
  for (std::string_view key : {"FontFile", "FontFile2", "FontFile3"})
    if (descriptor->GetValue(key)) return true;
  return false;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Sets `field` from a number under `key`; anything else leaves it.
void ReadInteger(const TPDFDictionary& dict, std::string_view key, int32_t& field) {
  if (const auto* number = dict.GetValueAs<TPDFNumeric>(key)) field = ClampToInt32(number->GetInteger());
}

int32_t ItemAsInteger(const TPDFArray& array, int64_t index) {
  if (index < 0 || index >= array.Count()) return 0;
  const auto* number = ResolvedAs<TPDFNumeric>(array.GetItem(static_cast<int32_t>(index)));
  return number ? ClampToInt32(number->GetInteger()) : 0;
}

// Codes First..Last of a "W" array: one width for all, or one each from List.
struct TWidthRun {
  int64_t First = 0;
  int64_t Last = 0;
  const TPDFArray* List = nullptr;
  int32_t Width = 0;

  int32_t WidthOf(int64_t code) const { return List ? ItemAsInteger(*List, code - First) : Width; }
};

// The runs of a "W" array while its items have the expected kinds. Codes
// outside the 16-bit range and reversed ranges are passed over.
std::vector<TWidthRun> ReadWidthRuns(const TPDFArray& w) {
  std::vector<TWidthRun> runs;
  const int32_t count = w.Count();
  int32_t index = 0;
  while (count - index >= 2) {
    const auto* first = ResolvedAs<TPDFNumeric>(w.GetItem(index));
    if (!first) break;
    const int64_t code = first->GetInteger();
    TPDFObject* second = Resolved(w.GetItem(index + 1));
    if (const auto* list = As<TPDFArray>(second)) {
      index += 2;
      if (code < 0 || code > kMaxCode || list->Count() == 0) continue;
      runs.push_back({code, std::min<int64_t>(code + list->Count() - 1, kMaxCode), list, 0});
      continue;
    }
    const auto* last = As<TPDFNumeric>(second);
    const auto* width = count - index >= 3 ? ResolvedAs<TPDFNumeric>(w.GetItem(index + 2)) : nullptr;
    if (!last || !width) break;
    index += 3;
    const int64_t lastCode = last->GetInteger();
    if (code < 0 || code > kMaxCode || lastCode < code) continue;
    runs.push_back({code, std::min(lastCode, kMaxCode), nullptr, ClampToInt32(width->GetInteger())});
  }
  return runs;
}

// The first index at or after `i` that no later run has filled, with the
// skips shortened on the way (union-find over the codes).
size_t NextUnfilled(std::vector<size_t>& next, size_t i) {
  size_t root = i;
  while (next[root] != root) root = next[root];
  while (next[i] != root) {
    const size_t up = next[i];
    next[i] = root;
    i = up;
  }
  return root;
}

std::string CodeBytes(uint32_t code, bool oneByte) {
  if (oneByte) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string Utf16BigEndian(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(2 * text.size());
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

}  // namespace

TPDFDictionary* DescendantFontOf(TPDFDictionary& type0) {
  const auto* descendants = type0.GetValueAs<TPDFArray>("DescendantFonts");
  if (!descendants || descendants->Count() == 0) return nullptr;
  auto* descendant = ResolvedAs<TPDFDictionary>(descendants->GetItem(0));
  // A descendant that is the Type0 font itself describes nothing new.
  return descendant != &type0 ? descendant : nullptr;
}

void TPDFFont::LoadType0Codes(TPDFDictionary& type0) {
  const auto* stream = type0.GetValueAs<TPDFStream>("ToUnicode");
  if (!stream) return;
  const TPDFToUnicode map = ParseToUnicodeCMap(stream->GetDecodedData());
  UnicodeKeys.Clear();
  CodeStrings.Clear();
  // Each code once, with the text the map gives it, in the order of the
  // entries that give it; a text several codes share keeps the first code.
  std::vector<TPDFCMap::TSegment> segments = map.Ranges.Segments(false);
  std::stable_sort(segments.begin(), segments.end(),
                   [](const TPDFCMap::TSegment& a, const TPDFCMap::TSegment& b) { return a.Range < b.Range; });
  std::unordered_set<std::string> seen;
  for (const TPDFCMap::TSegment& segment : segments) {
    const TPDFCMapRange& range = map.Ranges.Ranges()[segment.Range];
    for (uint32_t code = segment.First; code <= segment.Last; ++code) {
      if (map.OneByteCodes && code > 0xFF) break;
      std::string key = Utf16BigEndian(map.Ranges.TextOf(range, code));
      if (!seen.insert(key).second) continue;
      UnicodeKeys.AddInteger(key, CodeStrings.Count());
      CodeStrings.Add(CodeBytes(code, map.OneByteCodes));
    }
  }
  UnicodeKeys.SetSorted(true);
}

void TPDFFont::LoadDescriptor() {
  const auto* descriptor = FontDict->GetValueAs<TPDFDictionary>("FontDescriptor");
  if (!descriptor) return;
  ReadInteger(*descriptor, "Ascent", Ascent);
  ReadInteger(*descriptor, "Descent", Descent);
  if (const auto* family = descriptor->GetValueAs<TPDFString>("FontFamily")) FontFamily = family->GetValue();
  if (const auto* box = descriptor->GetValueAs<TPDFArray>("FontBBox"); box && box->Count() == 4) {
    // FontBox is left, top, right, bottom; the array llx lly urx ury.
    constexpr size_t kFieldOfItem[4] = {0, 3, 2, 1};
    for (int32_t item = 0; item < 4; ++item)
      if (const auto* number = ResolvedAs<TPDFNumeric>(box->GetItem(item)))
        FontBox[kFieldOfItem[item]] = ClampToInt32(number->GetInteger());
  }
  if (Kind == TFontKind::TrueType && descriptor->GetValueAs<TPDFStream>("FontFile2")) Kind = TFontKind::TrueTypeEmbedded;
}

void TPDFFont::LoadSimpleWidths() {
  const auto* widths = FontDict->GetValueAs<TPDFArray>("Widths");
  if (!widths) return;
  const int64_t length = static_cast<int64_t>(LastChar) - FirstChar + 1;
  // A code range the codes cannot have would size the table by a lie.
  if (FirstChar < 0 || length <= 0 || LastChar > kMaxCode) return;
  Widths.assign(static_cast<size_t>(length), 0);
  const int64_t taken = std::min<int64_t>(widths->Count(), length);
  for (int64_t i = 0; i < taken; ++i) Widths[static_cast<size_t>(i)] = ItemAsInteger(*widths, i);
}

void TPDFFont::LoadCIDWidths(const TPDFArray& w) {
  FirstChar = -1;
  LastChar = -1;
  Widths.clear();
  const std::vector<TWidthRun> runs = ReadWidthRuns(w);
  if (runs.empty()) return;
  int64_t low = kMaxCode;
  int64_t high = 0;
  for (const TWidthRun& run : runs) {
    low = std::min(low, run.First);
    high = std::max(high, run.Last);
  }
  FirstChar = static_cast<int32_t>(low);
  LastChar = static_cast<int32_t>(high);
  const auto size = static_cast<size_t>(high - low + 1);
  Widths.assign(size, 0);
  // A later run overrides an earlier one. Taken from the last, each code is
  // written once however much the runs overlap.
  std::vector<size_t> next(size + 1);
  std::iota(next.begin(), next.end(), size_t{0});
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    const auto last = static_cast<size_t>(run->Last - low);
    for (size_t i = NextUnfilled(next, static_cast<size_t>(run->First - low)); i <= last;
         i = NextUnfilled(next, i)) {
      Widths[i] = run->WidthOf(static_cast<int64_t>(i) + low);
      next[i] = i + 1;
    }
  }
}

void TPDFFont::LoadFromDictionary(TPDFIndRef* fontRef) {
  Kind = TFontKind::None;
  FontRef = fontRef;
  FontDict = fontRef ? ResolvedAs<TPDFDictionary>(fontRef) : nullptr;
  if (!FontDict) return;
  std::string subtype = NameValue(*FontDict, "Subtype");
  const bool type0 = subtype == "Type0";
  if (type0) {
    LoadType0Codes(*FontDict);
    if (TPDFDictionary* descendant = DescendantFontOf(*FontDict)) {
      FontDict = descendant;
      if (const auto* name = descendant->GetValueAs<TPDFName>("Subtype")) subtype = name->GetValue();
    }
  }
  if (const auto* name = FontDict->GetValueAs<TPDFName>("BaseFont")) BaseFont = name->GetValue();
  ReadInteger(*FontDict, "FirstChar", FirstChar);
  ReadInteger(*FontDict, "LastChar", LastChar);

  if (!FontDict->GetValue("FontDescriptor") && subtype == "Type1") {
    if (const int32_t id = StandardFontIdOf(BaseFont); id != 0) {
      FirstChar = kStandardFirstChar;
      LastChar = kStandardLastChar;
      // The widths of the glyphs the codes show by the font's encoding.
      Widths = StandardWidthsOfCodes(id, ReadSimpleFontCodes(*FontDict, id));
      const TStandardFontMetrics metrics = StandardFontMetrics(id);
      Ascent = metrics.Ascent;
      Descent = metrics.Descent;
      FontBox = {metrics.FontBBox[0], metrics.FontBBox[3], metrics.FontBBox[2], metrics.FontBBox[1]};
      Kind = TFontKind::Standard;
    }
  }
  if (Kind == TFontKind::None) {
    if (subtype == "Type1") Kind = TFontKind::Type1;
    else if (subtype == "TrueType") Kind = TFontKind::TrueType;
    else if (subtype == "Type3") Kind = TFontKind::Type3;
    else if (type0 && subtype == "CIDFontType0") Kind = TFontKind::CIDType0;
    else if (type0 && subtype == "CIDFontType2") Kind = TFontKind::CIDType2;
  }
  LoadDescriptor();
  LoadSimpleWidths();
  if (Kind == TFontKind::CIDType0 || Kind == TFontKind::CIDType2) {
    if (const auto* w = FontDict->GetValueAs<TPDFArray>("W"); w && w->Count() >= 2) LoadCIDWidths(*w);
  }
}

std::string TPDFFont::EncodeSimpleUnicodeText(std::u16string_view text) const {
  if (!FontDict || Kind == TFontKind::None || Kind == TFontKind::CIDType0 || Kind == TFontKind::CIDType2 ||
      Kind == TFontKind::CJK)
    return {};
  const int32_t standard = Kind == TFontKind::Standard ? StandardFontIdOf(BaseFont) : 0;
  const TSimpleFontEncoder encoder(ReadSimpleFontCodes(*FontDict, standard));
  std::string codes;
  codes.reserve(text.size());
  // A glyph the widths leave at 0 is one the embedded program lacks. A font
  // that embeds none is drawn by readers with an installed face, which has
  // the glyphs the widths leave out (a DR font's Widths often cover only a
  // few codes).
  const bool widthsDecide = Kind == TFontKind::Standard || EmbedsProgram(*FontDict);
  const auto shown = [this, widthsDecide](uint8_t code) {
    return !widthsDecide || Widths.empty() || CharWidth(code) > 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // Fonts rarely name the no-break space and the soft hyphen; the space
    // and the hyphen look the same.
    if (c == u'\u00A0' && encoder.CodesOf(c).empty()) c = u' ';
    if (c == u'\u00AD' && encoder.CodesOf(c).empty()) c = u'-';
    const std::span<const uint8_t> candidates = encoder.CodesOf(c);
    if (const auto code = std::find_if(candidates.begin(), candidates.end(), shown); code != candidates.end())
      codes.push_back(static_cast<char>(*code));
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
  }
  return codes;
}

bool TPDFFont::SaveFontFile(std::u16string_view fileName) const {
  if (!FontDict) return false;
  const std::string subtype = NameValue(*FontDict, "Subtype");
  const char* programKey = subtype == "TrueType" ? "FontFile2" : subtype == "Type1" ? "FontFile" : nullptr;
  if (!programKey) return false;
  const auto* descriptor = FontDict->GetValueAs<TPDFDictionary>("FontDescriptor");
  const auto* program = descriptor ? descriptor->GetValueAs<TPDFStream>(programKey) : nullptr;
  if (!program) return false;
  return WriteWideFile(fileName, program->GetDecodedData());
}

}  // namespace zarvel
