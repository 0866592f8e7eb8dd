// The ToUnicode CMap of a simple font with a Differences array.
#include <limits>
#include <string>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCodePages.h"
#include "fonts/ZarvelFontConst.h"

namespace zarvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr std::string_view kCMapHead[] = {
    "/CIDInit /ProcSet findresource begin",
    "12 dict begin",
    "begincmap",
    "/CIDSystemInfo",
    "<< /Registry (Adobe)",
    "/Ordering ()",
    "/Supplement 0",
    ">> def",
    "/CMapName /Adobe--000 def",
    "/CMapType 2 def",
    "1 begincodespacerange",
    "<00> <FF>",
    "endcodespacerange",
};

constexpr std::string_view kCMapTail[] = {
    "endbfchar",
    "endcmap",
    "CMapName currentdict /CMap defineresource pop",
    "end",
    "end",
};

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

}  // namespace

std::string MakeToUnicodeCMap(const TPDFArray& differences) {
  // The entries are counted as they are written: a name the glyph list does
  // not know would map to U+0000, and a code outside the one-byte code space
  // cannot be shown, so both are left out rather than written wrong.
  std::string entries;
  int32_t count = 0;
  int64_t code = 0;
  for (const TPDFObject* item : differences.Items()) {
    if (const TPDFNumeric* number = As<TPDFNumeric>(item)) {
      code = number->GetInteger();
    } else if (const TPDFName* name = As<TPDFName>(item)) {
      const char16_t unicode = GlyphNameToUnicode(name->GetValue());
      if (code >= 0 && code <= 255 && unicode != 0) {
        entries += '<';
        entries += IntToHexA(static_cast<int32_t>(code), 2);
        entries += "> <";
        entries += IntToHexA(unicode, 4);
        entries += '>';
        entries += kLineEnd;
        ++count;
      }
      // A hostile array may start from any number; the code only ever moves
      // one step per name and never wraps.
      if (code < std::numeric_limits<int64_t>::max()) ++code;
    }
  }
  std::string text;
  for (std::string_view line : kCMapHead) AppendLine(text, line);
  AppendLine(text, IntToStrA(count) + " beginbfchar");
  // The entries end in their own line ends, so an empty line follows them.
  AppendLine(text, entries);
  for (std::string_view line : kCMapTail) AppendLine(text, line);
  return text;
}

}  // namespace zarvel
