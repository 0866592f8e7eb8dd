// Lookups, encoding and the small setters of a font object. The building
// operations live beside it (ZarvelStandardFonts.cpp and the other font makers).
#include "fonts/ZarvelFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFontConst.h"

namespace zarvel {

namespace {

// Packs the pair as first << 16 | second. For example, 'A' (65) and 'V' (86) give 0x00410056.
uint32_t KerningKey(uint8_t first, uint8_t second) { return (static_cast<uint32_t>(first) << 16) | second; }

// Gives "Zarvel" and the UTF-16 unit as four uppercase hex digits, high nibble first; for example,
// U+00E9 gives "Zarvel00E9".
std::string SubsetGlyphName(char16_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "Zarvel";
  for (int shift = 12; shift >= 0; shift -= 4) name.push_back(kHex[(unit >> shift) & 0xF]);
  return name;
}

}  // namespace

TPDFFont::TPDFFont(TPDFStructure& structure, std::string resourceName)
    : Structure(&structure), ResourceName(std::move(resourceName)) {}

TPDFIndRef* TPDFFont::MakeIndirect(TPDFObject* obj) {
  // The store's numbering handler fills in the object's number and generation, and a new reference
  // is made from them.
  if (!obj || !Structure->OnGetObjectNumber) return nullptr;
  int32_t number = 0;
  int32_t generation = 0;
  Structure->OnGetObjectNumber(obj, number, generation);
  return Structure->NewIndRef(number, generation);
}

bool TPDFFont::Rebind(TPDFStructure& structure, int32_t number, int32_t generation) {
  // FontRef and FontDict are cleared first, so every failing path leaves both null.
  Structure = &structure;
  FontRef = nullptr;
  FontDict = nullptr;
  if (number <= 0) return false;
  FontRef = structure.NewIndRef(number, generation);
  FontDict = As<TPDFDictionary>(FontRef->Resolve());
  // A loaded CID font works on its descendant, as LoadFromDictionary left it.
  if (FontDict && (Kind == TFontKind::CIDType0 || Kind == TFontKind::CIDType2)) {
    if (TPDFDictionary* descendant = DescendantFontOf(*FontDict)) FontDict = descendant;
  }
  // A reference that resolves to no dictionary is not kept.
  if (!FontDict) FontRef = nullptr;
  return FontDict != nullptr;
}

int32_t TPDFFont::CharWidth(int32_t code) const {
  if (Kind == TFontKind::CJK) {
    // The table has no entry for the no-break space; it is drawn as a space.
    if (code == 160) code = 32;
    // Codes outside 16 bits, like a code whose block is missing, get the default 1000.
    if (code < 0 || code > 0xFFFF) return 1000;
    const auto high = static_cast<uint8_t>(code >> 8);
    const size_t low = static_cast<size_t>(code & 0xFF);
    // A trailing partial block is left out by the integer division.
    const size_t blocks = CJKWidths.size() / kCJKWidthBlockSize;
    for (size_t b = 0; b < blocks; ++b) {
      const size_t at = b * kCJKWidthBlockSize;
      if (static_cast<uint8_t>(CJKWidths[at]) != high) continue;
      // For code 0x3042, the block whose first byte is 0x30 is used, and the low byte 0x42 (66)
      // reads the big-endian width from bytes at+133 and at+134; a stored 0 becomes 1000.
      const int32_t width = (static_cast<uint8_t>(CJKWidths[at + 1 + 2 * low]) << 8) |
                            static_cast<uint8_t>(CJKWidths[at + 2 + 2 * low]);
      return width != 0 ? width : 1000;
    }
    return 1000;
  }
  // Fonts filled from a file may carry a Widths array of another length than
  // their code range says; such a table is not trusted at all.
  const int64_t expected = static_cast<int64_t>(LastChar) - FirstChar + 1;
  if (code < FirstChar || code > LastChar || expected != static_cast<int64_t>(Widths.size())) return 0;
  // With FirstChar 32, LastChar 126 and 95 widths, code 65 reads Widths[33].
  return Widths[static_cast<size_t>(static_cast<int64_t>(code) - FirstChar)];
}

std::string TPDFFont::EncodeCIDText(std::string_view text) const {
  std::string codes;
  // Without a ToUnicode map, each byte becomes a 16-bit code with a zero high byte; for example,
  // "A" gives 00 41.
  if (UnicodeKeys.Count() == 0) {
    codes.reserve(2 * text.size());
    for (const char c : text) {
      codes.push_back('\0');
      codes.push_back(c);
    }
    return codes;
  }
  // Each byte is looked up as a UTF-16BE unit with high byte 0, so bytes above 0x7F stand for
  // U+0080..U+00FF.
  std::string key(2, '\0');
  for (const char c : text) {
    key[1] = c;
    AppendCodeOfText(key, codes);
  }
  return codes;
}

void TPDFFont::AppendCodeOfText(const std::string& key, std::string& codes) const {
  // The matched key's integer is an index into CodeStrings; an index out of range appends nothing.
  const int32_t found = UnicodeKeys.IndexOf(key);
  if (found < 0) return;
  const intptr_t index = UnicodeKeys.GetInteger(found);
  if (index >= 0 && index < CodeStrings.Count()) codes += CodeStrings.GetString(static_cast<int32_t>(index));
}

std::string TPDFFont::EncodeUnicodeText(std::u16string_view text) const {
  if (Kind != TFontKind::CIDType0 && Kind != TFontKind::CIDType2) return {};
  std::string codes;
  std::string key;
  for (size_t i = 0; i < text.size(); ++i) {
    // A high surrogate directly followed by a low one forms a 4-byte key; a lone surrogate is
    // looked up as a 2-byte unit.
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    key.clear();
    for (size_t unit = i; unit <= i + (pair ? 1 : 0); ++unit) {
      key.push_back(static_cast<char>(text[unit] >> 8));
      key.push_back(static_cast<char>(text[unit] & 0xFF));
    }
    if (pair) ++i;
    if (UnicodeKeys.Count() == 0) {
      // Without a map, a surrogate pair has no code and is dropped.
      if (key.size() == 2) codes += key;  // Identity codes are 16 bits
      continue;
    }
    AppendCodeOfText(key, codes);
  }
  return codes;
}

std::string TPDFFont::EncodeText(std::string_view text) const {
  switch (Kind) {
    case TFontKind::CIDType0:
    case TFontKind::CIDType2:
      return EncodeCIDText(text);
    case TFontKind::CJK: {
      // The text must start with a byte-order mark: FE FF text is passed on after the mark; any
      // other start gives nothing.
      if (text.size() < 2) return {};
      const auto b0 = static_cast<uint8_t>(text[0]);
      const auto b1 = static_cast<uint8_t>(text[1]);
      if (b0 == 0xFE && b1 == 0xFF) return std::string(text.substr(2));
      if (b0 != 0xFF || b1 != 0xFE) return {};
      // The font's CMap reads big-endian codes, so little-endian text is
      // turned around pair by pair; an odd last byte is dropped.
      std::string codes;
      // For example, FF FE 42 30 gives 30 42; an odd trailing byte is not counted in pairs.
      const size_t pairs = (text.size() - 2) / 2;
      codes.reserve(2 * pairs);
      for (size_t i = 0; i < pairs; ++i) {
        codes.push_back(text[2 + 2 * i + 1]);
        codes.push_back(text[2 + 2 * i]);
      }
      return codes;
    }
    default: {
      std::string codes;
      codes.reserve(text.size());
      for (const char c : text)
        if (CharWidth(static_cast<uint8_t>(c)) > 0) codes.push_back(c);
      return codes;
    }
  }
}

std::string TPDFFont::GetSubsetString(std::u16string_view text) const {
  if (Kind != TFontKind::Subset) return WideToLatin1String(text);
  TGlyphNameMap names;
  if (FontDict) {
    const auto* encoding = FontDict->GetValueAs<TPDFDictionary>("Encoding");
    // Glyph names come from the Differences of an Encoding dictionary whose Type is Encoding;
    // without one, names stays as built.
    if (encoding && encoding->GetTypeName() == "Encoding")
      ApplyDifferences(names, encoding->GetValueAs<TPDFArray>("Differences"));
  }
  std::string codes;
  for (const char16_t unit : text) {
    const std::string name = SubsetGlyphName(unit);
    // Scans codes from 0 upward, so the lowest code carrying the glyph's name is used.
    for (size_t code = 0; code < names.size(); ++code) {
      if (names[code] != name) continue;
      codes.push_back(static_cast<char>(code));
      break;
    }
  }
  return codes;
}

int32_t TPDFFont::FindKerningPair(uint8_t first, uint8_t second) const {
  const uint32_t key = KerningKey(first, second);
  for (size_t i = 0; i < KerningPairs.size(); ++i)
    if (KerningPairs[i].Key == key) return static_cast<int32_t>(i);
  return -1;
}

int32_t TPDFFont::GetKerning(uint8_t first, uint8_t second) const {
  const int32_t index = FindKerningPair(first, second);
  return index >= 0 ? KerningPairs[static_cast<size_t>(index)].Amount : 0;
}

void TPDFFont::SetKerning(uint8_t first, uint8_t second, int32_t amount) {
  const int32_t index = FindKerningPair(first, second);
  // An existing pair is updated in place, which keeps each key unique in KerningPairs.
  if (index >= 0)
    KerningPairs[static_cast<size_t>(index)].Amount = amount;
  else
    KerningPairs.push_back({KerningKey(first, second), amount});
}

void TPDFFont::SetEncoding(std::string_view name) {
  if (!FontDict) return;
  // Removed first, so an empty name leaves no Encoding at all.
  FontDict->DeleteKey("Encoding");
  if (!name.empty()) FontDict->SetValue("Encoding", Structure->NewName(name));
}

void TPDFFont::SetFlags(bool fixedPitch, bool serif, bool symbolic, bool script, bool italic, bool allCap,
                        bool smallCap, bool forceBold) {
  if (!FontDict) return;
  auto* descriptor = FontDict->GetValueAs<TPDFDictionary>("FontDescriptor");
  if (!descriptor) return;
  // Exactly one of "symbolic" (4) and "nonsymbolic" (32) is set.
  const int32_t flags = (fixedPitch ? 1 : 0) + (serif ? 2 : 0) + (symbolic ? 4 : 32) + (script ? 8 : 0) +
                        (italic ? 64 : 0) + (allCap ? 65536 : 0) + (smallCap ? 131072 : 0) +
                        (forceBold ? 262144 : 0);
  if (auto* existing = descriptor->GetValueAs<TPDFNumeric>("Flags", false))
    existing->SetValue(flags);
  else
    descriptor->SetValue("Flags", Structure->NewNumeric(flags));
}

void TPDFFont::SetResourceName(std::string_view name) {
  if (FontDict) FontDict->SetValue("Name", Structure->NewName(name));
}

bool TPDFFont::SetCharWidth(int32_t code, int32_t width) {
  const int64_t expected = static_cast<int64_t>(LastChar) - FirstChar + 1;
  // Uses the same consistency check as CharWidth, so a width table that CharWidth ignores is never
  // written to.
  if (code < FirstChar || code > LastChar || expected != static_cast<int64_t>(Widths.size())) return false;
  const auto index = static_cast<size_t>(static_cast<int64_t>(code) - FirstChar);
  Widths[index] = width;
  if (!FontDict) return true;
  if (auto* array = FontDict->GetValueAs<TPDFArray>("Widths")) {
    // Only a numeric item at the same index is changed; a short or mismatched array is otherwise
    // left as it is.
    if (auto* entry = As<TPDFNumeric>(array->GetItem(static_cast<int32_t>(index)))) entry->SetValue(width);
    return true;
  }
  // With no Widths array yet, the whole range and every width are written from the font's own
  // values.
  FontDict->SetValue("FirstChar", Structure->NewNumeric(FirstChar));
  FontDict->SetValue("LastChar", Structure->NewNumeric(LastChar));
  FontDict->SetValue("Widths", Structure->NewIntegerArray(Widths));
  return true;
}

int64_t TPDFFont::EmbeddedTrueTypeSize() const {
  if (!FontDict) return 0;
  const auto* subtype = FontDict->GetValueAs<TPDFName>("Subtype");
  // Only a dictionary whose Subtype is TrueType counts, so another subtype's FontFile2 gives 0.
  if (!subtype || subtype->GetValue() != "TrueType") return 0;
  const auto* descriptor = FontDict->GetValueAs<TPDFDictionary>("FontDescriptor");
  const auto* program = descriptor ? descriptor->GetValueAs<TPDFStream>("FontFile2") : nullptr;
  return program ? static_cast<int64_t>(program->Data().size()) : 0;
}

}  // namespace zarvel
