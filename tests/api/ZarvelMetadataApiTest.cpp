// Metadata, the document identifier, the resource list, embedded files and
// named destinations through the public header, as a client calls them; the
// saved files are judged by pdfinfo, pdfdetach and qpdf.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// Returns whether part occurs anywhere in text; an empty part always matches, because find of an
// empty view returns 0.
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

TEST(ZarvelMetadataApi, MetadataIsStoredAsGivenAndReadByPdfinfo) {
  TLibrary library;
  const int32_t id = library.Id();
  // The packet carries non-ASCII text in its comment, so the byte-for-byte checks below also show
  // that the metadata is stored and saved without any re-encoding.
  const std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><!-- Ünïcödé 文字 --></x:xmpmeta><?xpacket end=\"w\"?>";
  // A fresh library's document has no metadata, so the getter gives the empty string, not an
  // error.
  EXPECT_EQ(Result(id, ZarvelGetDocumentMetadata(id)), "");
  // This value is set only to be replaced; after the save it must be gone, which shows that a
  // second set replaces the packet rather than adding to it.
  EXPECT_EQ(ZarvelSetDocumentMetadata(id, "<first/>"), 1);
  EXPECT_EQ(ZarvelSetDocumentMetadata(id, xmp.c_str()), 1);
  EXPECT_EQ(Result(id, ZarvelGetDocumentMetadata(id)), xmp);

  TTempDir dir;
  const std::string saved = dir.File("meta.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  // The tool check comes after the save, so the API part of the test still runs where poppler is
  // missing.
  if (!HasTool("pdfinfo")) GTEST_SKIP() << "pdfinfo missing";
  std::string shown;
  ASSERT_EQ(RunTool("pdfinfo -meta " + ShellQuote(saved), &shown), 0);
  EXPECT_TRUE(Contains(shown, xmp)) << shown;
  EXPECT_FALSE(Contains(shown, "<first/>")) << shown;
}

TEST(ZarvelMetadataApi, IdentifierMatchesTheSavedTrailer) {
  TLibrary library;
  const int32_t id = library.Id();
  TTempDir dir;
  const std::string saved = dir.File("id.pdf");
  // Saving and then loading the same file means the identifier read below is the one written into
  // the saved trailer, not one held only in memory.
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, saved.c_str()), 1);
  // The second argument picks the first or second identifier entry. With the third set to 1, the
  // 16 bytes come back as 32 characters (two per byte), the form the trailer comparison below
  // expects.
  const std::string first = Result(id, ZarvelGetDocumentIdentifier(id, 0, 1));
  const std::string second = Result(id, ZarvelGetDocumentIdentifier(id, 1, 1));
  ASSERT_EQ(first.size(), 32u);
  ASSERT_EQ(second.size(), 32u);
  // With the third argument 0, the same entry comes back as its 16 raw bytes.
  EXPECT_EQ(Result(id, ZarvelGetDocumentIdentifier(id, 0, 0)).size(), 16u);
  // Only entries 0 and 1 exist; any other index, negative included, gives the empty string.
  EXPECT_EQ(Result(id, ZarvelGetDocumentIdentifier(id, 2, 1)), "");
  EXPECT_EQ(Result(id, ZarvelGetDocumentIdentifier(id, -1, 1)), "");

  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  std::string trailer;
  ASSERT_EQ(RunTool("qpdf --show-object=trailer " + ShellQuote(saved), &trailer), 0);
  // The identifier is expected in upper-case hex digits, so the letters a to f in qpdf's output
  // are raised (each lies 32 above its capital in ASCII) before matching. No other letter occurs
  // in the searched text.
  std::string upper = trailer;
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  EXPECT_TRUE(Contains(upper, "/ID [ <" + first + "> <" + second + "> ]")) << trailer;
}

// Page 3 has ProcSet and Font, and page 4 has XObject and Font. The expected list names each kind
// once, in the order first met across the pages, even where its dictionary is empty. Each name
// ends with CRLF, the last one included.
TEST(ZarvelMetadataApi, ResourceListNamesThePagesOwnResourceKinds) {
  zarvel::testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Resources << /ProcSet [/PDF] /Font << >> >> >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Resources << /XObject << >> /Font << >> >> >>");
  // /Size 5 covers objects 0 through 4.
  pdf.Table("/Size 5 /Root 1 0 R");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, pdf.Text())), 1);
  EXPECT_EQ(Result(id, ZarvelGetDocumentResourceList(id)), "ProcSet\r\nFont\r\nXObject\r\n");
}

// Each test gets a fresh library and temporary folder. fLibrary must be declared before fId,
// because members are initialised in declaration order and fId reads fLibrary.
class EmbeddedFilesApi : public ::testing::Test {
protected:
  // Writes content to a file of that name in the test's folder and returns its full path, so every
  // source file is cleaned up with the folder.
  std::string MakeFile(std::string_view name, std::string_view content) {
    const std::string path = fDir.File(name);
    WriteWholeFile(path, content);
    return path;
  }

  TLibrary fLibrary;
  int32_t fId = fLibrary.Id();
  TTempDir fDir;
};

TEST_F(EmbeddedFilesApi, EmbeddedFilesRoundTripThroughSaveAndPdfdetach) {
  std::string binary;
  // The content holds every byte value from 255 down to 0, zero bytes included, so any truncation
  // at a NUL or any text conversion would change it.
  for (int c = 255; c >= 0; --c) binary += static_cast<char>(c);
  const struct {
    const char* Title;
    const char* Name;
    std::string Content;
  } files[] = {
      {"Report", "report.txt", "line one\nline two\n"},
      {"Ελληνικά", "αρχείο.bin", binary},
      {"中文标题", "文件.txt", "漢字"},
  };
  for (const auto& f : files)
    ASSERT_EQ(ZarvelEmbedFile(fId, f.Title, MakeFile(f.Name, f.Content).c_str(), "application/octet-stream"), 1)
        << f.Title;
  ASSERT_EQ(ZarvelEmbeddedFileCount(fId), 3);

  const std::string saved = fDir.File("attached.pdf");
  ASSERT_EQ(ZarvelSaveToFile(fId, saved.c_str()), 1);
  // Loading the saved file back means the rest of the loop checks what the file holds, not what
  // was kept in memory.
  ASSERT_EQ(ZarvelLoadFromFile(fId, saved.c_str()), 1);
  ASSERT_EQ(ZarvelEmbeddedFileCount(fId), 3);
  // Indexes run from 1. The test does not assume the files keep their embedding order after the
  // reload, so each entry is matched to its source by title.
  for (int32_t index = 1; index <= 3; ++index) {
    // As the checks below expect, string key 5 gives the title, key 1 the file name and key 2 the
    // MIME type, and integer key 5 gives the content size.
    const std::string title = Result(fId, ZarvelGetEmbeddedFileStrProperty(fId, index, 5));
    // If no title matches, the first entry stands in, so the title check below fails cleanly
    // instead of reading through a null pointer.
    const auto* match = &files[0];
    for (const auto& f : files)
      if (title == f.Title) match = &f;
    EXPECT_EQ(title, match->Title);
    EXPECT_EQ(Result(fId, ZarvelGetEmbeddedFileStrProperty(fId, index, 1)), match->Name);
    EXPECT_EQ(Result(fId, ZarvelGetEmbeddedFileStrProperty(fId, index, 2)), "application/octet-stream");
    EXPECT_EQ(Result(fId, ZarvelGetEmbeddedFileContentToString(fId, index)), match->Content);
    EXPECT_EQ(ZarvelGetEmbeddedFileIntProperty(fId, index, 5), static_cast<int32_t>(match->Content.size()));
    // Each index writes to its own output file, so a leftover from an earlier index cannot pass
    // the read-back check.
    const std::string out = fDir.File("out" + std::to_string(index));
    EXPECT_EQ(ZarvelGetEmbeddedFileContentToFile(fId, index, out.c_str()), 1);
    EXPECT_EQ(ReadWholeFile(out), match->Content);
  }

  if (!HasTool("pdfdetach")) GTEST_SKIP() << "pdfdetach missing";
  std::string list;
  // Names are listed as UTF-8 so that the Greek and Chinese names can be found byte for byte.
  ASSERT_EQ(RunTool("pdfdetach -enc UTF-8 -list " + ShellQuote(saved), &list), 0);
  EXPECT_TRUE(Contains(list, "3 embedded files")) << list;
  for (const auto& f : files) EXPECT_TRUE(Contains(list, f.Name)) << f.Name << "\n" << list;
}

TEST_F(EmbeddedFilesApi, FailedCallsChangeNothing) {
  const std::string path = MakeFile("a.txt", "alpha");
  ASSERT_EQ(ZarvelEmbedFile(fId, "A", path.c_str(), "text/plain"), 1);
  // The object count is taken before the refusals; each refused call must leave it unchanged.
  const int32_t objects = ZarvelGetObjectCount(fId);
  const struct {
    const char* Title;
    std::string File;
  } refused[] = {
      {"", path},                                // empty title
      {"B", fDir.File("missing.txt")},           // no such file
      {"A", path},                               // title taken
  };
  for (const auto& c : refused) EXPECT_EQ(ZarvelEmbedFile(fId, c.Title, c.File.c_str(), "text/plain"), 0) << c.Title;
  EXPECT_EQ(ZarvelGetObjectCount(fId), objects);
  // A missing file is refused before any file object is added, the same as through
  // ZarvelEmbedFile.
  EXPECT_EQ(ZarvelAddEmbeddedFile(fId, fDir.File("missing.txt").c_str(), "text/plain"), 0);
  EXPECT_EQ(ZarvelGetObjectCount(fId), objects);

  // Ids: only a live id of this document attaches.
  const int32_t fileId = ZarvelAddEmbeddedFile(fId, path.c_str(), "text/plain");
  // fileId is a file object that no title has been attached to yet. The calls below try to attach
  // it, or ids that are not it.
  ASSERT_NE(fileId, 0);
  EXPECT_EQ(ZarvelAddFileAttachment(fId, "C", 0), 0);
  EXPECT_EQ(ZarvelAddFileAttachment(fId, "C", fileId + 1000), 0);
  EXPECT_EQ(ZarvelAddFileAttachment(fId, "", fileId), 0);
  // The selected document's id serves here as a live id that is not a file.
  const int32_t documentId = ZarvelSelectedDocument(fId);
  EXPECT_EQ(ZarvelAddFileAttachment(fId, "C", documentId), 0);  // an id of another kind
  // Making a new document leaves it selected, as the reselect further down shows, so fileId now
  // belongs to a document other than the selected one.
  ASSERT_NE(ZarvelNewDocument(fId), 0);
  EXPECT_EQ(ZarvelAddFileAttachment(fId, "C", fileId), 0);  // another document's file
  ASSERT_EQ(ZarvelSelectDocument(fId, documentId), 1);
  EXPECT_EQ(ZarvelAddFileAttachment(fId, "C", fileId), 1);
  // The two entries are "A" and "C", both holding the same file.
  EXPECT_EQ(ZarvelEmbeddedFileCount(fId), 2);

  // Content to a file: without content the file is left as it was, and
  // with no file beforehand none is made.
  ASSERT_EQ(ZarvelEmbedFile(fId, "Empty", MakeFile("empty.txt", "").c_str(), "text/plain"), 1);
  ASSERT_EQ(ZarvelEmbeddedFileCount(fId), 3);
  const std::string out = MakeFile("out.txt", "old content");
  // Index 3 is the empty file, which has no content to write. Index 9 is past the end, and 0 and
  // -1 are never valid because indexes start at 1.
  for (const int32_t index : {3, 9, 0, -1}) {
    EXPECT_EQ(ZarvelGetEmbeddedFileContentToFile(fId, index, out.c_str()), 0) << index;
    EXPECT_EQ(ReadWholeFile(out), "old content") << index;
    // A separate path for each index keeps the existence check tied to that one call.
    const std::string fresh = fDir.File("fresh" + std::to_string(index));
    EXPECT_EQ(ZarvelGetEmbeddedFileContentToFile(fId, index, fresh.c_str()), 0) << index;
    EXPECT_FALSE(std::filesystem::exists(fresh)) << index;
  }
  EXPECT_EQ(ZarvelGetEmbeddedFileContentToFile(fId, 1, out.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(out), "alpha");
  // The content exists, but a path inside a folder that does not exist cannot be written, so the
  // call returns 0.
  EXPECT_EQ(ZarvelGetEmbeddedFileContentToFile(fId, 1, fDir.File("no/such/folder.txt").c_str()), 0);
}

TEST_F(EmbeddedFilesApi, PropertiesRenameAndRemove) {
  ASSERT_EQ(ZarvelEmbedFile(fId, "First", MakeFile("one.txt", "1").c_str(), "text/plain"), 1);
  ASSERT_EQ(ZarvelEmbedFile(fId, "Second", MakeFile("two.txt", "22").c_str(), "text/plain"), 1);
  // Item 1 is renamed but read back at index 2, so an item's index is not kept across a rename.
  EXPECT_EQ(ZarvelSetEmbeddedFileStrProperty(fId, 1, 5, "Zweiter – ü"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetEmbeddedFileStrProperty(fId, 2, 5)), "Zweiter – ü");
  // Index 2 is now the renamed "First", so its file name changes while "Second" stays at index 1.
  EXPECT_EQ(ZarvelSetEmbeddedFileStrProperty(fId, 2, 1, "drei – ü.txt"), 1);
  EXPECT_EQ(Result(fId, ZarvelGetEmbeddedFileStrProperty(fId, 2, 1)), "drei – ü.txt");
  EXPECT_EQ(ZarvelSetEmbeddedFileStrProperty(fId, 2, 9, "x"), 0);
  // This removes index 1, which is "Second" with content "22". Only the original first file, with
  // content "1", is left.
  EXPECT_EQ(ZarvelRemoveEmbeddedFile(fId, 1), 1);
  // Only one item remains at this point, so index 5 is out of range and nothing is removed.
  EXPECT_EQ(ZarvelRemoveEmbeddedFile(fId, 5), 0);
  EXPECT_EQ(ZarvelEmbeddedFileCount(fId), 1);
  EXPECT_EQ(Result(fId, ZarvelGetEmbeddedFileContentToString(fId, 1)), "1");
}

TEST(ZarvelMetadataApi, NamedDestinationsOfARealFileGiveTheirPages) {
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";
  // ReadWholeFile gives an empty string for a file that is not there, which skips the test rather
  // than failing it.
  if (!HasTool("pdfinfo") || ReadWholeFile(path).empty()) GTEST_SKIP() << "pdfinfo or the R manuals missing";
  // pdfinfo's list of names and pages is the reference the library's answers are compared against.
  const auto dests = zarvel::testing::PdfInfoDestinations(path);
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1);
  EXPECT_EQ(ZarvelGetNamedDestination(id, "no such destination"), 0);
  int32_t checked = 0;
  for (const auto& dest : dests) {
    // At most 200 destinations are checked, however many the manual has.
    if (checked == 200) break;
    const int32_t destId = ZarvelGetNamedDestination(id, dest.Name.c_str());
    ASSERT_NE(destId, 0) << dest.Name;
    EXPECT_EQ(ZarvelGetDestPage(id, destId), dest.Page) << dest.Name;
    ++checked;
  }
  // More than 50 must be checked, so the test cannot pass on a nearly empty destination list.
  EXPECT_GT(checked, 50);
}

}  // namespace
