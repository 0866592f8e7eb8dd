/*
 * Checks how TPDFImage writes TIFF pages: fax-coded pages through WriteCCITT and PackBits pages
 * through WriteRunLength. A single strip becomes one image XObject. Several strips become a Form
 * XObject over the unit square whose content places one image XObject per strip, each listed under
 * Resources/XObject. Fill order 2 reverses the bit order inside every byte before the data is
 * stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
  // With fill order 2 each byte is bit-reversed: 0x01 becomes 0x80, 0x80 becomes 0x01 and 0xF0
  // becomes 0x0F.
  page.Strips = {std::string("\x01\x80\xF0", 3)};
  TImageStore store;
  auto image = store.NewImage();
  ASSERT_TRUE(image->WriteCCITT(page));
  EXPECT_EQ(image->ImageType(), kImageTIFF);
  EXPECT_EQ(TImageStore::Entry(*image, "Subtype"), "/Image");
  EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "/CCITTFaxDecode");
  // Group 4 gives K -1, and Columns and Rows come from the page's width and height.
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
  // Strips of 100, 100 and 50 rows out of 250 give heights 0.4, 0.4 and 0.2. The first strip sits
  // at the top, at 1 - 0.4 = 0.6, the next at 0.2 and the last at 0.
  EXPECT_NE(content.find("q 1 0 0 0.4 0 0.6 cm /ZarvelIm"), std::string::npos) << content;
  EXPECT_NE(content.find("q 1 0 0 0.4 0 0.2 cm /ZarvelIm"), std::string::npos) << content;
  EXPECT_NE(content.find("q 1 0 0 0.2 0 0 cm /ZarvelIm"), std::string::npos) << content;
  const auto* xobjects = image->Dictionary()->GetValueAs<TPDFDictionary>("Resources")->GetValueAs<TPDFDictionary>("XObject");
  ASSERT_EQ(xobjects->Count(), 3);
  const auto* strip = As<TPDFStream>(As<TPDFIndRef>(xobjects->GetPair(2).Value)->Resolve());
  // The third XObject is the last strip. Two-dimensional Group 3 gives K 1, BlackIsZero adds
  // BlackIs1 true, and the strip gets the 50 rows left over.
  EXPECT_EQ(TImageStore::OneLine(strip->Dictionary()->GetValue("DecodeParms")->Text()), "<< /K 1 /Columns 8 /Rows 50 /BlackIs1 true >>");
  EXPECT_EQ(strip->Data(), "c");
}

// Strips beyond the page's height are left out; the last kept one has only
// the rows left, and each strip's bytes are reversed on their own.
TEST(FaxWriter, StripsPastTheHeightAreLeftOut) {
  TTIFFPage page;
  page.Width = 8;
  page.Height = 150;
  page.RowsPerStrip = 100;
  page.Compression = kTIFFGroup3OneD;
  page.FillOrder = 2;
  page.Strips = {"\x01", "\x02", "\x04"};
  TImageStore store;
  auto image = store.NewImage();
  ASSERT_TRUE(image->WriteCCITT(page));
  EXPECT_EQ(image->Width(), 8);
  EXPECT_EQ(image->Height(), 150);
  const std::string content = DecompressString(TImageStore::Stream(*image)->Data());
  // With 150 rows the kept strips hold 100 and 50, so the heights are 100/150 and 50/150, written
  // cut to four places (0.6666, not 0.6667). The third strip would start past row 150 and is
  // dropped.
  const size_t first = content.find("q 1 0 0 0.6666 0 0.3333 cm /ZarvelIm");
  const size_t second = content.find("q 1 0 0 0.3333 0 0 cm /ZarvelIm");
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << content;
  // Two line ends mean one content line per kept strip.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2) << content;
  const auto* xobjects = image->Dictionary()->GetValueAs<TPDFDictionary>("Resources")->GetValueAs<TPDFDictionary>("XObject");
  ASSERT_EQ(xobjects->Count(), 2);
  const struct {
    const char* Parms;
    const char* Data;
  } strips[] = {{"<< /K 0 /Columns 8 /Rows 100 >>", "\x80"}, {"<< /K 0 /Columns 8 /Rows 50 >>", "\x40"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto* strip = As<TPDFStream>(As<TPDFIndRef>(xobjects->GetPair(i).Value)->Resolve());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(TImageStore::OneLine(strip->Dictionary()->GetValue("DecodeParms")->Text()), strips[i].Parms);
    EXPECT_EQ(TImageStore::OneLine(strip->Dictionary()->GetValue("Height")->Text()), std::to_string(i == 0 ? 100 : 50));
    EXPECT_EQ(strip->Data(), strips[i].Data);
  }
}

TEST(RunLengthWriter, PackBitsStripsAreJoinedAndFlated) {
  // Photometric 0 is grey with an inverted Decode, 1 is grey and 2 is RGB. The two PackBits strips
  // are joined into one stream and flated, so Flate is listed first in the filter chain.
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
    // An XResolution of 150 comes back as the horizontal resolution, with resolution units 2.
    EXPECT_EQ(image->ResolutionUnits(), 2);
  }
}

}  // namespace
}  // namespace zarvel
