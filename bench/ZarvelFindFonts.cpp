// Finds and reads every font of each file named on the command line, the
// ToUnicode map of each font included, as a viewer listing the fonts would
// (bench/compare-find-fonts holds it against pdffonts). With --scale it
// reads synthetic ToUnicode maps of growing size instead and prints the
// time per entry, which stays flat while the reader is linear.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <utility>
#include <algorithm>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFindFonts.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"
#include "fonts/ZarvelToUnicode.h"

namespace {

using namespace zarvel;

// Takes the bytes by value so they can be moved into the document. Returns -1 when loading fails,
// else the count FindFonts reports; entries sums the ToUnicode ranges plus, for fonts not CIDType0
// or CIDType2, the length of element 65 of RangesToUnicodeText's result.
int64_t ReadFonts(std::string bytes) {
  TPDFDocument document(MakePageTree);
  document.FontListFactory = MakeFontList;
  if (!document.LoadFromString(std::move(bytes))) return -1;
  const int32_t found = FindFonts(document);
  int64_t entries = 0;
  TPDFFontList* fonts = FontListOf(document);
  for (int32_t i = 0; i < fonts->FontCount(); ++i) {
    TPDFFont* font = fonts->FontByIndex(i);
    // Fonts with no FontRef, or whose dictionary has no ToUnicode stream, add nothing.
    const auto* dict = font->FontRef ? ResolvedAs<TPDFDictionary>(font->FontRef) : nullptr;
    const auto* stream = dict ? dict->GetValueAs<TPDFStream>("ToUnicode") : nullptr;
    if (!stream) continue;
    const TPDFToUnicode map = ParseToUnicodeCMap(stream->GetDecodedData());
    entries += map.Ranges.Count();
    if (font->Kind != TFontKind::CIDType0 && font->Kind != TFontKind::CIDType2)
      entries += static_cast<int64_t>(RangesToUnicodeText(map.Ranges)[65].size());
  }
  std::printf("%d fonts, %lld ToUnicode entries\n", found, static_cast<long long>(entries));
  return found;
}

void Scale() {
  // Five sizes: 25000, 50000, 100000, 200000 and 400000 entries.
  for (int entries = 25000; entries <= 400000; entries *= 2) {
    std::string text = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    // Blocks of 100 bfchar entries. Codes wrap at 0xFFFF, so past 65536 entries they repeat (entry
    // 70000 gets code 0x1170); targets cycle through 5000 values from 0x4E00.
    for (int i = 0; i < entries; i += 100) {
      text += "100 beginbfchar\n";
      for (int k = 0; k < 100; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "<%04X> <%04X>\n", (i + k) & 0xFFFF, 0x4E00 + (i + k) % 5000);
        text += line;
      }
      text += "endbfchar\n";
    }
    const auto start = std::chrono::steady_clock::now();
    const TPDFToUnicode map = ParseToUnicodeCMap(text);
    int64_t found = 0;
    // The timing covers both the parse and a lookup of every one of the 65536 codes.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) found += map.Ranges.Find(code) != nullptr;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%7d entries (%lld read, %lld codes found): %8.2f ms, %6.1f ns per entry\n", entries,
                static_cast<long long>(map.Ranges.Count()), static_cast<long long>(found), seconds * 1e3,
                seconds * 1e9 / entries);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--scale") {
    Scale();
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary | std::ios::ate);
    // ios::ate opens at the end, so tellg gives the size; a failed open makes tellg -1, clamped to
    // 0, which leaves an empty string.
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Stops at the first file that fails to load, with exit status 1.
    if (ReadFonts(std::move(bytes)) < 0) return 1;
  }
  return 0;
}
