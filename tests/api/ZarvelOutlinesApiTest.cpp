// Outlines through the public header: ids checked at every call, positions in
// the caller's units and origin, destinations decoded, and the saved tree
// read back by qpdf.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogKeys + " >>");
  std::string kids;
  for (int32_t i = 0; i < count; ++i) kids += std::to_string(3 + i) + " 0 R ";
  builder.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  for (int32_t i = 0; i < count; ++i)
    builder.Object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  for (const auto& [number, body] : extra) builder.Object(number, body);
  builder.Table("/Size " + std::to_string(3 + count + static_cast<int32_t>(extra.size())) + " /Root 1 0 R");
  return builder.Text();
}

class OutlinesApi : public ::testing::Test {
protected:
  void Load(const std::string& file) {
    ASSERT_EQ(ZarvelLoadFromString(fId, BufferArgument(fId, file)), 1);
  }
  // The saved file without its "ModDate", which each save sets to now.
  std::string Saved() {
    std::string text = Result(fId, ZarvelSaveToString(fId));
    const size_t at = text.find("/ModDate");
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
  EXPECT_EQ(ZarvelNewStaticOutline(fId, 0, "refused"), 0);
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
  EXPECT_EQ(ZarvelGetOutlineID(fId, 3), child);
  EXPECT_EQ(ZarvelGetOutlineID(fId, 0), 0);
  EXPECT_EQ(ZarvelGetOutlineID(fId, 4), 0);
  EXPECT_EQ(Title(one), "One \xE2\x82\xAC");
  EXPECT_EQ(ZarvelSetOutlineTitle(fId, one, "Eins"), 1);
  EXPECT_EQ(Title(one), "Eins");

  EXPECT_EQ(ZarvelSetOutlineStyle(fId, one, 2, 1), 1);  // only a flag of 1 counts
  EXPECT_EQ(ZarvelGetOutlineStyle(fId, one), 2);
  EXPECT_EQ(ZarvelSetOutlineColor(fId, one, 1, 0.5, 0), 1);
  EXPECT_EQ(ZarvelGetOutlineColor(fId, one, 1), 0.5);

  EXPECT_EQ(ZarvelMoveOutlineAfter(fId, one, one), 0);
  EXPECT_EQ(ZarvelMoveOutlineBefore(fId, two, child), 0);  // into its own subtree
  EXPECT_EQ(ZarvelMoveOutlineAfter(fId, one, child), 1);
  EXPECT_EQ(ZarvelGetParentOutline(fId, one), two);
  EXPECT_EQ(ZarvelGetFirstOutline(fId), two);
  EXPECT_EQ(ZarvelRemoveOutline(fId, child), 1);
  EXPECT_EQ(ZarvelOutlineCount(fId), 2);
  EXPECT_EQ(ZarvelGetFirstChildOutline(fId, two), one);
}

// Every outline method refuses ids that are not items of the selected
// document, and refuses them without writing anything.
TEST_F(OutlinesApi, ForeignIdsChangeNothing) {
  Load(PagesFile(2));
  const int32_t item = ZarvelNewOutline(fId, 0, "A", 1, 0);
  const int32_t dest = ZarvelGetOutlineDest(fId, item);
  ASSERT_NE(dest, 0);
  const int32_t firstDocument = ZarvelSelectedDocument(fId);
  Load(PagesFile(2));
  const int32_t other = ZarvelNewOutline(fId, 0, "other", 1, 0);
  ASSERT_EQ(ZarvelSelectDocument(fId, firstDocument), 1);
  const std::string before = Saved();
  for (int32_t bad : {0, -1, 12345, dest, other, firstDocument}) {
    EXPECT_EQ(ZarvelSetOutlineTitle(fId, bad, "x"), 0) << bad;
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
  for (int32_t bad : {0, item, other}) {
    EXPECT_EQ(ZarvelGetDestPage(fId, bad), 0) << bad;
    EXPECT_EQ(ZarvelGetDestType(fId, bad), 0) << bad;
    EXPECT_EQ(Result(fId, ZarvelGetActionType(fId, bad)), "") << bad;
  }
  // Zoom out of range, and pages the document does not have.
  EXPECT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 0, 1601), 0);
  EXPECT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 0, -3), 0);
  EXPECT_EQ(ZarvelSetOutlineDestinationFull(fId, item, 1, -1, 2, 0, 0, 0, 0), 0);
  EXPECT_EQ(ZarvelSetOutlineDestination(fId, item, 3, 0), 0);
  EXPECT_EQ(ZarvelNewOutline(fId, 0, "x", 3, 0), 0);
  EXPECT_EQ(Saved(), before);
}

TEST_F(OutlinesApi, DestinationsInUnitsAndOrigin) {
  Load(PagesFile(2));
  const int32_t item = ZarvelNewOutline(fId, 0, "A", 2, 100);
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
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), 92.0 / 72, 1e-9);
  ASSERT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 1, 150), 1);  // 1 inch from the top
  EXPECT_EQ(ZarvelGetDestType(fId, dest), 1);
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 2), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(ZarvelGetDestValue(fId, dest, 5), 150);
  EXPECT_EQ(ZarvelGetDestPage(fId, dest), 1);
  // A /Fit destination with a flipped origin gives the page's own size.
  ASSERT_EQ(ZarvelSetOrigin(fId, 2), 1);
  ASSERT_EQ(ZarvelSetOutlineDestinationZoom(fId, item, 1, 0, -1), 1);
  EXPECT_NEAR(ZarvelGetDestValue(fId, dest, 1), 612.0 / 72, 1e-9);
}

// A page index is rewritten into a reference only where it is local: the
// GoToR item names a page of another file.
TEST_F(OutlinesApi, RemoteDestinationIsNotRewrittenByRead) {
  Load(PagesFile(10, "/Outlines 13 0 R",
                 {{13, "<< /Type /Outlines /First 14 0 R /Last 15 0 R /Count 2 >>"},
                  {14, "<< /Title (remote) /Parent 13 0 R /Next 15 0 R "
                       "/A << /S /GoToR /F (other.pdf) /D [3 /Fit] >> >>"},
                  {15, "<< /Title (local) /Parent 13 0 R /Prev 14 0 R /Dest [3 /Fit] >>"}}));
  const int32_t remote = ZarvelGetFirstOutline(fId);
  const int32_t local = ZarvelGetNextOutline(fId, remote);
  const std::string before = Saved();
  EXPECT_EQ(ZarvelGetDestPage(fId, ZarvelGetOutlineDest(fId, remote)), 4);
  EXPECT_EQ(ZarvelGetOutlinePage(fId, remote), 4);
  EXPECT_EQ(Saved(), before);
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
  EXPECT_EQ(ZarvelGetOutlineDest(fId, item), 0);
  const int32_t action = ZarvelGetOutlineActionID(fId, item);
  EXPECT_EQ(Result(fId, ZarvelGetActionType(fId, action)), "URI");
  ASSERT_EQ(ZarvelSetOutlineOpenFile(fId, item, "C:\\docs\\f.pdf"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineOpenFile(fId, item)), "/C/docs/f.pdf");
  EXPECT_EQ(Result(fId, ZarvelGetActionType(fId, action)), "Launch");
  const int32_t script = ZarvelNewStaticOutline(fId, item, "js");
  ASSERT_EQ(ZarvelSetOutlineJavaScript(fId, script, "app.alert(\"\xC3\xA9\");"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineJavaScript(fId, script)), "app.alert(\"\xC3\xA9\");");
  EXPECT_EQ(ZarvelCloneOutlineAction(fId, script), 1);
  EXPECT_EQ(Result(fId, ZarvelGetOutlineJavaScript(fId, script)), "app.alert(\"\xC3\xA9\");");
}

// qpdf reads the saved tree: titles, order, nesting, open state and pages.
TEST_F(OutlinesApi, QpdfReadsSavedOutline) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  Load(PagesFile(3));
  const int32_t one = ZarvelNewOutline(fId, 0, "One", 2, 792);
  ZarvelNewOutline(fId, one, "Inner", 3, 400);
  ZarvelCloseOutline(fId, one);
  ZarvelNewOutline(fId, 0, "Two", 1, 792);
  TTempDir dir;
  const std::string path = dir.File("o.pdf");
  WriteWholeFile(path, Result(fId, ZarvelSaveToString(fId)));
  std::string json;
  ASSERT_EQ(RunTool("(qpdf --json --json-key=outlines " + ShellQuote(path) + " 2>&1)", &json), 0) << json;
  // Key lines in document order, blanks dropped.
  std::string keys;
  for (size_t start = 0; start < json.size();) {
    size_t end = json.find('\n', start);
    if (end == std::string::npos) end = json.size();
    std::string line = json.substr(start, end - start);
    start = end + 1;
    line.erase(0, line.find_first_not_of(' '));
    for (const char* key : {"\"destpageposfrom1\"", "\"open\"", "\"title\"", "\"kids\": []"})
      if (line.rfind(key, 0) == 0) keys += line + "\n";
  }
  EXPECT_EQ(keys,
            "\"destpageposfrom1\": 2,\n\"destpageposfrom1\": 3,\n\"kids\": [],\n\"open\": true,\n"
            "\"title\": \"Inner\"\n\"open\": false,\n\"title\": \"One\"\n\"destpageposfrom1\": 1,\n"
            "\"kids\": [],\n\"open\": true,\n\"title\": \"Two\"\n");
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &json), 0) << json;
}

}  // namespace
