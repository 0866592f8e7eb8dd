/*
 * Tests FindImages on a document built in memory. TFindImagesDocument makes a new document with
 * MakeImageList as its image list factory, and its Object helper stores a stream and returns an
 * indirect reference to it; the tests attach these references to page 1 as XObject resources. The
 * first test mixes a plain RGB image, an image with a bit depth of 3 and no data, and a form whose
 * resources name itself and the image again. It checks that one image is listed once and that a
 * second search adds nothing. The second test checks that a CCITT fax image keeps its data as a
 * TIFF.
 */
#include "render/decode/ZarvelFindImages.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelDocumentImages.h"
#include "images/ZarvelRaster.h"

namespace zarvel {
namespace {

struct TFindImagesDocument {
  // The factory is assigned before NewDocument runs; Tree comes from a dynamic_cast that the tests
  // dereference without a null check.
  TFindImagesDocument() {
    Document.ImageListFactory = MakeImageList;
    EXPECT_TRUE(Document.NewDocument());
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
  }
  // Parses the dictionary text, wraps it with the data in a new stream, asks the store for that
  // stream's object number and generation, and returns a fresh indirect reference to it, so
  // resources point at the image the way a file's references do.
  TPDFIndRef* Object(const std::string& dictionary, std::string data) {
    TPDFStructure& store = Document.Store();
    auto* stream = store.NewStreamWith(As<TPDFDictionary>(store.ParseObject(dictionary)), std::move(data));
    int32_t number = 0, generation = 0;
    store.OnGetObjectNumber(stream, number, generation);
    return store.NewIndRef(number, generation);
  }
  TPDFDocument Document{MakePageTree};
  TPDFPageTree* Tree = nullptr;
};

TEST(FindImages, EachImageOnceThroughFormsThatListThemselves) {
  TFindImagesDocument doc;
  // Two RGB pixels at 8 bits need 2 × 1 × 3 = 6 bytes, which is exactly the length given.
  TPDFIndRef* image = doc.Object("<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>",
                                 std::string("\xFF\x00\x00\x00\x00\xFF", 6));
  TPDFIndRef* broken = doc.Object("<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 3 >>", "");
  TPDFIndRef* form = doc.Object("<< /Subtype /Form /Resources << /XObject << >> >> >>", "");
  auto* formStream = As<TPDFStream>(form->Resolve());
  auto* formXObjects = formStream->Dictionary()->GetValueAs<TPDFDictionary>("Resources")->GetValueAs<TPDFDictionary>("XObject");
  // Generation 0 is written directly because form->RefNumber() carries only the number; this entry
  // makes the form reach itself, and the next reaches the image a second time.
  formXObjects->SetValue("Self", doc.Document.Store().NewIndRef(form->RefNumber(), 0));
  formXObjects->SetValue("Again", doc.Document.Store().NewIndRef(image->RefNumber(), 0));
  doc.Tree->SelectPage(1);
  doc.Tree->AddXObjectResource("Im", image);
  doc.Tree->AddXObjectResource("Fm", form);
  doc.Tree->AddXObjectResource("Bad", broken);
  // The image is reached directly and through the form, and the broken image is also listed, yet
  // the count is 1; the second call returns 0 because nothing new is found.
  ASSERT_EQ(FindImages(doc.Document), 1);
  EXPECT_EQ(FindImages(doc.Document), 0);
  TPDFDocumentImages* images = ImageListOf(doc.Document);
  ASSERT_EQ(images->ImageCount(), 1);
  const TPDFImage* found = images->ImageByIndex(0);
  EXPECT_EQ(found->ImageType(), kImageBitmap);
  EXPECT_EQ(found->Width(), 2);
  // The one entry refers to the directly added image's object number, not to a copy.
  EXPECT_EQ(found->Reference()->RefNumber(), image->RefNumber());
  EXPECT_EQ(found->FillColor, 0xFF0000u);  // the centre pixel (1, 0) is blue
  TPDFRaster raster;
  // StoredData must parse as a BMP, and its first pixel is compared as a colour triple.
  ASSERT_TRUE(ReadBMP(found->StoredData, raster));
  EXPECT_EQ(raster.PixelColor(0, 0), (TRasterColor{255, 0, 0}));
}

TEST(FindImages, FaxImagesKeepTheirDataAsATIFF) {
  TFindImagesDocument doc;
  // K -1 selects Group 4 coding, and Columns 8 matches Width 8.
  TPDFIndRef* fax = doc.Object("<< /Subtype /Image /Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                               "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 >> >>",
                               std::string("\x80\x00\x10\x01", 4));
  doc.Tree->SelectPage(1);
  doc.Tree->AddXObjectResource("Fax", fax);
  ASSERT_EQ(FindImages(doc.Document), 1);
  const TPDFImage* found = ImageListOf(doc.Document)->ImageByIndex(0);
  EXPECT_EQ(found->ImageType(), kImageTIFF);
  // "II*" is the start of a little-endian TIFF header.
  EXPECT_TRUE(found->StoredData.starts_with("II*"));
}

}  // namespace
}  // namespace zarvel
