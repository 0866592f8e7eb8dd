// The direct-access exports through the C header.
#include <gtest/gtest.h>

#include <string>

#include "tests/api/ZarvelApiTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel::testing {
namespace {

// Two pages; page 2 a kid of a second node. A form with a field "a.b" (a
// parent with T "a" and a kid with T "b") held directly in the catalog.
std::string FileWithForm() {
  TPdfBuilder pdf;
  // The AcroForm dictionary sits inline in the catalog with one top-level field, object 6, so the
  // form is expected to report one field whose title at index 1 is "a".
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] >> >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [8 0 R 9 0 R] >>");
  pdf.Object(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 >>");
  // The media box has a fifth entry, yet the test expects width 100 and height 200, so only the
  // first four numbers set the size; the Rotate 90 belongs to this page itself.
  pdf.Object(5, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 100 200 0] /Rotate 90 >>");
  pdf.Object(6, "<< /T (a) /Kids [7 0 R] >>");
  pdf.Object(7, "<<\n/T (b)\n/Parent 6 0 R\n/V (value)\n>>\n");
  // Length 4 takes the space after "1" into the stream, so page 1's two content streams read back
  // in Contents order as "q 1 Q".
  pdf.Object(8, "<< /Length 4 >>\nstream\nq 1 \nendstream");
  pdf.Object(9, "<< /Length 1 >>\nstream\nQ\nendstream");
  // Size 10 declares objects 0 to 9, and the object count below is expected to be 9, one for each
  // of objects 1 to 9.
  pdf.Table("/Size 10 /Root 1 0 R");
  return pdf.Text();
}

TEST(DirectApiTest, EdgeCases) {
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string file = dir.File("form.pdf");
  WriteWholeFile(file, FileWithForm());
  const std::string text = dir.File("text.pdf");
  WriteWholeFile(text, "no PDF here\n");

  // A file without a PDF header fails with 409 and a path that does not exist fails with 411; in
  // both cases the open returns 0.
  EXPECT_EQ(ZarvelDAOpenFile(id, text.c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 409);
  EXPECT_EQ(ZarvelDAOpenFile(id, dir.File("missing.pdf").c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 411);

  // Handles and page ids are nonzero on success, so 0 always marks a refusal in these checks.
  const int32_t handle = ZarvelDAOpenFile(id, file.c_str(), "");
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ZarvelDAGetPageCount(id, handle), 2);
  const int32_t first = ZarvelDAFindPage(id, handle, 1);
  const int32_t second = ZarvelDAFindPage(id, handle, 2);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // Looking up the same page number twice gives back the same id rather than a new one.
  EXPECT_EQ(ZarvelDAFindPage(id, handle, 1), first) << "one id per page";
  EXPECT_EQ(ZarvelDAFindPage(id, handle, 3), 0);
  EXPECT_DOUBLE_EQ(ZarvelDAGetPageWidth(id, handle, second), 100);
  EXPECT_DOUBLE_EQ(ZarvelDAGetPageHeight(id, handle, second), 200);
  EXPECT_EQ(ZarvelDAPageRotation(id, handle, second), 90);
  // A rotation of 45 is refused and leaves the page at 0; 270 is accepted and then read back.
  EXPECT_EQ(ZarvelDARotatePage(id, handle, first, 45, 0), 0);
  EXPECT_EQ(ZarvelDAPageRotation(id, handle, first), 0);
  EXPECT_EQ(ZarvelDARotatePage(id, handle, first, 270, 0), 1);
  EXPECT_EQ(ZarvelDAPageRotation(id, handle, first), 270);
  // A negative width is refused, and so is 1.0 / 0.0, which is positive infinity under IEEE
  // arithmetic.
  EXPECT_EQ(ZarvelDASetPageSize(id, handle, first, -1, 100), 0);
  EXPECT_EQ(ZarvelDASetPageSize(id, handle, first, 1.0 / 0.0, 100), 0);
  EXPECT_EQ(ZarvelDASetPageSize(id, handle, second, 300, 400), 1);
  EXPECT_DOUBLE_EQ(ZarvelDAGetPageWidth(id, handle, second), 300);
  // A page handle is not a file handle, nor the other way round.
  EXPECT_EQ(ZarvelDAGetPageCount(id, first), 0);
  // A file handle passed where a page id belongs reads as a width of 0.
  EXPECT_DOUBLE_EQ(ZarvelDAGetPageWidth(id, handle, handle), 0);

  // Field titles are indexed from 1, so indexes 0 and 2 fall outside the single field and return
  // "".
  EXPECT_EQ(ZarvelDAGetFormFieldCount(id, handle), 1);
  EXPECT_EQ(Result(id, ZarvelDAGetFormFieldTitle(id, handle, 0)), "");
  EXPECT_EQ(Result(id, ZarvelDAGetFormFieldTitle(id, handle, 1)), "a");
  EXPECT_EQ(Result(id, ZarvelDAGetFormFieldTitle(id, handle, 2)), "");
  EXPECT_EQ(ZarvelDAGetObjectCount(id, handle), 9);
  EXPECT_EQ(Result(id, ZarvelDAGetPageContent(id, handle, first)), "q 1 Q");
  // The object source comes back exactly as written, newlines included; object 99 does not exist
  // and gives "".
  EXPECT_EQ(Result(id, ZarvelDAGetObjectSource(id, handle, 7)), "<<\n/T (b)\n/Parent 6 0 R\n/V (value)\n>>\n");
  EXPECT_EQ(Result(id, ZarvelDAGetObjectSource(id, handle, 99)), "");

  // Information on a file without Info: a new Info object.
  EXPECT_EQ(Result(id, ZarvelDAGetInformation(id, handle, "Title")), "");
  // The file has no Info dictionary, so setting Title creates one, and the non-ASCII text reads
  // back unchanged.
  EXPECT_EQ(ZarvelDASetInformation(id, handle, "Title", "Tête"), 1);
  EXPECT_EQ(Result(id, ZarvelDAGetInformation(id, handle, "Title")), "Tête");

  // For a writable handle the append returns 1 and ends the handle, so later calls on it return 0
  // and closing it fails.
  EXPECT_EQ(ZarvelDAAppendFile(id, handle), 1);
  EXPECT_EQ(ZarvelDAGetPageCount(id, handle), 0) << "the handle died with the append";
  EXPECT_EQ(ZarvelDAPageRotation(id, handle, first), 0);
  EXPECT_EQ(ZarvelDACloseFile(id, handle), 0);

  // Read back: the update holds.
  const int32_t again = ZarvelDAOpenFileReadOnly(id, file.c_str(), "");
  ASSERT_NE(again, 0);
  EXPECT_EQ(Result(id, ZarvelDAGetInformation(id, again, "Title")), "Tête");
  // The 270 rotation set before the append is found in the updated file.
  EXPECT_EQ(ZarvelDAPageRotation(id, again, ZarvelDAFindPage(id, again, 1)), 270);
  // On a read-only handle the append returns 2 and the handle stays open; closing it returns 1.
  EXPECT_EQ(ZarvelDAAppendFile(id, again), 2);
  EXPECT_EQ(ZarvelDAGetPageCount(id, again), 2) << "a read-only append keeps the handle";
  EXPECT_EQ(ZarvelDACloseFile(id, again), 1);
  EXPECT_EQ(ZarvelDAGetPageCount(id, again), 0);

  // SaveAs: a bad handle is 501, the open file 402; success closes.
  EXPECT_EQ(ZarvelDASaveAsFile(id, again, dir.File("out.pdf").c_str()), 0);
  // The handle named again was closed just above, so the save reports 501.
  EXPECT_EQ(ZarvelLastErrorCode(id), 501);
  const int32_t third = ZarvelDAOpenFile(id, file.c_str(), "");
  ASSERT_NE(third, 0);
  // Saving over the path this handle already has open is refused with 402.
  EXPECT_EQ(ZarvelDASaveAsFile(id, third, file.c_str()), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 402);
  const int32_t added = ZarvelDANewPage(id, third);
  ASSERT_NE(added, 0);
  EXPECT_DOUBLE_EQ(ZarvelDAGetPageWidth(id, third, added), 612);
  EXPECT_EQ(ZarvelDAFindPage(id, third, 3), added);
  EXPECT_EQ(Result(id, ZarvelDAGetPageContent(id, third, added)), "");
  // NewPages returns the resulting page count: 3 pages plus 1 gives 4, and a count of 0 leaves it
  // at 4.
  EXPECT_EQ(ZarvelDANewPages(id, third, 1), 4);
  EXPECT_EQ(ZarvelDANewPages(id, third, 0), 4);
  // A count past the cap is refused, not allocated.
  EXPECT_EQ(ZarvelDANewPages(id, third, INT32_MAX), 0);
  // The refused INT32_MAX request added no pages.
  EXPECT_EQ(ZarvelDAGetPageCount(id, third), 4);
  // A successful save returns 1, leaves error code 0 and closes the handle, so its page count
  // reads 0.
  EXPECT_EQ(ZarvelDASaveAsFile(id, third, dir.File("out.pdf").c_str()), 1);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  EXPECT_EQ(ZarvelDAGetPageCount(id, third), 0);
  const int32_t saved = ZarvelDAOpenFileReadOnly(id, dir.File("out.pdf").c_str(), "");
  EXPECT_EQ(ZarvelDAGetPageCount(id, saved), 4);
  // The outside check runs only when qpdf is installed.
  if (HasTool("qpdf")) {
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(dir.File("out.pdf"))), 0);
  }
}

// Bytes added after the header line leave every offset early: a page read
// through direct access is still found, changed and saved as an update.
TEST(DirectApiTest, RotatesAPageOfAFileWithEarlyOffsets) {
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string made = FileWithForm();
  const size_t headerEnd = made.find('\n') + 1;
  const std::string file = dir.File("shifted.pdf");
  // The inserted comment line is 30 bytes ("%", 28 dashes, newline), so each object now sits 30
  // bytes after the offset its table gives.
  WriteWholeFile(file, made.substr(0, headerEnd) + "%" + std::string(28, '-') + "\n" + made.substr(headerEnd));
  const int32_t handle = ZarvelDAOpenFile(id, file.c_str(), "");
  ASSERT_NE(handle, 0);
  const int32_t first = ZarvelDAFindPage(id, handle, 1);
  EXPECT_EQ(Result(id, ZarvelDAGetPageContent(id, handle, first)), "q 1 Q");
  // Page 2 already has Rotate 90 of its own, so after this call both pages are expected at 90.
  EXPECT_EQ(ZarvelDARotatePage(id, handle, first, 90, 0), 1);
  EXPECT_EQ(ZarvelDAAppendFile(id, handle), 1);
  const int32_t again = ZarvelDAOpenFileReadOnly(id, file.c_str(), "");
  ASSERT_NE(again, 0);
  EXPECT_EQ(ZarvelDAPageRotation(id, again, ZarvelDAFindPage(id, again, 1)), 90);
  EXPECT_EQ(ZarvelDAPageRotation(id, again, ZarvelDAFindPage(id, again, 2)), 90);
  if (HasTool("pdfinfo")) {
    std::string info;
    // pdfinfo acts as an outside reader of the update; its stderr is discarded.
    RunTool("pdfinfo -f 1 -l 2 " + ShellQuote(file) + " 2>/dev/null", &info);
    EXPECT_NE(info.find("Page    1 rot:   90"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 rot:   90"), std::string::npos) << info;
  }
}

TEST(DirectApiTest, MovePageAndHidePage) {
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string file = dir.File("form.pdf");
  WriteWholeFile(file, FileWithForm());
  const int32_t handle = ZarvelDAOpenFile(id, file.c_str(), "");
  const int32_t first = ZarvelDAFindPage(id, handle, 1);
  const int32_t second = ZarvelDAFindPage(id, handle, 2);
  // Moving the second page before the first swaps the order, and the page count stays 2.
  EXPECT_EQ(ZarvelDAMovePage(id, handle, second, first, 0), 1);
  EXPECT_EQ(ZarvelDAGetPageCount(id, handle), 2);
  EXPECT_EQ(ZarvelDAFindPage(id, handle, 1), second);
  EXPECT_EQ(ZarvelDAFindPage(id, handle, 2), first);
  // Hiding removes the page from its parent's Kids, so a second hide finds nothing and returns 0.
  EXPECT_EQ(ZarvelDAHidePage(id, handle, first), 1);
  EXPECT_EQ(ZarvelDAHidePage(id, handle, first), 0) << "no longer in its parent";
  EXPECT_EQ(ZarvelDAGetPageCount(id, handle), 1);
  EXPECT_EQ(ZarvelDAAppendFile(id, handle), 1);
  if (HasTool("qpdf")) {
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file)), 0);
    std::string pages;
    // qpdf prints the page count followed by a newline, so one remaining page reads "1\n".
    RunTool("qpdf --show-npages " + ShellQuote(file), &pages);
    EXPECT_EQ(pages, "1\n");
  }
}

}  // namespace
}  // namespace zarvel::testing
