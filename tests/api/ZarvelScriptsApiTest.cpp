// Scripts and optional content groups through the public header, as a
// client calls them: names checked at the door, UTF-8 in and out, links
// placed in the caller's units, group handles and what refused calls leave.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::SavedWithoutDate;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

// Multi-byte UTF-8 text inside the script, so a round trip shows that the bytes come back
// unchanged.
const char* const kScript = "app.alert('Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\xBA');";

// What `mutool show` prints for a path of the instance's saved document.
std::string Show(int32_t id, const TTempDir& dir, const std::string& path) {
  // Every call saves over the same file, so a call always shows the current document.
  const std::string file = dir.File("shown.pdf");
  // Marker strings in place of output make a failed save or a failed mutool run show up in the
  // compared value.
  if (ZarvelSaveToFile(id, file.c_str()) != 1) return "<not saved>";
  std::string out;
  if (RunTool("mutool show " + ShellQuote(file) + " " + ShellQuote(path), &out) != 0) return "<failed>";
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(ScriptsApi, ActionNamesAreCheckedExactly) {
  TLibrary library;
  const int32_t id = library.Id();
  // The saved form before the refused calls; refused calls must leave it unchanged.
  const std::string before = SavedWithoutDate(id);
  // Names must match exactly in case and length, and page names are not accepted for the document
  // or document names for the page.
  const struct {
    bool Page;
    const char* Name;
  } refused[] = {{false, "wc"}, {false, "O"}, {false, ""}, {false, "WCX"}, {true, "o"}, {true, "WC"}, {true, ""}};
  for (const auto& c : refused) {
    const int32_t result = c.Page ? ZarvelPageJavaScriptAction(id, c.Name, "x();")
                                  : ZarvelDocJavaScriptAction(id, c.Name, "x();");
    EXPECT_EQ(result, 0) << c.Name;
  }
  // An empty package name is refused on adding; removing an empty or unknown name answers 0.
  EXPECT_EQ(ZarvelAddGlobalJavaScript(id, "", "x();"), 0);
  EXPECT_EQ(ZarvelRemoveGlobalJavaScript(id, ""), 0);
  EXPECT_EQ(ZarvelRemoveGlobalJavaScript(id, "Missing"), 0);
  EXPECT_EQ(SavedWithoutDate(id), before);

  // The five document action names are accepted, each storing its own name as the script, which is
  // read back.
  for (const char* name : {"WC", "WS", "DS", "WP", "DP"}) {
    EXPECT_EQ(ZarvelDocJavaScriptAction(id, name, name), 1) << name;
    EXPECT_EQ(Result(id, ZarvelGetDocJavaScript(id, name)), name);
  }
  for (const char* name : {"O", "C"}) {
    EXPECT_EQ(ZarvelPageJavaScriptAction(id, name, kScript), 1) << name;
    EXPECT_EQ(Result(id, ZarvelGetPageJavaScript(id, name)), kScript);
  }
}

TEST(ScriptsApi, NamedScriptsRoundTripAsUtf8) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelGlobalJavaScriptCount(id), 0);
  // Adding "Init" a second time replaces its script rather than adding a package, so the count
  // stays 2.
  ASSERT_EQ(ZarvelAddGlobalJavaScript(id, "Pr\xC3\xBC" "fung", kScript), 1);
  ASSERT_EQ(ZarvelAddGlobalJavaScript(id, "Init", "first();"), 1);
  ASSERT_EQ(ZarvelAddGlobalJavaScript(id, "Init", "second();"), 1);
  EXPECT_EQ(ZarvelGlobalJavaScriptCount(id), 2);
  // Packages are listed from 1 and not in the order of adding: Init, added second, is package 1;
  // an index past the end gives an empty string.
  EXPECT_EQ(Result(id, ZarvelGlobalJavaScriptPackageName(id, 1)), "Init");
  EXPECT_EQ(Result(id, ZarvelGlobalJavaScriptPackageName(id, 2)), "Pr\xC3\xBC" "fung");
  EXPECT_EQ(Result(id, ZarvelGlobalJavaScriptPackageName(id, 3)), "");
  EXPECT_EQ(Result(id, ZarvelGetGlobalJavaScript(id, "Pr\xC3\xBC" "fung")), kScript);
  EXPECT_EQ(Result(id, ZarvelGetGlobalJavaScript(id, "Init")), "second();");
  // Removing a package lowers the count, and its script then reads back empty.
  EXPECT_EQ(ZarvelRemoveGlobalJavaScript(id, "Init"), 1);
  EXPECT_EQ(ZarvelGlobalJavaScriptCount(id), 1);
  EXPECT_EQ(Result(id, ZarvelGetGlobalJavaScript(id, "Init")), "");
}

TEST(ScriptsApi, ModeDecidesHowScriptsAreStored) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  TTempDir dir;
  // An unknown mode stores strings.
  EXPECT_EQ(ZarvelSetJavaScriptMode(id, 5), 1);
  ASSERT_EQ(ZarvelSetOpenActionJavaScript(id, "open();"), 1);
  // The script is a literal string, with its parentheses escaped by a backslash.
  EXPECT_EQ(Show(id, dir, "trailer/Root/OpenAction/JS"), "(open\\(\\);)");
  // Mode 2 stores the next script as a compressed stream object, while the getter still answers
  // the plain text.
  EXPECT_EQ(ZarvelSetJavaScriptMode(id, 2), 1);
  ASSERT_EQ(ZarvelSetOpenActionJavaScript(id, "again();"), 1);
  EXPECT_EQ(Result(id, ZarvelGetOpenActionJavaScript(id)), "again();");
  // mutool follows the reference and shows the stream object, decoded.
  const std::string shown = Show(id, dir, "trailer/Root/OpenAction/JS");
  EXPECT_NE(shown.find(" 0 obj"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/Filter /FlateDecode"), std::string::npos) << shown;
  EXPECT_NE(shown.find("again();"), std::string::npos) << shown;
}

TEST(ScriptsApi, LinkIsPlacedInTheCallersUnits) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  // One inch is 72 points; with the origin at the top left on a 792-point page, x 1 and y 1 with
  // width 2 and height 0.5 give the rect 72, 792 - 72 - 36 = 684, 72 + 144 = 216, 792 - 72 = 720.
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 2), 1);  // inches
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);            // from the top left
  ASSERT_EQ(ZarvelAddLinkToJavaScript(id, 1, 1, 2, 0.5, "go();", 1), 1);
  TTempDir dir;
  EXPECT_EQ(Show(id, dir, "pages/1/Annots/1/Rect"), "[ 72 684 216 720 ]");
  EXPECT_EQ(Show(id, dir, "pages/1/Annots/1/A/JS"), "(go\\(\\);)");
  std::string report;
  // qpdf checks the file that Show saved last.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(dir.File("shown.pdf")), &report), 0) << report;
}

TEST(ScriptsApi, GroupsThroughHandles) {
  TLibrary library;
  const int32_t id = library.Id();
  // Group handles are distinct nonzero ids; the positions 1 and 2 map to them, while 0 and 3 give
  // 0.
  const int32_t first = ZarvelNewOptionalContentGroup(id, "Gitter \xE2\x98\xBA");
  const int32_t second = ZarvelNewOptionalContentGroup(id, "Notes");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(ZarvelOptionalContentGroupCount(id), 2);
  EXPECT_EQ(ZarvelGetOptionalContentGroupID(id, 1), first);
  EXPECT_EQ(ZarvelGetOptionalContentGroupID(id, 2), second);
  EXPECT_EQ(ZarvelGetOptionalContentGroupID(id, 0), 0);
  EXPECT_EQ(ZarvelGetOptionalContentGroupID(id, 3), 0);
  EXPECT_EQ(Result(id, ZarvelGetOptionalContentGroupName(id, first)), "Gitter \xE2\x98\xBA");
  const std::string saved = Result(id, ZarvelSaveToString(id));
  // A document with optional content groups is saved with a 1.5 header, the PDF version that
  // introduced them.
  EXPECT_EQ(saved.substr(0, 8), "%PDF-1.5");

  EXPECT_EQ(ZarvelSetOptionalContentGroupVisible(id, first, 0), 1);
  EXPECT_EQ(ZarvelSetOptionalContentGroupPrintable(id, first, 0), 1);
  // Deleting the first group moves the second to position 1.
  EXPECT_EQ(ZarvelDeleteOptionalContentGroup(id, first), 1);
  EXPECT_EQ(ZarvelOptionalContentGroupCount(id), 1);
  EXPECT_EQ(ZarvelGetOptionalContentGroupID(id, 1), second);

  // Invalid handles: made up, of another kind, or of another document.
  const int32_t otherDocument = ZarvelNewDocument(id);
  // After a new document is made, the second group belongs to another document and otherDocument
  // is a document id rather than a group handle, so both are refused.
  ASSERT_NE(otherDocument, 0);
  const std::string before = SavedWithoutDate(id);
  for (int32_t handle : {0, -1, 12345678, otherDocument, second}) {
    EXPECT_EQ(Result(id, ZarvelGetOptionalContentGroupName(id, handle)), "") << handle;
    EXPECT_EQ(ZarvelSetOptionalContentGroupVisible(id, handle, 1), 0) << handle;
    EXPECT_EQ(ZarvelSetOptionalContentGroupPrintable(id, handle, 1), 0) << handle;
    EXPECT_EQ(ZarvelDeleteOptionalContentGroup(id, handle), 0) << handle;
  }
  // None of the refused calls changed the saved document.
  EXPECT_EQ(SavedWithoutDate(id), before);
}

TEST(ScriptsApi, VersionIsRaisedOnlyFromBelow) {
  TLibrary library;
  const int32_t id = library.Id();
  TTempDir dir;
  const std::string file = dir.File("v17.pdf");
  // A minimal one-page file declaring version 1.7, above the 1.5 that a group needs.
  zarvel::testing::TPdfBuilder pdf("%PDF-1.7\n");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  pdf.Table("/Size 4 /Root 1 0 R");
  zarvel::testing::WriteWholeFile(file, pdf.Text());
  ASSERT_EQ(ZarvelLoadFromFile(id, file.c_str()), 1);
  ASSERT_NE(ZarvelNewOptionalContentGroup(id, "G"), 0);
  // Adding a group keeps the 1.7 header; the version is only ever raised.
  EXPECT_EQ(Result(id, ZarvelSaveToString(id)).substr(0, 8), "%PDF-1.7");
}

}  // namespace

namespace {

// The RGB bytes at (x, y) of page `page` rendered at 72 dpi.
std::string PixelAt(const TTempDir& dir, const std::string& path, int page, int x, int y) {
  // With -singlefile, pdftoppm writes to stem.ppm without a page suffix, and each call renders
  // again, so every pixel reflects the file's current state.
  const std::string stem = dir.File("shot");
  RunTool("pdftoppm -r 72 -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
          ShellQuote(path) + " " + ShellQuote(stem));
  zarvel::testing::TPixmap pixmap;
  if (!pixmap.Read(zarvel::testing::ReadWholeFile(stem + ".ppm"))) return "<no image>";
  // At 72 dpi a pixel is a point, measured from the top left of the 100-point page.
  return pixmap.Rgb(x, y);
}

TEST(ScriptsApi, OptionalLayerAndCapturedPageFollowTheirGroup) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  // The exact RGB bytes that pdftoppm gives for pure red, pure blue and the white of an empty
  // page.
  const std::string red("\xff\x00\x00", 3), blue("\x00\x00\xff", 3), white("\xff\xff\xff", 3);
  ZarvelSetPageDimensions(id, 100, 100);
  ZarvelSetFillColor(id, 0, 0, 1);
  ZarvelDrawBox(id, 0, 100, 100, 100, 1);  // page 1, to be captured
  ASSERT_EQ(ZarvelNewPage(id), 2);
  ZarvelSetFillColor(id, 1, 0, 0);
  ZarvelDrawBox(id, 0, 100, 50, 100, 1);  // left half red
  const int32_t layerGroup = ZarvelNewOptionalContentGroup(id, "Layer");
  const int32_t captureGroup = ZarvelNewOptionalContentGroup(id, "Capture");
  // An id that names no group is refused; the valid call ties page 2's current layer, holding the
  // red box, to the "Layer" group.
  EXPECT_EQ(ZarvelSetLayerOptional(id, 99999), 0);
  ASSERT_EQ(ZarvelSetLayerOptional(id, layerGroup), 1);

  const int32_t captured = ZarvelCapturePage(id, 1);  // page 2 becomes page 1
  ASSERT_NE(captured, 0);
  // Both the captured page id and the group id must be valid.
  EXPECT_EQ(ZarvelSetCapturedPageOptional(id, captured, 99999), 0);
  EXPECT_EQ(ZarvelSetCapturedPageOptional(id, 99999, captureGroup), 0);
  ASSERT_EQ(ZarvelSetCapturedPageOptional(id, captured, captureGroup), 1);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  // The captured page is drawn in a new layer 2, so its group stays separate from layer 1's group.
  ASSERT_EQ(ZarvelNewLayer(id), 2);
  ASSERT_EQ(ZarvelDrawCapturedPage(id, captured, 50, 100, 50, 100), 1);  // right half blue

  const std::string path = dir.File("groups.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  // With both groups visible, red shows on the left and blue on the right.
  EXPECT_EQ(PixelAt(dir, path, 1, 25, 50), red);
  EXPECT_EQ(PixelAt(dir, path, 1, 75, 50), blue);
  // Hiding "Layer" removes only the red half, and the page shows white there.
  ASSERT_EQ(ZarvelSetOptionalContentGroupVisible(id, layerGroup, 0), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  EXPECT_EQ(PixelAt(dir, path, 1, 25, 50), white);
  EXPECT_EQ(PixelAt(dir, path, 1, 75, 50), blue);
  ASSERT_EQ(ZarvelSetOptionalContentGroupVisible(id, layerGroup, 1), 1);
  // With "Layer" shown again and "Capture" hidden, only the blue half disappears.
  ASSERT_EQ(ZarvelSetOptionalContentGroupVisible(id, captureGroup, 0), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  EXPECT_EQ(PixelAt(dir, path, 1, 25, 50), red);
  EXPECT_EQ(PixelAt(dir, path, 1, 75, 50), white);
}

}  // namespace
