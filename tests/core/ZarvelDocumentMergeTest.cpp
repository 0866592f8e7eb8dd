// Merging documents, copying page ranges and unsharing content streams,
// checked from outside: qpdf for structure, pdfinfo for page counts and
// pdftotext for the text of every page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelNameTree.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::Num;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;

// Tests that save files and read them back need Ghostscript, qpdf, pdftotext and pdfinfo, and skip
// when any is missing.
bool ToolsPresent() { return HasTool("gs") && HasTool("qpdf") && HasTool("pdftotext") && HasTool("pdfinfo"); }

// A PDF written by Ghostscript whose page k shows "<word> k".
std::string MakeTextPdf(const TTempDir& dir, const std::string& word, int32_t pages) {
  const std::string path = dir.File(word + ".pdf");
  // A PostScript loop from 1 to pages: each pass shows the word and a space, then the loop counter
  // converted to text with cvs, and ends the page. Page k therefore reads "<word> k".
  const std::string program = "/Helvetica findfont 24 scalefont setfont 1 1 " + Num(pages) + " { 72 700 moveto (" +
                              word + " ) show 3 string cvs show showpage } for";
  EXPECT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(path) + " -c " + ShellQuote(program)),
            0);
  return path;
}

std::string PageText(const std::string& path, int32_t page) {
  std::string text;
  // pdftotext limited to one page with -f and -l and writing to standard output ("-").
  RunTool("pdftotext -f " + Num(page) + " -l " + Num(page) + " " + ShellQuote(path) + " -", &text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' ')) text.pop_back();
  return text;
}

// Saves, has qpdf check the file and returns the text of each page.
std::vector<std::string> SaveAndReadPages(TPDFDocument& document, const std::string& path) {
  EXPECT_TRUE(document.SaveToFile(Utf8ToUnicodeNoBom(path)));
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
  std::string info;
  RunTool("pdfinfo " + ShellQuote(path), &info);
  // The spacing matches pdfinfo's "Pages:" line exactly, so the saved file must hold the page
  // count the document reports.
  EXPECT_NE(info.find("Pages:           " + Num(document.PageCount()) + "\n"), std::string::npos) << info;
  std::vector<std::string> pages;
  for (int32_t p = 1; p <= document.PageCount(); ++p) pages.push_back(PageText(path, p));
  return pages;
}

std::unique_ptr<TPDFDocument> Load(const std::string& path) {
  // MakePageTree is passed to every document in these tests to build its page tree.
  auto document = std::make_unique<TPDFDocument>(MakePageTree);
  EXPECT_TRUE(document->LoadFromString(ReadWholeFile(path))) << path;
  return document;
}

TEST(DocumentMerge, AppendsEveryPageInOrder) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  auto first = Load(MakeTextPdf(dir, "Alpha", 3));
  // A second writer: qpdf rewrites Ghostscript's file with object streams.
  const std::string beta = dir.File("beta-objstm.pdf");
  ASSERT_EQ(RunTool("qpdf --object-streams=generate " + ShellQuote(MakeTextPdf(dir, "Beta", 2)) + " " +
                    ShellQuote(beta)),
            0);
  auto second = Load(beta);
  ASSERT_TRUE(first->MergeDocument(*second));
  EXPECT_EQ(first->PageCount(), 5);
  EXPECT_EQ(SaveAndReadPages(*first, dir.File("merged.pdf")),
            (std::vector<std::string>{"Alpha 1", "Alpha 2", "Alpha 3", "Beta 1", "Beta 2"}));
  // The trailer's "Size" covers the merged objects.
  auto reloaded = Load(dir.File("merged.pdf"));
  // After a reload, every object number must be below the trailer's Size, which shows that Size
  // was raised to cover the objects the merge added.
  for (int32_t i = 0; i < reloaded->GetObjectCount(); ++i)
    EXPECT_LT(reloaded->GetIndObj(i)->ObjectNumber, reloaded->Trailer()->GetInteger("Size", 0));
  // Merging a document into itself is refused.
  EXPECT_FALSE(first->MergeDocument(*first));
}

// A one-page file whose root holds a crop box and a turn that its page
// inherits.
std::string InheritingRoot() {
  TPdfBuilder pdf;
  // The Pages node carries a 300x300 media box, a 200x100 crop box, a 90 degree turn and the font
  // resources. Page 3 has none of its own, so it inherits all of them.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 300] /CropBox [0 0 200 100] "
                 "/Rotate 90 /Resources << /Font << /F1 5 0 R >> >> >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>")
      .Object(4, "<< /Length 35 >>\nstream\nBT /F1 20 Tf 20 50 Td (Root) Tj ET\nendstream")
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 6 /Root 1 0 R");
  return pdf.Text();
}

TEST(DocumentMerge, MergedPagesDoNotInheritTheTargetRootsBoxesOrTurn) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TPDFDocument first(MakePageTree);
  ASSERT_TRUE(first.LoadFromString(InheritingRoot()));
  // Ghostscript's pages hold their media box (its paper size) and no crop box or turn.
  const std::string gamma = MakeTextPdf(dir, "Gamma", 2);
  std::string gammaInfo;
  RunTool("pdfinfo -f 1 -l 1 " + ShellQuote(gamma), &gammaInfo);
  // pdfinfo's first-page size line for the Ghostscript file is the baseline for the merged pages.
  const size_t sizeAt = gammaInfo.find("Page    1 size:");
  ASSERT_NE(sizeAt, std::string::npos) << gammaInfo;
  // Skips the 9 characters of "Page    1" and stops before " pts", leaving the text after the page
  // number. Prefixing "Page    2" or "Page    3" rebuilds the line the merged file must show.
  const std::string gammaSize = gammaInfo.substr(sizeAt + 9, gammaInfo.find(" pts", sizeAt) - sizeAt - 9);
  auto second = Load(gamma);
  ASSERT_TRUE(first.MergeDocument(*second));
  const std::string merged = dir.File("merged.pdf");
  EXPECT_EQ(SaveAndReadPages(first, merged), (std::vector<std::string>{"Root", "Gamma 1", "Gamma 2"}));
  std::string boxes;
  RunTool("pdfinfo -f 1 -l 3 " + ShellQuote(merged), &boxes);
  // Page 1 keeps its inherited 200x100 crop and 90 degree turn. The merged pages must show
  // Ghostscript's size and no turn, so the merge must keep them from inheriting the target root's
  // attributes.
  const std::vector<std::string> lines = {"Page    1 size:  200 x 100 pts", "Page    1 rot:   90",
                                          "Page    2" + gammaSize,          "Page    2 rot:   0",
                                          "Page    3" + gammaSize,          "Page    3 rot:   0"};
  for (const std::string& line : lines)
    EXPECT_NE(boxes.find(line), std::string::npos) << line << "\n" << boxes;
}

TPDFDictionary* DestinationTree(TPDFDocument& document) {
  // Follows the catalog's Names dictionary to its Dests name tree; returns null when the catalog
  // has no Names.
  TPDFDictionary* names = document.GetRoot()->GetValueAs<TPDFDictionary>("Names");
  return names ? names->GetValueAs<TPDFDictionary>("Dests") : nullptr;
}

// The page number a named destination's value leads to; 0 when none.
int32_t DestinationPage(TPDFDocument& document, TPDFObject* value) {
  // Resolves a reference, takes a dictionary's D entry, then treats the array's first item as a
  // page reference. Any other shape gives 0.
  if (auto* ref = As<TPDFIndRef>(value)) value = ref->Resolve();
  if (auto* dictionary = As<TPDFDictionary>(value)) value = dictionary->GetValue("D", true);
  auto* array = As<TPDFArray>(value);
  auto* page = array ? As<TPDFIndRef>(array->GetItem(0)) : nullptr;
  return page ? document.PageNumberOfRef(page->RefNumber(), page->RefGeneration()) : 0;
}

TEST(DocumentMerge, RealManualKeepsItsPagesAndText) {
  const std::string manual = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  if (!ToolsPresent() || !testing::HasPackageFile(manual, "r-doc-pdf")) GTEST_SKIP() << "tools or R-FAQ.pdf missing";
  TTempDir dir;
  auto first = Load(MakeTextPdf(dir, "Cover", 1));
  auto second = Load(manual);
  const int32_t manualPages = second->PageCount();
  ASSERT_TRUE(first->MergeDocument(*second));
  const std::vector<std::string> pages = SaveAndReadPages(*first, dir.File("merged.pdf"));
  ASSERT_EQ(static_cast<int32_t>(pages.size()), manualPages + 1);
  EXPECT_EQ(pages[0], "Cover 1");
  // With the cover at index 0, pages[p] is merged page p + 1, which must match page p of the
  // manual.
  for (int32_t p : {1, manualPages / 2, manualPages}) EXPECT_EQ(pages[p], PageText(manual, p)) << "page " << p;

  // The manual's named destinations lead to the same pages, one further on.
  auto original = Load(manual);
  auto merged = Load(dir.File("merged.pdf"));
  const auto entries = NameTreeEntries(DestinationTree(*original));
  ASSERT_GT(entries.size(), 10u);
  // Samples the first, middle and last named destinations.
  for (size_t i : {size_t{0}, entries.size() / 2, entries.size() - 1}) {
    const std::string& name = entries[i].first;
    const int32_t page = DestinationPage(*original, NameTreeLookup(DestinationTree(*original), name));
    ASSERT_GT(page, 0) << name;
    // Each destination must point at its old page moved one place on by the cover.
    EXPECT_EQ(DestinationPage(*merged, NameTreeLookup(DestinationTree(*merged), name)), page + 1) << name;
  }
}

TEST(DocumentMerge, EncryptedDocumentIsMergedInClearOrRefused) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  const std::string locked = dir.File("locked.pdf");
  ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(MakeTextPdf(dir, "Secret", 2)) +
                    " " + ShellQuote(locked)),
            0);
  auto first = Load(MakeTextPdf(dir, "Plain", 1));
  const int32_t objectsBefore = first->GetObjectCount();

  TPDFDocument noPassword(MakePageTree);
  // Loaded without a password, so the merge below must fail.
  noPassword.LoadFromString(ReadWholeFile(locked));
  EXPECT_FALSE(first->MergeDocument(noPassword));
  // A refused merge adds no objects and no pages to the target.
  EXPECT_EQ(first->GetObjectCount(), objectsBefore);
  EXPECT_EQ(first->PageCount(), 1);

  TPDFDocument opened(MakePageTree);
  // The password is set before loading so the file is decrypted when read.
  opened.AdvancePassword = "user";
  ASSERT_TRUE(opened.LoadFromString(ReadWholeFile(locked)));
  ASSERT_TRUE(first->MergeDocument(opened));
  EXPECT_EQ(SaveAndReadPages(*first, dir.File("merged.pdf")),
            (std::vector<std::string>{"Plain 1", "Secret 1", "Secret 2"}));
}

TEST(PageRanges, ParsesListsAndBoundsRanges) {
  struct {
    const char* text;
    std::vector<int32_t> pages;
  } cases[] = {
      {"1-3,5", {1, 2, 3, 5}}, {"-2", {1, 2}},       {"3-1", {3}},          {"2,2", {2, 2}},
      {"1-999999999", {1, 2, 3, 4, 5}}, {"a1 - 2b", {1, 2}}, {"", {}},        {"7", {7}},
      {"4-", {4}},             {"5,-3", {5}},       {"99999999999999", {2147483647}},
      {"99999999999999-3", {2147483647}},
  };
  // With 5 pages, as the cases show: a range end is capped at 5, as in "1-999999999". A reversed
  // range gives only its start, "-2" starts at 1, and "4-" gives only 4. Non-digits around numbers
  // are ignored. A single number is not capped at the page count ("7") but is capped at 2147483647
  // when it overflows.
  for (const auto& c : cases) EXPECT_EQ(ParsePageRanges(c.text, 5), c.pages) << c.text;
}

// Two pages; the first links to the second.
std::string LinkedPair() {
  TPdfBuilder pdf;
  // Page 1 links to page 2 (object 4) through a Link annotation whose P entry is page 1. Page 2
  // has its own 90 degree turn and inherits the media box. The stream lengths 37 and 38 match the
  // content bytes.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 300] >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Annots [6 0 R] /Resources 8 0 R >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /Resources 8 0 R /Rotate 90 >>")
      .Object(5, "<< /Length 37 >>\nstream\nBT /F1 20 Tf 20 200 Td (First) Tj ET\nendstream")
      .Object(6, "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /P 3 0 R /Dest [4 0 R /Fit] >>")
      .Object(7, "<< /Length 38 >>\nstream\nBT /F1 20 Tf 20 200 Td (Second) Tj ET\nendstream")
      .Object(8, "<< /Font << /F1 9 0 R >> >>")
      .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 10 /Root 1 0 R");
  return pdf.Text();
}

TEST(CopyPageRanges, CopiesListedPagesWithInheritedAttributes) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TPDFDocument source(MakePageTree);
  ASSERT_TRUE(source.LoadFromString(LinkedPair()));
  struct {
    const char* ranges;
    std::vector<std::string> texts;
  } cases[] = {{"2-1", {"Second"}}, {"1,1", {"First", "First"}}, {"1-99", {"First", "Second"}}, {"3", {""}}};
  for (const auto& c : cases) {
    TPDFDocument target(MakePageTree);
    // NewDocument starts with one blank page, so copied pages begin at page 2.
    target.NewDocument();
    int32_t added = 0;
    ASSERT_TRUE(target.CopyPageRanges(source, c.ranges, &added));
    EXPECT_EQ(added, static_cast<int32_t>(c.texts.size()));
    std::vector<std::string> expected{""};  // the new document's own blank page
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(SaveAndReadPages(target, dir.File("copy.pdf")), expected) << c.ranges;
  }

  // Page 2 inherits its media box from the root and has its own rotation.
  TPDFDocument target(MakePageTree);
  target.NewDocument();
  ASSERT_TRUE(target.CopyPageRanges(source, "2"));
  TPDFDictionary* copy = target.PageTree()->GetPage(2);
  ASSERT_NE(copy, nullptr);
  // The inherited media box is written onto the copy, and the copy's own turn is kept.
  EXPECT_EQ(copy->GetValue("MediaBox", true)->Text(), "[ 0 0 300 300 ]");
  EXPECT_EQ(copy->GetValue("Rotate", true)->Text(), "90");
  // The copy's Parent must be the target's own Pages node.
  EXPECT_EQ(copy->GetValue("Parent")->Text(), target.GetRoot()->GetValue("Pages")->Text());
}

TEST(CopyPageRanges, LinksFollowCopiedPagesAndDropOthers) {
  TPDFDocument source(MakePageTree);
  ASSERT_TRUE(source.LoadFromString(LinkedPair()));
  auto linkOfPage = [](TPDFDocument& document, int32_t page) {
    // Resolves the first annotation on the given page.
    TPDFArray* annots = document.PageTree()->GetPage(page)->GetValueAs<TPDFArray>("Annots");
    return As<TPDFDictionary>(As<TPDFIndRef>(annots->GetItem(0))->Resolve());
  };

  TPDFDocument alone(MakePageTree);
  alone.NewDocument();
  ASSERT_TRUE(alone.CopyPageRanges(source, "1"));
  TPDFDictionary* link = linkOfPage(alone, 2);
  // With the target page left uncopied, the link's destination page becomes null, while P is
  // rewritten to point at the copied page.
  EXPECT_EQ(link->GetValueAs<TPDFArray>("Dest")->GetItem(0)->Text(), "null");
  EXPECT_EQ(link->GetValue("P")->Text(), alone.PageTree()->GetPageRef(2)->Text());

  TPDFDocument both(MakePageTree);
  both.NewDocument();
  ASSERT_TRUE(both.CopyPageRanges(source, "1-2"));
  link = linkOfPage(both, 2);
  // When both pages are copied, the destination follows the copy of page 2, which is page 3 of the
  // target.
  EXPECT_EQ(link->GetValueAs<TPDFArray>("Dest")->GetItem(0)->Text(), both.PageTree()->GetPageRef(3)->Text());
  // The copy has its own annotation, not the source's.
  EXPECT_NE(linkOfPage(both, 2), linkOfPage(source, 1));

  // Within one document a link to a page not copied still reaches that page.
  ASSERT_TRUE(source.CopyPageRanges(source, "1"));
  EXPECT_EQ(source.PageCount(), 3);
  EXPECT_EQ(linkOfPage(source, 3)->GetValueAs<TPDFArray>("Dest")->GetItem(0)->Text(), "4 0 R");
}

TEST(CopyPageRanges, LongReferenceChainsDoNotDeepenTheStack) {
  // A page reaching 200000 objects one after another.
  constexpr int32_t kChain = 200000;
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Chain 10 0 R >>");
  // Objects 10 to 200009 each reference the next one, and the last is null; every link must be
  // followed to copy the page.
  for (int32_t n = 10; n < 10 + kChain; ++n) pdf.Object(n, "<< /Next " + Num(n + 1) + " 0 R >>");
  pdf.Object(10 + kChain, "null");
  pdf.Table("/Size " + Num(11 + kChain) + " /Root 1 0 R");
  TPDFDocument source(MakePageTree);
  ASSERT_TRUE(source.LoadFromString(pdf.Text()));
  TPDFDocument target(MakePageTree);
  target.NewDocument();
  ASSERT_TRUE(target.CopyPageRanges(source, "1"));
  // More objects than the chain's length show that every link of the chain was copied.
  EXPECT_GT(target.GetObjectCount(), kChain);
}

// A one-page source whose root /Count claims every int32_t: merging, copying
// and unsharing walk the pages the file holds, not two billion lookups, and
// the copy's page tables stay small.
TEST(DocumentMerge, LyingPageCountEndsEveryPageLoop) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 /MediaBox [0 0 300 300] >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>")
      .Object(4, "<< /Length 3 >>\nstream\n0 g\nendstream");
  pdf.Table("/Size 5 /Root 1 0 R");
  TPDFDocument copySource(MakePageTree);
  ASSERT_TRUE(copySource.LoadFromString(pdf.Text()));
  TPDFDocument target(MakePageTree);
  target.NewDocument();
  // A range reaching past page 1 must not produce pages that the object count could not hold.
  ASSERT_TRUE(target.CopyPageRanges(copySource, "1-3,2"));
  EXPECT_LE(target.PageCount(), target.GetObjectCount());
  // A single page shares no content stream, so this returns false, as the last call in
  // GivesEachPageItsOwnStream does once nothing is shared.
  EXPECT_FALSE(copySource.RemoveSharedLayers());

  TPDFDocument mergeSource(MakePageTree);
  ASSERT_TRUE(mergeSource.LoadFromString(pdf.Text()));
  ASSERT_TRUE(target.MergeDocument(mergeSource));
  EXPECT_NE(target.PageTree()->GetPage(1), nullptr);
  std::string saved;
  EXPECT_TRUE(target.SaveToString(saved));
}

TEST(RemoveSharedLayers, GivesEachPageItsOwnStream) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 300] >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /Contents [5 0 R 6 0 R] /Resources 7 0 R >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources 7 0 R >>")
      .Object(5, "<< /Length 3 >>\nstream\n0 g\nendstream")
      .Object(6, "<< /Length 37 >>\nstream\nBT /F1 20 Tf 20 200 Td (Shared) Tj ET\nendstream")
      .Object(7, "<< /Font << /F1 8 0 R >> >>")
      .Object(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 9 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(pdf.Text()));
  ASSERT_TRUE(document.RemoveSharedLayers());
  TPDFDictionary* second = document.PageTree()->GetPage(2);
  // After unsharing, page 2 points at its own copy, and both pages still show the same text.
  EXPECT_NE(second->GetValue("Contents")->Text(), "6 0 R");
  EXPECT_EQ(SaveAndReadPages(document, dir.File("unshared.pdf")), (std::vector<std::string>{"Shared", "Shared"}));
  // A second call finds nothing shared and returns false.
  EXPECT_FALSE(document.RemoveSharedLayers());
}

}  // namespace
}  // namespace zarvel

namespace zarvel {
namespace {

TEST(CapturePage, TurnsThePageIntoAFormXObject) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(LinkedPair()));
  // The page is selected before CapturePage is called; a capture that fails returns 0.
  document.PageTree()->SelectPage(1);
  const int32_t id = document.CapturePage(1);
  ASSERT_NE(id, 0);
  const TPDFCapturedPage* captured = document.FindCapturedPage(id);
  ASSERT_NE(captured, nullptr);
  // rfind at offset 0 tests that the resource name begins with "ZarvelXO".
  EXPECT_EQ(captured->ResourceName.rfind("ZarvelXO", 0), 0u);
  // Width and height come from the 300x300 media box page 1 inherits.
  EXPECT_EQ(captured->Width, 300);
  EXPECT_EQ(captured->Height, 300);
  auto* form = As<TPDFStream>(document.DoResolveObject(captured->ObjectNumber, captured->Generation));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Dictionary()->GetValue("Subtype")->Text(), "/Form");
  EXPECT_EQ(form->Dictionary()->GetValue("BBox")->Text(), "[ 0 0 300 300 ]");
  // The form uses the page's resources object (8) by reference instead of copying it.
  EXPECT_EQ(form->Dictionary()->GetValue("Resources")->Text(), "8 0 R");
  EXPECT_NE(form->GetDecodedData().find("(First) Tj"), std::string::npos);
  // The capture moves the page's content into the form and removes Contents from the page.
  EXPECT_EQ(document.PageTree()->GetPage(1)->GetValue("Contents"), nullptr);

  // Ids are typed: a captured page's id is no other kind's, and another
  // document does not know it.
  TPDFDocument other(MakePageTree);
  other.NewDocument();
  EXPECT_EQ(other.FindCapturedPage(id), nullptr);
  // id + 1 names no captured page in this document.
  EXPECT_EQ(document.FindCapturedPage(id + 1), nullptr);
}

// Without an id left the capture fails before it takes anything from the
// page. Run in a child process, since the ids are the whole process's.
TEST(CapturePageDeathTest, WithoutAnIdLeftThePageKeepsItsContent) {
  // The "threadsafe" style runs the statement in a freshly started copy of the test program. Exit
  // codes 2, 3 and 4 show which step failed, and only code 0 passes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TPDFDocument document(MakePageTree);
        if (!document.LoadFromString(LinkedPair())) std::exit(2);
        document.PageTree()->SelectPage(1);
        ObjectHandles().UseUpIds();
        if (document.CapturePage(1) != 0) std::exit(3);
        TPDFObject* contents = document.PageTree()->GetPage(1)->GetValue("Contents");
        auto* stream = As<TPDFStream>(Resolved(contents));
        if (stream == nullptr || stream->GetDecodedData().find("(First) Tj") == std::string::npos) std::exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(CapturePage, RefusesABoxWithoutArea) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 792] >>");
  pdf.Table("/Size 4 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(pdf.Text()));
  document.PageTree()->SelectPage(1);
  EXPECT_EQ(document.CapturePage(0), 0);
}

}  // namespace
}  // namespace zarvel
