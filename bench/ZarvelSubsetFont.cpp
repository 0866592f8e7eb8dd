// Adds a subset font of 255 characters of an installed face (each glyph a
// Type 3 procedure) to a new document and saves it; bench/compare-subset-fonts
// times it against fontTools' subsetter on the same characters.
//
//   zarvel_subset_font OUT.pdf FACE
#include <zarvel.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The characters both sides subset: printable ASCII, Latin-1 from U+00A1 and
// Cyrillic from U+0400, 255 in all. bench/compare-subset-fonts lists the same.
std::u16string SubsetCharacters() {
  std::u16string chars;
  for (char16_t c = 0x21; c <= 0x7E; ++c) chars.push_back(c);
  for (char16_t c = 0xA1; c <= 0xFF; ++c) chars.push_back(c);
  for (char16_t c = 0x400; chars.size() < 255; ++c) chars.push_back(c);
  return chars;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT.pdf FACE\n", argv[0]);
    return 2;
  }
  const int32_t id = ZarvelCreateLibrary();
  const std::u16string chars = SubsetCharacters();
  std::string bytes;
  for (const char16_t c : chars) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  const int32_t buffer = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
  ZarvelAddToBuffer(id, buffer, bytes.data(), static_cast<int32_t>(bytes.size()));
  const char* wide = reinterpret_cast<const char*>(static_cast<uintptr_t>(buffer));
  if (ZarvelAddSubsettedFont(id, argv[2], 1, wide) == 0) {
    std::fprintf(stderr, "cannot add %s\n", argv[2]);
    return 1;
  }
  const int32_t ok = ZarvelSaveToFile(id, argv[1]);
  ZarvelReleaseLibrary(id);
  return ok == 1 ? 0 : 1;
}
