// The outline tree over a document's objects: building, counting, moving and
// removing items, destinations and actions; outlines read back by mutool and
// qpdf, hostile trees that loop, and a real pdflatex manual edited in place.
#include "core/ZarvelOutlines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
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

// Pages are objects 3 .. 2 + pageCount; `extra` objects and catalog keys
// follow as the test needs them.
std::string PagesFile(int32_t pageCount, const std::vector<std::pair<int32_t, std::string>>& extra = {},
                      std::string_view catalogKeys = "") {
  // Object 1 is the catalog, 2 the page tree and 3 onward the pages. catalogKeys goes inside the
  // catalog, for example "/Outlines 7 0 R".
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + std::string(catalogKeys) + " >>");
  std::string kids;
  // Builds the kids list, for example "3 0 R 4 0 R " for two pages.
  for (int32_t i = 0; i < pageCount; ++i) kids += std::to_string(3 + i) + " 0 R ";
  builder.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>");
  for (int32_t i = 0; i < pageCount; ++i)
    builder.Object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  for (const auto& [number, body] : extra) builder.Object(number, body);
  // /Size counts object 0, the catalog, the tree, the pages and the extras, so the extras must
  // follow the pages without gaps. PagesFile(1, nine extras 4..12) gives /Size 13.
  builder.Table("/Size " + std::to_string(3 + pageCount + static_cast<int32_t>(extra.size())) + " /Root 1 0 R");
  return builder.Text();
}

// fDocument is declared before fOutlines, so it is built first and can be handed to the outline
// object.
class Outlines : public ::testing::Test {
protected:
  void Load(const std::string& text) { ASSERT_TRUE(fDocument.LoadFromString(text)); }
  TPDFDictionary* Dict(TOutlineRef ref) {
    // Outline items are looked up by their object number and generation, and a non-dictionary
    // gives nullptr.
    return As<TPDFDictionary>(fDocument.DoResolveObject(ref.Number, ref.Generation));
  }
  std::string Value(TOutlineRef ref, std::string_view key) {
    TPDFDictionary* dict = Dict(ref);
    // "<no item>" tells a missing or non-dictionary item apart from a missing key, which Flat
    // writes as "<nil>".
    return dict ? Flat(dict->GetValue(key)) : "<no item>";
  }
  std::string Saved() {
    std::string text;
    EXPECT_TRUE(fDocument.SaveToString(text));
    return text;
  }
  // Reference text in the form Flat writes, so links compare directly with values.
  std::string Ref(TOutlineRef ref) { return std::to_string(ref.Number) + " " + std::to_string(ref.Generation) + " R"; }

  TPDFDocument fDocument{MakePageTree};
  TPDFOutlines fOutlines{fDocument};
};

// Pages are objects 3 to 5. A on page 1 at y 700 gets [3 0 R /XYZ 0 700 0], while a static item
// gets no /Dest. Positions follow pre-order from 1: A, B, B1.
TEST_F(Outlines, BuildsTreeWithLinksAndSignedCounts) {
  Load(PagesFile(3));
  EXPECT_EQ(fOutlines.OutlineCount(), 0);
  EXPECT_TRUE(fOutlines.GetFirstOutline().IsNil());
  const TOutlineRef a = fOutlines.NewOutline({}, u"A", 1, 700);
  const TOutlineRef b = fOutlines.NewOutline({}, u"B \u00e9\u4e2d", 2, 500);
  const TOutlineRef b1 = fOutlines.NewStaticOutline(b, u"B1");
  ASSERT_FALSE(a.IsNil());
  const TOutlineRef root = fOutlines.GetOutlinesRoot();
  EXPECT_EQ(Value(root, "Count"), "3");
  EXPECT_EQ(Value(root, "First"), Ref(a));
  EXPECT_EQ(Value(root, "Last"), Ref(b));
  EXPECT_EQ(Value(a, "Next"), Ref(b));
  EXPECT_EQ(Value(b, "Prev"), Ref(a));
  EXPECT_EQ(Value(b1, "Parent"), Ref(b));
  EXPECT_EQ(Value(a, "Dest"), "[3 0 R /XYZ 0 700 0]");
  EXPECT_EQ(Value(b1, "Dest"), "<nil>");
  EXPECT_EQ(fOutlines.GetOutlineTitle(b), u"B \u00e9\u4e2d");
  EXPECT_EQ(fOutlines.OutlineCount(), 3);
  EXPECT_EQ(fOutlines.GetOutlineID(1), a);
  EXPECT_EQ(fOutlines.GetOutlineID(2), b);
  EXPECT_EQ(fOutlines.GetOutlineID(3), b1);
  EXPECT_TRUE(fOutlines.GetOutlineID(0).IsNil());
  EXPECT_TRUE(fOutlines.GetOutlineID(4).IsNil());

  // A child of a closed item grows its count away from zero, keeping signs.
  ASSERT_TRUE(fOutlines.CloseOutline(b));
  EXPECT_EQ(Value(b, "Count"), "-1");
  fOutlines.NewStaticOutline(b, u"B2");
  EXPECT_EQ(Value(b, "Count"), "-2");
  EXPECT_EQ(Value(root, "Count"), "4");
  ASSERT_TRUE(fOutlines.OpenOutline(b));
  EXPECT_EQ(Value(b, "Count"), "2");
  // No "Count": open and close change nothing.
  fOutlines.CloseOutline(a);
  EXPECT_EQ(Value(a, "Count"), "<nil>");
}

// Tree: A (A1, A2 (A21)), then B, with A's count at 3. The root counts all 5 items.
TEST_F(Outlines, RemoveAndMoveKeepLinksAndCounts) {
  Load(PagesFile(1));
  const TOutlineRef a = fOutlines.NewStaticOutline({}, u"A");
  const TOutlineRef b = fOutlines.NewStaticOutline({}, u"B");
  const TOutlineRef a1 = fOutlines.NewStaticOutline(a, u"A1");
  const TOutlineRef a2 = fOutlines.NewStaticOutline(a, u"A2");
  const TOutlineRef a21 = fOutlines.NewStaticOutline(a2, u"A21");
  const TOutlineRef root = fOutlines.GetOutlinesRoot();
  EXPECT_EQ(Value(a, "Count"), "3");

  // A2 (with its child) moves after B: A loses 2, the root keeps 5.
  ASSERT_TRUE(fOutlines.MoveOutline(a2, b, false));
  EXPECT_EQ(Value(a, "Count"), "1");
  EXPECT_EQ(Value(root, "Count"), "5");
  EXPECT_EQ(Value(root, "Last"), Ref(a2));
  EXPECT_EQ(Value(a, "Last"), Ref(a1));
  EXPECT_EQ(Value(a1, "Next"), "<nil>");
  EXPECT_EQ(Value(a2, "Parent"), Ref(root));
  EXPECT_EQ(Value(a2, "First"), Ref(a21));
  // Before the first child of A: A becomes its parent's count owner again.
  ASSERT_TRUE(fOutlines.MoveOutline(b, a1, true));
  EXPECT_EQ(Value(a, "First"), Ref(b));
  EXPECT_EQ(Value(a, "Count"), "2");
  EXPECT_EQ(Value(root, "Count"), "5");

  // Removing A (count 2) lowers the root by 3, and unlinks the siblings.
  ASSERT_TRUE(fOutlines.RemoveOutline(a));
  EXPECT_EQ(Value(root, "Count"), "2");
  EXPECT_EQ(Value(root, "First"), Ref(a2));
  EXPECT_EQ(Value(a2, "Prev"), "<nil>");
  EXPECT_EQ(fOutlines.OutlineCount(), 2);
  // The only child goes: the parent loses "First" and "Last".
  ASSERT_TRUE(fOutlines.RemoveOutline(a21));
  EXPECT_EQ(Value(a2, "First"), "<nil>");
  EXPECT_EQ(Value(a2, "Last"), "<nil>");
  EXPECT_EQ(Value(root, "Count"), "1");
}

// Moving an item next to itself or into its own subtree would cut it off the
// tree or make a loop: refused, nothing written.
TEST_F(Outlines, MoveIntoOwnSubtreeIsRefused) {
  Load(PagesFile(1));
  const TOutlineRef a = fOutlines.NewStaticOutline({}, u"A");
  const TOutlineRef a1 = fOutlines.NewStaticOutline(a, u"A1");
  const TOutlineRef a11 = fOutlines.NewStaticOutline(a1, u"A11");
  const std::string before = Saved();
  struct TCase {
    TOutlineRef Item, Target;
    bool Before;
  };
  // The refused moves are: next to itself on either side, after its own child, before its
  // grandchild, and A1 after its own child. The saved text proves that none of them wrote
  // anything.
  for (const TCase& c : {TCase{a, a, false}, TCase{a, a, true}, TCase{a, a1, false}, TCase{a, a11, true},
                         TCase{a1, a11, false}}) {
    EXPECT_FALSE(fOutlines.MoveOutline(c.Item, c.Target, c.Before)) << c.Item.Number << " " << c.Target.Number;
  }
  EXPECT_EQ(Saved(), before);
  // Moving a descendant out to sit after its ancestor is allowed.
  EXPECT_TRUE(fOutlines.MoveOutline(a11, a, false));
}

TEST_F(Outlines, UnknownPagesChangeNothing) {
  Load(PagesFile(2));
  // Page 2 is object 4, which the final check expects to survive.
  const TOutlineRef a = fOutlines.NewOutline({}, u"A", 2, 10);
  const std::string before = Saved();
  const int32_t objects = fDocument.GetObjectCount();
  // 0, negative numbers and pages past the count (3, or 1<<30) are all refused. No new object is
  // made and no destination is touched.
  for (int32_t page : {0, 3, -1, 1 << 30}) {
    EXPECT_TRUE(fOutlines.NewOutline({}, u"X", page, 0).IsNil()) << page;
    EXPECT_FALSE(fOutlines.SetOutlineDestination(a, page, 0, 100)) << page;
    EXPECT_FALSE(fOutlines.SetOutlineDestinationFull(a, page, 0, 2, 0, 0, 0, 0)) << page;
  }
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Value(a, "Dest"), "[4 0 R /XYZ 0 10 0]");
}

TEST_F(Outlines, DestinationsAreWrittenByZoomAndType) {
  Load(PagesFile(2));
  const TOutlineRef a = fOutlines.NewOutline({}, u"A", 1, 0);
  struct TZoomCase {
    int32_t Zoom;
    const char* Dest;
  };
  // Zoom -1 gives /Fit and -2 gives /FitH at the given y. 0 to 1600 gives /XYZ with the zoom
  // divided by 100, so 1600 becomes 16. Any other value, such as 1601 or -3, gives a bare page
  // reference.
  for (const TZoomCase& c : {TZoomCase{-1, "[4 0 R /Fit]"}, TZoomCase{-2, "[4 0 R /FitH 300]"},
                             TZoomCase{0, "[4 0 R /XYZ 0 300 0]"}, TZoomCase{1600, "[4 0 R /XYZ 0 300 16]"},
                             TZoomCase{1601, "[4 0 R]"}, TZoomCase{-3, "[4 0 R]"}}) {
    // Setting a destination must also clear the /A that this web link adds.
    fOutlines.SetOutlineWebLink(a, "http://x");  // replaced by the destination
    ASSERT_TRUE(fOutlines.SetOutlineDestination(a, 2, 300, c.Zoom));
    EXPECT_EQ(Value(a, "Dest"), c.Dest) << c.Zoom;
    EXPECT_EQ(Value(a, "A"), "<nil>");
  }
  struct TTypeCase {
    int32_t Type;
    const char* Dest;
  };
  // The arguments after the type read as left 10, top 40, right 30 and bottom 20, so /FitR writes
  // the standard order left, bottom, right, top, which is 10 20 30 40. A zoom of 150 becomes 1.5
  // in /XYZ. Type 9 writes a bare reference, which reads back as type 0.
  for (const TTypeCase& c : {TTypeCase{1, "[3 0 R /XYZ 10 40 1.5]"}, TTypeCase{2, "[3 0 R /Fit]"},
                             TTypeCase{3, "[3 0 R /FitH 40]"}, TTypeCase{4, "[3 0 R /FitV 10]"},
                             TTypeCase{5, "[3 0 R /FitR 10 20 30 40]"}, TTypeCase{6, "[3 0 R /FitB]"},
                             TTypeCase{7, "[3 0 R /FitBH 40]"}, TTypeCase{8, "[3 0 R /FitBV 10]"},
                             TTypeCase{9, "[3 0 R]"}}) {
    ASSERT_TRUE(fOutlines.SetOutlineDestinationFull(a, 1, 150, c.Type, 10, 40, 30, 20));
    EXPECT_EQ(Value(a, "Dest"), c.Dest) << c.Type;
    auto* dest = As<TPDFArray>(fOutlines.GetOutlineDest(a).Object);
    EXPECT_EQ(DestinationType(dest), c.Type == 9 ? 0 : c.Type);
    // DestinationValue 1 to 4 read back left, top, bottom and right, which is 10, 40, 20 and 30.
    if (c.Type == 5) {
      EXPECT_EQ(DestinationValue(dest, 1), 10);
      EXPECT_EQ(DestinationValue(dest, 2), 40);
      EXPECT_EQ(DestinationValue(dest, 3), 20);
      EXPECT_EQ(DestinationValue(dest, 4), 30);
    }
    if (c.Type == 1) {
      // Value 5 gives the /XYZ zoom back as the percentage that was passed in (150).
      EXPECT_EQ(DestinationValue(dest, 5), 150);
    }
  }
}

// A page index in a local destination becomes a page reference when read; a
// GoToR destination names a page of another file and stays as it is.
TEST_F(Outlines, ReadingPageRewritesOnlyLocalDestinations) {
  // Pages are objects 3 to 6. The local /Dest [2 /Fit] holds a page index counted from 0, so it
  // means the third page, which is object 5.
  Load(PagesFile(4, {{7, "<< /Type /Outlines /First 8 0 R /Last 10 0 R /Count 3 >>"},
                     {8, "<< /Title (local) /Parent 7 0 R /Next 9 0 R /Dest [2 /Fit] >>"},
                     {9, "<< /Title (remote) /Parent 7 0 R /Prev 8 0 R /Next 10 0 R "
                         "/A << /S /GoToR /F (other.pdf) /D [2 /Fit] >> >>"},
                     {10, "<< /Title (goto) /Parent 7 0 R /Prev 9 0 R /A << /S /GoTo /D [5 0 R /XYZ 0 0 0] >> >>"}},
                    "/Outlines 7 0 R"));
  const TOutlineRef local{8, 0}, remote{9, 0}, go{10, 0};
  EXPECT_EQ(fOutlines.DestinationPage(fOutlines.GetOutlineDest(local)), 3);
  // Reading the local destination rewrote its index to the page reference, and the second lookup
  // still gives page 3.
  EXPECT_EQ(Flat(fOutlines.GetOutlineDest(local).Object), "[5 0 R /Fit]");
  EXPECT_EQ(fOutlines.DestinationPage(fOutlines.GetOutlineDest(local)), 3);
  EXPECT_TRUE(fOutlines.GetOutlineDest(remote).Remote);
  // A remote index is still read as page 3, but its array keeps the bare index because it names a
  // page of other.pdf.
  EXPECT_EQ(fOutlines.DestinationPage(fOutlines.GetOutlineDest(remote)), 3);
  EXPECT_EQ(Flat(fOutlines.GetOutlineDest(remote).Object), "[2 /Fit]");
  EXPECT_EQ(fOutlines.DestinationPage(fOutlines.GetOutlineDest(go)), 3);
}

// Items that name their target: a string is looked up in the "Dests" name
// tree and then in the catalog's older "Dests" dictionary, which is where a
// name object points; the value there is the array or a dictionary with "D".
TEST_F(Outlines, NamedTargetsAreFoundInTheNameTreeAndTheCatalogsDests) {
  // Pages are objects 3 to 6. (intree) is found in the name tree at object 4, page 2. /old is
  // found in the catalog's /Dests through its /D entry at object 5, page 3. (olds) is not in the
  // tree, so the catalog's /Dests is used and gives object 3, page 1. (missing) is found in
  // neither.
  Load(PagesFile(4, {{7, "<< /Type /Outlines /First 8 0 R /Last 11 0 R /Count 4 >>"},
                     {8, "<< /Title (intree) /Parent 7 0 R /Next 9 0 R /Dest (intree) >>"},
                     {9, "<< /Title (old) /Parent 7 0 R /Prev 8 0 R /Next 10 0 R /Dest /old >>"},
                     {10, "<< /Title (olds) /Parent 7 0 R /Prev 9 0 R /Next 11 0 R /A << /S /GoTo /D (olds) >> >>"},
                     {11, "<< /Title (missing) /Parent 7 0 R /Prev 10 0 R /Dest (missing) >>"}},
                    "/Outlines 7 0 R /Names << /Dests << /Names [(intree) [4 0 R /Fit]] >> >> "
                    "/Dests << /old << /D [5 0 R /FitH 10] >> /olds [3 0 R /Fit] >>"));
  const struct {
    int32_t Item;
    int32_t Page;  // 0: no destination
  } cases[] = {{8, 2}, {9, 3}, {10, 1}, {11, 0}};
  for (const auto& c : cases) {
    const TPDFLocated dest = fOutlines.GetOutlineDest({c.Item, 0});
    if (c.Page == 0) {
      EXPECT_EQ(dest.Object, nullptr) << c.Item;
      continue;
    }
    EXPECT_EQ(fOutlines.DestinationPage(dest), c.Page) << c.Item;
  }
}

// Hand-made trees whose links loop: every walk ends.
TEST_F(Outlines, CyclicTreesTerminate) {
  // 7 root; 8 -> 9 -> 8 by "Next"; 9's "First" is 7 (the root) and 10's
  // "Parent" chain loops 10 -> 11 -> 10; page 3's "Parent" loops too.
  Load(PagesFile(1, {{4, "<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>"},
                     {5, "<< /Title (a) /Parent 4 0 R /Next 6 0 R /First 7 0 R /Count 1 >>"},
                     {6, "<< /Title (b) /Parent 4 0 R /Prev 5 0 R /Next 5 0 R /First 4 0 R >>"},
                     {7, "<< /Title (c) /Parent 8 0 R /First 7 0 R /Next 7 0 R /Dest [9 0 R /Fit] >>"},
                     {8, "<< /Title (d) /Parent 7 0 R /Count 2 >>"},
                     {9, "<< /Type /Page /Parent 10 0 R >>"},
                     {10, "<< /Type /Pages /Parent 11 0 R /Kids [9 0 R] /Count 1 >>"},
                     {11, "<< /Type /Pages /Parent 10 0 R /Kids [12 0 R 10 0 R] /Count 2 >>"},
                     {12, "<< /Type /Page >>"}},
                    "/Outlines 4 0 R"));
  // Pre-order: a, its child c, then b; each object once, so the self-links and back-links add
  // nothing.
  EXPECT_EQ(fOutlines.OutlineCount(), 3);
  // Pre-order: a, its child c, then b; each object once.
  EXPECT_EQ(fOutlines.GetOutlineID(2), (TOutlineRef{7, 0}));
  EXPECT_EQ(fOutlines.GetOutlineID(3), (TOutlineRef{6, 0}));
  EXPECT_TRUE(fOutlines.GetOutlineID(4).IsNil());
  // Counting up through a "Parent" loop (7 -> 8 -> 7) stops at the repeat.
  const TOutlineRef child = fOutlines.NewStaticOutline({7, 0}, u"new");
  ASSERT_FALSE(child.IsNil());
  EXPECT_EQ(Value({8, 0}, "Count"), "3");
  // c (7) has 8 as its parent, so 8 counts as an ancestor and may not move below it.
  EXPECT_FALSE(fOutlines.MoveOutline({8, 0}, {7, 0}, false));  // 7 lies below 8
  EXPECT_TRUE(fOutlines.RemoveOutline({6, 0}));
  // The page tree's "Parent" loop ends the page lookup.
  EXPECT_GE(fOutlines.DestinationPage(fOutlines.GetOutlineDest({7, 0})), 1);
}

// Deep nesting from a file stays within the depth bound.
TEST_F(Outlines, DeepTreeIsBounded) {
  // A chain of 3000 nested items, each the only child of the one above.
  std::vector<std::pair<int32_t, std::string>> extra;
  const int32_t depth = 3000;
  extra.push_back({4, "<< /Type /Outlines /First 5 0 R /Count 1 >>"});
  for (int32_t i = 0; i < depth; ++i) {
    const int32_t n = 5 + i;
    std::string body = "<< /Title (x) /Parent " + std::to_string(i == 0 ? 4 : n - 1) + " 0 R ";
    if (i + 1 < depth) body += "/First " + std::to_string(n + 1) + " 0 R ";
    extra.push_back({n, body + ">>"});
  }
  Load(PagesFile(1, extra, "/Outlines 4 0 R"));
  // The walk stops at kMaxOutlineDepth, so only that many items are counted.
  EXPECT_EQ(fOutlines.OutlineCount(), kMaxOutlineDepth);
  // The deepest item can still take a child, because adding one follows /Parent links rather than
  // a depth walk.
  EXPECT_FALSE(fOutlines.NewStaticOutline({5 + depth - 1, 0}, u"leaf").IsNil());
}

TEST_F(Outlines, ActionsAndLaunchPaths) {
  Load(PagesFile(1));
  const TOutlineRef a = fOutlines.NewOutline({}, u"A", 1, 0);
  // The web link replaces the /Dest that NewOutline wrote. A web-link item has no launch path, so
  // it reads back as an empty string.
  ASSERT_TRUE(fOutlines.SetOutlineWebLink(a, "https://example.org/?q=(1)"));
  EXPECT_EQ(Value(a, "Dest"), "<nil>");
  EXPECT_EQ(fOutlines.GetOutlineWebLink(a), "https://example.org/?q=(1)");
  EXPECT_EQ(fOutlines.GetOutlineOpenFile(a), "");

  struct TPathCase {
    const char* Given;
    const char* Stored;
  };
  // A relative path is kept as it is. Under a drive letter, "D:" becomes "/D" and backslashes
  // become '/'. A forward slash already in a drive path is stored escaped as "\/". A leading "\\"
  // becomes "//".
  for (const TPathCase& c : {TPathCase{"docs/a.pdf", "docs/a.pdf"}, TPathCase{"D:\\x\\a.pdf", "/D/x/a.pdf"},
                             TPathCase{"C:\\dir/x\\f.pdf", "/C/dir\\/x/f.pdf"}, TPathCase{"\\\\srv\\f", "//srv/f"}}) {
    EXPECT_EQ(TPDFOutlines::LaunchPath(c.Given), c.Stored) << c.Given;
    ASSERT_TRUE(fOutlines.SetOutlineOpenFile(a, c.Given));
    EXPECT_EQ(fOutlines.GetOutlineOpenFile(a), c.Stored);
  }
  // Each of the three modes must read the script back unchanged, with non-ASCII text, and setting
  // it a second time replaces the first script.
  for (int32_t mode : {0, 1, 2}) {
    const TOutlineRef item = fOutlines.NewStaticOutline({}, u"js");
    ASSERT_TRUE(fOutlines.SetOutlineJavaScript(item, u"app.alert('\u00e9');", mode));
    EXPECT_EQ(fOutlines.GetOutlineJavaScript(item), u"app.alert('\u00e9');") << mode;
    ASSERT_TRUE(fOutlines.SetOutlineJavaScript(item, u"two", mode));
    EXPECT_EQ(fOutlines.GetOutlineJavaScript(item), u"two") << mode;
  }
}

// Two items sharing one action: after a clone, changing one leaves the other.
TEST_F(Outlines, ClonedActionIsPrivate) {
  // Both items share action 7, whose script is the stream "hello" in object 8.
  Load(PagesFile(1, {{4, "<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>"},
                     {5, "<< /Title (a) /Parent 4 0 R /Next 6 0 R /A 7 0 R >>"},
                     {6, "<< /Title (b) /Parent 4 0 R /Prev 5 0 R /A 7 0 R >>"},
                     {7, "<< /S /JavaScript /JS 8 0 R >>"},
                     {8, "<< /Length 5 >>\nstream\nhello\nendstream"}},
                    "/Outlines 4 0 R"));
  ASSERT_TRUE(fOutlines.CloneOutlineAction({6, 0}));
  // After the clone, item 6 points at its own copy of the action rather than at object 7.
  EXPECT_NE(Value({6, 0}, "A"), "7 0 R");
  ASSERT_TRUE(fOutlines.SetOutlineJavaScript({6, 0}, u"changed", 0));
  EXPECT_EQ(fOutlines.GetOutlineJavaScript({5, 0}), u"hello");
  EXPECT_EQ(fOutlines.GetOutlineJavaScript({6, 0}), u"changed");
}

TEST_F(Outlines, ColorAndStyle) {
  // /C holds only one value and /F 3 has both the italic and the bold bits set.
  Load(PagesFile(1, {{4, "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>"},
                     {5, "<< /Title (a) /Parent 4 0 R /C [0.5] /F 3 >>"}},
                    "/Outlines 4 0 R"));
  const TOutlineRef a{5, 0};
  // With a single value, every component index, even 7, reads that value.
  for (int32_t component : {0, 1, 2, 7}) EXPECT_EQ(fOutlines.GetOutlineColor(a, component), 0.5);
  EXPECT_TRUE(fOutlines.IsOutlineBold(a) && fOutlines.IsOutlineItalic(a));
  ASSERT_TRUE(fOutlines.SetOutlineColor(a, 0.25, 0.5, 1));
  // With three components, an index past the end reads the last one and a negative index reads the
  // first.
  EXPECT_EQ(fOutlines.GetOutlineColor(a, 9), 1);
  EXPECT_EQ(fOutlines.GetOutlineColor(a, -4), 0.25);
  ASSERT_TRUE(fOutlines.SetOutlineStyle(a, false, false));
  // Clearing both styles writes /F 0 rather than removing the key.
  EXPECT_EQ(Value(a, "F"), "0");
  EXPECT_FALSE(fOutlines.IsOutlineBold(a) || fOutlines.IsOutlineItalic(a));
}

// Ids survive a rebuild (which replaces every object) and die with a load.
TEST_F(Outlines, IdsFollowTheDocument) {
  Load(PagesFile(2));
  const TOutlineRef a = fOutlines.NewOutline({}, u"A", 2, 0);
  // A stable item id and a separate destination id, each nonzero.
  const int32_t itemId = fOutlines.ItemId(a);
  const int32_t destId = fOutlines.OutlineDestinationId(a);
  EXPECT_EQ(fOutlines.ItemId(a), itemId);
  ASSERT_NE(destId, 0);
  TOutlineRef found;
  EXPECT_TRUE(fOutlines.FindItem(itemId, found));
  EXPECT_EQ(found, a);
  // Ids are typed: a destination id finds no item and no action.
  EXPECT_FALSE(fOutlines.FindItem(destId, found));  // a destination is no item
  EXPECT_EQ(fOutlines.FindAction(destId), nullptr);
  TTempDir dir;
  ASSERT_TRUE(fDocument.SetTempFile(std::filesystem::path(dir.File("swap.tmp")).u16string()));
  // Rebuild needs a temporary file, and the destination id still leads to page 2 afterwards.
  ASSERT_TRUE(fDocument.Rebuild());
  EXPECT_EQ(fOutlines.DestinationPage(fOutlines.FindDestination(destId)), 2);
  // Loading another file forgets every id that was handed out.
  Load(PagesFile(1));
  EXPECT_FALSE(fOutlines.FindItem(itemId, found));
  EXPECT_EQ(fOutlines.FindDestination(destId).Object, nullptr);
}

// What mutool reads from a saved outline: titles, order, nesting, open state
// and target pages.
TEST_F(Outlines, MutoolReadsSavedOutline) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  Load(PagesFile(3));
  // The y value 792 is the top of a 612 by 792 page.
  const TOutlineRef one = fOutlines.NewOutline({}, u"One", 1, 792);
  fOutlines.NewOutline(one, u"One.a", 2, 400);
  const TOutlineRef two = fOutlines.NewOutline({}, u"Two \u00fc", 3, 792);
  fOutlines.NewOutline(two, u"Two.a", 1, 792);
  fOutlines.CloseOutline(two);
  const TOutlineRef three = fOutlines.NewOutline({}, u"Three", 2, 792);
  // Three moves in front of One, so the saved order is Three, One, Two.
  fOutlines.MoveOutline(three, one, true);
  TTempDir dir;
  const std::string path = dir.File("outline.pdf");
  WriteWholeFile(path, Saved());
  std::string output;
  ASSERT_EQ(RunTool("mutool show " + ShellQuote(path) + " outline", &output), 0) << output;
  std::string shape;  // marker, depth, title and page of each line
  // Each non-empty line of mutool output becomes marker, depth, title, "@", page and ";".
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const size_t quote = line.find('"');
    const size_t close = line.find('"', quote + 1);
    const size_t page = line.find("#page=");
    ASSERT_TRUE(quote != std::string::npos && close != std::string::npos && page != std::string::npos) << line;
    // The marker is the first character. quote - 1 is the number of characters between it and the
    // opening quote, which is the nesting depth. The page runs from after "#page=" to the next
    // '&', or to the end when there is none, since substr clamps the length.
    shape += line.substr(0, 1) + std::to_string(quote - 1) + line.substr(quote + 1, close - quote - 1) + "@" +
             line.substr(page + 6, line.find('&', page) - page - 6) + ";";
  }
  // The expected string shows Three and One as leaf and open at depth 1, Two closed, the children
  // at depth 2, and "\xC3\xBC" as the UTF-8 bytes of ü.
  EXPECT_EQ(shape, "|1Three@2;-1One@1;|2One.a@2;+1Two \xC3\xBC@3;|2Two.a@1;");
  if (HasTool("qpdf")) {
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &output), 0) << output;
  }
}

// A pdflatex manual: its outline is walked, an item added, one moved and one
// removed; qpdf still accepts the file and counts what was done.
TEST_F(Outlines, RealManualIsWalkedAndEdited) {
  const std::string source = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  if (!std::filesystem::exists(source) || !HasTool("qpdf")) GTEST_SKIP() << "R-FAQ.pdf or qpdf missing";
  // A file made by pdflatex, whose items name their targets, so the page lookup goes through named
  // destinations.
  Load(testing::ReadWholeFile(source));
  const int32_t count = fOutlines.OutlineCount();
  ASSERT_GT(count, 10);
  // Every item's page is a page of the document, found through its name.
  int32_t pages = 0;
  // Counts the items whose destination resolves to a page within the document; the check after the
  // loop needs all of them to.
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t page = fOutlines.DestinationPage(fOutlines.GetOutlineDest(fOutlines.GetOutlineID(i)));
    if (page >= 1 && page <= fDocument.PageCount()) ++pages;
  }
  EXPECT_EQ(pages, count);
  // The manual's first item leads to page 5.
  EXPECT_EQ(fOutlines.DestinationPage(fOutlines.GetOutlineDest(fOutlines.GetFirstOutline())), 5);
  const TOutlineRef first = fOutlines.GetFirstOutline();
  const TOutlineRef second = fOutlines.GetNextOutline(first);
  // The first item moves after the second, and its first child is removed below.
  ASSERT_TRUE(fOutlines.MoveOutline(first, second, false));
  ASSERT_FALSE(fOutlines.NewOutline({}, u"Added", 2, 100).IsNil());
  ASSERT_TRUE(fOutlines.RemoveOutline(fOutlines.GetFirstChildOutline(first)));
  const int32_t edited = fOutlines.OutlineCount();
  // One item is added and one removed, so the total is unchanged.
  EXPECT_EQ(edited, count);  // one added, one removed (a leaf)
  TTempDir dir;
  const std::string path = dir.File("edited.pdf");
  WriteWholeFile(path, Saved());
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &output), 0) << output;
  ASSERT_EQ(RunTool("qpdf --json --json-key=outlines " + ShellQuote(path), &output), 0);
  size_t titles = 0;
  // Counts each "title" key in qpdf's JSON, one per outline item, to compare with the edited
  // count.
  for (size_t at = output.find("\"title\""); at != std::string::npos; at = output.find("\"title\"", at + 1)) ++titles;
  EXPECT_EQ(static_cast<int32_t>(titles), edited);
  EXPECT_NE(output.find("\"title\": \"Added\""), std::string::npos);
}

}  // namespace
}  // namespace zarvel
