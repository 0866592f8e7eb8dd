/*
 * Checks format sniffing, JPEG header scanning, loading bytes into a TPDFImage XObject, saving
 * stored bytes to a file and page counting. GetImageFormat and ReadJPEGInfo are fed hand-built
 * byte strings. The JPEG inputs are made by Jpeg from a start marker, optional segments and a
 * frame header. Each load uses a fresh image from one TImageStore.
 */
#include "images/ZarvelImage.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelFiles.h"
#include "core/ZarvelUnicode.h"
#include "tests/images/ZarvelImageTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::TImageStore;

// Prepends the two-byte start marker but adds no end marker, so callers append one when they need
// it.
std::string Jpeg(std::string segments, const std::string& frame) { return "\xFF\xD8" + segments + frame; }

// SOF with precision 8, height 16, width 32, 3 components.
const std::string kBaseline("\xFF\xC0\x00\x11\x08\x00\x10\x00\x20\x03", 10);

TEST(ImageFormat, FirstBytesDecideInOrder) {
  // A 22-byte header whose last 16-bit word is the XOR of the ten little-endian words before it;
  // the loop computes that checksum so the header is consistent.
  std::string wmf(22, '\0');
  wmf.replace(0, 4, "\xD7\xCD\xC6\x9A");
  uint16_t check = 0;
  for (size_t at = 0; at < 20; at += 2)
    check ^= static_cast<uint16_t>(static_cast<uint8_t>(wmf[at]) | static_cast<uint8_t>(wmf[at + 1]) << 8);
  wmf[20] = static_cast<char>(check & 0xFF);
  wmf[21] = static_cast<char>(check >> 8);
  // Byte 0 set to 1 and the four characters at offset 40 are what this case supplies for EMF.
  std::string emf(100, '\0');
  emf[0] = 1;
  emf.replace(40, 4, " EMF");
  // A BMP header with a nonzero byte among its reserved bytes, the GIF90a tag and empty input all
  // come back unknown.
  const struct {
    std::string Bytes;
    int32_t Format;
  } cases[] = {
      {wmf, kFormatWMF},
      {emf, kFormatEMF},
      {std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14), kFormatBMP},
      {std::string("BM\0\0\0\0\1\0\0\0\0\0\0\0", 14), kFormatUnknown},  // reserved word set
      {"\xFF\xD8\xFF", kFormatJPEG},
      {"II*", kFormatTIFF},
      {"MM", kFormatTIFF},
      {"\x89PNG\r\n\x1A\n", kFormatPNG},
      {"GIF87a", kFormatGIF},
      {"GIF90a", kFormatUnknown},
      {"", kFormatUnknown},
  };
  for (const auto& item : cases) EXPECT_EQ(GetImageFormat(item.Bytes), item.Format) << item.Bytes;
}

TEST(JPEGScan, FramesAndDensitiesAreReadAndOddFramesRefused) {
  // The density in this JFIF segment is expected back as 300 with unit 1. Without the segment,
  // density is 0 and unit -1.
  const std::string jfif("\xFF\xE0\x00\x10JFIF\0\x01\x02\x01\x01\x2C\x01\x2C\0\0", 18);
  const struct {
    const char* Name;
    std::string Bytes;
    int32_t Width, Density, Unit;
  } cases[] = {
      {"baseline", Jpeg("", kBaseline), 32, 0, -1},
      {"jfif 300 dpi", Jpeg(jfif, kBaseline), 32, 300, 1},
      {"fill bytes and restart markers", Jpeg("\xFF\xFF\xFF\xD0", kBaseline), 32, 0, -1},
      {"progressive", Jpeg("", std::string("\xFF\xC2\x00\x11\x08\x00\x10\x00\x20\x03", 10)), 32, 0, -1},
      {"lossless", Jpeg("", std::string("\xFF\xC3\x00\x11\x08\x00\x10\x00\x20\x03", 10)), 0, 0, -1},
      {"12-bit", Jpeg("", std::string("\xFF\xC1\x00\x11\x0C\x00\x10\x00\x20\x03", 10)), 0, 0, -1},
      {"hierarchical", Jpeg("", std::string("\xFF\xC5\x00\x11\x08\x00\x10\x00\x20\x03", 10)), 0, 0, -1},
      {"arithmetic", Jpeg("", std::string("\xFF\xC9\x00\x11\x08\x00\x10\x00\x20\x03", 10)), 0, 0, -1},
      {"segment length 1", Jpeg(std::string("\xFF\xFE\x00\x01", 4), kBaseline), 0, 0, -1},
      {"segment past the end", Jpeg(std::string("\xFF\xFE\x7F\xFF", 4), kBaseline), 0, 0, -1},
      {"cut in the frame", Jpeg("", kBaseline.substr(0, 6)), 0, 0, -1},
      {"not a marker", Jpeg(std::string(1, '\0'), kBaseline), 0, 0, -1},
  };
  // Accepted frames report width 32 from the frame header. Lossless, 12-bit, hierarchical and
  // arithmetic frames give width 0. So do a segment length of 1, a segment running past the end, a
  // frame cut short and a non-marker byte. Fill bytes and restart markers before the frame are
  // skipped.
  for (const auto& item : cases) {
    const TJPEGHeaderInfo info = ReadJPEGInfo(item.Bytes);
    EXPECT_EQ(info.Width, item.Width) << item.Name;
    EXPECT_EQ(info.HorizontalDensity, item.Density) << item.Name;
    EXPECT_EQ(info.Unit, item.Unit) << item.Name;
  }
}

TEST(ImageObject, AJPEGIsPassedThroughWithItsResolutionAndColourSpace) {
  const std::string jfif("\xFF\xE0\x00\x10JFIF\0\x01\x02\x01\x01\x2C\x01\x2C\0\0", 18);
  for (const int components : {1, 3, 4}) {
    std::string frame = kBaseline;
    // Byte 9 of the frame is the component count, so 1, 3 and 4 components are tried.
    frame[9] = static_cast<char>(components);
    const std::string bytes = Jpeg(jfif, frame) + "\xFF\xD9";
    TImageStore store;
    auto image = store.NewImage();
    // The bytes are stored unchanged under DCTDecode. 1 component gives DeviceGray, 4 gives
    // DeviceCMYK with an inverted Decode, and 3 gives DeviceRGB. JFIF unit 1 comes back as
    // resolution units 2.
    ASSERT_TRUE(image->LoadFromStream(bytes, 0));
    EXPECT_EQ(image->ImageType(), kImageJPEG);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->HorizontalResolution(), 300);
    EXPECT_EQ(image->ResolutionUnits(), 2);
    EXPECT_EQ(TImageStore::Stream(*image)->Data(), bytes);
    EXPECT_EQ(TImageStore::Entry(*image, "ColorSpace"),
              components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB");
    EXPECT_EQ(TImageStore::Entry(*image, "Decode"), components == 4 ? "[ 1 0 1 0 1 0 1 0 ]" : "");
    EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "/DCTDecode");
  }
}

TEST(ImageObject, UnreadableInputFailsAndSavingWithoutBytesWritesNothing) {
  TImageStore store;
  for (const std::string& bytes : {std::string("II*\0garbage", 11), std::string("GIF89a"), std::string("nothing"),
                                   Jpeg("", std::string("\xFF\xC3\x00\x11\x08\x00\x10\x00\x20\x03", 10))}) {
    auto image = store.NewImage();
    // A failed load leaves the image without an XObject reference.
    EXPECT_FALSE(image->LoadFromStream(bytes, 0)) << bytes;
    EXPECT_EQ(image->Reference(), nullptr);
  }
  testing::TTempDir dir;
  const std::u16string file = Utf8ToUnicode(dir.File("out.bmp"));
  auto image = store.NewImage();
  // With no StoredData the save fails and no file is made. Once StoredData is set, its bytes are
  // written as they are.
  EXPECT_FALSE(image->SaveToFile(file));
  EXPECT_FALSE(WideFileExists(file));
  image->StoredData = "BM data";
  EXPECT_TRUE(image->SaveToFile(file));
  EXPECT_EQ(testing::ReadWholeFile(dir.File("out.bmp")), "BM data");
}

TEST(ImageObject, PageCountsOfEachFormat) {
  // A baseline JPEG or a GIF counts one page. A lossless JPEG, a bare BMP or TIFF header and
  // unknown bytes count zero.
  EXPECT_EQ(GetImagePageCount(Jpeg("", kBaseline)), 1);
  EXPECT_EQ(GetImagePageCount(Jpeg("", std::string("\xFF\xC3\x00\x11\x08\x00\x10\x00\x20\x03", 10))), 0);
  EXPECT_EQ(GetImagePageCount("GIF89a"), 1);
  EXPECT_EQ(GetImagePageCount(std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14)), 0);
  EXPECT_EQ(GetImagePageCount("II*"), 0);
  EXPECT_EQ(GetImagePageCount("nothing"), 0);
}

}  // namespace
}  // namespace zarvel
