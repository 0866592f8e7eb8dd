// The metafile form: its box, matrix and size for EMF and WMF input, and the
// image XObjects of blits (JPEG unless a colour key follows).
#include "images/ZarvelMetafileForm.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStructure.h"
#include "images/ZarvelEmfRecords.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

// Gives every object the next number from 1 upward, with generation 0, so the writers under test
// can number what they make without a document around them.
struct TStore {
  TPDFStructure Store;
  int32_t Next = 0;
  TStore() {
    // The lambda holds `this`, so the counter it raises is this TStore's own Next.
    Store.OnGetObjectNumber = [this](TPDFObject*, int32_t& number, int32_t& generation) {
      number = ++Next;
      generation = 0;
    };
  }
};

TEST(MetafileForm, UnitSquareFormOfTheMetafilesSize) {
  TTempDir dir;
  // The scenes tool writes shapes.emf and shapes.wmf into the directory; it must exit with 0
  // before either is read.
  ASSERT_EQ(RunTool(std::string(ZARVEL_METAFILE_SCENES) + " " + ShellQuote(dir.Path())), 0);
  for (const char* name : {"shapes.emf", "shapes.wmf"}) {
    TStore s;
    TMetafileForm form;
    ASSERT_TRUE(WriteMetafileForm(s.Store, ReadWholeFile(dir.File(name)), form)) << name;
    ASSERT_NE(form.Reference, nullptr);
    EXPECT_EQ(form.Width, 1000) << name;
    EXPECT_EQ(form.Height, 1000) << name;
    const std::string text = testing::Flat(form.Dictionary);
    EXPECT_NE(text.find("/Subtype /Form"), std::string::npos) << text;
    EXPECT_NE(text.find("/BBox [0 0 1000 1000]"), std::string::npos) << text;
    // A 1000 x 1000 box under a 0.001 scale lands on the unit square, so whoever draws the form
    // sizes it with its own matrix.
    EXPECT_NE(text.find("/Matrix [0.001 0 0 0.001 0 0]"), std::string::npos) << text;
    EXPECT_EQ(text.find("/Resources"), std::string::npos);
  }
  TStore s;
  TMetafileForm form;
  // Bytes that start as a GIF are no metafile: the form is refused and the format is 0.
  EXPECT_FALSE(WriteMetafileForm(s.Store, "GIF89a", form));
  EXPECT_EQ(MetafileFormat("GIF89a"), 0);
}

TEST(MetafileForm, BitmapsAreJpegUnlessKeyed) {
  TStore s;
  TMetafileXObjects images(s.Store);
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(16, 16, 24));
  TMetafileBitmap plain;
  plain.Raster = &raster;
  const std::string a = images.AddBitmap(plain);
  TMetafileBitmap keyed = plain;
  // Key values of 1 are expected as 255 in /Mask, one pair for each of the three channels.
  keyed.ColorKey = std::array<double, 6>{1, 1, 1, 1, 1, 1};
  const std::string b = images.AddBitmap(keyed);
  EXPECT_EQ(a.rfind("ZarvelI", 0), 0u);
  EXPECT_EQ(b.size(), 15u);
  ASSERT_EQ(images.Images.size(), 2u);
  EXPECT_NE(a, b);
  std::string dictionaries;
  // Object numbers are read from 0 until GetObject gives null, and only the streams' dictionaries
  // are kept.
  for (int32_t i = 0; TPDFObject* object = s.Store.GetObject(i); ++i)
    if (const auto* stream = As<TPDFStream>(object)) dictionaries += testing::Flat(stream->Dictionary()) + "\n";
  EXPECT_NE(dictionaries.find("/DCTDecode"), std::string::npos) << dictionaries;
  EXPECT_NE(dictionaries.find("/Mask [255 255 255 255 255 255]"), std::string::npos) << dictionaries;
}

}  // namespace
}  // namespace zarvel
