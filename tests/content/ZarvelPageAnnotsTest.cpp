// The /Annots upkeep of the page tree: malformed values replaced, entries of
// loaded files left alone, the duplicate test of AddAnnotation, field
// removal, deletion and checking, and the hook the annotation list attaches
// to. Each case runs on a small hand-made file whose saved result qpdf checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::RunTool;
using testing::Saved;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

// Objects 1..13 of the fixture; new objects are numbered from 14 on. 5000
// is a reference to nothing.
constexpr int32_t kFixtureObjects = 13;
constexpr int32_t kDangling = 5000;

// One page whose /Annots is `annots` (left out when empty), beside objects
// the cases point to: 4 a link, 5 a field with kids 6 and 7, 8 a page-like
// dictionary, 9 an annotation without /Rect, 10 the array [4 0 R 9 0 R],
// 11 the number 7, 12 an annotation whose /Rect is a reference (13).
std::string Fixture(const std::string& annots) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300]" +
                    (annots.empty() ? std::string() : " /Annots " + annots) + " >>");
  pdf.Object(4, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (http://a) >> >>");
  pdf.Object(5, "<< /FT /Tx /T (f) /Kids [6 0 R 7 0 R] >>");
  pdf.Object(6, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 0 50 20] >>");
  pdf.Object(7, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 30 50 50] >>");
  pdf.Object(8, "<< /Type /Page /Rect [0 0 1 1] >>");
  pdf.Object(9, "<< /Type /Annot /Subtype /Square >>");
  pdf.Object(10, "[4 0 R 9 0 R]");
  pdf.Object(11, "7");
  pdf.Object(12, "<< /Subtype /Square /Rect 13 0 R >>");
  pdf.Object(13, "[0 0 5 5]");
  pdf.Table("/Size 14 /Root 1 0 R");
  return pdf.Text();
}

struct TLoaded {
  explicit TLoaded(const std::string& annots) {
    EXPECT_TRUE(Document.LoadFromString(Fixture(annots)));
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
    Tree->OnAnnotsChanged = [this](TPDFArray* annots) { Told.push_back(annots ? annots->Count() : -1); };
    Tree->SelectPage(1);
  }
  TPDFDictionary* Object(int32_t number) { return ResolvedAs<TPDFDictionary>(Document.Store().NewIndRef(number, 0)); }
  TPDFDocument Document{MakePageTree};
  TPDFPageTree* Tree = nullptr;
  // The counts the hook was handed, -1 for nil; the first is the selection's.
  std::vector<int32_t> Told;
};

// The page's /Annots as the cases state it: fixture objects by number, new
// ones as "new", anything else as its PDF text; "none" without an array.
std::string AnnotsText(TPDFPageTree& tree) {
  const TPDFArray* annots = tree.PageAnnots();
  if (!annots) return "none";
  std::string text;
  for (TPDFObject* item : annots->Items()) {
    if (!text.empty()) text += ' ';
    const auto* ref = As<TPDFIndRef>(item);
    if (ref && ref->RefNumber() > kFixtureObjects && ref->RefNumber() != kDangling) text += "new";
    else if (ref) text += std::to_string(ref->RefNumber());
    else text += testing::Flat(item);
  }
  return "[" + text + "]";
}

struct TCase {
  const char* Name;
  std::string Annots;  // /Annots of the page, "" for none
  std::function<bool(TLoaded&)> Operation;
  bool Result;
  std::string Expected;           // AnnotsText afterwards
  std::vector<int32_t> Told;      // what the hook saw after the selection
};

bool AddWeb(TLoaded& d) { return d.Tree->AddLinkToWeb("http://x", 0, 0, 100, 10, 10); }

TEST(PageAnnots, UpkeepEditsAndChecks) {
  const std::vector<TCase> cases = {
      {"missing /Annots gains an array", "", AddWeb, true, "[new]", {1}},
      {"a number is replaced", "42", AddWeb, true, "[new]", {1}},
      {"a reference to a number is replaced", "11 0 R", AddWeb, true, "[new]", {1}},
      {"a reference to an array is appended to", "10 0 R", AddWeb, true, "[4 9 new]", {3}},
      {"a note appends itself and its popup", "[4 0 R]",
       [](TLoaded& d) { return d.Tree->AddNoteAnnotation(0, u"t", 10, 100, 20, 90, 50, 50, u"c", 0, 0, 0, true); },
       true, "[4 new new]", {2, 3}},
      {"AddAnnotation appends an indirect object", "[4 0 R]",
       [](TLoaded& d) { return d.Tree->AddAnnotation(d.Object(9)); }, true, "[4 9]", {2}},
      {"AddAnnotation twice adds one reference", "[4 0 R]",
       [](TLoaded& d) { return d.Tree->AddAnnotation(d.Object(6)) && !d.Tree->AddAnnotation(d.Object(6)); },
       true, "[4 6]", {2}},
      {"AddAnnotation of an entry already there", "[4 0 R 6 0 R]",
       [](TLoaded& d) { return d.Tree->AddAnnotation(d.Object(6)); }, false, "[4 6]", {}},
      {"AddAnnotation after an adder still sees the new entry", "[4 0 R]",
       [](TLoaded& d) {
         d.Tree->AddAnnotation(d.Object(6));
         AddWeb(d);
         return d.Tree->AddAnnotation(d.Object(6));
       },
       false, "[4 6 new]", {2, 3}},
      {"a direct object is not AddAnnotation's", "[4 0 R]",
       [](TLoaded& d) { return d.Tree->AddAnnotation(d.Document.Store().NewDictionary()); }, false, "[4]", {}},
      {"a field with kids is removed", "[6 0 R 4 0 R 5 0 R 7 0 R 6 0 R]",
       [](TLoaded& d) {
         d.Tree->RemoveFieldAnnots(d.Object(5));
         return true;
       },
       true, "[4 6]", {2}},
      {"delete the only entry, index 0", "[4 0 R]", [](TLoaded& d) { return d.Tree->DeleteAnnotation(0); }, true,
       "none", {-1}},
      {"delete the only entry, index 1", "[4 0 R]", [](TLoaded& d) { return d.Tree->DeleteAnnotation(1); }, false,
       "[4]", {}},
      {"delete the middle one", "[4 0 R 6 0 R 7 0 R]", [](TLoaded& d) { return d.Tree->DeleteAnnotation(1); },
       true, "[4 7]", {2}},
      {"delete past the end", "[4 0 R 6 0 R 7 0 R]", [](TLoaded& d) { return d.Tree->DeleteAnnotation(3); },
       false, "[4 6 7]", {}},
      {"delete a negative index", "[4 0 R 6 0 R]", [](TLoaded& d) { return d.Tree->DeleteAnnotation(-1); }, false,
       "[4 6]", {}},
      {"delete without an array", "42", [](TLoaded& d) { return d.Tree->DeleteAnnotation(0); }, false, "none",
       {-1}},
      {"check removes what is no annotation", "[4 0 R 8 0 R 9 0 R 12 0 R 7 11 0 R << /Type /Page >> 5000 0 R]",
       [](TLoaded& d) { return d.Tree->CheckPageAnnots(); }, true, "[4 12 7 11 << /Type /Page >> 5000]", {6}},
      {"check of a page without /Annots", "", [](TLoaded& d) { return d.Tree->CheckPageAnnots(); }, true, "none",
       {}},
      {"check of proper annotations changes nothing", "[4 0 R 6 0 R]",
       [](TLoaded& d) { return d.Tree->CheckPageAnnots(); }, true, "[4 6]", {}},
  };
  const bool qpdf = HasTool("qpdf");
  TTempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded doc(c.Annots);
    ASSERT_FALSE(doc.Told.empty());
    doc.Told.erase(doc.Told.begin());
    EXPECT_EQ(c.Operation(doc), c.Result);
    EXPECT_EQ(AnnotsText(*doc.Tree), c.Expected);
    EXPECT_EQ(doc.Told, c.Told);
    if (!qpdf) continue;
    const std::string file = dir.File("case.pdf");
    WriteWholeFile(file, Saved(doc.Document));
    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  }
}

// Selection hands the page's array, or nil, to the hook; a tree without a
// current page adds and checks nothing.
TEST(PageAnnots, SelectionTellsTheHook) {
  TLoaded doc("10 0 R");
  EXPECT_EQ(doc.Told, std::vector<int32_t>{2});
  TLoaded bare("");
  EXPECT_EQ(bare.Told, std::vector<int32_t>{-1});

  TPDFDocument document{MakePageTree};
  TPDFPageTree tree(&document, nullptr);
  EXPECT_FALSE(tree.CheckPageAnnots());
  EXPECT_FALSE(tree.DeleteAnnotation(0));
  EXPECT_FALSE(tree.AddAnnotation(nullptr));
  EXPECT_EQ(tree.PageAnnots(), nullptr);
}

// The list the tree owns: selecting a page only resets it, and the page's
// array reaches it on the first request; every change reaches it after.
class TRecordingList final : public TPDFAnnotsBase {
public:
  explicit TRecordingList(std::vector<int32_t>& calls) : fCalls(calls) {}
  void SetAnnotsArray(TPDFArray* annots) override { fCalls.push_back(annots ? annots->Count() : -2); }
  void Reset() override { fCalls.push_back(-1); }

private:
  std::vector<int32_t>& fCalls;
};

TEST(PageAnnots, TheOwnedListIsAttachedWhenAskedFor) {
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.LoadFromString(Fixture("10 0 R")));
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  std::vector<int32_t> calls;
  tree->SetAnnotsList(std::make_unique<TRecordingList>(calls));
  EXPECT_TRUE(calls.empty());
  ASSERT_NE(tree->AnnotsList(), nullptr);
  EXPECT_EQ(calls, std::vector<int32_t>{2});
  tree->AnnotsList();
  EXPECT_EQ(calls, std::vector<int32_t>{2});
  calls.clear();
  tree->SelectPage(1);
  EXPECT_EQ(calls, std::vector<int32_t>{-1});
  ASSERT_TRUE(tree->AddLinkToWeb("http://x", 0, 0, 100, 10, 10));
  ASSERT_TRUE(tree->DeleteAnnotation(0));
  EXPECT_EQ(calls, (std::vector<int32_t>{-1, 3, 2}));
  tree->AnnotsList();
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace zarvel
