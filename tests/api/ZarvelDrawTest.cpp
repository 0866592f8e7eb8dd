// Drawing through the public header, as a client calls it: a box placed in
// millimetres from the top-left corner is checked on the page rendered by
// pdftoppm, and geometry the painter refuses gives the failure result.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TTempDir;

constexpr double kDrawPointsPerMillimetre = 72.0 / 25.4;

using zarvel::testing::Result;
using zarvel::testing::TLibrary;

// "r,g,b" of the pixel at (x, y) points from the top left of a page rendered
// at 72 dpi (one pixel per point).
std::string DrawnAt(const zarvel::testing::TPixmap& map, double x, double y) {
  const std::string rgb = map.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y));
  if (rgb.size() != 3) return "outside";
  auto component = [&](size_t i) { return std::to_string(static_cast<unsigned char>(rgb[i])); };
  return component(0) + "," + component(1) + "," + component(2);
}

// Page `page` of `file` rendered by pdftoppm at `dpi`.
zarvel::testing::TPixmap RenderPage(const std::string& file, const TTempDir& dir, int32_t page, int32_t dpi) {
  const std::string base = dir.File("render");
  const std::string n = std::to_string(page);
  zarvel::testing::TPixmap pixmap;
  if (RunTool("pdftoppm -singlefile -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " " + ShellQuote(file) +
              " " + ShellQuote(base)) == 0) {
    pixmap.Read(ReadWholeFile(base + ".ppm"));
  }
  return pixmap;
}

// Saves the instance's document to `file`, has qpdf check it and renders
// page `page` at `dpi` into `pixmap`.
void SaveCheckRender(int32_t id, const std::string& file, const TTempDir& dir, int32_t page, int32_t dpi,
                     zarvel::testing::TPixmap& pixmap) {
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  pixmap = RenderPage(file, dir, page, dpi);
}

TEST(Draw, RedBoxInMillimetresFromTheTopLeftLandsThere) {
  if (!HasTool("qpdf") || !HasTool("pdftoppm")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  ASSERT_EQ(ZarvelSetFillColor(id, 1, 0, 0), 1);
  ASSERT_EQ(ZarvelDrawBox(id, 20, 30, 50, 40, 1), 1);

  TTempDir dir;
  zarvel::testing::TPixmap pixmap;
  SaveCheckRender(id, dir.File("box.pdf"), dir, 1, 72, pixmap);
  ASSERT_EQ(pixmap.Width, 612);
  ASSERT_EQ(pixmap.Height, 792);

  auto mm = [](double value) { return value * kDrawPointsPerMillimetre; };
  struct TProbe {
    double X;  // millimetres from the left
    double Y;  // millimetres from the top
    const char* Colour;
  };
  const TProbe probes[] = {
      {45, 50, "255,0,0"},       // the centre
      {21, 31, "255,0,0"},       // just inside the top-left corner
      {69, 69, "255,0,0"},       // just inside the bottom-right corner
      {45, 28, "255,255,255"},   // above
      {45, 72, "255,255,255"},   // below
      {18, 50, "255,255,255"},   // left
      {72, 50, "255,255,255"},   // right
      {45, 250, "255,255,255"},  // where the box would be with the origin at the bottom
  };
  for (const TProbe& probe : probes) {
    SCOPED_TRACE(std::to_string(probe.X) + " mm, " + std::to_string(probe.Y) + " mm");
    EXPECT_EQ(DrawnAt(pixmap, mm(probe.X), mm(probe.Y)), probe.Colour);
  }
}

TEST(Draw, RefusedGeometryAndCodesGiveZero) {
  TLibrary library;
  const int32_t id = library.Id();
  struct TCase {
    const char* Name;
    int32_t (*Call)(int32_t id);
    int32_t Expected;
  };
  const TCase cases[] = {
      {"path painted with nothing open", [](int32_t i) { return ZarvelDrawPath(i, 0); }, 0},
      {"arc of zero sweep", [](int32_t i) { return ZarvelDrawArc(i, 100, 100, 20, 30, 30, 0, 0); }, 0},
      {"arc beyond 360", [](int32_t i) { return ZarvelDrawArc(i, 100, 100, 20, 0, 400, 0, 0); }, 0},
      {"arc of radius 0", [](int32_t i) { return ZarvelDrawArc(i, 100, 100, 0, 0, 90, 0, 0); }, 0},
      {"full circle arc", [](int32_t i) { return ZarvelDrawArc(i, 100, 100, 20, 0, 360, 0, 3); }, 1},
      {"elliptic arc of width 0", [](int32_t i) { return ZarvelDrawEllipticArc(i, 100, 100, 0, 10, 0, 90, 1, 2); },
       0},
      {"elliptic arc", [](int32_t i) { return ZarvelDrawEllipticArc(i, 100, 100, 30, 10, 0, 90, 1, 2); }, 1},
      {"circle of radius 0", [](int32_t i) { return ZarvelDrawCircle(i, 100, 100, 0, 1); }, 0},
      {"rounded box of radius 0", [](int32_t i) { return ZarvelDrawRoundedBox(i, 1, 50, 40, 20, 0, 0); }, 0},
      {"arc path of zero angle",
       [](int32_t i) { return ZarvelStartPath(i, 10, 10) + ZarvelAddArcToPath(i, 20, 20, 0); }, 1},
      {"arc path around its current point",
       [](int32_t i) { return ZarvelStartPath(i, 20, 20) + ZarvelAddArcToPath(i, 20, 20, 90); }, 1},
      {"arc path", [](int32_t i) { return ZarvelStartPath(i, 10, 20) + ZarvelAddArcToPath(i, 20, 20, 90); }, 2},
      {"line cap 4", [](int32_t i) { return ZarvelSetLineCap(i, 4); }, 0},
      {"line join -1", [](int32_t i) { return ZarvelSetLineJoin(i, -1); }, 0},
      // PDF defines no cap or join 3 and no negative width.
      {"line cap 3", [](int32_t i) { return ZarvelSetLineCap(i, 3); }, 0},
      {"line join 3", [](int32_t i) { return ZarvelSetLineJoin(i, 3); }, 0},
      {"line width -2", [](int32_t i) { return ZarvelSetLineWidth(i, -2); }, 0},
      {"line width 0", [](int32_t i) { return ZarvelSetLineWidth(i, 0); }, 1},
      {"precision 9", [](int32_t i) { return ZarvelSetPrecision(i, 9); }, 0},
      {"precision 2", [](int32_t i) { return ZarvelSetPrecision(i, 2); }, 1},
      {"dash 0,2", [](int32_t i) { return ZarvelSetCustomLineDash(i, "0,2", 0); }, 0},
      {"dash 3,2", [](int32_t i) { return ZarvelSetCustomLineDash(i, "3,2", 0); }, 1},
      {"scale by 0", [](int32_t i) { return ZarvelMultiplyScale(i, 0); }, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Call(id), c.Expected);
  }
  EXPECT_EQ(ZarvelSetOrigin(id, 2), 1);
  EXPECT_EQ(ZarvelGetOrigin(id), 2);
  // The refused line settings left the accepted one in force.
  ASSERT_EQ(ZarvelDrawLine(id, 1, 2, 3, 4), 1);
  const char* result = ZarvelGetPageContent(id);
  const std::string text(result, static_cast<size_t>(ZarvelStringResultLength(id)));
  EXPECT_NE(text.find("0  w 0 J 0 j\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("3 J"), std::string::npos) << text;
  EXPECT_EQ(text.find("-2  w"), std::string::npos) << text;
}

TEST(Draw, PathsAndLayersThroughTheHeader) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelLayerCount(id), 1);
  EXPECT_EQ(ZarvelLayerSafe(id), 1);
  EXPECT_EQ(ZarvelEditableLayer(id), 1);
  EXPECT_EQ(ZarvelDeleteLayer(id), 0);  // the only layer stays
  EXPECT_EQ(ZarvelNewLayer(id), 2);
  EXPECT_EQ(ZarvelBeginPageUpdate(id), 1);
  EXPECT_EQ(ZarvelSetLineColorCMYK(id, 0, 1, 1, 0), 1);
  EXPECT_EQ(ZarvelSetLineWidth(id, 3), 1);
  EXPECT_EQ(ZarvelStartPath(id, 10, 10), 1);
  EXPECT_EQ(ZarvelAddLineToPath(id, 100, 10), 1);
  EXPECT_EQ(ZarvelAddCurveToPath(id, 120, 20, 120, 60, 100, 80), 1);
  EXPECT_EQ(ZarvelClosePath(id), 1);
  EXPECT_EQ(ZarvelDrawPath(id, 2), 1);
  EXPECT_EQ(ZarvelEndPageUpdate(id), 1);
  EXPECT_EQ(ZarvelSelectLayer(id, 1), 1);
  EXPECT_EQ(ZarvelMoveLayer(id, 2, 1), 1);
  EXPECT_EQ(ZarvelCombineLayers(id), 1);
  EXPECT_EQ(ZarvelLayerCount(id), 1);

  TTempDir dir;
  const std::string file = dir.File("path.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  std::string content;
  ASSERT_EQ(RunTool("qpdf --qdf --object-streams=disable " + ShellQuote(file) + " -", &content), 0);
  EXPECT_NE(content.find("0 1 1 0 K"), std::string::npos);
  EXPECT_NE(content.find("120 20 120 60 100 80 c"), std::string::npos);
  EXPECT_NE(content.find("\nB\n"), std::string::npos);
}

}  // namespace

namespace {

// Drawing on a real document: the box lands on top of the page's own content,
// qpdf accepts the file, and the other pages keep their content.
TEST(Draw, BoxOnALoadedRealDocument) {
  const std::string source = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  if (!zarvel::testing::HasPackageFile(source, "r-doc-pdf")) GTEST_SKIP() << source << " is not installed";
  if (!HasTool("qpdf") || !HasTool("pdftoppm")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, source.c_str()), 1);
  const int32_t pages = ZarvelPageCount(id);
  ASSERT_GT(pages, 2);
  ASSERT_EQ(ZarvelSelectPage(id, 2), 1);
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  ASSERT_EQ(ZarvelSetFillColor(id, 0, 0.5, 0), 1);
  ASSERT_EQ(ZarvelDrawBox(id, 100, 100, 60, 40, 1), 1);

  TTempDir dir;
  const std::string file = dir.File("drawn.pdf");
  zarvel::testing::TPixmap pixmap;
  SaveCheckRender(id, file, dir, 2, 72, pixmap);
  ASSERT_GT(pixmap.Width, 0);
  EXPECT_EQ(DrawnAt(pixmap, 130, 120), "0,128,0");
  EXPECT_NE(DrawnAt(pixmap, 95, 120), "0,128,0");  // left of the box

  // The saved file has the same pages, and page 1 renders as before.
  ASSERT_EQ(ZarvelLoadFromFile(id, file.c_str()), 1);
  EXPECT_EQ(ZarvelPageCount(id), pages);
  const zarvel::testing::TPixmap before = RenderPage(source, dir, 1, 36);
  const zarvel::testing::TPixmap after = RenderPage(file, dir, 1, 36);
  EXPECT_GT(before.Width, 0);
  EXPECT_EQ(before.Pixels, after.Pixels);
}

}  // namespace

namespace {

// Drawing is stored in its layer only when something needs it: every save
// path, encryption included, must still carry all of it.
TEST(Draw, EverySavePathCarriesAllDrawing) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  struct TCase {
    const char* Name;
    bool Encrypt;
    bool ToString;
  };
  const TCase cases[] = {{"file", false, false}, {"string", false, true}, {"encrypted file", true, false}};
  TTempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
    ASSERT_EQ(ZarvelSetFillColor(id, 1, 0, 0), 1);
    ASSERT_EQ(ZarvelDrawBox(id, 100, 100, 50, 50, 1), 1);
    if (c.Encrypt) {
      const int32_t permissions = ZarvelEncodePermissions(id, 1, 1, 1, 1, 1, 1, 1, 1);
      ASSERT_EQ(ZarvelEncrypt(id, "owner", "", 2, permissions), 1);
    }
    ASSERT_EQ(ZarvelSetFillColor(id, 0, 0, 1), 1);
    ASSERT_EQ(ZarvelDrawBox(id, 300, 100, 50, 50, 1), 1);
    const std::string file = dir.File(std::string("saved-") + (c.ToString ? "s" : "f") + (c.Encrypt ? "e" : "") + ".pdf");
    if (c.ToString) {
      const char* text = ZarvelSaveToString(id);
      ASSERT_NE(text, nullptr);
      zarvel::testing::WriteWholeFile(file, std::string(text, static_cast<size_t>(ZarvelStringResultLength(id))));
    } else {
      ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
    }
    const zarvel::testing::TPixmap pixmap = RenderPage(file, dir, 1, 72);
    ASSERT_EQ(pixmap.Width, 612);
    EXPECT_EQ(DrawnAt(pixmap, 125, 125), "255,0,0");
    EXPECT_EQ(DrawnAt(pixmap, 325, 125), "0,0,255");
  }
}

TEST(Draw, PageContentTextTagsAndState) {
  TLibrary library;
  const int32_t id = library.Id();
  auto content = [id] {
    const char* text = ZarvelGetPageContent(id);
    return std::string(text, static_cast<size_t>(ZarvelStringResultLength(id)));
  };
  ASSERT_EQ(ZarvelSetPageContent(id, "BT ET"), 1);
  EXPECT_EQ(content(), "BT ET");
  ASSERT_EQ(ZarvelEncapsulateLayer(id), 1);
  EXPECT_EQ(content(), "q BT ET Q ");

  struct TCase {
    const char* Tag;
    const char* NewText;
    int32_t Count;
    const char* After;
  };
  // A new text holding the tag is not searched again.
  const TCase cases[] = {
      {"ET", "ET ET", 1, "q BT ET ET Q "},
      {"zz", "x", 0, "q BT ET ET Q "},
      {"", "x", 0, "q BT ET ET Q "},
      {"ET", "", 2, "q BT   Q "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    EXPECT_EQ(ZarvelReplaceTag(id, c.Tag, c.NewText), c.Count);
    EXPECT_EQ(content(), c.After);
  }
  // Drawing goes on after the text put in, with its state written again.
  ASSERT_EQ(ZarvelSaveState(id), 1);
  ASSERT_EQ(ZarvelDrawLine(id, 1, 2, 3, 4), 1);
  ASSERT_EQ(ZarvelLoadState(id), 1);
  const std::string after = content();
  EXPECT_EQ(after.rfind("q BT   Q q\n", 0), 0u) << after;
  EXPECT_NE(after.find("1 w\n"), std::string::npos) << after;
  EXPECT_NE(after.find("1 2 m 3 4 l S\nQ\n"), std::string::npos) << after;

  EXPECT_EQ(ZarvelUseUnsafeLayers(id, 2), 0);
  EXPECT_EQ(ZarvelCompressContent(id), 1);
  EXPECT_EQ(content(), after);
  const char* saved = ZarvelSaveToString(id);
  ASSERT_NE(saved, nullptr);
  const std::string file(saved, static_cast<size_t>(ZarvelStringResultLength(id)));
  EXPECT_NE(file.find("/FlateDecode"), std::string::npos);
}

// A search that finds nothing leaves the layer as it was, compressed; one
// that finds the tag writes the new text.
TEST(Draw, ReplaceTagWithoutAMatchKeepsTheLayerCompressed) {
  struct TCase {
    const char* Tag;
    int32_t Count;
    bool Compressed;
  };
  const TCase cases[] = {{"zz", 0, true}, {"", 0, true}, {"5 5", 1, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelSetPageContent(id, "0 0 m 5 5 l S"), 1);
    ASSERT_EQ(ZarvelCompressContent(id), 1);
    EXPECT_EQ(ZarvelReplaceTag(id, c.Tag, "6 6"), c.Count);
    const std::string saved = Result(id, ZarvelSaveToString(id));
    EXPECT_EQ(saved.find("/FlateDecode") != std::string::npos, c.Compressed);
    const std::string expected = c.Count == 0 ? "0 0 m 5 5 l S" : "0 0 m 6 6 l S";
    EXPECT_EQ(Result(id, ZarvelGetPageContent(id)).rfind(expected, 0), 0u);
  }
}

// The line style the painter rebuilds on the next cap setter is the one the
// page content last wrote: after a page change the defaults the new page
// starts with, after markup text the caller's own style again.
TEST(Draw, LineCapAfterAPageChangeOrMarkupTextKeepsTheWrittenStyle) {
  struct TCase {
    const char* Name;
    void (*Between)(int32_t id);
    const char* Style;
  };
  const TCase cases[] = {
      {"new page", [](int32_t i) { ASSERT_GT(ZarvelNewPage(i), 0); }, "1  w 2 J 0 j\n"},
      {"back to the first page",
       [](int32_t i) {
         ASSERT_GT(ZarvelNewPage(i), 0);
         ASSERT_EQ(ZarvelSelectPage(i, 1), 1);
       },
       "1  w 2 J 0 j\n"},
      {"markup text", [](int32_t i) { ASSERT_EQ(ZarvelDrawHTMLText(i, 10, 10, 200, "<b>x</b>"), 1); },
       "3  w 2 J 1 j\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelSetLineWidth(id, 3), 1);
    ASSERT_EQ(ZarvelSetLineCap(id, 1), 1);
    ASSERT_EQ(ZarvelSetLineJoin(id, 1), 1);
    c.Between(id);
    ASSERT_EQ(ZarvelSetLineCap(id, 2), 1);
    ASSERT_EQ(ZarvelDrawLine(id, 1, 2, 3, 4), 1);
    const char* result = ZarvelGetPageContent(id);
    const std::string text(result, static_cast<size_t>(ZarvelStringResultLength(id)));
    EXPECT_NE(text.find(c.Style), std::string::npos) << text;
  }
}

// A loaded page whose own stream is unmarked: after a layer operation the
// library added an empty layer; allowing unsafe layers drops it again and
// drawing goes into the page's own stream.
TEST(Draw, UnsafeLayersDropTheEmptyAddedLayer) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetPageContent(id, "0 0 m 5 5 l S"), 1);
  const std::string source = ZarvelSaveToString(id);
  // The mark taken off: the stream is the page's own now.
  std::string unmarked = source;
  const size_t mark = unmarked.find("/LC /oKZV");
  ASSERT_NE(mark, std::string::npos);
  unmarked.replace(mark, 9, "/LX /oKZV");
  ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, unmarked)), 1);
  EXPECT_EQ(ZarvelLayerCount(id), 4);  // q, the page's stream, Q, the new layer
  EXPECT_EQ(ZarvelUseUnsafeLayers(id, 1), 1);
  EXPECT_EQ(ZarvelLayerCount(id), 3);
  ASSERT_EQ(ZarvelDrawLine(id, 1, 2, 3, 4), 1);
  const char* result = ZarvelGetPageContent(id);
  const std::string text(result, static_cast<size_t>(ZarvelStringResultLength(id)));
  EXPECT_NE(text.find("1 2 m 3 4 l S"), std::string::npos) << text;
  EXPECT_EQ(ZarvelSelectLayer(id, 2), 1);
  EXPECT_EQ(std::string(ZarvelGetPageContent(id)), "0 0 m 5 5 l S");
}

}  // namespace
