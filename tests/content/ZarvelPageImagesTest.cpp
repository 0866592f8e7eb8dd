/*
 * Tests how the page tree enters an image's resources into the selected page's resource
 * dictionary. A test-built placed image reports a fixed name, a reference made in the document's
 * store, and the fonts, images and graphics states it uses. AddImageResources is expected to enter
 * all of these, including the nested images. ReplaceImage is expected to point an existing XObject
 * name at another image. Each test reads the page's /Font, /ExtGState and /XObject categories back
 * as text and searches them for "/Name N 0 R" entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "content/ZarvelPlacedImage.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

// Placed image whose answers are set by the test: the three public vectors are what the tree sees
// as the image's used fonts, images and graphics states. fName is public so a rename callback can
// change the name the image reports.
class TPageImagesFakeImage final : public TPDFPlacedImage {
public:
  // The reference is made in the given store with object number `number` and generation 0, so the
  // resource entries read back as "`number` 0 R".
  TPageImagesFakeImage(TPDFStructure& store, std::string name, int32_t number)
      : fName(std::move(name)), fRef(store.NewIndRef(number, 0)) {}
  const std::string& ResourceName() const override { return fName; }
  TPDFIndRef* Reference() const override { return fRef; }
  bool IsStencil() const override { return false; }
  std::vector<TPlacedResource> UsedFonts() const override { return Fonts; }
  std::vector<const TPDFPlacedImage*> UsedImages() const override { return Images; }
  std::vector<TPlacedResource> UsedGraphicsStates() const override { return States; }

  std::vector<TPlacedResource> Fonts;
  std::vector<const TPDFPlacedImage*> Images;
  std::vector<TPlacedResource> States;
  std::string fName;

private:
  TPDFIndRef* fRef;
};

struct TPage {
  TPage() {
    EXPECT_TRUE(Document.NewDocument());
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
  }
  // Text of one resource category (such as "Font") of the selected page's resources, or an empty
  // string when the page has no such entry.
  std::string Category(const char* name) {
    TPDFObject* value = Tree->GetResources()->GetValue(name, true);
    return value ? value->Text() : std::string();
  }
  TPDFDocument Document{MakePageTree};
  TPDFPageTree* Tree = nullptr;
};

TEST(PageImages, AnImageIsEnteredWithTheFontsImagesAndStatesItUses) {
  TPage page;
  TPDFStructure& store = page.Document.Store();
  TPageImagesFakeImage nested(store, "ZarvelImNested", 40);
  TPageImagesFakeImage form(store, "ZarvelImForm", 41);
  // Each entry is a resource name, an object number and a generation; it must appear in the page's
  // category as "/Name number generation R".
  form.Fonts = {{"ZarvelFA", 30, 0}, {"ZarvelFB", 31, 0}};
  form.States = {{"ZarvelGS1", 32, 0}};
  form.Images = {&nested, &form};  // a form that lists itself is entered once
  page.Tree->AddImageResources(form);
  const std::string fonts = page.Category("Font");
  EXPECT_NE(fonts.find("/ZarvelFA 30 0 R"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("/ZarvelFB 31 0 R"), std::string::npos) << fonts;
  EXPECT_NE(page.Category("ExtGState").find("/ZarvelGS1 32 0 R"), std::string::npos);
  const std::string xobjects = page.Category("XObject");
  EXPECT_NE(xobjects.find("/ZarvelImNested 40 0 R"), std::string::npos) << xobjects;
  EXPECT_NE(xobjects.find("/ZarvelImForm 41 0 R"), std::string::npos) << xobjects;
}

TEST(PageImages, ReplacingSwapsTheLastNameOfTheOldImageOnly) {
  TPage page;
  TPDFStructure& store = page.Document.Store();
  TPageImagesFakeImage oldImage(store, "ZarvelImOld", 50);
  TPageImagesFakeImage newImage(store, "ZarvelImNew", 51);
  TPageImagesFakeImage unused(store, "ZarvelImUnused", 52);
  // After these two calls the old image is listed under two names, its own and "Second", and both
  // point to object 50.
  page.Tree->AddImageResources(oldImage);
  page.Tree->AddXObjectResource("Second", oldImage.Reference());
  std::string renamed;
  // An image that is not in the page's resources is not replaced, and the rename callback is never
  // called.
  EXPECT_FALSE(page.Tree->ReplaceImage(unused, newImage, [&](const std::string& name) { renamed = name; }));
  EXPECT_TRUE(renamed.empty());
  // The callback gets the name being swapped, and the test makes the new image report that name.
  // The new image therefore takes over /Second, object 51 replaces 50 there, and /ZarvelImOld
  // keeps 50.
  ASSERT_TRUE(page.Tree->ReplaceImage(oldImage, newImage, [&](const std::string& name) {
    renamed = name;
    newImage.fName = name;
  }));
  EXPECT_EQ(renamed, "Second");
  const std::string xobjects = page.Category("XObject");
  EXPECT_NE(xobjects.find("/ZarvelImOld 50 0 R"), std::string::npos) << xobjects;
  EXPECT_NE(xobjects.find("/Second 51 0 R"), std::string::npos) << xobjects;
  EXPECT_EQ(xobjects.find("ZarvelImNew"), std::string::npos) << xobjects;
}

}  // namespace
}  // namespace zarvel
