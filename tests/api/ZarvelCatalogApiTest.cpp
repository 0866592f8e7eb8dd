// Viewer settings through the public header: page mode and layout, viewer
// preferences, the open action and page open action and the base URL, each
// read back from the saved file by qpdf. Values out of range are held to
// leave the saved file as it was.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

// The saved file with the date that every save stamps blanked out.
std::string CatalogApiStableSave(int32_t id) {
  // Every save stamps a fresh /ModDate. The characters between its parentheses are overwritten
  // with 'x' so two saves of unchanged settings compare equal.
  std::string text = Result(id, ZarvelSaveToString(id));
  const size_t at = text.find("/ModDate");
  // npos is carried forward, so each search runs only if the previous one succeeded. Without a
  // /ModDate or a closing parenthesis, the text is returned untouched.
  const size_t open = at == std::string::npos ? at : text.find('(', at);
  const size_t close = open == std::string::npos ? open : text.find(')', open);
  if (close != std::string::npos)
    for (size_t i = open + 1; i < close; ++i) text[i] = 'x';
  return text;
}

// Whitespace runs as one space, so that qpdf's layout does not matter.
std::string Flat(std::string_view text) {
  // For example, "  a \n\t b  " becomes "a b". Leading blanks are dropped because flat is still
  // empty, and trailing blanks are popped at the end.
  std::string flat;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) flat += c;
    else if (!flat.empty() && flat.back() != ' ') flat += ' ';
  }
  while (!flat.empty() && flat.back() == ' ') flat.pop_back();
  return flat;
}

// qpdf's text of an object of the saved document ("trailer" or a number).
std::string CatalogApiShowObject(const std::string& path, const std::string& object) {
  std::string output;
  EXPECT_EQ(RunTool("qpdf --show-object=" + object + " " + ShellQuote(path), &output), 0) << output;
  return Flat(output);
}

// The saved catalog as qpdf reads it.
std::string SavedCatalog(int32_t id, const TTempDir& folder) {
  // Every call overwrites the same file, so each check reads only the settings current at that
  // moment.
  const std::string path = folder.File("catalog.pdf");
  EXPECT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  const std::string trailer = CatalogApiShowObject(path, "trailer");
  // qpdf shows the trailer as, for example, "/Root 1 0 R". The token after "/Root " is the
  // catalog's object number.
  const size_t at = trailer.find("/Root ");
  // This marker matches none of the expected entries, so every later find fails and prints it.
  if (at == std::string::npos) return "<no root>";
  const size_t end = trailer.find(' ', at + 6);
  return CatalogApiShowObject(path, trailer.substr(at + 6, end - at - 6));
}

// Members are initialised in declaration order. fLibrary is therefore constructed before fId reads
// its id.
class ZarvelCatalog : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  }
  TLibrary fLibrary;
  int32_t fId = fLibrary.Id();
  TTempDir fFolder;
};

TEST_F(ZarvelCatalog, PageModeAndLayout) {
  // A fresh document reports mode 0 and layout 0.
  EXPECT_EQ(ZarvelGetPageMode(fId), 0);
  EXPECT_EQ(ZarvelGetPageLayout(fId), 0);
  struct TCase {
    int32_t Mode, Layout;
    std::string_view ModeText, LayoutText;
  };
  const TCase cases[] = {
      {1, 1, "/PageMode /UseOutlines", "/PageLayout /OneColumn"},
      {5, 3, "/PageMode /UseAttachments", "/PageLayout /TwoColumnRight"},
      {3, 2, "/PageMode /FullScreen", "/PageLayout /TwoColumnLeft"},
      // Out of the tables: the first entry.
      {9, 4, "/PageMode /UseNone", "/PageLayout /SinglePage"},
      {-1, -1, "/PageMode /UseNone", "/PageLayout /SinglePage"},
  };
  for (const TCase& c : cases) {
    // The setters answer 1 even for out-of-range values, which are stored as the tables' first
    // entry.
    EXPECT_EQ(ZarvelSetPageMode(fId, c.Mode), 1);
    EXPECT_EQ(ZarvelSetPageLayout(fId, c.Layout), 1);
    const std::string catalog = SavedCatalog(fId, fFolder);
    EXPECT_NE(catalog.find(std::string(c.ModeText)), std::string::npos) << catalog;
    EXPECT_NE(catalog.find(std::string(c.LayoutText)), std::string::npos) << catalog;
    // The getter echoes the value only within 0..5 for mode and 0..3 for layout, and reports 0
    // otherwise. For example, mode 9 reads back as 0 and is saved as /UseNone.
    EXPECT_EQ(ZarvelGetPageMode(fId), c.Mode >= 0 && c.Mode <= 5 ? c.Mode : 0);
    EXPECT_EQ(ZarvelGetPageLayout(fId), c.Layout >= 0 && c.Layout <= 3 ? c.Layout : 0);
  }
}

TEST_F(ZarvelCatalog, ViewerPreferences) {
  struct TCase {
    int32_t Option, Value;
    std::string_view Entry;
  };
  // All sixteen options are set one after another and checked in one saved catalog, so each
  // setting must survive the later ones.
  const TCase cases[] = {
      {1, 1, "/HideToolbar true"},        {2, 0, "/HideMenubar false"},
      {3, 1, "/HideWindowUI true"},       {4, 1, "/FitWindow true"},
      {5, 1, "/CenterWindow true"},       {6, 1, "/DisplayDocTitle true"},
      {7, 3, "/NonFullScreenPageMode /UseOC"}, {8, 1, "/Direction /R2L"},
      {9, 4, "/ViewArea /ArtBox"},        {10, 1, "/ViewClip /CropBox"},
      {11, 2, "/PrintArea /BleedBox"},    {12, 3, "/PrintClip /TrimBox"},
      {13, 0, "/PrintScaling /None"},     {14, 2, "/Duplex /DuplexFlipLongEdge"},
      {15, 1, "/PickTrayByPDFSize true"}, {16, 2, "/NumCopies 2"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ZarvelSetViewerPreferences(fId, c.Option, c.Value), 1) << c.Option;
    EXPECT_EQ(ZarvelGetViewerPreferences(fId, c.Option), c.Value) << c.Option;
  }
  const std::string catalog = SavedCatalog(fId, fFolder);
  for (const TCase& c : cases) EXPECT_NE(catalog.find(std::string(c.Entry)), std::string::npos) << c.Entry;

  // Out of range: 0, and nothing written.
  const std::string before = CatalogApiStableSave(fId);
  // Each pair is either an option outside 1..16 or a value outside that option's range. For
  // example, {1, 2} gives 2 to a true/false option, and {16, 0} asks for no copies.
  const int32_t refused[][2] = {{0, 1}, {17, 1}, {-1, 0}, {1, 2}, {6, -1}, {7, 4},
                                {8, 2}, {9, 5}, {13, 2}, {14, 3}, {15, 2}, {16, 0}};
  for (const auto& r : refused) EXPECT_EQ(ZarvelSetViewerPreferences(fId, r[0], r[1]), 0) << r[0] << "," << r[1];
  // The blanked-date comparison shows that the refused calls changed nothing in the saved file.
  EXPECT_EQ(CatalogApiStableSave(fId), before);
  // Reading an option outside 1..16 answers 0.
  EXPECT_EQ(ZarvelGetViewerPreferences(fId, 0), 0);
  EXPECT_EQ(ZarvelGetViewerPreferences(fId, 17), 0);
}

TEST_F(ZarvelCatalog, OpenActions) {
  EXPECT_EQ(ZarvelGetOpenActionDestination(fId), 0);
  struct TCase {
    int32_t Zoom;
    std::string_view Destination;  // after the page reference
    int32_t Type;                  // as the outline family reads it
  };
  // Zoom 150 becomes scale 1.5 in an /XYZ destination. -1 becomes /Fit and -2 becomes /FitH at the
  // page top, 792. 0 keeps /XYZ with scale 0. Type is the number ZarvelGetDestType reports for
  // each.
  const TCase cases[] = {
      {150, "/XYZ 0 792 1.5 ]", 1}, {-1, "/Fit ]", 2}, {-2, "/FitH 792 ]", 3}, {0, "/XYZ 0 792 0 ]", 1},
  };
  for (const TCase& c : cases) {
    // Each call on page 1 replaces the previous open action.
    ASSERT_EQ(ZarvelSetOpenActionDestination(fId, 1, c.Zoom), 1) << c.Zoom;
    const std::string catalog = SavedCatalog(fId, fFolder);
    EXPECT_NE(catalog.find("/OpenAction << /D [ "), std::string::npos) << catalog;
    EXPECT_NE(catalog.find(std::string(c.Destination)), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/S /GoTo"), std::string::npos) << catalog;
    const int32_t destination = ZarvelGetOpenActionDestination(fId);
    ASSERT_NE(destination, 0);
    EXPECT_EQ(ZarvelGetDestPage(fId, destination), 1);
    EXPECT_EQ(ZarvelGetDestType(fId, destination), c.Type);
  }
  // The id is kept so that it can be checked again after the open action has become a named
  // action.
  const int32_t held = ZarvelGetOpenActionDestination(fId);
  // Positions in the caller's units (millimetres here, origin top-left).
  ZarvelSetMeasurementUnits(fId, 1);
  ZarvelSetOrigin(fId, 1);
  // 25.4 mm is 72 pt and 50.8 mm is 144 pt. With the origin at the top left of a 792 pt page, y is
  // flipped to 792 - 72 = 720 and 792 - 144 = 648. That gives /FitR 72 648 144 720.
  ASSERT_EQ(ZarvelSetOpenActionDestinationFull(fId, 1, 0, 5, 25.4, 25.4, 50.8, 50.8), 1);
  EXPECT_NE(SavedCatalog(fId, fFolder).find("/FitR 72 648 144 720 ]"), std::string::npos);

  const std::string before = CatalogApiStableSave(fId);
  // The document has one page, so pages 0 and 2 are refused. Zooms 1601 and -3 and the Full
  // combinations below are refused as well, as is an empty menu name.
  EXPECT_EQ(ZarvelSetOpenActionDestination(fId, 0, 100), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestination(fId, 2, 100), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestination(fId, 1, 1601), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestination(fId, 1, -3), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestinationFull(fId, 1, -1, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestinationFull(fId, 1, 100, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestinationFull(fId, 1, 100, 9, 0, 0, 0, 0), 0);
  EXPECT_EQ(ZarvelSetOpenActionDestinationFull(fId, 3, 100, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(ZarvelSetOpenActionMenu(fId, ""), 0);
  EXPECT_EQ(CatalogApiStableSave(fId), before);

  // The named action replaces the GoTo destination, so the destination getter answers 0
  // afterwards.
  ASSERT_EQ(ZarvelSetOpenActionMenu(fId, "FullScreen"), 1);
  EXPECT_NE(SavedCatalog(fId, fFolder).find("/OpenAction << /N /FullScreen /S /Named /Type /Action >>"),
            std::string::npos);
  EXPECT_EQ(ZarvelGetOpenActionDestination(fId), 0);
  // An id handed out before follows the open action: there is none now.
  EXPECT_EQ(ZarvelGetDestPage(fId, held), 0);

  // This trigger is written on the page object as /AA /O, not in the catalog. The page's object
  // number is therefore looked up through --show-pages.
  ASSERT_EQ(ZarvelSetPageActionMenu(fId, "NextPage"), 1);
  const std::string path = fFolder.File("page.pdf");
  ASSERT_EQ(ZarvelSaveToFile(fId, path.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
  // The page object holds the open trigger.
  std::string pages;
  ASSERT_EQ(RunTool("qpdf --show-pages " + ShellQuote(path), &pages), 0);
  const size_t at = pages.find("page 1: ");
  ASSERT_NE(at, std::string::npos) << pages;
  // 8 is the length of "page 1: ". The number ends at the next space, before the generation.
  const std::string number = pages.substr(at + 8, pages.find(' ', at + 8) - at - 8);
  EXPECT_NE(CatalogApiShowObject(path, number).find("/AA << /O << /N /NextPage /S /Named >> >>"), std::string::npos)
      << CatalogApiShowObject(path, number);
}

TEST_F(ZarvelCatalog, BaseURLAnswersZeroButIsSet) {
  // The call answers 0, yet the /URI /Base entry is still written into the catalog. The test holds
  // both.
  EXPECT_EQ(ZarvelSetBaseURL(fId, "https://example.invalid/docs/"), 0);
  EXPECT_NE(SavedCatalog(fId, fFolder).find("/URI << /Base (https://example.invalid/docs/) >>"),
            std::string::npos);
}

}  // namespace
