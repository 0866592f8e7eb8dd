/*
 * Tests how documents are saved. Each case builds PDF text, loads it into a TPDFDocument, saves it
 * and inspects the bytes. BasicObjects and ObjStmFile make the inputs. The second packs two
 * objects into a Flate-compressed object stream and indexes them with a binary cross-reference
 * stream. ReadSaved parses a saved table that has one subsection starting at 0, and as it goes it
 * checks that each in-use entry's offset lands on the matching "N G obj" header. When qpdf or
 * pdfinfo are installed, saved files are also passed to them; without them those checks are
 * skipped and pass.
 */
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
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

// Four objects that make a one-page document: catalog 1, page tree 2, page 3 and content stream 4,
// whose Length 5 matches the five bytes "BT ET". Callers add their own extra objects and table or
// trailer.
TPdfBuilder BasicObjects() {
  TPdfBuilder builder("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
  builder.Object(4, "<< /Length 5 >>\nstream\nBT ET\nendstream");
  return builder;
}

// Objects 10 and 11 live in object stream 6 with the given texts, indexed by
// a cross-reference stream 9 (W [1 4 2]).
std::string ObjStmFile(const std::string& first = "<< /Member true >>", const std::string& second = "(eleven)") {
  TPdfBuilder builder = BasicObjects();
  // The object stream header lists number and offset pairs: 10 at offset 0, and 11 just past the
  // first text. With the default first text of 18 bytes the header is "10 0 11 18 ", which is 11
  // bytes, and that length also becomes /First.
  const std::string header = "10 0 11 " + Num(static_cast<int64_t>(first.size())) + " ";
  const std::string data = header + first + second;
  // The stream data is Flate-compressed, so /Length is the packed size, not data.size().
  const std::string packed = CompressString(data);
  builder.Object(6, "<< /Type /ObjStm /N 2 /First " + Num(static_cast<int64_t>(header.size())) +
                        " /Filter /FlateDecode /Length " +
                        Num(static_cast<int64_t>(packed.size())) + " >>\nstream\n" + packed + "\nendstream");
  // at is the builder's size just before object 9 is added. The same value is used as object 9's
  // own row and as the startxref offset, so a reader's first stop is the cross-reference stream.
  const int64_t at = builder.Size();
  // One cross-reference stream row before encoding. Type 1 rows carry an offset and a generation
  // in Field2 and Field3; type 2 rows carry the object stream number and the member's index within
  // it.
  struct TRow {
    int32_t Number;
    int Type;
    int64_t Field2;
    int32_t Field3;
  };
  // Members 10 and 11 sit at indices 0 and 1 of stream 6. Objects 1, 2, 3, 4 and 6 become type 1
  // rows at the offsets the builder recorded.
  std::vector<TRow> rows = {{10, 2, 6, 0}, {11, 2, 6, 1}, {9, 1, at, 0}};
  for (int32_t number : {1, 2, 3, 4, 6}) rows.push_back({number, 1, builder.Offset(number), 0});
  // Rows are sorted so the /Index subsections come out in ascending order: 1, 2, 3, 4, 6, 9, 10,
  // 11.
  std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Number < b.Number; });
  std::string index;
  std::string table;
  for (const TRow& row : rows) {
    // Each number gets a one-entry subsection, so numbers 0, 5, 7 and 8 have no row at all.
    index += Num(row.Number) + " 1 ";
    // W [1 4 2] gives 7 bytes per row: a type byte, Field2 as four big-endian bytes and Field3 as
    // two. The eight rows make 56 bytes.
    table += static_cast<char>(row.Type);
    for (int shift = 24; shift >= 0; shift -= 8) table += static_cast<char>((row.Field2 >> shift) & 0xFF);
    table += static_cast<char>(row.Field3 >> 8);
    table += static_cast<char>(row.Field3 & 0xFF);
  }
  // /Size 12 is one past the highest object number, 11.
  builder.Object(9, "<< /Type /XRef /Size 12 /W [1 4 2] /Index [" + index + "] /Root 1 0 R /Length " +
                        Num(static_cast<int64_t>(table.size())) + " >>\nstream\n" + table + "\nendstream");
  builder.Raw("startxref\n" + Num(at) + "\n%%EOF\n");
  return builder.Text();
}

// Result of ReadSaved. Ok is set only after the startxref number, the "xref\n0 " header and every
// entry have been read. StartXRef stays -1 when startxref is missing or its number does not parse.
struct TSavedTable {
  bool Ok = false;
  int64_t StartXRef = -1;
  int64_t Count = 0;
  std::vector<std::string> Lines;  // 20 bytes each
  std::string Trailer;
};

// Reads back the one table of a saved file and checks that every in-use
// entry points at its object's header.
TSavedTable ReadSaved(const std::string& file) {
  TSavedTable table;
  // The last startxref wins, so the file is read from its final table.
  const size_t startxref = file.rfind("startxref\n");
  if (startxref == std::string::npos) return table;
  table.StartXRef =
      StrToInt64DefA(file.substr(startxref + 10, file.find('\n', startxref + 10) - startxref - 10), -1);
  // Only a table whose single subsection starts at 0 is accepted, because the 7 bytes compared are
  // "xref\n0 ". A table split into several subsections therefore reads as not Ok.
  if (table.StartXRef < 0 || file.compare(static_cast<size_t>(table.StartXRef), 7, "xref\n0 ") != 0)
    return table;
  // The entry count runs from after "xref\n0 " to the newline, and the entries start on the next
  // line.
  size_t at = static_cast<size_t>(table.StartXRef) + 7;
  const size_t lineEnd = file.find('\n', at);
  table.Count = StrToInt64DefA(file.substr(at, lineEnd - at), -1);
  at = lineEnd + 1;
  // Entries are fixed at 20 bytes, so entry i starts 20*i bytes after the count line.
  for (int64_t i = 0; i < table.Count; ++i, at += 20) {
    const std::string line = file.substr(at, 20);
    table.Lines.push_back(line);
    // Byte 17 holds the type letter in "oooooooooo ggggg n \n". Free entries are recorded but
    // their offsets are not checked.
    if (line[17] != 'n') continue;
    const int64_t offset = StrToInt64DefA(line.substr(0, 10), -1);
    // The expected header is built from the entry index and the 5-digit generation at bytes 11 to
    // 15. For example, entry 5 with generation 00003 must point at "5 3 obj".
    const std::string header = Num(i) + " " + Num(StrToInt64DefA(line.substr(11, 5), -1)) + " obj";
    // A mismatch is a non-fatal failure, so callers that ignore the returned table still get every
    // offset checked.
    EXPECT_EQ(file.compare(static_cast<size_t>(offset), header.size(), header), 0) << "entry " << i;
  }
  // This is everything between the last entry and startxref, including the "trailer" keyword and
  // its dictionary.
  table.Trailer = file.substr(at, startxref - at);
  table.Ok = true;
  return table;
}

// Returns the saved text. A false result from SaveToString is recorded as a failure without
// stopping the test.
std::string Save(TPDFDocument& document) {
  std::string text;
  EXPECT_TRUE(document.SaveToString(text));
  return text;
}

// Without qpdf installed the check is skipped and counts as passing.
void ExpectQpdfAccepts(const std::string& file) {
  if (!HasTool("qpdf")) return;
  TTempDir dir;
  const std::string path = dir.File("saved.pdf");
  WriteWholeFile(path, file);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
}

// ---------------------------------------------------------------------------

TEST(DocumentSave, NewDocumentLayout) {
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  const std::string file = Save(document);
  // A new document is written as PDF 1.4, and object 1 follows the two header lines directly.
  EXPECT_TRUE(file.starts_with("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"));
  EXPECT_TRUE(file.ends_with("\n%%EOF\n"));
  const TSavedTable table = ReadSaved(file);
  ASSERT_TRUE(table.Ok);
  // Five entries: the head entry and objects 1 to 4. The trailer check below shows that Root is 3
  // and Info is 4.
  ASSERT_EQ(table.Count, 5);
  EXPECT_EQ(table.Lines[0], "0000000000 65535 f \n");
  // substr(10) drops the offset, which varies; each in-use entry must have generation 00000.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(table.Lines[static_cast<size_t>(i)].substr(10), " 00000 n \n");
  // Only the start of the trailer is fixed; the /ID strings after "<" are not compared.
  EXPECT_TRUE(table.Trailer.starts_with("trailer\n<<\n/Size 5\n/Root 3 0 R\n/Info 4 0 R\n/ID [ <"))
      << table.Trailer;
  ExpectQpdfAccepts(file);
  if (HasTool("pdfinfo")) {
    TTempDir dir;
    const std::string path = dir.File("new.pdf");
    WriteWholeFile(path, file);
    std::string info;
    ASSERT_EQ(RunTool("pdfinfo " + ShellQuote(path), &info), 0);
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The "Pages:" line must end in 1, and 612 x 792 pts is the new page's media size.
    EXPECT_EQ(info.substr(pages, info.find('\n', pages) - pages).back(), '1') << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  }
}

TEST(DocumentSave, SavingTwiceGivesTheSameBytes) {
  TPdfBuilder builder = BasicObjects();
  builder.Table("/Size 5 /Root 1 0 R");
  // The two inputs are a classic table and the object-stream file with its cross-reference stream.
  // Saving the same document a second time must repeat the first output byte for byte, so a save
  // must not change the document in a way that alters later output.
  for (const std::string& input : {builder.Text(), ObjStmFile()}) {
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(input));
    const std::string first = Save(document);
    EXPECT_EQ(Save(document), first);
  }
  TPDFDocument fresh(MakePageTree);
  fresh.NewDocument();
  // A fresh document is checked too, so its generated /ID must not change between saves.
  EXPECT_EQ(Save(fresh), Save(fresh));
}

TEST(DocumentSave, UntouchedObjectsAreCopiedByteForByte) {
  TPdfBuilder builder = BasicObjects();
  // The odd spacing, the comment and the bytes after endobj must all reappear unchanged in the
  // saved file, so an unparsed object is copied as its whole raw span.
  const std::string odd = "5 0 obj   <</A   1  /B(x)>>  % a comment kept\nendobj\n% trailing bytes\n";
  builder.Raw(odd);
  builder.Table("/Size 5 /Root 1 0 R");
  std::string input = builder.Text();
  // Object 5 is entered by hand: the builder did not see it.
  const size_t oddAt = input.find("5 0 obj");
  // A second subsection "5 1" is inserted before the trailer, with a 10-digit offset, which makes
  // a 20-byte entry for object 5.
  input.insert(input.find("trailer"), "5 1\n" + Padded(static_cast<int64_t>(oddAt), 10) + " 00000 n \n");
  const int64_t table = static_cast<int64_t>(input.find("xref\n"));
  // startxref is rewritten with the table's offset. find("xref\n") hits the table first because
  // the table comes before the "startxref" line, which also contains that text.
  input.replace(input.rfind("startxref\n"), std::string::npos, "startxref\n" + Num(table) + "\n%%EOF\n");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(input));
  // Object 5 must still be unparsed after loading, so that the byte-copy path is the one being
  // tested.
  ASSERT_FALSE(document.FindIndObj(5, 0)->Loaded);
  const std::string file = Save(document);
  EXPECT_NE(file.find(odd), std::string::npos);
  // Called only for the offset checks inside ReadSaved.
  ReadSaved(file);
  // An edited object is written from its body.
  As<TPDFDictionary>(document.FindIndObj(5, 0)->GetObject())->SetValue("C", document.Store().NewNumeric(2));
  const std::string edited = Save(document);
  EXPECT_NE(edited.find("5 0 obj\n<<\n/A 1\n/B (x)\n/C 2\n>>\nendobj\n"), std::string::npos) << edited;
  ReadSaved(edited);
}

TEST(DocumentSave, FreeNumbersInTheMiddleAreFreeEntries) {
  TPdfBuilder builder = BasicObjects();
  builder.Object(7, "(seven)");
  builder.Table("/Size 8 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  const TSavedTable table = ReadSaved(Save(document));
  ASSERT_EQ(table.Count, 8);
  // Numbers 5 and 6 are unused between 4 and 7. Each gets a free entry with offset 0 and
  // generation 00000, unlike entry 0's generation 65535.
  EXPECT_EQ(table.Lines[5], "0000000000 00000 f \n");
  EXPECT_EQ(table.Lines[6], "0000000000 00000 f \n");
  EXPECT_EQ(table.Lines[7][17], 'n');
}

// A damaged file may number an object in the millions: the table starts a
// subsection at it instead of listing every free number below it, and
// readers find every object.
TEST(DocumentSave, LongRunsOfFreeNumbersStartANewSubsection) {
  TPdfBuilder builder = BasicObjects();
  builder.Object(60, "(sixty)");
  builder.Object(5000000, "(five million)");
  builder.Object(5000002, "(and two)");
  builder.Table("/Size 5000003 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  const std::string saved = Save(document);
  // Listing every number up to five million at 20 bytes each would take about 100 MB, so the whole
  // file staying under 4 KB shows that the long gap was skipped.
  EXPECT_LT(saved.size(), 4096u);
  const size_t table = saved.rfind("\nxref\n");
  ASSERT_NE(table, std::string::npos);
  // Free 5 to 59 sit in the first subsection up to 60 (a short run); the
  // jump to five million is a subsection of its own.
  EXPECT_EQ(saved.substr(table, 11), "\nxref\n0 61\n") << saved.substr(table);
  // The second subsection covers 5000000 to 5000002, three entries, with 5000001 free inside it.
  EXPECT_NE(saved.find("\n5000000 3\n", table), std::string::npos) << saved.substr(table);
  // /Size still counts every number up to the highest: 5000002 + 1.
  EXPECT_NE(saved.find("/Size 5000003", table), std::string::npos);
  TPDFDocument reread(MakePageTree);
  // Reloading must read both subsections to find object 5000002.
  ASSERT_TRUE(reread.LoadFromString(saved));
  TPDFIndObj* object = reread.FindIndObj(5000002, 0);
  ASSERT_NE(object, nullptr);
  auto* text = As<TPDFString>(object->GetObject());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue(), "and two");
  ExpectQpdfAccepts(saved);
  // ExpectQpdfAccepts above skips silently without qpdf, so the --show-object check below also
  // needs it.
  if (!HasTool("qpdf")) return;
  TTempDir dir;
  WriteWholeFile(dir.File("saved.pdf"), saved);
  std::string shown;
  EXPECT_EQ(RunTool("qpdf --show-object=5000002 " + ShellQuote(dir.File("saved.pdf")), &shown), 0);
  EXPECT_NE(shown.find("and two"), std::string::npos) << shown;
}

TEST(DocumentSave, ObjectStreamsBecomeOrdinaryObjects) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(ObjStmFile()));
  const std::string file = Save(document);
  // Untouched members are copied as read, behind a header of their own.
  EXPECT_NE(file.find("10 0 obj\r<< /Member true >>\nendobj\n"), std::string::npos) << file;
  EXPECT_NE(file.find("11 0 obj\r(eleven)\nendobj\n"), std::string::npos);
  // Object stream 6 is not written at all, so no /ObjStm remains and entry 6 is free.
  EXPECT_EQ(file.find("/ObjStm"), std::string::npos);
  const TSavedTable table = ReadSaved(file);
  // Numbering stays 0 to 11 as in the input.
  ASSERT_EQ(table.Count, 12);
  EXPECT_EQ(table.Lines[6], "0000000000 00000 f \n");
  // A cross-reference stream input gives a classic table; its old stream
  // object is copied like any other.
  EXPECT_EQ(table.Lines[9][17], 'n');
  // None of the cross-reference stream's own keys (XRefStm, W, Index, Type) are carried into the
  // classic trailer.
  EXPECT_EQ(table.Trailer.find("XRefStm"), std::string::npos);
  EXPECT_EQ(table.Trailer.find("/W"), std::string::npos);
  EXPECT_EQ(table.Trailer.find("/Index"), std::string::npos);
  EXPECT_EQ(table.Trailer.find("/Type"), std::string::npos);
  EXPECT_NE(table.Trailer.find("/Size 12"), std::string::npos);
  ExpectQpdfAccepts(file);
  TPDFDocument reloaded(MakePageTree);
  ASSERT_TRUE(reloaded.LoadFromString(file));
  // Member 11 reads back as an ordinary indirect object, and the stream that held it is gone.
  EXPECT_EQ(reloaded.FindIndObj(11, 0)->GetObject()->Text(), "(eleven)");
  EXPECT_EQ(reloaded.FindIndObj(6, 0), nullptr);
}

TEST(DocumentSave, MembersKeepTheirDigitsAndCannotEndTheirObjectEarly) {
  TPDFDocument document(MakePageTree);
  // Two member texts: a number with nine decimals, and a string that holds the word endobj.
  ASSERT_TRUE(document.LoadFromString(ObjStmFile("<< /Width 0.123456789 >>", "(a endobj b)")));
  const std::string file = Save(document);
  // The unparsed number keeps all nine decimals because the member text is copied, behind a header
  // ending in a carriage return.
  EXPECT_NE(file.find("10 0 obj\r<< /Width 0.123456789 >>\nendobj\n"), std::string::npos) << file;
  // A member text holding "endobj" is parsed and written by the writer.
  EXPECT_NE(file.find("11 0 obj\n(a endobj b)\nendobj\n"), std::string::npos) << file;
  ExpectQpdfAccepts(file);

  // Members that were parsed (edited) are written from their objects.
  TPDFDocument edited(MakePageTree);
  ASSERT_TRUE(edited.LoadFromString(ObjStmFile()));
  // Adding a key parses member 10. It is then written by the writer, with a newline after its
  // header instead of a carriage return.
  As<TPDFDictionary>(edited.FindIndObj(10, 0)->GetObject())->SetValue("Edited", edited.Store().NewBoolean(true));
  EXPECT_NE(Save(edited).find("10 0 obj\n<<\n/Member true\n/Edited true\n>>\nendobj\n"), std::string::npos);
}

TEST(DocumentSave, HybridFilesLoseXRefStm) {
  TPdfBuilder builder = BasicObjects();
  // /XRefStm 9999 points at nothing, yet loading succeeds and keeps the key in the trailer.
  builder.Table("/Size 5 /Root 1 0 R /XRefStm 9999");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_NE(document.Trailer()->GetValue("XRefStm"), nullptr);
  const TSavedTable table = ReadSaved(Save(document));
  EXPECT_EQ(table.Trailer.find("XRefStm"), std::string::npos);
  // Saving removes the key from the document's own trailer as well as from the written copy.
  EXPECT_EQ(document.Trailer()->GetValue("XRefStm"), nullptr);
}

TEST(DocumentSave, GenerationsAreKept) {
  TPdfBuilder builder = BasicObjects();
  // Object 5 has generation 3, as the later "5 3 obj" check and FindIndObj(5, 3) show.
  builder.Object(5, "(three)", 3);
  builder.Table("/Size 6 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  std::string file = Save(document);
  TSavedTable table = ReadSaved(file);
  EXPECT_EQ(table.Lines[5].substr(10), " 00003 n \n");
  // Parsing the object makes later saves write it from its body instead of copying it. The entry
  // must keep generation 3 in both cases.
  document.FindIndObj(5, 3)->GetObject();
  file = Save(document);
  EXPECT_NE(file.find("5 3 obj\n(three)\nendobj\n"), std::string::npos);
  table = ReadSaved(file);
  EXPECT_EQ(table.Lines[5].substr(10), " 00003 n \n");
}

TEST(DocumentSave, SizeCoversEveryObjectWritten) {
  TPdfBuilder builder = BasicObjects();
  builder.Object(8, "(eight)");
  // /Size 3 understates the file, which has objects up to 8.
  builder.Table("/Size 3 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  const TSavedTable table = ReadSaved(Save(document));
  EXPECT_EQ(table.Count, 9);
  EXPECT_NE(table.Trailer.find("/Size 9\n"), std::string::npos) << table.Trailer;
  // Saving also raises the document's own trailer /Size to 9.
  EXPECT_EQ(document.Trailer()->GetInteger("Size", 0), 9);
}

TEST(DocumentSave, ObjectsAtWrongOffsetsAreWrittenParsed) {
  TPdfBuilder builder = BasicObjects();
  builder.Object(5, "(five)");
  builder.Table("/Size 6 /Root 1 0 R");
  // Three bytes of junk in front: the table's offsets are all short by three.
  TPDFDocument document(MakePageTree);
  // "%%\n" adds three bytes in front, so every table offset points three bytes early; loading must
  // still succeed.
  ASSERT_TRUE(document.LoadFromString("%%\n" + builder.Text()));
  const std::string file = Save(document);
  ReadSaved(file);
  EXPECT_NE(file.find("5 0 obj\n(five)\nendobj\n"), std::string::npos);
  ExpectQpdfAccepts(file);
}

TEST(DocumentSave, EncryptedObjectsAreWrittenAsRead) {
  TPdfBuilder builder = BasicObjects();
  builder.Object(5, "<< /Title <0011aabb> >>");
  builder.Object(8, "<< /Filter /Standard /V 2 /R 3 /Length 128 /O <00> /U <00> /P -4 >>");
  builder.Table("/Size 9 /Root 1 0 R /Info 5 0 R /Encrypt 8 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  // EncryptionStatus 1 is expected with no password given. The hex title must then appear
  // unchanged, and /Encrypt must stay in the trailer.
  EXPECT_EQ(document.EncryptionStatus(), 1);
  const std::string file = Save(document);
  EXPECT_NE(file.find("<< /Title <0011aabb> >>"), std::string::npos);
  EXPECT_NE(ReadSaved(file).Trailer.find("/Encrypt 8 0 R"), std::string::npos);
}

// A stream whose Write accepts at most four bytes per call and returns 0 for anything longer.
// Reads, seeks and sizes all report 0, and SetSize fails.
class TFailingStream final : public TZarvelStream {
public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t count) override { return count > 4 ? 0 : count; }
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
  int64_t Size() override { return 0; }
  bool SetSize(int64_t) override { return false; }
};

TEST(DocumentSave, FilesAndFailures) {
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  TFailingStream failing;
  // Saving to the failing stream must return false, and the same document must still save normally
  // afterwards.
  EXPECT_FALSE(document.SaveToStream(failing));
  const std::string text = Save(document);
  TTempDir dir;
  const std::string path = dir.File("out.pdf");
  WriteWholeFile(path, std::string(100000, 'z'));  // replaced, not overwritten in place
  ASSERT_TRUE(document.SaveToFile(Utf8ToUnicodeNoBom(path)));
  // The file must equal the saved text exactly, so none of the 100000 'z' bytes may survive past
  // its end.
  EXPECT_EQ(ReadWholeFile(path), text);
  // Both a directory path and an empty path fail.
  EXPECT_FALSE(document.SaveToFile(Utf8ToUnicodeNoBom(dir.Path())));
  EXPECT_FALSE(document.SaveToFile(u""));
  // Offsets are positions in the stream, which need not start empty.
  TZarvelMemoryStream stream;
  stream.WriteString("prefix");
  ASSERT_TRUE(document.SaveToStream(stream));
  EXPECT_TRUE(ReadSaved(stream.Data()).Ok);
  // After six bytes of "prefix", every offset grows by six. The bytes therefore differ from
  // "prefix" + text, while ReadSaved, which counts offsets from the start of the data, still finds
  // every header.
  EXPECT_NE(stream.Data(), "prefix" + text);
}

}  // namespace
}  // namespace zarvel
