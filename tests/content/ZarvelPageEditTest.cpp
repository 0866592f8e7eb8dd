// Page operations of the page tree, judged from outside: the saved file is
// checked by qpdf, its page order read back with pdftotext from pages that
// show "Page N", its boxes and rotation with pdfinfo; in memory every /Count
// and /Parent of the tree is checked against what the nodes hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

std::string Stream(std::string_view dictionary, std::string_view data) {
  return "<< " + std::string(dictionary) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}

// A file whose pages show "Page N", grouped under /Pages nodes of `fanout`
// pages (one flat root when fanout >= pages). The nodes hold the /MediaBox
// [0 0 600 800] their pages inherit. Pages 1 and 2 also draw one shared form
// XObject showing "Shared"; page 1 carries a text annotation with a popup.
std::string TextPdf(int32_t pages, int32_t fanout) {
  TPdfBuilder pdf;
  const bool flat = fanout >= pages;
  const int32_t nodes = flat ? 0 : (pages + fanout - 1) / fanout;
  const int32_t firstNode = 7;
  const int32_t firstPage = firstNode + nodes;
  auto pageNumber = [&](int32_t p) { return firstPage + 2 * (p - 1); };
  auto parentOf = [&](int32_t p) { return flat ? 2 : firstNode + (p - 1) / fanout; };
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string rootKids;
  if (flat) {
    for (int32_t p = 1; p <= pages; ++p) rootKids += std::to_string(pageNumber(p)) + " 0 R ";
  } else {
    for (int32_t n = 0; n < nodes; ++n) rootKids += std::to_string(firstNode + n) + " 0 R ";
  }
  pdf.Object(2, "<< /Type /Pages /Kids [" + rootKids + "] /Count " + std::to_string(pages) +
                    (flat ? " /MediaBox [0 0 600 800]" : "") + " >>");
  pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(4, Stream("/Type /XObject /Subtype /Form /BBox [0 0 600 800] /Resources << /Font << /F1 3 0 R >> >>",
                       "BT /F1 12 Tf 72 500 Td (Shared) Tj ET"));
  pdf.Object(5, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (Note) /Popup 6 0 R /P " +
                    std::to_string(pageNumber(1)) + " 0 R >>");
  pdf.Object(6, "<< /Type /Annot /Subtype /Popup /Rect [40 40 200 100] /Parent 5 0 R >>");
  for (int32_t n = 0; n < nodes; ++n) {
    std::string kids;
    int32_t count = 0;
    for (int32_t p = n * fanout + 1; p <= std::min(pages, (n + 1) * fanout); ++p, ++count)
      kids += std::to_string(pageNumber(p)) + " 0 R ";
    pdf.Object(firstNode + n, "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " + std::to_string(count) +
                                  " /MediaBox [0 0 600 800] >>");
  }
  for (int32_t p = 1; p <= pages; ++p) {
    std::string text = "BT /F1 20 Tf 72 700 Td (Page " + std::to_string(p) + ") Tj ET";
    if (p <= 2) text += "\nq /Fm Do Q";
    pdf.Object(pageNumber(p), "<< /Type /Page /Parent " + std::to_string(parentOf(p)) + " 0 R /Contents " +
                                  std::to_string(pageNumber(p) + 1) +
                                  " 0 R /Resources << /Font << /F1 3 0 R >> /XObject << /Fm 4 0 R >> >>" +
                                  (p == 1 ? " /Annots [5 0 R 6 0 R]" : "") + " >>");
    pdf.Object(pageNumber(p) + 1, Stream("", text));
  }
  pdf.Table("/Size " + std::to_string(firstPage + 2 * pages) + " /Root 1 0 R");
  return pdf.Text();
}

struct TPageEditLoaded {
  explicit TPageEditLoaded(const std::string& text) {
    EXPECT_TRUE(Document.LoadFromString(text));
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
  }
  TPDFDocument Document{MakePageTree};
  TPDFPageTree* Tree = nullptr;
};

// Counts the pages under `node`, failing when a /Count or a /Parent does not
// match what the nodes hold.
int32_t CheckNode(TPDFDictionary* node, int32_t depth = 0) {
  if (depth > 10) {
    ADD_FAILURE() << "tree too deep";
    return 0;
  }
  int32_t pages = 0;
  auto* kids = node->GetValueAs<TPDFArray>("Kids");
  for (int32_t i = 0; kids && i < kids->Count(); ++i) {
    auto* ref = As<TPDFIndRef>(kids->GetItem(i));
    auto* kid = ref ? As<TPDFDictionary>(ref->Resolve()) : nullptr;
    if (!kid) continue;
    const auto* parent = As<TPDFIndRef>(kid->GetValue("Parent"));
    EXPECT_TRUE(parent && parent->RefNumber() == node->ObjectNumber()) << "kid " << ref->RefNumber();
    pages += kid->GetTypeName() == "Pages" ? CheckNode(kid, depth + 1) : 1;
  }
  EXPECT_EQ(node->GetInteger("Count", -1), pages) << "node " << node->ObjectNumber();
  return pages;
}

// The text of each page of `file` as pdftotext reads it.
std::vector<std::string> PageTexts(const std::string& file) {
  std::string out;
  EXPECT_EQ(RunTool("pdftotext -layout " + ShellQuote(file) + " -", &out), 0);
  std::vector<std::string> pages;
  std::string page;
  for (char c : out) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;
}

// N of "Page N" on each page; 0 for a page without it.
std::vector<int32_t> PageLabels(const std::vector<std::string>& texts) {
  std::vector<int32_t> labels;
  for (const std::string& text : texts) {
    int32_t label = 0;
    for (size_t at = text.find("Page "); at != std::string::npos && label == 0; at = text.find("Page ", at + 1)) {
      for (size_t i = at + 5; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        label = label * 10 + (text[i] - '0');
    }
    labels.push_back(label);
  }
  return labels;
}

// Saves the document, has qpdf check it and gives the per-page texts.
std::vector<std::string> SaveAndRead(TPDFDocument& document, const TTempDir& dir) {
  std::string saved;
  EXPECT_TRUE(document.SaveToString(saved));
  const std::string file = dir.File("out.pdf");
  WriteWholeFile(file, saved);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  return PageTexts(file);
}

bool HaveTools() { return HasTool("qpdf") && HasTool("pdftotext") && HasTool("pdfinfo"); }

struct TShapeCase {
  const char* Name;
  std::function<void(TPDFPageTree&)> Operation;
  std::vector<int32_t> Expected;
};

TEST(PageEditTest, OperationsKeepTreeAndOrder) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf, pdftotext or pdfinfo missing";
  const std::vector<TShapeCase> cases = {
      {"insert 2 at 1", [](TPDFPageTree& t) { t.InsertPages(1, 2, 300, 400); }, {0, 0, 1, 2, 3, 4, 5, 6}},
      {"insert 1 at 4", [](TPDFPageTree& t) { t.InsertPages(4, 1, 300, 400); }, {1, 2, 3, 0, 4, 5, 6}},
      {"append 1", [](TPDFPageTree& t) { t.InsertPages(7, 1, 300, 400); }, {1, 2, 3, 4, 5, 6, 0}},
      {"delete 2..3", [](TPDFPageTree& t) { t.DeletePages(2, 2); }, {1, 4, 5, 6}},
      {"delete 3..5", [](TPDFPageTree& t) { t.DeletePages(3, 3); }, {1, 2, 6}},
      {"delete past end", [](TPDFPageTree& t) { t.DeletePages(5, 10); }, {1, 2, 3, 4}},
      {"move 1 to 6", [](TPDFPageTree& t) { t.MovePage(1, 6); }, {2, 3, 4, 5, 6, 1}},
      {"move 6 to 1", [](TPDFPageTree& t) { t.MovePage(6, 1); }, {6, 1, 2, 3, 4, 5}},
      {"move 2 to 5", [](TPDFPageTree& t) { t.MovePage(2, 5); }, {1, 3, 4, 5, 2, 6}},
      {"move 5 to 2", [](TPDFPageTree& t) { t.MovePage(5, 2); }, {1, 5, 2, 3, 4, 6}},
      {"move 3 beyond the end", [](TPDFPageTree& t) { t.MovePage(3, 99); }, {1, 2, 4, 5, 6, 3}},
      {"hide 3",
       [](TPDFPageTree& t) {
         t.SelectPage(3);
         t.HidePage();
       },
       {1, 2, 4, 5, 6}},
      {"clone 2..3 twice", [](TPDFPageTree& t) { t.ClonePages(2, 3, 2); }, {1, 2, 3, 4, 5, 6, 2, 3, 2, 3}},
      {"copy 4", [](TPDFPageTree& t) { t.CopyPage(4); }, {1, 2, 3, 4, 5, 6, 4}},
      {"ten moves and deletes",
       [](TPDFPageTree& t) {
         t.MovePage(6, 1);
         t.DeletePages(2, 1);
         t.InsertPages(3, 2, 300, 400);
         t.MovePage(1, 7);
         t.DeletePages(1, 1);
       },
       {0, 0, 3, 4, 5, 6}},
  };
  TTempDir dir;
  for (int32_t fanout : {100, 2, 4}) {
    const std::string source = TextPdf(6, fanout);
    for (const TShapeCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", fanout " + std::to_string(fanout));
      TPageEditLoaded doc(source);
      ASSERT_NE(doc.Tree, nullptr);
      c.Operation(*doc.Tree);
      EXPECT_EQ(CheckNode(doc.Tree->Root()), static_cast<int32_t>(c.Expected.size()));
      EXPECT_EQ(doc.Tree->PageCount(), static_cast<int32_t>(c.Expected.size()));
      EXPECT_EQ(PageLabels(SaveAndRead(doc.Document, dir)), c.Expected);
    }
  }
}

TEST(PageEditTest, InsertedPagesAreSelectedAndOwnTheirResources) {
  TPageEditLoaded doc(TextPdf(2, 100));
  doc.Tree->InsertPages(1, 3, 300, 400);
  EXPECT_EQ(doc.Tree->PageCount(), 5);
  EXPECT_EQ(doc.Tree->CurrentPageNumber(), 1);
  EXPECT_NE(doc.Tree->GetPage(1)->GetValue("Resources", true), doc.Tree->GetPage(2)->GetValue("Resources", true));
  // The old first page is now page 4, and its content is untouched.
  EXPECT_EQ(doc.Tree->GetPage(4)->GetValueAs<TPDFArray>("Annots")->Count(), 2);
  doc.Tree->SelectPage(2);
  EXPECT_EQ(doc.Tree->GetPageWidth(), 300);
  EXPECT_EQ(doc.Tree->GetPageHeight(), 400);
  // Out of range: nothing is inserted, the selection stays.
  doc.Tree->InsertPages(9, 1, 300, 400);
  EXPECT_EQ(doc.Tree->PageCount(), 5);
  EXPECT_EQ(doc.Tree->CurrentPageNumber(), 2);
}

// A clone shares its source's streams; deleting either must leave the other
// showing all it showed, the directly drawn text and the shared form alike.
TEST(PageEditTest, DeletingCloneOrSourceKeepsTheOthersContent) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf, pdftotext or pdfinfo missing";
  struct TOrder {
    const char* Name;
    int32_t Deleted;
  };
  TTempDir dir;
  for (const TOrder& order : {TOrder{"source first", 1}, TOrder{"clone first", 3}}) {
    SCOPED_TRACE(order.Name);
    TPageEditLoaded doc(TextPdf(2, 100));
    ASSERT_TRUE(doc.Tree->ClonePages(1, 1, 1));
    ASSERT_EQ(doc.Tree->PageCount(), 3);
    // The clone is selected, drawing into a layer that its source lacks.
    EXPECT_EQ(doc.Tree->CurrentPageNumber(), 3);
    TPDFStream* drawn = doc.Tree->Layer(doc.Tree->SelectedLayer());
    ASSERT_NE(drawn, nullptr);
    EXPECT_GT(drawn->ObjectNumber(), 0);
    const std::string sourceContents = doc.Tree->GetPage(1)->GetValue("Contents", true)->Text();
    EXPECT_EQ(sourceContents.find(" " + std::to_string(drawn->ObjectNumber()) + " 0 R"), std::string::npos);
    ASSERT_TRUE(doc.Tree->DeletePages(order.Deleted, 1));
    std::vector<std::string> texts = SaveAndRead(doc.Document, dir);
    ASSERT_EQ(texts.size(), 2u);
    const size_t survivor = order.Deleted == 1 ? 1 : 0;
    EXPECT_NE(texts[survivor].find("Page 1"), std::string::npos) << texts[survivor];
    EXPECT_NE(texts[survivor].find("Shared"), std::string::npos) << texts[survivor];
    EXPECT_NE(texts[1 - survivor].find("Shared"), std::string::npos) << texts[1 - survivor];
  }
}

TEST(PageEditTest, CopyGetsItsOwnAnnotations) {
  TPageEditLoaded doc(TextPdf(2, 2));
  TPDFDictionary* source = doc.Tree->GetPage(1);
  ASSERT_TRUE(doc.Tree->CopyPage(1));
  ASSERT_EQ(doc.Tree->PageCount(), 3);
  TPDFDictionary* copy = doc.Tree->GetPage(3);
  ASSERT_NE(copy, source);
  EXPECT_EQ(CheckNode(doc.Tree->Root()), 3);
  // What the source inherited from its node comes along.
  doc.Tree->SelectPage(3);
  EXPECT_EQ(doc.Tree->HasPageBox("MediaBox"), 1);
  EXPECT_EQ(doc.Tree->GetPageBox("MediaBox", 3), 800);
  auto* sourceAnnots = source->GetValueAs<TPDFArray>("Annots");
  auto* copyAnnots = copy->GetValueAs<TPDFArray>("Annots");
  ASSERT_TRUE(sourceAnnots && copyAnnots);
  ASSERT_EQ(copyAnnots->Count(), 2);
  auto* text = As<TPDFDictionary>(As<TPDFIndRef>(copyAnnots->GetItem(0))->Resolve());
  auto* popup = As<TPDFDictionary>(As<TPDFIndRef>(copyAnnots->GetItem(1))->Resolve());
  ASSERT_TRUE(text && popup);
  EXPECT_NE(text, As<TPDFIndRef>(sourceAnnots->GetItem(0))->Resolve());
  EXPECT_EQ(As<TPDFIndRef>(text->GetValue("P"))->RefNumber(), copy->ObjectNumber());
  EXPECT_EQ(As<TPDFIndRef>(text->GetValue("Popup"))->RefNumber(), popup->ObjectNumber());
  EXPECT_EQ(As<TPDFIndRef>(popup->GetValue("Parent"))->RefNumber(), text->ObjectNumber());
  // The source's annotations still belong to the source.
  auto* sourceText = As<TPDFDictionary>(As<TPDFIndRef>(sourceAnnots->GetItem(0))->Resolve());
  EXPECT_EQ(As<TPDFIndRef>(sourceText->GetValue("P"))->RefNumber(), source->ObjectNumber());
}

TEST(PageEditTest, OperationsOnPagesThatDoNotExistChangeNothing) {
  TPageEditLoaded doc(TextPdf(3, 2));
  const std::string before = doc.Tree->Root()->Text();
  EXPECT_FALSE(doc.Tree->CopyPage(0));
  EXPECT_FALSE(doc.Tree->CopyPage(4));
  EXPECT_FALSE(doc.Tree->ClonePages(2, 4, 1));
  EXPECT_FALSE(doc.Tree->ClonePages(1, 3, 1000000));
  EXPECT_FALSE(doc.Tree->DeletePages(4, 1));
  EXPECT_FALSE(doc.Tree->DeletePages(1, 0));
  EXPECT_FALSE(doc.Tree->MovePage(0, 1));
  EXPECT_FALSE(doc.Tree->MovePage(4, 1));
  EXPECT_EQ(doc.Tree->Root()->Text(), before);
  EXPECT_EQ(CheckNode(doc.Tree->Root()), 3);
}

// Hostile trees: a /Kids entry naming the root again and /Parent entries
// that loop must end every walk, with /Count never going negative.
TEST(PageEditTest, CyclicTreesEndEveryWalk) {
  const std::vector<std::string> shapes = {
      // Node 3 lists the root among its kids; page 4's /Parent is itself.
      "<< /Type /Pages /Kids [2 0 R 4 0 R] /Count 5 /Parent 3 0 R >>|<< /Type /Page /Parent 4 0 R >>",
      // Node 3 is its own parent and holds itself.
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 /Parent 3 0 R >>|<< /Type /Page /Parent 3 0 R >>",
  };
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape);
    const size_t bar = shape.find('|');
    TPdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 6 /Parent 2 0 R >>");
    pdf.Object(3, shape.substr(0, bar));
    pdf.Object(4, shape.substr(bar + 1));
    pdf.Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    pdf.Table("/Size 6 /Root 1 0 R");
    TPageEditLoaded doc(pdf.Text());
    ASSERT_NE(doc.Tree, nullptr);
    TPDFPageTree& tree = *doc.Tree;
    tree.SelectPage(1);
    EXPECT_EQ(tree.HasPageBox("MediaBox"), 0);
    EXPECT_EQ(tree.GetPageBox("ArtBox", 2), 0);
    tree.SetPageBox("MediaBox", 0, 50, 50, 50);
    for (int32_t page : {1, 2, 6}) {
      tree.MovePage(page, 1);
      tree.InsertPages(page, 1, 10, 10);
      tree.CopyPage(page);
      tree.DeletePages(page, 1);
      tree.SelectPage(page);
      tree.HidePage();
    }
    tree.ClonePages(1, 1, 2);
    EXPECT_GE(tree.Root()->GetInteger("Count", -1), 0);
  }
}

// A root /Count that claims every int32_t on a one-page tree: the count is
// bounded by the document's objects, so loops over the pages end and adding
// a page after the last one does not run past the int32_t range.
TEST(PageEditTest, LyingRootCountIsBoundedByTheObjects) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  pdf.Table("/Size 4 /Root 1 0 R");
  TPageEditLoaded doc(pdf.Text());
  ASSERT_NE(doc.Tree, nullptr);
  TPDFPageTree& tree = *doc.Tree;
  const int32_t before = tree.PageCount();
  EXPECT_GE(before, 1);
  EXPECT_LE(before, doc.Document.GetObjectCount());
  tree.InsertPages(before + 1, 1, 10, 10);
  EXPECT_GT(tree.PageCount(), before);
  EXPECT_NE(tree.GetPage(1), nullptr);
}

TEST(PageEditTest, BoxesAndRotationReadBackByPdfinfo) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf, pdftotext or pdfinfo missing";
  TPageEditLoaded doc(TextPdf(3, 2));
  TPDFPageTree& tree = *doc.Tree;
  tree.SelectPage(1);
  EXPECT_EQ(tree.HasPageBox("MediaBox"), 2);
  EXPECT_EQ(tree.HasPageBox("CropBox"), 0);
  // Without a TrimBox or CropBox the media box answers.
  EXPECT_EQ(tree.GetPageBox("TrimBox", 2), 600);
  tree.SetCropBox(10, 700, 300, 400);
  EXPECT_EQ(tree.HasPageBox("CropBox"), 1);
  struct TComponent {
    const char* Box;
    int32_t Index;
    double Value;
  };
  for (const TComponent& c :
       {TComponent{"CropBox", 0, 10}, TComponent{"CropBox", 1, 700}, TComponent{"CropBox", 2, 300},
        TComponent{"CropBox", 3, 400}, TComponent{"CropBox", 4, 310}, TComponent{"CropBox", 5, 300},
        TComponent{"TrimBox", 2, 300}, TComponent{"MediaBox", 2, 600}}) {
    EXPECT_EQ(tree.GetPageBox(c.Box, c.Index), c.Value) << c.Box << " " << c.Index;
  }
  // The inherited media box is changed where it is: page 2 shares the node.
  tree.SetPageBox("MediaBox", 0, 500, 400, 500);
  EXPECT_EQ(tree.HasPageBox("MediaBox"), 2);
  EXPECT_EQ(tree.GetPageWidth(), 400);
  tree.SetPageBox("TrimBox", 20, 480, 360, 460);
  EXPECT_TRUE(tree.RotatePage(90));
  EXPECT_FALSE(tree.RotatePage(45));
  EXPECT_EQ(tree.PageRotation(), 90);
  tree.SelectPage(3);
  tree.SetPageWidth(500);
  EXPECT_TRUE(tree.RotatePage(-90));

  TTempDir dir;
  std::string saved;
  ASSERT_TRUE(doc.Document.SaveToString(saved));
  const std::string file = dir.File("boxes.pdf");
  WriteWholeFile(file, saved);
  auto boxes = testing::PdfInfoBoxes(file, 3);
  EXPECT_EQ(boxes["1 MediaBox"], "0.00 0.00 400.00 500.00");
  EXPECT_EQ(boxes["1 CropBox"], "10.00 300.00 310.00 500.00");  // cut to the media box
  EXPECT_EQ(boxes["1 TrimBox"], "20.00 20.00 380.00 480.00");
  EXPECT_EQ(boxes["1 rot"], "90");
  EXPECT_EQ(boxes["2 MediaBox"], "0.00 0.00 400.00 500.00");
  EXPECT_EQ(boxes["3 MediaBox"], "0.00 0.00 500.00 800.00");
  EXPECT_EQ(boxes["3 rot"], "270");
}

// Real files from the system's documentation, loaded, reordered and cut:
// every remaining page shows the text it showed before.
TEST(PageEditTest, RealFilesKeepPageTextsThroughMovesAndDeletes) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf, pdftotext or pdfinfo missing";
  const std::vector<std::string> candidates = {"/usr/share/doc/libtasn1-doc/libtasn1.pdf",
                                               "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",
                                               "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf"};
  int32_t tested = 0;
  TTempDir dir;
  for (const std::string& path : candidates) {
    const std::string original = testing::ReadWholeFile(path);
    if (original.empty()) continue;
    SCOPED_TRACE(path);
    const std::vector<std::string> before = PageTexts(path);
    const int32_t count = static_cast<int32_t>(before.size());
    if (count < 5) continue;
    ++tested;
    TPageEditLoaded doc(original);
    ASSERT_EQ(doc.Tree->PageCount(), count);
    // Last page first, page 3 (old 2) gone, a copy of the new first at the end.
    ASSERT_TRUE(doc.Tree->MovePage(count, 1));
    ASSERT_TRUE(doc.Tree->DeletePages(3, 1));
    ASSERT_TRUE(doc.Tree->CopyPage(1));
    std::vector<std::string> expected = {before[static_cast<size_t>(count - 1)], before[0]};
    for (int32_t i = 2; i < count - 1; ++i) expected.push_back(before[static_cast<size_t>(i)]);
    expected.push_back(before[static_cast<size_t>(count - 1)]);
    const std::vector<std::string> after = SaveAndRead(doc.Document, dir);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << "page " << i + 1;
  }
  if (tested == 0) GTEST_SKIP() << "no real PDF of 5 pages or more found";
}

}  // namespace
}  // namespace zarvel
