// The collection's index and selection, the code functions on the current
// font, the CID width lists and the choice of an installed face.
#include "fonts/ZarvelFontCollection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCJKStandIn.h"
#include "fonts/ZarvelCMap.h"
#include "fonts/ZarvelCMapTables.h"
#include "fonts/ZarvelEmbeddedCMap.h"
#include "fonts/ZarvelFontFingerprint.h"
#include "fonts/ZarvelType3Fonts.h"

namespace zarvel {

namespace {

// A chain of references longer than this is taken as a cycle.
constexpr int32_t kMaxReferenceChain = 8;
constexpr size_t kWidthBlockSize = 513;

int32_t RoundedWidth(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(value, -1e9, 1e9)));
}

void RemoveAll(std::string& s, std::string_view what, std::string_view by) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + by.size())) {
    s.replace(at, what.size(), by);
  }
}

bool CutSuffix(std::string& s, std::string_view suffix) {
  if (!s.ends_with(suffix)) return false;
  s.resize(s.size() - suffix.size());
  return true;
}

// The index of the standard font whose aliases hold `name`; 0 when none.
int32_t StandardAliasIndex(std::string_view name) {
  const std::string key = std::string(name) + "*";
  int32_t found = 0;
  for (int32_t i = sfCourier; i <= sfZapfDingbats; ++i) {
    if (StandardFontAliases(i).find(key) != std::string_view::npos) found = i;
  }
  return found;
}

// A code read as the character of its value is text only where it is a
// character of a single UTF-16 unit: no control code, no half of a
// surrogate pair, no noncharacter.
bool ReadableCharacter(int32_t code) {
  if (code < 0x20 || code > 0xFFFF) return false;
  if (code >= 0x7F && code <= 0x9F) return false;
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  return !(code >= 0xFDD0 && code <= 0xFDEF) && code != 0xFFFE && code != 0xFFFF;
}

// The families a name can select: the Windows faces the standard fonts are
// named by (fontconfig answers them with their metric-compatible stand-ins),
// then what is installed.
const std::vector<std::string>& KnownFamilies() {
  static const std::vector<std::string> families = [] {
    std::vector<std::string> list = {"Arial", "Courier New", "Times New Roman"};
    const TZarvelStringList& installed = GetSystemFontFamilies();
    for (int32_t i = 0; i < installed.Count(); ++i) list.push_back(installed.GetString(i));
    return list;
  }();
  return families;
}

}  // namespace

uint32_t TPDFFontCollectionData::CIDOfCode(uint32_t code) const {
  if (EmbeddedCMap) return EmbeddedCMap->CIDOf(code);
  return CodeToCID != nullptr ? CodeToCID->GetValue(0, code) : code;
}

uint32_t TPDFFontCollectionData::GlyphOfCID(uint32_t code) const {
  const uint32_t cid = CIDOfCode(code);
  if (CIDToGIDMap.empty()) return cid;
  const size_t at = static_cast<size_t>(cid) * 2;
  if (at + 1 >= CIDToGIDMap.size()) return 0;
  return (static_cast<uint8_t>(CIDToGIDMap[at]) << 8) | static_cast<uint8_t>(CIDToGIDMap[at + 1]);
}

char16_t TPDFFontCollectionData::ProgramCharacterOf(uint32_t code) const {
  const uint32_t glyph = GlyphOfCID(code);
  return glyph < ProgramCharacters.size() ? ProgramCharacters[glyph] : 0;
}

double TPDFFontCollectionData::CIDAdvance(uint32_t code) const { return CIDWidthEntry(code).value_or(1000); }

std::optional<int32_t> TPDFFontCollectionData::CIDWidthEntry(uint32_t code) const {
  if (!CIDWidths) return std::nullopt;
  const uint32_t cid = CIDOfCode(code);
  if (CIDWidthsIndexed) {
    if (cid <= TPDFFontCollection::kMaxCID) {
      const auto key = static_cast<uint16_t>(cid);
      const auto found = std::lower_bound(CIDWidthIndex.begin(), CIDWidthIndex.end(), key,
                                          [](const auto& entry, uint16_t value) { return entry.first < value; });
      if (found != CIDWidthIndex.end() && found->first == key) return found->second;
    }
    return DefaultCIDWidth;
  }
  // A list filled by hand after loading: searched as it is.
  int32_t index = CIDWidths->IndexOf("CID:" + std::to_string(cid));
  if (index < 0) index = CIDWidths->IndexOf("Default");
  if (index < 0) return std::nullopt;
  return static_cast<int32_t>(CIDWidths->GetInteger(index));
}

void TPDFFontCollectionData::IndexCIDWidths() {
  CIDWidthIndex.clear();
  DefaultCIDWidth.reset();
  CIDWidthsIndexed = CIDWidths != nullptr;
  if (!CIDWidths) return;
  CIDWidthIndex.reserve(static_cast<size_t>(CIDWidths->Count()));
  for (int32_t i = 0; i < CIDWidths->Count(); ++i) {
    const std::string_view text = CIDWidths->GetString(i);
    const auto width = static_cast<int32_t>(CIDWidths->GetInteger(i));
    if (text == "Default") {
      if (!DefaultCIDWidth) DefaultCIDWidth = width;
      continue;
    }
    if (!text.starts_with("CID:")) continue;
    uint32_t cid = 0;
    const auto [end, error] = std::from_chars(text.data() + 4, text.data() + text.size(), cid);
    if (error != std::errc() || end != text.data() + text.size() || cid > TPDFFontCollection::kMaxCID) continue;
    CIDWidthIndex.emplace_back(static_cast<uint16_t>(cid), width);
  }
  // Stable, then the first of each CID kept: the list's first entry wins.
  std::stable_sort(CIDWidthIndex.begin(), CIDWidthIndex.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  CIDWidthIndex.erase(std::unique(CIDWidthIndex.begin(), CIDWidthIndex.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      CIDWidthIndex.end());
}

bool TPDFFontCollectionData::SpaceIsOneByte() const {
  // An embedded CMap says itself how long its code 32 is.
  if (!CodeSpace.empty())
    return std::any_of(CodeSpace.begin(), CodeSpace.end(), [](const TPDFCodeSpaceRange& range) {
      return range.Bytes == 1 && range.Low <= 0x20 && 0x20 <= range.High;
    });
  if (OneByteCodes) return true;
  return ToUnicodeRanges.Empty() && !CIDSystemInfo.empty() &&
         EncodingName.find("RKSJ") != std::string::npos;
}

double TPDFFontCollectionData::FontMatrixScale() const {
  const double scale = Rasterizer ? Rasterizer->GetFontMatrixScale() : 1.0;
  return std::isfinite(scale) && scale != 0 ? scale : 1.0;
}

TPDFFontCollection::~TPDFFontCollection() = default;

TPDFObject* TPDFFontCollection::ResolveObject(TPDFObject* obj) const {
  for (int32_t step = 0; step < kMaxReferenceChain; ++step) {
    auto* ref = As<TPDFIndRef>(obj);
    if (!ref) return obj;
    obj = OnResolveReference ? OnResolveReference(ref) : ref->Resolve();
  }
  return As<TPDFIndRef>(obj) ? nullptr : obj;
}

std::string TPDFFontCollection::ReadStream(TPDFObject* value) const {
  auto* stream = As<TPDFStream>(ResolveObject(value));
  if (!stream) return {};
  auto* ref = As<TPDFIndRef>(value);
  if (ref && OnBeforeStreamRead) OnBeforeStreamRead(stream, ref);
  std::string data = stream->GetDecodedData();
  if (ref && OnAfterStreamRead) OnAfterStreamRead(stream, ref);
  return data;
}

int32_t TPDFFontCollection::IndexOfFont(int32_t number) const {
  const auto at = std::lower_bound(FontNumbers.begin(), FontNumbers.end(), number);
  if (at == FontNumbers.end() || *at != number) return -1;
  return FontPositions[static_cast<size_t>(at - FontNumbers.begin())];
}

void TPDFFontCollection::SortFontIndex() {
  // Each new record goes to its place; earlier ones stay sorted.
  for (size_t position = FontNumbers.size(); position < Fonts.size(); ++position) {
    const int32_t number = Fonts[position]->ObjectNumber;
    const auto at = std::upper_bound(FontNumbers.begin(), FontNumbers.end(), number);
    const auto offset = at - FontNumbers.begin();
    FontNumbers.insert(at, number);
    FontPositions.insert(FontPositions.begin() + offset, static_cast<int32_t>(position));
  }
}

void TPDFFontCollection::SelectFont(TPDFIndRef* reference, std::string_view resourceName) {
  if (!reference) return;
  const int32_t number = reference->RefNumber();
  const int32_t found = IndexOfFont(number);
  if (found >= 0) {
    const auto at = static_cast<size_t>(found);
    if (KeepAcrossRenders && Fonts[at]->CheckedRender != fRender && !StillCurrent(*Fonts[at], reference)) {
      // Read again into the same place, so the index stays as it is (the
      // read appends, which may move the vector: no reference is held).
      const size_t before = Fonts.size();
      LoadRecord(reference, resourceName);
      Fonts[at] = std::move(Fonts.back());
      Fonts.resize(before);
    }
    CurrentFont = Fonts[at].get();
    return;
  }
  LoadRecord(reference, resourceName);
  SortFontIndex();
  CurrentFont = Fonts.back().get();
}

void TPDFFontCollection::SelectFontValue(TPDFObject* value, std::string_view resourceName) {
  if (auto* reference = As<TPDFIndRef>(value)) {
    SelectFont(reference, resourceName);
    return;
  }
  auto* dictionary = As<TPDFDictionary>(value);
  if (!dictionary) return;
  const auto known = std::find_if(fDirectFonts.begin(), fDirectFonts.end(),
                                  [dictionary](const auto& entry) { return entry.first == dictionary; });
  const int32_t number = known != fDirectFonts.end() ? known->second : -static_cast<int32_t>(fDirectFonts.size()) - 1;
  const int32_t found = IndexOfFont(number);
  if (found >= 0 && (!KeepAcrossRenders || Fonts[static_cast<size_t>(found)]->CheckedRender == fRender)) {
    CurrentFont = Fonts[static_cast<size_t>(found)].get();
    return;
  }
  const size_t before = Fonts.size();
  fLoadingResourceName = resourceName;
  LoadFont(dictionary);
  fLoadingResourceName.clear();
  if (Fonts.size() == before) Fonts.push_back(std::make_unique<TPDFFontCollectionData>());
  Fonts.back()->ObjectNumber = number;
  Fonts.back()->CheckedRender = fRender;
  if (found >= 0) {
    // Read again into the same place, as SelectFont does.
    Fonts[static_cast<size_t>(found)] = std::move(Fonts.back());
    Fonts.resize(before);
    CurrentFont = Fonts[static_cast<size_t>(found)].get();
    return;
  }
  fDirectFonts.emplace_back(dictionary, number);
  SortFontIndex();
  CurrentFont = Fonts.back().get();
}

void TPDFFontCollection::LoadRecord(TPDFIndRef* reference, std::string_view resourceName) {
  const size_t before = Fonts.size();
  fLoadingResourceName = resourceName;
  LoadFont(reference);
  fLoadingResourceName.clear();
  if (Fonts.size() == before) Fonts.push_back(std::make_unique<TPDFFontCollectionData>());
  Fonts.back()->ObjectNumber = reference->RefNumber();
  if (KeepAcrossRenders) TakeFingerprint(*Fonts.back(), reference);
}

void TPDFFontCollection::TakeFingerprint(TPDFFontCollectionData& record, TPDFIndRef* reference) const {
  record.CheckedRender = fRender;
  record.Fingerprint = 0;
  record.SourceBytes = 0;
  if (dynamic_cast<TPDFType3Rasterizer*>(record.Rasterizer.get()) != nullptr) return;
  const TFontFingerprint print = FingerprintFont(reference, *this);
  record.Fingerprint = print.Hash;
  record.SourceBytes = print.Bytes;
}

bool TPDFFontCollection::StillCurrent(TPDFFontCollectionData& record, TPDFIndRef* reference) const {
  if (record.Fingerprint == 0) return false;
  const TFontFingerprint print = FingerprintFont(reference, *this);
  // The record points at its program stream: the same text under a stream
  // that is no longer reached (freed, replaced) would leave it pointing at
  // nothing.
  const bool programLive = record.Program == nullptr || std::find(print.Streams.begin(), print.Streams.end(),
                                                                  record.Program) != print.Streams.end();
  if (print.Hash != record.Fingerprint || !programLive) return false;
  record.CheckedRender = fRender;
  return true;
}

void TPDFFontCollection::NewRender() {
  ++fRender;
  CurrentFont = nullptr;
}

size_t TPDFFontCollection::SourceBytes() const {
  size_t bytes = 0;
  for (const auto& record : Fonts) bytes += record->SourceBytes;
  return bytes;
}

void TPDFFontCollection::SelectFontByNumber(int32_t number) {
  const int32_t found = IndexOfFont(number);
  if (found >= 0) CurrentFont = Fonts[static_cast<size_t>(found)].get();
}

void TPDFFontCollection::LoadFont(TPDFObject* fontObject) { LoadFontAt(fontObject, 0); }

std::vector<uint32_t> TPDFFontCollection::DecodeCharCodes(std::string_view shown) const {
  if (!CurrentFont) return {};
  return zarvel::DecodeCharCodes(*CurrentFont, shown);
}

std::u16string TPDFFontCollection::CharCodeToUnicode(int32_t code) const {
  if (!CurrentFont) return {};
  std::u16string text = zarvel::CharCodeToUnicode(*CurrentFont, code);
  if (!text.empty() || code < 0) return text;
  if (const char16_t character = CurrentFont->ProgramCharacterOf(static_cast<uint32_t>(code))) {
    text.assign(1, character);
  } else if (CurrentFont->CodesAreCharacters && ReadableCharacter(code)) {
    text.assign(1, static_cast<char16_t>(code));
  }
  return text;
}

void TPDFFontCollection::ParseToUnicodeCMap(std::string_view text) {
  if (!CurrentFont) return;
  TPDFToUnicode map = zarvel::ParseToUnicodeCMap(text);
  CurrentFont->OneByteCodes = map.OneByteCodes;
  CurrentFont->ToUnicodeRanges = std::move(map.Ranges);
}

void TPDFFontCollection::MapBaseFontName(TPDFRasterizerFont& font, std::string_view fontName, int32_t flags) const {
  std::string s(fontName);
  // Some writers keep the spaces of a family's name ("Times New Roman,Bold"),
  // which the standard aliases and style endings below are written without.
  std::erase(s, ' ');
  CutSuffix(s, "MT");
  if (const size_t at = s.find("MT-"); at != std::string::npos) s.erase(at, 3);
  const bool subsetTag = s.size() > 7 && s[6] == '+' &&
                         std::all_of(s.begin(), s.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
  if (subsetTag) s.erase(0, 7);
  if (const size_t plus = s.find('+'); plus != std::string::npos) s.resize(plus);
  // A standard name is looked up as written too: "Times-Bold" is one, but
  // its rewritten "Times,Bold" is not, and would fall back to a sans face.
  if (const int32_t standard = StandardAliasIndex(s)) {
    s = StandardFontWindowsNames(standard);
  } else {
    // The longer endings first: replacing "-Bold" first would leave
    // "-BoldItalic" as ",BoldItalic" by luck but "-BoldOblique" as
    // ",BoldOblique", a regular face.
    RemoveAll(s, "-BoldItalic", ",BoldItalic");
    RemoveAll(s, "-BoldOblique", ",BoldItalic");
    RemoveAll(s, "-Bold", ",Bold");
    RemoveAll(s, "-Italic", ",Italic");
    RemoveAll(s, "-Oblique", ",Italic");
    RemoveAll(s, ",Bold,Bold", ",Bold");
    if (const int32_t rewritten = StandardAliasIndex(s)) s = StandardFontWindowsNames(rewritten);
  }

  bool bold = font.Bold;
  bool italic = font.Italic;
  if (CutSuffix(s, ",Bold")) bold = true;
  if (CutSuffix(s, ",Italic")) italic = true;
  if (CutSuffix(s, ",BoldItalic")) bold = italic = true;

  const std::string name = SqueezedFaceName(s);
  for (const std::string& family : KnownFamilies()) {
    const std::string squeezed = SqueezedFaceName(family);
    if (squeezed == name || squeezed + "Italic" == name) {
      font.Name = family;
      font.Bold = bold;
      font.Italic = italic || squeezed != name;
      return;
    }
  }
  // An unknown face keeps the style its name gives: a stand-in for
  // "Palatino-Bold" is bold, as other readers draw it.
  font.Bold = bold;
  font.Italic = italic || (flags & 64) != 0;
  // A Chinese, Japanese or Korean face is replaced by one of its script,
  // whose Latin letters are drawn in the same manner too.
  if (CJKFaceOfName(s, flags, font)) return;
  font.Name = "Arial";
  if (flags & 1) font.Name = "Courier";
  if (flags & 2) font.Name = "Times New Roman";
}

std::unique_ptr<TZarvelStringList> ParseCIDWidths(const TPDFArray* widths, int32_t defaultWidth,
                                                  const TPDFFontCollection* resolver) {
  auto list = std::make_unique<TZarvelStringList>();
  list->AddInteger("Default", defaultWidth);
  if (!widths) return list;
  auto item = [&](int32_t i) -> TPDFObject* {
    TPDFObject* value = widths->GetItem(i);
    return resolver ? resolver->ResolveObject(value) : Resolved(value);
  };
  auto add = [&](int64_t cid, double width) {
    if (cid > TPDFFontCollection::kMaxCID || list->Count() >= TPDFFontCollection::kMaxCIDWidthEntries) return;
    list->AddInteger("CID:" + std::to_string(cid), RoundedWidth(width));
  };
  const int32_t count = widths->Count();
  int32_t i = 0;
  while (i < count - 1) {
    const auto* first = As<TPDFNumeric>(item(i));
    if (!first || first->GetInteger() < 0) break;
    const int64_t c1 = first->GetInteger();
    TPDFObject* next = item(i + 1);
    if (const auto* last = As<TPDFNumeric>(next)) {
      const auto* width = i + 2 < count ? As<TPDFNumeric>(item(i + 2)) : nullptr;
      if (!width) break;
      // CIDs are 16-bit: a range reaching further stops at the last one.
      const int64_t c2 = std::min(last->GetInteger(), TPDFFontCollection::kMaxCID);
      for (int64_t cid = c1; cid <= c2 && list->Count() < TPDFFontCollection::kMaxCIDWidthEntries; ++cid) {
        add(cid, width->GetValue());
      }
      i += 3;
    } else if (const auto* run = As<TPDFArray>(next)) {
      const int32_t runCount = static_cast<int32_t>(std::min<int64_t>(run->Count(), TPDFFontCollection::kMaxCID + 1));
      for (int32_t k = 0; k < runCount && c1 + k <= TPDFFontCollection::kMaxCID; ++k) {
        TPDFObject* value = resolver ? resolver->ResolveObject(run->GetItem(k)) : Resolved(run->GetItem(k));
        if (const auto* width = As<TPDFNumeric>(value)) add(c1 + k, width->GetValue());
      }
      i += 2;
    } else {
      break;
    }
  }
  return list;
}

std::unique_ptr<TZarvelStringList> LoadHeiseiKakuGoWidths() {
  auto list = std::make_unique<TZarvelStringList>();
  list->AddInteger("Default", 0);
  const std::string_view table = HeiseiKakuGoWidths();
  for (size_t block = 0; block + kWidthBlockSize <= table.size(); block += kWidthBlockSize) {
    const int32_t high = static_cast<uint8_t>(table[block]);
    for (int32_t low = 0; low < 256; ++low) {
      const size_t at = block + 1 + 2 * static_cast<size_t>(low);
      const int32_t width = (static_cast<uint8_t>(table[at]) << 8) | static_cast<uint8_t>(table[at + 1]);
      if (width != 0) list->AddInteger("CID:" + std::to_string(high * 256 + low), width);
    }
  }
  return list;
}

}  // namespace zarvel
