// CFF DICT data turned into PDF dictionary text with the key names of the
// Type 1 font dictionary, so that the rest of the loader reads parsed PDF
// objects.
#include <charconv>
#include <cmath>

#include "core/ZarvelNumbers.h"
#include "fonts/ZarvelCharstringText.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {

namespace {

// Operands a DICT may pile up before an operator: the format allows 48.
constexpr size_t kMaxDictOperands = 48;

// Text is the operand as it is written into the dictionary text; Value is its number, which SID
// entries look up.
struct TDictOperand {
  std::string Text;
  double Value = 0;
};

// Reads the DICT operands and hands each operator to `onOperator` with the
// stack, which it may empty.
template <class F>
void WalkDict(std::string_view data, F&& onOperator) {
  std::vector<TDictOperand> stack;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const size_t n = data.size();
  // Operands past 48 are dropped silently, so an overlong run keeps its first 48.
  const auto push = [&stack](double value, std::string text) {
    if (stack.size() < kMaxDictOperands) stack.push_back({std::move(text), value});
  };
  for (size_t i = 0; i < n;) {
    const uint8_t b0 = p[i++];
    // Operators are bytes 0 to 21; 12 escapes to a second byte, coded as 1200 + x, and a 12 at the
    // very end gives 1200. Bytes 22 to 27, 31 and 255 match no branch and are skipped.
    if (b0 <= 21) {
      int32_t op = b0;
      if (b0 == 12) op = 1200 + (i < n ? p[i++] : 0);
      // The walker never clears the stack itself, so operands an operator leaves stay for the next
      // one.
      onOperator(op, stack);
    } else if (b0 >= 32 && b0 <= 246) {
      // A one-byte operand: 139 gives 0, 32 gives -107 and 246 gives 107.
      push(b0 - 139, charstring::IntegerText(b0 - 139));
    } else if (b0 >= 247 && b0 <= 254) {
      // A truncated operand ends the walk, and any operators after it are never seen.
      if (i >= n) break;
      const int32_t w = p[i++];
      // Two bytes: 247 0 gives 108, 250 255 gives 1131, and 251 0 gives -108.
      const int32_t v = b0 <= 250 ? (b0 - 247) * 256 + w + 108 : -(b0 - 251) * 256 - w - 108;
      push(v, charstring::IntegerText(v));
    } else if (b0 == 28) {
      if (i + 2 > n) break;
      // Byte 28 is followed by a signed 16-bit value; byte 29 below is followed by a signed 32-bit
      // one.
      const auto v = static_cast<int16_t>(p[i] << 8 | p[i + 1]);
      i += 2;
      push(v, charstring::IntegerText(v));
    } else if (b0 == 29) {
      if (i + 4 > n) break;
      const auto v = static_cast<int32_t>(uint32_t{p[i]} << 24 | uint32_t{p[i + 1]} << 16 | uint32_t{p[i + 2]} << 8 |
                                          p[i + 3]);
      i += 4;
      push(v, charstring::IntegerText(v));
    } else if (b0 == 30) {
      std::string real;
      bool done = false;
      // Nibbles spell a real number until nibble f: bytes e2 a2 5f read as -2.25. Nibble d adds
      // nothing.
      while (i < n && !done) {
        const uint8_t byte = p[i++];
        for (const int nibble : {byte >> 4, byte & 15}) {
          if (nibble <= 9) real += static_cast<char>('0' + nibble);
          else if (nibble == 0xa) real += '.';
          else if (nibble == 0xb) real += 'E';
          else if (nibble == 0xc) real += "E-";
          else if (nibble == 0xe) real += '-';
          else if (nibble == 0xf) { done = true; break; }
          // Caps the text at 64 characters, which also ends the loop when no f nibble comes.
          if (real.size() > 64) { done = true; break; }
        }
      }
      double value = 0;
      // from_chars leaves value at 0 when the text does not start with a number.
      std::from_chars(real.data(), real.data() + real.size(), value);
      if (!std::isfinite(value)) value = 0;
      // Written as plain decimals: the PDF parser reads no exponents.
      std::string text;
      AppendExactPDFNumber(text, value);
      push(value, std::move(text));
    }
  }
}

}  // namespace

namespace {

// ekValue takes the top operand and ekSID takes it as a string. Both array kinds take all operands
// and differ only in spacing. ekPrivate takes the top two.
enum TEntryKind { ekValue, ekSID, ekArray, ekSpacedArray, ekPrivate };

struct TDictEntry {
  int32_t Operator;  // 12 x as 1200 + x
  std::string_view Key;
  TEntryKind Kind;
};

// The mode 0 table, which the Font DICTs of the FDArray use too.
constexpr TDictEntry kTopEntries[] = {
    {0, "version", ekSID}, {1, "Notice", ekSID}, {2, "FullName", ekSID}, {3, "FamilyName", ekSID},
    {4, "Weight", ekSID}, {5, "FontBBox", ekSpacedArray}, {1200, "Copyright", ekSID},
    {1201, "isFixedPitch", ekValue}, {1202, "italicAngle", ekValue}, {1203, "UnderlinePosition", ekValue},
    {1204, "UnderlineThickness", ekValue}, {1205, "PaintType", ekValue}, {1206, "CharstringType", ekValue},
    {1207, "FontMatrix", ekSpacedArray}, {1208, "StrokeWidth", ekValue}, {1220, "SyntheticBase", ekValue},
    {1221, "PostScript", ekSID}, {1222, "BaseFontName", ekSID}, {1223, "BaseFontBlend", ekArray},
    {1230, "ROS", ekArray}, {1231, "CIDFontVersion", ekValue}, {1232, "CIDFontRevision", ekValue},
    {1233, "CIDFontType", ekValue}, {1234, "CIDCount", ekValue}, {1235, "UIDBase", ekValue},
    {1236, "FDArray", ekValue}, {1237, "FDSelect", ekValue}, {1238, "FontName", ekSID},
    {13, "UniqueID", ekValue}, {14, "XUID", ekSpacedArray}, {15, "charset", ekValue},
    {16, "Encoding", ekValue}, {17, "CharStrings", ekValue}, {18, "Private", ekPrivate},
};

constexpr TDictEntry kPrivateEntries[] = {
    {6, "BlueValues", ekSpacedArray}, {7, "OtherBlues", ekSpacedArray}, {8, "FamilyBlues", ekSpacedArray},
    {9, "FamilyOtherBlues", ekSpacedArray}, {10, "StdHW", ekValue}, {11, "StdVW", ekValue},
    {1209, "BlueScale", ekValue}, {1210, "BlueShift", ekValue}, {1211, "BlueFuzz", ekValue},
    {1212, "StemSnapH", ekSpacedArray}, {1213, "StemSnapV", ekSpacedArray}, {1214, "ForceBold", ekValue},
    {1217, "LanguageGroup", ekValue}, {1218, "ExpansionFactor", ekValue}, {1219, "initialRandomSeed", ekValue},
    {19, "Subrs", ekValue}, {20, "defaultWidthX", ekValue}, {21, "nominalWidthX", ekValue},
};

// A string's bytes inside "(" and ")": a lone parenthesis or backslash in a
// copyright notice must not end the string or swallow the next character.
void AppendStringText(std::string& out, std::string_view bytes) {
  out += '(';
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
}

// A SID operand as a string index; a real number or one beyond any SID
// (NaN included) names no string.
int32_t SidOperand(double value) {
  // A real SID is truncated, so 3.7 becomes 3; -1 makes CFFStringName return an empty name.
  constexpr double kMaxSid = 65535;
  return value >= 0 && value <= kMaxSid ? static_cast<int32_t>(value) : -1;
}

}  // namespace

std::string TPDFType1Decoder::BuildType1Font(std::string_view data, int32_t mode) const {
  const std::span<const TDictEntry> entries = mode == 0 ? std::span<const TDictEntry>(kTopEntries)
                                                        : std::span<const TDictEntry>(kPrivateEntries);
  std::string text = "<< ";
  WalkDict(data, [&](int32_t op, std::vector<TDictOperand>& stack) {
    const TDictEntry* entry = nullptr;
    // The last entry with the operator wins; each table lists every operator once.
    for (const TDictEntry& e : entries) {
      if (e.Operator == op) entry = &e;
    }
    // Operators not in the table add nothing and leave their operands on the stack, where the next
    // entry may take them.
    if (!entry) return;
    text += '/';
    text += entry->Key;
    switch (entry->Kind) {
      case ekValue:
        text += ' ';
        if (!stack.empty()) {
          // Only the top operand is used; operands below it stay for the next operator.
          text += stack.back().Text;
          stack.pop_back();
        } else {
          text += '0';
        }
        break;
      case ekSID:
        text += ' ';
        if (!stack.empty()) {
          AppendStringText(text, CFFStringName(SidOperand(stack.back().Value)));
          stack.pop_back();
        } else {
          text += "()";
        }
        break;
      case ekArray:
      case ekSpacedArray: {
        const bool spaced = entry->Kind == ekSpacedArray;
        text += spaced ? " [ " : " [";
        for (size_t k = 0; k < stack.size(); ++k) {
          if (k) text += ' ';
          text += stack[k].Text;
        }
        text += spaced ? " ]" : "]";
        stack.clear();
        break;
      }
      case ekPrivate: {
        // CFF writes the size and then the offset, so the offset is on top. Operands 45 1200
        // before operator 18 give /Private [ 45 1200 ], which ParsePrivateDICT reads back.
        std::string offset = stack.empty() ? "0" : stack.back().Text;
        if (!stack.empty()) stack.pop_back();
        std::string size = stack.empty() ? "0" : stack.back().Text;
        if (!stack.empty()) stack.pop_back();
        text += " [ " + size + " " + offset + " ]";
        break;
      }
    }
    // A whole Top DICT might read << /CharStrings 500 /Private [ 45 1200 ] >>.
    text += ' ';
  });
  text += ">>";
  return text;
}

}  // namespace zarvel
