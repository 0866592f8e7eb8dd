// Optional content groups of a document: the catalog entries they make, the
// default configuration that shows and hides them (checked on pages rendered
// by pdftoppm), deletion, handles, and failures that leave the file as it was.
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelHandles.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Flat;
using testing::Saved;

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

// Each test gets a fresh document whose page tree comes from MakePageTree.
class OptionalContent : public ::testing::Test {
protected:
  // NewDocument must succeed before any group call, because the groups hang off its catalog.
  void SetUp() override { ASSERT_TRUE(fDocument.NewDocument()); }

  // Properties and Config dereference without checks, so a test may call them only after a group
  // exists, since the first group creates /OCProperties and its /D.
  TPDFDictionary* Properties() { return fDocument.GetRoot()->GetValueAs<TPDFDictionary>("OCProperties"); }
  TPDFDictionary* Config() { return Properties()->GetValueAs<TPDFDictionary>("D"); }
  // Flat turns one entry of the default configuration into single-line text, so whole arrays and
  // dictionaries compare as strings.
  std::string ConfigEntry(std::string_view key) { return Flat(Config()->GetValue(key)); }
  // The group reference is resolved to its dictionary, and its /Usage entry, or "<nil>", is
  // flattened.
  std::string Usage(TPDFIndRef* group) {
    return Flat(As<TPDFDictionary>(group->Resolve())->GetValue("Usage"));
  }

  TPDFDocument fDocument{MakePageTree};
};

// The first group creates /OCGs, /D /Order and /D /AS, with one View and one Print auto-state
// entry. Each later group is appended to all of these lists.
TEST_F(OptionalContent, FirstGroupMakesTheCatalogEntriesAndLaterOnesJoinThem) {
  TPDFIndRef* first = fDocument.NewOptionalContentGroup(u"Grid");
  ASSERT_NE(first, nullptr);
  // The group's reference text, used to build every expected list below.
  const std::string g1 = first->Text();
  // The properties are an indirect object of their own.
  ASSERT_NE(fDocument.GetRoot()->GetValueAs<TPDFIndRef>("OCProperties", false), nullptr);
  EXPECT_EQ(Flat(Properties()->GetValue("OCGs")), "[" + g1 + "]");
  EXPECT_EQ(ConfigEntry("Order"), "[" + g1 + "]");
  EXPECT_EQ(ConfigEntry("AS"), "[<< /Event /View /Category [/View] /OCGs [" + g1 +
                                   "] >> << /Event /Print /Category [/Print] /OCGs [" + g1 + "] >>]");
  // A new group dictionary carries only /Type and /Name, and gains no /Usage until a state is set.
  EXPECT_EQ(Flat(first->Resolve()), "<< /Type /OCG /Name (Grid) >>");

  const std::string g2 = fDocument.NewOptionalContentGroup(u"Notes")->Text();
  EXPECT_EQ(Flat(Properties()->GetValue("OCGs")), "[" + g1 + " " + g2 + "]");
  EXPECT_EQ(ConfigEntry("Order"), "[" + g1 + " " + g2 + "]");
  EXPECT_EQ(ConfigEntry("AS"), "[<< /Event /View /Category [/View] /OCGs [" + g1 + " " + g2 +
                                   "] >> << /Event /Print /Category [/Print] /OCGs [" + g1 + " " + g2 + "] >>]");
  EXPECT_EQ(fDocument.OptionalContentGroupCount(), 2);
}

// Positions start at 1. -1, 0 and any position past the count give nullptr. The name comes back as
// the same UTF-16 text, including non-ASCII letters, and a null group gives an empty name.
TEST_F(OptionalContent, GroupsAreFoundByPositionAndNamed) {
  EXPECT_EQ(fDocument.OptionalContentGroupCount(), 0);
  EXPECT_EQ(fDocument.GetOptionalContentGroupID(1), nullptr);
  const std::string g1 = fDocument.NewOptionalContentGroup(u"Plan")->Text();
  // Non-ASCII letters and a symbol outside Latin-1, so the name cannot survive as single-byte
  // text.
  const std::string g2 = fDocument.NewOptionalContentGroup(u"Maße \u263A")->Text();
  const struct {
    int32_t Index;
    std::string Expected;
  } cases[] = {{-1, "<nil>"}, {0, "<nil>"}, {1, g1}, {2, g2}, {3, "<nil>"}};
  for (const auto& c : cases) EXPECT_EQ(Flat(fDocument.GetOptionalContentGroupID(c.Index)), c.Expected) << c.Index;
  EXPECT_EQ(fDocument.GetOptionalContentGroupName(fDocument.GetOptionalContentGroupID(2)), u"Maße \u263A");
  EXPECT_EQ(fDocument.GetOptionalContentGroupName(nullptr), u"");
}

TEST_F(OptionalContent, VisibilityListsOnlyTheGroupAndKeepsTheOthers) {
  TPDFIndRef* grid = fDocument.NewOptionalContentGroup(u"Grid");
  TPDFIndRef* notes = fDocument.NewOptionalContentGroup(u"Notes");
  const std::string g = grid->Text();
  // Showing the group twice must still list it only once in /ON.
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(grid, true));
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(grid, true));
  EXPECT_EQ(ConfigEntry("ON"), "[" + g + "]");
  // Nothing hides the group that was not named.
  EXPECT_EQ(Config()->GetValue("BaseState"), nullptr);
  EXPECT_EQ(Config()->GetValue("OFF"), nullptr);
  EXPECT_EQ(Usage(grid), "<< /View << /ViewState /ON >> >>");

  // Hiding moves the group from /ON to /OFF and leaves /ON as an empty array rather than removing
  // it. The /ViewState in its /Usage follows.
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(grid, false));
  EXPECT_EQ(ConfigEntry("ON"), "[]");
  EXPECT_EQ(ConfigEntry("OFF"), "[" + g + "]");
  EXPECT_EQ(Usage(grid), "<< /View << /ViewState /OFF >> >>");
  // The other group, which was never set, still has no /Usage.
  EXPECT_EQ(Flat(As<TPDFDictionary>(notes->Resolve())->GetValue("Usage")), "<nil>");

  // Printability adds a /Print entry beside the existing /View entry.
  ASSERT_TRUE(fDocument.SetOptionalContentGroupPrintable(grid, false));
  EXPECT_EQ(Usage(grid), "<< /View << /ViewState /OFF >> /Print << /PrintState /OFF >> >>");
}

TEST_F(OptionalContent, DeletingTakesTheGroupOutOfEveryList) {
  TPDFIndRef* grid = fDocument.NewOptionalContentGroup(u"Grid");
  TPDFIndRef* notes = fDocument.NewOptionalContentGroup(u"Notes");
  const std::string n = notes->Text();
  // After these three calls both groups sit in /OFF and /ON is empty, so the deletion must take
  // grid out of /OFF.
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(grid, true));
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(notes, false));
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(grid, false));
  // A labelled sub-list of the order, as viewers nest them.
  Config()->GetValueAs<TPDFArray>("Order")->Add(fDocument.Store().ParseObject("[(Label) " + grid->Text() + "]"));

  // Taken before the deletion, to show that no object is freed.
  const int32_t objects = fDocument.GetObjectCount();
  ASSERT_TRUE(fDocument.DeleteOptionalContentGroup(grid));
  EXPECT_EQ(Flat(Properties()->GetValue("OCGs")), "[" + n + "]");
  EXPECT_EQ(ConfigEntry("Order"), "[" + n + " [(Label)]]");
  EXPECT_EQ(ConfigEntry("ON"), "[]");
  EXPECT_EQ(ConfigEntry("OFF"), "[" + n + "]");
  EXPECT_EQ(ConfigEntry("AS"), "[<< /Event /View /Category [/View] /OCGs [" + n +
                                   "] >> << /Event /Print /Category [/Print] /OCGs [" + n + "] >>]");
  // The dictionary stays: page content may still name it.
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  // The group's dictionary still resolves after deletion, but it no longer counts as a group.
  EXPECT_EQ(fDocument.GetOptionalContentGroupName(grid), u"Grid");
  EXPECT_EQ(fDocument.OptionalContentGroupCount(), 1);
}

// Every refused call leaves the saved file byte for byte as it was. Each
// case prepares a document and gives the group to call with.
TEST(OptionalContentFailures, RefusedCallsChangeNothing) {
  using TPrepare = std::function<TPDFIndRef*(TPDFDocument&)>;
  using TCall = std::function<bool(TPDFDocument&, TPDFIndRef*)>;
  // The listed group makes sure /OCProperties and /D exist, so the refusal can only come from the
  // loose group's absence from /OCGs.
  const TPrepare unlisted = [](TPDFDocument& d) {
    d.NewOptionalContentGroup(u"Listed");
    return d.NewObjectRef(d.Store().ParseObject("<< /Type /OCG /Name (Loose) >>"));
  };
  const TCall visible = [](TPDFDocument& d, TPDFIndRef* g) { return d.SetOptionalContentGroupVisible(g, true); };
  const TCall hidden = [](TPDFDocument& d, TPDFIndRef* g) { return d.SetOptionalContentGroupVisible(g, false); };
  const TCall printable = [](TPDFDocument& d, TPDFIndRef* g) { return d.SetOptionalContentGroupPrintable(g, true); };
  const TCall remove = [](TPDFDocument& d, TPDFIndRef* g) { return d.DeleteOptionalContentGroup(g); };
  const struct {
    const char* Name;
    TPrepare Prepare;
    TCall Call;
  } cases[] = {
      {"visible without OCProperties",
       [](TPDFDocument& d) { return d.NewObjectRef(d.Store().ParseObject("<< /Type /OCG /Name (G) >>")); },
       visible},
      {"hidden without D",
       [](TPDFDocument& d) {
         TPDFIndRef* g = d.NewOptionalContentGroup(u"G");
         // Leaves /OCProperties in place but without its default configuration.
         d.GetRoot()->GetValueAs<TPDFDictionary>("OCProperties")->DeleteKey("D");
         return g;
       },
       hidden},
      {"visible of an unlisted group", unlisted, visible},
      {"printable of an unlisted group", unlisted, printable},
      {"delete of an unlisted group", unlisted, remove},
      {"delete twice",
       [](TPDFDocument& d) {
         TPDFIndRef* g = d.NewOptionalContentGroup(u"G");
         // The first deletion runs here, so the call under test is the second one.
         d.DeleteOptionalContentGroup(g);
         return g;
       },
       remove},
      {"visible of nil", unlisted, [](TPDFDocument& d, TPDFIndRef*) { return d.SetOptionalContentGroupVisible(nullptr, true); }},
      {"printable of nil", unlisted,
       [](TPDFDocument& d, TPDFIndRef*) { return d.SetOptionalContentGroupPrintable(nullptr, true); }},
      {"delete of nil", unlisted, [](TPDFDocument& d, TPDFIndRef*) { return d.DeleteOptionalContentGroup(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh document per case, so one case's edits cannot leak into the next.
    TPDFDocument document{MakePageTree};
    ASSERT_TRUE(document.NewDocument());
    TPDFIndRef* group = c.Prepare(document);
    // Bytes saved before the call, compared with those saved after the refused call.
    const std::string before = Saved(document);
    EXPECT_FALSE(c.Call(document, group));
    EXPECT_EQ(Saved(document), before);
  }
}

// A handle is nonzero and the same for any reference to the same group. It is 0 for nullptr, finds
// nothing in another document, and stops resolving after NewDocument. A group made after that gets
// a different id.
TEST_F(OptionalContent, HandlesStayWithTheirDocumentAndGroup) {
  TPDFIndRef* group = fDocument.NewOptionalContentGroup(u"Grid");
  const int32_t id = fDocument.OptionalContentGroupHandle(group);
  ASSERT_NE(id, 0);
  EXPECT_EQ(fDocument.OptionalContentGroupHandle(fDocument.GetOptionalContentGroupID(1)), id);
  EXPECT_EQ(Flat(fDocument.FindOptionalContentGroup(id)), group->Text());
  EXPECT_EQ(fDocument.OptionalContentGroupHandle(nullptr), 0);

  TPDFDocument other{MakePageTree};
  ASSERT_TRUE(other.NewDocument());
  EXPECT_EQ(other.FindOptionalContentGroup(id), nullptr);
  // A new content forgets the ids handed out for the old one.
  ASSERT_TRUE(fDocument.NewDocument());
  EXPECT_EQ(fDocument.FindOptionalContentGroup(id), nullptr);
  TPDFIndRef* again = fDocument.NewOptionalContentGroup(u"Grid");
  const int32_t newId = fDocument.OptionalContentGroupHandle(again);
  EXPECT_NE(newId, 0);
  EXPECT_NE(newId, id);
}

// Groups added to a file made elsewhere; the saved file passes qpdf and
// lists the hidden group where viewers look for it.
TEST(OptionalContentLoaded, GroupsJoinARealFile) {
  // Needs a real file made by another tool and qpdf, and is skipped when either is missing.
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  if (!std::filesystem::exists(path) || !HasTool("qpdf")) GTEST_SKIP() << "R-FAQ.pdf or qpdf missing";
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.LoadFromString(ReadWholeFile(path)));
  EXPECT_EQ(document.OptionalContentGroupCount(), 0);
  TPDFIndRef* shown = document.NewOptionalContentGroup(u"Shown");
  TPDFIndRef* hidden = document.NewOptionalContentGroup(u"Hidden");
  ASSERT_TRUE(document.SetOptionalContentGroupVisible(hidden, false));
  TTempDir dir;
  const std::string file = dir.File("groups.pdf");
  WriteWholeFile(file, Saved(document));
  std::string out;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &out), 0) << out;
  // Only the exit status is checked, which shows that qpdf can read the trailer of the saved file.
  ASSERT_EQ(RunTool("qpdf --show-object=trailer " + ShellQuote(file), &out), 0);
  TPDFDocument reloaded{MakePageTree};
  ASSERT_TRUE(reloaded.LoadFromString(ReadWholeFile(file)));
  // After reloading, both groups are found in the order they were made.
  ASSERT_EQ(reloaded.OptionalContentGroupCount(), 2);
  EXPECT_EQ(reloaded.GetOptionalContentGroupName(reloaded.GetOptionalContentGroupID(1)), u"Shown");
  // The hidden group must appear under /D /OFF of the reloaded catalog.
  EXPECT_EQ(Flat(reloaded.GetRoot()->GetValueAs<TPDFDictionary>("OCProperties")->GetValueAs<TPDFDictionary>("D")->GetValue("OFF")),
            "[" + hidden->Text() + "]");
  // The reloaded group reference has the same text as before saving, so the object numbers survive
  // a save and load.
  EXPECT_EQ(Flat(reloaded.GetOptionalContentGroupID(1)), shown->Text());
}

// A page with a red box in group "Red" and a blue box in group "Blue",
// rendered by pdftoppm at 72 dpi.
class OptionalContentRendering : public OptionalContent {
protected:
  // The base SetUp runs first, so a skip here still leaves a valid document. The two property
  // names returned for page 1 are the resource names that the BDC operators use. The content fills
  // a 100 by 100 red box at (100,500) and a blue box at (300,500).
  void SetUp() override {
    OptionalContent::SetUp();
    if (!HasTool("pdftoppm") || !HasTool("qpdf")) GTEST_SKIP() << "pdftoppm or qpdf missing";
    fRed = fDocument.NewOptionalContentGroup(u"Red");
    fBlue = fDocument.NewOptionalContentGroup(u"Blue");
    auto* tree = static_cast<TPDFPageTree*>(fDocument.PageTree());
    tree->SelectPage(1);
    const std::string red = tree->AddOptionalContentProperty(fRed);
    const std::string blue = tree->AddOptionalContentProperty(fBlue);
    // SetLayerContent writes into a layer of the selected page, so one must exist.
    ASSERT_GE(tree->LayerCount(), 1);
    tree->SetLayerContent("/OC /" + red + " BDC 1 0 0 rg 100 500 100 100 re f EMC /OC /" + blue +
                          " BDC 0 0 1 rg 300 500 100 100 re f EMC");
  }

  // "r,g,b" at the centres of the red and the blue box.
  std::pair<std::string, std::string> Render() {
    // Every render writes the current document again, so each call shows the state after the
    // latest change.
    const std::string file = fDir.File("groups.pdf");
    WriteWholeFile(file, Saved(fDocument));
    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
    testing::TPixmap map;
    // At 72 dpi one pixel is one point, and -singlefile writes page.ppm with no page-number
    // suffix.
    EXPECT_EQ(RunTool("pdftoppm -r 72 -singlefile " + ShellQuote(file) + " " + ShellQuote(fDir.File("page"))), 0);
    EXPECT_TRUE(map.Read(ReadWholeFile(fDir.File("page.ppm"))));
    auto at = [&](int32_t x, int32_t y) {
      const std::string rgb = map.Rgb(x, y);
      // Rgb gives something other than 3 bytes for a point off the image, which is reported as
      // "outside".
      if (rgb.size() != 3) return std::string("outside");
      return std::to_string(static_cast<unsigned char>(rgb[0])) + "," +
             std::to_string(static_cast<unsigned char>(rgb[1])) + "," +
             std::to_string(static_cast<unsigned char>(rgb[2]));
    };
    // The box centres are (150,550) and (350,550) in page space. Image rows count down from the
    // top of a 792-point page, so both sit on row 242.
    return {at(150, 792 - 550), at(350, 792 - 550)};
  }

  TTempDir fDir;
  TPDFIndRef* fRed = nullptr;
  TPDFIndRef* fBlue = nullptr;
};

// Both boxes show at first, because no group is in /OFF and no /BaseState hides the unnamed ones.
// Each later step changes only the group it names.
TEST_F(OptionalContentRendering, HiddenGroupIsNotDrawnAndTheOtherStays) {
  const std::string white = "255,255,255", red = "255,0,0", blue = "0,0,255";
  EXPECT_EQ(Render(), std::make_pair(red, blue));
  // Showing one group leaves the other as it was.
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(fRed, true));
  EXPECT_EQ(Render(), std::make_pair(red, blue));
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(fBlue, false));
  EXPECT_EQ(Render(), std::make_pair(red, white));
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(fRed, false));
  EXPECT_EQ(Render(), std::make_pair(white, white));
  ASSERT_TRUE(fDocument.SetOptionalContentGroupVisible(fBlue, true));
  EXPECT_EQ(Render(), std::make_pair(white, blue));
}

}  // namespace
}  // namespace zarvel
