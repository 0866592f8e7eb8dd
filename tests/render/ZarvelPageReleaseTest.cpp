// What a page's text or rendering lets go once the page is done: the
// annotations and content read for it go back to unread, while the page
// tree's pages and the fonts kept for the next page stay; the text and the
// pixels of a page read again from the released objects are what the first
// reading gave, and a file of object streams saves after the text of every
// page as it saves unread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/ZarvelRenderDrivers.h"
#include "render/text/ZarvelPageText.h"
#include "render/text/ZarvelTextFunnel.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

// Two pages sharing font 5 (descriptor 6). Each page has a link (10, 20)
// and a square annotation drawn by its appearance stream (11, 21) whose
// resources name the same font; page 2's content is in two streams.
std::string TwoPagesWithAnnotations() {
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  const std::string resources = "/Resources << /Font << /F1 5 0 R >> >>";
  builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 7 0 R " + resources +
                        " /Annots [10 0 R 11 0 R] >>");
  builder.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents [8 0 R 9 0 R] " +
                        resources + " /Annots [20 0 R 21 0 R] >>");
  builder.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 6 0 R >>");
  builder.Object(6, "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /ItalicAngle 0 >>");
  const auto stream = [](const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  builder.Object(7, stream("", "BT /F1 14 Tf 10 60 Td (First page words) Tj ET 0 0 1 rg 10 10 50 20 re f"));
  builder.Object(8, stream("", "BT /F1 14 Tf 10 60 Td (Second page) Tj ET"));
  builder.Object(9, stream("", "BT /F1 10 Tf 10 40 Td (continues here) Tj ET 1 0 0 rg 120 10 30 30 re f"));
  const auto link = [](int32_t page) {
    return "<< /Type /Annot /Subtype /Link /Rect [10 55 120 75] /Border [0 0 0] /A << /S /URI /URI (https://"
           "example.org/" + std::to_string(page) + ") >> >>";
  };
  const auto square = [](int32_t appearance) {
    return "<< /Type /Annot /Subtype /Square /Rect [140 50 190 90] /F 4 /AP << /N " + std::to_string(appearance) +
           " 0 R >> >>";
  };
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 50 40] /Resources << /Font << /F1 5 0 R >> >>";
  builder.Object(10, link(1));
  builder.Object(11, square(12));
  builder.Object(12, stream(form, "0 1 0 rg 0 0 50 40 re f BT /F1 9 Tf 4 15 Td (Note) Tj ET"));
  builder.Object(20, link(2));
  builder.Object(21, square(22));
  builder.Object(22, stream(form, "1 0 1 rg 0 0 50 40 re f BT /F1 9 Tf 4 15 Td (Mark) Tj ET"));
  builder.Table("/Size 23 /Root 1 0 R");
  return builder.Text();
}

class PageRelease : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fDocument.LoadFromString(TwoPagesWithAnnotations()));
    fTree = dynamic_cast<TPDFPageTree*>(fDocument.PageTree());
    ASSERT_NE(fTree, nullptr);
  }
  bool Loaded(int32_t number) { return fDocument.FindIndObj(number, 0)->Loaded; }
  std::u16string Text(int32_t page) {
    fTree->SelectPage(page);
    TPDFTextFunnel funnel;
    return GetPageText(*fTree, 3, &funnel, &fFonts);
  }
  std::string Picture(int32_t page) {
    TRenderSettings settings;
    settings.Dpi = 72;
    std::string bytes, message;
    EXPECT_TRUE(RenderPageToStream(*fTree, page, settings, bytes, message)) << message;
    return bytes;
  }

  TPDFDocument fDocument{MakePageTree};
  TPDFPageTree* fTree = nullptr;
  TPageTextFonts fFonts;
};

TEST_F(PageRelease, PageTextLetsGoOfWhatOnlyThePageNeededAndReadsTheSameAgain) {
  const std::u16string first = Text(1);
  ASSERT_NE(first.find(u"First page words"), std::u16string::npos);
  ASSERT_NE(first.find(u"Note"), std::u16string::npos) << "the appearance's text is read";
  for (const int32_t number : {7, 10, 11, 12}) EXPECT_FALSE(Loaded(number)) << number;
  EXPECT_TRUE(Loaded(3)) << "the tree's page";
  EXPECT_TRUE(Loaded(5));
  EXPECT_TRUE(Loaded(6)) << "the font's descriptor";
  TPDFObject* font = fDocument.DoResolveObject(5, 0);

  const std::u16string second = Text(2);
  ASSERT_NE(second.find(u"continues here"), std::u16string::npos);
  ASSERT_NE(second.find(u"Mark"), std::u16string::npos);
  for (const int32_t number : {8, 9, 20, 21, 22}) EXPECT_FALSE(Loaded(number)) << number;
  EXPECT_EQ(fDocument.DoResolveObject(5, 0), font) << "the kept font is the same object";
  EXPECT_EQ(fFonts.Seen.size(), 1u);

  EXPECT_EQ(Text(1), first);
  EXPECT_EQ(Text(2), second);
  for (const int32_t mode : {0, 2}) {
    fTree->SelectPage(2);
    const std::u16string plain = GetPageText(*fTree, mode, nullptr, &fFonts);
    EXPECT_NE(plain.find(u"continues here"), std::u16string::npos) << mode;
    EXPECT_EQ(GetPageText(*fTree, mode, nullptr, &fFonts), plain) << mode;
    EXPECT_FALSE(Loaded(9)) << mode;
  }
}

TEST_F(PageRelease, RenderLetsGoOfThePageReadsAndDrawsTheSamePixelsAgain) {
  const std::string first = Picture(1), second = Picture(2);
  ASSERT_FALSE(first.empty());
  for (const int32_t number : {7, 8, 9, 10, 11, 12, 20, 21, 22}) EXPECT_FALSE(Loaded(number)) << number;
  EXPECT_TRUE(Loaded(3));
  EXPECT_TRUE(Loaded(4)) << "the tree's page";
  EXPECT_TRUE(first == Picture(1));
  EXPECT_TRUE(second == Picture(2));
  EXPECT_FALSE(first == second);
}

TEST_F(PageRelease, ObjectsReadBeforeThePageStay) {
  // A caller that read an annotation (an annotation list, an edit) holds
  // its dictionary; reading the page's text must leave it in place.
  auto* link = As<TPDFDictionary>(fDocument.DoResolveObject(10, 0));
  ASSERT_NE(link, nullptr);
  link->SetValue("Contents", fDocument.Store().NewString("edited", false));
  Text(1);
  Picture(1);
  Text(2);
  EXPECT_TRUE(Loaded(10));
  EXPECT_EQ(fDocument.DoResolveObject(10, 0), link);
  EXPECT_EQ(link->GetText("Contents"), "edited");
  EXPECT_FALSE(Loaded(11));
  std::string saved;
  ASSERT_TRUE(fDocument.SaveToString(saved));
  EXPECT_NE(saved.find("(edited)"), std::string::npos);
}

// The same file with its objects in object streams, as most files of today
// are: the text of every page, read twice, saves as the file saves unread
// (both laid out by qpdf, since the fonts kept are written from their
// bodies).
TEST(PageReleaseOfObjectStreams, ReadingEveryPageSavesWhatASaveWithoutItWrites) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TTempDir dir;
  WriteWholeFile(dir.File("plain.pdf"), TwoPagesWithAnnotations());
  const std::string packed = dir.File("packed.pdf");
  ASSERT_EQ(RunTool("qpdf --object-streams=generate " + ShellQuote(dir.File("plain.pdf")) + " " + ShellQuote(packed)),
            0);
  const auto saveAs = [&](TPDFDocument& document, const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(document.SaveToString(bytes));
    WriteWholeFile(dir.File(name), bytes);
    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(dir.File(name)), &report), 0) << report;
    EXPECT_EQ(RunTool("qpdf --qdf --static-id --object-streams=disable " + ShellQuote(dir.File(name)) + " " +
                      ShellQuote(dir.File(name + ".qdf"))),
              0);
    return ReadWholeFile(dir.File(name + ".qdf"));
  };
  TPDFDocument untouched(MakePageTree);
  ASSERT_TRUE(untouched.LoadFromString(ReadWholeFile(packed)));
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(ReadWholeFile(packed)));
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  ASSERT_NE(tree, nullptr);
  TPageTextFonts fonts;
  std::vector<std::u16string> texts;
  for (int32_t round = 0; round < 2; ++round) {
    for (int32_t page = 1; page <= 2; ++page) {
      tree->SelectPage(page);
      TPDFTextFunnel funnel;
      const std::u16string text = GetPageText(*tree, 3, &funnel, &fonts);
      if (round == 0) texts.push_back(text);
      EXPECT_EQ(text, texts[size_t(page - 1)]) << page;
    }
  }
  EXPECT_NE(texts[1].find(u"continues here"), std::u16string::npos);
  EXPECT_EQ(saveAs(document, "read.pdf"), saveAs(untouched, "untouched.pdf"));
}

}  // namespace
}  // namespace zarvel
