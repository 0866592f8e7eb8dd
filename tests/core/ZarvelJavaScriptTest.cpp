// Document scripts: named scripts in the catalog's name tree (in the three
// storage modes), trigger and open actions and page actions. Saved files are read back with mutool; refused calls must leave
// the saved bytes as they were.
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Flat;
using testing::Saved;

using testing::HasTool;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

// What `mutool show -b` prints for a path of the saved document (a stream
// as its decoded data alone), without the trailing line break.
std::string Show(TPDFDocument& document, const TTempDir& dir, const std::string& path) {
  // Each call writes the document as it is now over the same file, so every path shown reflects
  // all changes made before the call.
  const std::string file = dir.File("shown.pdf");
  WriteWholeFile(file, Saved(document));
  std::string out;
  // A nonzero exit yields "<failed>", which no expected value matches.
  if (RunTool("mutool show -b " + ShellQuote(file) + " " + ShellQuote(path), &out) != 0) return "<failed>";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Non-ASCII text, including a character outside Latin-1, so scripts must survive text encoding
// both ways.
const std::u16string kScript = u"app.alert('Grüße \u263A');";

class JavaScript : public ::testing::Test {
protected:
  // Every test starts from a fresh document made by NewDocument.
  void SetUp() override { ASSERT_TRUE(fDocument.NewDocument()); }
  TPDFDictionary* Root() { return fDocument.GetRoot(); }
  // Null when the catalog has no Names dictionary or that dictionary has no JavaScript tree.
  TPDFDictionary* Tree() {
    auto* names = Root()->GetValueAs<TPDFDictionary>("Names");
    return names ? names->GetValueAs<TPDFDictionary>("JavaScript") : nullptr;
  }
  // The first page, since GetPage counts from 1.
  TPDFDictionary* Page() { return fDocument.PageTree()->GetPage(1); }

  TPDFDocument fDocument{MakePageTree};
};

TEST_F(JavaScript, NamedScriptIsStoredAsTheModeSays) {
  const struct {
    int32_t Mode;
    char JSKind;  // of "JS" as stored
    const char* Filter;
  } cases[] = {{0, ttString, "<nil>"}, {1, ttIndRef, "<nil>"}, {2, ttIndRef, "/FlateDecode"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    TPDFDocument document{MakePageTree};
    ASSERT_TRUE(document.NewDocument());
    document.JavaScriptMode = c.Mode;
    ASSERT_TRUE(document.AddGlobalJavaScript(u"Init", kScript));
    EXPECT_EQ(document.GetGlobalJavaScript(u"Init"), kScript);

    // The tree is a single leaf whose Names array holds exactly one pair: the name string and a
    // reference to the action.
    auto* tree = document.GetRoot()->GetValueAs<TPDFDictionary>("Names")->GetValueAs<TPDFDictionary>("JavaScript");
    auto* names = tree->GetValueAs<TPDFArray>("Names");
    ASSERT_EQ(names->Count(), 2);
    EXPECT_EQ(Flat(names->GetItem(0)), "(Init)");
    auto* ref = As<TPDFIndRef>(names->GetItem(1));
    ASSERT_NE(ref, nullptr);
    auto* action = As<TPDFDictionary>(ref->Resolve());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Flat(action->GetValue("S")), "/JavaScript");
    // The action is written without /Type.
    EXPECT_EQ(action->GetValue("Type"), nullptr);
    TPDFObject* js = action->GetValue("JS");
    ASSERT_NE(js, nullptr);
    EXPECT_EQ(js->TypeTag(), c.JSKind);
    if (auto* jsRef = As<TPDFIndRef>(js)) {
      auto* stream = As<TPDFStream>(jsRef->Resolve());
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(Flat(stream->Dictionary()->GetValue("Filter")), c.Filter);
    }
  }
}

TEST_F(JavaScript, ScriptsReadBackFromTheSavedFile) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  TTempDir dir;
  // Mode 2 applies only to the named script. The trigger, open and page actions are made under
  // mode 0, so they hold strings.
  fDocument.JavaScriptMode = 2;
  ASSERT_TRUE(fDocument.AddGlobalJavaScript(u"Init", u"var x = 1;"));
  fDocument.JavaScriptMode = 0;
  ASSERT_TRUE(fDocument.DocJavaScriptAction("WC", u"closing();"));
  ASSERT_TRUE(fDocument.SetOpenActionJavaScript(u"opening();"));
  ASSERT_TRUE(fDocument.SetPageJavaScriptAction(Page(), "O", u"pageOpen();"));
  // mutool numbers array items from 1, so item 1 is the name and item 2 the action. With -b a
  // stream prints its decoded data, while a string prints in PDF syntax with its parentheses
  // escaped.
  EXPECT_EQ(Show(fDocument, dir, "trailer/Root/Names/JavaScript/Names/1"), "(Init)");
  EXPECT_EQ(Show(fDocument, dir, "trailer/Root/Names/JavaScript/Names/2/JS"), "var x = 1;");
  EXPECT_EQ(Show(fDocument, dir, "trailer/Root/AA/WC/JS"), "(closing\\(\\);)");
  EXPECT_EQ(Show(fDocument, dir, "trailer/Root/AA/WC/S"), "/JavaScript");
  EXPECT_EQ(Show(fDocument, dir, "trailer/Root/OpenAction/JS"), "(opening\\(\\);)");
  EXPECT_EQ(Show(fDocument, dir, "pages/1/AA/O/JS"), "(pageOpen\\(\\);)");
}

TEST_F(JavaScript, AddingAgainReplacesTheTextInPlace) {
  fDocument.JavaScriptMode = 1;
  ASSERT_TRUE(fDocument.AddGlobalJavaScript(u"Init", u"first();"));
  // The existing stream keeps its kind even when the mode has changed.
  fDocument.JavaScriptMode = 0;
  // Counting objects before the second add shows that no new stream or action is made.
  const int32_t objects = fDocument.GetObjectCount();
  ASSERT_TRUE(fDocument.AddGlobalJavaScript(u"Init", u"second();"));
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  EXPECT_EQ(fDocument.GlobalJavaScriptCount(), 1);
  EXPECT_EQ(fDocument.GetGlobalJavaScript(u"Init"), u"second();");
}

TEST_F(JavaScript, NamesAreKeptInKeyOrder) {
  // Each script's text is its own name, so a lookup also shows which entry it found.
  for (const char16_t* name : {u"Zeta", u"Alpha", u"Mid"}) ASSERT_TRUE(fDocument.AddGlobalJavaScript(name, name));
  ASSERT_EQ(fDocument.GlobalJavaScriptCount(), 3);
  const struct {
    int32_t Index;
    std::u16string Name;
  } cases[] = {{0, u""}, {1, u"Alpha"}, {2, u"Mid"}, {3, u"Zeta"}, {4, u""}};
  for (const auto& c : cases) EXPECT_EQ(fDocument.GlobalJavaScriptPackageName(c.Index), c.Name) << c.Index;
  EXPECT_EQ(fDocument.GetGlobalJavaScript(u"Mid"), u"Mid");
  EXPECT_EQ(fDocument.GetGlobalJavaScript(u"Missing"), u"");
}

TEST_F(JavaScript, RemovingEmptiesTheScriptAndDropsThePair) {
  ASSERT_TRUE(fDocument.AddGlobalJavaScript(u"A", u"a();"));
  ASSERT_TRUE(fDocument.AddGlobalJavaScript(u"B", u"b();"));
  auto* names = Tree()->GetValueAs<TPDFArray>("Names");
  // The action of "A" is taken before removal. Afterwards the same object must still exist,
  // holding an empty JS string.
  auto* action = As<TPDFDictionary>(As<TPDFIndRef>(names->GetItem(1))->Resolve());
  const int32_t objects = fDocument.GetObjectCount();
  ASSERT_TRUE(fDocument.RemoveGlobalJavaScript(u"A"));
  EXPECT_EQ(fDocument.GlobalJavaScriptCount(), 1);
  EXPECT_EQ(fDocument.GlobalJavaScriptPackageName(1), u"B");
  EXPECT_EQ(Flat(action->GetValue("JS")), "()");
  // The pair leaves the Names array but the action object stays, so the object count is unchanged.
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
}

// Readers and refused calls make nothing: the saved file is byte for byte
// the same before and after.
TEST_F(JavaScript, ReadersAndRefusedCallsChangeNothing) {
  // Byte image of the document with no scripts, compared at the end.
  const std::string bare = Saved(fDocument);
  EXPECT_EQ(fDocument.GlobalJavaScriptCount(), 0);
  EXPECT_EQ(fDocument.GlobalJavaScriptPackageName(1), u"");
  EXPECT_EQ(fDocument.GetGlobalJavaScript(u"Init"), u"");
  EXPECT_EQ(fDocument.GetDocJavaScript("WC"), u"");
  EXPECT_EQ(fDocument.GetOpenActionJavaScript(), u"");
  EXPECT_EQ(fDocument.GetPageJavaScript(Page(), "O"), u"");
  EXPECT_FALSE(fDocument.RemoveGlobalJavaScript(u"Init"));
  // An empty name, an empty trigger and a null page are all refused.
  EXPECT_FALSE(fDocument.AddGlobalJavaScript(u"", u"x();"));
  EXPECT_FALSE(fDocument.DocJavaScriptAction("", u"x();"));
  EXPECT_FALSE(fDocument.SetPageJavaScriptAction(nullptr, "O", u"x();"));
  EXPECT_EQ(Saved(fDocument), bare);

  ASSERT_TRUE(fDocument.AddGlobalJavaScript(u"Init", u"x();"));
  const std::string withScript = Saved(fDocument);
  // With a script present, removing a name that is not in the tree leaves the bytes as they were.
  EXPECT_FALSE(fDocument.RemoveGlobalJavaScript(u"Other"));
  EXPECT_EQ(Saved(fDocument), withScript);
}

TEST_F(JavaScript, ActionsAreReplacedWhateverWasThere) {
  // An explicit destination array, not an action. Reading it gives no script, and setting one
  // replaces it with a full action dictionary.
  Root()->SetValue("OpenAction", fDocument.Store().ParseObject("[3 0 R /Fit]"));
  EXPECT_EQ(fDocument.GetOpenActionJavaScript(), u"");
  ASSERT_TRUE(fDocument.SetOpenActionJavaScript(u"one();"));
  EXPECT_EQ(Flat(Root()->GetValue("OpenAction")), "<< /Type /Action /S /JavaScript /JS (one\\(\\);) >>");
  // A number stands where the trigger dictionary belongs, and it is replaced by a new dictionary.
  Root()->SetValue("AA", fDocument.Store().NewNumeric(5));  // not a dictionary
  ASSERT_TRUE(fDocument.DocJavaScriptAction("WS", u"saving();"));
  // Setting WS again replaces its script, so AA ends with two entries, WS and DP.
  ASSERT_TRUE(fDocument.DocJavaScriptAction("WS", kScript));
  ASSERT_TRUE(fDocument.DocJavaScriptAction("DP", u"printed();"));
  EXPECT_EQ(fDocument.GetDocJavaScript("WS"), kScript);
  EXPECT_EQ(fDocument.GetDocJavaScript("DP"), u"printed();");
  EXPECT_EQ(Root()->GetValueAs<TPDFDictionary>("AA")->Count(), 2);
  // Another action kind under "OpenAction" still gives its "JS", if any.
  Root()->SetValue("OpenAction", fDocument.Store().ParseObject("<< /S /Named /N /Print /JS (odd) >>"));
  EXPECT_EQ(fDocument.GetOpenActionJavaScript(), u"odd");
}

TEST_F(JavaScript, PageActionReusesTheTriggerDictionary) {
  TPDFDictionary* page = Page();
  // An existing URI action under C. Its own entries stay in front, /Type is added, S becomes
  // /JavaScript after it and /JS follows, as the flat text shows.
  page->SetValue("AA", fDocument.Store().ParseObject("<< /C << /S /URI /URI (http://x) /Next [] >> >>"));
  ASSERT_TRUE(fDocument.SetPageJavaScriptAction(page, "C", u"closed();"));
  // O has no action yet and gets a new one in the same AA dictionary.
  ASSERT_TRUE(fDocument.SetPageJavaScriptAction(page, "O", u"opened();"));
  EXPECT_EQ(Flat(page->GetValueAs<TPDFDictionary>("AA")->GetValue("C")),
            "<< /URI (http://x) /Next [] /Type /Action /S /JavaScript /JS (closed\\(\\);) >>");
  EXPECT_EQ(fDocument.GetPageJavaScript(page, "O"), u"opened();");
  EXPECT_EQ(fDocument.GetPageJavaScript(page, "C"), u"closed();");
}

// A file whose script tree is split into kids, one of which loops back to
// the root.
std::string SplitTreeFile() {
  // Tree layout: root 4 has kids 5 and 6. Kid 5 is the leaf for A and B, and kid 6 holds leaf 11
  // for C and root 4 again. B's script is stream 10, whose 4 bytes are "b();".
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Names << /JavaScript 4 0 R >> >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Object(4, "<< /Kids [5 0 R 6 0 R] >>");
  pdf.Object(5, "<< /Limits [(A) (B)] /Names [(A) 7 0 R (B) 8 0 R] >>");
  pdf.Object(6, "<< /Limits [(C) (C)] /Kids [11 0 R 4 0 R] >>");
  pdf.Object(7, "<< /S /JavaScript /JS (a\\(\\);) >>");
  pdf.Object(8, "<< /S /JavaScript /JS 10 0 R >>");
  pdf.Object(9, "<< /S /JavaScript /JS (c\\(\\);) >>");
  pdf.Object(10, "<< /Length 4 >>\nstream\nb();\nendstream");
  pdf.Object(11, "<< /Limits [(C) (C)] /Names [(C) 9 0 R] >>");
  pdf.Table("/Size 12 /Root 1 0 R");
  return pdf.Text();
}

TEST(JavaScriptLoaded, SplitTreeIsReadAndLeftAlone) {
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.LoadFromString(SplitTreeFile()));
  // Three names: the walk reads A, B and C once each and does not loop back through object 4.
  EXPECT_EQ(document.GlobalJavaScriptCount(), 3);
  // C is third in key order.
  EXPECT_EQ(document.GlobalJavaScriptPackageName(3), u"C");
  EXPECT_EQ(document.GetGlobalJavaScript(u"B"), u"b();");
  EXPECT_EQ(document.GetGlobalJavaScript(u"C"), u"c();");
  const std::string before = Saved(document);
  // New names would need the kids' limits rewritten: refused, nothing made.
  EXPECT_FALSE(document.AddGlobalJavaScript(u"D", u"d();"));
  EXPECT_FALSE(document.RemoveGlobalJavaScript(u"A"));
  EXPECT_EQ(Saved(document), before);
  // An existing name has its text replaced where it is.
  EXPECT_TRUE(document.AddGlobalJavaScript(u"B", u"bb();"));
  EXPECT_EQ(document.GetGlobalJavaScript(u"B"), u"bb();");
}

// A pdflatex file keeps its "Names" in an object of its own, with "Dests":
// the script tree joins them there.
TEST(JavaScriptLoaded, ScriptsJoinARealFile) {
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  // Runs only where the sample file and both tools are installed.
  if (!std::filesystem::exists(path) || !HasTool("qpdf") || !HasTool("mutool"))
    GTEST_SKIP() << "R-FAQ.pdf, qpdf or mutool missing";
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.LoadFromString(testing::ReadWholeFile(path)));
  ASSERT_TRUE(document.AddGlobalJavaScript(u"Init", u"init();"));
  ASSERT_TRUE(document.SetOpenActionJavaScript(u"opened();"));
  ASSERT_TRUE(document.SetPageJavaScriptAction(document.PageTree()->GetPage(2), "C", u"left();"));
  // AddLinkToJavaScript belongs to TPDFPageTree, so the page tree pointer is cast to it.
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  // The link is added to the selected page, so page 2 is selected first.
  tree->SelectPage(2);
  ASSERT_TRUE(tree->AddLinkToJavaScript(u"go();", 0, 72, 720, 100, 20));
  TTempDir dir;
  EXPECT_EQ(Show(document, dir, "trailer/Root/Names/JavaScript/Names/1"), "(Init)");
  EXPECT_EQ(Show(document, dir, "trailer/Root/Names/JavaScript/Names/2/JS"), "(init\\(\\);)");
  // The existing Dests tree must survive beside the new JavaScript tree.
  EXPECT_NE(Show(document, dir, "trailer/Root/Names/Dests"), "null");
  EXPECT_EQ(Show(document, dir, "trailer/Root/OpenAction/JS"), "(opened\\(\\);)");
  EXPECT_EQ(Show(document, dir, "pages/2/AA/C/JS"), "(left\\(\\);)");
  // The page's 37 links stay in front of the new one.
  EXPECT_EQ(Show(document, dir, "pages/2/Annots/37/Subtype"), "/Link");
  // Nothing follows the new link at 38, so exactly one annotation was added.
  EXPECT_EQ(Show(document, dir, "pages/2/Annots/39"), "null");
  EXPECT_EQ(Show(document, dir, "pages/2/Annots/38/A/JS"), "(go\\(\\);)");
  std::string report;
  // qpdf --check must accept the saved file, and its report is printed if it does not.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(dir.File("shown.pdf")), &report), 0) << report;
}

}  // namespace
}  // namespace zarvel
