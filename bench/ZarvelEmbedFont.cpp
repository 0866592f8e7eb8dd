// Adds installed TrueType faces to a new document, their programs embedded
// and compressed, draws every WinAnsiEncoding character in each and saves;
// bench/compare-embed-fonts times it against fontTools' subsetter.
//
//   zarvel_embed_font OUT.pdf FACE [FACE ...]
#include <zarvel.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.pdf FACE [FACE ...]\n", argv[0]);
    return 2;
  }
  // The printable WinAnsiEncoding characters, as UTF-8.
  std::string text;
  for (unsigned code = 0x20; code <= 0x7E; ++code) text += static_cast<char>(code);
  text += "\xE2\x82\xAC\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86\xE2\x80\xB0";
  for (unsigned code = 0xA1; code <= 0xFF; ++code) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  ZarvelCompressFonts(0, 1);
  for (int i = 2; i < argc; ++i) {
    if (ZarvelAddTrueTypeFont(0, argv[i], 1) == 0) {
      std::fprintf(stderr, "cannot add %s\n", argv[i]);
      return 1;
    }
    ZarvelDrawText(0, 20, 100 + 20 * (i - 2), text.c_str());
  }
  return ZarvelSaveToFile(0, argv[1]) == 1 ? 0 : 1;
}
