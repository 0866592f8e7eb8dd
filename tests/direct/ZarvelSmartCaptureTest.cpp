// Captured pages of the direct-access document: the form XObject a capture
// makes, the page it takes out of the tree, and the Contents, resource
// names and drawing stream that drawing a capture leaves.
#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStreams.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::TPdfBuilder;

using TOpened = testing::TOpenedDocument;

std::string Stream(std::string_view content) {
  return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) + "\nendstream";
}

// Page 3 (the one captured) has a crop box and shows a square; its fonts
// are inherited. The other pages (5 to 8) hold their Contents in the four
// ways a file may: none, one stream, a direct array, an array object (9).
// Page 5's XObject dictionary (object 12) is an object of its own that
// names object 13 twice and holds ZarvelCap7 and names that look alike.
std::string CaptureFile() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 5 /MediaBox [0 0 400 300] "
                "/Resources << /Font << /F1 11 0 R >> >> >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /CropBox [10 20 210 120] /Contents 4 0 R >>");
  pdf.Object(4, Stream("0 g 10 20 100 100 re f"));
  pdf.Object(5, "<< /Type /Page /Parent 2 0 R /Resources << /XObject 12 0 R >> >>");
  pdf.Object(6, "<< /Type /Page /Parent 2 0 R /Contents 10 0 R /Resources << >> >>");
  pdf.Object(7, "<< /Type /Page /Parent 2 0 R /Contents [10 0 R] >>");
  pdf.Object(8, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>");
  pdf.Object(9, "[10 0 R]");
  pdf.Object(10, Stream("q Q"));
  pdf.Object(11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(12, "<< /A 13 0 R /ZarvelCap7 13 0 R /ZarvelCapX 4 0 R /ZarvelCap99999999999999999999 4 0 R "
                 "/ZarvelCap-3 4 0 R >>");
  pdf.Object(13, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream");
  pdf.Table("/Size 14 /Root 1 0 R");
  return pdf.Text();
}

TSmartPageRef PageOf(int32_t number) { return {number, 0}; }

std::string TextOf(TSmartPDFDocument& document, int32_t number) {
  TPDFObject* obj = document.Object(number);
  return obj ? obj->Text() : std::string();
}

TEST(SmartCaptureTest, CaptureMakesAFormAndTakesThePageOut) {
  for (const int32_t option : {0, 1}) {
    TOpened file(CaptureFile());
    TSmartPDFDocument& document = file.Document;
    const int32_t form = document.CapturePage(PageOf(3), option);
    ASSERT_EQ(form, 14);
    const auto* stream = As<TPDFStream>(document.Object(form));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetDecodedData(), "0 g 10 20 100 100 re f");
    const TPDFDictionary* dictionary = stream->Dictionary();
    EXPECT_EQ(dictionary->GetText("Subtype"), "Form");
    EXPECT_EQ(dictionary->GetText("BBox"), option == 1 ? "[ 10 20 210 120 ]" : "[ 0 0 400 300 ]");
    EXPECT_NE(dictionary->GetValue("Resources")->Text().find("/F1 11 0 R"), std::string::npos)
        << "inherited resources copied";
    EXPECT_EQ(As<TPDFStream>(document.Object(4))->GetDecodedData(), "") << "the page's content emptied";
    EXPECT_TRUE(document.IsChanged(4));
    EXPECT_EQ(document.PageCount(), 4);
    TSmartPageRef first;
    ASSERT_TRUE(document.FindPage(1, first));
    EXPECT_EQ(first.Number, 5);
  }
  TOpened file(CaptureFile());
  EXPECT_EQ(file.Document.CapturePage(PageOf(99), 0), 0);
}

TEST(SmartCaptureTest, DrawingTakesEveryFormOfContents) {
  // The page, what its Contents must become (N is the new stream) and
  // which object holds the array.
  const struct {
    int32_t Page;
    std::string Contents;
    int32_t Holder;
  } cases[] = {
      {5, "[ N 0 R ]", 5},
      {6, "[ 10 0 R N 0 R ]", 6},
      {7, "[ 10 0 R N 0 R ]", 7},
      {8, "9 0 R", 9},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Page);
    TOpened file(CaptureFile());
    TSmartPDFDocument& document = file.Document;
    ASSERT_TRUE(document.DrawCapturedPage(PageOf(test.Page), 13, 0, 0, 10, 10));
    const std::string drawn = std::to_string(document.HighestObjectNumber());
    std::string expected = test.Contents;
    if (const size_t at = expected.find('N'); at != std::string::npos) expected.replace(at, 1, drawn);
    const auto* page = document.DictionaryOf(test.Page);
    EXPECT_EQ(page->GetValue("Contents")->Text(), expected);
    EXPECT_TRUE(document.IsChanged(test.Holder));
    if (test.Page == 8) {
      EXPECT_EQ(TextOf(document, 9), "[ 10 0 R " + drawn + " 0 R ]");
    }
  }
}

TEST(SmartCaptureTest, NamesAreReusedOrNumberedOnAndTheStreamPlacesTheBox) {
  TOpened file(CaptureFile());
  TSmartPDFDocument& document = file.Document;
  // Object 13 is named twice: the last name in order is used again.
  ASSERT_TRUE(document.DrawCapturedPage(PageOf(5), 13, 0, 0, 10, 10));
  EXPECT_NE(As<TPDFStream>(document.Object(document.HighestObjectNumber()))->Data().find("/ZarvelCap7 Do"),
            std::string::npos);
  EXPECT_FALSE(document.IsChanged(12)) << "nothing added to the names";

  const int32_t form = document.CapturePage(PageOf(3), 1);
  ASSERT_TRUE(document.DrawCapturedPage(PageOf(5), form, 100, 50, 100, 50));
  EXPECT_TRUE(document.IsChanged(12));
  EXPECT_NE(TextOf(document, 12).find("/ZarvelCap8 " + std::to_string(form) + " 0 R"), std::string::npos);
  // Box [10 20 210 120] into 100 x 50 at (100, 50): halved, moved by
  // 100 - 5 and 50 - 10.
  EXPECT_EQ(As<TPDFStream>(document.Object(document.HighestObjectNumber()))->Data(),
            "q 0.50000 0 0 0.50000 95.00000 40.00000 cm /ZarvelCap8 Do Q ");

  // A page without resources of its own gets a copy of the inherited ones.
  ASSERT_TRUE(document.DrawCapturedPage(PageOf(7), form, 0, 0, 1, 1));
  const std::string resources = document.DictionaryOf(7)->GetValue("Resources")->Text();
  EXPECT_NE(resources.find("/F1 11 0 R"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/ZarvelCap1 " + std::to_string(form) + " 0 R"), std::string::npos) << resources;
}

TEST(SmartCaptureTest, FormsWithoutAUsableBoxAreRefused) {
  for (const char* box : {"[0 0 0 10]", "[0 0 10]", "[0 0 10 (x)]", "(none)"}) {
    SCOPED_TRACE(box);
    TPdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    pdf.Object(4, std::string("<< /Subtype /Form /BBox ") + box + " /Length 0 >>\nstream\n\nendstream");
    pdf.Table("/Size 5 /Root 1 0 R");
    TOpened file(pdf.Text());
    EXPECT_FALSE(file.Document.DrawCapturedPage(PageOf(3), 4, 0, 0, 10, 10));
    EXPECT_FALSE(file.Document.DrawCapturedPage(PageOf(3), 3, 0, 0, 10, 10)) << "not a form";
    EXPECT_FALSE(file.Document.IsChanged(3));
    EXPECT_EQ(file.Document.HighestObjectNumber(), 4);
  }
}

}  // namespace
}  // namespace zarvel
