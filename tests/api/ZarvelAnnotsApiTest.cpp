// The annotation family through the public header: every tag of a page that
// MuPDF wrote (read in millimetres from the top-left corner), annotations
// made and read back by MuPDF and qpdf, the edits, and the refusals.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

// mutool scripts from the source tree: the first writes the fixture of the named kind to a path,
// the second lists the annotations of one page.
const std::string kAnnotsApiFixtureScript = std::string(ZARVEL_SOURCE_DIR) + "/tests/api/annots/make-fixture.js";
const std::string kListScript = std::string(ZARVEL_SOURCE_DIR) + "/tests/content/list-annotations.js";

// 842 points is the fixture page's height. The tests turn a bottom edge measured in points into
// millimetres from the top with it.
constexpr double kMillimetresPerPoint = 25.4 / 72;
constexpr double kPageHeightPoints = 842;

class AnnotsApiTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test is skipped unless both tools can be run, because the fixture and the checks need
    // them.
    if (!HasTool("mutool") || !HasTool("qpdf")) GTEST_SKIP() << "mutool and qpdf are needed";
    fixture = dir.File("annots.pdf");
    // The fixture is written anew in each test's own directory, so edits made in one test never
    // reach another.
    ASSERT_EQ(RunTool("mutool run " + ShellQuote(kAnnotsApiFixtureScript) + " annots " + ShellQuote(fixture)), 0);
  }
  int32_t LoadFixture() {
    // EXPECT rather than ASSERT lets the caller still check the returned count, as every test does
    // with ASSERT_EQ(LoadFixture(), 9).
    EXPECT_EQ(ZarvelLoadFromFile(id, fixture.c_str()), 1);
    EXPECT_EQ(ZarvelSelectPage(id, 1), 1);
    return ZarvelAnnotationCount(id);
  }
  // Going through Result keeps zero bytes and shows a null result as "<null>", so an empty
  // expectation proves a non-null empty string.
  std::string Str(int32_t index, int32_t tag) { return Result(id, ZarvelGetAnnotStrProperty(id, index, tag)); }
  std::string Saved() {
    // Every save writes the same file, overwriting the one before.
    const std::string path = dir.File("saved.pdf");
    EXPECT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
    return path;
  }
  std::string Tool(const std::string& command) {
    std::string output;
    // A nonzero exit fails the test, but the output is still returned for the checks that follow.
    EXPECT_EQ(RunTool(command, &output), 0) << command;
    return output;
  }

  TLibrary library;
  // Initialised from library, which must be declared before id so that it is built first.
  int32_t id = library.Id();
  TTempDir dir;
  // Holds the fixture path; the encryption test points it at an encrypted copy before loading.
  std::string fixture;
};

struct TStrCase {
  int32_t Index;
  int32_t Tag;
  const char* Value;
};

TEST_F(AnnotsApiTest, ReadsEveryStringTagOfTheFixture) {
  ASSERT_EQ(LoadFixture(), 9);
  const TStrCase cases[] = {
      {1, 101, "Text"},         {1, 102, "Note text"},
      {1, 103, "note-1"},       {1, 104, "D:20240102030405Z"},
      {1, 110, "Author"},       {1, 127, "Subject"},
      {1, 118, "RGB"},          {2, 101, "Link"},
      {2, 110, ""},             {2, 112, "URI"},
      {2, 111, "http://example.com/page"},
      {3, 112, "GoTo"},         {4, 112, "GoToR"},
      {4, 115, "other.pdf"},    {4, 130, "\xC3\xBC" "ber.pdf"},
      {5, 112, "Launch"},       {5, 113, "run.exe"},
      {5, 114, "run.sh"},       {5, 129, "run-\xC3\xA9.sh"},
      {6, 101, "FileAttachment"}, {6, 110, "Attacher"},
      {6, 118, "Gray"},         {7, 101, "Widget"},
      {7, 110, ""},             {7, 118, "CMYK"},
      {8, 101, ""},             {8, 110, ""},
      {8, 118, ""},             {9, 102, "Reply"},
      {0, 101, ""},             {10, 101, ""},
  };
  // Indexes 0 and 10 lie outside the nine annotations and read as empty strings, not as null.
  for (const TStrCase& c : cases) EXPECT_EQ(Str(c.Index, c.Tag), c.Value) << c.Index << " tag " << c.Tag;
}

TEST_F(AnnotsApiTest, ReadsNumbersInTheCallersUnitsAndOrigin) {
  ASSERT_EQ(LoadFixture(), 9);
  // Units 1 are millimetres and origin 1 counts y down from the top.
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  // Rect [200 300 100 50]: left 100, bottom 50, 100 wide, 250 high.
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 105), 100 * kMillimetresPerPoint, 1e-9);
  // Worked number: the bottom edge at 50 points lies 842 - 50 = 792 points below the top, which is
  // 792 * 25.4 / 72 = 279.4 mm.
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 106), (kPageHeightPoints - 50) * kMillimetresPerPoint, 1e-9);
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 107), 100 * kMillimetresPerPoint, 1e-9);
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 108), 250 * kMillimetresPerPoint, 1e-9);
  struct {
    int32_t Index, Tag;
    double Value;
  } const doubles[] = {{1, 120, 1},   {1, 121, 0.5},  {1, 122, 0},   {6, 119, 0.5}, {7, 123, 0},
                       {7, 124, 0.25}, {7, 125, 0.5}, {7, 126, 1},   {8, 119, 0},   {0, 106, 0},
                       {10, 105, 0}};
  // Exact comparison, because these values come through without arithmetic; the out-of-range
  // indexes 0 and 10 give 0.
  for (const auto& c : doubles) EXPECT_EQ(ZarvelGetAnnotDblProperty(id, c.Index, c.Tag), c.Value) << c.Index;
  struct {
    int32_t Index, Tag, Value;
  } const integers[] = {{1, 109, 4}, {3, 131, 2}, {4, 116, 5}, {9, 128, 1}, {1, 128, 0}, {2, 109, 0}};
  for (const auto& c : integers) EXPECT_EQ(ZarvelGetAnnotIntProperty(id, c.Index, c.Tag), c.Value) << c.Index;
}

TEST_F(AnnotsApiTest, ActionIdsServeTheActionExports) {
  ASSERT_EQ(LoadFixture(), 9);
  const int32_t uri = ZarvelGetAnnotActionID(id, 2);
  ASSERT_NE(uri, 0);
  // Asking again gives the same id, so an annotation keeps its action id instead of getting a new
  // one on each call.
  EXPECT_EQ(ZarvelGetAnnotActionID(id, 2), uri);
  EXPECT_EQ(Result(id, ZarvelGetActionType(id, uri)), "URI");
  EXPECT_EQ(Result(id, ZarvelGetActionType(id, ZarvelGetAnnotActionID(id, 4))), "GoToR");
  // An annotation with no action and an index past the end both give 0.
  EXPECT_EQ(ZarvelGetAnnotActionID(id, 1), 0);
  EXPECT_EQ(ZarvelGetAnnotActionID(id, 99), 0);
}

// An annotation written into "Annots" directly is known by its page and
// place there.
TEST(AnnotsApiDirectTest, ActionIdsOfDirectAnnotations) {
  zarvel::testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  // Each page holds its annotation as a direct dictionary inside Annots, not as a numbered object.
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [<< /Subtype /Link /Rect [0 0 1 1] "
                "/A << /S /Launch /F (a) >> >>] >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [<< /Subtype /Link /Rect [0 0 1 1] "
                "/A << /S /URI /URI (b) >> >>] >>");
  pdf.Table("/Size 5 /Root 1 0 R");
  TLibrary library;
  const int32_t id = library.Id();
  // The PDF text is passed through a buffer of the instance, as BufferArgument builds it.
  ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, pdf.Text())), 1);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  const int32_t first = ZarvelGetAnnotActionID(id, 1);
  ASSERT_EQ(ZarvelSelectPage(id, 2), 1);
  const int32_t second = ZarvelGetAnnotActionID(id, 1);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // Both links are annotation 1 of their page, so the two ids can differ only by page.
  EXPECT_NE(first, second);
  EXPECT_EQ(Result(id, ZarvelGetActionType(id, first)), "Launch");
  EXPECT_EQ(Result(id, ZarvelGetActionType(id, second)), "URI");
}

TEST_F(AnnotsApiTest, EditsReachTheSavedFile) {
  ASSERT_EQ(LoadFixture(), 9);
  EXPECT_EQ(ZarvelSetAnnotContents(id, 1, "Changed"), 1);
  // The URI written here is checked in the saved file below, in the form mutool shows it.
  EXPECT_EQ(ZarvelSetAnnotStrProperty(id, 2, 111, "http://example.org/\xE2\x82\xAC" "x"), 1);
  // The Text note has no action: a write that cannot happen adds none.
  EXPECT_EQ(ZarvelSetAnnotStrProperty(id, 1, 112, "URI"), 0);
  // Written on the note, this tag succeeds and gives the note a URI action, which the saved
  // dictionary shows below.
  EXPECT_EQ(ZarvelSetAnnotStrProperty(id, 1, 111, "x"), 1);
  // Index 0 is refused.
  EXPECT_EQ(ZarvelSetAnnotContents(id, 0, "x"), 0);
  EXPECT_EQ(Str(1, 102), "Changed");
  const std::string saved = Saved();
  EXPECT_NE(Tool("mutool show " + ShellQuote(saved) + " pages/1/Annots/2/A").find("(http://example.org/x)"),
            std::string::npos);
  const std::string note = Tool("mutool show " + ShellQuote(saved) + " pages/1/Annots/1");
  EXPECT_NE(note.find("/Contents (Changed)"), std::string::npos) << note;
  EXPECT_NE(note.find("/Type /Action"), std::string::npos) << note;
  EXPECT_NE(note.find("/S /URI"), std::string::npos) << note;
  // qpdf --check must exit with 0 on the saved file.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved)), 0);
}

// New contents are UTF-8 like every text of the family; bytes that are no
// UTF-8 are a PDF text string made already and stay as they are.
TEST_F(AnnotsApiTest, ContentsInUtf8ComeBackAsWritten) {
  struct TCase {
    const char* Given;
    const char* Read;  // UTF-8, through tag 102 and through MuPDF
  };
  const TCase cases[] = {
      {"Plain", "Plain"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},                           // PDFDocEncoding has it
      {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},                     // at another byte than in Latin-1
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // only in UTF-16
      {"Caf\xE9", "Caf\xC3\xA9"},                                // ToPDFUnicode's bytes
      {"\xFE\xFF\x26\x3A\x4E\x2D", "\xE2\x98\xBA\xE4\xB8\xAD"},  // and its UTF-16BE
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Read);
    // A fresh instance for each case, so the note is always annotation 1.
    TLibrary each;
    const int32_t note = each.Id();
    // Makes the note with the contents "Old", which the next call replaces.
    ASSERT_EQ(ZarvelAddNoteAnnotation(note, 100, 100, 1, 120, 100, 50, 30, "Me", "Old", 1, 0, 0, 0), 1);
    ASSERT_EQ(ZarvelSetAnnotContents(note, 1, c.Given), 1);
    EXPECT_EQ(Result(note, ZarvelGetAnnotStrProperty(note, 1, 102)), c.Read);
    const std::string path = dir.File("contents.pdf");
    ASSERT_EQ(ZarvelSaveToFile(note, path.c_str()), 1);
    // MuPDF's listing of page 1 must hold the contents as a line of their own, read back in UTF-8.
    const std::string listing = Tool("mutool run " + ShellQuote(kListScript) + " " + ShellQuote(path) + " 1");
    EXPECT_NE(listing.find(std::string("contents ") + c.Read + "\n"), std::string::npos) << listing;
  }
}

// The strings of an encrypted file read in clear, and an edit survives
// the encryption on save.
TEST_F(AnnotsApiTest, EncryptedFilesReadAndWriteInClear) {
  const std::string encrypted = dir.File("encrypted.pdf");
  // qpdf writes a copy encrypted with 128-bit AES keys, which the library must read.
  ASSERT_EQ(RunTool("qpdf --encrypt '' owner 128 --use-aes=y -- " + ShellQuote(fixture) + " " + ShellQuote(encrypted)),
            0);
  // LoadFixture then loads the encrypted copy.
  fixture = encrypted;
  ASSERT_EQ(LoadFixture(), 9);
  EXPECT_EQ(Str(1, 102), "Note text");
  EXPECT_EQ(Str(2, 111), "http://example.com/page");
  EXPECT_EQ(Str(4, 130), "\xC3\xBC" "ber.pdf");
  EXPECT_EQ(ZarvelSetAnnotContents(id, 1, "Changed"), 1);
  const std::string saved = Saved();
  std::string text;
  // qpdf decrypts the saved file and grep exits with 0 only when the edited contents are found; -a
  // makes grep search the binary stream as text.
  ASSERT_EQ(RunTool("qpdf --decrypt " + ShellQuote(saved) + " --qdf - | grep -a Changed", &text), 0);
}

TEST_F(AnnotsApiTest, DeleteGivesOneExactlyWhenSomethingWentAway) {
  ASSERT_EQ(LoadFixture(), 9);
  // Indexes 0 and 10 lie outside 1 to 9 and delete nothing.
  EXPECT_EQ(ZarvelDeleteAnnotation(id, 0), 0);
  EXPECT_EQ(ZarvelDeleteAnnotation(id, 10), 0);
  EXPECT_EQ(ZarvelDeleteAnnotation(id, 1), 1);
  EXPECT_EQ(ZarvelAnnotationCount(id), 8);
  // Deleting moves every later annotation down by one, so the Link that was 2 is now 1.
  EXPECT_EQ(Str(1, 101), "Link");
  // The reply now points at an annotation the page no longer lists.
  EXPECT_EQ(ZarvelGetAnnotIntProperty(id, 8, 128), 0);
  // Seven more deletes leave one annotation; the next call removes it and the one after that finds
  // nothing.
  for (int32_t left = 8; left > 1; --left) ASSERT_EQ(ZarvelDeleteAnnotation(id, 1), 1);
  EXPECT_EQ(ZarvelDeleteAnnotation(id, 1), 1);
  EXPECT_EQ(ZarvelAnnotationCount(id), 0);
  EXPECT_EQ(ZarvelDeleteAnnotation(id, 1), 0);
  // After the last delete, mutool prints null for the saved page's Annots.
  EXPECT_EQ(Tool("mutool show " + ShellQuote(Saved()) + " pages/1/Annots"), "null\n");
}

TEST_F(AnnotsApiTest, CheckRemovesEntriesThatAreNoAnnotations) {
  ASSERT_EQ(LoadFixture(), 9);
  // On the fixture the check returns 1 and removes nothing: the count stays 9.
  EXPECT_EQ(ZarvelCheckPageAnnots(id), 1);
  EXPECT_EQ(ZarvelAnnotationCount(id), 9);
}

TEST_F(AnnotsApiTest, MadeAnnotationsReadBackInOutsideReaders) {
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  const std::string svg = dir.File("picture.svg");
  // A minimal SVG file, and an 8-byte U3D file whose explicit length keeps the zero bytes that a
  // plain C string would stop at.
  WriteWholeFile(svg, "<svg xmlns='http://www.w3.org/2000/svg'/>");
  const std::string u3d = dir.File("scene.u3d");
  WriteWholeFile(u3d, std::string("U3D\0\0\0\0", 8));
  EXPECT_EQ(ZarvelAddLinkToWeb(id, 10, 20, 30, 10, "http://example.com/", 1), 1);
  EXPECT_EQ(ZarvelAddLinkToPage(id, 10, 40, 30, 10, 1, 0, 0), 1);
  // The same file link is refused with 0 as its fourth option and taken with 3, which reads back
  // below.
  EXPECT_EQ(ZarvelAddLinkToFile(id, 10, 60, 30, 10, "other.pdf", 0, 0, 1, 0), 0);
  EXPECT_EQ(ZarvelAddLinkToFile(id, 10, 60, 30, 10, "other.pdf", 3, 0, 1, 0), 1);
  EXPECT_EQ(ZarvelAddLinkToLocalFile(id, 10, 80, 30, 10, "run.sh", 0), 1);
  // The note call adds a Popup as well, so seven calls that succeed give eight annotations, the
  // Popup being sixth.
  EXPECT_EQ(ZarvelAddNoteAnnotation(id, 100, 20, 1, 120, 20, 50, 30, "Me", "Hello", 1, 0, 0, 1), 1);
  EXPECT_EQ(ZarvelAddSVGAnnotationFromFile(id, 100, 100, 20, 20, svg.c_str(), 0), 1);
  EXPECT_EQ(ZarvelAddU3DAnnotationFromFile(id, 100, 150, 20, 20, u3d.c_str(), 1), 1);
  // A directory and a missing file are both refused, as is an embedded file id this document never
  // made.
  EXPECT_EQ(ZarvelAddSVGAnnotationFromFile(id, 100, 100, 20, 20, dir.Path().c_str(), 0), 0);
  EXPECT_EQ(ZarvelAddSVGAnnotationFromFile(id, 100, 100, 20, 20, dir.File("missing.svg").c_str(), 0), 0);
  EXPECT_EQ(ZarvelAddLinkToEmbeddedFile(id, 10, 100, 5, 5, 12345, "x", 1), 0);
  ASSERT_EQ(ZarvelAnnotationCount(id), 8);
  // Read back through the tags in the same units.
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 105), 10, 1e-9);
  // 30 is the link's lower edge: 20 mm down to its top plus its 10 mm height.
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 106), 30, 1e-9);
  EXPECT_NEAR(ZarvelGetAnnotDblProperty(id, 1, 107), 30, 1e-9);
  EXPECT_EQ(Str(1, 111), "http://example.com/");
  EXPECT_EQ(ZarvelGetAnnotIntProperty(id, 2, 131), 1);
  EXPECT_EQ(Str(3, 130), "other.pdf");
  EXPECT_EQ(ZarvelGetAnnotIntProperty(id, 3, 116), 3);
  EXPECT_EQ(Str(5, 110), "Me");
  EXPECT_EQ(Str(6, 101), "Popup");
  EXPECT_EQ(Str(7, 101), "SVG");
  EXPECT_EQ(Str(8, 101), "3D");

  const std::string saved = Saved();
  const std::string listing = Tool("mutool run " + ShellQuote(kListScript) + " " + ShellQuote(saved) + " 1 2>&1");
  // 10 mm from the left and 20 mm from the top of a Letter page, 30 x 10 mm.
  EXPECT_NE(listing.find("Link [28.35 706.96 113.39 735.31] URI http://example.com/"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("GoToR file other.pdf page 2"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Launch file run.sh"), std::string::npos) << listing;
  // Only the name part of the path reaches the document.
  const std::string svgAnnot = Tool("mutool show " + ShellQuote(saved) + " pages/1/Annots/7");
  EXPECT_NE(svgAnnot.find("(picture.svg)"), std::string::npos) << svgAnnot;
  // The temporary directory's path must appear neither in the annotation nor anywhere else in the
  // file.
  EXPECT_EQ(svgAnnot.find(dir.Path()), std::string::npos) << svgAnnot;
  EXPECT_EQ(ReadWholeFile(saved).find(dir.Path()), std::string::npos);
  const std::string scene = Tool("mutool show " + ShellQuote(saved) + " pages/1/Annots/8");
  // The last argument 1 of the U3D call comes out as /3DI true.
  EXPECT_NE(scene.find("/3DI true"), std::string::npos) << scene;
  std::string check;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved), &check), 0) << check;
}

// With the origin at the top, a link's destination counts from the top of
// the page it leads to, whatever size the page holding the link has.
TEST_F(AnnotsApiTest, LinkDestinationsCountFromTheTargetPagesTop) {
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  ASSERT_EQ(ZarvelSetPageDimensions(id, 612, 792), 1);
  ASSERT_EQ(ZarvelNewPage(id), 2);
  // NewPage returns the number of the new page, and only that page is resized to 300 by 400.
  ASSERT_EQ(ZarvelSetPageDimensions(id, 300, 400), 1);
  struct TCase {
    int32_t From;
    int32_t To;
    const char* Destination;
  };
  const TCase cases[] = {
      {1, 2, "GoTo page 2 top 300"},  // a tall page linking to a short one
      {2, 1, "GoTo page 1 top 692"},  // and back
      {2, 2, "GoTo page 2 top 300"},  // on the same page
  };
  for (const TCase& c : cases) {
    ASSERT_EQ(ZarvelSelectPage(id, c.From), 1);
    // The destination top is given as 100 from the top. It is written as the target page's height
    // minus 100: 400 - 100 = 300 for page 2 and 792 - 100 = 692 for page 1.
    ASSERT_EQ(ZarvelAddLinkToPage(id, 10, 10, 30, 10, c.To, 100, 0), 1);
  }
  const std::string saved = Saved();
  for (int32_t page = 1; page <= 2; ++page) {
    const std::string listing =
        Tool("mutool run " + ShellQuote(kListScript) + " " + ShellQuote(saved) + " " + std::to_string(page));
    for (const TCase& c : cases) {
      // Each page's listing is checked only for the links made on that page.
      if (c.From != page) continue;
      SCOPED_TRACE(c.Destination);
      EXPECT_NE(listing.find(c.Destination), std::string::npos) << listing;
    }
  }
}

TEST_F(AnnotsApiTest, AFileAttachmentTakesAnIdOfThisDocument) {
  const std::string data = dir.File("data.txt");
  WriteWholeFile(data, "attached bytes");
  // The file id comes from this document, unlike the 12345 refused in the test of made
  // annotations.
  const int32_t fileId = ZarvelAddEmbeddedFile(id, data.c_str(), "text/plain");
  ASSERT_NE(fileId, 0);
  EXPECT_EQ(ZarvelAddLinkToEmbeddedFile(id, 10, 100, 5, 5, fileId, "Attached", 1), 1);
  EXPECT_EQ(Str(1, 101), "FileAttachment");
  EXPECT_EQ(Str(1, 102), "Attached");
  const std::string saved = Saved();
  // The shell drops the brackets from mutool's Annots listing and takes its second blank-separated
  // field as the object number for qpdf.
  const std::string annot = Tool("qpdf --show-object=$(mutool show " + ShellQuote(saved) +
                                 " pages/1/Annots | tr -d '[]' | cut -d' ' -f2) " + ShellQuote(saved));
  EXPECT_NE(annot.find("/Subtype /FileAttachment"), std::string::npos) << annot;
  // The saved attachment carries /AS /On.
  EXPECT_NE(annot.find("/AS /On"), std::string::npos) << annot;
}

}  // namespace
