/*
 * Checks the mask and Decode editing of TPDFImage on dictionaries built from PDF text. Each case
 * wraps its dictionary in a dataless stream of a fresh TImageStore through TDictionaryImage. It
 * attaches a new image to that stream's object, calls one mask method and reads the result back as
 * dictionary text. Every case owns its store, so no state carries over between cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "images/ZarvelImage.h"
#include "tests/images/ZarvelImageTestSupport.h"

namespace zarvel {
namespace {

using testing::TImageStore;

// An image whose dictionary is the given text.
struct TDictionaryImage {
  // Parses the text into a dictionary and makes a stream of it with no data. It then asks the
  // store for that stream's object number and generation, which come back through the two out
  // parameters. The image is attached to that object as a 1 by 1 picture.
  explicit TDictionaryImage(const std::string& dictionary) {
    auto* stream = store.Document.Store().NewStreamWith(
        As<TPDFDictionary>(store.Document.Store().ParseObject(dictionary)), {});
    int32_t number = 0, generation = 0;
    store.Document.Store().OnGetObjectNumber(stream, number, generation);
    image = store.NewImage();
    image->Attach(number, generation, 1, 1);
  }
  std::string Text() const { return image->Dictionary()->Text(); }
  TImageStore store;
  std::unique_ptr<TPDFImage> image;
};

TEST(ImageMasks, ColourKeysAreClampedRoundedAndInterleaved) {
  TDictionaryImage rgb("<< /ColorSpace /DeviceRGB >>");
  // Arguments are the three lows, then the three highs. Each is scaled by 255, clamped to 0..255
  // and written as a low-high pair per channel: (0.5, 1.2) gives 128 255 and (0.5, -3) gives 128
  // 0.
  rgb.image->SetColorKeyMask(0.5, 0.5, 0.5, 1.2, -3, 1);
  EXPECT_EQ(TImageStore::Entry(*rgb.image, "Mask"), "[ 128 255 128 0 128 255 ]");
  // Replaces the RGB key on the same image with four pairs. The expected values fit halves
  // rounding to the even neighbour: 0.1 gives 26 from 25.5, 0.3 gives 76 from 76.5 and 0.7 gives
  // 178 from 178.5.
  rgb.image->SetColorKeyMaskCMYK(0, 0.1, 0.2, 0.3, 1, 0.9, 0.8, 0.7);
  EXPECT_EQ(TImageStore::Entry(*rgb.image, "Mask"), "[ 0 255 26 230 51 204 76 178 ]");
}

TEST(ImageMasks, KindsFollowTheDictionary) {
  const struct {
    const char* Dictionary;
    int32_t Kind;
  } cases[] = {
      {"<< /ImageMask true /BitsPerComponent 1 >>", 1},
      {"<< /ImageMask true >>", 1},
      {"<< /ImageMask true /Decode [ 1 0 ] >>", 1},
      {"<< /ImageMask true /Decode [ 0 0 ] >>", 0},
      {"<< /ImageMask true /BitsPerComponent 8 >>", 0},
      {"<< /ImageMask true /ColorSpace /DeviceGray >>", 0},
      {"<< /ColorSpace /DeviceGray /BitsPerComponent 8 >>", 2},
      {"<< /ColorSpace /DeviceGray /SMask 9 0 R >>", 0},
      {"<< /ColorSpace /DeviceRGB >>", 0},
  };
  // A stencil with one bit or no BitsPerComponent gives 1 when its Decode is absent or [ 1 0 ]. An
  // 8-bit grey image with no SMask gives 2, and every other dictionary here gives 0.
  for (const auto& item : cases) {
    TDictionaryImage image(item.Dictionary);
    EXPECT_EQ(image.image->GetMaskKind(), item.Kind) << item.Dictionary;
  }
}

TEST(ImageMasks, StencilAndSoftMaskConversions) {
  const struct {
    const char* Dictionary;
    int32_t Mode;
    bool Done;
    const char* After;
  } cases[] = {
      {"<< /ColorSpace /DeviceGray /BitsPerComponent 1 /Mask [ 0 0 ] >>", 1, true,
       "<< /BitsPerComponent 1 /ImageMask true >>"},
      {"<< /ImageMask true /BitsPerComponent 1 >>", 1, true, "<< /ImageMask true /BitsPerComponent 1 >>"},
      {"<< /ColorSpace /DeviceGray /BitsPerComponent 8 >>", 1, false,
       "<< /ColorSpace /DeviceGray /BitsPerComponent 8 >>"},
      {"<< /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 3 0 R >>", 2, true,
       "<< /ColorSpace /DeviceGray /BitsPerComponent 8 /ImageMask false >>"},
      {"<< /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", 1, false, "<< /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"},
      {"<< /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", 2, false, "<< /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"},
  };
  // Mode 1 turns a one-bit grey image with Mask [ 0 0 ] into a stencil, dropping ColorSpace and
  // Mask. It reports success for an existing stencil and leaves it as it is. Mode 2 drops the
  // SMask of an 8-bit grey image and adds ImageMask false. An 8-bit grey image under mode 1 and
  // any RGB image are refused and left untouched.
  for (const auto& item : cases) {
    TDictionaryImage image(item.Dictionary);
    EXPECT_EQ(image.image->MakeImageMask(item.Mode), item.Done) << item.Dictionary;
    // Both sides go through ParseObject and Text, so only the entries are compared, not the layout
    // of the hand-written text.
    EXPECT_EQ(image.store.Document.Store().ParseObject(item.After)->Text(),
              image.store.Document.Store().ParseObject(image.Text())->Text())
        << item.Dictionary;
  }
}

TEST(ImageMasks, ReversingFlipsWholePairsOrNothing) {
  const struct {
    const char* Dictionary;
    bool Reset;
    bool Changed;
    const char* Decode;
  } cases[] = {
      {"<< /ColorSpace /DeviceCMYK /Decode [ 1 0 1 0 1 0 1 0 ] >>", false, true, "[ 0 1 0 1 0 1 0 1 ]"},
      {"<< /ColorSpace /DeviceCMYK /Decode [ 0 1 0 1 0 1 0 1 ] >>", false, true, "[ 1 0 1 0 1 0 1 0 ]"},
      {"<< /ColorSpace /DeviceRGB >>", false, true, "[ 1 0 1 0 1 0 ]"},
      {"<< /ColorSpace /DeviceGray >>", false, true, "[ 1 0 ]"},
      {"<< /ImageMask true /Decode [ 0 1 ] >>", false, true, "[ 1 0 ]"},
      {"<< /ColorSpace /DeviceRGB /Decode [ 0 1 1 0 0 1 ] >>", false, false, "[ 0 1 1 0 0 1 ]"},
      {"<< /ColorSpace /DeviceRGB /Decode [ 0 1 ] >>", false, false, "[ 0 1 ]"},
      {"<< /ColorSpace [ /Indexed /DeviceRGB 1 <000000FFFFFF> ] >>", false, false, ""},
      {"<< /ColorSpace /DeviceRGB /Decode [ 1 0 1 0 1 0 ] >>", true, true, ""},
  };
  // Reverse swaps each low-high pair only when the pair count fits the colour space and all pairs
  // are reversed or all are plain. A missing Decode counts as plain and is written reversed. Mixed
  // pairs, too few pairs or an Indexed space return false and keep the entry. With Reset true, a
  // reversed Decode is removed and the call reports a change.
  for (const auto& item : cases) {
    TDictionaryImage image(item.Dictionary);
    EXPECT_EQ(image.image->Reverse(item.Reset), item.Changed) << item.Dictionary;
    EXPECT_EQ(TImageStore::Entry(*image.image, "Decode"), item.Decode) << item.Dictionary;
  }
}

TEST(ImageMasks, MaskReferencesAndOptionalContent) {
  TDictionaryImage image("<< /ColorSpace /DeviceRGB >>");
  // The last argument picks the entry: 1 writes Mask, 2 writes SMask and 0 is refused.
  EXPECT_FALSE(image.image->SetMaskRef(7, 0, 0));
  EXPECT_TRUE(image.image->SetMaskRef(7, 0, 1));
  EXPECT_TRUE(image.image->SetMaskRef(8, 0, 2));
  EXPECT_EQ(TImageStore::Entry(*image.image, "Mask"), "7 0 R");
  EXPECT_EQ(TImageStore::Entry(*image.image, "SMask"), "8 0 R");
  image.image->ClearMask();
  // ClearMask removes both entries, so their joined texts are empty.
  EXPECT_EQ(TImageStore::Entry(*image.image, "Mask") + TImageStore::Entry(*image.image, "SMask"), "");
  image.image->SetOptionalContent(image.store.Document.Store().NewIndRef(12, 0));
  EXPECT_EQ(TImageStore::Entry(*image.image, "OC"), "12 0 R");
}

}  // namespace
}  // namespace zarvel
