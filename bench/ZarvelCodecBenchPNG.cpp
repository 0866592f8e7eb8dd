// Decodes or re-encodes one PNG, GIF or BMP file with the library's own
// codecs; bench/compare-codecs-png times it against ImageMagick.
//
//   zarvel_codec_bench_png decode png|gif|bmp IN
//   zarvel_codec_bench_png reencode png|gif|bmp IN OUT
//
// PNG decoding is what the reader does for an image XObject: the samples
// inflated, unfiltered and (unless they pass through) deflated again; its
// re-encoding writes the pixels of IN.bmp (the same picture) as a PNG file,
// as the reader makes no bitmap. GIF and BMP decode to a raster and write it
// again.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "images/ZarvelBMP.h"
#include "images/ZarvelGIF.h"
#include "images/ZarvelGIFWriter.h"
#include "images/ZarvelPNG.h"

namespace {

using namespace zarvel;

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool WriteFile(const char* path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool DecodeToRaster(std::string_view format, const std::string& bytes, TPDFRaster& raster) {
  if (format == "gif") {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(bytes);
    decoder.DecodeAll(raster);
    return !raster.Empty();
  }
  return ReadBMP(bytes, raster);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s decode|reencode png|gif|bmp IN [OUT]\n", argv[0]);
    return 2;
  }
  const std::string_view action = argv[1];
  const std::string_view format = argv[2];
  const std::string bytes = ReadFile(argv[3]);
  if (action == "decode" && format == "png") {
    TPNGReader png;
    png.LoadFromStream(bytes, 0);
    return png.Width > 0 ? 0 : 1;
  }
  TPDFRaster raster;
  if (!DecodeToRaster(format, bytes, raster)) return 1;
  if (action == "decode") return 0;
  if (argc < 5) return 2;
  std::string out;
  if (format == "png") {
    TPNGWriter writer(raster);
    writer.SetResolution(96);
    out = writer.SaveToStream();
  } else if (format == "gif") {
    TPDFGIFWriter writer;
    writer.SetBitmap(raster);
    out = writer.SaveToStream();
  } else {
    out = WriteBMP(raster, 96);
  }
  return WriteFile(argv[4], out) ? 0 : 1;
}
