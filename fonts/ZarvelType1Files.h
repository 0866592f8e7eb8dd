// The two files a Type 1 font is embedded from: the Windows printer font
// metrics (PFM) for widths and metrics, and the printer font binary (PFB),
// whose segments make the program embedded as "FontFile".
//
// Both readers take bytes that anyone may have written: every offset and
// length they find is held against the bytes that are really there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelFontConst.h"

namespace zarvel {

// Metrics from a PFM file; all zero, empty or false when its header checks
// fail. Lengths are in 1/1000 em, angles in degrees.
struct TPFMInfo {
  int32_t ItalicAngle = 0;
  int32_t CapHeight = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;  // negative
  int32_t MaxWidth = 0;
  int32_t AvgWidth = 0;
  std::string FaceName;
  int32_t FirstChar = 0;
  int32_t LastChar = 0;
  // One per code FirstChar..LastChar.
  std::vector<int32_t> Widths;
  bool Italic = false;
  bool Symbolic = false;
  bool Serif = false;
  bool Script = false;
  bool FixedPitch = false;
};

// The program of a PFB file: its segments' data in file order, with the
// three lengths a "FontFile" stream gives (clear text before the encrypted
// part, the encrypted part, what follows it), and what its clear text says.
struct TPFBProgram {
  std::string Data;
  int64_t Length1 = 0;
  int64_t Length2 = 0;
  int64_t Length3 = 0;
  std::string FontName;  // without its "/"
  int32_t Llx = 0, Lly = 0, Urx = 0, Ury = 0;
};

// Larger files are no font files; they are not read.
constexpr int64_t kMaxPFMFileSize = 1 << 20;
constexpr int64_t kMaxPFBFileSize = int64_t{64} << 20;

// False, with `info` all zero, when a header check fails: the version, the
// stored file size, the device type, codes FirstChar..LastChar in order, and
// the face name and width table starting inside the bytes.
bool ParsePFMData(std::string_view bytes, TPFMInfo& info);
// The same for a file; a missing, unreadable or oversized file fails.
bool ReadPFMFile(std::u16string_view fileName, TPFMInfo& info);

// The segments up to the end marker, the first foreign marker or the end of
// the bytes; a segment that says it is longer than the bytes left takes the
// bytes left.
TPFBProgram ParsePFBData(std::string_view bytes);
// False, `program` empty, when the file is missing, unreadable or oversized.
bool ReadPFBFile(std::u16string_view fileName, TPFBProgram& program);

// Scanners of a program's clear text, each consuming what it read. The
// integer scanner drops the first character, skips to a digit or "-" and
// takes the number there (0 when none); the token scanner drops the first
// character and the blanks after it and takes the text up to the next one.
int32_t ReadNextInteger(std::string_view& text);
std::string ReadNextToken(std::string_view& text);

// The glyph names of the program's built-in encoding, from the "/Encoding"
// entry of its clear text: StandardEncoding, or the "dup code /name put"
// entries of an encoding array. ".notdef" for codes it does not name.
TGlyphNameMap Type1BuiltInEncoding(std::string_view clearText);

}  // namespace zarvel
