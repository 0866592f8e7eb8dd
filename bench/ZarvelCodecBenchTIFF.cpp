// The TIFF side of the codec comparison (bench/compare-codecs-tiff):
//
//   zarvel_codec_bench_tiff decode IN.tif           decodes page 1
//   zarvel_codec_bench_tiff encode IN.tif OUT.tif   decodes page 1 and writes it
//                                                   again (24-bit PackBits)
//
// It prints the milliseconds of the decode and of the encode, timed inside the
// program so that reading and writing the files is left out; the script also
// times the whole process, as it does ImageMagick's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "images/ZarvelTIFFDecode.h"
#include "images/ZarvelTIFFWriter.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 2 ? argv[1] : "";
  if ((command != "decode" || argc != 3) && (command != "encode" || argc != 4)) {
    std::fprintf(stderr, "usage: %s decode IN.tif | encode IN.tif OUT.tif\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  auto start = std::chrono::steady_clock::now();
  const zarvel::TPDFRaster raster = zarvel::DecodeTIFFToRaster(bytes, 1);
  const double decode = MillisecondsSince(start);
  if (raster.Empty()) {
    std::fprintf(stderr, "%s: no pixels\n", argv[2]);
    return 1;
  }
  std::printf("decode %.1f ms %dx%d\n", decode, raster.Width(), raster.Height());
  if (command == "encode") {
    start = std::chrono::steady_clock::now();
    std::string file;
    zarvel::SaveBitmapAsTIFF(raster, file);
    const double encode = MillisecondsSince(start);
    std::ofstream(argv[3], std::ios::binary) << file;
    std::printf("encode %.1f ms\n", encode);
  }
  return 0;
}
