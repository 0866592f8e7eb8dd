// Outlines through the public header: ids checked at every call, positions in
// the caller's units and origin, destinations decoded, and the saved tree
// read back by qpdf.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::BufferArgument;
using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// Pages 3..2+count of 612 x 792 points; `extra` objects after them.
std::string PagesFile(int32_t count, const std::string& catalogKeys = "",
                      const std::vector<std::pair<int32_t, std::string>>& extra = {}) {
  // Object 1 is the catalog and object 2 the page tree, and pages take objects 3 onward.
  // catalogKeys are spliced into the catalog, for example an /Outlines reference.
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogKeys + " >>");
  std::string kids;
  for (int32_t i = 0; i < count; ++i) kids += std::to_string(3 + i) + " 0 R ";
  builder.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  for (int32_t i = 0; i < count; ++i)
    builder.Object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  for (const auto& [number, body] : extra) builder.Object(number, body);
  // /Size assumes that the extra objects are numbered straight after the pages. For example, 10
  // pages and 3 extras use objects 13 to 15 and give /Size 16.
  builder.Table("/Size " + std::to_string(3 + count + static_cast<int32_t>(extra.size())) + " /Root 1 0 R");
  return builder.Text();
}

class OutlinesApi : public ::testing::Test {
protected:
  void Load(const std::string& file) {
    // An ASSERT in a void helper only ends the helper, so a test that calls Load keeps running
    // after a failed load.
    ASSERT_EQ(ZarvelLoadFromString(fId, BufferArgument(fId, file)), 1);
  }
  // The saved file without its "ModDate", which each save sets to now.
  std::string Saved() {
    std::string text = Result(fId, ZarvelSaveToString(fId));
    const size_t at = text.find("/ModDate");
    // This erases from "/ModDate" up to the closing parenthesis, so two saves of an unchanged
    // document compare equal.
    if (at != std::string::npos) text.erase(at, text.find(')', at) - at);
    return text;
  }
  std::string Title(int32_t outline) { return Result(fId, ZarvelOutlineTitle(fId, outline)); }

  TLibrary fLibrary;
  int32_t fId = fLibrary.Id();
};

TEST_F(OutlinesApi, BuildWalkAndEdit) {
  Load(PagesFile(3));
  EXPECT_EQ(ZarvelOutlineCount(fId), 0);
  EXPECT_EQ(ZarvelGetFirstOutline(fId), 0);
  // A static outline needs a parent item; the top level, 0, is refused.
  EXPECT_EQ(ZarvelNewStaticOutline(fId, 0, "refused"), 0);
  // The arguments are parent (0 for the top level), title, page and position.
  const int32_t one = ZarvelNewOutline(fId, 0, "One \xE2\x82\xAC", 1, 700);
  const int32_t two = ZarvelNewOutline(fId, 0, "Two", 3, 0);
  const int32_t child = ZarvelNewStaticOutline(fId, two, "Child");
  ASSERT_NE(one, 0);
  ASSERT_NE(child, 0);
  EXPECT_EQ(ZarvelOutlineCount(fId), 3);
  EXPECT_EQ(ZarvelGetFirstOutline(fId), one);
  EXPECT_EQ(ZarvelGetNextOutline(fId, one), two);
  EXPECT_EQ(ZarvelGetPrevOutline(fId, two), one);
  EXPECT_EQ(ZarvelGetFirstChildOutline(fId, two), child);
  EXPECT_EQ(ZarvelGetParentOutline(fId, child), two);
  // Index 3 counts every item in tree order: one, two, then child. Indexes start at 1, and 0 or 4
  // give no item.
  EXPECT_EQ(ZarvelGetOutlineID(fId, 3), child);
  EXPECT_EQ(ZarvelGetOutlineID(fId, 0), 0);
  EXPECT_EQ(ZarvelGetOutlineID(fId, 4), 0);
  EXPECT_EQ(Title(one), "One \xE2\x82\xAC");
  EXPECT_EQ(ZarvelSetOutlineTitle(fId, one, "Eins"), 1);
  EXPECT_EQ(Title(one), "Eins");

  EXPECT_EQ(ZarvelSetOutlineStyle(fId, one, 2, 1), 1);  // only a flag of 1 counts
  EXPECT_EQ(ZarvelGetOutlineStyle(fId, one), 2);
  EXPECT_EQ(ZarvelSetOutlineColor(fId, one, 1, 0.5, 0), 1);
  // Component key 1 returns 0.5, the second of the three values set.
  EXPECT_EQ(ZarvelGetOutlineColor(fId, one, 1), 0.5);

  // An item cannot be moved after itself.
  EXPECT_EQ(ZarvelMoveOutlineAfter(fId, one, one), 0);
  EXPECT_EQ(ZarvelMoveOutlineBefore(fId, two, child), 0);  // into its own subtree
  // one becomes the next sibling of child, so it moves under two and leaves two first at the top
  // level.
  EXPECT_EQ(ZarvelMoveOutlineAfter(fId, one, child), 1);
  EXPECT_EQ(ZarvelGetParentOutline(fId, one), two);
  EXPECT_EQ(ZarvelGetFirstOutline(fId), two);
  EXPECT_EQ(ZarvelRemoveOutline(fId, child), 1);
  EXPECT_EQ(ZarvelOutlineCount(fId), 2);
  // With child removed, one is two's only child.
  EXPECT_EQ(ZarvelGetFirstChildOutline(fId, two), one);
}

// Every outline method refuses ids that are not items of the selected
// document, and refuses them without writing anything.
TEST_F(OutlinesApi, ForeignIdsChangeNothing) {
  Load(PagesFile(2));
  const int32_t item = ZarvelNewOutline(fId, 0, "A", 1, 0);
  // A destination id is a live id of another kind, used below as a bad outline id.
  const int32_t dest = ZarvelGetOutlineDest(fId, item);
  ASSERT_NE(dest, 0);
  const int32_t firstDocument = ZarvelSelectedDocument(fId);
  // A second document is loaded, which selects it, so that other is an outline of a different
  // document.
  Load(PagesFile(2));
  const int32_t other = ZarvelNewOutline(fId, 0, "other", 1, 0);
  ASSERT_EQ(ZarvelSelectDocument(fId, firstDocument), 1);
  // This snapshot is compared with the file saved at the end, which proves that none of the
  // refused calls wrote anything.
  const std::string before = Saved();
  for (int32_t bad : {0, -1, 12345, dest, other, firstDocument}) {
    EXPECT_EQ(ZarvelSetOutlineTitle(fId, bad, "x"), 0) << bad;
    // For ZarvelNewOutline, 0 means the top level and is valid. ZarvelNewStaticOutline refuses 0,
    // as it did in BuildWalkAndEdit.
    if (bad != 0) {  // 0: the top level
      EXPECT_EQ(ZarvelNewOutline(fId, bad, "x", 1, 0), 0) << bad;
    }
    EXPECT_EQ(ZarvelNewStaticOutline(fId, bad, "x"), 0) << bad;
    EXPECT_EQ(ZarvelRemoveOutline(fId, bad), 0) << bad;
    EXPECT_EQ(ZarvelMoveOutlineAfter(fId, bad, item), 0) << bad;
    EXPECT_EQ(ZarvelSetOutlineDestination(fId, bad, 1, 0), 0) << bad;
    EXPECT_EQ(ZarvelSetOutlineWebLink(fId, bad, "x"), 0) << bad;
    EXPECT_EQ(ZarvelCloseOutline(fId, bad), 0) << bad;
    EXPECT_EQ(Title(bad), "") << bad;
    EXPECT_EQ(ZarvelGetOutlineColor(fId, bad, 0), 0.0) << bad;
  }
  // The destination and action getters take only destination or action ids, so outline ids and 0
  // all give nothing.
  for (int32_t bad : {0, item, other}) {
    EXPECT_EQ(ZarvelGetDestPage(fId, bad), 0) << bad;
    EXPECT_EQ(ZarvelGetDestType(fId, bad), 0) << bad;
    EXPECT_EQ(Result(fId, ZarvelGetActionType(fId, bad)), "") << bad;
  }
  // Zoom out of range, and pages the document does not have.
  EXPECT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 0, 1601), 0);
  EXPECT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 0, -3), 0);
  // A negative value in the argument after the page is refused.
  EXPECT_EQ(ZarvelSetOutlineDestinationFull(fId, item, 1, -1, 2, 0, 0, 0, 0), 0);
  // The document has two pages, so page 3 is refused both for an existing item and for a new one.
  EXPECT_EQ(ZarvelSetOutlineDestination(fId, item, 3, 0), 0);
  EXPECT_EQ(ZarvelNewOutline(fId, 0, "x", 3, 0), 0);
  EXPECT_EQ(Saved(), before);
}

TEST_F(OutlinesApi, DestinationsInUnitsAndOrigin) {
  Load(PagesFile(2));
  const int32_t item = ZarvelNewOutline(fId, 0, "A", 2, 100);
  // Type 5 takes four values. Keys 1 and 2 return the first two given, key 3 returns the fourth
  // and key 4 the third.
  ASSERT_EQ(ZarvelSetOutlineDestinationFull(fId, item, 2, 0, 5, 72, 700, 144, 650), 1);
  const int32_t dest = ZarvelGetOutlineDest(fId, item);
  EXPECT_EQ(ZarvelGetDestType(fId, dest), 5);
  EXPECT_EQ(ZarvelGetDestPage(fId, dest), 2);
  EXPECT_EQ(ZarvelGetOutlinePage(fId, item), 2);
  EXPECT_DOUBLE_EQ(ZarvelGetDestValue(fId, dest, 1), 72);
  EXPECT_DOUBLE_EQ(ZarvelGetDestValue(fId, dest, 2), 700);
  EXPECT_DOUBLE_EQ(ZarvelGetDestValue(fId, dest, 3), 650);
  EXPECT_DOUBLE_EQ(ZarvelGetDestValue(fId, dest, 4), 144);
  // Inches from the top-left corner.
  ASSERT_EQ(ZarvelSetMeasurementUnits(fId, 2), 1);
  ASSERT_EQ(ZarvelSetOrigin(fId, 1), 1);
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 1), 1.0, 1e-9);
  // 700 points from the bottom of a 792-point page is 92 points from the top, which is 92/72 inch.
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), 92.0 / 72, 1e-9);
  ASSERT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 1, 150), 1);  // 1 inch from the top
  EXPECT_EQ(ZarvelGetDestType(fId, dest), 1);
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), 1.0, 1e-9);
  // The FitR values are replaced: the destination is now type 1 on page 1, and key 5 reads back
  // its zoom.
  EXPECT_DOUBLE_EQ(ZarvelGetDestValue(fId, dest, 5), 150);
  EXPECT_EQ(ZarvelGetDestPage(fId, dest), 1);
  // A /Fit destination with a flipped origin gives the page's own size.
  ASSERT_EQ(ZarvelSetOrigin(fId, 2), 1);
  ASSERT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 0, -1), 1);
  // Origin 2 counts from the top right, so a Fit destination's left edge at 0 reads as the page
  // width: 612/72 = 8.5 inches.
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 1), 612.0 / 72, 1e-9);
}

// A destination's position counts from the corner of the page it leads to,
// whichever page is selected: page 1 is 612 x 792, page 2 300 x 400 and page
// 3 inherits 500 x 600 from its parent. Origin 2 counts from the top right.
TEST_F(OutlinesApi, DestinationsCountFromTheCornersOfTheirOwnPage) {
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>")
      .Object(5, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 /MediaBox [0 0 500 600] >>")
      .Object(6, "<< /Type /Page /Parent 5 0 R >>");
  builder.Table("/Size 7 /Root 1 0 R");
  Load(builder.Text());
  // Origin 2 counts from the top right. Each destination's values are expected to be measured from
  // the corner of its own page.
  ASSERT_EQ(ZarvelSetOrigin(fId, 2), 1);
  // The four values of a FitR destination, in the caller's origin and then
  // in points from the bottom left.
  const auto expectFitR = [&](int32_t dest, double width, double height, const std::string& what) {
    const double given[] = {10, 20, 220, 110};
    // From the top right, x = width - value and y = height - value. On page 2 (300 x 400) this
    // gives 290, 380, 180 and 190.
    const double points[] = {width - 10, height - 20, height - 220, width - 110};
    // The values must not depend on which page is selected when they are read.
    for (const int32_t selected : {1, 2, 3}) {
      ASSERT_EQ(ZarvelSelectPage(fId, selected), 1);
      for (int32_t key = 1; key <= 4; ++key)
        EXPECT_NEAR(ZarvelGetDestValue(fId, dest, key), given[key - 1], 1e-9) << what << ", key " << key;
    }
    // The values are read once in points from the bottom left, then origin 2 and page 1 are
    // restored so that the next case starts from the same state.
    ASSERT_EQ(ZarvelSetOrigin(fId, 0), 1);
    for (int32_t key = 1; key <= 4; ++key)
      EXPECT_NEAR(ZarvelGetDestValue(fId, dest, key), points[key - 1], 1e-9) << what << ", key " << key;
    ASSERT_EQ(ZarvelSetOrigin(fId, 2), 1);
    ASSERT_EQ(ZarvelSelectPage(fId, 1), 1);
  };
  const struct {
    int32_t Page;
    double Width, Height;
  } cases[] = {{2, 300, 400}, {3, 500, 600}, {1, 612, 792}};
  for (const auto& c : cases) {
    const std::string page = "page " + std::to_string(c.Page);
    ASSERT_EQ(ZarvelSelectPage(fId, 1), 1);
    // Page 1 stays selected while items point at other pages. Position 50 from the top reads back
    // as height - 50 in points, for example 350 on page 2.
    const int32_t item = ZarvelNewOutline(fId, 0, "A", c.Page, 50);
    ASSERT_NE(item, 0);
    const int32_t dest = ZarvelGetOutlineDest(fId, item);
    EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), 50, 1e-9) << page;
    ASSERT_EQ(ZarvelSetOrigin(fId, 0), 1);
    EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), c.Height - 50, 1e-9) << "NewOutline, " << page;
    ASSERT_EQ(ZarvelSetOrigin(fId, 2), 1);

    // Position 70 with zoom 100 is again counted from the top of the target page.
    ASSERT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, c.Page, 70, 100), 1);
    ASSERT_EQ(ZarvelSetOrigin(fId, 0), 1);
    EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), c.Height - 70, 1e-9) << "SetOutlineDestinationZoom, " << page;
    ASSERT_EQ(ZarvelSetOrigin(fId, 2), 1);

    ASSERT_EQ(ZarvelSetOutlineDestinationFull(fId, item, c.Page, 0, 5, 10, 20, 110, 220), 1);
    expectFitR(ZarvelGetOutlineDest(fId, item), c.Width, c.Height, "SetOutlineDestinationFull, " + page);
    // The open action follows the same rule as outline destinations.
    ASSERT_EQ(ZarvelSetOpenActionDestinationFull(fId, c.Page, 0, 5, 10, 20, 110, 220), 1);
    expectFitR(ZarvelGetOpenActionDestination(fId), c.Width, c.Height, "SetOpenActionDestinationFull, " + page);
  }
}

// A page index is rewritten into a reference only where it is local: the
// GoToR item names a page of another file.
TEST_F(OutlinesApi, RemoteDestinationIsNotRewrittenByRead) {
  // Ten pages occupy objects 3 to 12, and the outline objects 13 to 15 follow them. Page index 3
  // is the fourth page, object 6.
  Load(PagesFile(10, "/Outlines 13 0 R",
                 {{13, "<< /Type /Outlines /First 14 0 R /Last 15 0 R /Count 2 >>"},
                  {14, "<< /Title (remote) /Parent 13 0 R /Next 15 0 R "
                       "/A << /S /GoToR /F (other.pdf) /D [3 /Fit] >> >>"},
                  {15, "<< /Title (local) /Parent 13 0 R /Prev 14 0 R /Dest [3 /Fit] >>"}}));
  const int32_t remote = ZarvelGetFirstOutline(fId);
  const int32_t local = ZarvelGetNextOutline(fId, remote);
  // Reading the remote item must leave the saved file unchanged, because its page index belongs to
  // other.pdf.
  const std::string before = Saved();
  EXPECT_EQ(ZarvelGetDestPage(fId, ZarvelGetOutlineDest(fId, remote)), 4);
  EXPECT_EQ(ZarvelGetOutlinePage(fId, remote), 4);
  EXPECT_EQ(Saved(), before);
  // Reading the local destination rewrites page index 3 as a reference to object 6, which the
  // checks below find in the saved file.
  EXPECT_EQ(ZarvelGetDestPage(fId, ZarvelGetOutlineDest(fId, local)), 4);
  const std::string after = Saved();
  EXPECT_EQ(after.find("[ 3 /Fit ]", after.find("/Title (local)")), std::string::npos);
  EXPECT_NE(after.find("[ 6 0 R /Fit ]"), std::string::npos);
}

TEST_F(OutlinesApi, Actions) {
  Load(PagesFile(1));
  const int32_t item = ZarvelNewOutline(fId, 0, "A", 1, 0);
  EXPECT_EQ(ZarvelGetOutlineActionID(fId, item), 0);
  ASSERT_EQ(ZarvelSetOutlineWebLink(fId, item, "https://example.org/a b"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineWebLink(fId, item)), "https://example.org/a b");
  // A web link replaces the item's destination, so there is no longer a destination id.
  EXPECT_EQ(ZarvelGetOutlineDest(fId, item), 0);
  const int32_t action = ZarvelGetOutlineActionID(fId, item);
  EXPECT_EQ(Result(fId, ZarvelGetActionType(fId, action)), "URI");
  // Setting a file changes the same action into a Launch action. The Windows path comes back with
  // slashes and its drive letter as the first path part.
  ASSERT_EQ(ZarvelSetOutlineOpenFile(fId, item, "C:\\docs\\f.pdf"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineOpenFile(fId, item)), "/C/docs/f.pdf");
  EXPECT_EQ(Result(fId, ZarvelGetActionType(fId, action)), "Launch");
  const int32_t script = ZarvelNewStaticOutline(fId, item, "js");
  ASSERT_EQ(ZarvelSetOutlineJavaScript(fId, script, "app.alert(\"\xC3\xA9\");"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineJavaScript(fId, script)), "app.alert(\"\xC3\xA9\");");
  // Cloning the action leaves the script reading exactly as it was.
  EXPECT_EQ(ZarvelCloneOutlineAction(fId, script), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineJavaScript(fId, script)), "app.alert(\"\xC3\xA9\");");
}

// An action or script that two items share changes only for the item it is
// set on; an item's own action is changed in place, with no new object.
TEST_F(OutlinesApi, SharedActionsChangeOnlyForTheItemSetOn) {
  const std::string stream = "app.alert(3);";
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Outlines /First 5 0 R /Last 11 0 R /Count 7 >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  // A and B share action 12. C and D share launch action 13. E and F each have their own inline
  // action, but both point at script stream 14. G alone uses action 15.
  const char* const actions[] = {"12 0 R", "12 0 R", "13 0 R", "13 0 R", "<< /S /JavaScript /JS 14 0 R >>",
                                 "<< /S /JavaScript /JS 14 0 R >>", "15 0 R"};
  for (int32_t i = 0; i < 7; ++i) {
    std::string item = "<< /Title (" + std::string(1, char('A' + i)) + ") /Parent 3 0 R /A " + actions[i];
    // Item objects are numbered 5 + i, so Prev is 4 + i and Next is 6 + i.
    if (i > 0) item += " /Prev " + std::to_string(4 + i) + " 0 R";
    if (i < 6) item += " /Next " + std::to_string(6 + i) + " 0 R";
    builder.Object(5 + i, item + " >>");
  }
  builder.Object(12, "<< /Type /Action /S /JavaScript /JS (app.alert(1);) >>")
      .Object(13, "<< /Type /Action /S /Launch /F (old.pdf) >>")
      .Object(14, "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream")
      .Object(15, "<< /Type /Action /S /JavaScript /JS (app.alert(4);) >>");
  builder.Table("/Size 16 /Root 1 0 R");
  Load(builder.Text());
  std::vector<int32_t> items;
  // The walk stops after 8 items, so a Next chain that loops back cannot hang the test.
  for (int32_t item = ZarvelGetFirstOutline(fId); item != 0 && items.size() < 8; item = ZarvelGetNextOutline(fId, item))
    items.push_back(item);
  ASSERT_EQ(items.size(), 7u);
  const auto script = [&](int32_t item) { return Result(fId, ZarvelGetOutlineJavaScript(fId, item)); };
  const auto file = [&](int32_t item) { return Result(fId, ZarvelGetOutlineOpenFile(fId, item)); };

  const struct {
    const char* What;
    int32_t Edited, Other;
    bool Launch;
    const char* Before;
  } cases[] = {
      {"a shared action", 0, 1, false, "app.alert(1);"},
      {"a shared launch action", 2, 3, true, "old.pdf"},
      {"a shared script stream", 4, 5, false, "app.alert(3);"},
  };
  for (const auto& c : cases) {
    const int32_t edited = items[size_t(c.Edited)], other = items[size_t(c.Other)];
    if (c.Launch) {
      ASSERT_EQ(ZarvelSetOutlineOpenFile(fId, edited, "new.pdf"), 1) << c.What;
      EXPECT_EQ(file(edited), "new.pdf") << c.What;
      EXPECT_EQ(file(other), c.Before) << c.What;
    } else {
      ASSERT_EQ(ZarvelSetOutlineJavaScript(fId, edited, "app.alert(9);"), 1) << c.What;
      EXPECT_EQ(script(edited), "app.alert(9);") << c.What;
      EXPECT_EQ(script(other), c.Before) << c.What;
    }
  }
  // From here on, no edit may add an object.
  const int32_t objects = ZarvelGetObjectCount(fId);
  ASSERT_EQ(ZarvelSetOutlineJavaScript(fId, items[6], "app.alert(5);"), 1);
  EXPECT_EQ(script(items[6]), "app.alert(5);");
  EXPECT_EQ(ZarvelGetObjectCount(fId), objects) << "an action of its own is changed in place";
  // Once C has a copy of its own, D is the only user of action 13, so the edit changes that action
  // in place.
  ASSERT_EQ(ZarvelSetOutlineOpenFile(fId, items[3], "D:\\x\\b.pdf"), 1);
  EXPECT_EQ(file(items[3]), "/D/x/b.pdf");
  EXPECT_EQ(ZarvelGetObjectCount(fId), objects) << "the launch action left to one item is its own now";
  EXPECT_EQ(file(items[2]), "new.pdf");
}

// qpdf reads the saved tree: titles, order, nesting, open state and pages.
TEST_F(OutlinesApi, QpdfReadsSavedOutline) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  Load(PagesFile(3));
  // Position 792 on a 792-point page is the page's top edge.
  const int32_t one = ZarvelNewOutline(fId, 0, "One", 2, 792);
  ZarvelNewOutline(fId, one, "Inner", 3, 400);
  // Closing One makes qpdf report it with open false, while its child stays open.
  ZarvelCloseOutline(fId, one);
  ZarvelNewOutline(fId, 0, "Two", 1, 792);
  TTempDir dir;
  const std::string path = dir.File("o.pdf");
  WriteWholeFile(path, Result(fId, ZarvelSaveToString(fId)));
  std::string json;
  // The subshell's 2>&1 adds qpdf's error output to the captured text, so a failure message shows
  // it.
  ASSERT_EQ(RunTool("(qpdf --json --json-key=outlines " + ShellQuote(path) + " 2>&1)", &json), 0) << json;
  // Key lines in document order, blanks dropped.
  std::string keys;
  for (size_t start = 0; start < json.size();) {
    size_t end = json.find('\n', start);
    if (end == std::string::npos) end = json.size();
    std::string line = json.substr(start, end - start);
    start = end + 1;
    line.erase(0, line.find_first_not_of(' '));
    // rfind with position 0 tests only whether the line starts with the key.
    for (const char* key : {"\"destpageposfrom1\"", "\"open\"", "\"title\"", "\"kids\": []"})
      if (line.rfind(key, 0) == 0) keys += line + "\n";
  }
  // Each item's keys come in this order: destpageposfrom1, then its kids, then open and title.
  // Inner, on page 3, therefore sits inside One's kids before One's own open and title.
  EXPECT_EQ(keys,
            "\"destpageposfrom1\": 2,\n\"destpageposfrom1\": 3,\n\"kids\": [],\n\"open\": true,\n"
            "\"title\": \"Inner\"\n\"open\": false,\n\"title\": \"One\"\n\"destpageposfrom1\": 1,\n"
            "\"kids\": [],\n\"open\": true,\n\"title\": \"Two\"\n");
  // The captured text is reused to hold the check report.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &json), 0) << json;
}

}  // namespace
