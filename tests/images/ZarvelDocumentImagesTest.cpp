/*
 * Tests the document's image list: adding images from a stream, the resource names, ids and
 * compression option the images get, and what happens to them on a new document and on a rebuild.
 * SmallBMP turns an all-default 3 x 2, 24-bit raster into BMP bytes, so every test has input that
 * decodes. Each test sets ImageListFactory before NewDocument and then reaches the list through
 * ImageListOf.
 */
#include "images/ZarvelDocumentImages.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelRaster.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

std::string SmallBMP() {
  TPDFRaster raster;
  EXPECT_TRUE(raster.Resize(3, 2, 24));
  return WriteBMP(raster);
}

TEST(DocumentImages, AddedImagesGetNamesIdsAndTheCompressionOption) {
  TPDFDocument document(MakePageTree);
  document.ImageListFactory = MakeImageList;
  ASSERT_TRUE(document.NewDocument());
  TPDFDocumentImages* images = ImageListOf(document);
  ASSERT_NE(images, nullptr);
  const int32_t counter = document.ResourceCounter;
  // Bytes that are not an image give no image and leave the list empty, yet the document's
  // ResourceCounter still moves on by one.
  EXPECT_EQ(images->AddImageFromStream("not an image", 0), nullptr);
  EXPECT_EQ(images->ImageCount(), 0);
  EXPECT_EQ(document.ResourceCounter, counter + 1);
  document.CompressImages = 1;
  TPDFImage* image = images->AddImageFromStream(SmallBMP(), 0);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->ResourceName().starts_with("ZarvelIm"));
  // The name is 16 characters in all: the 8 of the "ZarvelIm" prefix and 8 more.
  EXPECT_EQ(image->ResourceName().size(), 16u);
  // The image takes the document's CompressImages value as it is when the image is added, so it is
  // set first.
  EXPECT_EQ(image->CompressionOption, 1);
  const int32_t id = images->ImageId(image);
  EXPECT_NE(id, 0);
  EXPECT_EQ(images->ImageById(id), image);
  // IdAt counts from zero, and an index past the last image gives 0 rather than failing.
  EXPECT_EQ(images->IdAt(0), id);
  EXPECT_EQ(images->IdAt(1), 0);
  TPDFDocument other(MakePageTree);
  other.ImageListFactory = MakeImageList;
  // Ids are per document: a second document's list does not find this document's image by its id.
  EXPECT_EQ(ImageListOf(other)->ImageById(id), nullptr);
  // A load forgets the images and their ids.
  ASSERT_TRUE(document.NewDocument());
  EXPECT_EQ(images->ImageCount(), 0);
  // After the new document the handle table no longer resolves the old id for this document.
  EXPECT_EQ(ObjectHandles().Lookup(id, THandleKind::Image, &document), nullptr);
}

TEST(DocumentImages, ARebuildKeepsTheImagesAndTheirIds) {
  testing::TTempDir dir;
  TPDFDocument document(MakePageTree);
  document.ImageListFactory = MakeImageList;
  ASSERT_TRUE(document.NewDocument());
  TPDFDocumentImages& images = *ImageListOf(document);
  TPDFImage* image = images.AddImageFromStream(SmallBMP(), 0);
  ASSERT_NE(image, nullptr);
  const int32_t id = images.ImageId(image);
  const int32_t number = image->Reference()->RefNumber();
  ASSERT_TRUE(document.CreateTempFile(Utf8ToUnicode(dir.Path())));
  ASSERT_TRUE(document.Rebuild());
  ASSERT_EQ(images.ImageById(id), image);
  ASSERT_NE(image->Reference(), nullptr);
  // The rebuild keeps both the image object and its object number.
  EXPECT_EQ(image->Reference()->RefNumber(), number);
  auto* stream = As<TPDFStream>(image->Reference()->Resolve());
  ASSERT_NE(stream, nullptr);
  // The stream the reference resolves to shares the image's own dictionary.
  EXPECT_EQ(stream->Dictionary(), image->Dictionary());
  EXPECT_EQ(image->Dictionary()->GetText("Subtype"), "Image");
}

}  // namespace
}  // namespace zarvel
