// Documents through the public header, as a client calls them: the instance's
// documents and their selection, pages and sizes, units, loading and saving
// (checked with qpdf and pdfinfo), file lists, the temp path and options.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

constexpr double kDocumentsMillimetresPerPoint = 0.3527777777777778;

using zarvel::testing::BufferArgument;
using zarvel::testing::Result;
using zarvel::testing::TLibrary;

// A one-page PDF (200 x 300 points) whose catalog also refers to a stream of
// binary bytes, zeros among them; the cross-reference offsets are counted.
std::string BinaryPDF() {
  // The explicit length of 13 is needed because the literal holds zero bytes; built from the
  // pointer alone, the string would be empty, since its first byte is zero.
  const std::string data("\x00\x01\x02\x00\xff\x00zarvel\x00", 13);
  // Each /Length below is computed from the real stream body, so this content gives a length of
  // 17.
  const std::string content = "0 0 m 100 100 l S";
  // An object's number comes from its position in this list: entry i becomes object i + 1. The
  // catalog is therefore 1 and the binary stream 5, which matches the references inside the
  // dictionaries and the object 5 that the binary test reads back.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /ZarvelData 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
  };
  // The header's two lines are written first, so the first recorded offset equals their byte
  // length.
  std::string file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Each offset is taken before its object is appended, so it points at that object's "N 0 obj"
    // line, as the cross-reference table requires.
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // startxref must give the byte position of the "xref" keyword, which is the file length just
  // before the table is written.
  const size_t xref = file.size();
  // The table covers objects 0 to 5, six entries, because entry 0 is the head of the free list;
  // /Size uses the same objects.size() + 1.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string digits = std::to_string(offset);
    // Each entry is ten zero-padded digits followed by generation and type, twenty bytes with the
    // trailing space and newline. For example, an offset of 15 becomes "0000000015 00000 n \n".
    file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// This uses EXPECT rather than ASSERT because gtest's ASSERT macros return from the enclosing
// function, which must then return void. On failure, the output gathered so far is still returned,
// and the caller's find checks fail on it.
std::string DocumentsPdfInfo(const std::string& path) {
  std::string output;
  EXPECT_EQ(RunTool("pdfinfo " + ShellQuote(path), &output), 0) << path;
  return output;
}

void ExpectQpdfAccepts(const std::string& path) {
  // Without qpdf the check passes silently, so callers can use it unconditionally; tests that need
  // qpdf to build their input skip instead.
  if (!HasTool("qpdf")) return;
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
}

// ------------------------------------------------------------------ documents

TEST(Documents, NewInstanceHasOneSelectedDocumentOnItsFirstPage) {
  TLibrary library;
  const int32_t id = library.Id();
  // A fresh instance already holds one document, so the count is 1 and not 0.
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
  const int32_t document = ZarvelSelectedDocument(id);
  EXPECT_NE(document, 0);
  // Document indexes start at 1, and index 1 holds the selected document.
  EXPECT_EQ(ZarvelGetDocumentID(id, 1), document);
  EXPECT_EQ(ZarvelPageCount(id), 1);
  EXPECT_EQ(ZarvelSelectedPage(id), 1);
  // The default page is 612 by 792 points, which is 8.5 by 11 inches at 72 points per inch. Exact
  // comparison works because no unit conversion is set yet.
  EXPECT_EQ(ZarvelPageWidth(id), 612.0);
  EXPECT_EQ(ZarvelPageHeight(id), 792.0);
  // A document that was never loaded from or saved to a file has an empty file name.
  EXPECT_EQ(Result(id, ZarvelGetDocumentFileName(id)), "");
  EXPECT_EQ(ZarvelLinearized(id), 0);
}

TEST(Documents, NewDocumentIsAddedAndSelected) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t first = ZarvelSelectedDocument(id);
  // NewDocument both appends and selects, and the new document starts with its own first page
  // selected.
  const int32_t second = ZarvelNewDocument(id);
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(ZarvelDocumentCount(id), 2);
  EXPECT_EQ(ZarvelSelectedDocument(id), second);
  // New documents go to the end of the list, so the second one sits at index 2.
  EXPECT_EQ(ZarvelGetDocumentID(id, 2), second);
  EXPECT_EQ(ZarvelSelectedPage(id), 1);
  // Selecting returns 1 on success and switches back without removing anything.
  EXPECT_EQ(ZarvelSelectDocument(id, first), 1);
  EXPECT_EQ(ZarvelSelectedDocument(id), first);
}

TEST(Documents, IndexesOutsideTheListGiveNoId) {
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelNewDocument(id);
  // With two documents, only 1 and 2 are valid indexes. Zero, negatives, 3 and the int32 extremes
  // all give 0, the value that means no document.
  for (int32_t index : {0, -1, 3, INT32_MAX, INT32_MIN}) EXPECT_EQ(ZarvelGetDocumentID(id, index), 0) << index;
}

TEST(Documents, UnknownDocumentIdsAreRefused) {
  TLibrary library;
  TLibrary other;
  const int32_t id = library.Id();
  const int32_t selected = ZarvelSelectedDocument(id);
  const int32_t foreign = ZarvelSelectedDocument(other.Id());
  // Ids are checked against this instance only. A document id from another instance, the instance
  // id itself, and small numbers such as 1 that look like indexes are all refused by both select
  // and remove.
  for (int32_t unknown : {0, -1, 1, 65535, INT32_MAX, foreign, id}) {
    EXPECT_EQ(ZarvelSelectDocument(id, unknown), 0) << unknown;
    EXPECT_EQ(ZarvelRemoveDocument(id, unknown), 0) << unknown;
  }
  // The failed calls change neither this instance's selection nor the other instance's document
  // list.
  EXPECT_EQ(ZarvelSelectedDocument(id), selected);
  EXPECT_EQ(ZarvelDocumentCount(other.Id()), 1);
}

TEST(Documents, TheOnlyDocumentIsNeverRemoved) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t only = ZarvelSelectedDocument(id);
  // An instance keeps at least one document, so removing the last one returns 0 and the selection
  // stays.
  EXPECT_EQ(ZarvelRemoveDocument(id, only), 0);
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
  EXPECT_EQ(ZarvelSelectedDocument(id), only);
}

TEST(Documents, RemovingTheSelectedDocumentSelectsItsNeighbour) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t first = ZarvelSelectedDocument(id);
  const int32_t second = ZarvelNewDocument(id);
  const int32_t third = ZarvelNewDocument(id);
  // The first goes: the one after it takes its place.
  ASSERT_EQ(ZarvelSelectDocument(id, first), 1);
  // Removal returns 1, and the very next SelectedDocument call already names the neighbour.
  EXPECT_EQ(ZarvelRemoveDocument(id, first), 1);
  EXPECT_EQ(ZarvelSelectedDocument(id), second);
  EXPECT_EQ(ZarvelSelectDocument(id, first), 0);  // its id is gone for good
  EXPECT_EQ(ZarvelRemoveDocument(id, first), 0);
  // Any other goes: the one before it.
  ASSERT_EQ(ZarvelSelectDocument(id, third), 1);
  // The list is now second, third; third's predecessor is second, and this removal leaves a single
  // document.
  EXPECT_EQ(ZarvelRemoveDocument(id, third), 1);
  EXPECT_EQ(ZarvelSelectedDocument(id), second);
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
}

TEST(Documents, RemovingAnotherDocumentKeepsTheSelection) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t first = ZarvelSelectedDocument(id);
  const int32_t second = ZarvelNewDocument(id);
  // NewDocument had selected second, so removing first leaves the selection alone and moves second
  // up to index 1.
  EXPECT_EQ(ZarvelRemoveDocument(id, first), 1);
  EXPECT_EQ(ZarvelSelectedDocument(id), second);
  EXPECT_EQ(ZarvelGetDocumentID(id, 1), second);
}

TEST(Documents, UnknownInstanceGivesZeroValues) {
  // The id of a released library stands for an unknown instance, and each call then gives its zero
  // value: 0, 0.0 or a null pointer.
  const int32_t released = ZarvelCreateLibrary();
  ZarvelReleaseLibrary(released);
  EXPECT_EQ(ZarvelPageWidth(released), 0.0);
  EXPECT_EQ(ZarvelSaveToString(released), nullptr);
  EXPECT_EQ(ZarvelNewDocument(released), 0);
  EXPECT_EQ(ZarvelDocumentCount(released), 0);
}

// ------------------------------------------------------------ pages and units

TEST(Pages, SelectPageStaysInsideTheDocument) {
  TLibrary library;
  const int32_t id = library.Id();
  for (int32_t page : {0, 2, -1, INT32_MAX}) {
    // A new document has one page, so only 1 is in range. Each refused page returns 0 and leaves
    // page 1 selected.
    EXPECT_EQ(ZarvelSelectPage(id, page), 0) << page;
    EXPECT_EQ(ZarvelSelectedPage(id), 1) << page;
  }
  EXPECT_EQ(ZarvelSelectPage(id, 1), 1);
}

TEST(Units, MeasurementUnitsScaleThePageSize) {
  struct TCase {
    int32_t Units;
    double Width;
  };
  // Code 1 is millimetres and code 2 is inches (1/72 inch per point, so 612 points give 8.5
  // inches). Code 0 and any unknown code fall back to points.
  const TCase cases[] = {
      {1, 612 * kDocumentsMillimetresPerPoint},
      {2, 612 * 0.013888888888888888},
      {0, 612},
      {7, 612},   // unknown units are points
      {-1, 612},
  };
  TLibrary library;
  const int32_t id = library.Id();
  for (const TCase& test : cases) {
    // Setting units returns 1 even for codes the library does not know.
    EXPECT_EQ(ZarvelSetMeasurementUnits(id, test.Units), 1) << test.Units;
    // EXPECT_DOUBLE_EQ allows a few units of difference in the last place, because the library's
    // own factors may round differently from the products written here.
    EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), test.Width) << test.Units;
    // Height uses the same factor as width, so the expected height is width / 612 * 792; for
    // example, 8.5 inches gives 11.
    EXPECT_DOUBLE_EQ(ZarvelPageHeight(id), test.Width / 612 * 792) << test.Units;
  }
}

TEST(Units, ScaleReplacesTheUnits) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);
  // The scale divides point measurements: with scale 2, the 612-point width reads as 306, so the
  // millimetre setting no longer applies.
  EXPECT_EQ(ZarvelSetScale(id, 2), 1);
  EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 306);
  EXPECT_EQ(ZarvelSetScale(id, 0.5), 1);
  // 612 / 0.5 = 1224.
  EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 1224);
  // A scale whose factor cannot divide measurements is refused.
  for (double scale : {0.0, -0.0, double{INFINITY}, double{NAN}, 1e-320}) {
    EXPECT_EQ(ZarvelSetScale(id, scale), 0) << scale;
    // After a refused scale the previous one, 0.5, stays in force.
    EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 1224) << scale;
  }
  // Setting units afterwards replaces the scale in turn: inches give 612 / 72 = 8.5.
  EXPECT_EQ(ZarvelSetMeasurementUnits(id, 2), 1);
  EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 8.5);
}

TEST(Units, EachDocumentKeepsItsOwnUnits) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t first = ZarvelSelectedDocument(id);
  const int32_t second = ZarvelNewDocument(id);
  // These settings go to the second document, which NewDocument has just selected.
  EXPECT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);
  EXPECT_EQ(ZarvelSetOrigin(id, 2), 1);
  // Setting the origin does not change the reported width.
  EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 612 * kDocumentsMillimetresPerPoint);
  ASSERT_EQ(ZarvelSelectDocument(id, first), 1);
  // The first document still measures in points, so it compares exactly.
  EXPECT_EQ(ZarvelPageWidth(id), 612.0);
  ZarvelSetScale(id, 4);
  ASSERT_EQ(ZarvelSelectDocument(id, second), 1);
  // Scale 4, set on the first document, does not reach the second, which still reads millimetres.
  EXPECT_DOUBLE_EQ(ZarvelPageWidth(id), 612 * kDocumentsMillimetresPerPoint);
}

TEST(Units, OriginOutsideTheCornersIsAccepted) {
  TLibrary library;
  // Every value returns 1, negatives and int32 minimum included; the test checks only that they
  // are accepted, not how each origin is applied.
  for (int32_t origin : {-1, 0, 1, 2, 3, 4, INT32_MIN}) EXPECT_EQ(ZarvelSetOrigin(library.Id(), origin), 1);
}

// ------------------------------------------------------------ load and save

TEST(Files, SaveToStringGivesTheWholeFile) {
  TLibrary library;
  const int32_t id = library.Id();
  const std::string pdf = Result(id, ZarvelSaveToString(id));
  // A successful save leaves error code 0.
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 20);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  // The producer name is written as a PDF literal string in parentheses, and both date entries
  // start with the PDF date prefix D:.
  EXPECT_NE(pdf.find("(Zarvel PDF Library 7.19)"), std::string::npos);
  EXPECT_NE(pdf.find("/ModDate (D:"), std::string::npos);
  EXPECT_NE(pdf.find("/CreationDate (D:"), std::string::npos);
}

TEST(Files, BinaryBytesTravelInBuffersAndStringResults) {
  TLibrary library;
  const int32_t id = library.Id();
  const std::string source = BinaryPDF();
  // This guards the test's premise: without a zero byte, the plain-string call could not show
  // truncation.
  ASSERT_NE(source.find('\0'), std::string::npos);
  // As a plain string the file stops at its first zero byte and is refused.
  EXPECT_EQ(ZarvelLoadFromString(id, source.c_str()), 0);
  // A refused load adds no document.
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
  // A buffer lets the loader see the full length. The thread test builds the same kind of argument
  // by hand, as a buffer handle cast to a pointer.
  ASSERT_EQ(ZarvelLoadFromString(id, BufferArgument(id, source)), 1);
  EXPECT_EQ(ZarvelDocumentCount(id), 2);
  // The loaded document is appended at the end and selected.
  EXPECT_EQ(ZarvelSelectedDocument(id), ZarvelGetDocumentID(id, 2));
  // A document loaded from memory has no file name.
  EXPECT_EQ(Result(id, ZarvelGetDocumentFileName(id)), "");
  EXPECT_EQ(ZarvelPageCount(id), 1);
  EXPECT_EQ(ZarvelPageWidth(id), 200.0);
  EXPECT_EQ(ZarvelPageHeight(id), 300.0);
  const std::string data("\x00\x01\x02\x00\xff\x00zarvel\x00", 13);
  // Object 5 is BinaryPDF's binary stream, and its source must hold all 13 bytes, zeros included.
  EXPECT_NE(Result(id, ZarvelGetObjectSource(id, 5)).find(data), std::string::npos);
  const std::string saved = Result(id, ZarvelSaveToString(id));
  // strlen stops at the first zero byte, so a size greater than strlen shows the returned string
  // carries bytes past a zero.
  EXPECT_GT(saved.size(), std::strlen(saved.c_str()));
  EXPECT_NE(saved.find(data), std::string::npos);
  // And back in again.
  ASSERT_EQ(ZarvelLoadFromString(id, BufferArgument(id, saved)), 1);
  EXPECT_EQ(ZarvelPageWidth(id), 200.0);
}

TEST(Files, DamagedOrMissingFilesAddNothing) {
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const int32_t selected = ZarvelSelectedDocument(id);
  WriteWholeFile(folder.File("damaged.pdf"), "%PDF-1.4\nnothing else here\n");
  WriteWholeFile(folder.File("empty.pdf"), "");
  const std::string pdf = BinaryPDF();
  // Keeping only the first half drops the cross-reference table, trailer and end marker, so the
  // cut file begins like a PDF but cannot be read whole.
  WriteWholeFile(folder.File("cut.pdf"), pdf.substr(0, pdf.size() / 2));
  for (const char* name : {"missing.pdf", "damaged.pdf", "empty.pdf", "cut.pdf", ""}) {
    // Each failure returns 0, adds no document and keeps the selection.
    EXPECT_EQ(ZarvelLoadFromFile(id, folder.File(name).c_str()), 0) << name;
    EXPECT_EQ(ZarvelDocumentCount(id), 1) << name;
    EXPECT_EQ(ZarvelSelectedDocument(id), selected) << name;
  }
  // Empty and non-PDF strings are refused the same way.
  EXPECT_EQ(ZarvelLoadFromString(id, ""), 0);
  EXPECT_EQ(ZarvelLoadFromString(id, "garbage"), 0);
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
}

TEST(Files, SaveLoadAndSaveAgainGiveValidFiles) {
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const std::string first = folder.File("first.pdf");
  const std::string second = folder.File("second.pdf");
  // The default new document must already save as a file that qpdf accepts.
  ASSERT_EQ(ZarvelSaveToFile(id, first.c_str()), 1);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  ExpectQpdfAccepts(first);
  // Loading the file just saved adds a second, selected document whose file name is the path it
  // came from.
  ASSERT_EQ(ZarvelLoadFromFile(id, first.c_str()), 1);
  EXPECT_EQ(ZarvelDocumentCount(id), 2);
  EXPECT_EQ(Result(id, ZarvelGetDocumentFileName(id)), first);
  EXPECT_EQ(ZarvelPageCount(id), 1);
  EXPECT_EQ(ZarvelPageWidth(id), 612.0);
  // A saved one-page file needs at least a catalog, a page tree and a page, so the count must
  // exceed three.
  EXPECT_GT(ZarvelGetObjectCount(id), 3);
  EXPECT_EQ(ZarvelCheckObjects(id), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, second.c_str()), 1);
  ExpectQpdfAccepts(second);
  if (HasTool("pdfinfo")) {
    const std::string info = DocumentsPdfInfo(second);
    // pdfinfo pads each label with spaces to a fixed column, so the spacing in these strings must
    // match its output exactly.
    EXPECT_NE(info.find("Producer:        Zarvel PDF Library 7.19"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Zarvel PDF Library 7.19"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("ModDate:"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  }
  // Saving leaves the selection; the loaded document's name stays its own.
  EXPECT_EQ(ZarvelSelectedDocument(id), ZarvelGetDocumentID(id, 2));
  EXPECT_EQ(Result(id, ZarvelGetDocumentFileName(id)), first);
  // Document 1 never came from a file, so its name stays empty after the other document was saved
  // under a new name.
  ASSERT_EQ(ZarvelSelectDocument(id, ZarvelGetDocumentID(id, 1)), 1);
  EXPECT_EQ(Result(id, ZarvelGetDocumentFileName(id)), "");
}

TEST(Files, SaveToAFolderThatIsMissingFails) {
  TLibrary library;
  TTempDir folder;
  // The missing subfolder is not created. An empty name is refused too, and both calls return 0.
  EXPECT_EQ(ZarvelSaveToFile(library.Id(), folder.File("missing/out.pdf").c_str()), 0);
  EXPECT_EQ(ZarvelSaveToFile(library.Id(), ""), 0);
}

TEST(Files, PagesOfAFileMadeByQpdf) {
  // qpdf builds this test's input, so without it the test is skipped rather than passed.
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const std::string one = folder.File("one.pdf");
  const std::string three = folder.File("three.pdf");
  WriteWholeFile(one, BinaryPDF());
  // Naming one.pdf three times gives three copies of its single 200 by 300 page. Generating object
  // streams puts objects inside compressed streams, so the loader must read those as well.
  ASSERT_EQ(RunTool("qpdf --empty --pages " + ShellQuote(one) + " " + ShellQuote(one) + " " + ShellQuote(one) +
                    " -- --object-streams=generate " + ShellQuote(three)),
            0);
  ASSERT_EQ(ZarvelLoadFromFile(id, three.c_str()), 1);
  EXPECT_EQ(ZarvelPageCount(id), 3);
  // A loaded document starts on page 1.
  EXPECT_EQ(ZarvelSelectedPage(id), 1);
  EXPECT_EQ(ZarvelSelectPage(id, 3), 1);
  EXPECT_EQ(ZarvelSelectedPage(id), 3);
  EXPECT_EQ(ZarvelPageHeight(id), 300.0);
  // Page 4 is one past the end and is refused.
  EXPECT_EQ(ZarvelSelectPage(id, 4), 0);
  EXPECT_EQ(ZarvelLinearized(id), 0);
  const std::string saved = folder.File("saved.pdf");
  // Saving writes all three pages back, which pdfinfo confirms below.
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  ExpectQpdfAccepts(saved);
  if (HasTool("pdfinfo")) {
    EXPECT_NE(DocumentsPdfInfo(saved).find("Pages:           3"), std::string::npos);
  }
}

TEST(Files, LinearizedFileIsReported) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const std::string plain = folder.File("plain.pdf");
  const std::string linear = folder.File("linear.pdf");
  WriteWholeFile(plain, BinaryPDF());
  ASSERT_EQ(RunTool("qpdf --linearize " + ShellQuote(plain) + " " + ShellQuote(linear)), 0);
  ASSERT_EQ(ZarvelLoadFromFile(id, linear.c_str()), 1);
  // The linearized flag follows the selected document.
  EXPECT_EQ(ZarvelLinearized(id), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, plain.c_str()), 1);
  // Loading the plain file adds another document, and once it is selected the flag reads 0.
  EXPECT_EQ(ZarvelLinearized(id), 0);
}

TEST(Files, FileThatNeedsAPasswordGivesTwo) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const std::string plain = folder.File("plain.pdf");
  const std::string locked = folder.File("locked.pdf");
  WriteWholeFile(plain, BinaryPDF());
  const int32_t selected = ZarvelSelectedDocument(id);
  // 128-bit AES (the standard handler's revision 4) and 256-bit AES.
  for (const char* keyLength : {"128 --use-aes=y", "256"}) {
    ASSERT_EQ(RunTool(std::string("qpdf --encrypt user owner ") + keyLength + " -- " + ShellQuote(plain) + " " +
                      ShellQuote(locked)),
              0);
    // A file that needs a password returns 2 rather than 0, which sets it apart from a damaged
    // file; it still adds no document.
    EXPECT_EQ(ZarvelLoadFromFile(id, locked.c_str()), 2) << keyLength;
    EXPECT_EQ(ZarvelDocumentCount(id), 1) << keyLength;
    EXPECT_EQ(ZarvelSelectedDocument(id), selected) << keyLength;
    // From memory the same bytes give 0, so in this test only the file loader reports the password
    // case.
    EXPECT_EQ(ZarvelLoadFromString(id, BufferArgument(id, ReadWholeFile(locked))), 0) << keyLength;
    EXPECT_EQ(ZarvelDocumentCount(id), 1) << keyLength;
  }
}

TEST(Files, ObjectSourceOfMissingObjectsIsEmpty) {
  TLibrary library;
  const int32_t id = library.Id();
  // A new document has an object 1, so its source is not empty. Zero, negatives and numbers past
  // the object count give an empty string.
  EXPECT_NE(Result(id, ZarvelGetObjectSource(id, 1)), "");
  for (int32_t number : {0, -1, 9999, INT32_MAX}) EXPECT_EQ(Result(id, ZarvelGetObjectSource(id, number)), "") << number;
}

TEST(Files, TempFileIsMadeWhereAsked) {
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const std::string name = folder.File("objects.tmp");
  WriteWholeFile(name, "old content");
  // Setting the temp file empties any file already at that name.
  EXPECT_EQ(ZarvelSetTempFile(id, name.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(name), "");
  // A missing folder is not created, and the call returns 0.
  EXPECT_EQ(ZarvelSetTempFile(id, folder.File("missing/objects.tmp").c_str()), 0);
}

// ---------------------------------------------------- file lists and options

TEST(FileLists, NamesIgnoreCaseAndItemsCountFromOne) {
  TLibrary library;
  const int32_t id = library.Id();
  // A list that was never added to counts 0.
  EXPECT_EQ(ZarvelFileListCount(id, "parts"), 0);
  EXPECT_EQ(ZarvelAddToFileList(id, "Parts", "a.pdf"), 1);
  // List names ignore case, so "Parts" and "PARTS" name the same list.
  EXPECT_EQ(ZarvelAddToFileList(id, "PARTS", "b.pdf"), 1);
  EXPECT_EQ(ZarvelAddToFileList(id, "other", "c.pdf"), 1);
  EXPECT_EQ(ZarvelFileListCount(id, "parts"), 2);
  // Items count from 1 in the order they were added.
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "parts", 1)), "a.pdf");
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "parts", 2)), "b.pdf");
  for (int32_t index : {0, 3, -1, INT32_MIN}) EXPECT_EQ(Result(id, ZarvelFileListItem(id, "parts", index)), "") << index;
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "missing", 1)), "");
  // Clearing returns 1 when the list exists; the second clear finds no list and returns 0, while
  // "other" is untouched.
  EXPECT_EQ(ZarvelClearFileList(id, "pArts"), 1);
  EXPECT_EQ(ZarvelClearFileList(id, "parts"), 0);
  EXPECT_EQ(ZarvelFileListCount(id, "parts"), 0);
  EXPECT_EQ(ZarvelFileListCount(id, "other"), 1);
}

TEST(FileLists, FileNamesAreUtf8AndLimitedToTheBasicPlane) {
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelAddToFileList(id, "names", "\xc3\xa9t\xc3\xa9.pdf");   // été.pdf
  // A four-byte sequence from outside the basic plane becomes a single U+FFFD replacement
  // character, encoded in UTF-8 as EF BF BD.
  ZarvelAddToFileList(id, "names", "\xf0\x9f\x93\x84.pdf");    // U+1F4C4
  // An invalid byte is replaced the same way, and the valid bytes around it are kept.
  ZarvelAddToFileList(id, "names", "bad\xff.pdf");
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "names", 1)), "\xc3\xa9t\xc3\xa9.pdf");
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "names", 2)), "\xef\xbf\xbd.pdf");
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "names", 3)), "bad\xef\xbf\xbd.pdf");
}

TEST(TempPath, StartsInTheSystemFolderAndEndsInASlash) {
  TLibrary library;
  // The trailing slash lets callers append a file name directly.
  const std::string path = Result(library.Id(), ZarvelGetTempPath(library.Id()));
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
  // TestTempPath returns 1 when the current folder can be used.
  EXPECT_EQ(ZarvelTestTempPath(library.Id()), 1);
}

TEST(TempPath, OnlyAUsableFolderIsTaken) {
  TLibrary library;
  TTempDir folder;
  const int32_t id = library.Id();
  const std::string before = Result(id, ZarvelGetTempPath(id));
  WriteWholeFile(folder.File("file"), "x");
  // A missing folder, a regular file, and that file with a trailing slash are all refused, and the
  // earlier path stays.
  for (const std::string& bad : {folder.File("missing"), folder.File("file"), folder.File("file/")}) {
    EXPECT_EQ(ZarvelSetTempPath(id, bad.c_str()), 0) << bad;
    EXPECT_EQ(Result(id, ZarvelGetTempPath(id)), before) << bad;
  }
  ASSERT_EQ(ZarvelSetTempPath(id, folder.Path().c_str()), 1);
  // A path given without a trailing slash is stored with one added.
  EXPECT_EQ(Result(id, ZarvelGetTempPath(id)), folder.Path() + "/");
  EXPECT_EQ(ZarvelTestTempPath(id), 1);
  ASSERT_EQ(ZarvelSetTempPath(id, (folder.Path() + "/").c_str()), 1);
  // When a slash is already given, no second one is added.
  EXPECT_EQ(Result(id, ZarvelGetTempPath(id)), folder.Path() + "/");
  // The probe leaves nothing behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
  // Only the file written above remains, so neither setting the path nor testing it left an entry
  // in the folder.
  EXPECT_EQ(entries, 1u);
}

TEST(Options, CompatibilityItemsAndModes) {
  TLibrary library;
  const int32_t id = library.Id();
  // Items 100 to 199 are accepted with mode 0 or 1, and setting the same item again returns 1
  // whichever mode it had before.
  EXPECT_EQ(ZarvelSetCompatibility(id, 100, 1), 1);
  EXPECT_EQ(ZarvelSetCompatibility(id, 100, 1), 1);
  EXPECT_EQ(ZarvelSetCompatibility(id, 100, 0), 1);
  EXPECT_EQ(ZarvelSetCompatibility(id, 100, 0), 1);
  EXPECT_EQ(ZarvelSetCompatibility(id, 199, 1), 1);
  // 99 and 200 are just outside the range.
  for (int32_t item : {99, 200, -100, 0}) EXPECT_EQ(ZarvelSetCompatibility(id, item, 1), 0) << item;
  // For a valid item, modes other than 0 and 1 are refused.
  for (int32_t mode : {2, -1}) EXPECT_EQ(ZarvelSetCompatibility(id, 150, mode), 0) << mode;
}

// ----------------------------------------------------------------- threads

// Two instances loading and saving at once, each on its own thread: every
// round must give each its own documents whole.
TEST(Threads, TwoInstancesLoadAndSaveAtOnce) {
  constexpr int kRounds = 25;
  TTempDir folder;
  // Both threads increment this counter, so it is atomic and is checked once after both joins.
  std::atomic<int> failures{0};
  // Each worker has its own instance and output file, so the two share only the library itself.
  auto worker = [&](int32_t id, const std::string& file) {
    for (int round = 0; round < kRounds; ++round) {
      // Each round takes the count from 1 to 2 here, to 3 with the load from the buffer and to 4
      // with the load from the file, which the check below expects.
      const int32_t made = ZarvelNewDocument(id);
      const std::string bytes = Result(id, ZarvelSaveToString(id));
      // The saved bytes go into a library buffer, and its handle, cast to a pointer, lets
      // LoadFromString read the full length despite any zero bytes.
      const int32_t handle = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
      ZarvelAddToBuffer(id, handle, bytes.data(), static_cast<int32_t>(bytes.size()));
      // && runs the steps in order and stops at the first one that fails.
      const bool ok = made != 0 && bytes.starts_with("%PDF-") &&
                      ZarvelLoadFromString(id, reinterpret_cast<const char*>(static_cast<uintptr_t>(handle))) == 1 &&
                      ZarvelSaveToFile(id, file.c_str()) == 1 && ZarvelLoadFromFile(id, file.c_str()) == 1 &&
                      ZarvelPageWidth(id) == 612.0 && ZarvelDocumentCount(id) == 4 &&
                      ZarvelReleaseBuffer(id, handle) == 1;
      if (!ok) ++failures;
      // Back to one document for the next round.
      while (ZarvelDocumentCount(id) > 1) ZarvelRemoveDocument(id, ZarvelGetDocumentID(id, 2));
    }
  };
  TLibrary first;
  TLibrary second;
  // std::thread copies its arguments, so the worker's string reference binds to the thread's own
  // copy of the name File returned.
  std::thread a(worker, first.Id(), folder.File("a.pdf"));
  std::thread b(worker, second.Id(), folder.File("b.pdf"));
  // Both joins come before the TLibrary objects go out of scope, so the instances outlive every
  // call the workers make.
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  // Only a.pdf is checked; it holds the first instance's last save.
  ExpectQpdfAccepts(folder.File("a.pdf"));
}

}  // namespace
