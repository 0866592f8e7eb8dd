// Windows code pages for simple TrueType fonts: the character of each byte,
// the Differences array that gives a font a code page's glyphs over
// WinAnsiEncoding, the GDI character set that selects the face, and the
// ToUnicode CMap that lets readers take the text back out.
//
// Constant data compiled into the library (the tables live in the generated
// fonts/ZarvelCodePages.cpp, tools/generate-code-pages); every routine may be
// called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

class TPDFArray;

using TCodePageToUnicode = std::array<char16_t, 256>;

struct TCodePageRow {
  int32_t CodePage;
  // The character of each byte taken alone, 0 where the byte does not make
  // one by itself (undefined, or the lead byte of a double-byte code page),
  // as converting that single byte on Windows fails.
  TCodePageToUnicode ToUnicode;
  // The Differences array's PDF text; empty where the code page has none.
  std::string_view Differences;
};

constexpr int32_t kCodePageCount = 18;

// The generated table behind the lookups; use the lookups.
namespace codepagedata {
extern const TCodePageRow CodePageTable[kCodePageCount];
}  // namespace codepagedata

// The byte-to-character table of code page 437, 850, 852, 874, 932, 936, 949,
// 950, 1250...1258 or 1361; nil for any other number.
const TCodePageToUnicode* CodePageToUnicode(int32_t codePage);
// The PDF text of the code page's Differences array over WinAnsiEncoding, as
// one line "[ 128 /name ... ]"; empty for code pages without one (874, 932,
// 936, 949, 950, 1256, 1361 and unknown numbers).
std::string_view CodePageDifferences(int32_t codePage);
// The GDI character set that selects a face for the code page; 1 (the
// default character set) for unknown numbers.
int32_t CodePageCharset(int32_t codePage);

// The ToUnicode CMap text of a font whose codes carry the glyph names of
// `differences` (a Differences array: a number sets the current code, a name
// takes it and advances it). One bfchar entry per name with a Unicode value
// at a code 0..255; other items, names without a value and codes outside the
// code space are skipped, and the count line counts what is written. Lines
// end in CR LF.
std::string MakeToUnicodeCMap(const TPDFArray& differences);

}  // namespace zarvel
