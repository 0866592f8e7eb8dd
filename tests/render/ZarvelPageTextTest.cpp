// The page-text drivers' pieces that the API tests do not reach alone: the
// fonts kept from page to page and when they are dropped, the joined content
// and the inherited resources of a page.
#include "render/text/ZarvelPageText.h"

#include <gtest/gtest.h>

#include <map>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"

namespace zarvel {
namespace {

class PageText : public ::testing::Test {
protected:
  PageText() {
    fStore.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
      const auto found = fObjects.find(number);
      return found == fObjects.end() ? nullptr : found->second;
    };
  }
  TPDFIndRef* Ref(int32_t number, TPDFObject* object) {
    fObjects[number] = object;
    return fStore.NewIndRef(number, 0);
  }
  TPDFDictionary* FontResources(int32_t number, TPDFObject* font) {
    TPDFDictionary* fonts = fStore.NewDictionary();
    fonts->SetValue("F1", Ref(number, font));
    TPDFDictionary* resources = fStore.NewDictionary();
    resources->SetValue("Font", fonts);
    return resources;
  }
  TPDFDictionary* Font(std::string_view base) {
    TPDFDictionary* font = fStore.NewDictionary();
    font->SetValue("Subtype", fStore.NewName("Type1"));
    font->SetValue("BaseFont", fStore.NewName(base));
    return font;
  }

  TPDFStructure fStore;
  std::map<int32_t, TPDFObject*> fObjects;
};

TEST_F(PageText, FontsStayWhileTheirNumbersNameTheSameDictionaries) {
  TPageTextFonts cache;
  TPDFDictionary* helvetica = Font("Helvetica");
  TPDFFontCollection* first = &cache.For(FontResources(5, helvetica));
  EXPECT_TRUE(first->LoadFontPrograms);
  EXPECT_EQ(&cache.For(FontResources(5, helvetica)), first);
  EXPECT_EQ(&cache.For(FontResources(6, Font("Courier"))), first);
  EXPECT_EQ(&cache.For(nullptr), first);
  // Number 5 now stands for another dictionary: the fonts read so far go.
  cache.For(FontResources(5, Font("Times-Roman")));
  EXPECT_EQ(cache.Seen.size(), 1u);
  EXPECT_EQ(cache.Seen.at(5), fObjects.at(5));
}

TEST_F(PageText, ContentJoinsEveryStreamAndResourcesAreInherited) {
  TPDFDictionary* parent = fStore.NewDictionary();
  TPDFDictionary* resources = fStore.NewDictionary();
  parent->SetValue("Resources", resources);
  TPDFDictionary* page = fStore.NewDictionary();
  page->SetValue("Parent", Ref(2, parent));
  const std::vector<TPDFObject*> streams = {Ref(4, fStore.NewStream("BT (a) Tj", false)),
                                            Ref(5, fStore.NewDictionary()),
                                            Ref(6, fStore.NewStream("ET", false))};
  page->SetValue("Contents", fStore.NewArrayOf(streams));
  EXPECT_EQ(JoinedPageContent(page), " BT (a) Tj  ET");
  EXPECT_EQ(FindPageResources(page), resources);
  parent->SetValue("Parent", Ref(2, parent));  // a loop of parents ends
  parent->Remove("Resources");
  EXPECT_EQ(FindPageResources(page), nullptr);
  EXPECT_EQ(JoinedPageContent(nullptr), "");
}

}  // namespace
}  // namespace zarvel
