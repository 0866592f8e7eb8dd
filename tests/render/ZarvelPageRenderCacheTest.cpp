// The page render cache: fonts and glyph masks kept from one page export
// to the next give every page the bytes a render of that page alone gives,
// and a font or content changed between two renders shows in the second.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelSystemFaces.h"
#include "render/ZarvelRenderDrivers.h"
#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel {
namespace {

using testing::Num;
using testing::TPdfBuilder;

// Every render in this file uses this resolution, so cached and uncached renders of a page compare
// byte for byte. At 96 dpi a point is 96/72 pixels: a 200-point side is about 267 pixels, and a
// 3100-point side about 4133.
constexpr int32_t kCacheDpi = 96;

// Wraps content in a stream whose Length is its byte count; for example, "ET" gives /Length 2.
std::string CacheStream(std::string_view content) {
  return "<< /Length " + Num(int64_t(content.size())) + " >>\nstream\n" + std::string(content) + "\nendstream";
}

// Three pages sharing fonts: Times with its own widths (10), a Type 3 font
// of two rectangles (11, procedures 12 and 13) and Helvetica (14), each
// page showing them at other sizes and places. `middleBox` is the media box
// of page two.
std::string ThreePages(const std::string& middleBox = "0 0 200 170") {
  // Page three repeats page one's fonts and sizes from an origin moved by fractions of a point,
  // and it shows "abba". Page two uses other sizes, so the kept glyphs are reached both at the
  // same sizes and at new ones.
  const std::string pages[] = {
      "BT /H 14 Tf 10 170 Td (Kept fonts, page one) Tj /T 11 Tf 0 -20 Td (Times with widths) Tj ET"
      " BT /S 12 Tf 20 100 Td (ab) Tj ET",
      "BT /T 9.5 Tf 12.3 160.7 Td (Page two in Times) Tj /H 20 Tf 0 -30 Td (Bigger) Tj ET"
      " BT /S 20 Tf 40 60 Td (ba) Tj ET",
      "BT /H 14 Tf 10.4 170.2 Td (Kept fonts, page three) Tj /T 11 Tf 0 -20 Td (Times with widths) Tj ET"
      " BT /S 12 Tf 20 100 Td (abba) Tj ET"};
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>");
  // Page p is object 3+2p and its content is object 4+2p. For p = 0, 1 and 2 this gives pages 3, 5
  // and 7 with contents 4, 6 and 8, matching the Kids array. The change cases below rely on this:
  // object 7 is page three and object 8 is its content.
  for (int32_t p = 0; p < 3; ++p) {
    // Page two is smaller: the bitmap memory kept from page one does not fit it.
    pdf.Object(3 + 2 * p, "<< /Type /Page /Parent 2 0 R /MediaBox [" + (p == 1 ? middleBox : "0 0 200 200") +
                              "] /Contents " + Num(4 + 2 * p) +
                              " 0 R /Resources << /Font << /H 14 0 R /T 10 0 R /S 11 0 R >> >> >>");
    pdf.Object(4 + 2 * p, CacheStream(pages[p]));
  }
  // The lambda gives the 26 codes 97 to 122 a width of 520 each, so Times is laid out by these
  // widths and not by its built-in metrics.
  pdf.Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 97 /LastChar 122 /Widths [" +
                     [] {
                       std::string widths;
                       for (int32_t i = 97; i <= 122; ++i) widths += " 520";
                       return widths;
                     }() +
                     "] >>");
  // The FontMatrix scales glyph space by 1/1000, so each 1000-unit square glyph is one text unit.
  // Differences maps code 97 to /a and 98 to /b, whose procedures (12 and 13) each fill one
  // rectangle after d1.
  pdf.Object(11, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
                 " /CharProcs << /a 12 0 R /b 13 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b] >>"
                 " /FirstChar 97 /LastChar 98 /Widths [1000 1000] >>");
  pdf.Object(12, CacheStream("1000 0 0 0 1000 1000 d1 0 0 800 800 re f"));
  pdf.Object(13, CacheStream("1000 0 0 0 1000 1000 d1 100 100 300 700 re f"));
  pdf.Object(14, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 15 /Root 1 0 R");
  return pdf.Text();
}

// Each instance loads its own document from the same text, so a fresh instance renders with
// nothing carried over from another. Loaded holds the load's result; Tree is null when the page
// tree is not a TPDFPageTree.
struct TLoaded {
  explicit TLoaded(const std::string& middleBox = "0 0 200 170") : Document(MakePageTree) {
    Loaded = Document.LoadFromString(ThreePages(middleBox));
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
  }
  TPDFDictionary* Object(int32_t number) { return As<TPDFDictionary>(Document.DoResolveObject(number, 0)); }

  TPDFDocument Document;
  TPDFPageTree* Tree = nullptr;
  bool Loaded = false;
};

// Renders one page as BMP at kCacheDpi. A null cache draws the page with nothing kept from earlier
// renders, which is the reference every cached render is compared to.
std::string Render(TLoaded& doc, int32_t page, TPageRenderCache* cache) {
  TRenderSettings settings;
  settings.Dpi = kCacheDpi;
  settings.Format = int32_t(TRenderFormat::BMP);
  std::string bytes, message;
  EXPECT_TRUE(RenderPageToStream(*doc.Tree, page, settings, bytes, message, cache)) << message;
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

TEST(PageRenderCache, APageAfterTheOthersIsThePageRenderedAlone) {
  TLoaded doc;
  ASSERT_TRUE(doc.Loaded);
  TPageRenderCache cache;
  std::string withCache[3];
  for (int32_t page = 1; page <= 3; ++page) withCache[page - 1] = Render(doc, page, &cache);
  EXPECT_GT(cache.Glyphs.Count(), 0u) << "the glyphs were kept";
  // Backwards too: page 1 after 2 and 3.
  EXPECT_EQ(Render(doc, 1, &cache), withCache[0]);
  for (int32_t page = 1; page <= 3; ++page) {
    // A new document per page, so the uncached render shares neither objects nor caches with the
    // cached run.
    TLoaded fresh;
    EXPECT_EQ(withCache[page - 1], Render(fresh, page, nullptr)) << "page " << page;
  }
}

TEST(PageRenderCache, ChangesBetweenRendersShow) {
  const struct {
    const char* Name;
    std::function<void(TLoaded&)> Change;
  } cases[] = {
      {"a font dictionary edited in place",
       [](TLoaded& doc) { doc.Object(14)->SetValue("BaseFont", doc.Document.Store().GetName("Courier")); }},
      {"one width edited inside its array",
       [](TLoaded& doc) {
         // Item 4 of a Widths array starting at code 97 is the width of code 101, 'e', which
         // appears in "Times with widths" on page three.
         As<TPDFNumeric>(doc.Object(10)->GetValueAs<TPDFArray>("Widths")->GetItem(4))->SetValue(1400);
       }},
      {"a Type 3 glyph procedure given new data",
       [](TLoaded& doc) {
         auto* procedure = As<TPDFStream>(doc.Document.DoResolveObject(12, 0));
         procedure->SetData("1000 0 0 0 1000 1000 d1 0 0 300 900 re f", false);
       }},
      {"a font object replaced by another under its number",
       [](TLoaded& doc) {
         TPDFIndObj* font = doc.Document.FindIndObj(10, 0);
         TPDFDictionary* courier = doc.Document.Store().NewDictionary();
         courier->SetValue("Type", doc.Document.Store().GetName("Font"));
         courier->SetValue("Subtype", doc.Document.Store().GetName("Type1"));
         courier->SetValue("BaseFont", doc.Document.Store().GetName("Courier-Bold"));
         // The indirect object keeps number 10 but now holds a different dictionary, so anything
         // kept under that number must not be reused.
         font->Obj = courier;
       }},
      {"a font removed and the page given a new one",
       [](TLoaded& doc) {
         ASSERT_TRUE(doc.Document.RemoveIndObj(14, 0));
         TPDFStructure& store = doc.Document.Store();
         TPDFDictionary* font = store.NewDictionary();
         font->SetValue("Type", store.GetName("Font"));
         font->SetValue("Subtype", store.GetName("Type1"));
         font->SetValue("BaseFont", store.GetName("Helvetica-Bold"));
         int32_t number = 0, generation = 0;
         // The new dictionary is given an object number here, and page three's /H entry is then
         // pointed at it.
         doc.Document.DoGetObjectNumber(font, number, generation);
         auto* fonts = doc.Object(7)->GetValueAs<TPDFDictionary>("Resources")->GetValueAs<TPDFDictionary>("Font");
         fonts->SetValue("H", store.NewIndRef(number, generation));
       }},
      {"the page's content replaced",
       [](TLoaded& doc) {
         // Object 8 is page three's content stream.
         As<TPDFStream>(doc.Document.DoResolveObject(8, 0))->SetData("0 0 1 rg 20 20 100 100 re f", false);
       }},
  };
  // Each case starts from a new document and cache. Rendering all three pages fills the cache
  // before the change is made.
  for (const auto& c : cases) {
    TLoaded doc;
    ASSERT_TRUE(doc.Loaded) << c.Name;
    TPageRenderCache cache;
    for (int32_t page = 1; page <= 3; ++page) Render(doc, page, &cache);
    // Page three has already been rendered once, so this render is drawn from what the cache kept.
    const std::string before = Render(doc, 3, &cache);
    c.Change(doc);
    const std::string after = Render(doc, 3, &cache);
    EXPECT_NE(after, before) << c.Name << ": the change shows";
    EXPECT_EQ(after, Render(doc, 3, nullptr)) << c.Name << ": as a render without the cache draws it";
    EXPECT_EQ(Render(doc, 1, &cache), Render(doc, 1, nullptr)) << c.Name << ": page 1";
  }
}

TEST(PageRenderCache, PagesLeftAfterADeletionRenderAsAlone) {
  TLoaded doc;
  ASSERT_TRUE(doc.Loaded);
  TPageRenderCache cache;
  for (int32_t page = 1; page <= 3; ++page) Render(doc, page, &cache);
  // Deleting the pages leaves one page, which is then page 1.
  ASSERT_TRUE(doc.Tree->DeletePages(1, 2));
  ASSERT_EQ(doc.Tree->PageCount(), 1);
  EXPECT_EQ(Render(doc, 1, &cache), Render(doc, 1, nullptr));
}

// Page two here is 3100 points square: its bitmap at 96 dpi passes the
// size from which a page is drawn without what earlier pages left.
TEST(PageRenderCache, ALargePageKeepsNothingOfThePagesBefore) {
  TLoaded doc("0 0 3100 3100");
  ASSERT_TRUE(doc.Loaded);
  TPageRenderCache cache;
  Render(doc, 1, &cache);
  Render(doc, 3, &cache);
  // Read before the large page is rendered; a rise in the count shows the installed faces were
  // parsed again instead of taken from the cache.
  const size_t parsesBefore = SystemFaceParseCount();
  const std::string large = Render(doc, 2, &cache);
  EXPECT_GT(SystemFaceParseCount(), parsesBefore) << "the cached installed faces were let go too";
  // A new, empty cache that renders only page two gives the counts that the emptied cache must
  // match.
  TPageRenderCache alone;
  EXPECT_EQ(Render(doc, 2, &alone), large);
  EXPECT_EQ(cache.Glyphs.Count(), alone.Glyphs.Count()) << "only the large page's own glyphs are kept";
  EXPECT_EQ(cache.Fonts->SourceBytes(), alone.Fonts->SourceBytes()) << "only its own fonts";
  // The caches fill again from the next page on.
  EXPECT_EQ(Render(doc, 3, &cache), Render(doc, 3, nullptr));
  // After page three, the cache holds more glyphs than the large page alone.
  EXPECT_GT(cache.Glyphs.Count(), alone.Glyphs.Count());
}

}  // namespace
}  // namespace zarvel
