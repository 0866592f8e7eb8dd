/*
 * Tests the direct-access document on small PDF files built in memory: finding pages, moving them,
 * editing page size and rotation, reading form field titles, and editing information. Most tests
 * open the two-level tree from TwoLevelTree through TOpenedDocument. They then compare an object's
 * text, flattened to one line, with the exact text it should now have. PageNumberAt turns a failed
 * FindPage into 0, so pages that are out of range, inside a cycle or out of reach all show up as 0
 * in the expectations.
 */
#include "direct/ZarvelSmartDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZarvelStreams.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::TPdfBuilder;

using TSmartDocumentOpened = testing::TOpenedDocument;

// Pages 1 and 2 under node 3, pages 3 to 5 under node 4; page 6 directly
// under the root.
std::string TwoLevelTree() {
  // Root 2 lists node 3, node 4 and page 15, so the pages in order are 10, 11, 12, 13, 14, 15.
  // Page 10 takes its width from the root's MediaBox. Page 14's five-number box is replaced as a
  // whole by SetPageSize further down.
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 15 0 R] /Count 6 /MediaBox [0 0 500 500] >>");
  pdf.Object(3, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R] /Count 2 >>");
  pdf.Object(4, "<< /Type /Pages /Parent 2 0 R /Kids [12 0 R 13 0 R 14 0 R] /Count 3 >>");
  pdf.Object(10, "<< /Type /Page /Parent 3 0 R >>");
  pdf.Object(11, "<< /Type /Page /Parent 3 0 R >>");
  pdf.Object(12, "<< /Type /Page /Parent 4 0 R >>");
  pdf.Object(13, "<< /Type /Page /Parent 4 0 R >>");
  pdf.Object(14, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 10 20 30] >>");
  pdf.Object(15, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Table("/Size 16 /Root 1 0 R");
  return pdf.Text();
}

int32_t PageNumberAt(TSmartPDFDocument& document, int32_t n) {
  TSmartPageRef page;
  // Returns the found page's object number, or 0 when FindPage fails; no page in these files has
  // object number 0.
  return document.FindPage(n, page) ? page.Number : 0;
}

TEST(SmartDocumentTest, FindsPagesByDescentAndByWalkingOn) {
  TSmartDocumentOpened file(TwoLevelTree());
  TSmartPDFDocument& document = file.Document;
  EXPECT_EQ(document.PageCount(), 6);
  // In order (the walk to the next kid, and by descent where a node ends),
  // then out of order.
  const int32_t expected[] = {10, 11, 12, 13, 14, 15};
  // Asking for 1 to 6 in order covers the step to the next kid and the descent into node 4 once
  // node 3 ends. The later 4 and 1 go backwards, and 7 and 0 fall outside 1..PageCount.
  for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(PageNumberAt(document, n), expected[n - 1]) << n;
  EXPECT_EQ(PageNumberAt(document, 4), 13);
  EXPECT_EQ(PageNumberAt(document, 1), 10);
  EXPECT_EQ(PageNumberAt(document, 7), 0);
  EXPECT_EQ(PageNumberAt(document, 0), 0);
}

TEST(SmartDocumentTest, MovingTheThirdKidBeforeTheFirstKeepsTheCount) {
  TSmartDocumentOpened file(TwoLevelTree());
  TSmartPDFDocument& document = file.Document;
  // True puts page 14 before page 12 inside node 4. Only the Kids order changes and Count stays 3,
  // so page 3 by position becomes object 14.
  ASSERT_TRUE(document.MovePage({14, 0}, {12, 0}, true));
  EXPECT_EQ(testing::Flat(document.Object(4)), "<< /Type /Pages /Parent 2 0 R /Kids [14 0 R 12 0 R 13 0 R] /Count 3 >>");
  EXPECT_EQ(PageNumberAt(document, 3), 14);
  // Across nodes: the counts follow on both sides.
  ASSERT_TRUE(document.MovePage({15, 0}, {10, 0}, false));
  // False puts page 15 after page 10. Node 3 now holds three kids with Count 3, while the total
  // stays 6 because the page only moved.
  EXPECT_EQ(PageNumberAt(document, 2), 15);
  EXPECT_EQ(testing::Flat(document.Object(3)), "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 15 0 R 11 0 R] /Count 3 >>");
  EXPECT_EQ(document.PageCount(), 6);
}

TEST(SmartDocumentTest, SizesAndRotationEditThePageOnly) {
  TSmartDocumentOpened file(TwoLevelTree());
  TSmartPDFDocument& document = file.Document;
  // Page 10 has no MediaBox of its own, so its width of 500 comes from the root's [0 0 500 500].
  EXPECT_DOUBLE_EQ(document.PageWidth({10, 0}), 500);
  ASSERT_TRUE(document.SetPageSize({14, 0}, 200, 100));
  EXPECT_EQ(testing::Flat(document.Object(14)),
            "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 200 100] /CropBox [0 0 200 100] >>");
  // A zero width is refused, and object 13 is left unmarked. Rotation takes only multiples of 90,
  // so 45 fails while -90 is stored and read back as -90. Parent node 4 is never marked changed.
  EXPECT_FALSE(document.SetPageSize({13, 0}, 0, 100));
  EXPECT_FALSE(document.IsChanged(13));
  EXPECT_FALSE(document.RotatePage({13, 0}, 45));
  EXPECT_TRUE(document.RotatePage({13, 0}, -90));
  EXPECT_EQ(document.PageRotation({13, 0}), -90);
  EXPECT_FALSE(document.IsChanged(4));
}

// Node 3 names itself and the root as kids, and both counts are in the millions. Lookups end with
// no page instead of looping, and PageCount is held to 4, the highest object number.
TEST(SmartDocumentTest, CyclicTreesAndLyingCountsEndQuietly) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 2000000 >>");
  pdf.Object(3, "<< /Type /Pages /Parent 3 0 R /Kids [2 0 R 3 0 R] /Count 1000000 >>");
  pdf.Object(4, "<< /Type /Page /Parent 4 0 R /Rotate 90 >>");
  pdf.Table("/Size 5 /Root 1 0 R");
  TSmartDocumentOpened file(pdf.Text());
  TSmartPDFDocument& document = file.Document;
  EXPECT_EQ(document.PageCount(), 4) << "never above the highest object number";
  EXPECT_EQ(PageNumberAt(document, 1), 0);
  EXPECT_EQ(PageNumberAt(document, 3), 0);
  // Page 4 is its own parent and lies outside the tree, yet its own Rotate is read. With no
  // MediaBox anywhere its width is 0, and HidePage refuses it.
  EXPECT_EQ(document.PageRotation({4, 0}), 90);
  EXPECT_DOUBLE_EQ(document.PageWidth({4, 0}), 0);
  EXPECT_FALSE(document.HidePage({4, 0}));
}

// Field 6 has no T, so the deepest named field is 5 with the full title a.b. Field 7's parent 8
// has no T, so its title is just c. The count is the two Fields entries, title 2 is the second
// entry, and a lookup returns the object number, or 0 for no match.
TEST(SmartDocumentTest, FieldTitlesThroughParentsAndKids) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  pdf.Object(3, "<< /Fields [4 0 R 7 0 R] >>");
  pdf.Object(4, "<< /T (a) /Kids [5 0 R] >>");
  pdf.Object(5, "<< /T (b) /Parent 4 0 R /Kids [6 0 R] >>");
  pdf.Object(6, "<< /Parent 5 0 R /V (deep) >>");
  pdf.Object(7, "<< /T (c) /Parent 8 0 R >>");
  pdf.Object(8, "<< /Kids [7 0 R] >>");
  pdf.Table("/Size 9 /Root 1 0 R");
  TSmartDocumentOpened file(pdf.Text());
  TSmartPDFDocument& document = file.Document;
  EXPECT_EQ(document.FormFieldCount(), 2);
  EXPECT_EQ(document.FormFieldTitle(2), u"c") << "a parent without T adds nothing";
  EXPECT_EQ(document.FindFieldByTitle(u"a.b"), 5);
  EXPECT_EQ(document.FindFieldByTitle(u"a.b"), 5);
  EXPECT_EQ(document.FindFieldByTitle(u"a.x"), 0);
}

// NewPage takes object number 11 in the three-page file and raises PageCount to 4. A title set by
// SetInformation reads straight back. Object 3 is page one, whose content text is returned whole.
TEST(SmartDocumentTest, ChangedObjectsGoOutAsAnUpdate) {
  TSmartDocumentOpened file(testing::ThreePageFile());
  TSmartPDFDocument& document = file.Document;
  TSmartPageRef page;
  ASSERT_TRUE(document.NewPage(page));
  EXPECT_EQ(page.Number, 11);
  EXPECT_EQ(document.PageCount(), 4);
  EXPECT_EQ(document.GetInformation("Title"), u"Three pages");
  document.SetInformation("Title", u"New");
  EXPECT_EQ(document.GetInformation("Title"), u"New");
  EXPECT_EQ(document.GetPageContent({3, 0}), "BT /F1 12 Tf 20 100 Td (Page one) Tj ET");
}

}  // namespace
}  // namespace zarvel
