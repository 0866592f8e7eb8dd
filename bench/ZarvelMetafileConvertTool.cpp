// Converts one EMF or placeable WMF file into the content text of its form,
// as the image object does, and writes that text to the output file: the
// Zarvel side of bench/compare-metafiles. Prints the content's byte count
// and the number of fonts, images and records it could not convert.
//
//   zarvel_metafile_convert IN.emf OUT.txt
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ZarvelStructure.h"
#include "images/ZarvelMetafileForm.h"
#include "images/ZarvelWmfToEmf.h"

int main(int argc, char** argv) {
  using namespace zarvel;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string translated;
  uint8_t advances = 1;
  if (IsPlaceableWmf(bytes)) {
    auto wmf = TranslateWmfToEmf(bytes);
    if (!wmf) return 1;
    translated = std::move(wmf->Emf);
    bytes.swap(translated);
    advances = 0;
  }
  TPDFStructure store;
  int32_t next = 0;
  store.OnGetObjectNumber = [&next](TPDFObject*, int32_t& number, int32_t& generation) {
    number = ++next;
    generation = 0;
  };
  TMetafileLists lists;
  TMetafileXObjects images(store);
  TPDFMetafile converter(store, lists, &images);
  converter.UseCharacterAdvances = advances;
  const std::string content = converter.Play(bytes);
  std::ofstream(argv[2], std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
  std::printf("%zu %zu %zu %zu\n", content.size(), lists.Fonts.size(), images.Images.size(),
              converter.UnsupportedRecords().size());
  return 0;
}
