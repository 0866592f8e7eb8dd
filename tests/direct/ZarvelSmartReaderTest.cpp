/*
 * Tests TSmartPDFReader on PDF text held in memory, built with TPdfBuilder or written out by hand.
 * The cases cover header lines, classic cross-reference entries of 19 and 21 bytes, and
 * incremental updates chained by /Prev. They also cover offsets that are shifted or that land
 * inside another object, self-referring /Prev and /Length values, hybrid files with an XRefStm
 * stream, the update trailer, and files qpdf rewrote. Each file is opened through TOpenedReader,
 * and its objects are fetched by number with GetCachedObject.
 */
#include "direct/ZarvelSmartReader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStreams.h"
#include "tests/direct/ZarvelDirectTestSupport.h"
#include "tests/support/ZarvelObjectTestSupport.h"

namespace zarvel {
namespace {

using testing::Flat;
using testing::Num;
using testing::Padded;
using testing::TPdfBuilder;
using testing::TTempDir;

// Keeps a memory stream and the reader opened on it together, so one expression opens a whole file
// for a test.
struct TOpenedReader {
  explicit TOpenedReader(std::string text) : Stream(std::move(text)), Reader(Stream) {}
  // Declared before Reader on purpose: members are built in declaration order, so the stream
  // already holds the text when the reader is constructed from it.
  TZarvelMemoryStream Stream;
  TSmartPDFReader Reader;
};

TEST(SmartReaderTest, ReadsHeaderChainAndObjectsByPosition) {
  TOpenedReader file(testing::ThreePageFile());
  TSmartPDFReader& reader = file.Reader;
  ASSERT_EQ(reader.Status(), TSmartPDFReader::stOpened);
  EXPECT_EQ(reader.Version(), "1.4");
  EXPECT_EQ(reader.HighestObjectNumber(), 10);
  EXPECT_EQ(Flat(reader.GetCachedObject(3)), "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>");
  // The last object before the table ends where the table starts.
  EXPECT_EQ(Flat(reader.GetCachedObject(10)), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  auto* content = As<TPDFStream>(reader.GetCachedObject(6));
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetDecodedData(), "BT /F1 12 Tf 20 100 Td (Page one) Tj ET");
  // One copy per number, however often it is read.
  EXPECT_EQ(reader.GetCachedObject(3), reader.GetCachedObject(3));
  // Numbers outside 1..HighestObjectNumber give null rather than an object.
  EXPECT_EQ(reader.GetCachedObject(0), nullptr);
  EXPECT_EQ(reader.GetCachedObject(11), nullptr);
  // The Info entry is a reference in the trailer; FindTrailerDictionary returns the dictionary it
  // resolves to.
  EXPECT_EQ(Flat(reader.FindTrailerDictionary("Info")), "<< /Title (Three pages) /Author (Zarvel tests) >>");
  EXPECT_EQ(reader.FindTrailerReference("Root")->RefNumber(), 1);
}

TEST(SmartReaderTest, HeaderChecks) {
  struct TCase {
    std::string Header;
    uint8_t Status;
    std::string Version;
  };
  // The header may follow other text on the first line and still open, as "1.3" shows; a
  // three-part version is refused, and so is a header pushed 1100 bytes into the file.
  const TCase cases[] = {
      {"%!PS-Adobe-3.0 PDF-1.3\n", TSmartPDFReader::stOpened, "1.3"},
      {"%PDF-1.4.2\n", TSmartPDFReader::stBadHeader, ""},
      {"not a pdf\n", TSmartPDFReader::stBadHeader, ""},
      {std::string(1100, ' ') + "%PDF-1.4\n", TSmartPDFReader::stBadHeader, ""},
  };
  for (const TCase& c : cases) {
    TPdfBuilder pdf(c.Header);
    pdf.Object(1, "<< /Type /Catalog  >>");
    pdf.Table("/Size 2 /Root 1 0 R");
    TOpenedReader file(pdf.Text());
    EXPECT_EQ(file.Reader.Status(), c.Status) << c.Header;
    if (c.Status == TSmartPDFReader::stOpened) {
      EXPECT_EQ(file.Reader.Version(), c.Version);
    }
  }
}

// A classic section with entries of other widths than 20 bytes.
std::string TableOfWidth(const std::string& lineEnd) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R  >>");
  pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0  >>");
  std::string text = pdf.Text();
  const auto one = text.find("1 0 obj");
  const auto two = text.find("2 0 obj");
  // The table starts where the object text ends; startxref must name this position.
  const auto at = static_cast<int64_t>(text.size());
  // Each entry is 10 digits, a space, 5 digits, a space and a type letter, which makes 18 bytes,
  // so a "\n" end makes 19-byte entries and " \r\n" makes 21.
  text += "xref\n0 3\n0000000000 65535 f" + lineEnd;
  text += Padded(static_cast<int64_t>(one), 10) + " 00000 n" + lineEnd;
  text += Padded(static_cast<int64_t>(two), 10) + " 00000 n" + lineEnd;
  text += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + Num(at) + "\n%%EOF\n";
  return text;
}

TEST(SmartReaderTest, EntriesOf19And21Bytes) {
  for (const std::string lineEnd : {"\n", " \r\n"}) {
    TOpenedReader file(TableOfWidth(lineEnd));
    ASSERT_EQ(file.Reader.Status(), TSmartPDFReader::stOpened);
    EXPECT_EQ(Flat(file.Reader.GetCachedObject(2)), "<< /Type /Pages /Kids [] /Count 0 >>");
  }
}

// An update whose free entry hides object 3 of the original section.
TEST(SmartReaderTest, NewerFreeEntryHidesOlderObject) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog  >>");
  pdf.Object(3, "(old)");
  // Table returns where that section starts, which later serves as the update's /Prev.
  const int64_t first = pdf.Table("/Size 4 /Root 1 0 R");
  pdf.Object(1, "<< /Type /Catalog /Changed true  >>");
  std::string text = pdf.Text();
  // rfind picks the newer catalog written after the first table, not the original one.
  const auto catalog = static_cast<int64_t>(text.rfind("1 0 obj"));
  const auto at = static_cast<int64_t>(text.size());
  // The update has two subsections: objects 0 and 1, then object 3 alone, entered as free with
  // generation 1.
  text += "xref\n0 2\n0000000000 65535 f \n" + Padded(catalog, 10) + " 00000 n \n3 1\n0000000000 00001 f \n";
  text += "trailer\n<< /Size 4 /Root 1 0 R /Prev " + Num(first) + " >>\nstartxref\n" + Num(at) + "\n%%EOF\n";
  TOpenedReader file(text);
  ASSERT_EQ(file.Reader.Status(), TSmartPDFReader::stOpened);
  EXPECT_EQ(Flat(file.Reader.GetCachedObject(1)), "<< /Type /Catalog /Changed true >>");
  // The newest section's free entry wins over the older in-use entry for the same number.
  EXPECT_EQ(file.Reader.GetCachedObject(3), nullptr);
  EXPECT_EQ(file.Reader.StartXRef(), at);
  // One trailer per section: the update's and the one reached through /Prev.
  EXPECT_EQ(file.Reader.Trailers().size(), 2u);
}

// Bytes added after the header line leave every offset early by as many:
// into the tail of the object before (a stream length's digits), or onto a
// short object's header there. Each object still finds its own header, and
// its text reaches its own end.
TEST(SmartReaderTest, OffsetsMadeEarlyByBytesAddedAfterTheHeader) {
  const std::string data = "BT /F1 12 Tf 72 700 Td (kept) Tj ET";
  const std::string seven = "(seven, the last object before the table)";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  pdf.Object(5, "<< /Length 6 0 R >>\nstream\n" + data + "\nendstream");
  pdf.Object(6, Num(static_cast<int64_t>(data.size())));
  pdf.Object(7, seven);
  pdf.Table("/Size 8 /Root 1 0 R");
  const std::string made = pdf.Text();
  // Position just past the header line, where the extra bytes go.
  const size_t headerEnd = made.find('\n') + 1;
  // For 1 byte a lone newline; otherwise "%" plus added-2 dashes plus "\n", e.g. added 10 gives
  // "%" + 8 dashes + "\n", exactly 10 bytes.
  for (const size_t added : {1, 10, 18, 40, 63}) {
    const std::string line = added == 1 ? "\n" : "%" + std::string(added - 2, '-') + "\n";
    // The table is copied unchanged, so every recorded offset now points `added` bytes before its
    // object.
    TOpenedReader file(made.substr(0, headerEnd) + line + made.substr(headerEnd));
    ASSERT_EQ(file.Reader.Status(), TSmartPDFReader::stOpened) << added;
    auto* content = As<TPDFStream>(file.Reader.GetCachedObject(5));
    ASSERT_NE(content, nullptr) << added;
    EXPECT_EQ(content->GetDecodedData(), data) << added;
    EXPECT_EQ(Flat(file.Reader.GetCachedObject(6)), Num(static_cast<int64_t>(data.size()))) << added;
    EXPECT_EQ(Flat(file.Reader.GetCachedObject(7)), seven) << added;
    EXPECT_EQ(Flat(file.Reader.GetCachedObject(2)), "<< /Type /Pages /Kids [] /Count 0 >>") << added;
  }
}

// An update's offset that lands inside another object, as loading reads it:
// it names no object, and the object it lands in is read whole.
TEST(SmartReaderTest, AnOffsetInsideAnotherObjectCutsNothing) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R\n4 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R >>");
  const int64_t first = pdf.Table("/Size 5 /Root 1 0 R");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>");
  // Points just after the line break inside object 2's Kids array, at the text "4 0 R", which
  // starts like an object header but is only a reference; inside-8 lands earlier in the same
  // array.
  const auto inside = static_cast<int64_t>(pdf.Text().find("\n4 0 R", static_cast<size_t>(pdf.Offset(2)))) + 1;
  for (const int64_t offset : {inside, inside - 8}) {
    // A fresh copy per offset, so each run has exactly one update section on top of the original.
    TPdfBuilder update = pdf;
    // The update moves object 3 to its rewritten copy and claims object 5 lies at the offset
    // inside object 2.
    update.Table({pdf.InUse(3), {5, offset, 0, 'n'}}, "/Size 6 /Root 1 0 R /Prev " + Num(first));
    TOpenedReader file(update.Text());
    ASSERT_EQ(file.Reader.Status(), TSmartPDFReader::stOpened);
    EXPECT_EQ(Flat(file.Reader.GetCachedObject(2)), "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") << offset;
    // An offset that finds no "5 0 obj" there yields no object 5.
    EXPECT_EQ(file.Reader.GetCachedObject(5), nullptr) << offset;
    EXPECT_EQ(Flat(file.Reader.GetCachedObject(3)), "<< /Type /Page /Parent 2 0 R /Rotate 90 >>");
  }
}

TEST(SmartReaderTest, PrevLoopStops) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog  >>");
  std::string text = pdf.Text();
  const auto at = static_cast<int64_t>(text.size());
  text += "xref\n0 2\n0000000000 65535 f \n0000000015 00000 n \n";
  // /Prev names this very section, so following the chain would return to it forever; opening must
  // still finish.
  text += "trailer\n<< /Size 2 /Root 1 0 R /Prev " + Num(at) + " >>\nstartxref\n" + Num(at) + "\n%%EOF\n";
  TOpenedReader file(text);
  EXPECT_EQ(file.Reader.Status(), TSmartPDFReader::stOpened);
  EXPECT_EQ(Flat(file.Reader.GetCachedObject(1)), "<< /Type /Catalog >>");
}

TEST(SmartReaderTest, StreamLengthThatRefersToItselfGivesNoLoop) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog  >>");
  // The stream's /Length refers to object 2, the stream itself.
  pdf.Object(2, "<< /Length 2 0 R >>\nstream\nabc\nendstream");
  pdf.Table("/Size 3 /Root 1 0 R");
  TOpenedReader file(pdf.Text());
  auto* stream = As<TPDFStream>(file.Reader.GetCachedObject(2));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Data(), "abc");
}

// A hybrid file: the classic table lists the object-stream member 5 as
// free; the "XRefStm" stream of the same section lists it as compressed.
std::string HybridFile() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R  >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1  >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]  >>");
  // "5 0 " is the member's number and offset, 4 bytes, which is why /First is 4: the dictionary
  // begins right after them.
  const std::string members = "5 0 << /Title (Hybrid) >>";
  pdf.Object(4, "<< /Type /ObjStm /N 1 /First 4 /Length " + Num(static_cast<int64_t>(members.size())) +
                    " >>\nstream\n" + members + "\nendstream");
  // One row of 4 bytes, matching /W [1 2 1] with /Index [5 1], which covers object 5 only.
  const std::string rows("\x02\x00\x04\x00", 4);
  pdf.Object(6, "<< /Type /XRef /Size 7 /W [1 2 1] /Index [5 1] /Length 4 >>\nstream\n" + rows + "\nendstream");
  std::string text = pdf.Text();
  // Offset of the line after the newline that precedes "n 0 obj", i.e. where that object's header
  // begins.
  const auto offsetOf = [&](int32_t n) { return static_cast<int64_t>(text.find("\n" + Num(n) + " 0 obj") + 1); };
  const auto at = static_cast<int64_t>(text.size());
  text += "xref\n0 7\n0000000000 65535 f \n";
  for (int32_t n = 1; n <= 6; ++n)
    text += n == 5 ? std::string("0000000000 00001 f \n") : Padded(offsetOf(n), 10) + " 00000 n \n";
  text += "trailer\n<< /Size 7 /Root 1 0 R /Info 5 0 R /XRefStm " + Num(offsetOf(6)) + " >>\nstartxref\n" +
          Num(at) + "\n%%EOF\n";
  return text;
}

TEST(SmartReaderTest, HybridFileFollowsXRefStm) {
  TOpenedReader file(HybridFile());
  ASSERT_EQ(file.Reader.Status(), TSmartPDFReader::stOpened);
  // Compressed and generation 0 show the XRefStm entry took precedence over the classic free
  // entry.
  EXPECT_TRUE(file.Reader.IsCompressed(5));
  EXPECT_EQ(file.Reader.GetGeneration(5), 0);
  EXPECT_EQ(Flat(file.Reader.FindTrailerDictionary("Info")), "<< /Title (Hybrid) >>");
  // The update trailer is a classic one that no longer points at old data.
  file.Reader.WriteUpdateTrailer(6);
  const std::string trailer = Flat(file.Reader.Trailer());
  EXPECT_EQ(trailer.find("XRefStm"), std::string::npos) << trailer;
  EXPECT_NE(trailer.find("/Size 7"), std::string::npos) << trailer;
}

TEST(SmartReaderTest, UpdateTrailerMakesTwoEqualIdentifiersOnce) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog  >>");
  pdf.Table("/Size 2 /Root 1 0 R");
  TOpenedReader file(pdf.Text());
  int32_t calls = 0;
  // Counts how often the reader reports a new file identifier.
  file.Reader.OnIDChanged = [&] { ++calls; };
  file.Reader.WriteUpdateTrailer(1);
  const auto* ids = As<TPDFArray>(file.Reader.Trailer()->GetValue("ID"));
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->Count(), 2);
  EXPECT_EQ(Flat(ids->GetItem(0)), Flat(ids->GetItem(1)));
  EXPECT_EQ(As<TPDFString>(ids->GetItem(0))->GetValue().size(), 16u);
  // The file had no /ID; both halves are the same fresh 16-byte string, and the callback fired
  // once.
  EXPECT_EQ(calls, 1);
}

// Objects read through object streams and a linearized layout agree with
// what qpdf shows of them.
TEST(SmartReaderTest, AgreesWithQpdfOnObjectStreamsAndLinearizedFiles) {
  TTempDir dir;
  const std::string input = dir.File("in.pdf");
  testing::WriteWholeFile(input, testing::ThreePageFile());
  for (const std::string arguments : {"--object-streams=generate", "--linearize"}) {
    const std::string made = testing::QpdfMade(dir, input, "made.pdf", arguments);
    // An empty result means qpdf could not be run, so the test is skipped rather than failed.
    if (made.empty()) GTEST_SKIP() << "qpdf is not installed";
    TZarvelMemoryStream stream(testing::ReadWholeFile(made));
    TSmartPDFReader reader(stream);
    ASSERT_EQ(reader.Status(), TSmartPDFReader::stOpened) << arguments;
    int32_t checked = 0;
    for (int32_t n = 1; n <= reader.HighestObjectNumber(); ++n) {
      auto* stream = As<TPDFStream>(reader.GetCachedObject(n));
      // Cross-reference and object streams describe the file's layout, not page data, so only the
      // other streams are compared.
      if (!stream || stream->Dictionary()->GetTypeName() == "XRef" || stream->Dictionary()->GetTypeName() == "ObjStm")
        continue;
      std::string expected;
      testing::RunTool("qpdf --show-object=" + Num(n) + " --filtered-stream-data " + testing::ShellQuote(made),
                       &expected);
      EXPECT_EQ(stream->GetDecodedData(), expected) << arguments << " object " << n;
      ++checked;
    }
    // The three-page file's content streams must survive both rewrites, so at least 3 comparisons
    // must have run.
    EXPECT_GE(checked, 3) << arguments;
  }
}

}  // namespace
}  // namespace zarvel
