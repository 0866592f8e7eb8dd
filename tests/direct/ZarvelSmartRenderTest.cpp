// Page text, image lists and renders of direct-access pages: the text
// modes, pages without content, and the requests refused.
#include "direct/ZarvelSmartRender.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "images/ZarvelImageList.h"
#include "render/ZarvelRenderDrivers.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

// Opens the whole chain on one text: stream, reader, info, document, renderer, each built from the
// member declared before it, which is why the declaration order must not change.
struct TSmartRenderOpened {
  explicit TSmartRenderOpened(std::string text)
      : Stream(std::move(text)), Reader(Stream), Info(Reader, ""), Document(Reader, Info), Render(Document) {}
  TZarvelMemoryStream Stream;
  TSmartPDFReader Reader;
  TSmartPDFInfo Info;
  TSmartPDFDocument Document;
  TSmartPageRender Render;
};

// Pages are addressed as {object number, 0}; the renderer's text comes back as Unicode and is
// turned into UTF-8 for comparison.
std::string Text(TSmartRenderOpened& file, int32_t number, int32_t mode) {
  return UnicodeToUtf8(file.Render.ExtractPageText({number, 0}, mode));
}

TEST(SmartRenderTest, PageTextByMode) {
  TSmartRenderOpened file(testing::ThreePageFile());
  EXPECT_NE(Text(file, 3, 0).find("Page one"), std::string::npos);
  EXPECT_NE(Text(file, 4, 3).find("Page two"), std::string::npos);
  EXPECT_NE(Text(file, 5, 4).find("three"), std::string::npos);
  // Modes 1 and 2 yield the same text, which differs from mode 0's.
  EXPECT_EQ(Text(file, 3, 1), Text(file, 3, 2)) << "mode 1 reads records";
  EXPECT_NE(Text(file, 3, 1), Text(file, 3, 0));
  // Modes outside 0..4 yield empty text instead of failing.
  EXPECT_EQ(Text(file, 3, 5), "");
  EXPECT_EQ(Text(file, 3, -1), "");
  EXPECT_EQ(Text(file, 9, 0), "") << "the Info dictionary is no page";
}

TEST(SmartRenderTest, EmptyContentAndRefusedRequests) {
  testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  pdf.Table("/Size 4 /Root 1 0 R");
  TSmartRenderOpened file(pdf.Text());
  // A page without /Contents yields empty text in every valid mode.
  for (int32_t mode = 0; mode <= 4; ++mode) EXPECT_EQ(Text(file, 3, mode), "") << mode;
  TRenderSettings settings;
  std::string out, message;
  // An unknown format is refused and leaves the output empty.
  settings.Format = 9;
  EXPECT_FALSE(file.Render.RenderPage({3, 0}, settings, out, message));
  EXPECT_TRUE(out.empty());
  settings.Format = 0;
  EXPECT_FALSE(file.Render.RenderPage({2, 0}, settings, out, message)) << "a node is no page";
  ASSERT_TRUE(file.Render.RenderPage({3, 0}, settings, out, message));
  // Format 0 output begins with "BM", the signature of a BMP image.
  EXPECT_EQ(out.substr(0, 2), "BM");
  // The catalog gets no list; a real page without images gets an empty list, not null.
  EXPECT_EQ(file.Render.GetPageImageList({1, 0}), nullptr);
  TPDFImageList* list = file.Render.GetPageImageList({3, 0});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 0);
}

}  // namespace
}  // namespace zarvel
