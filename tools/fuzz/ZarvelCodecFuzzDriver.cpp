// A driver for hostile-input runs of the image codecs: it reads each file
// named on the command line with the decoders of one codec, touches every
// pixel it gets, and writes small results again with the codec's writer.
//
// Not part of the build and not a test, like ZarvelFontFuzzDriver.cpp: a
// crash, a sanitizer report, a hang or a memory blow-up is the finding; the
// harness (tools/fuzz/ZarvelFuzz.py --mode=tiff, ...) runs it once per case
// with a time and memory limit. Build it against the sanitizer build of the
// engine:
//
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -I. tools/fuzz/ZarvelCodecFuzzDriver.cpp
//       build/sanitize/libzarvel_engine.a -lcrypto -lz -ljpeg -lopenjp2 -lfontconfig -lfreetype
//       -o build/sanitize/zarvel_codec_fuzz
//
// The first argument names the codec: --mode=tiff reads the file as a TIFF
// file: every page (up to a bound) through DecodeTIFFToRaster and through the
// reader's own page decoders, every strip as PackBits and as fax data of each
// kind, and each small page written again with SaveBitmapAsTIFF and read back.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "images/ZarvelCCITT.h"
#include "images/ZarvelPackBits.h"
#include "images/ZarvelRaster.h"
#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFDecode.h"
#include "images/ZarvelTIFFWriter.h"

namespace {

using namespace zarvel;

uint64_t Touch(const TPDFRaster& raster) {
  uint64_t sum = static_cast<uint64_t>(raster.Width()) ^ static_cast<uint64_t>(raster.Height());
  for (uint8_t byte : raster.Pixels()) sum += byte;
  for (const TRasterColor& color : raster.Palette()) sum += color.Red;
  return sum;
}

// Pages past this many are only counted: a file may hold thousands.
constexpr int32_t kPagesDecoded = 8;

uint64_t RunStrips(const TTIFFPage& page) {
  uint64_t sum = 0;
  for (size_t i = 0; i < page.Strips.size() && i < 64; ++i) {
    sum += DecodePackBits(page.Strips[i], 1 << 16).size();
    for (int32_t k = -1; k <= 1; ++k) {
      TCCITTParams params;
      params.K = k;
      params.Columns = static_cast<int32_t>(page.Width % 5000);
      params.Rows = static_cast<int32_t>(page.StripRows() % 300);
      params.EncodedByteAlign = (page.T4Options & 4u) != 0;
      params.LsbFirst = page.FillOrder == 2;
      sum += Touch(DecodeCCITT(page.Strips[i], params));
    }
  }
  return sum;
}

uint64_t RunTIFFCase(const std::string& bytes) {
  TPDFTIFF tiff;
  tiff.LoadFromString(bytes);
  uint64_t sum = tiff.PageCount;
  for (int32_t index = 1; index <= tiff.PageCount && index <= kPagesDecoded; ++index) {
    const TPDFRaster raster = DecodeTIFFToRaster(bytes, index);
    sum += Touch(raster);
    if (!raster.Empty() && static_cast<int64_t>(raster.Width()) * raster.Height() < 1 << 20) {
      std::string again;
      SaveBitmapAsTIFF(raster, again, {});
      sum += Touch(DecodeTIFFToRaster(again, 1));
    }
    if (tiff.DecodeUncompressedPage(index)) sum += Touch(tiff.Bitmap);
    if (tiff.DecodeLZWPage(index)) sum += Touch(tiff.Bitmap);
    sum += RunStrips(tiff.Pages[static_cast<size_t>(index - 1)]);
  }
  return sum;
}

struct TCodecMode {
  std::string_view Name;
  uint64_t (*Run)(const std::string&);
};

// One row per codec.
constexpr TCodecMode kModes[] = {
    {"--mode=tiff", RunTIFFCase},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const TCodecMode* mode = nullptr;
  for (const TCodecMode& candidate : kModes) {
    if (candidate.Name == argv[1]) mode = &candidate;
  }
  if (mode == nullptr) {
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
  }
  uint64_t sum = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sum += mode->Run(bytes);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(sum & 0xFF));
  return 0;
}
