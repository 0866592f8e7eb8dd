// A driver for hostile-input runs of the image codecs: it reads each file
// named on the command line with the codec of its mode, in every way a
// caller may ask, then writes what it decoded and reads that back.
//
// Not part of the build and not a test, like ZarvelFuzzDriver.cpp: a crash, a
// sanitizer report, a hang or a memory blow-up is the finding; exit code 3
// is a broken invariant (our own file did not read back). The harness
// (tools/fuzz/ZarvelFuzz.py --mode=jpeg, ...) runs it once per case with a
// time and memory limit. Build it against the sanitizer build of the engine:
//
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -I. tools/fuzz/ZarvelCodecFuzzDriver.cpp
//       build/sanitize/libzarvel_engine.a -lcrypto -lz -lfontconfig -lfreetype -ljpeg -lopenjp2
//       -o build/sanitize/zarvel_codec_fuzz
//
// The first argument names the codec: --mode=jpeg, --mode=jpeg2000 (one row
// of kModes per codec).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "images/ZarvelJPEG.h"
#include "images/ZarvelJpeg2000Bitmap.h"

namespace {

using namespace zarvel;

constexpr int kInvariantBroken = 3;
volatile uint64_t gSink = 0;  // keeps the pixel reads

bool Fail(const char* what) {
  std::fprintf(stderr, "INVARIANT: %s\n", what);
  return false;
}

uint64_t Touch(const TPDFRaster* raster) {
  if (!raster) return 0;
  uint64_t sum = 0;
  for (int32_t y = 0; y < raster->Height(); y += 7) {
    for (int32_t x = 0; x < raster->Width(); x += 5) sum += raster->PixelColor(x, y).Red;
  }
  return sum;
}

// Every decoding road of the JPEG class; what decodes is encoded again and
// must decode to its size.
bool RunJpeg(const std::string& bytes) {
  struct Setting {
    TJPEGPixelFormat Format;
    bool Grey;
    uint8_t Scale;
    TJPEGPerformance Performance;
    bool Inverted;
  };
  const Setting settings[] = {
      {TJPEGPixelFormat::Bits24, false, 0, TJPEGPerformance::BestQuality, false},
      {TJPEGPixelFormat::Bits8, false, 0, TJPEGPerformance::BestSpeed, false},
      {TJPEGPixelFormat::Bits24, true, 2, TJPEGPerformance::BestQuality, true},
  };
  uint64_t sum = 0;
  for (const Setting& setting : settings) {
    TPDFJPEGImage image;
    image.PixelFormat = setting.Format;
    image.GrayscaleOutput = setting.Grey;
    image.Scale = setting.Scale;
    image.Performance = setting.Performance;
    image.LoadFromString(bytes);
    if (setting.Inverted) image.EnableCMYKInversion();
    const TPDFRaster* raster = image.GetBitmap();
    sum += Touch(raster);
    if (!raster || setting.Scale != 0) continue;
    TPDFJPEGImage again;
    again.Assign(*raster);
    TPDFJPEGImage reread;
    reread.LoadFromString(again.SaveToString());
    const TPDFRaster* back = reread.GetBitmap();
    if (!back || back->Width() != raster->Width() || back->Height() != raster->Height()) {
      return Fail("a decoded JPEG did not survive encoding");
    }
  }
  gSink = gSink + sum;
  return true;
}

bool RunJpeg2000(const std::string& bytes) {
  TJpeg2000Bitmap bitmap;
  if (!bitmap.LoadFromString(bytes)) return true;
  gSink = gSink + Touch(&bitmap.Raster());
  TJpeg2000Bitmap reread;
  bitmap.Lossless = bitmap.Raster().Width() % 2 == 0;
  if (!reread.LoadFromString(bitmap.SaveToString())) return Fail("our JP2 file did not read back");
  const TPDFRaster& before = bitmap.Raster();
  const TPDFRaster& after = reread.Raster();
  if (after.Width() != before.Width() || after.Height() != before.Height()) return Fail("our JP2 file changed size");
  if (bitmap.Lossless && before.BitsPerPixel() != 8 && after.Pixels() != before.Pixels()) {
    return Fail("a lossless JP2 file changed pixels");
  }
  return true;
}

struct TCodecMode {
  std::string_view Name;
  bool (*Run)(const std::string& bytes);
};

constexpr TCodecMode kModes[] = {
    {"jpeg", RunJpeg},
    {"jpeg2000", RunJpeg2000},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::string_view(argv[1]).starts_with("--mode=")) {
    std::fprintf(stderr, "usage: %s --mode=CODEC FILE...\n", argv[0]);
    return 2;
  }
  const std::string_view name = std::string_view(argv[1]).substr(7);
  const TCodecMode* mode = nullptr;
  for (const TCodecMode& row : kModes) {
    if (row.Name == name) mode = &row;
  }
  if (!mode) {
    std::fprintf(stderr, "unknown mode %.*s\n", static_cast<int>(name.size()), name.data());
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!mode->Run(bytes)) status = kInvariantBroken;
  }
  return status;
}
