#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelFlate.h"
#include "images/ZarvelImage.h"
#include "images/ZarvelTIFF.h"
#include "tests/images/ZarvelImageTestSupport.h"

namespace zarvel {
namespace {

using testing::TImageStore;

TEST(FaxWriter, OneStripIsOneImageAndFillOrderTwoIsReversed) {
  TTIFFPage page;
  page.Width = 16;
  page.Height = 4;
  page.Compression = kTIFFGroup4;
  page.FillOrder = 2;
  page.Strips = {std::string("\x01\x80\xF0", 3)};
  TImageStore store;
  auto image = store.NewImage();
  ASSERT_TRUE(image->WriteCCITT(page));
  EXPECT_EQ(image->ImageType(), kImageTIFF);
  EXPECT_EQ(TImageStore::Entry(*image, "Subtype"), "/Image");
  EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "/CCITTFaxDecode");
  EXPECT_EQ(TImageStore::Entry(*image, "DecodeParms"), "<< /K -1 /Columns 16 /Rows 4 >>");
  EXPECT_EQ(TImageStore::Stream(*image)->Data(), std::string("\x80\x01\x0F", 3));
}

TEST(FaxWriter, StripsStackFromTheTopOfAUnitSquare) {
  TTIFFPage page;
  page.Width = 8;
  page.Height = 250;
  page.RowsPerStrip = 100;
  page.Compression = kTIFFGroup3TwoD;
  page.BlackIsZero = true;
  page.Strips = {"a", "b", "c"};
  TImageStore store;
  auto image = store.NewImage();
  ASSERT_TRUE(image->WriteCCITT(page));
  EXPECT_EQ(TImageStore::Entry(*image, "Subtype"), "/Form");
  EXPECT_EQ(TImageStore::Entry(*image, "BBox"), "[ 0 0 1 1 ]");
  const std::string content = DecompressString(TImageStore::Stream(*image)->Data());
  EXPECT_NE(content.find("q 1 0 0 0.4 0 0.6 cm /ZarvelIm"), std::string::npos) << content;
  EXPECT_NE(content.find("q 1 0 0 0.4 0 0.2 cm /ZarvelIm"), std::string::npos) << content;
  EXPECT_NE(content.find("q 1 0 0 0.2 0 0 cm /ZarvelIm"), std::string::npos) << content;
  const auto* xobjects = image->Dictionary()->GetValueAs<TPDFDictionary>("Resources")->GetValueAs<TPDFDictionary>("XObject");
  ASSERT_EQ(xobjects->Count(), 3);
  const auto* strip = As<TPDFStream>(As<TPDFIndRef>(xobjects->GetPair(2).Value)->Resolve());
  EXPECT_EQ(TImageStore::OneLine(strip->Dictionary()->GetValue("DecodeParms")->Text()), "<< /K 1 /Columns 8 /Rows 50 /BlackIs1 true >>");
  EXPECT_EQ(strip->Data(), "c");
}

TEST(RunLengthWriter, PackBitsStripsAreJoinedAndFlated) {
  for (const uint8_t photometric : {0, 1, 2}) {
    TTIFFPage page;
    page.Width = 2;
    page.Height = 2;
    page.Photometric = photometric;
    page.BitsPerSample = 8;
    page.XResolution = 150;
    page.Strips = {"\x01", "\x02"};
    TImageStore store;
    auto image = store.NewImage();
    ASSERT_TRUE(image->WriteRunLength(page));
    EXPECT_EQ(TImageStore::Entry(*image, "ColorSpace"), photometric == 2 ? "/DeviceRGB" : "/DeviceGray");
    EXPECT_EQ(TImageStore::Entry(*image, "Decode"), photometric == 0 ? "[ 1 0 ]" : "");
    EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "[ /FlateDecode /RunLengthDecode ]");
    EXPECT_EQ(DecompressString(TImageStore::Stream(*image)->Data()), "\x01\x02");
    EXPECT_EQ(image->HorizontalResolution(), 150);
    EXPECT_EQ(image->ResolutionUnits(), 2);
  }
}

}  // namespace
}  // namespace zarvel
