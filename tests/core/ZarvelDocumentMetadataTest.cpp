// The XML metadata stream (read back by pdfinfo), the file identifier
// (compared with the saved trailer as qpdf shows it) and the list of
// resource kinds the pages use.
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::FromHex;
using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;

// The first packet is a format-only XMP description, kept as an exact string so later reads can be
// compared byte for byte.
constexpr std::string_view kFirstXmp =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
    "<dc:format>application/pdf</dc:format></rdf:Description></rdf:RDF></x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>";
// The second packet has a different length and carries non-ASCII title text in UTF-8, so replacing
// the first packet and finding this one again (in the file, after a reload and in pdfinfo's
// output) shows those bytes pass through unchanged.
constexpr std::string_view kSecondXmp =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Zweite Fassung – 第二版</rdf:li></rdf:Alt></dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>";

// Gives each test a fresh empty document built with MakePageTree, and a temporary directory for
// saved files.
class DocumentMetadata : public ::testing::Test {
protected:
  // An ASSERT in SetUp stops the test before its body runs if no empty document could be made.
  void SetUp() override { ASSERT_TRUE(fDocument.NewDocument()); }

  // Saves into the temporary directory and returns the path. A failed save is only an EXPECT, so
  // the caller still gets the path and its later reads fail instead.
  std::string Save(std::string_view name) {
    const std::string path = fDir.File(name);
    EXPECT_TRUE(fDocument.SaveToFile(Utf8ToUnicode(path)));
    return path;
  }

  TTempDir fDir;
  TPDFDocument fDocument{MakePageTree};
};

// Setting metadata twice must reuse the same catalog entry and object, not add a second stream.
TEST_F(DocumentMetadata, SecondTextReplacesTheFirstInOneStream) {
  // A new document has no metadata and reads it as the empty string.
  EXPECT_EQ(fDocument.GetDocumentMetadata(), "");
  ASSERT_TRUE(fDocument.SetDocumentMetadata(kFirstXmp));
  // The object count and the catalog's Metadata reference after the first set are the baseline;
  // the second set must change neither, so the stream is rewritten in place.
  const int32_t objects = fDocument.GetObjectCount();
  const std::string reference = fDocument.GetRoot()->GetValue("Metadata")->Text();
  ASSERT_TRUE(fDocument.SetDocumentMetadata(kSecondXmp));
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  EXPECT_EQ(fDocument.GetRoot()->GetValue("Metadata")->Text(), reference);
  EXPECT_EQ(fDocument.GetDocumentMetadata(), kSecondXmp);

  // The saved file is checked three ways: its raw bytes, a reload by this library and, when
  // installed, the outside tools.
  const std::string saved = Save("meta.pdf");
  // Uncompressed, so that the packet can be found by scanning the file.
  EXPECT_NE(ReadWholeFile(saved).find(kSecondXmp), std::string::npos);
  TPDFDocument loaded{MakePageTree};
  ASSERT_TRUE(loaded.LoadFromString(ReadWholeFile(saved)));
  EXPECT_EQ(loaded.GetDocumentMetadata(), kSecondXmp);

  // The outside tools are optional; without them the test is skipped only after the in-library
  // checks have passed.
  if (!HasTool("pdfinfo") || !HasTool("qpdf")) GTEST_SKIP() << "pdfinfo or qpdf missing";
  // qpdf --check must exit with 0, that is, it reports no errors in the written file.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved)), 0);
  std::string shown;
  ASSERT_EQ(RunTool("pdfinfo -meta " + ShellQuote(saved), &shown), 0);
  EXPECT_NE(shown.find(kSecondXmp), std::string::npos) << shown;
}

// A catalog whose "Metadata" is object 4 with the given dictionary keys.
std::string FileWithMetadata(std::string_view keys, std::string_view data) {
  // Objects 1 to 3 are the smallest catalog, page tree and page. Object 4 gets the caller's keys
  // plus a Length computed from data, so "<x/>" gives /Length 4.
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(4, "<< " + std::string(keys) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                     std::string(data) + "\nendstream");
  // Size is one past the highest object number, 4.
  pdf.Table("/Size 5 /Root 1 0 R");
  return pdf.Text();
}

// Checks which dictionary keys make the catalog's Metadata stream count as XML metadata.
TEST_F(DocumentMetadata, OnlyXmlMetadataStreamsAreRead) {
  // Each case pairs the keys of object 4 with whether its "<x/>" body should be read.
  const struct {
    const char* Keys;
    bool Read;
  } cases[] = {
      {"/Type /Metadata /Subtype /XML", true},
      {"/Type /Metadata /SubType /XML", true},  // a common misspelling
      {"/Subtype /XML", false},
      {"/Type /Metadata /Subtype /Text", false},
      {"/Type /XObject /Subtype /XML", false},
  };
  // Each case loads its own document, so a stream read in one case cannot carry into the next.
  for (const auto& c : cases) {
    TPDFDocument loaded{MakePageTree};
    ASSERT_TRUE(loaded.LoadFromString(FileWithMetadata(c.Keys, "<x/>"))) << c.Keys;
    // A stream that is not read gives the empty string, and the load itself still succeeds.
    EXPECT_EQ(loaded.GetDocumentMetadata(), c.Read ? "<x/>" : "") << c.Keys;
  }
  // A compressed stream is read decoded, and rewritten plain.
  TPDFDocument loaded{MakePageTree};
  // The trailing > ends the data for ASCIIHexDecode. DecodeParms is present so that the rewrite
  // must drop it as well as Filter.
  ASSERT_TRUE(loaded.LoadFromString(FileWithMetadata("/Type /Metadata /Subtype /XML /Filter /ASCIIHexDecode "
                                                     "/DecodeParms << /Predictor 1 >>",
                                                     "3C782F3E>")));
  // New text is written unfiltered, so both Filter and DecodeParms must be gone from the
  // dictionary.
  ASSERT_TRUE(loaded.SetDocumentMetadata("<y/>"));
  auto* stream = loaded.GetRoot()->GetValueAs<TPDFStream>("Metadata");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Dictionary()->GetValue("Filter"), nullptr);
  EXPECT_EQ(stream->Dictionary()->GetValue("DecodeParms"), nullptr);
  EXPECT_EQ(loaded.GetDocumentMetadata(), "<y/>");
}

// New metadata is refused; the stream there reads in clear while the key is
// known, and not at all without it.
TEST_F(DocumentMetadata, EncryptedDocumentRefusesNewMetadataAndReadsItsOwnWithTheKey) {
  // Metadata is set before Encrypt, so the document already holds a stream to be encrypted.
  ASSERT_TRUE(fDocument.SetDocumentMetadata(kFirstXmp));
  ASSERT_TRUE(fDocument.Encrypt("owner", "user", 1, 0xFF, 0xFF));
  // After encryption a refused set must leave the object count and the old text unchanged.
  const int32_t objects = fDocument.GetObjectCount();
  EXPECT_FALSE(fDocument.SetDocumentMetadata(kSecondXmp));
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  EXPECT_EQ(fDocument.GetDocumentMetadata(), kFirstXmp);
  std::string saved;
  ASSERT_TRUE(fDocument.SaveToString(saved));
  // The plain packet must not occur in the saved bytes, so the stream was written encrypted.
  EXPECT_EQ(saved.find(kFirstXmp), std::string::npos);
  TPDFDocument loaded{MakePageTree};
  ASSERT_TRUE(loaded.LoadFromString(saved));
  // Without a password the loaded stream is not read, and the getter gives the empty string.
  EXPECT_EQ(loaded.GetDocumentMetadata(), "");
  // The user password is enough to read the metadata back in clear.
  ASSERT_TRUE(loaded.SetPassword("user"));
  EXPECT_EQ(loaded.GetDocumentMetadata(), kFirstXmp);
}

// Checks both identifier parts, in hex and in raw form, against each other and against the trailer
// as qpdf shows it.
TEST_F(DocumentMetadata, IdentifierMatchesTheSavedTrailer) {
  const std::string saved = Save("id.pdf");
  TPDFDocument loaded{MakePageTree};
  ASSERT_TRUE(loaded.LoadFromString(ReadWholeFile(saved)));
  // The first argument picks part 0 or 1 and the second the form. With form 1 a part comes as 32
  // upper-case hex digits (16 bytes); with form 0 it comes as raw bytes, which must equal FromHex
  // of the hex form.
  const std::string first = loaded.GetDocumentIdentifier(0, 1);
  const std::string second = loaded.GetDocumentIdentifier(1, 1);
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(second.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
  EXPECT_EQ(loaded.GetDocumentIdentifier(0, 0), FromHex(first));
  EXPECT_EQ(loaded.GetDocumentIdentifier(1, 0), FromHex(second));
  // A part other than 0 or 1, or a form other than 0 or 1, gives the empty string.
  for (const auto& [part, format] : {std::pair{2, 0}, {2, 1}, {-1, 0}, {0, 2}})
    EXPECT_EQ(loaded.GetDocumentIdentifier(part, format), "") << part << " " << format;

  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  std::string trailer;
  ASSERT_EQ(RunTool("qpdf --show-object=trailer " + ShellQuote(saved), &trailer), 0);
  std::string lower;
  // qpdf prints hex strings in lower case, so A-F are moved down by 32 to a-f while digits pass
  // unchanged. The parts are joined as qpdf prints the array, "<first> <second>".
  for (const char c : first + "> <" + second) lower += static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
  EXPECT_NE(trailer.find("/ID [ <" + lower + "> ]"), std::string::npos) << trailer << "\n" << lower;
}

// Only resource dictionaries set on the pages themselves are listed, each kind once, in the order
// first met.
TEST_F(DocumentMetadata, ResourceKindsOfThePagesOwnResourcesInFirstSeenOrder) {
  TPdfBuilder pdf;
  // Shading sits only on the Pages node and must not be listed. Page 3 has inline resources, page
  // 4 the indirect dictionary 6, and page 5 has none.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /Resources << /Shading << >> >> >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << >> /ProcSet [/PDF] >> >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /Resources 6 0 R >>")
      .Object(5, "<< /Type /Page /Parent 2 0 R >>")
      .Object(6, "<< /XObject << >> /Font << >> /font << >> >>");
  pdf.Table("/Size 7 /Root 1 0 R");
  ASSERT_TRUE(fDocument.LoadFromString(pdf.Text()));
  // Page 3 gives Font and ProcSet. Object 6 then adds XObject, skips its repeated Font and adds
  // "font", which counts as new because keys compare with case. Each name ends with CRLF.
  EXPECT_EQ(fDocument.GetDocumentResourceList(), "Font\r\nProcSet\r\nXObject\r\nfont\r\n");

  // The only page here inherits every resource, and /Count 5 disagrees with the single kid.
  TPdfBuilder bare;
  bare.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 5 /Resources << /Font << >> >> >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R >>");
  bare.Table("/Size 4 /Root 1 0 R");
  TPDFDocument inherited{MakePageTree};
  ASSERT_TRUE(inherited.LoadFromString(bare.Text()));
  // With no own resources the list is empty, with no CRLF at all.
  EXPECT_EQ(inherited.GetDocumentResourceList(), "");
}

}  // namespace
}  // namespace zarvel
