/*
 * Exercises TPDFDocument by building small PDF files as text in memory, loading them with
 * LoadFromString and checking what the document reports about objects, streams, trailers, pages,
 * forms and its temp file. TPdfBuilder records each object's offset as it is written, so a test
 * adds every object first and its table or cross-reference stream last. The helpers ObjStmBody and
 * XRefStreamBody build compressed-object and table streams by hand, and StreamData and
 * DocumentObjectText read results back without crashing on missing objects. Many tests end by
 * saving with SaveToString and loading the result again, so both the reader and the writer are
 * checked. The damage tests feed cut, changed and lying files through ExpectCleanOutcome, and some
 * compare results with the qpdf tool when it is installed.
 */
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
#include "forms/ZarvelForm.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

using testing::Num;
using testing::Padded;
using testing::TPdfBuilder;
using testing::TXEntry;

// The body of an object stream holding `members` (number, text).
std::string ObjStmBody(const std::vector<std::pair<int32_t, std::string>>& members, bool compress,
                       std::string_view extraKeys = "") {
  // Each member adds "number offset " to the header, where offset is measured from the start of
  // the body. For example, {10, "[1 2]"} and {11, "/Name"} give the header "10 0 11 6 ", because
  // "[1 2]\n" is 6 bytes long.
  std::string header;
  std::string body;
  for (const auto& [number, text] : members) {
    header += Num(number) + " " + Num(static_cast<int64_t>(body.size())) + " ";
    body += text;
    body += "\n";
  }
  // The header comes first, so /First is exactly the header's length. For the example above that
  // is 10.
  const std::string data = header + body;
  // /Length must count the bytes as stored. For a compressed stream that is the deflated size, not
  // the size of the data.
  const std::string stored = compress ? CompressString(data) : data;
  std::string dictionary = "<< /Type /ObjStm /N " + Num(static_cast<int64_t>(members.size())) + " /First " +
                           Num(static_cast<int64_t>(header.size()));
  if (compress) dictionary += " /Filter /FlateDecode";
  dictionary += extraKeys;
  // A caller may pass its own /Length, such as the indirect " /Length 11 0 R" in the cycle test.
  // In that case no computed length is added, so the dictionary never carries two Length keys.
  if (extraKeys.find("/Length") == std::string_view::npos)
    dictionary += " /Length " + Num(static_cast<int64_t>(stored.size()));
  return dictionary + " >>\nstream\n" + stored + "\nendstream";
}

// One row of a cross-reference stream. In these tests a type 1 row gives the object's byte offset
// in Field2 with 0 in Field3. A type 2 row gives the number of the object stream holding the
// member in Field2 and the member's index in Field3.
struct TRow {
  int32_t Number;
  int Type;
  int64_t Field2;
  int32_t Field3;
};

// The body of a cross-reference stream (W [1 4 2], one Index pair per row).
std::string XRefStreamBody(std::vector<TRow> rows, int32_t size, std::string_view extraKeys) {
  // Sorting lets consecutive numbers form runs, and it keeps the data rows in the same order as
  // the Index pairs that describe them.
  std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Number < b.Number; });
  // Runs of consecutive numbers share one Index pair, so that the
  // dictionary stays short for many rows.
  std::string index;
  std::string data;
  for (size_t i = 0; i < rows.size();) {
    size_t run = 1;
    while (i + run < rows.size() && rows[i + run].Number == rows[i].Number + static_cast<int32_t>(run)) ++run;
    index += Num(rows[i].Number) + " " + Num(static_cast<int64_t>(run)) + " ";
    i += run;
  }
  // Each row is 7 bytes: one type byte, Field2 as 4 bytes with the most significant byte first,
  // then Field3 as 2 bytes. Only the low 32 and 16 bits are written, so offsets and indexes must
  // fit those widths.
  for (const TRow& row : rows) {
    data += static_cast<char>(row.Type);
    for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((row.Field2 >> shift) & 0xFF);
    data += static_cast<char>((row.Field3 >> 8) & 0xFF);
    data += static_cast<char>(row.Field3 & 0xFF);
  }
  // The data carries no filter, so /Length is simply 7 bytes per row. The caller's `size` must be
  // above the highest number listed.
  return "<< /Type /XRef /Size " + Num(size) + " /W [1 4 2] /Index [" + index + "] " +
         std::string(extraKeys) + " /Length " + Num(static_cast<int64_t>(data.size())) + " >>\nstream\n" +
         data + "\nendstream";
}

// These three dictionaries fix the numbering used throughout: catalog 1 points to pages 2, whose
// one kid is page 3, whose contents are stream 4.
constexpr std::string_view kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
constexpr std::string_view kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
constexpr std::string_view kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>";

// Catalog 1, Pages 2, Page 3, content stream 4 with `content`.
TPdfBuilder DocumentBasicObjects(std::string_view content = "BT ET",
                         std::string_view header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") {
  // The default header has a second comment line of high bytes after the version line. Tests that
  // pass their own header replace both lines.
  TPdfBuilder builder(header);
  builder.Object(1, kCatalog).Object(2, kPages).Object(3, kPage);
  // The Length is taken from the content itself, so the stream is always well formed here. Damaged
  // lengths are written by hand in other tests.
  builder.Object(4, "<< /Length " + Num(static_cast<int64_t>(content.size())) + " >>\nstream\n" +
                        std::string(content) + "\nendstream");
  // The builder is returned without a table so that callers can append more objects and then write
  // the table they need.
  return builder;
}

std::string BasicFile(std::string_view content = "BT ET") {
  TPdfBuilder builder = DocumentBasicObjects(content);
  // The table lists objects 1 to 4. /Size 5 is one above the highest object number.
  builder.Table(builder.AllInUse(), "/Size 5 /Root 1 0 R");
  return builder.Text();
}

// Returns the marker text "<not a stream>" for a missing or non-stream object, so a failed
// expectation prints a readable value instead of dereferencing null.
std::string StreamData(TPDFDocument& document, int32_t number, int32_t generation = 0) {
  TPDFIndObj* indObj = document.FindIndObj(number, generation);
  // GetObject is the call that parses an object on demand. Calling it here loads the object as a
  // side effect, which ParsesObjectsOnFirstUse relies on.
  const auto* stream = indObj ? As<TPDFStream>(indObj->GetObject()) : nullptr;
  return stream ? std::string(stream->Data()) : std::string("<not a stream>");
}

// Returns "<missing>" when there is no object with this number and generation. An object that
// exists but failed to parse prints as "null" instead.
std::string DocumentObjectText(TPDFDocument& document, int32_t number, int32_t generation = 0) {
  TPDFIndObj* indObj = document.FindIndObj(number, generation);
  TPDFObject* obj = indObj ? indObj->GetObject() : nullptr;
  return obj ? obj->Text() : std::string("<missing>");
}

// ------------------------------------------------------------------ loading

TEST(DocumentLoad, ParsesObjectsOnFirstUse) {
  // The factory argument supplies the page tree. Without one, PageCount stays 0 (see
  // WorksWithoutAFactory).
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  EXPECT_EQ(document.Version(), "1.4");
  EXPECT_FALSE(document.LoadFailed());
  EXPECT_EQ(document.GetObjectCount(), 4);
  EXPECT_EQ(document.PageCount(), 1);
  TPDFIndObj* content = document.FindIndObj(4, 0);
  ASSERT_NE(content, nullptr);
  // Loading reads only the table: object 4 is indexed but still unparsed.
  EXPECT_FALSE(content->Loaded);
  // The raw text is available before parsing, taken straight from the file at the entry's offset.
  EXPECT_TRUE(content->GetRawText().starts_with("4 0 obj\n"));
  EXPECT_EQ(StreamData(document, 4), "BT ET");
  // Reading the stream data through GetObject is what flips Loaded to true.
  EXPECT_TRUE(content->Loaded);
  EXPECT_EQ(content->Obj->ObjectNumber(), 4);
  EXPECT_EQ(document.GetRoot()->GetTypeName(), "Catalog");
  EXPECT_EQ(document.GetPages()->GetTypeName(), "Pages");
  // A lookup must match the generation as well as the number, so generation 1 of object 4 does not
  // exist.
  EXPECT_EQ(document.FindIndObj(4, 1), nullptr);
  EXPECT_EQ(document.Trailer()->GetValue("Prev"), nullptr);
  // Unencrypted: the empty password is accepted at once.
  EXPECT_EQ(document.EncryptionStatus(), 0);
  EXPECT_TRUE(document.PasswordAccepted());
}

TEST(DocumentLoad, ListIsInFileOrderWithTextUpToTheNextOffset) {
  TPDFDocument document(MakePageTree);
  const std::string file = BasicFile();
  ASSERT_TRUE(document.LoadFromString(file));
  // The list is indexed from 0 in file order. BasicFile writes objects 1 to 4 in order, so index i
  // holds object i + 1.
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    TPDFIndObj* indObj = document.GetIndObj(i);
    EXPECT_EQ(indObj->ObjectNumber, i + 1);
    const std::string text = indObj->GetRawText();
    EXPECT_TRUE(text.starts_with(Num(i + 1) + " 0 obj")) << text;
    // Each raw text runs up to the next object's offset, so it includes its own "endobj\n" line.
    EXPECT_TRUE(text.ends_with("endobj\n")) << text;
  }
  // Indexes below 0 or at the count return null rather than failing.
  EXPECT_EQ(document.GetIndObj(-1), nullptr);
  EXPECT_EQ(document.GetIndObj(4), nullptr);
}

TEST(DocumentLoad, HeaderVersions) {
  struct TCase {
    std::string_view Header;
    bool Loads;
    std::string_view Version;
  };
  // The version is read from the "PDF-" text even when other text comes before it on the line. A
  // version that is not a plain major.minor, or a line with no version at all, makes the load
  // fail.
  const TCase cases[] = {
      {"%PDF-1.7\n", true, "1.7"}, {"%PDF-2.0 \n", true, "2.0"}, {"%!PS-Adobe-3.0 PDF-1.3\n", true, "1.3"},
      {"%PDF-x\n", false, ""},     {"%PDF-1.4.4\n", false, ""},  {"% nothing here\n", false, ""},
  };
  for (const TCase& c : cases) {
    TPdfBuilder builder = DocumentBasicObjects("BT ET", c.Header);
    builder.Table(builder.AllInUse(), "/Size 5 /Root 1 0 R");
    TPDFDocument document(MakePageTree);
    EXPECT_EQ(document.LoadFromString(builder.Text()), c.Loads) << c.Header;
    if (c.Loads) {
      EXPECT_EQ(document.Version(), c.Version);
    } else {
      // A header that is refused leaves no objects behind.
      EXPECT_EQ(document.GetObjectCount(), 0);
    }
  }
}

TEST(DocumentLoad, FailedLoadLeavesAnEmptyDocument) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  // A failed load also empties a document that was loaded before: objects, trailer and pages all
  // go.
  EXPECT_FALSE(document.LoadFromString("%PDF-1.4\nnothing else"));
  EXPECT_EQ(document.GetObjectCount(), 0);
  EXPECT_EQ(document.Trailer()->Count(), 0);
  EXPECT_EQ(document.PageCount(), 0);
  // A readable table without a page tree root.
  TPdfBuilder builder;
  // This catalog has no /Pages. The table can be read, but the load still fails and LoadFailed
  // reports it.
  builder.Object(1, "<< /Type /Catalog >>");
  builder.Table(builder.AllInUse(), "/Size 2 /Root 1 0 R");
  EXPECT_FALSE(document.LoadFromString(builder.Text()));
  EXPECT_TRUE(document.LoadFailed());
  EXPECT_EQ(document.GetObjectCount(), 0);
}

TEST(DocumentLoad, GarbageBeforeTheHeaderIsDroppedOnRetry) {
  // Each size shifts every table offset by that many bytes, so the first attempt finds the wrong
  // bytes and loading must retry with the junk dropped.
  for (size_t garbage : {5, 20, 1000, 2000}) {
    SCOPED_TRACE(garbage);
    std::string junk;
    // The junk cycles through the letters A to W. Its last byte is replaced with a line end so
    // that the PDF header starts its own line.
    for (size_t i = 0; i < garbage; ++i) junk += static_cast<char>('A' + i % 23);
    junk.back() = '\n';
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(junk + BasicFile("q 1 0 0 1 0 0 cm Q")));
    EXPECT_EQ(document.PageCount(), 1);
    EXPECT_EQ(StreamData(document, 4), "q 1 0 0 1 0 0 cm Q");
    // Whatever the attempt that succeeded, the saved file is sound.
    std::string saved;
    ASSERT_TRUE(document.SaveToString(saved));
    TPDFDocument reloaded(MakePageTree);
    // Reloading the saved text shows that the offsets were written for the file as saved, not for
    // the junk-shifted input.
    ASSERT_TRUE(reloaded.LoadFromString(saved));
    EXPECT_EQ(StreamData(reloaded, 4), "q 1 0 0 1 0 0 cm Q");
    EXPECT_EQ(DocumentObjectText(reloaded, 3), DocumentObjectText(document, 3));
  }
}

TEST(DocumentLoad, LoadFromStreamReadsFromItsPosition) {
  TZarvelMemoryStream stream("skipped" + BasicFile());
  // "skipped" is 7 bytes, so position 7 is the first byte of the PDF header.
  stream.SetPosition(7);
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromStream(stream));
  // FileData holds the bytes from the stream's position on, so it starts at the header, not at
  // "skipped".
  EXPECT_EQ(document.FileData().substr(0, 5), "%PDF-");
}

// ----------------------------------------------------- cross-reference data

// The base file, then an update that writes `updateEntries` for object 4.
std::string FileWithUpdate(std::string_view newContent, bool deleteObject) {
  TPdfBuilder builder = DocumentBasicObjects("old");
  // Table returns the offset at which this first table was written. The update's /Prev points back
  // to it.
  const int64_t first = builder.Table(builder.AllInUse(), "/Size 5 /Root 1 0 R");
  std::vector<TXEntry> update;
  if (deleteObject) {
    // A free entry for object 4 with the next generation, 1, marks object 4 as deleted in the
    // update.
    update.push_back({4, 0, 1, 'f'});
  } else {
    // A second copy of object 4 is appended after the first table. The update's in-use entry is
    // expected to point at this newer text.
    builder.Object(4, "<< /Length " + Num(static_cast<int64_t>(newContent.size())) + " >>\nstream\n" +
                          std::string(newContent) + "\nendstream");
    update.push_back(builder.InUse(4));
  }
  builder.Table(update, "/Size 5 /Root 1 0 R /Prev " + Num(first));
  return builder.Text();
}

TEST(DocumentXRef, NewestSectionWins) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(FileWithUpdate("new", false)));
  EXPECT_EQ(document.GetObjectCount(), 4);
  EXPECT_EQ(StreamData(document, 4), "new");
  // Both the original table and the update were read, one section each.
  EXPECT_EQ(document.SectionOffsets().size(), 2u);
}

TEST(DocumentXRef, NewerFreeEntryHidesOlderObject) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(FileWithUpdate("", true)));
  EXPECT_EQ(document.GetObjectCount(), 3);
  EXPECT_EQ(document.FindIndObj(4, 0), nullptr);
  // Object 4 is gone, but the page still holds a reference to it.
  auto* page = document.PageTree()->GetPage(1);
  ASSERT_NE(page, nullptr);
  // With its second argument true, GetValue returns null because the reference now leads to no
  // object.
  EXPECT_EQ(page->GetValue("Contents", true), nullptr);
}

// A hybrid file: the table lists object 5 as free, its "XRefStm" stream
// places it in object stream 6.
TEST(DocumentXRef, HybridFileReadsObjectsOfItsXRefStream) {
  TPdfBuilder builder = DocumentBasicObjects();
  builder.Object(6, ObjStmBody({{5, "(from the stream)"}}, true));
  // Size() here is the offset that object 7 is about to get. The stream records its own offset as
  // its type 1 row.
  const int64_t xrefStm = builder.Size();
  builder.Object(7, XRefStreamBody({{5, 2, 6, 0}, {7, 1, xrefStm, 0}}, 8, ""));
  std::vector<TXEntry> entries = builder.AllInUse();
  entries.push_back({5, 0, 1, 'f'});
  // The classic table marks 5 as free, so object 5 can only be found through the stream named by
  // /XRefStm.
  builder.Table(entries, "/Size 8 /Root 1 0 R /XRefStm " + Num(xrefStm));
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(DocumentObjectText(document, 5), "(from the stream)");
  // Objects brought in from the XRefStm stream are flagged as modified after loading.
  EXPECT_TRUE(document.FindIndObj(5, 0)->Modified);
}

TEST(DocumentXRef, CrossReferenceStreamFile) {
  TPdfBuilder builder = DocumentBasicObjects();
  builder.Object(6, ObjStmBody({{5, "<< /Kind /Member >>"}, {8, "42"}}, true));
  // The offset of the cross-reference stream object 9, which startxref points at. There is no
  // classic table in this file.
  const int64_t at = builder.Size();
  std::vector<TRow> rows = {{5, 2, 6, 0}, {8, 2, 6, 1}, {9, 1, at, 0}};
  // AllInUse is taken before object 9 is written, so it adds type 1 rows for objects 1 to 4 and 6.
  // Object 9's own row was added above.
  for (const TXEntry& e : builder.AllInUse()) rows.push_back({e.Number, 1, e.Offset, 0});
  builder.Object(9, XRefStreamBody(rows, 10, "/Root 1 0 R"));
  builder.Raw("startxref\n" + Num(at) + "\n%%EOF\n");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(document.PageCount(), 1);
  EXPECT_EQ(DocumentObjectText(document, 8), "42");
  // Member dictionaries print in the store's format, with one key per line between the brackets.
  EXPECT_EQ(document.FindIndObj(5, 0)->GetObject()->Text(), "<<\n/Kind /Member\n>>\n");
  // The stream's own keys do not stay in the trailer.
  for (std::string_view key : {"Type", "W", "Index", "Length", "Filter", "Prev"})
    EXPECT_EQ(document.Trailer()->GetValue(key), nullptr) << key;
  // Trailer keys such as Root, which are not stream keys, are kept.
  EXPECT_NE(document.Trailer()->GetValue("Root"), nullptr);
}

// --------------------------------------------------------------- stream data

TEST(DocumentObjects, IndirectLengthIsFollowed) {
  // The data holds the word "endstream", so the reader must trust the indirect length rather than
  // search for the keyword.
  const std::string data = "abc\nendstream xyz";  // "endstream" inside the data
  TPdfBuilder builder = DocumentBasicObjects();
  builder.Object(5, "<< /Length 6 0 R >>\nstream\n" + data + "\nendstream");
  // Object 6 holds only the number, which is the data's length (17 for this data).
  builder.Object(6, Num(static_cast<int64_t>(data.size())));
  builder.Table(builder.AllInUse(), "/Size 7 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(StreamData(document, 5), data);
  // The stream now carries its length directly.
  auto* stream = As<TPDFStream>(document.FindIndObj(5, 0)->Obj);
  // The indirect reference is replaced by the number it resolved to.
  EXPECT_EQ(stream->Dictionary()->GetValue("Length")->Text(), Num(static_cast<int64_t>(data.size())));
}

TEST(DocumentObjects, LyingLengthsRecoverTheDataUpToEndstream) {
  struct TCase {
    std::string_view Dictionary;
    std::string_view Expected;
  };
  // Each dictionary gives a length that is wrong, missing, refers to itself, refers to nothing,
  // refers to a non-number, or is not a number at all. In every case the data is recovered by
  // finding endstream.
  const TCase cases[] = {
      {"<< /Length 5 >>", "hello"},
      {"<< /Length 3 >>", "hello"},
      {"<< /Length 500 >>", "hello"},
      {"<< /Length -4 >>", "hello"},
      {"<< >>", "hello"},
      {"<< /Length 5 0 R >>", "hello"},   // itself
      {"<< /Length 77 0 R >>", "hello"},  // missing
      {"<< /Length 1 0 R >>", "hello"},   // not a number
      {"<< /Length (5) >>", "hello"},
  };
  for (const TCase& c : cases) {
    TPdfBuilder builder = DocumentBasicObjects();
    // CRLF follows "stream" and comes before "endstream". The recovered data excludes both,
    // leaving exactly the 5 bytes "hello".
    builder.Object(5, std::string(c.Dictionary) + "\nstream\r\nhello\r\nendstream");
    builder.Table(builder.AllInUse(), "/Size 6 /Root 1 0 R");
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(builder.Text())) << c.Dictionary;
    EXPECT_EQ(StreamData(document, 5), c.Expected) << c.Dictionary;
  }
}

TEST(DocumentObjects, StreamWithoutEndstreamIsItsDictionary) {
  TPdfBuilder builder = DocumentBasicObjects();
  // With no endstream and a length past the end, there is no stream to read, so object 5 is read
  // as its dictionary alone.
  builder.Object(5, "<< /Length 400 /Kind /Cut >>\nstream\nhello");
  builder.Object(6, "<< /A 1 >> stream\nnot mine\nendstream");  // no line end before "stream" is fine
  builder.Object(7, "<< /B 2 >> junk stream\nx\nendstream");    // "stream" must follow the dictionary
  builder.Table(builder.AllInUse(), "/Size 8 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  // The dictionary is kept even though it says Length 400.
  EXPECT_NE(As<TPDFDictionary>(document.FindIndObj(5, 0)->GetObject()), nullptr);
  EXPECT_EQ(StreamData(document, 6), "not mine");
  EXPECT_NE(As<TPDFDictionary>(document.FindIndObj(7, 0)->GetObject()), nullptr);
}

TEST(DocumentObjects, HeaderMismatchGivesNull) {
  TPdfBuilder builder = DocumentBasicObjects();
  // This object 5 is written raw and its text is not the target of any entry below.
  builder.Raw("5 0 obj\n(five)\nendobj\n");
  builder.Object(6, "(six)");
  std::vector<TXEntry> entries = builder.AllInUse();
  // Entry 5 points at text headed "6 0 obj". Because the number in the header differs, object 5
  // reads as null.
  entries.push_back({5, builder.InUse(6).Offset, 0, 'n'});  // points at object 6
  // The offset is right but the header says generation 0, so the entry's generation 3 does not
  // match and object 7 reads as null.
  entries.push_back({7, builder.InUse(6).Offset, 3, 'n'});  // wrong generation
  builder.Table(entries, "/Size 8 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(DocumentObjectText(document, 6), "(six)");
  EXPECT_EQ(DocumentObjectText(document, 5), "null");
  EXPECT_EQ(DocumentObjectText(document, 7, 3), "null");
}

TEST(DocumentObjects, GenerationIsKept) {
  TPdfBuilder builder = DocumentBasicObjects();
  // The third argument writes the header with generation 3, and the table entry carries that same
  // generation.
  builder.Object(5, "(gen three)", 3);
  builder.Table(builder.AllInUse(), "/Size 6 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(document.FindIndObj(5, 0), nullptr);
  EXPECT_EQ(DocumentObjectText(document, 5, 3), "(gen three)");
  EXPECT_EQ(document.FindIndObj(5, 3)->Obj->Generation(), 3);
}

// ------------------------------------------------------------ object streams

std::string FileWithObjStm(const std::string& objStmBody, const std::vector<TRow>& members,
                           int32_t objStmNumber = 6) {
  TPdfBuilder builder = DocumentBasicObjects();
  builder.Object(objStmNumber, objStmBody);
  // Object 9, the cross-reference stream, will start at this offset. Its own type 1 row records
  // it.
  const int64_t at = builder.Size();
  std::vector<TRow> rows = members;
  // Object 9 itself plus every object already written as type 1 rows. The callers' member rows say
  // which object stream holds which number.
  rows.push_back({9, 1, at, 0});
  for (const TXEntry& e : builder.AllInUse()) rows.push_back({e.Number, 1, e.Offset, 0});
  // /Size 20 covers member numbers up to 19. ManyMembersLoadQuickly lists numbers past 20 anyway.
  builder.Object(9, XRefStreamBody(rows, 20, "/Root 1 0 R"));
  builder.Raw("startxref\n" + Num(at) + "\n%%EOF\n");
  return builder.Text();
}

TEST(DocumentObjStm, MembersAtEveryIndexIncludingTheLast) {
  // Each case runs once with a stored body and once with a deflated body.
  for (bool compress : {false, true}) {
    const std::string file =
        FileWithObjStm(ObjStmBody({{10, "[1 2]"}, {11, "/Name"}, {12, "(last one)"}}, compress),
                       {{10, 2, 6, 0}, {11, 2, 6, 1}, {12, 2, 6, 2}});
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(file));
    EXPECT_EQ(DocumentObjectText(document, 10), "[ 1 2 ]");
    EXPECT_EQ(DocumentObjectText(document, 11), "/Name");
    EXPECT_EQ(DocumentObjectText(document, 12), "(last one)");
    // The text of a member starts with its own header.
    EXPECT_TRUE(document.FindIndObj(12, 0)->GetRawText().starts_with("12 0 obj\r(last one)"));
  }
}

TEST(DocumentObjStm, MembersNotListedReadAsNull) {
  const std::string body = ObjStmBody({{10, "(ten)"}, {11, "(eleven)"}}, true);
  const std::string file = FileWithObjStm(body, {{10, 2, 6, 0},
                                                 {13, 2, 6, 1},    // the stream lists 11 there
                                                 {14, 2, 6, 7},    // index beyond N
                                                 {15, 2, 8, 0},    // no such object stream
                                                 {16, 2, 1, 0}});  // not an object stream
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(file));
  EXPECT_EQ(DocumentObjectText(document, 10), "(ten)");
  for (int32_t number : {13, 14, 15, 16}) EXPECT_EQ(DocumentObjectText(document, number), "null") << number;
}

TEST(DocumentObjStm, CyclesEndWithoutLoops) {
  // Object stream 6 lists itself; object stream 7 has its length in one of
  // its own members; object 8 has its length in a member of stream 7.
  std::string file;
  {
    TPdfBuilder builder = DocumentBasicObjects();
    // Stream 7's /Length is member 11 of stream 7 itself. Decoding stream 7 therefore needs stream
    // 7 already decoded.
    builder.Object(7, ObjStmBody({{11, "5"}, {12, "(in seven)"}}, true, " /Length 11 0 R"));
    // Member 12 is a string, not a number, so stream 8's length cannot be resolved. Its data is
    // recovered by finding endstream.
    builder.Object(8, "<< /Length 12 0 R >>\nstream\nhello\nendstream");
    const int64_t at = builder.Size();
    // The row {6, 2, 6, 0} places object 6 inside object stream 6, so object 6 is its own
    // container.
    std::vector<TRow> rows = {{6, 2, 6, 0}, {11, 2, 7, 0}, {12, 2, 7, 1}, {9, 1, at, 0}};
    for (const TXEntry& e : builder.AllInUse()) rows.push_back({e.Number, 1, e.Offset, 0});
    builder.Object(9, XRefStreamBody(rows, 20, "/Root 1 0 R"));
    builder.Raw("startxref\n" + Num(at) + "\n%%EOF\n");
    file = builder.Text();
  }
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(file));
  EXPECT_EQ(DocumentObjectText(document, 6), "null");
  EXPECT_EQ(DocumentObjectText(document, 12), "(in seven)");
  EXPECT_EQ(StreamData(document, 8), "hello");
  // Every object is forced to parse before the save, so each cycle is met while saving as well.
  document.LoadAllObjects();
  std::string saved;
  EXPECT_TRUE(document.SaveToString(saved));
}

TEST(DocumentObjStm, ManyMembersLoadQuickly) {
  std::vector<std::pair<int32_t, std::string>> members;
  std::vector<TRow> rows;
  // Members are numbered 100 to 30099, and member i sits at index i.
  for (int32_t i = 0; i < 30000; ++i) {
    members.push_back({100 + i, "(member " + Num(i) + ")"});
    rows.push_back({100 + i, 2, 6, i});
  }
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(FileWithObjStm(ObjStmBody(members, true), rows)));
  document.LoadAllObjects();
  EXPECT_EQ(DocumentObjectText(document, 100), "(member 0)");
  // The last number is 100 + 29999, at the last index.
  EXPECT_EQ(DocumentObjectText(document, 30099), "(member 29999)");
}

TEST(DocumentObjStm, MembersReadTheSameWhenTheirTablesWereDropped) {
  // Two object streams read in turn under a budget that keeps one table:
  // each read decodes its stream again and must find the same text.
  std::string file;
  {
    TPdfBuilder builder = DocumentBasicObjects();
    builder.Object(6, ObjStmBody({{10, "(six a)"}, {11, "<< /B [1 2] >>"}}, true));
    builder.Object(7, ObjStmBody({{12, "(seven a)"}, {13, "/SevenB"}}, true));
    const int64_t at = builder.Size();
    // Object 10 and object 11 live in stream 6; 12 and 13 live in stream 7. Reading 10, 12, 11, 13
    // alternates between the streams, so with a budget of 0 each read has to decode its stream
    // again.
    std::vector<TRow> rows = {{10, 2, 6, 0}, {11, 2, 6, 1}, {12, 2, 7, 0}, {13, 2, 7, 1}, {9, 1, at, 0}};
    for (const TXEntry& e : builder.AllInUse()) rows.push_back({e.Number, 1, e.Offset, 0});
    builder.Object(9, XRefStreamBody(rows, 20, "/Root 1 0 R"));
    builder.Raw("startxref\n" + Num(at) + "\n%%EOF\n");
    file = builder.Text();
  }
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(file));
  // The budget is set after loading and before any member is read.
  document.SetObjStmBudget(0);
  EXPECT_EQ(DocumentObjectText(document, 10), "(six a)");
  EXPECT_EQ(DocumentObjectText(document, 12), "(seven a)");
  EXPECT_EQ(DocumentObjectText(document, 11), "<<\n/B [ 1 2 ]\n>>\n");
  EXPECT_EQ(DocumentObjectText(document, 13), "/SevenB");
  // Only small tables may stay held: at most 40 bytes for these tiny streams.
  EXPECT_LE(document.ObjStmBytesHeld(), 40u) << "one small table at most";
  // Members never parsed are saved from their texts, read again too.
  TPDFDocument fresh(MakePageTree);
  ASSERT_TRUE(fresh.LoadFromString(file));
  // This copy never parses a member before saving, so the save must get every member's text from
  // its object stream.
  fresh.SetObjStmBudget(0);
  std::string saved;
  ASSERT_TRUE(fresh.SaveToString(saved));
  TPDFDocument reloaded(MakePageTree);
  ASSERT_TRUE(reloaded.LoadFromString(saved));
  for (int32_t number : {10, 11, 12, 13})
    EXPECT_EQ(DocumentObjectText(reloaded, number), DocumentObjectText(document, number));
}

// ------------------------------------------------------------ stream data

TEST(DocumentStreams, StreamsViewTheLoadedFileUntilTheirDataChanges) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(BasicFile("BT (kept) Tj ET")));
  auto* stream = As<TPDFStream>(document.FindIndObj(4, 0)->GetObject());
  ASSERT_NE(stream, nullptr);
  // After loading, the data is a view into the loaded file's bytes, not a copy.
  EXPECT_TRUE(stream->DataInFile());
  EXPECT_EQ(stream->Data(), "BT (kept) Tj ET");
  EXPECT_EQ(stream->GetDecodedData(), "BT (kept) Tj ET");
  // BeginEdit comes before SetData, as it does in each test here that changes a loaded stream.
  document.FindIndObj(4, 0)->BeginEdit();
  stream->SetData("BT (edited) Tj ET", false);
  // Once its data is set, the stream owns its bytes and no longer points into the file.
  EXPECT_FALSE(stream->DataInFile());
  std::string saved;
  ASSERT_TRUE(document.SaveToString(saved));
  TPDFDocument reloaded(MakePageTree);
  ASSERT_TRUE(reloaded.LoadFromString(saved));
  EXPECT_EQ(StreamData(reloaded, 4), "BT (edited) Tj ET");
}

TEST(DocumentStreams, StreamsOfAMergedDocumentOutliveItsFile) {
  // The target lives on the heap only so that it clearly outlives the source's scope.
  auto target = std::make_unique<TPDFDocument>(MakePageTree);
  ASSERT_TRUE(target->LoadFromString(BasicFile("BT (target) Tj ET")));
  {
    TPDFDocument source(MakePageTree);
    ASSERT_TRUE(source.LoadFromString(BasicFile("BT (from the source) Tj ET")));
    // The source and its file bytes are destroyed at the end of this block, before the target is
    // saved.
    ASSERT_TRUE(target->MergeDocument(source));
  }
  // The source and the file bytes it held are gone; the merged page's
  // content is this document's own.
  std::string saved;
  ASSERT_TRUE(target->SaveToString(saved));
  // Both contents appear in the saved text, so the merged stream's data was taken over by the
  // target before the source went away.
  EXPECT_NE(saved.find("BT (from the source) Tj ET"), std::string::npos);
  EXPECT_NE(saved.find("BT (target) Tj ET"), std::string::npos);
}

// ------------------------------------------------------------- linearization

TEST(DocumentLoad, LinearizationDictionaryIsEmptied) {
  TPdfBuilder builder;
  // The linearization dictionary is written first, as object 7, ahead of the catalog.
  builder.Object(7, "<< /Linearized 1 /L 1000 /N 1 >>");
  builder.Object(1, kCatalog)
      .Object(2, kPages)
      .Object(3, kPage)
      .Object(4, "<< /Length 0 >>\nstream\n\nendstream");
  builder.Table(builder.AllInUse(), "/Size 8 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_TRUE(document.Linearized());
  // The object stays in the document, but its keys are removed. Linearized() still reports the
  // flag seen while loading.
  auto* dictionary = As<TPDFDictionary>(document.FindIndObj(7, 0)->Obj);
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->Count(), 0);
  // Loading another file resets the flag.
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  EXPECT_FALSE(document.Linearized());
}

// ------------------------------------------------------------- new documents

TEST(DocumentNew, SkeletonOfOnePage) {
  TPDFDocument document(MakePageTree);
  // NewDocument numbers its skeleton differently from BasicFile: pages 1, page 2, catalog 3 and
  // info 4.
  ASSERT_TRUE(document.NewDocument());
  EXPECT_EQ(document.Version(), "1.4");
  EXPECT_EQ(document.GetObjectCount(), 4);
  EXPECT_EQ(document.PageCount(), 1);
  EXPECT_EQ(document.PageTree()->CurrentPageNumber(), 1);
  // Position 3 is the first key after the opening "<<" and its line end, so /Type /Pages is the
  // first key.
  EXPECT_EQ(DocumentObjectText(document, 1).find("/Type /Pages"), 3u);
  EXPECT_NE(DocumentObjectText(document, 2).find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  EXPECT_NE(DocumentObjectText(document, 2).find("/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]"),
            std::string::npos);
  EXPECT_EQ(document.GetRoot(), document.FindIndObj(3, 0)->Obj);
  EXPECT_EQ(document.GetInfo(), document.FindIndObj(4, 0)->Obj);
  // /Size 5 is one above the highest of the four skeleton objects.
  EXPECT_EQ(document.Trailer()->GetInteger("Size", 0), 5);
  const auto* ids = document.Trailer()->GetValueAs<TPDFArray>("ID");
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->Count(), 2);
  const auto* first = As<TPDFString>(ids->GetItem(0));
  ASSERT_NE(first, nullptr);
  // Each ID is a 16-byte string written in hex. Both entries are equal for a new file.
  EXPECT_EQ(first->GetValue().size(), 16u);
  EXPECT_TRUE(first->Hex());
  EXPECT_EQ(first->Text(), ids->GetItem(1)->Text());
}

TEST(DocumentObjects, NewObjectsAreNumberedAboveTheHighest) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  // The file's highest number is 4, so the new object gets number 5 and /Size rises from 5 to 6.
  TPDFIndRef* ref = document.NewObjectRef(document.Store().NewNumeric(7));
  EXPECT_EQ(ref->Text(), "5 0 R");
  EXPECT_EQ(document.Trailer()->GetInteger("Size", 0), 6);
  EXPECT_EQ(ref->Resolve()->Text(), "7");
  // The store asks the document for numbers of objects it must reference.
  int32_t number = 0;
  int32_t generation = -1;
  // The store asks for a number when it must write a reference to a direct object. The next free
  // number is 6 with generation 0.
  document.Store().OnGetObjectNumber(document.Store().NewDictionary(), number, generation);
  EXPECT_EQ(number, 6);
  EXPECT_EQ(generation, 0);
  // Removing 6 succeeds once. The second call finds nothing and returns false.
  EXPECT_TRUE(document.RemoveIndObj(6, 0));
  EXPECT_FALSE(document.RemoveIndObj(6, 0));
  EXPECT_EQ(document.FindIndObj(6, 0), nullptr);
  // With 6 gone the highest number is 5 again, so number 6 is handed out again.
  EXPECT_EQ(document.NewIndirectDictionary()->Text(), "6 0 R");
}

TEST(DocumentObjects, RootAndInfoAreMadeWhenMissing) {
  TPDFDocument document(MakePageTree);
  // An empty document has no pages dictionary. GetRoot creates the catalog as object 1 and adds it
  // to the trailer.
  EXPECT_EQ(document.GetPages(), nullptr);
  TPDFDictionary* root = document.GetRoot();
  EXPECT_EQ(document.GetRoot(), root);
  EXPECT_EQ(document.Trailer()->GetValue("Root")->Text(), "1 0 R");
  // The info object is created next, as object 2. Repeated calls return the same object instead of
  // creating another.
  TPDFIndObj* info = document.GetInfoObject();
  EXPECT_EQ(info->ObjectNumber, 2);
  EXPECT_EQ(document.GetInfo(), info->Obj);
  EXPECT_EQ(document.GetInfoObject(), info);
}

TEST(DocumentObjects, VersionOnlyRises) {
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  // A lower minimum leaves the version alone and does not set the changed flag.
  document.EnsureMinimumVersion("1.3");
  EXPECT_EQ(document.Version(), "1.4");
  EXPECT_FALSE(document.VersionChanged());
  document.EnsureMinimumVersion("1.6");
  EXPECT_EQ(document.Version(), "1.6");
  EXPECT_TRUE(document.VersionChanged());
  // "1.10" is not taken as higher than "1.6", so 1.6 stays.
  document.EnsureMinimumVersion("1.10");
  EXPECT_EQ(document.Version(), "1.6");
}

// ---------------------------------------------------------------- information

TEST(DocumentInformation, TextRoundTrips) {
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  // Characters outside ASCII, including CJK, must come back unchanged.
  const std::u16string title = u"Gr\u00FC\u00DFe \u65E5\u672C";
  EXPECT_TRUE(document.SetInformation("Title", title));
  EXPECT_EQ(document.GetInformation("Title"), title);
  EXPECT_TRUE(document.SetInformation("Author", u"Ann"));
  // A plain ASCII value is stored so that GetText returns it as bytes.
  EXPECT_EQ(document.GetInfo()->GetText("Author"), "Ann");
  // Setting an empty value removes the key rather than storing an empty string.
  EXPECT_TRUE(document.SetInformation("Author", u""));
  EXPECT_EQ(document.GetInfo()->GetValue("Author"), nullptr);
  EXPECT_EQ(document.GetInformation("Missing"), u"");
  // A stream value is read decoded and replaced by a string.
  document.GetInfo()->SetValue("Keywords", document.Store().NewStream("one two", true));
  EXPECT_EQ(document.GetInformation("Keywords"), u"one two");
  EXPECT_TRUE(document.SetInformation("Keywords", u"three"));
  EXPECT_EQ(document.GetInfo()->GetValue("Keywords")->Text(), "(three)");
}

// --------------------------------------------------------------- encryption

TEST(DocumentEncryption, EncryptedFilesAreDetected) {
  struct TCase {
    std::string_view Encrypt;
    int32_t Status;
  };
  // Status 1 is expected for the RC4-style V1 and V2 dictionaries and for AESV2 crypt filters.
  // Status 2 is expected for the None filter method, V5 R6 and any filter other than Standard.
  const TCase cases[] = {
      {"<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>", 1},
      {"<< /Filter /Standard /V 2 /R 3 /Length 128 /O <00> /U <00> /P -4 >>", 1},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /AESV2 >> >> >>", 1},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /None >> >> >>", 2},
      {"<< /Filter /Standard /V 5 /R 6 >>", 2},
      {"<< /Filter /Other /V 1 /R 2 >>", 2},
  };
  for (const TCase& c : cases) {
    TPdfBuilder builder = DocumentBasicObjects();
    builder.Object(5, "<< /Title (secret) >>");
    builder.Object(8, c.Encrypt);
    builder.Table(builder.AllInUse(), "/Size 9 /Root 1 0 R /Info 5 0 R /Encrypt 8 0 R");
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(builder.Text())) << c.Encrypt;
    EXPECT_EQ(document.EncryptionStatus(), c.Status) << c.Encrypt;
    // No password has been supplied, so even the empty one is not accepted.
    EXPECT_FALSE(document.PasswordAccepted());
    // While the file is still encrypted, information reads as empty, writes are refused and
    // Decrypt fails.
    EXPECT_EQ(document.GetInformation("Title"), u"");
    EXPECT_FALSE(document.SetInformation("Title", u"changed"));
    EXPECT_FALSE(document.Decrypt());
  }
}

// ---------------------------------------------------------------- editing

TEST(DocumentEdit, EditReachesEveryReferencedObjectOnce) {
  TPdfBuilder builder = DocumentBasicObjects();
  // Objects 5, 6 and 7 refer to each other in a cycle. Object 7 also refers to stream 4, and
  // nothing refers to object 8.
  builder.Object(5, "<< /Next 6 0 R /Self 5 0 R >>");
  builder.Object(6, "[ 7 0 R << /Deep [ 5 0 R ] >> ]");
  builder.Object(7, "<< /Back 5 0 R /Stream 4 0 R >>");
  builder.Object(8, "(not reached)");
  builder.Table(builder.AllInUse(), "/Size 9 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  // The walk follows references from 5 and marks each object it reaches once. Cycles back to 5 end
  // the walk instead of looping.
  document.EditObjectAndReferences(5, 0);
  for (int32_t number : {4, 5, 6, 7}) EXPECT_TRUE(document.FindIndObj(number, 0)->Modified) << number;
  EXPECT_FALSE(document.FindIndObj(8, 0)->Modified);
  // The page tree receives the operation as its edit callback.
  document.PageTree()->OnEditObject(8, 0);
  EXPECT_TRUE(document.FindIndObj(8, 0)->Modified);
  document.EditObjectAndReferences(99, 0);  // missing: nothing happens
}

TEST(DocumentEdit, LongReferenceChainsStayOffTheCallStack) {
  TPdfBuilder builder = DocumentBasicObjects();
  // Each object 10 + i refers to 11 + i. A walk that used one call frame per link would need 20000
  // nested calls.
  constexpr int32_t kChain = 20000;
  for (int32_t i = 0; i < kChain; ++i) builder.Object(10 + i, "[ " + Num(11 + i) + " 0 R ]");
  // /Size is 11 + kChain because the last link refers to 10 + kChain, which is never written and
  // resolves to nothing.
  builder.Table(builder.AllInUse(), "/Size " + Num(11 + kChain) + " /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  document.EditObjectAndReferences(10, 0);
  // The second-to-last link, 10 + kChain - 1, is the deepest object that exists. It being marked
  // shows the walk reached the end of the chain.
  EXPECT_TRUE(document.FindIndObj(10 + kChain - 1, 0)->Modified);
}

TEST(DocumentPageTree, HandlersReachTheDocument) {
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  TPDFPageTreeBase* tree = document.PageTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Document, &document);
  // In a new document object 2 is the only page, so it is page 1. Object 3 is the catalog and
  // gives 0.
  EXPECT_EQ(tree->OnPageNumber(2, 0), 1);
  EXPECT_EQ(tree->OnPageNumber(3, 0), 0);
  // Generation 1 of object 2 does not exist, so there is no page number for it.
  EXPECT_EQ(document.PageNumberOfRef(2, 1), 0);
  // The tree's remove handler removes object 4, the info object, from the document.
  tree->OnRemoveObject(4, 0);
  EXPECT_EQ(document.FindIndObj(4, 0), nullptr);
  document.SetUseUnsafeLayers(true);
  // The static cast relies on MakePageTree building a TPDFPageTree.
  EXPECT_TRUE(static_cast<TPDFPageTree*>(tree)->UseUnsafeLayers());
}

TEST(DocumentPageTree, WorksWithoutAFactory) {
  // An empty factory: the file still loads, but no page tree is built and page queries answer 0.
  TPDFDocument document(TPageTreeFactory{});
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  EXPECT_EQ(document.PageTree(), nullptr);
  EXPECT_EQ(document.PageCount(), 0);
  EXPECT_EQ(document.PageNumberOfRef(3, 0), 0);
}

// ---------------------------------------------------------------- temp file

std::u16string Wide(const std::string& path) { return Utf8ToUnicodeNoBom(path); }

TEST(DocumentTempFile, SetTempFileEmptiesTheNamedFile) {
  TTempDir dir;
  const std::string path = dir.File("objects.tmp");
  // The file is created with content first, so that SetTempFile can be seen to empty it.
  WriteWholeFile(path, "old content");
  {
    TPDFDocument document(MakePageTree);
    EXPECT_TRUE(document.SetTempFile(Wide(path)));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(document.TempFileName(), Wide(path));
    // A folder cannot be the temp file. The call fails and also clears the name set before.
    EXPECT_FALSE(document.SetTempFile(Wide(dir.Path())));  // a folder
    EXPECT_TRUE(document.TempFileName().empty());
    // The file is set again so that the document's destructor has a file to delete.
    EXPECT_TRUE(document.SetTempFile(Wide(path)));
  }
  // The document deletes its temp file when it goes.
  EXPECT_FALSE(WideFileExists(Wide(path)));
}

TEST(DocumentTempFile, CreatedNamesAreUniqueAndNew) {
  TTempDir dir;
  TPDFDocument first(MakePageTree);
  TPDFDocument second(MakePageTree);
  ASSERT_TRUE(first.CreateTempFile(Wide(dir.Path())));
  ASSERT_TRUE(second.CreateTempFile(Wide(dir.Path())));
  EXPECT_NE(first.TempFileName(), second.TempFileName());
  EXPECT_TRUE(WideFileExists(first.TempFileName()));
  EXPECT_TRUE(WideExtractFilePath(first.TempFileName()).starts_with(Wide(dir.Path())));
  // A folder that does not exist makes creation fail.
  EXPECT_FALSE(first.CreateTempFile(u"/nonexistent-folder-zarvel/"));
}

TEST(DocumentTempFile, UnloadedTextsGoToTheTempFileAndComeBack) {
  TTempDir dir;
  // 5000 bytes is enough to make object 4's text be swapped out when unloaded. The short page text
  // is not.
  const std::string big(5000, 'x');
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(BasicFile(big)));
  ASSERT_TRUE(document.SetTempFile(Wide(dir.File("swap.tmp"))));
  // RecreateTempFile opens the set file empty, ready for texts to be swapped into it.
  ASSERT_TRUE(document.RecreateTempFile());
  TPDFIndObj* content = document.FindIndObj(4, 0);
  TPDFIndObj* page = document.FindIndObj(3, 0);
  // Loading object 4 first gives Unload a parsed object to turn back into text.
  ASSERT_EQ(StreamData(document, 4), big);
  content->Unload();
  page->Unload();
  EXPECT_TRUE(content->HeldAsText);
  EXPECT_TRUE(content->Swapped);
  EXPECT_TRUE(content->Text.empty());
  EXPECT_FALSE(page->Swapped);  // short texts stay in memory
  EXPECT_TRUE(page->Text.starts_with("3 0 obj\n<<"));
  const std::string text = content->GetRawText();
  EXPECT_TRUE(text.starts_with("4 0 obj\n<<"));
  EXPECT_TRUE(text.ends_with("\nendstream\nendobj\n"));
  // The record: number and length, 4 bytes each, least significant first.
  const std::string file = ReadWholeFile(dir.File("swap.tmp"));
  // Only object 4 was swapped, so the file holds exactly one record: 8 header bytes plus the text.
  ASSERT_EQ(file.size(), 8 + text.size());
  // The number 4 as four bytes, least significant first.
  EXPECT_EQ(file.substr(0, 4), std::string("\x04\x00\x00\x00", 4));
  const auto length = static_cast<uint32_t>(text.size());
  // Only the two low bytes of the length are checked. The text is just over 5000 bytes, so the two
  // high bytes are zero.
  EXPECT_EQ(static_cast<uint8_t>(file[4]), length & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(file[5]), (length >> 8) & 0xFF);
  EXPECT_EQ(file.substr(8), text);
  EXPECT_EQ(StreamData(document, 4), big);
  EXPECT_EQ(DocumentObjectText(document, 3).find("/Type /Page"), 3u);
  // Closed, the file no longer gives the text, but a save reads it back.
  content->Unload();
  // Unloading again before closing swaps the text once more. After closing, GetRawText has no file
  // to read it from.
  document.CloseTempFile();
  EXPECT_TRUE(content->GetRawText().empty());
  std::string saved;
  ASSERT_TRUE(document.SaveToString(saved));
  EXPECT_NE(saved.find("stream\n" + big + "\nendstream"), std::string::npos);
  EXPECT_FALSE(document.TempFileOpen());
  // Emptying the file for a new pass first brings swapped texts home.
  ASSERT_TRUE(document.RecreateTempFile());
  // RecreateTempFile reads swapped texts back into memory before truncating, so no text is lost
  // when the file is emptied.
  EXPECT_FALSE(content->Swapped);
  EXPECT_EQ(ReadWholeFile(dir.File("swap.tmp")), "");
  EXPECT_EQ(StreamData(document, 4), big);
}

TEST(DocumentTempFile, RebuildReloadsFromTheDocumentsOwnText) {
  TTempDir dir;
  const std::string big(3000, 'y');
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(BasicFile(big)));
  // With no temp file, Rebuild has nothing to do and reports success.
  EXPECT_TRUE(document.Rebuild());  // no temp file: nothing to do
  ASSERT_TRUE(document.CreateTempFile(Wide(dir.Path())));
  ASSERT_TRUE(document.RecreateTempFile());
  // Each object is parsed and then unloaded, so large texts are swapped into the file before it is
  // closed.
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    document.GetIndObj(i)->GetObject();
    document.GetIndObj(i)->Unload();
  }
  document.CloseTempFile();
  ASSERT_TRUE(document.Rebuild());
  // A successful Rebuild removes the temp file.
  EXPECT_FALSE(WideFileExists(document.TempFileName()));
  EXPECT_EQ(document.PageCount(), 1);
  EXPECT_EQ(StreamData(document, 4), big);
  // Both the page tree and the indirect objects must point at this document, not at the one built
  // during the rebuild.
  EXPECT_EQ(document.PageTree()->Document, &document);
  EXPECT_EQ(document.FindIndObj(4, 0)->Document, &document);
  // The store resolves through this document after the swap.
  EXPECT_EQ(document.GetPages()->GetValueAs<TPDFArray>("Kids")->Text(), "[ 3 0 R ]");
}

TEST(DocumentTempFile, FailedRebuildKeepsTheDocument) {
  TTempDir dir;
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  // Without /Pages the reload inside Rebuild fails, as a load without a page tree root does.
  document.GetRoot()->DeleteKey("Pages");  // the reload will find no pages
  ASSERT_TRUE(document.CreateTempFile(Wide(dir.Path())));
  EXPECT_FALSE(document.Rebuild());
  // The failed rebuild leaves the four skeleton objects in place.
  EXPECT_EQ(document.GetObjectCount(), 4);
  EXPECT_EQ(DocumentObjectText(document, 2).find("/Type /Page"), 3u);
}

// --------------------------------------------------------------------- form

// BasicFile with an AcroForm (object 5) in the catalog and one text field (6).
std::string FileWithForm(std::string_view acroForm = "<< /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) >>") {
  // Objects 5 and 6 come after the content stream, so the form's objects follow the page objects
  // in file order.
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>").Object(2, kPages).Object(3, kPage);
  builder.Object(4, "<< /Length 5 >>\nstream\nBT ET\nendstream");
  builder.Object(5, acroForm).Object(6, "<< /FT /Tx /T (name) >>");
  builder.Table(builder.AllInUse(), "/Size 7 /Root 1 0 R");
  return builder.Text();
}

// `text` as the document's store writes it.
std::string AsWritten(TPDFDocument& document, std::string_view text) {
  // Parsing and printing through the store puts expected texts in the same spacing as object
  // texts, so comparisons do not depend on layout.
  return document.Store().ParseObject(text)->Text();
}

TEST(DocumentForm, NoAcroFormUntilFieldsAreAsked) {
  TPDFDocument document(MakePageTree);
  document.FormFactory = MakeForm;
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  // Without an /AcroForm there is no form, and asking for one does not create any objects.
  EXPECT_FALSE(document.GetForm());
  EXPECT_EQ(document.Form(), nullptr);
  EXPECT_EQ(document.GetObjectCount(), 4);
  // Asking for the fields creates an indirect AcroForm as object 5 with an empty Fields array, and
  // links it from the catalog.
  TPDFArray* fields = document.GetAcroFormFields();
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->Count(), 0);
  EXPECT_EQ(document.GetRoot()->GetValue("AcroForm")->Text(), "5 0 R");
  EXPECT_EQ(DocumentObjectText(document, 5), AsWritten(document, "<< /Fields [ ] >>"));
  // RefreshForm builds the form now that the AcroForm exists. GetForm then reports true.
  EXPECT_TRUE(document.RefreshForm());
  EXPECT_TRUE(document.GetForm());
  ASSERT_NE(document.Form(), nullptr);
  EXPECT_EQ(document.Form()->AcroForm(), document.FindIndObj(5, 0)->Obj);
  EXPECT_EQ(document.Form()->FieldsArray(), fields);
  EXPECT_EQ(document.Form()->FieldCount(), 0);
  // The form reaches back to the document for new indirect objects.
  ASSERT_TRUE(document.Form()->OnGetObjectNumber);
  // ... and for the standard fonts its default appearances name.
  EXPECT_TRUE(document.Form()->OnAddStandardFont);
  int32_t number = 0;
  int32_t generation = -1;
  // Object 5 is now taken, so the next number the form receives is 6.
  document.Form()->OnGetObjectNumber(document.Store().NewDictionary(), number, generation);
  EXPECT_EQ(number, 6);
  EXPECT_EQ(generation, 0);
}

TEST(DocumentForm, FieldsOfAnExistingAcroFormAreLeftAlone) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(FileWithForm()));
  const std::string before = DocumentObjectText(document, 5);
  // An existing Fields array is returned as it is. The AcroForm text is unchanged and no new
  // object is made, so the count stays at 6.
  TPDFArray* fields = document.GetAcroFormFields();
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->Text(), "[ 6 0 R ]");
  EXPECT_EQ(DocumentObjectText(document, 5), before);
  EXPECT_EQ(document.GetRoot()->GetValue("AcroForm")->Text(), "5 0 R");
  EXPECT_EQ(document.GetObjectCount(), 6);
}

TEST(DocumentForm, DamagedAcroFormsGetFields) {
  struct TCase {
    std::string_view AcroForm;  // the catalog's value
    bool HasForm;
    std::string_view NewObject;  // the text of the new object 5 made otherwise
  };
  const TCase cases[] = {
      // No "Fields" array: an empty one is added, the rest kept.
      {"<< /DA (x) >>", true, {}},
      {"<< /DA (x) /Fields 7 >>", true, {}},
      // An AcroForm that is not a dictionary is replaced by a new indirect one.
      {"42", false, "<< /Fields [ ] >>"},
      {"99 0 R", false, "<< /Fields [ ] >>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.AcroForm);
    TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm " + std::string(c.AcroForm) + " >>");
    builder.Object(2, kPages).Object(3, kPage);
    builder.Object(4, "<< /Length 5 >>\nstream\nBT ET\nendstream");
    builder.Table(builder.AllInUse(), "/Size 5 /Root 1 0 R");
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(builder.Text()));
    // GetForm is true only where the catalog's value resolves to a dictionary. The number 42 and
    // the reference to missing object 99 both give false.
    EXPECT_EQ(document.GetForm(), c.HasForm);
    TPDFArray* fields = document.GetAcroFormFields();
    ASSERT_NE(fields, nullptr);
    const auto* acroForm = document.GetRoot()->GetValueAs<TPDFDictionary>("AcroForm");
    ASSERT_NE(acroForm, nullptr);
    // Whichever way the case went, the catalog's AcroForm now holds the array that was returned.
    EXPECT_EQ(acroForm->GetValue("Fields"), fields);
    if (c.HasForm) {
      EXPECT_EQ(acroForm->GetText("DA"), "x");
    } else {
      EXPECT_EQ(DocumentObjectText(document, 5), AsWritten(document, c.NewObject));
    }
    EXPECT_TRUE(document.RefreshForm());
  }
}

TEST(DocumentForm, FormIsMadeOnceUntilRefreshed) {
  TPDFDocument document(MakePageTree);
  document.FormFactory = MakeForm;
  ASSERT_TRUE(document.LoadFromString(FileWithForm()));
  // GetForm builds the form once. Later calls return the same form with the field count it had
  // when built.
  ASSERT_TRUE(document.GetForm());
  TPDFFormBase* form = document.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FieldCount(), 1);
  // The new field gets the next free number, 7, and is added to the form's own array.
  form->FieldsArray()->Add(document.NewObjectRef(document.Store().ParseObject("<< /FT /Ch /T (b) >>")));
  EXPECT_TRUE(document.GetForm());
  EXPECT_EQ(document.Form(), form);
  EXPECT_EQ(document.Form()->FieldCount(), 1);
  EXPECT_TRUE(document.RefreshForm());
  // Only RefreshForm rebuilds the form, and the rebuilt form counts the new field.
  EXPECT_EQ(document.Form()->FieldCount(), 2);
  // The stored answer stands until the lookup is forgotten.
  document.GetRoot()->Remove("AcroForm");
  EXPECT_TRUE(document.GetForm());
  // With the AcroForm gone, refreshing fails and drops the form.
  EXPECT_FALSE(document.RefreshForm());
  EXPECT_EQ(document.Form(), nullptr);
}

TEST(DocumentForm, WithoutAFactoryTheAnswerStands) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(FileWithForm()));
  // Without a FormFactory the AcroForm is found, so GetForm is true, but no form object is built.
  EXPECT_TRUE(document.GetForm());
  EXPECT_EQ(document.Form(), nullptr);
  // A form needs a dictionary: nothing else counts.
  TPDFDocument other(MakePageTree);
  other.FormFactory = MakeForm;
  // The AcroForm is an array here, so no form is reported even though a factory is set.
  ASSERT_TRUE(other.LoadFromString(FileWithForm("[6 0 R]")));
  EXPECT_FALSE(other.GetForm());
  EXPECT_EQ(other.Form(), nullptr);
}

// The form points into the store: every path that empties or replaces the
// store must drop it (the sanitizer build catches a form left dangling).
TEST(DocumentForm, ClearingAndReloadingForgetTheForm) {
  TTempDir dir;
  TPDFDocument document(MakePageTree);
  document.FormFactory = MakeForm;
  ASSERT_TRUE(document.LoadFromString(FileWithForm()));
  ASSERT_TRUE(document.GetForm());
  // Each of these paths replaces the store: a new load, Clear, Rebuild and NewDocument. Each must
  // drop the form.
  ASSERT_TRUE(document.LoadFromString(BasicFile()));
  EXPECT_EQ(document.Form(), nullptr);
  EXPECT_FALSE(document.GetForm());

  ASSERT_TRUE(document.LoadFromString(FileWithForm()));
  ASSERT_TRUE(document.GetForm());
  document.Clear();
  EXPECT_EQ(document.Form(), nullptr);
  EXPECT_FALSE(document.GetForm());

  ASSERT_TRUE(document.LoadFromString(FileWithForm()));
  ASSERT_TRUE(document.GetForm());
  ASSERT_TRUE(document.CreateTempFile(Wide(dir.Path())));
  // After Rebuild the form is gone, and GetForm builds a new one on the new store, which finds the
  // one field again.
  ASSERT_TRUE(document.Rebuild());
  EXPECT_EQ(document.Form(), nullptr);
  ASSERT_TRUE(document.GetForm());
  ASSERT_NE(document.Form(), nullptr);
  EXPECT_EQ(document.Form()->AcroForm()->Owner(), &document.Store());
  EXPECT_EQ(document.Form()->FieldCount(), 1);

  ASSERT_TRUE(document.NewDocument());
  EXPECT_FALSE(document.GetForm());
}

TEST(DocumentForm, NewAcroFormIsSavedAndReadBack) {
  TPDFDocument document(MakePageTree);
  document.FormFactory = MakeForm;
  ASSERT_TRUE(document.NewDocument());
  // Fields are added through GetAcroFormFields before GetForm, so the form is built with this
  // field.
  document.GetAcroFormFields()->Add(document.NewObjectRef(document.Store().ParseObject("<< /FT /Tx /T (a) >>")));
  ASSERT_TRUE(document.GetForm());
  document.Form()->SetNeedAppearances(true);
  std::string saved;
  ASSERT_TRUE(document.SaveToString(saved));
  TPDFDocument reloaded(MakePageTree);
  reloaded.FormFactory = MakeForm;
  ASSERT_TRUE(reloaded.LoadFromString(saved));
  ASSERT_TRUE(reloaded.GetForm());
  EXPECT_EQ(reloaded.Form()->FieldCount(), 1);
  std::string text;
  // The flag saved with true reads back as the text "true".
  reloaded.Form()->GetNeedAppearances(text);
  EXPECT_EQ(text, "true");
}

// ----------------------------------------------------------- damaged files

// Loads `file`; when that succeeds every object must load and the document
// must save into a file that loads again.
void ExpectCleanOutcome(const std::string& file) {
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(file)) {
    // A failed load must leave nothing behind.
    EXPECT_EQ(document.GetObjectCount(), 0);
    return;
  }
  // Every object is parsed before saving, so a damaged object fails here and not silently during
  // the save.
  document.LoadAllObjects();
  std::string saved;
  ASSERT_TRUE(document.SaveToString(saved));
  TPDFDocument reloaded(MakePageTree);
  EXPECT_TRUE(reloaded.LoadFromString(saved));
}

std::string RichFile() {
  // Mixes the cases that need the most care: an object stream with two members, a stream with an
  // indirect length held by object 12, and a cross-reference stream in place of a table.
  TPdfBuilder builder = DocumentBasicObjects("BT /F1 12 Tf (Hi) Tj ET");
  builder.Object(6, ObjStmBody({{10, "<< /A [1 2 3] >>"}, {11, "(eleven)"}}, true));
  // Object 5 is written after object 6, so file order differs from number order.
  builder.Object(5, "<< /Length 12 0 R >>\nstream\n0123456789\nendstream");
  builder.Object(12, "10");
  const int64_t at = builder.Size();
  std::vector<TRow> rows = {{10, 2, 6, 0}, {11, 2, 6, 1}, {9, 1, at, 0}};
  for (const TXEntry& e : builder.AllInUse()) rows.push_back({e.Number, 1, e.Offset, 0});
  // /Size 13 is one above 12, the highest number.
  builder.Object(9, XRefStreamBody(rows, 13, "/Root 1 0 R"));
  builder.Raw("startxref\n" + Num(at) + "\n%%EOF\n");
  return builder.Text();
}

TEST(DocumentDamage, TruncatedFilesFailOrLoadCleanly) {
  for (const std::string& file : {BasicFile(), RichFile(), FileWithUpdate("new", false)}) {
    // Every prefix is tried, from empty to the whole file.
    for (size_t length = 0; length <= file.size(); ++length) ExpectCleanOutcome(file.substr(0, length));
    // The same cut files with the tail kept, so that the table is found.
    const size_t tail = file.rfind("startxref");
    // The tail from "startxref" on is kept, so the table is still found while the objects it
    // points to are cut short or shifted. The cut moves 7 bytes at a time.
    for (size_t cut = 0; cut < tail; cut += 7) ExpectCleanOutcome(file.substr(0, cut) + file.substr(tail));
  }
}

TEST(DocumentDamage, ChangedBytesFailOrLoadCleanly) {
  // A fixed seed makes every run replace the same bytes.
  std::mt19937 random(1234);
  for (const std::string& original : {BasicFile(), RichFile()}) {
    for (int round = 0; round < 400; ++round) {
      std::string file = original;
      // One to four bytes are replaced per round, for 400 rounds per file.
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) file[random() % file.size()] = static_cast<char>(random() % 256);
      ExpectCleanOutcome(file);
    }
  }
}

TEST(DocumentDamage, LyingOffsets) {
  TPdfBuilder builder = DocumentBasicObjects();
  builder.Object(5, "<< /Length 20 >>\nstream\n01234567890123456789\nendstream");
  // This offset is 12 bytes past the start of object 5's text, where no object header begins.
  const int64_t inside = builder.InUse(5).Offset + 12;
  std::vector<TXEntry> entries = builder.AllInUse();
  // 1 << 30 is far past the end of this small file.
  entries.push_back({6, 1 << 30, 0, 'n'});                  // past the end
  entries.push_back({7, inside, 0, 'n'});                   // inside object 5
  // The text at this offset is headed by object 3, so entry 8 finds a header with the wrong
  // number.
  entries.push_back({8, builder.InUse(3).Offset, 0, 'n'});  // same offset as object 3
  // Offset 0 is the PDF header line, not an object header.
  entries.push_back({9, 0, 0, 'n'});                        // at the file's first byte
  builder.Table(entries, "/Size 10 /Root 1 0 R");
  const std::string file = builder.Text();
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(file));
  EXPECT_EQ(DocumentObjectText(document, 6), "null");
  EXPECT_EQ(DocumentObjectText(document, 7), "null");
  EXPECT_EQ(DocumentObjectText(document, 8), "null");
  EXPECT_EQ(DocumentObjectText(document, 9), "null");
  // The list stays in offset order, the object claiming offset 0 first.
  EXPECT_EQ(document.GetIndObj(0)->ObjectNumber, 9);
  EXPECT_EQ(document.GetIndObj(1)->ObjectNumber, 1);
  EXPECT_EQ(DocumentObjectText(document, 3).find("/Type /Page"), 3u);
  // Object 7 claims to start inside object 5's data, where no object
  // header is: object 5 keeps its whole stream.
  EXPECT_EQ(StreamData(document, 5), "01234567890123456789");
  ExpectCleanOutcome(file);
}

// Offsets of entries that start no object (Ghostscript leaves the entries of
// objects it dropped pointing into the streams it kept) end no other
// object's text; offsets that lead to an object header through white space
// and comments still do. qpdf, which rebuilds such tables, reads the same data.
TEST(DocumentDamage, OnlyOffsetsOfObjectHeadersEndTheObjectBefore) {
  // The data is longer than object 7's offset into it, so each case lands inside the data.
  const std::string data = "BT /F1 12 Tf 72 700 Td (stream data kept whole) Tj ET";
  struct TCase {
    const char* Name;
    // Entry 7's offset is dataStart + Into. With -1 no entry 7 is added; object 6's entry is moved
    // back instead.
    int64_t Into;  // how far into object 5's data entry 7 points; -1: object 6's entry points early
  };
  const TCase cases[] = {
      {"inside the data", 10},
      {"at the data's first byte", 0},
      {"before a real header", -1},
  };
  for (const TCase& c : cases) {
    TPdfBuilder builder = DocumentBasicObjects();
    builder.Object(5, "<< /Length " + Num(static_cast<int64_t>(data.size())) + " >>\nstream\n" + data + "\nendstream");
    // This raw text is 18 bytes: a line end, a 16-byte comment and a line end.
    builder.Raw("\n% a comment line\n");
    // 19 bytes back from the end is one byte before the comment block just written. From there
    // only white space and the comment come before object 6's header.
    const int64_t early = static_cast<int64_t>(builder.Text().size()) - 19;
    builder.Object(6, "(six)");
    // The data text appears only once in the file, so find gives where object 5's data starts.
    const int64_t dataStart = static_cast<int64_t>(builder.Text().find(data));
    std::vector<TXEntry> entries = builder.AllInUse();
    if (c.Into >= 0) {
      entries.push_back({7, dataStart + c.Into, 0, 'n'});
    } else {
      for (TXEntry& entry : entries)
        if (entry.Number == 6) entry.Offset = early;
    }
    builder.Table(entries, "/Size 8 /Root 1 0 R");
    const std::string file = builder.Text();
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(file)) << c.Name;
    EXPECT_EQ(StreamData(document, 5), data) << c.Name;
    EXPECT_EQ(DocumentObjectText(document, 6), "(six)") << c.Name;
    // Object 5's text ends at object 6 when object 6 is known there.
    if (c.Into < 0) {
      // With object 6's entry moved early, object 5's raw text stops before object 6's header and
      // does not take in "(six)".
      EXPECT_EQ(document.FindIndObj(5, 0)->GetRawText().find("(six)"), std::string::npos) << c.Name;
    }
    // The qpdf comparison runs only when the tool is installed.
    if (!HasTool("qpdf")) continue;
    TTempDir dir;
    WriteWholeFile(dir.File("damaged.pdf"), file);
    std::string peer;
    RunTool("qpdf --show-object=5 --filtered-stream-data " + ShellQuote(dir.File("damaged.pdf")) + " 2>/dev/null", &peer);
    EXPECT_EQ(peer, data) << c.Name;
  }
}

// Bytes added after the header line leave every offset early by as many.
// An object's text then starts in the tail of the object before, here a
// stream length whose digits would be taken for the object's number: each
// object still finds its own header, as qpdf, which rebuilds the table, does.
TEST(DocumentDamage, OffsetsMadeEarlyByBytesAddedAfterTheHeader) {
  const std::string data = "BT /F1 12 Tf 72 700 Td (kept) Tj ET";
  TPdfBuilder builder = DocumentBasicObjects();
  builder.Object(5, "<< /Length 6 0 R >>\nstream\n" + data + "\nendstream");
  // Object 6 holds object 5's length, so the digits of that length sit just before object 7's
  // header.
  builder.Object(6, Num(static_cast<int64_t>(data.size())));
  // Long enough that its header stays out of the window the table's
  // keyword is looked for in.
  const std::string seven = "(seven, the last object before the table)";
  builder.Object(7, seven);
  builder.Table(builder.AllInUse(), "/Size 8 /Root 1 0 R");
  const std::string made = builder.Text();
  // headerEnd is the offset just after the first line, where the extra bytes go.
  const size_t headerEnd = made.find('\n') + 1;
  // 10 added bytes put object 7's offset on the length's digits, 18 on the
  // header of the length's own object; from 27 on, the table's keyword lies
  // past the window around its offset.
  for (const size_t added : {1, 10, 18, 20, 27, 40, 63}) {
    // The added line is exactly `added` bytes: a lone line end for 1, otherwise "%" plus added - 2
    // dashes plus a line end. For example, 10 gives "%--------\n".
    const std::string line = added == 1 ? "\n" : "%" + std::string(added - 2, '-') + "\n";
    const std::string file = made.substr(0, headerEnd) + line + made.substr(headerEnd);
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(file)) << added;
    EXPECT_EQ(StreamData(document, 5), data) << added;
    // Object 6's text must still be its number, not digits taken from a shifted offset.
    EXPECT_EQ(DocumentObjectText(document, 6), Num(static_cast<int64_t>(data.size()))) << added;
    EXPECT_EQ(DocumentObjectText(document, 7), seven) << added;
    if (!HasTool("qpdf")) continue;
    TTempDir dir;
    WriteWholeFile(dir.File("shifted.pdf"), file);
    std::string peer;
    RunTool("qpdf --show-object=7 " + ShellQuote(dir.File("shifted.pdf")) + " 2>/dev/null", &peer);
    // qpdf prints the object followed by a line end.
    EXPECT_EQ(peer, seven + "\n") << added;
  }
}

TEST(DocumentDamage, ChainsThatLoopAndNumbersOutOfRange) {
  TPdfBuilder builder = DocumentBasicObjects();
  // This section has one subsection, with the free entry for object 0.
  builder.Raw("xref\n0 1\n0000000000 65535 f \n");
  // The section text so far is 5 + 4 + 20 = 29 bytes, so subtracting 29 from the size gives the
  // offset of "xref".
  const int64_t loop = builder.Size() - 29;
  // A subsection that starts at 2147483647, the largest 32-bit number, with an entry whose offset
  // is 9.
  builder.Raw("2147483647 1\n0000000009 00000 n \n");
  // Both /Prev and /XRefStm point back at this same section, so following them would revisit it
  // forever.
  builder.Raw("trailer\n<< /Size 5 /Root 1 0 R /Prev " + Num(loop) + " /XRefStm " + Num(loop) + " >>\n");
  std::vector<TXEntry> entries = builder.AllInUse();
  // Number 9000000 is far above /Size 5.
  entries.push_back({9000000, builder.InUse(4).Offset, 0, 'n'});
  // The last table also chains back to the looping section through /Prev.
  builder.Table(entries, "/Size 5 /Root 1 0 R /Prev " + Num(loop));
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  // Only objects 1 to 4 are counted: neither out-of-range number adds an object, and the loop does
  // not stop the load.
  EXPECT_EQ(document.GetObjectCount(), 4);
  ExpectCleanOutcome(builder.Text());
}

}  // namespace
}  // namespace zarvel
