// The page-text drivers' pieces that the API tests do not reach alone: the
// fonts kept from page to page and when they are dropped, the joined content
// and the inherited resources of a page, and the bounds of its text.
#include "render/text/ZarvelPageText.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/text/ZarvelPageBounds.h"
#include "render/text/ZarvelTextFunnel.h"
#include "tests/support/ZarvelObjectTestSupport.h"

namespace zarvel {
namespace {

class PageText : public ::testing::Test {
protected:
  TPDFIndRef* Ref(int32_t number, TPDFObject* object) { return fTable.Reference(number, object); }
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

  testing::TObjectTable fTable;
  TPDFStructure& fStore = fTable.Store;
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
  EXPECT_EQ(cache.Seen.at(5), fTable.Objects.at(5));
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

// The words of a page text: plain text (options 0 and 1) split at white
// space; records and lines (2 to 4) by the words of their text fields.
std::vector<std::string> PageTextWords(const std::u16string& text, int32_t option) {
  std::string narrow(text.begin(), text.end());
  if (option >= 2) {
    std::string fields;
    std::istringstream lines(narrow);
    for (std::string line; std::getline(lines, line);) {
      const size_t open = line.rfind(",\"");
      const size_t close = line.rfind('"');
      if (open != std::string::npos && close > open + 1) fields += line.substr(open + 2, close - open - 2) + " ";
    }
    narrow = fields;
  }
  std::vector<std::string> words;
  std::istringstream in(narrow);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Text under a negative size stands on the page wherever it runs: every
// option reads all of it, in the order it is shown. Under -100 Tz on a
// matrix flipped upside down it reads on to the right from near the left
// edge; under a negative size alone it runs left from near the right edge.
TEST_F(PageText, EveryOptionReadsTextUnderANegativeSizeWhole) {
  const struct {
    const char* Content;
    std::vector<std::string> Words;
  } cases[] = {
      {"q 1 0 0 -1 0 200 cm BT -100 Tz /F1 -12 Tf 20 100 Td (Check this box) Tj ( if Item K) Tj "
       "0 20 Td (Department) Tj ET Q",
       {"Check", "this", "box", "if", "Item", "K", "Department"}},
      {"BT /F1 -12 Tf 190 100 Td (Upside down line) Tj ( read on) Tj ET",
       {"Upside", "down", "line", "read", "on"}},
  };
  for (const auto& c : cases) {
    TPDFDictionary* page = fStore.NewDictionary();
    page->SetValue("MediaBox", fStore.NewIntegerArray(std::vector<int32_t>{0, 0, 200, 200}));
    page->SetValue("Contents", Ref(4, fStore.NewStream(c.Content, false)));
    TPDFDictionary* resources = FontResources(5, Font("Helvetica"));
    page->SetValue("Resources", resources);
    for (int32_t option = 0; option <= 4; ++option) {
      TPDFFontCollection fonts;
      TPDFTextFunnel funnel;
      funnel.WordMode = option == 4;
      const std::u16string text = GetPageDictionaryText(page, resources, option, &funnel, fonts, {}, nullptr);
      EXPECT_EQ(PageTextWords(text, option), c.Words) << c.Content << " option " << option;
    }
  }
}

// The bounds of the Letter page the renderer draws where a page's box gives
// none.
void ExpectLetter(const TPageBounds& bounds, const char* why) {
  EXPECT_EQ(bounds.Left, 0) << why;
  EXPECT_EQ(bounds.Bottom, 0) << why;
  EXPECT_EQ(bounds.Right, 612) << why;
  EXPECT_EQ(bounds.Top, 792) << why;
}

TEST_F(PageText, TheMediaBoxBoundsTheTextInheritedAndInOrder) {
  TPDFDictionary* parent = fStore.NewDictionary();
  TPDFDictionary* page = fStore.NewDictionary();
  page->SetValue("Parent", Ref(2, parent));
  ExpectLetter(PageTextBounds(page, {}), "no box");
  // Corners in any order, a number read through a reference, a crop box
  // that does not count.
  const std::vector<TPDFObject*> corners = {fStore.NewNumeric(612), Ref(7, fStore.NewNumeric(792)),
                                            fStore.NewNumeric(-10), fStore.NewNumeric(20)};
  parent->SetValue("MediaBox", Ref(3, fStore.NewArrayOf(corners)));
  page->SetValue("CropBox", fStore.NewIntegerArray(std::vector<int32_t>{100, 100, 200, 200}));
  const TPageBounds bounds = PageTextBounds(page, {});
  EXPECT_EQ(bounds.Left, -10);
  EXPECT_EQ(bounds.Bottom, 20);
  EXPECT_EQ(bounds.Right, 612);
  EXPECT_EQ(bounds.Top, 792);
  // The caller's reader resolves the references when given.
  int32_t resolved = 0;
  const TResolveReferenceEvent resolve = [&](TPDFObject* reference) {
    ++resolved;
    return Resolved(reference);
  };
  EXPECT_EQ(PageTextBounds(page, resolve).Left, -10);
  EXPECT_EQ(resolved, 3);
}

// Where the renderer draws a Letter page in place of the page's own box,
// the text is bounded by that page: the page's own box counts, even one
// that holds no rectangle, and a single point sizes no page.
TEST_F(PageText, ABoxThatGivesNoPageBoundsTheTextByLetter) {
  TPDFDictionary* parent = fStore.NewDictionary();
  parent->SetValue("MediaBox", fStore.NewIntegerArray(std::vector<int32_t>{0, 0, 100, 100}));
  TPDFDictionary* page = fStore.NewDictionary();
  page->SetValue("Parent", Ref(2, parent));
  const struct {
    const char* Why;
    std::vector<TPDFObject*> Box;
  } cases[] = {
      {"a name among the numbers",
       {fStore.NewNumeric(0), fStore.NewName("x"), fStore.NewNumeric(1), fStore.NewNumeric(1)}},
      {"three numbers", {fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(300)}},
      {"all zero", {fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(0), fStore.NewNumeric(0)}},
      {"a point away from the origin",
       {fStore.NewNumeric(100), fStore.NewNumeric(100), fStore.NewNumeric(100), fStore.NewNumeric(100)}},
  };
  for (const auto& c : cases) {
    page->SetValue("MediaBox", fStore.NewArrayOf(c.Box));
    ExpectLetter(PageTextBounds(page, {}), c.Why);
  }
  // A box flat on one side only is still the page's.
  page->SetValue("MediaBox", fStore.NewIntegerArray(std::vector<int32_t>{0, 0, 612, 0}));
  EXPECT_EQ(PageTextBounds(page, {}).Top, 0);
}

// A glyph box on a page of [0 0 600 800], mapped by a matrix: it misses the
// page only when it lies wholly beyond one edge; a box that touches an edge
// is on the page, though not within it.
TEST(PageBounds, AMappedBoxMissesThePageOnlyWhollyBeyondAnEdge) {
  const TPageBounds page{0, 0, 600, 800};
  const TPDFMatrix shifted{1, 0, 0, 1, 0, 0}, turned{0, 1, -1, 0, 0, 0}, scaled{10, 0, 0, -10, 0, 800};
  struct TCase {
    const char* What;
    TPDFMatrix Matrix;
    double X0, Y0, X1, Y1;
    bool Misses, Holds;
  } cases[] = {
      {"inside", shifted, 10, 10, 20, 20, false, true},
      {"across the right edge", shifted, 590, 10, 610, 20, false, false},
      {"touching the right edge", shifted, 600, 10, 610, 20, false, false},
      {"past the right edge", shifted, 600.5, 10, 610, 20, true, false},
      {"past the left edge", shifted, -20, 10, -0.5, 20, true, false},
      {"below, its top under the bottom", shifted, 10, -30, 20, -0.1, true, false},
      {"above, its bottom over the top", shifted, 10, 800.1, 20, 830, true, false},
      {"a backward advance that ends on the page", shifted, 5, 10, -5, 20, false, false},
      // Turned a quarter: x runs up the page, y to the left.
      {"turned, across the left edge", turned, 10, -5, 20, 5, false, false},
      {"turned, left of the page", turned, 10, 1, 20, 5, true, false},
      {"turned, above the page", turned, 801, -20, 810, -10, true, false},
      // Flipped and scaled as writers that draw from the top left do.
      {"flipped, on the page", scaled, 1, 1, 2, 2, false, true},
      {"flipped, above the page", scaled, 1, -3, 2, -1, true, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(page.Misses(c.Matrix, c.X0, c.Y0, c.X1, c.Y1), c.Misses) << c.What;
    EXPECT_EQ(page.Holds(c.Matrix, c.X0, c.Y0, c.X1, c.Y1), c.Holds) << c.What;
  }
}

}  // namespace
}  // namespace zarvel
