// Barcodes drawn through the public C interface, for bench/compare-barcodes:
//
//   zarvel_barcodes code128 CODES.txt OUT.pdf
//     every line of CODES.txt as a Code 128 symbol, 100 to a page, then the
//     document saved (as `barcode -e code128 -i CODES.txt -o OUT.ps` does);
//   zarvel_barcodes datamatrix TEXTS.txt OUT.pdf
//     every line as a Data Matrix symbol of automatic size, 100 to a page,
//     then saved.
//
// Lines are drawn as they are read; a line that is refused is counted and
// reported, and makes the exit status 1.
#include <zarvel.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kPerPage = 100;
constexpr int32_t kColumns = 4;

bool DrawOne(int32_t id, std::string_view kind, const std::string& text, int32_t slot) {
  const double left = 20 + (slot % kColumns) * 145.0;
  const double top = 780 - (slot / kColumns) * 30.0;
  if (kind == "code128") {
    const double width = ZarvelGetBarcodeWidth(id, 0.5, text.c_str(), 3);
    return ZarvelDrawBarcode(id, left, top, width, 24, text.c_str(), 3, 0) == 1;
  }
  return ZarvelDrawDataMatrixSymbol(id, left, top, 0.8, text.c_str(), 1, 0, 0) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string_view(argv[1]) != "code128" && std::string_view(argv[1]) != "datamatrix")) {
    std::fprintf(stderr, "usage: %s code128|datamatrix TEXTS.txt OUT.pdf\n", argv[0]);
    return 2;
  }
  std::ifstream input(argv[2]);
  const int32_t id = ZarvelCreateLibrary();
  std::string line;
  int32_t drawn = 0, refused = 0;
  while (std::getline(input, line)) {
    const int32_t slot = (drawn + refused) % kPerPage;
    if (slot == 0 && drawn + refused > 0) ZarvelSelectPage(id, ZarvelNewPage(id));
    if (DrawOne(id, argv[1], line, slot)) {
      ++drawn;
    } else {
      ++refused;
    }
  }
  const bool saved = ZarvelSaveToFile(id, argv[3]) == 1;
  std::printf("%d symbols on %d pages%s\n", drawn, ZarvelPageCount(id), saved ? "" : ", not saved");
  if (refused > 0) std::fprintf(stderr, "%d refused\n", refused);
  ZarvelReleaseLibrary(id);
  return saved && refused == 0 ? 0 : 1;
}
