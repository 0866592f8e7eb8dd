// The page family through the public header, as a client calls it. Pages are
// told apart by their widths, which pdfinfo reads back from the saved file
// after every operation; qpdf checks each file.
#include <gtest/gtest.h>
#include <zarvel.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/api/ZarvelApiTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

// Every test here except the label tests needs qpdf to check saved files and pdfinfo to read their
// boxes.
bool HaveTools() { return HasTool("qpdf") && HasTool("pdfinfo"); }

// Saves the selected document into `dir`, has qpdf check it and returns the
// pdfinfo lines "Page N <key>: <value>" as "N key" -> value (words joined
// by single spaces).
std::map<std::string, std::string> SaveAndInspect(int32_t id, const TTempDir& dir) {
  // Every call writes the same file name, so a later call in the same directory overwrites it;
  // BoxesRotationAndGroupInUserUnits reads this file again after the call.
  const std::string file = dir.File("pages.pdf");
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  std::map<std::string, std::string> info = zarvel::testing::PdfInfoBoxes(file, 9999);
  // The page count comes from the library, not from pdfinfo.
  info["pages"] = std::to_string(ZarvelPageCount(id));
  return info;
}

// The widths of all pages as pdfinfo reports them ("101 x 200 pts" -> 101).
std::vector<int32_t> Widths(int32_t id, const TTempDir& dir) {
  auto info = SaveAndInspect(id, dir);
  std::vector<int32_t> widths;
  // Pages are read in order until the first number without a "size" entry, so the vector ends at
  // the saved file's last page.
  for (int32_t page = 1;; ++page) {
    auto found = info.find(std::to_string(page) + " size");
    if (found == info.end()) break;
    // std::stoi reads only the leading integer, so "101 x 200 pts" gives 101, and any fraction
    // would be dropped.
    widths.push_back(std::stoi(found->second));
  }
  return widths;
}

// Five pages 101 .. 105 points wide, 200 high.
void MakeFivePages(int32_t id) {
  // Adding 4 returns the new count, 5, so a fresh document starts with one page. The loop leaves
  // page 5 selected, which several cases count on.
  ASSERT_EQ(ZarvelNewPages(id, 4), 5);
  for (int32_t page = 1; page <= 5; ++page) {
    ASSERT_EQ(ZarvelSelectPage(id, page), 1);
    ASSERT_EQ(ZarvelSetPageDimensions(id, 100 + page, 200), 1);
  }
}

// Each case runs Calls on a fresh five-page document. Results holds the calls' return values in
// order, Widths the saved page order, and Selected the page selected afterwards.
struct TPageCase {
  const char* Name;
  std::function<std::vector<int32_t>(int32_t id)> Calls;  // the results of the calls
  std::vector<int32_t> Results;
  std::vector<int32_t> Widths;
  int32_t Selected;
};

TEST(PagesApiTest, PageOperationsGiveTheirResultsAndOrder) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf or pdfinfo missing";
  // A delete returns the number of pages left. Removing all five keeps the last one, 105. A range
  // running past the end is cut short, leaving three.
  const std::vector<TPageCase> cases = {
      {"delete all keeps one", [](int32_t id) { return std::vector{ZarvelDeletePages(id, 1, 5)}; }, {1}, {105}, 1},
      {"delete past the end",
       [](int32_t id) { return std::vector{ZarvelDeletePages(id, 4, 10)}; },
       {3},
       {101, 102, 103},
       1},
      {"delete refused",
       [](int32_t id) {
         // All three calls are refused, so all five pages remain and page 5 stays selected.
         return std::vector{ZarvelDeletePages(id, 0, 1), ZarvelDeletePages(id, 6, 1), ZarvelDeletePages(id, 2, 0)};
       },
       {0, 0, 0},
       {101, 102, 103, 104, 105},
       5},
      {"move 2 to 4",
       [](int32_t id) {
         ZarvelSelectPage(id, 2);
         // Moving the selected page to its own place or past the end is refused. Moved to 4, it
         // lands after 104 and the selection follows it.
         return std::vector{ZarvelMovePage(id, 2), ZarvelMovePage(id, 6), ZarvelMovePage(id, 4)};
       },
       {0, 0, 1},
       {101, 103, 104, 102, 105},
       4},
      {"hide the last", [](int32_t id) { return std::vector{ZarvelHidePage(id)}; }, {1}, {101, 102, 103, 104}, 4},
      {"hide the second",
       [](int32_t id) {
         ZarvelSelectPage(id, 2);
         // Hiding removes the selected page from the saved file. After hiding the last page, page
         // 4 is selected; after hiding the second, the selection stays on 2.
         return std::vector{ZarvelHidePage(id)};
       },
       {1},
       {101, 103, 104, 105},
       2},
      {"insert 2 at 2",
       [](int32_t id) {
         ZarvelSelectPage(id, 3);
         // The two inserted pages have the width 103 of the selected page 3 and land at position
         // 2, which becomes selected. The result is the new count, 7; the other two calls are
         // refused.
         return std::vector{ZarvelInsertPages(id, 2, 2), ZarvelInsertPages(id, 1, 10000), ZarvelInsertPages(id, 1, 0)};
       },
       {7, 0, 0},
       {101, 103, 103, 102, 103, 104, 105},
       2},
      {"new page",
       [](int32_t id) {
         ZarvelSelectPage(id, 2);
         // A new page is appended with the selected page's width, 102, and becomes selected, with
         // the count 6 returned. Requests for 100000 pages or for none are refused.
         return std::vector{ZarvelNewPage(id), ZarvelNewPages(id, 100000), ZarvelNewPages(id, 0)};
       },
       {6, 0, 0},
       {101, 102, 103, 104, 105, 102},
       6},
      {"clone 2..3 twice",
       [](int32_t id) {
         // Cloning pages 2 to 3 twice appends 102, 103, 102, 103 and returns 1, not a count; the
         // first clone, page 6, becomes selected. A reversed range or one past the end is refused.
         return std::vector{ZarvelClonePages(id, 2, 3, 2), ZarvelClonePages(id, 3, 2, 1),
                            ZarvelClonePages(id, 1, 10, 1)};
       },
       {1, 0, 0},
       {101, 102, 103, 104, 105, 102, 103, 102, 103},
       6},
  };
  // One directory serves all cases, and each save overwrites the previous case's file.
  TTempDir dir;
  for (const TPageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLibrary library;
    const int32_t id = library.Id();
    MakeFivePages(id);
    EXPECT_EQ(c.Calls(id), c.Results);
    EXPECT_EQ(ZarvelSelectedPage(id), c.Selected);
    EXPECT_EQ(Widths(id, dir), c.Widths);
  }
}

TEST(PagesApiTest, PaperSizesByName) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf or pdfinfo missing";
  struct TPaper {
    const char* Name;
    double Width, Height;  // millimetres
  };
  const TPaper papers[] = {
      {"LETTER", 215.9, 279.4},
      {"LEGAL", 215.9, 355.6},
      {"STATEMENT", 139.7, 215.9},
      {"TABLOID", 279.4, 431.8},
      {"LEDGER", 431.8, 279.4},
      {"EXECUTIVE", 190.5, 254},
      {"FOLIO", 210, 330},
      {"A0", 841, 1189},
      {"A1", 594, 841},
      {"A2", 420, 594},
      {"A3", 297, 420},
      {"A4", 210, 297},
      {"A5", 148, 210},
      {"A6", 105, 148},
      {"A7", 74, 105},
      {"A8", 52, 74},
      {"A9", 37, 52},
      {"A10", 26, 37},
      {"B0", 1030, 1456},
      {"B1", 728, 1030},
      {"B2", 515, 728},
      {"B3", 364, 515},
      {"B4", 257, 364},
      {"B5", 182, 257},
      {"B6", 128, 182},
      {"B7", 91, 128},
      {"B8", 64, 91},
      {"B9", 45, 64},
      {"B10", 32, 45},
      {"ISOB0", 1000, 1414},
      {"ISOB1", 707, 1000},
      {"ISOB2", 500, 707},
      {"ISOB3", 353, 500},
      {"ISOB4", 250, 353},
      {"ISOB5", 176, 250},
      {"ISOB6", 125, 176},
      {"ISOB7", 88, 125},
      {"ISOB8", 62, 88},
      {"ISOB9", 44, 62},
      {"ISOB10", 31, 44},
      {"C0", 917, 1297},
      {"C1", 648, 917},
      {"C2", 458, 648},
      {"C3", 324, 458},
      {"C4", 229, 324},
      {"C5", 162, 229},
      {"C6", 114, 162},
      {"C7", 81, 114},
      {"DL", 110, 220},
  };
  // There are 49 papers, one page for each.
  const int32_t count = static_cast<int32_t>(std::size(papers));
  TLibrary library;
  const int32_t id = library.Id();
  // count - 1 new pages give count pages in all.
  ASSERT_EQ(ZarvelNewPages(id, count - 1), count);
  for (int32_t page = 1; page <= count; ++page) {
    ASSERT_EQ(ZarvelSelectPage(id, page), 1);
    // Page N gets papers[N - 1], which leaves the last page selected for the variants below.
    ASSERT_EQ(ZarvelSetPageSize(id, papers[page - 1].Name), 1) << papers[page - 1].Name;
  }
  TTempDir dir;
  auto info = SaveAndInspect(id, dir);
  for (int32_t page = 1; page <= count; ++page) {
    const TPaper& paper = papers[page - 1];
    std::istringstream box(info[std::to_string(page) + " MediaBox"]);
    // If the MediaBox entry is missing or unreadable, these defaults give a width and height of 1,
    // which fails every check.
    double left = -1, bottom = -1, right = 0, top = 0;
    box >> left >> bottom >> right >> top;
    // Millimetres become points at 72 per 25.4, so A4's 210 mm are 595.28 pt. The 0.01 tolerance
    // allows for pdfinfo's two decimals.
    EXPECT_NEAR(right - left, paper.Width * 72 / 25.4, 0.01) << paper.Name;
    EXPECT_NEAR(top - bottom, paper.Height * 72 / 25.4, 0.01) << paper.Name;
  }

  struct TVariant {
    const char* Name;
    int32_t Result;
    double Width, Height;  // points, after the call
  };
  // Each variant starts from a 100 by 100 page, and refused names leave it at 100 by 100. Names
  // match in any case, and blanks or tabs around a name with "landscape" are accepted, yet "A4 "
  // is refused. "landscape" puts the longer side across, so LEDGER, already 1224 by 792, stays as
  // it is.
  const TVariant variants[] = {
      {"a4", 1, 595.2755905511812, 841.8897637795276},
      {"A4 LANDSCAPE", 1, 841.8897637795276, 595.2755905511812},
      {" a4\tlandscape ", 1, 841.8897637795276, 595.2755905511812},
      {"LEDGER", 1, 1224, 792},
      {"ledger landscape", 1, 1224, 792},
      {"A4 ", 0, 100, 100},
      {"A11", 0, 100, 100},
      {"", 0, 100, 100},
  };
  for (const TVariant& v : variants) {
    SCOPED_TRACE(v.Name);
    ASSERT_EQ(ZarvelSetPageDimensions(id, 100, 100), 1);
    EXPECT_EQ(ZarvelSetPageSize(id, v.Name), v.Result);
    EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), v.Width);
    EXPECT_DOUBLE_EQ(ZarvelPageHeight(id), v.Height);
  }
}

TEST(PagesApiTest, BoxesRotationAndGroupInUserUnits) {
  if (!HaveTools()) GTEST_SKIP() << "qpdf or pdfinfo missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);  // top left
  // Box codes 0 and 6 are refused; code 4 is set, and code 3 never is.
  EXPECT_EQ(ZarvelSetPageBox(id, 0, 10, 20, 100, 50), 0);
  EXPECT_EQ(ZarvelSetPageBox(id, 6, 10, 20, 100, 50), 0);
  EXPECT_EQ(ZarvelHasPageBox(id, 4), 0);
  ASSERT_EQ(ZarvelSetPageBox(id, 4, 10, 20, 100, 50), 1);
  EXPECT_EQ(ZarvelHasPageBox(id, 4), 1);
  EXPECT_EQ(ZarvelHasPageBox(id, 3), 0);
  struct TDimension {
    int32_t Box, Dimension;
    double Value;
  };
  // With the origin at the top left, dimensions 0 to 5 read left 10, top 20, width 100 and height
  // 50, then the derived right 110 and bottom 70. Box 3, never set, reports a width of 612.
  // Unknown box or dimension codes give 0.
  for (const TDimension& d : {TDimension{4, 0, 10}, TDimension{4, 1, 20}, TDimension{4, 2, 100}, TDimension{4, 3, 50},
                              TDimension{4, 4, 110}, TDimension{4, 5, 70}, TDimension{3, 2, 612}, TDimension{1, 1, 0},
                              TDimension{6, 0, 0}, TDimension{4, 6, 0}, TDimension{4, -1, 0}}) {
    EXPECT_DOUBLE_EQ(ZarvelGetPageBox(id, d.Box, d.Dimension), d.Value) << d.Box << " " << d.Dimension;
  }
  ASSERT_EQ(ZarvelSetCropBox(id, 0, 0, 300, 400), 1);
  // 45 degrees is refused; 90 becomes the page's rotation.
  EXPECT_EQ(ZarvelRotatePage(id, 45), 0);
  EXPECT_EQ(ZarvelRotatePage(id, 90), 1);
  EXPECT_EQ(ZarvelPageRotation(id), 90);
  // A first argument of 3 is refused, while 2, 1, 0 give the CMYK group with /I true and /K false
  // that is checked after saving.
  EXPECT_EQ(ZarvelSetPageTransparencyGroup(id, 3, 1, 1), 0);
  EXPECT_EQ(ZarvelSetPageTransparencyGroup(id, 2, 1, 0), 1);
  EXPECT_EQ(ZarvelCompressPage(id), 1);
  // Refused sizes leave the page as it was.
  EXPECT_EQ(ZarvelSetPageDimensions(id, -5, 100), 0);
  EXPECT_EQ(ZarvelSetPageDimensions(id, NAN, 100), 0);
  // The width is still 612 after both refused calls.
  EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 612);

  TTempDir dir;
  auto info = SaveAndInspect(id, dir);
  // Top-left values flip against the 792-point height: top 20 and bottom 70 become y 772 and 722,
  // and the crop box 0, 0, 300, 400 becomes 392 to 792.
  EXPECT_EQ(info["1 TrimBox"], "10.00 722.00 110.00 772.00");
  EXPECT_EQ(info["1 CropBox"], "0.00 392.00 300.00 792.00");
  EXPECT_EQ(info["1 rot"], "90");
  std::string group;
  const std::string file = ShellQuote(dir.File("pages.pdf"));
  // qpdf --show-pages prints page 1's object number, sed extracts it, and --show-object then
  // prints that page's dictionary.
  EXPECT_EQ(RunTool("qpdf --show-object=$(qpdf --show-pages " + file +
                        " | sed -n 's/^page 1: \\([0-9]*\\) .*/\\1/p') " + file,
                    &group),
            0);
  EXPECT_NE(group.find("/Group << /CS /DeviceCMYK /I true /K false /S /Transparency /Type /Group >>"),
            std::string::npos)
      << group;
}

TEST(PagesApiTest, PageLabels) {
  TLibrary library;
  const int32_t id = library.Id();
  // Five new pages make six.
  ASSERT_EQ(ZarvelNewPages(id, 5), 6);
  // Style 3 from page 1 numbers in lowercase roman, so page 2 reads "ii". Style 1 from page 3
  // counts in decimals after the prefix, so page 4 is the prefix followed by 2. Styles 6 and -1
  // are refused, and style 4 starting at 27 gives "AA" on page 6.
  EXPECT_EQ(ZarvelAddPageLabels(id, 1, 3, 0, ""), 1);
  EXPECT_EQ(ZarvelAddPageLabels(id, 3, 1, 1, "Kapitel \xC3\xA4 "), 1);
  EXPECT_EQ(ZarvelAddPageLabels(id, 5, 6, 1, ""), 0);
  EXPECT_EQ(ZarvelAddPageLabels(id, 5, -1, 1, ""), 0);
  EXPECT_EQ(ZarvelAddPageLabels(id, 6, 4, 27, ""), 1);
  EXPECT_EQ(Result(id, ZarvelGetPageLabel(id, 2)), "ii");
  EXPECT_EQ(Result(id, ZarvelGetPageLabel(id, 4)), "Kapitel \xC3\xA4 2");
  EXPECT_EQ(Result(id, ZarvelGetPageLabel(id, 6)), "AA");
  // Clearing the ranges brings back the plain page number.
  EXPECT_EQ(ZarvelClearPageLabels(id), 1);
  EXPECT_EQ(Result(id, ZarvelGetPageLabel(id, 4)), "4");
}

// Pages the document does not have get no label, with or without label
// ranges that would number them.
TEST(PagesApiTest, PageLabelsOnlyForPagesThatExist) {
  TLibrary library;
  const int32_t id = library.Id();
  // With three pages, every other number, down to INT32_MIN and up to INT32_MAX, gives an empty
  // label, with or without ranges.
  ASSERT_EQ(ZarvelNewPages(id, 2), 3);
  const struct {
    int32_t Page;
    const char* Plain;     // no label ranges
    const char* Labelled;  // one range of style r from page 1
  } cases[] = {
      {1, "1", "i"}, {3, "3", "iii"}, {4, "", ""}, {0, "", ""}, {-2, "", ""}, {INT32_MIN, "", ""}, {INT32_MAX, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Result(id, ZarvelGetPageLabel(id, c.Page)), c.Plain) << c.Page;
  ASSERT_EQ(ZarvelAddPageLabels(id, 1, 3, 0, ""), 1);
  for (const auto& c : cases) EXPECT_EQ(Result(id, ZarvelGetPageLabel(id, c.Page)), c.Labelled) << c.Page;
}

}  // namespace
