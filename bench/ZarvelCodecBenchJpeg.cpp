// The JPEG and JPEG 2000 codecs once over a file, for bench/compare-codecs-jpeg
// to time against djpeg/cjpeg, opj_decompress/opj_compress and convert:
//
//   zarvel_codec_bench_jpeg make WIDTH HEIGHT OUT.ppm   a picture to work on
//   zarvel_codec_bench_jpeg jpeg-decode IN.jpg OUT.ppm
//   zarvel_codec_bench_jpeg jpeg-encode IN.ppm OUT.jpg  quality 90, as cjpeg's default is 75
//   zarvel_codec_bench_jpeg jp2-decode IN.jp2 OUT.ppm
//   zarvel_codec_bench_jpeg jp2-encode IN.ppm OUT.jp2   quality 80
//
// Each decode writes a PPM, as the tools it is timed against do.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "images/ZarvelJPEG.h"
#include "images/ZarvelJpeg2000Bitmap.h"

namespace {

using namespace zarvel;

// Opening at the end makes tellg the file size. When the file cannot be opened, an empty string
// comes back, and the decoders are handed that.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool WriteFile(const char* path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Writes a binary P6 header followed by 3 bytes per pixel. Rasters of 24 bits and more have each
// pixel's bytes reversed, as ReadPpm does on the way in, and step skips a fourth byte in 32-bit
// rows. Shallower rasters go through PixelColor instead.
bool WritePpm(const char* path, const TPDFRaster& raster) {
  std::string ppm = "P6\n" + std::to_string(raster.Width()) + " " + std::to_string(raster.Height()) + "\n255\n";
  const size_t header = ppm.size();
  ppm.resize(header + static_cast<size_t>(raster.Width()) * static_cast<size_t>(raster.Height()) * 3);
  char* out = ppm.data() + header;
  const size_t step = static_cast<size_t>(raster.BitsPerPixel() / 8);
  for (int32_t y = 0; y < raster.Height(); ++y) {
    const uint8_t* row = raster.ScanLine(y);
    for (int32_t x = 0; x < raster.Width(); ++x) {
      if (raster.BitsPerPixel() >= 24) {
        const uint8_t* pixel = row + static_cast<size_t>(x) * step;
        *out++ = static_cast<char>(pixel[2]);
        *out++ = static_cast<char>(pixel[1]);
        *out++ = static_cast<char>(pixel[0]);
      } else {
        const TRasterColor color = raster.PixelColor(x, y);
        *out++ = static_cast<char>(color.Red);
        *out++ = static_cast<char>(color.Green);
        *out++ = static_cast<char>(color.Blue);
      }
    }
  }
  return WriteFile(path, ppm);
}

bool ReadPpm(const char* path, TPDFRaster& raster) {
  const std::string bytes = ReadFile(path);
  // Only the first 64 bytes are parsed for the magic, width, height and maximum; anything other
  // than P6 with maximum 255 is refused.
  std::istringstream header(bytes.substr(0, 64));
  std::string magic;
  int32_t width = 0, height = 0, maximum = 0;
  header >> magic >> width >> height >> maximum;
  if (magic != "P6" || maximum != 255) return false;
  // The single whitespace byte after the maximum is skipped; the samples begin right after it.
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  if (!raster.Resize(width, height, 24)) return false;
  // A file shorter than width * height * 3 samples is refused, so the loop below never reads past
  // the end.
  if (bytes.size() < start + static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return false;
  const char* in = bytes.data() + start;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = raster.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
      out[0] = static_cast<uint8_t>(in[2]);
      out[1] = static_cast<uint8_t>(in[1]);
      out[2] = static_cast<uint8_t>(in[0]);
    }
  }
  return true;
}

// Smooth areas, edges and some noise, like a photograph with text on it.
bool MakePicture(int32_t width, int32_t height, const char* path) {
  TPDFRaster raster;
  if (!raster.Resize(width, height, 24)) return false;
  uint32_t noise = 12345;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = raster.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, out += 3) {
      // Fixed seed, so the same width and height always give the same picture. The grain ranges
      // from 0 to 15.
      noise = noise * 1103515245u + 12345u;
      const int32_t grain = static_cast<int32_t>((noise >> 16) & 15);
      // Blocks of 97 by 61 pixels whose block indices sum to a multiple of 7 get a flat blue of
      // 20, which makes sharp edges.
      const bool edge = ((x / 97) + (y / 61)) % 7 == 0;
      // Red rises left to right and green rises top to bottom. The mask wraps an overflow from the
      // grain, so 250 + 15 = 265 becomes 9.
      out[0] = static_cast<uint8_t>((x * 255 / width + grain) & 0xFF);
      out[1] = static_cast<uint8_t>((y * 255 / height + grain) & 0xFF);
      // The blue ramp reaches at most 200, and 215 with the grain, so it fits in a byte without
      // wrapping.
      out[2] = static_cast<uint8_t>(edge ? 20 : (x + y) * 200 / (width + height) + grain);
    }
  }
  return WritePpm(path, raster);
}

// Returns 0 on success, 1 when reading, coding or writing fails, and 2 for an unknown mode.
int Run(std::string_view mode, const char* in, const char* out) {
  if (mode == "jpeg-decode") {
    TPDFJPEGImage image;
    image.LoadFromString(ReadFile(in));
    const TPDFRaster* raster = image.GetBitmap();
    return raster && WritePpm(out, *raster) ? 0 : 1;
  }
  if (mode == "jpeg-encode") {
    TPDFRaster raster;
    if (!ReadPpm(in, raster)) return 1;
    TPDFJPEGImage image;
    image.Quality = 90;
    image.Assign(std::move(raster));
    const std::string jpeg = image.SaveToString();
    return !jpeg.empty() && WriteFile(out, jpeg) ? 0 : 1;
  }
  if (mode == "jp2-decode") {
    TJpeg2000Bitmap bitmap;
    // The && short-circuits, so no PPM is written when loading fails.
    return bitmap.LoadFromString(ReadFile(in)) && WritePpm(out, bitmap.Raster()) ? 0 : 1;
  }
  if (mode == "jp2-encode") {
    TJpeg2000Bitmap bitmap;
    if (!ReadPpm(in, bitmap.Raster())) return 1;
    const std::string jp2 = bitmap.SaveToString();
    return !jp2.empty() && WriteFile(out, jp2) ? 0 : 1;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // make alone takes five arguments. std::stoi throws on a non-numeric size, which ends the
  // program.
  if (argc == 5 && std::string_view(argv[1]) == "make") return MakePicture(std::stoi(argv[2]), std::stoi(argv[3]), argv[4]) ? 0 : 1;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s make W H OUT.ppm | jpeg-decode|jpeg-encode|jp2-decode|jp2-encode IN OUT\n", argv[0]);
    return 2;
  }
  return Run(argv[1], argv[2], argv[3]);
}
