/*
 * Reads PFM metric files and PFB font programs, and scans Type 1 clear text for its bounding box,
 * font name and built-in encoding. Every fixed-offset field is read through ReadUInt, which gives
 * 0 for reads past the buffer, so a truncated file yields zero fields rather than stray bytes.
 * ParsePFMData checks the header before reading any field. ParsePFBData joins the PFB segments
 * into one program and sums their sizes into the three Type 1 lengths. Both file readers refuse a
 * file above its size cap before reading it.
 */
#include "fonts/ZarvelType1Files.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "core/ZarvelFiles.h"

namespace zarvel {

namespace {

// PFM header fields (little-endian, from the start of the file).
constexpr size_t kPFMVersion = 0;
constexpr size_t kPFMFileSize = 2;
constexpr size_t kPFMDeviceType = 66;
constexpr size_t kPFMItalic = 80;
constexpr size_t kPFMCharSet = 85;
constexpr size_t kPFMPitchAndFamily = 90;
constexpr size_t kPFMAvgWidth = 91;
constexpr size_t kPFMMaxWidth = 93;
constexpr size_t kPFMFirstChar = 95;
constexpr size_t kPFMLastChar = 96;
constexpr size_t kPFMFaceName = 105;
constexpr size_t kPFMExtMetrics = 119;
constexpr size_t kPFMExtentTable = 123;
// The extent table offset at 123 is the last header field, so its four bytes end at 127.
constexpr size_t kPFMHeaderSize = 127;
// Extended metrics fields, from the start of that block.
constexpr size_t kExtCapHeight = 14;
constexpr size_t kExtAscent = 18;
constexpr size_t kExtDescent = 20;
constexpr size_t kExtSlant = 22;

constexpr uint8_t kPFBMarker = 128;
constexpr uint8_t kPFBClearText = 1;
constexpr uint8_t kPFBBinary = 2;
// A marker byte, a type byte and a four-byte little-endian length.
constexpr size_t kPFBSegmentHeader = 6;

// Fields that lie past the end read as 0: a truncated block gives zeros, not
// bytes of whatever follows the buffer.
uint32_t ReadUInt(std::string_view bytes, size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    const size_t at = offset + i;
    // The at < offset test catches wraparound of offset + i.
    if (at < offset || at >= bytes.size()) return 0;
    value |= uint32_t{static_cast<uint8_t>(bytes[at])} << (8 * i);
  }
  return value;
}
uint32_t ReadByte(std::string_view bytes, size_t offset) { return ReadUInt(bytes, offset, 1); }
uint32_t ReadWord(std::string_view bytes, size_t offset) { return ReadUInt(bytes, offset, 2); }
uint32_t ReadDWord(std::string_view bytes, size_t offset) { return ReadUInt(bytes, offset, 4); }
int32_t ReadShort(std::string_view bytes, size_t offset) {
  // Reinterprets the word as signed, so 0xFFFF reads as -1.
  return static_cast<int16_t>(static_cast<uint16_t>(ReadWord(bytes, offset)));
}

bool PassesPFMHeaderChecks(std::string_view bytes) {
  if (bytes.size() < kPFMHeaderSize) return false;
  const uint32_t version = ReadWord(bytes, kPFMVersion);
  if (version != 0x0100 && version != 0x0200) return false;
  // The stored size must match exactly, so a file with extra trailing bytes is refused.
  if (ReadDWord(bytes, kPFMFileSize) != bytes.size()) return false;
  if (ReadWord(bytes, kPFMDeviceType) != 0x0081) return false;
  if (ReadByte(bytes, kPFMFirstChar) > ReadByte(bytes, kPFMLastChar)) return false;
  // Both offsets must point inside the file, which keeps the later substr at the face name in
  // range. The extended metrics offset is not checked, and reads past the end give zeros.
  return ReadDWord(bytes, kPFMFaceName) < bytes.size() && ReadDWord(bytes, kPFMExtentTable) < bytes.size();
}

// Out-of-range values mean the block does not hold what it should; none of
// the four is trusted then.
void ReadExtendedMetrics(std::string_view bytes, size_t offset, TPFMInfo& info) {
  info.CapHeight = ReadShort(bytes, offset + kExtCapHeight);
  info.Ascent = ReadShort(bytes, offset + kExtAscent);
  info.Descent = ReadShort(bytes, offset + kExtDescent);
  // Stored with either sign, so 250 and -250 both become -250.
  if (info.Descent > 0) info.Descent = -info.Descent;
  // Integer division truncates toward zero, so -125 gives -12.
  info.ItalicAngle = ReadShort(bytes, offset + kExtSlant) / 10;
  // All-zero metrics from a missing block pass these checks and stay zero.
  if (info.CapHeight < 0 || info.CapHeight > 2000 || info.Ascent < 0 || info.Ascent > 2000 || info.Descent < -500) {
    info.CapHeight = 0;
    info.Ascent = 0;
    info.Descent = 0;
    info.ItalicAngle = 0;
  }
}

bool ReadCappedFile(std::u16string_view name, int64_t cap, std::string& bytes) {
  try {
    const auto stream = CreateWideFileStream(name, kFileModeRead | kFileShareDenyWrite);
    const int64_t size = stream->Size();
    // The size is checked before any byte is read, so an oversized file costs no memory.
    if (size < 0 || size > cap) return false;
    bytes = stream->ReadString(size);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

// One PostScript token: a name with its "/", a run of regular characters, or
// a single delimiter; comments and blanks are skipped. Empty at the end.
std::string_view NextPostScriptToken(std::string_view& text) {
  while (!text.empty()) {
    if (IsBlank(text.front())) {
      text.remove_prefix(1);
    } else if (text.front() == '%') {
      const size_t end = text.find_first_of("\r\n");
      text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    } else {
      break;
    }
  }
  if (text.empty()) return {};
  size_t length = 1;
  // A delimiter is a token of its own except "/", which takes the name after it, so "[/a" gives
  // "[" then "/a".
  if (!IsDelimiter(text.front()) || text.front() == '/')
    while (length < text.size() && !IsBlank(text[length]) && !IsDelimiter(text[length])) ++length;
  const std::string_view token = text.substr(0, length);
  text.remove_prefix(length);
  return token;
}

// A code of "dup code /name put": a plain decimal number of 0..255.
int32_t EncodingCode(std::string_view token) {
  // At most three digits, so "007" is 7 while "0065" is refused.
  if (token.empty() || token.size() > 3) return -1;
  int32_t code = 0;
  for (const char c : token) {
    if (!IsDigit(c)) return -1;
    code = code * 10 + (c - '0');
  }
  return code <= 255 ? code : -1;
}

}  // namespace

bool ParsePFMData(std::string_view bytes, TPFMInfo& info) {
  info = TPFMInfo{};
  if (!PassesPFMHeaderChecks(bytes)) return false;
  info.Italic = ReadByte(bytes, kPFMItalic) == 1;
  info.Symbolic = ReadByte(bytes, kPFMCharSet) == 2;
  const uint32_t pitchAndFamily = ReadByte(bytes, kPFMPitchAndFamily);
  // These are bit tests: 0x10 gives Serif, 0x30 gives FixedPitch but not Serif, and 0x40 gives
  // Script.
  info.Serif = (pitchAndFamily & 0x10) == 0x10 && (pitchAndFamily & 0x20) != 0x20;
  info.FixedPitch = (pitchAndFamily & 0x30) == 0x30;
  info.Script = (pitchAndFamily & 0x40) == 0x40;
  info.AvgWidth = static_cast<int32_t>(ReadWord(bytes, kPFMAvgWidth));
  info.MaxWidth = static_cast<int32_t>(ReadWord(bytes, kPFMMaxWidth));
  info.FirstChar = static_cast<int32_t>(ReadByte(bytes, kPFMFirstChar));
  info.LastChar = static_cast<int32_t>(ReadByte(bytes, kPFMLastChar));

  const std::string_view face = bytes.substr(ReadDWord(bytes, kPFMFaceName));
  // The name ends at the first NUL, or at the end of the file when there is none.
  info.FaceName = std::string(face.substr(0, face.find('\0')));
  ReadExtendedMetrics(bytes, ReadDWord(bytes, kPFMExtMetrics), info);
  // A table cut short by the end of the file gives its missing widths as 0.
  const size_t extentTable = ReadDWord(bytes, kPFMExtentTable);
  // One word per code, so 32..255 gives 224 widths.
  for (int32_t code = info.FirstChar; code <= info.LastChar; ++code)
    info.Widths.push_back(static_cast<int32_t>(ReadWord(bytes, extentTable + 2 * static_cast<size_t>(code - info.FirstChar))));
  return true;
}

bool ReadPFMFile(std::u16string_view fileName, TPFMInfo& info) {
  info = TPFMInfo{};
  std::string bytes;
  return ReadCappedFile(fileName, kMaxPFMFileSize, bytes) && ParsePFMData(bytes, info);
}

TPFBProgram ParsePFBData(std::string_view bytes) {
  TPFBProgram program;
  bool binarySeen = false;
  size_t position = 0;
  // Stops at a remainder shorter than a header or at a byte that is not the marker.
  while (bytes.size() - position >= kPFBSegmentHeader && ReadByte(bytes, position) == kPFBMarker) {
    const uint32_t type = ReadByte(bytes, position + 1);
    if (type != kPFBClearText && type != kPFBBinary) break;  // the end marker, or a kind nobody knows
    // A declared length past the end takes what is left, after which the loop ends.
    const size_t length = std::min<size_t>(ReadDWord(bytes, position + 2), bytes.size() - position - kPFBSegmentHeader);
    program.Data.append(bytes.substr(position + kPFBSegmentHeader, length));
    position += kPFBSegmentHeader + length;
    // Clear text after the encrypted part (the zeros and "cleartomark") is
    // the third length even when a file cuts it into several segments.
    if (type == kPFBBinary) {
      program.Length2 += static_cast<int64_t>(length);
      binarySeen = true;
    } else if (binarySeen) {
      program.Length3 += static_cast<int64_t>(length);
    } else {
      program.Length1 += static_cast<int64_t>(length);
    }
  }

  const std::string_view data = program.Data;
  // The key is 9 characters long; a text like " [-10 -250 1000 900]" yields those four values.
  if (const size_t at = data.find("/FontBBox"); at != std::string_view::npos) {
    std::string_view text = data.substr(at + 9);
    program.Llx = ReadNextInteger(text);
    program.Lly = ReadNextInteger(text);
    program.Urx = ReadNextInteger(text);
    program.Ury = ReadNextInteger(text);
  }
  if (const size_t at = data.find("/FontName"); at != std::string_view::npos) {
    std::string_view text = data.substr(at + 9);
    // A token such as "/Name" from "/FontName /Name def" loses its slash.
    program.FontName = ReadNextToken(text);
    if (!program.FontName.empty() && program.FontName.front() == '/') program.FontName.erase(0, 1);
  }
  return program;
}

bool ReadPFBFile(std::u16string_view fileName, TPFBProgram& program) {
  program = TPFBProgram{};
  std::string bytes;
  if (!ReadCappedFile(fileName, kMaxPFBFileSize, bytes)) return false;
  // A file with no segments still succeeds, with empty data and zero lengths.
  program = ParsePFBData(bytes);
  return true;
}

int32_t ReadNextInteger(std::string_view& text) {
  if (text.empty()) return 0;
  // The first character is skipped unread: after a key it is the character that follows the key,
  // and after a number the one that ended it.
  text.remove_prefix(1);
  while (!text.empty() && !IsDigit(text.front()) && text.front() != '-') text.remove_prefix(1);
  size_t length = !text.empty() && text.front() == '-' ? 1 : 0;
  const bool negative = length == 1;
  int64_t value = 0;
  for (; length < text.size() && IsDigit(text[length]); ++length) {
    // Digits past the range of the result keep it at its limit.
    value = std::min<int64_t>(value * 10 + (text[length] - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
  }
  text.remove_prefix(length);
  // A lone "-" reads as 0.
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

std::string ReadNextToken(std::string_view& text) {
  if (text.empty()) return {};
  text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  size_t length = 0;
  while (length < text.size() && !IsBlank(text[length])) ++length;
  std::string token(text.substr(0, length));
  text.remove_prefix(length);
  return token;
}

TGlyphNameMap Type1BuiltInEncoding(std::string_view clearText) {
  TGlyphNameMap names;
  names.fill(".notdef");
  size_t at = clearText.find("/Encoding");
  // "/EncodingSomething" is another key.
  while (at != std::string_view::npos && at + 9 < clearText.size() && !IsBlank(clearText[at + 9]) &&
         !IsDelimiter(clearText[at + 9]))
    at = clearText.find("/Encoding", at + 9);
  if (at == std::string_view::npos) return names;
  std::string_view text = clearText.substr(at + 9);
  std::string_view token = NextPostScriptToken(text);
  // The tokenizer returns names without a slash only when unslashed, so this matches the operator
  // form.
  if (token == "StandardEncoding") return BuildEncodingGlyphMap(feStandard);
  // The array is filled by "dup code /name put" until its "def"; the loop
  // ends at the latest with the text, each turn taking a token.
  while (!token.empty() && token != "def") {
    token = NextPostScriptToken(text);
    if (token != "dup") continue;
    const int32_t code = EncodingCode(NextPostScriptToken(text));
    const std::string_view name = NextPostScriptToken(text);
    token = NextPostScriptToken(text);
    // "dup 65 /A put" sets code 65 to "A". An entry with a bad code, a name without a slash or no
    // following put is left out.
    if (code >= 0 && name.size() > 1 && name.front() == '/' && token == "put")
      names[static_cast<size_t>(code)] = std::string(name.substr(1));
  }
  return names;
}

}  // namespace zarvel
