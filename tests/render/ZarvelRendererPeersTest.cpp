// Pages whose images and field appearances readers draw in ways easy to get
// wrong, rendered at 150 dots per inch by the renderer, by mutool and by
// pdftoppm: ours must come as close to each of them as they come to each
// other, less a small margin. Fixtures are made at test time by ImageMagick,
// libtiff, libjpeg's and OpenJPEG's tools, or written by hand where the
// structure is the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "tests/render/ZarvelRendererTestSupport.h"
#include "tests/support/ZarvelCJKPages.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kRendererPeersDpi = 150;
// How far under the peers' own agreement we may score.
constexpr double kRendererPeersPeerMargin = 3;
// Peers that agree almost exactly (flat colours) would ask for more than
// two resamplings of one picture ever agree to: the bar stops here.
constexpr double kBarCeiling = 40;
// Where the peers disagree (one of them misreads the case), the closer one
// must still be this close page-wide.
constexpr double kCloserPeerPsnr = 30;

struct TPeerScores {
  TPsnrScore Mutool;
  TPsnrScore Poppler;
  TPsnrScore Peers;  // pdftoppm against mutool
  std::string Error;
};

TPeerScores ScoreAgainstPeers(const TTempDir& dir, const std::string& name, const std::string& pdf,
                              int32_t dpi = kRendererPeersDpi) {
  const std::string path = dir.File(name + ".pdf");
  WriteWholeFile(path, pdf);
  TPeerScores scores;
  TRenderedDocument document(pdf);
  EXPECT_TRUE(document.Loaded) << name;
  const TRgbPicture ours = document.Render(1, dpi, &scores.Error);
  const TRgbPicture mutool = MutoolPicture(dir, path, 1, dpi);
  const TRgbPicture poppler = MutoolPicture(dir, path, 1, dpi, "pdftoppm");
  const TBlurredPicture blurredOurs = Blurred(ours), blurredMutool = Blurred(mutool), blurredPoppler = Blurred(poppler);
  scores.Mutool = BlurredPsnrScore(blurredOurs, blurredMutool);
  scores.Poppler = BlurredPsnrScore(blurredOurs, blurredPoppler);
  scores.Peers = BlurredPsnrScore(blurredPoppler, blurredMutool);
  DumpPicture(name + "-ours", ours);
  DumpPicture(name + "-mutool", mutool);
  DumpPicture(name + "-pdftoppm", poppler);
  return scores;
}

double Bar(double peers) { return std::min(peers, kBarCeiling) - kRendererPeersPeerMargin; }

void ExpectLikePeers(const TTempDir& dir, const std::string& name, const std::string& pdf,
                     int32_t dpi = kRendererPeersDpi) {
  const TPeerScores s = ScoreAgainstPeers(dir, name, pdf, dpi);
  std::printf("%s: mutool %.2f dB (tile %.2f), pdftoppm %.2f dB (tile %.2f), peers %.2f dB (tile %.2f) %s\n",
              name.c_str(), s.Mutool.Page, s.Mutool.WorstTile, s.Poppler.Page, s.Poppler.WorstTile, s.Peers.Page,
              s.Peers.WorstTile, s.Error.c_str());
  ASSERT_GE(s.Peers.Page, 0) << name << ": the peers' pictures differ in size or are missing";
  EXPECT_GE(s.Mutool.Page, Bar(s.Peers.Page)) << name;
  EXPECT_GE(s.Poppler.Page, Bar(s.Peers.Page)) << name;
  EXPECT_GE(s.Mutool.WorstTile, Bar(s.Peers.WorstTile)) << name;
  EXPECT_GE(s.Poppler.WorstTile, Bar(s.Peers.WorstTile)) << name;
  EXPECT_GE(std::max(s.Mutool.Page, s.Poppler.Page), kCloserPeerPsnr) << name;
  EXPECT_EQ(s.Error, "") << name;
}

std::string Stream(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + Num(int64_t(data.size())) + " >>\nstream\n" + data + "\nendstream";
}

// ---- Fax stencils

uint32_t LittleEndian(const std::string& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size && at + i < bytes.size(); ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

// The one strip of a little-endian TIFF of one strip (libtiff writes them
// so when asked for more rows a strip than the image has); empty otherwise.
std::string OnlyStrip(const std::string& tiff) {
  if (tiff.size() < 8 || tiff.compare(0, 4, "II*\0", 4) != 0) return {};
  const uint32_t directory = LittleEndian(tiff, 4, 4);
  const uint32_t entries = LittleEndian(tiff, directory, 2);
  uint32_t offset = 0, count = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + 12 * size_t(i);
    const uint32_t tag = LittleEndian(tiff, entry, 2), type = LittleEndian(tiff, entry + 2, 2);
    const uint32_t values = LittleEndian(tiff, entry + 4, 4);
    const uint32_t value = LittleEndian(tiff, entry + 8, type == 3 ? 2 : 4);
    if (values != 1) continue;
    if (tag == 273) offset = value;
    if (tag == 279) count = value;
  }
  if (count == 0 || size_t(offset) + count > tiff.size()) return {};
  return tiff.substr(offset, count);
}

// A disc and a box, black on white, as Group 4 fax lines of 240 x 160.
std::string FaxDiscAndBox(const TTempDir& dir) {
  const std::string cd = "cd " + ShellQuote(dir.Path()) + " && ";
  if (RunTool(cd + "convert -size 240x160 xc:white -fill black -draw 'circle 120,80 120,25' "
                   "-draw 'rectangle 15,15 70,50' -monochrome -compress Group4 made.tif && "
                   "tiffcp -c g4 -r 1000 made.tif fax.tif") != 0)
    return {};
  return OnlyStrip(ReadWholeFile(dir.File("fax.tif")));
}

// A fax image used as the stencil /Mask of a flat blue image, and drawn as
// a stencil of its own: BlackIs1 and Decode each turn the picture over, and
// the mask's meaning (0 paints) once more; only the right count shows the
// disc where the peers show it.
TEST(RendererPeers, FaxStencilMasksKeepTheirPolarity) {
  for (const char* tool : {"convert", "tiffcp", "mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string fax = FaxDiscAndBox(dir);
  ASSERT_FALSE(fax.empty());
  const struct {
    const char* Name;
    bool OwnStencil;  // drawn with ImageMask, else the /Mask of an image
    bool BlackIs1;
    const char* Decode;
  } cases[] = {
      {"mask", false, false, ""},
      {"mask-blackis1", false, true, ""},
      {"mask-decode", false, false, "/Decode [1 0]"},
      {"mask-blackis1-decode", false, true, "/Decode [1 0]"},
      {"stencil-blackis1", true, true, ""},
      {"stencil-decode", true, false, "/Decode [1 0]"},
  };
  for (const auto& item : cases) {
    const std::string faxDictionary =
        "/Type /XObject /Subtype /Image /Width 240 /Height 160 /ImageMask true /BitsPerComponent 1 " +
        std::string(item.Decode) + " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 240 /Rows 160 " +
        (item.BlackIs1 ? "/BlackIs1 true " : "") + ">>";
    const std::string content = item.OwnStencil ? "0.85 0.9 1 rg 0 0 300 216 re f 0.8 0.1 0 rg q 240 0 0 168 36 24 cm /Fax Do Q"
                                                : "0.85 0.9 1 rg 0 0 300 216 re f q 240 0 0 168 36 24 cm /Im Do Q";
    const std::string pdf =
        PageWithContent(content, "/XObject << /Im 5 0 R /Fax 6 0 R >>",
                        {Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                                "/BitsPerComponent 8 /Mask 6 0 R",
                                "\x1A\x33\x99"),
                         Stream(faxDictionary, fax)},
                        300, 216);
    ExpectLikePeers(dir, item.Name, pdf);
  }
}

std::string HexDigits(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    hex += kDigits[uint8_t(byte) >> 4];
    hex += kDigits[uint8_t(byte) & 15];
  }
  return hex + ">";
}

// A fax image's samples are coloured as plain 1-bit samples are: a black
// fax pixel is sample 0 (1 with BlackIs1), the Decode array maps it, and the
// colour space gives its colour, a palette's entries and a Separation
// space's tints among them. Drawing
// every fax black on white showed a palette of white over black as a
// negative, and a coloured one as black and white.
TEST(RendererPeers, FaxImagesAreColouredThroughTheirColourSpace) {
  for (const char* tool : {"convert", "tiffcp", "mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string fax = FaxDiscAndBox(dir);
  ASSERT_FALSE(fax.empty());
  const std::string redYellow = "[/Indexed /DeviceRGB 1 <ff0000ffff00>]";
  const std::string spot =
      "[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.9 0.1 0.1] /N 1 >>]";
  const struct {
    const char* Name;
    std::string Entries;  // colour space, Decode and the like
    bool BlackIs1;
    bool Inline;
  } cases[] = {
      {"gray", "/ColorSpace /DeviceGray", false, false},
      {"gray-blackis1", "/ColorSpace /DeviceGray", true, false},
      {"gray-decode", "/ColorSpace /DeviceGray /Decode [1 0]", false, false},
      {"gray-blackis1-decode", "/ColorSpace /DeviceGray /Decode [1 0]", true, false},
      {"gray-half-decode", "/ColorSpace /DeviceGray /Decode [0.3 0.7]", false, false},
      {"calgray", "/ColorSpace [/CalGray << /WhitePoint [0.9505 1 1.089] >>]", false, false},
      {"indexed-white-black", "/ColorSpace [/Indexed /DeviceRGB 1 <ffffff000000>]", false, false},
      {"indexed", "/ColorSpace " + redYellow, false, false},
      {"indexed-blackis1", "/ColorSpace " + redYellow, true, false},
      {"indexed-decode", "/ColorSpace " + redYellow + " /Decode [1 0]", false, false},
      {"indexed-decode-range", "/ColorSpace [/Indexed /DeviceRGB 3 <ff0000ffff000000ff00ff00>] /Decode [1 3]", false,
       false},
      {"indexed-gray", "/ColorSpace [/Indexed /DeviceGray 1 <d040>]", false, false},
      {"indexed-cmyk", "/ColorSpace [/Indexed /DeviceCMYK 1 <00ff000000ffff00>]", false, false},
      {"separation", "/ColorSpace " + spot, false, false},
      {"separation-decode", "/ColorSpace " + spot + " /Decode [1 0]", false, false},
      {"separation-gray", "/ColorSpace [/Separation /Ink /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] "
                          "/C1 [0.25] /N 1 >>]", true, false},
      // No colour space, no colours: neither peer draws such an image.
      {"no-colour-space", "", false, false},
      {"inline-indexed", "/CS " + redYellow, false, true},
      {"inline-gray-blackis1", "/CS /G", true, true},
  };
  for (const auto& item : cases) {
    const std::string parms =
        "<< /K -1 /Columns 240 /Rows 160 " + std::string(item.BlackIs1 ? "/BlackIs1 true " : "") + ">>";
    const std::string background = "0.85 0.9 1 rg 0 0 300 216 re f ";
    std::string pdf;
    if (item.Inline) {
      // Hexadecimal, so that no "EI" inside the fax data ends the image.
      pdf = PageWithContent(background + "q 240 0 0 168 36 24 cm BI /W 240 /H 160 /BPC 1 " + item.Entries +
                                " /F [/AHx /CCF] /DP [null " + parms + "] ID\n" + HexDigits(fax) + "\nEI Q",
                            "", {}, 300, 216);
    } else {
      pdf = PageWithContent(background + "q 240 0 0 168 36 24 cm /Fax Do Q", "/XObject << /Fax 5 0 R >>",
                            {Stream("/Type /XObject /Subtype /Image /Width 240 /Height 160 /BitsPerComponent 1 " +
                                        item.Entries + " /Filter /CCITTFaxDecode /DecodeParms " + parms,
                                    fax)},
                            300, 216);
    }
    ExpectLikePeers(dir, std::string("fax-") + item.Name, pdf);
  }
}

// ---- JPEG wider than a drawing surface may be

// A 40000 x 512 picture as a binary PPM: a yellow-to-blue ramp along the
// width, a black bar and a white disc, so that place and scale both count.
std::string WidePicture() {
  constexpr int32_t kWidth = 40000, kHeight = 512;
  std::string ppm = "P6\n" + Num(kWidth) + " " + Num(kHeight) + "\n255\n";
  const size_t header = ppm.size();
  ppm.resize(header + size_t(kWidth) * kHeight * 3);
  char* pixel = ppm.data() + header;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x, pixel += 3) {
      const int32_t ramp = int32_t(int64_t(x) * 255 / (kWidth - 1));
      uint8_t rgb[3] = {uint8_t(255 - ramp), uint8_t(255 - ramp), uint8_t(ramp)};
      const int64_t dx = x - 30000, dy = y - 256;
      if (x >= 4000 && x < 12000 && y >= 64 && y < 448) rgb[0] = rgb[1] = rgb[2] = 0;
      if (dx * dx + dy * dy < 200 * 200) rgb[0] = rgb[1] = rgb[2] = 255;
      pixel[0] = char(rgb[0]), pixel[1] = char(rgb[1]), pixel[2] = char(rgb[2]);
    }
  return ppm;
}

// No drawing surface takes 40000 pixels across: the JPEG is decoded scaled
// down by libjpeg to what the page needs, and drawn.
TEST(RendererPeers, JpegWiderThanASurfaceIsDecodedScaledDown) {
  for (const char* tool : {"cjpeg", "mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  WriteWholeFile(dir.File("wide.ppm"), WidePicture());
  ASSERT_EQ(RunTool("cjpeg -quality 85 -outfile " + ShellQuote(dir.File("wide.jpg")) + " " +
                    ShellQuote(dir.File("wide.ppm"))),
            0);
  const std::string jpeg = ReadWholeFile(dir.File("wide.jpg"));
  ASSERT_FALSE(jpeg.empty());
  const std::string pdf = PageWithContent(
      "0.9 0.95 0.9 rg 0 0 600 120 re f q 576 0 0 96 12 12 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
      {Stream("/Type /XObject /Subtype /Image /Width 40000 /Height 512 /ColorSpace /DeviceRGB "
              "/BitsPerComponent 8 /Filter /DCTDecode",
              jpeg)},
      600, 120);
  ExpectLikePeers(dir, "wide-jpeg", pdf);
}

// ---- JPEG 2000 in the PDF's colour space

// The samples of a 64 x 48 picture of six indices in bands and blocks,
// index * `step`, one byte a sample.
std::string IndexSamples(int32_t step) {
  std::string samples;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) samples += char((x / 8 + (y / 12) * 2) % 6 * step);
  return samples;
}

// A lookup table of `entries` RGB colours, far from grey and from each other.
std::string LookupHex(int32_t entries) {
  std::string table;
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t rgb[3] = {uint8_t(i * 97 % 256), uint8_t(255 - i * 53 % 256), uint8_t(i * 151 % 256)};
    table.append(reinterpret_cast<const char*>(rgb), 3);
  }
  return "<" + Hex(table) + ">";
}

// Indexed JPEG 2000 (the indices as the codestream's one component, 8 and 4
// bits deep) and an ICC-based one (Adobe RGB: sRGB numbers look duller).
// mutool keeps the file's own sRGB for the last, where pdftoppm and
// Ghostscript apply the PDF's profile; the closer peer judges it.
TEST(RendererPeers, Jpeg2000DrawsInThePdfColourSpace) {
  for (const char* tool : {"opj_compress", "convert", "mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  const std::string a98 = "/usr/share/color/icc/ghostscript/a98.icc";
  if (!HasPackageFile(a98, "ghostscript")) GTEST_SKIP() << "a98.icc missing";
  TTempDir dir;
  const std::string cd = "cd " + ShellQuote(dir.Path()) + " && ";
  WriteWholeFile(dir.File("index8.pgm"), "P5\n64 48\n255\n" + IndexSamples(1));
  WriteWholeFile(dir.File("index4.raw"), IndexSamples(3));
  ASSERT_EQ(RunTool(cd + "opj_compress -i index8.pgm -o index8.jp2 >/dev/null && "
                         "opj_compress -i index4.raw -o index4.j2k -F 64,48,1,4,u >/dev/null && "
                         "convert -size 64x48 gradient:'#20C040'-'#E03020' -fill '#00FF00' -draw 'circle 32,24 32,10' "
                         "picture.ppm && opj_compress -i picture.ppm -o picture.jp2 >/dev/null && "
                         "opj_compress -i picture.ppm -o offset.j2k -d 1,1 -s 2,2 >/dev/null"),
            0);
  const std::string icc = ReadWholeFile(a98);
  const struct {
    const char* Name;
    const char* File;
    std::string ColorSpace;
  } cases[] = {
      {"jpx-indexed-8bit", "index8.jp2", "[/Indexed /DeviceRGB 5 " + LookupHex(6) + "]"},
      {"jpx-indexed-4bit", "index4.j2k", "[/Indexed /DeviceRGB 15 " + LookupHex(16) + "]"},
      {"jpx-icc", "picture.jp2", "[/ICCBased 6 0 R]"},
  };
  for (const auto& item : cases) {
    const std::string jpx = ReadWholeFile(dir.File(item.File));
    ASSERT_FALSE(jpx.empty()) << item.Name;
    const std::string pdf = PageWithContent(
        "q 252 0 0 192 24 12 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
        {Stream("/Type /XObject /Subtype /Image /Width 64 /Height 48 /ColorSpace " + item.ColorSpace +
                    " /BitsPerComponent 8 /Filter /JPXDecode",
                jpx),
         Stream("/N 3", icc)},
        300, 216);
    ExpectLikePeers(dir, item.Name, pdf);
  }
}

// ---- Soft masks far larger than their images

// A 2 x 2 indexed image under a 400 x 300 soft mask (ImageMagick's radial
// ramp, as plain samples and as a JPEG): each reader brings the two to one
// grid; the colours must show through the mask's ramp, not as bars. The
// image's indices are 8, 4, 2 and 1 bits deep (rows padded to bytes).
TEST(RendererPeers, SmallIndexedImageUnderALargeSoftMask) {
  for (const char* tool : {"convert", "mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string cd = "cd " + ShellQuote(dir.Path()) + " && ";
  ASSERT_EQ(RunTool(cd + "convert -size 400x300 radial-gradient:white-black -depth 8 gray:mask.gray && "
                         "convert -size 400x300 -depth 8 gray:mask.gray -quality 90 mask.jpg"),
            0);
  const std::string mask = ReadWholeFile(dir.File("mask.gray")), jpeg = ReadWholeFile(dir.File("mask.jpg"));
  ASSERT_EQ(mask.size(), 400u * 300u);
  ASSERT_FALSE(jpeg.empty());
  const struct {
    const char* Name;
    int32_t Bits;
    std::string Indices;  // two rows of two
    bool JpegMask;
  } cases[] = {
      {"smask-8bit", 8, std::string("\x00\x01\x02\x03", 4), false},
      {"smask-4bit", 4, std::string("\x01\x23", 2), false},
      {"smask-2bit", 2, std::string("\x10\xB0", 2), false},
      {"smask-1bit", 1, std::string("\x40\x80", 2), false},
      {"smask-jpeg", 8, std::string("\x00\x01\x02\x03", 4), true},
  };
  for (const auto& item : cases) {
    const std::string pdf = PageWithContent(
        "0 0.4 0 rg 0 0 300 216 re f q 252 0 0 192 24 12 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
        {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace [/Indexed /DeviceRGB " +
                    std::string(item.Bits == 1 ? "1 <FF2020 2040FF>" : "3 <FF2020 2040FF FFE000 FFFFFF>") +
                    "] /BitsPerComponent " + Num(item.Bits) + " /SMask 6 0 R",
                item.Indices),
         Stream("/Type /XObject /Subtype /Image /Width 400 /Height 300 /ColorSpace /DeviceGray /BitsPerComponent 8" +
                    std::string(item.JpegMask ? " /Filter /DCTDecode" : ""),
                item.JpegMask ? jpeg : mask)},
        300, 216);
    ExpectLikePeers(dir, item.Name, pdf);
  }
}

// ---- Field appearances

// The appearance of a field: a tinted box with a border and an arrow that
// shows which way is up, drawn in a box of `width` x `height` from
// (`left`, `bottom`). (Words would judge font substitution, not placement.)
std::string FieldAppearance(double left, double bottom, double width, double height) {
  const auto n = [](double v) { return std::to_string(v); };
  const auto box = [&n](double x, double y, double w, double h) {
    return n(x) + " " + n(y) + " " + n(w) + " " + n(h) + " re ";
  };
  return "0.95 0.9 0.6 rg " + box(left, bottom, width, height) + "f 0 0 0.6 rg " + box(left, bottom, width, height) +
         box(left + 3, bottom + 3, width - 6, height - 6) + "f* 0.8 0 0 rg " + n(left + 6) + " " + n(bottom + 6) +
         " m " + n(left + 6 + height * 0.6) + " " + n(bottom + height / 2) + " l " + n(left + 6) + " " +
         n(bottom + height - 6) + " l f 0 0.5 0 rg " + box(left + height, bottom + height * 0.3, width / 3, height * 0.15) +
         "f";
}

// Widgets whose appearances readers place by the box through the matrix,
// fitted to Rect: a field turned a quarter (its matrix turns it, Rect is
// tall), one whose box does not start at the origin, and one whose box is
// half the size of its Rect.
TEST(RendererPeers, FieldAppearancesArePlacedThroughTheirMatrix) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string widget = "/Type /Annot /Subtype /Widget /FT /Tx /F 4 ";
  const std::string rotated = FieldAppearance(0, 0, 204, 60);
  const std::string shifted = FieldAppearance(100, 100, 144, 48);
  const std::string small = FieldAppearance(0, 0, 72, 30);
  const std::string pdf = PageWithContent(
      "0.9 0.9 0.95 rg 0 0 300 264 re f", "",
      {"<< " + widget + "/T (turned) /Rect [36 36 96 240] /MK << /R 90 >> /AP << /N 6 0 R >> /P 3 0 R >>",
       Stream("/Type /XObject /Subtype /Form /BBox [0 0 204 60] /Matrix [0 1 -1 0 0 0] ", rotated),
       "<< " + widget + "/T (shifted) /Rect [132 36 276 84] /AP << /N 8 0 R >> /P 3 0 R >>",
       Stream("/Type /XObject /Subtype /Form /BBox [100 100 244 148] ", shifted),
       "null",
       "<< " + widget + "/T (half) /Rect [132 120 276 180] /AP << /N 11 0 R >> /P 3 0 R >>",
       Stream("/Type /XObject /Subtype /Form /BBox [0 0 72 30] ", small)},
      300, 264, "/Annots [5 0 R 7 0 R 10 0 R]");
  ExpectLikePeers(dir, "rotated-fields", pdf);
}

// Annotations whose appearances readers draw from the page's own matrix and
// clip, whatever the content left open, and whose Rect, BBox and place in
// Annots they read loosely. Each case: the page content, the annotations
// (objects from 5 on) and the page's Annots.
TEST(RendererPeers, AppearancesAreDrawnOverWhatThePageLeftOpen) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  const std::string widget = "/Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /F 4 ";
  const std::string form = "/Type /XObject /Subtype /Form ";
  // Three widgets as a form generator writes them: boxes at the places of
  // their Rects, drawn at those coordinates.
  const std::vector<std::string> absolute = {
      "<< " + widget + "/T (a) /Rect [20 20 164 68] /AP << /N 6 0 R >> >>",
      Stream(form + "/BBox [20 20 164 68]", FieldAppearance(20, 20, 144, 48)),
      "<< " + widget + "/T (b) /Rect [20 100 164 148] /AP << /N 8 0 R >> >>",
      Stream(form + "/BBox [20 100 164 148]", FieldAppearance(20, 100, 144, 48)),
      "<< " + widget + "/T (c) /Rect [140 190 284 238] /AP << /N 10 0 R >> >>",
      Stream(form + "/BBox [140 190 284 238]", FieldAppearance(140, 190, 144, 48))};
  const std::string threeWidgets = "/Annots [5 0 R 7 0 R 9 0 R]";
  const std::string freeText = "/Type /Annot /Subtype /FreeText /Contents (note) ";
  struct TCase {
    std::string Name, Content;
    std::vector<std::string> Objects;
    std::string Annots;
  };
  const TCase cases[] = {
      {"page-leaves-its-units-flipped", "0.05 0 0 -0.05 0 264 cm 0.9 0.9 0.95 rg 200 200 1000 1000 re f", absolute,
       threeWidgets},
      {"page-leaves-a-clip", "1 0 0 1 150 0 cm 10 10 100 100 re W n 0.9 0.9 0.95 rg 0 0 300 264 re f", absolute,
       threeWidgets},
      {"annotation-in-the-array", "",
       {Stream(form + "/BBox [0 0 144 48]", FieldAppearance(0, 0, 144, 48))},
       "/Annots [<< " + freeText + "/F 4 /Rect [40 60 184 108] /AP << /N 5 0 R >> >>]"},
      {"numbers-through-references", "",
       {"<< " + freeText + "/F 4 /Rect [40 60 7 0 R 108] /AP << /N 6 0 R >> >>",
        Stream(form + "/BBox [0 0 8 0 R 48]", FieldAppearance(0, 0, 144, 48)), "184", "144"},
       "/Annots [5 0 R]"},
      {"free-text-without-type-or-flags", "",
       {"<< " + freeText + "/Rect [40 60 184 108] /AP << /N 6 0 R >> >>",
        Stream("/BBox [0 0 144 48]", FieldAppearance(0, 0, 144, 48)),
        "<< " + freeText + "/F 4 /Rect [40 160 184 208] /AP << /N 8 0 R >> >>",
        Stream("/Subtype /Form /BBox [50 60 194 108] /Matrix [1 0 0 1 -50 -60]", FieldAppearance(50, 60, 144, 48))},
       "/Annots [5 0 R 7 0 R]"},
  };
  TTempDir dir;
  for (const TCase& c : cases) ExpectLikePeers(dir, c.Name, PageWithContent(c.Content, "", c.Objects, 300, 264, c.Annots));
}

// ---- Images as rules and under a fill alpha

// The grey level of a pixel (its green byte; the cases are grey or red).
int32_t GreenAt(const TRgbPicture& picture, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) return -1;
  return uint8_t(picture.Pixels[(size_t(y) * size_t(picture.Width) + size_t(x)) * 3 + 1]);
}

// `pdf` written to NAME.pdf in `dir` for the peers to read, and drawn by us
// at 72 dpi.
struct TPagePair {
  std::string Path;
  bool Loaded = false;
  TRgbPicture Ours;
};

TPagePair RenderForPeers(TTempDir& dir, const std::string& name, const std::string& pdf) {
  TPagePair page;
  page.Path = dir.File(name + ".pdf");
  WriteWholeFile(page.Path, pdf);
  TRenderedDocument document(pdf);
  page.Loaded = document.Loaded;
  if (page.Loaded) page.Ours = document.Render(1, 72);
  return page;
}

// Readers cover every pixel an upright (or quarter-turned) image touches.
// TeX's drivers draw rules as a one-pixel image mask scaled to the rule, as
// thin as half a point: at 72 dpi such a rule is a dark line, not a grey
// smear. A wider image whose edge cuts a tenth into a pixel covers that
// pixel too (a scan on a page of fractional size has no pale border), and an
// image whose edges lie on pixel boundaries grows by nothing.
TEST(RendererPeers, UprightImagesCoverThePixelsTheyTouch) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const struct {
    const char* Name;
    const char* Matrix;  // of the 1 x 1 mask
    int32_t X, Y;        // a pixel it touches (72 dpi, top-left origin)
    int32_t OutsideX, OutsideY;  // a pixel next to it, left white
  } cases[] = {
      {"vertical", "0.48 0 0 -13.56 30.59 40", 31, 30, 32, 30},
      {"horizontal", "40 0 0 0.4 10.2 50.3", 20, 9, 20, 10},
      {"quarter-turned", "0 0.4 -40 0 60 20.7", 40, 39, 40, 40},
      {"on-pixel-boundaries", "2 0 0 20 70 10", 71, 40, 72, 40},
      {"wide-right-edge", "5 0 0 40 10.1 10.1", 15, 30, 16, 30},
      {"wide-top-edge", "5 0 0 40 10.1 10.1", 12, 9, 12, 8},
  };
  for (const auto& item : cases) {
    const std::string pdf = PageWithContent(std::string("q ") + item.Matrix + " cm /R Do Q", "/XObject << /R 5 0 R >>",
                                            {Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                    "/ImageMask true /BitsPerComponent 1",
                                                    std::string(1, '\0'))},
                                            100, 60);
    const TPagePair page = RenderForPeers(dir, item.Name, pdf);
    ASSERT_TRUE(page.Loaded) << item.Name;
    const std::string& path = page.Path;
    const TRgbPicture& ours = page.Ours;
    // pdftoppm widens an image on pixel boundaries by one more pixel;
    // mutool does not: next to the image we must agree with one of them.
    int32_t outsideGap = 255;
    for (const char* peer : {"mutool", "pdftoppm"}) {
      const TRgbPicture theirs = MutoolPicture(dir, path, 1, 72, peer);
      ASSERT_EQ(theirs.Width, ours.Width) << item.Name << " " << peer;
      EXPECT_NEAR(GreenAt(ours, item.X, item.Y), GreenAt(theirs, item.X, item.Y), 40) << item.Name << " " << peer;
      outsideGap = std::min(outsideGap, std::abs(GreenAt(ours, item.OutsideX, item.OutsideY) -
                                                 GreenAt(theirs, item.OutsideX, item.OutsideY)));
    }
    EXPECT_LE(outsideGap, 40) << item.Name;
    EXPECT_LT(GreenAt(ours, item.X, item.Y), 40) << item.Name;
    EXPECT_EQ(GreenAt(ours, item.OutsideX, item.OutsideY), 255) << item.Name;
  }
}

// An image is painted with the fill alpha of the state it is drawn in, by
// Do or inline, inside a form too; an alpha a fill used before and a Q took
// back does not stay with the next image.
TEST(RendererPeers, ImagesTakeTheFillAlphaOfTheirState) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string red = "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                          "/BitsPerComponent 8";
  const std::string redPixels = std::string("\xFF\x00\x00", 3) + std::string("\xFF\x00\x00", 3) +
                                std::string("\xFF\x00\x00", 3) + std::string("\xFF\x00\x00", 3);
  const struct {
    const char* Name;
    const char* Content;
  } cases[] = {
      {"image-under-alpha", "q /Half gs 80 0 0 80 10 10 cm /Im Do Q"},
      {"image-after-a-translucent-fill", "q /Half gs 0 0 1 rg 0 90 5 5 re f Q q 80 0 0 80 10 10 cm /Im Do Q"},
      {"inline-image-under-alpha",
       "q /Half gs 80 0 0 80 10 10 cm BI /W 1 /H 1 /CS /RGB /BPC 8 /F /AHx ID FF0000> EI Q"},
      {"image-in-a-form-under-alpha", "q /Half gs /Fm Do Q"},
  };
  for (const auto& item : cases) {
    const std::string pdf = PageWithContent(
        item.Content, "/ExtGState << /Half << /ca 0.5 >> >> /XObject << /Im 5 0 R /Fm 6 0 R >>",
        {Stream(red, redPixels),
         Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
                "/Resources << /XObject << /Im 5 0 R >> >>",
                "q 80 0 0 80 10 10 cm /Im Do Q")},
        100, 100);
    const TPagePair page = RenderForPeers(dir, item.Name, pdf);
    ASSERT_TRUE(page.Loaded) << item.Name;
    const std::string& path = page.Path;
    const TRgbPicture& ours = page.Ours;
    for (const char* peer : {"mutool", "pdftoppm"}) {
      const TRgbPicture theirs = MutoolPicture(dir, path, 1, 72, peer);
      EXPECT_NEAR(GreenAt(ours, 50, 50), GreenAt(theirs, 50, 50), 12) << item.Name << " " << peer;
    }
  }
}

// A transparency group under a fill alpha is drawn whole and laid on at
// that alpha: its shapes start from an alpha of 1 (office suites and cairo
// set their own alpha of 1 inside, which drew such groups opaque), and
// where two overlap the one on top hides the other. A form that is no
// group still paints each shape at the alpha, its overlaps darker.
TEST(RendererPeers, TransparencyGroupsAreLaidOnWholeAtTheirAlpha) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string squares = "0 g 10 10 50 50 re f 40 40 50 50 re f";  // overlapping at 40..60
  const struct {
    const char* Name;
    const char* Content;
    int32_t Overlap;  // the grey level where the squares overlap
  } cases[] = {
      {"group-under-alpha", "q /Half gs /G Do Q", 128},
      {"nested-groups-under-alpha", "q /Half gs /Outer Do Q", 128},
      {"plain-form-under-alpha", "q /Half gs /P Do Q", 64},
      {"group-without-alpha", "/G Do", 0},
  };
  for (const auto& item : cases) {
    const std::string pdf = PageWithContent(
        item.Content, "/ExtGState << /Half << /ca 0.5 >> >> /XObject << /G 5 0 R /P 6 0 R /Outer 7 0 R >>",
        {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
                "/Resources << /ExtGState << /Full << /ca 1 >> >> >>",
                "/Full gs " + squares),
         Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", squares),
         Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
                "/Resources << /ExtGState << /Half << /ca 0.5 >> >> /XObject << /G 5 0 R >> >>",
                "/G Do")},
        100, 100);
    const TPagePair page = RenderForPeers(dir, item.Name, pdf);
    ASSERT_TRUE(page.Loaded) << item.Name;
    EXPECT_NEAR(GreenAt(page.Ours, 50, 50), item.Overlap, 12) << item.Name;
    for (const char* peer : {"mutool", "pdftoppm"}) {
      const TRgbPicture theirs = MutoolPicture(dir, page.Path, 1, 72, peer);
      for (const auto& [x, y] : {std::pair{25, 75}, std::pair{50, 50}, std::pair{75, 25}, std::pair{5, 5}})
        EXPECT_NEAR(GreenAt(page.Ours, x, y), GreenAt(theirs, x, y), 12) << item.Name << " " << peer << " " << x << "," << y;
    }
  }
}

// Glyphs go into the group's layer too (cached glyph masks are otherwise
// blended straight into the page's pixels).
TEST(RendererPeers, TextInATransparencyGroupTakesTheGroupsAlpha) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string pdf = PageWithContent(
      "q /Half gs /T Do Q", "/ExtGState << /Half << /ca 0.5 >> >> /XObject << /T 5 0 R >>",
      {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> "
              "/Resources << /ExtGState << /Full << /ca 1 >> >> /Font << /F1 6 0 R >> >>",
              "/Full gs 0 g BT /F1 72 Tf 10 20 Td (IH) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"},
      100, 100);
  const TPagePair page = RenderForPeers(dir, "text-in-group", pdf);
  ASSERT_TRUE(page.Loaded);
  const auto darkest = [](const TRgbPicture& picture) {
    int32_t level = 255;
    for (int32_t y = 0; y < picture.Height; ++y)
      for (int32_t x = 0; x < picture.Width; ++x) level = std::min(level, GreenAt(picture, x, y));
    return level;
  };
  EXPECT_NEAR(darkest(page.Ours), 128, 12);
  for (const char* peer : {"mutool", "pdftoppm"})
    EXPECT_NEAR(darkest(MutoolPicture(dir, page.Path, 1, 72, peer)), 128, 12) << peer;
}

// ---- Clips to upright boxes

// A black fill clipped to the box 10.3 .. 40.7 on both axes (72 dpi, a page
// 60 high: pixels 10 .. 40 across, rows 19 .. 49) by a rectangle, by a path
// of lines and by a form's box. Readers clip to such a box by the whole
// pixels it touches: mutool on both axes, pdftoppm along the rows (it shades
// the columns), so the edge pixels are black and their neighbours white.
TEST(RendererPeers, UprightClipBoxesCoverTheWholePixelsTheyTouch) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const std::string fill = "0 0 0 rg 0 0 100 60 re f";
  const struct {
    const char* Name;
    std::string Content;
  } cases[] = {
      {"re-clip", "q 10.3 10.3 30.4 30.4 re W n " + fill + " Q"},
      {"lines-clip", "q 40.7 40.7 m 10.3 40.7 l 10.3 10.3 l 40.7 10.3 l 40.7 40.7 l W n " + fill + " Q"},
      {"scaled-clip", "q 2 0 0 0.5 0 0 cm 5.15 20.6 15.2 60.8 re W n 0.5 0 0 2 0 0 cm " + fill + " Q"},
      {"form-box", "/Fm Do"},
  };
  const struct {
    int32_t X, Y;
    bool Inside;
    bool PdftoppmToo;  // pdftoppm shades the columns' edges
  } pixels[] = {
      {10, 30, true, false}, {40, 30, true, false}, {30, 19, true, true},  {30, 49, true, true},
      {9, 30, false, true},  {41, 30, false, true}, {30, 18, false, true}, {30, 50, false, true},
  };
  for (const auto& item : cases) {
    const std::string pdf = PageWithContent(
        item.Content, "/XObject << /Fm 5 0 R >>",
        {Stream("/Type /XObject /Subtype /Form /BBox [10.3 10.3 40.7 40.7]", fill)}, 100, 60);
    const TPagePair page = RenderForPeers(dir, item.Name, pdf);
    ASSERT_TRUE(page.Loaded) << item.Name;
    const std::string& path = page.Path;
    const TRgbPicture& ours = page.Ours;
    const TRgbPicture mutool = MutoolPicture(dir, path, 1, 72);
    const TRgbPicture poppler = MutoolPicture(dir, path, 1, 72, "pdftoppm");
    for (const auto& pixel : pixels) {
      const std::string where = std::string(item.Name) + " at " + Num(pixel.X) + "," + Num(pixel.Y);
      EXPECT_EQ(GreenAt(ours, pixel.X, pixel.Y), pixel.Inside ? 0 : 255) << where;
      EXPECT_NEAR(GreenAt(ours, pixel.X, pixel.Y), GreenAt(mutool, pixel.X, pixel.Y), 40) << where << " mutool";
      if (pixel.PdftoppmToo) {
        EXPECT_NEAR(GreenAt(ours, pixel.X, pixel.Y), GreenAt(poppler, pixel.X, pixel.Y), 40) << where << " pdftoppm";
      }
    }
  }
}

// ---- Pictures enlarged a little

// Samples of a 48 x 32 picture in three levels, scattered so that no two
// neighbours repeat a pattern: its look depends on how it is resampled.
std::string ScatteredLevels(int32_t components) {
  std::string samples;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x)
      for (int32_t c = 0; c < components; ++c) samples += char((x * 7 + y * 13 + c * 5 + x * y) % 3 * 127);
  return samples;
}

// The same picture, one bit a sample, rows padded to whole bytes.
std::string ScatteredBits() {
  std::string samples;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t byte = 0; byte < 6; ++byte) {
      uint8_t bits = 0;
      for (int32_t bit = 0; bit < 8; ++bit) {
        const int32_t x = byte * 8 + bit;
        if ((x * 7 + y * 13 + x * y) % 3 != 0) bits |= uint8_t(0x80 >> bit);
      }
      samples += char(bits);
    }
  return samples;
}

// A picture without /Interpolate drawn up to twice its size is smoothed by
// both readers, as a scan or a photo placed at a little under the page's
// resolution is; kept as sharp squares it showed blocks where they show
// soft edges. (Past twice mutool keeps the samples sharp, and so do we.)
TEST(RendererPeers, PicturesEnlargedUpToTwiceAreSmoothed) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const struct {
    const char* Name;
    const char* Samples;  // colour space and depth
    std::string Data;
  } pictures[] = {
      {"gray", "/ColorSpace /DeviceGray /BitsPerComponent 8", ScatteredLevels(1)},
      {"rgb", "/ColorSpace /DeviceRGB /BitsPerComponent 8", ScatteredLevels(3)},
      {"bilevel", "/ColorSpace /DeviceGray /BitsPerComponent 1", ScatteredBits()},
  };
  // Output pixels per sample across and down. The page, the picture's
  // corner and its far edges fall on whole pixels, so that only the
  // resampling differs.
  const double enlargements[][2] = {{1.5, 1.5}, {1.75, 1.25}};
  const double points = 72.0 / kRendererPeersDpi;
  for (const auto& picture : pictures)
    for (const auto& enlargement : enlargements) {
      const std::string place = PDFFloatToStr(0, 4, 48 * enlargement[0] * points) + " 0 0 " +
                                PDFFloatToStr(0, 4, 32 * enlargement[1] * points) + " " +
                                PDFFloatToStr(0, 4, 30 * points) + " " + PDFFloatToStr(0, 4, 30 * points);
      const std::string name = std::string("enlarged-") + picture.Name + "-" + PDFFloatToStr(0, 2, enlargement[0]);
      ExpectLikePeers(dir, name,
                      PageWithContent("q " + place + " cm /Im Do Q", "/XObject << /Im 5 0 R >>",
                                      {Stream(std::string("/Type /XObject /Subtype /Image /Width 48 /Height 32 ") +
                                                  picture.Samples,
                                              picture.Data)},
                                      72, 48));
    }
}

// ---- Faces named but not embedded

// The ink of a picture: the mean darkness of its green bytes.
double InkOf(const TRgbPicture& picture) {
  if (picture.Width == 0 || picture.Height == 0) return 0;
  double sum = 0;
  for (size_t i = 1; i < picture.Pixels.size(); i += 3) sum += 255 - uint8_t(picture.Pixels[i]);
  return sum / (double(picture.Width) * picture.Height);
}

// A line of text in a Type 1 font that is named but not embedded (flags:
// nonsymbolic only, so the name alone says the style).
std::string NamedFontPage(const std::string& baseFont) {
  std::string widths;
  for (int32_t i = 32; i <= 126; ++i) widths += "600 ";
  return PageWithContent("BT /F1 40 Tf 10 40 Td (Hamburg) Tj ET", "/Font << /F1 5 0 R >>",
                         {"<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont +
                              " /FirstChar 32 /LastChar 126 /Widths [" + widths + "] /FontDescriptor 6 0 R >>",
                          "<< /Type /FontDescriptor /FontName /" + baseFont +
                              " /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 800 /Descent -200 "
                              "/CapHeight 700 /StemV 80 >>"},
                         250, 100);
}

// A bold name draws with more ink than its regular name, in every reader:
// a standard one (Times-Bold) and one no table knows (Palatino-Bold), whose
// stand-in once kept the style of the descriptor alone.
TEST(RendererPeers, FacesNamedBoldButNotEmbeddedDrawBold) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  const struct {
    const char* Regular;
    const char* Bold;
  } cases[] = {{"Times-Roman", "Times-Bold"}, {"Palatino-Roman", "Palatino-Bold"}};
  // The peers give bold about a third more ink; 15 % more is the bar.
  constexpr double kBolder = 1.15;
  for (const auto& item : cases) {
    double ink[2][3] = {};  // regular, bold x ours, mutool, pdftoppm
    for (int32_t style = 0; style < 2; ++style) {
      const std::string name = style == 0 ? item.Regular : item.Bold;
      const std::string pdf = NamedFontPage(name);
      const std::string path = dir.File(name + ".pdf");
      WriteWholeFile(path, pdf);
      TRenderedDocument document(pdf);
      ASSERT_TRUE(document.Loaded) << name;
      ink[style][0] = InkOf(document.Render(1, 72));
      ink[style][1] = InkOf(MutoolPicture(dir, path, 1, 72));
      ink[style][2] = InkOf(MutoolPicture(dir, path, 1, 72, "pdftoppm"));
    }
    for (int32_t reader = 0; reader < 3; ++reader) {
      ASSERT_GT(ink[0][reader], 1) << item.Regular << " reader " << reader;
      EXPECT_GT(ink[1][reader], kBolder * ink[0][reader]) << item.Bold << " reader " << reader;
    }
  }
}

// Japanese, Chinese and Korean text in CID fonts that are not embedded, one
// page per encoding: drawn from installed faces of each script, character by
// character where the peers draw them (an installed face's glyph numbers or
// a Latin face would give other shapes, or none).
TEST(RendererPeers, CJKFontsNotEmbeddedDrawTheirCharacters) {
  for (const char* tool : {"mutool", "pdftoppm"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TTempDir dir;
  for (const TCJKFontPage& page : CJKFontPages()) {
    SCOPED_TRACE(page.Name);
    ExpectLikePeers(dir, page.Name, CJKFontDocument({page}), 72);
  }
}

}  // namespace
}  // namespace zarvel::testing
