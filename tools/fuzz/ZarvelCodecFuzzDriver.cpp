// A driver for hostile-input runs of the image codecs: each file named on
// the command line is read by the codec of the mode, and what it yields is
// written again and read back.
//
// Not part of the build and not a test, like ZarvelFuzzDriver.cpp: a crash, a
// sanitizer report, a hang or a memory blow-up is the finding; the harness
// (tools/fuzz/ZarvelFuzz.py --mode=bmp, png, gif, tiff, jpeg, jpeg2000,
// metafile, inline) runs
// it once per case with a time and memory limit. Build it against the
// sanitizer build of the engine:
//
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -I. tools/fuzz/ZarvelCodecFuzzDriver.cpp
//       build/sanitize/libzarvel_engine.a -lcrypto -lz -lfontconfig -lfreetype -ljpeg -lopenjp2
//       -lcairo -llcms2 -o build/sanitize/zarvel_codec_fuzz
//
// The first argument is --mode=NAME, one row of kModes. Exit 3 marks a broken
// invariant: a written file that its own reader does not give back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/ZarvelFlate.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelCCITT.h"
#include "images/ZarvelGIF.h"
#include "images/ZarvelGIFWriter.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelJpeg2000Bitmap.h"
#include "images/ZarvelMetafileForm.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelPackBits.h"
#include "images/ZarvelRaster.h"
#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFDecode.h"
#include "images/ZarvelTIFFWriter.h"
#include "images/ZarvelWmfToEmf.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelDravin.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/devices/ZarvelImageDraw.h"

namespace {

using namespace zarvel;

constexpr int kInvariantBroken = 3;

uint64_t Sum(const TPDFRaster& raster) {
  uint64_t sum = static_cast<uint64_t>(raster.Width()) * 31 + static_cast<uint64_t>(raster.Height());
  for (uint8_t byte : raster.Pixels()) sum = sum * 131 + byte;
  return sum;
}

int RunBMP(const std::string& bytes) {
  TPDFRaster raster, packed;
  ReadBMP(bytes, raster);
  if (bytes.size() > 14) ReadPackedDIB(std::string_view(bytes).substr(14), packed);
  // A run-length file of a few bytes may fill a raster up to the cap; the
  // round trip would triple that.
  if (raster.Empty() || raster.Pixels().size() > (size_t{64} << 20)) return 0;
  TPDFRaster back;
  if (!ReadBMP(WriteBMP(raster, 96), back) || Sum(back) != Sum(raster)) return kInvariantBroken;
  return 0;
}

int RunPNG(const std::string& bytes) {
  for (int32_t alphaOnly : {0, 1}) {
    TPNGReader png;
    png.LoadFromStream(bytes, alphaOnly);
    if (!png.HasPredictors && !png.ImageData.empty()) DecompressString(png.ImageData);
    png.GetIndexedColorSpace();
  }
  // The bytes as pixels of a small picture, written and read back.
  TPDFRaster raster;
  raster.Resize(static_cast<int32_t>(bytes.size() % 61) + 1, 7, 24);
  for (size_t i = 0; i < raster.Pixels().size() && i < bytes.size(); ++i) raster.Pixels()[i] = static_cast<uint8_t>(bytes[i]);
  TPNGWriter writer(raster);
  writer.SetAlphaMask(&raster, bytes.size() % 2 == 0);
  TPNGReader back;
  back.LoadFromStream(writer.SaveToStream(), 1);
  return back.Width == static_cast<uint32_t>(raster.Width()) ? 0 : kInvariantBroken;
}

int RunGIF(const std::string& bytes) {
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(bytes);
  TPDFRaster screen;
  decoder.DecodeAll(screen);
  if (screen.Empty() || uint64_t(screen.Width()) * screen.Height() > (1u << 20)) return 0;
  TPDFGIFWriter writer;
  writer.SetBitmap(screen);
  TPDFGIFDecoder again;
  again.ReadBlocks(writer.SaveToStream());
  TPDFRaster back;
  again.DecodeAll(back);
  return back.Width() == screen.Width() && back.Height() == screen.Height() ? 0 : kInvariantBroken;
}

volatile uint64_t gSink = 0;  // keeps the pixel reads

int Fail(const char* what) {
  std::fprintf(stderr, "INVARIANT: %s\n", what);
  return kInvariantBroken;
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
int RunJpeg(const std::string& bytes) {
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
  return 0;
}

int RunJpeg2000(const std::string& bytes) {
  TJpeg2000Bitmap bitmap;
  if (!bitmap.LoadFromString(bytes)) return 0;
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
  return 0;
}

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

int RunTIFF(const std::string& bytes) {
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
  gSink = gSink + sum;
  return 0;
}

struct TCodecMode {
  std::string_view Name;
  int (*Run)(const std::string& bytes);
};

// One row per codec.
// An EMF or placeable WMF converted into a form, as the image object does:
// its content must never carry a number that is not one.
int RunMetafile(const std::string& bytes) {
  TPDFStructure store;
  int32_t next = 0;
  store.OnGetObjectNumber = [&next](TPDFObject*, int32_t& number, int32_t& generation) {
    number = ++next;
    generation = 0;
  };
  if (IsPlaceableWmf(bytes)) TranslateWmfToEmf(bytes);
  TMetafileForm form;
  TMetafileXObjects images(store);
  TMetafileLists lists;
  TPDFMetafile converter(store, lists, &images);
  const std::string content = converter.Play(bytes);
  if (content.find("nan") != std::string::npos || content.find("inf") != std::string::npos) return kInvariantBroken;
  WriteMetafileForm(store, bytes, form);
  return 0;
}

// A content stream: every inline image in it parsed, decoded and drawn on a
// small canvas through a sheared matrix, as the renderer and the Type 3
// rasterizer do; reading must always move forward.
int RunInline(const std::string& bytes) {
  TPDFStructure store;
  int32_t next = 0;
  store.OnGetObjectNumber = [&next](TPDFObject*, int32_t& number, int32_t& generation) {
    number = ++next;
    generation = 0;
  };
  auto* resources = As<TPDFDictionary>(ParseCompletePDFObject(
      store, "<< /ColorSpace << /P [ /Indexed /DeviceRGB 3 <FF000000FF000000FFFFFFFF> ] /G [ /CalGray << >> ] "
             "/L [ /Lab << >> ] /N /DeviceCMYK /S [ /Indexed [ /Indexed /DeviceRGB 0 <00> ] 1 <00> ] >> >>"));
  auto surface = platform::CreateImageSurface(64, 64);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings{});
  const TInlineImageReader reader = MakeType3InlineImageReader(resources, nullptr, nullptr);
  size_t images = 0;
  for (size_t at = bytes.find("BI"); at != std::string::npos && images < 256; ++images) {
    size_t position = at + 2;
    TPDFInlineImage record;
    const bool parsed = TPDFImageDecoder::ParseInlineImage(bytes, position, record, resources, nullptr);
    if (position < at + 2 || position > bytes.size()) return kInvariantBroken;
    if (parsed) {
      TPDFImageDecoder decoder;
      decoder.SetFillColor(0x3060FF);
      decoder.SetInlineImage(record);
      DrawDecodedImage(decoder, canvas, TPDFMatrix{40, 10, -8, -50, 12, 58});
      DrawDecodedImage(decoder, canvas, TPDFMatrix{1e9, 0, 0, -1e-9, 0, 0});
    }
    // The glyph reader runs the same decoder: large images once are enough.
    size_t glyphPosition = at + 2;
    const bool small = int64_t(record.Width) * record.Height <= (int64_t{1} << 16);
    if (auto image = !parsed || small ? reader(bytes, glyphPosition, 0) : nullptr)
      image->Draw(canvas, TPDFMatrix{-30, 0, 0, 30, 50, 5});
    at = bytes.find("BI", std::max(position, at + 2));
  }
  gSink = gSink + surface->ReadRGB().size();
  return 0;
}

constexpr TCodecMode kModes[] = {
    {"bmp", RunBMP},
    {"png", RunPNG},
    {"jpeg", RunJpeg},
    {"jpeg2000", RunJpeg2000},
    {"gif", RunGIF},
    {"tiff", RunTIFF},
    {"metafile", RunMetafile},
    {"inline", RunInline},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s --mode=NAME FILE...\n", argv[0]);
    return 2;
  }
  const std::string_view mode = std::string_view(argv[1]).substr(std::string_view("--mode=").size());
  const TCodecMode* chosen = nullptr;
  for (const TCodecMode& row : kModes)
    if (row.Name == mode) chosen = &row;
  if (chosen == nullptr) {
    std::fprintf(stderr, "unknown mode\n");
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (const int result = chosen->Run(bytes); result != 0) {
      std::fprintf(stderr, "INVARIANT: %s read back differently\n", argv[i]);
      status = result;
    }
  }
  return status;
}
