// Attached files and named destinations of the document: files embedded and
// read back byte for byte, their names listed by pdfdetach (non-Latin-1 names
// too), dates in UTC, properties changed and removed, trees split into kids
// or looping read safely, named destinations in both forms in the name tree
// and the catalog, and those of a real pdflatex file, checked against pdfinfo
// and qpdf.
#include "core/ZarvelDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelUnicode.h"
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
using testing::TTimeZoneScope;
using testing::WriteWholeFile;

// W turns UTF-8 test text into the UTF-16 the document API takes, and U turns its UTF-16 answers
// back so they compare against plain string literals.
std::u16string W(std::string_view utf8) { return Utf8ToUnicode(utf8); }
std::string U(std::u16string_view text) { return UnicodeToUtf8(text); }

// Every byte value from 0 to 255, three times over (768 bytes), so that NUL, CR, LF and high bytes
// all have to survive embedding unchanged.
std::string AllBytes() {
  std::string bytes;
  for (int repeat = 0; repeat < 3; ++repeat)
    for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

// Lines of `text` that hold `part`.
int32_t CountLinesWith(const std::string& text, std::string_view part) {
  // A last line without a trailing newline still counts, a trailing newline adds no empty line
  // because start then equals the size, and empty text gives 0.
  int32_t count = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (std::string_view(text).substr(start, end - start).find(part) != std::string_view::npos) ++count;
    start = end + 1;
  }
  return count;
}

// Each test gets a fresh new document from SetUp and its own temporary folder, so no attachments
// or names carry over between tests.
class EmbeddedFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fDocument.NewDocument()); }

  // Embeds a file of that name and content under `key`.
  void Attach(std::string_view name, std::string_view content, std::string_view key, std::string_view mime) {
    // The file is written into the temporary folder first because AddEmbeddedFile reads it from
    // disk; a zero id means nothing was embedded, and only then is the file spec entered in the
    // tree under `key`.
    const std::string path = fDir.File(name);
    WriteWholeFile(path, content);
    const int32_t id = fDocument.AddEmbeddedFile(W(path), mime);
    ASSERT_NE(id, 0) << name;
    ASSERT_TRUE(fDocument.AddFileAttachment(UnicodeToPDFText(W(key), false), fDocument.FindEmbeddedFile(id)));
  }

  std::string Save(std::string_view name) {
    const std::string path = fDir.File(name);
    // EXPECT rather than ASSERT, so the path is still returned when saving fails.
    EXPECT_TRUE(fDocument.SaveToFile(W(path)));
    return path;
  }

  TTempDir fDir;
  TPDFDocument fDocument{MakePageTree};
};

// Name is the file name on disk and in the file spec, Key the name-tree key the file is filed
// under, and Mime its type (empty here for none).
struct TAttachmentCase {
  const char* Name;
  std::string Content;
  const char* Key;
  const char* Mime;
};

TEST_F(EmbeddedFiles, FilesComeBackByteForByteAndAreListedByName) {
  // The cases cover CRLF text, all byte values, empty content with no type, and names and keys in
  // Latin-1, Cyrillic and Japanese.
  const std::vector<TAttachmentCase> cases = {
      {"plain.txt", "hello\r\nworld\n", "Plain", "text/plain"},
      {"binary.bin", AllBytes(), "Binary", "application/octet-stream"},
      {"empty.dat", "", "Empty", ""},
      {"café.txt", "latin one", "Café", "text/plain"},
      {"данные.txt", "cyrillic", "Данные", "text/plain"},
      {"日本語.txt", "japanese", "日本語", "text/plain"},
  };
  for (const TAttachmentCase& c : cases) Attach(c.Name, c.Content, c.Key, c.Mime);
  const std::string saved = Save("attached.pdf");

  TPDFDocument loaded{MakePageTree};
  ASSERT_TRUE(loaded.LoadFromString(ReadWholeFile(saved)));
  ASSERT_EQ(loaded.EmbeddedFileCount(), static_cast<int32_t>(cases.size()));
  // The loaded tree lists entries in its own order, so each key (property 5) is mapped to its
  // 1-based index rather than assuming insertion order.
  std::map<std::string, int32_t> byKey;
  for (int32_t index = 1; index <= loaded.EmbeddedFileCount(); ++index)
    byKey[U(loaded.GetEmbeddedFileStrProperty(index, 5))] = index;
  for (const TAttachmentCase& c : cases) {
    ASSERT_EQ(byKey.count(c.Key), 1u) << c.Key;
    const int32_t index = byKey[c.Key];
    EXPECT_EQ(loaded.GetEmbeddedFileContent(index), c.Content) << c.Name;
    // In these tests property 1 is the file name and property 2 the type; integer property 5 is
    // the content size.
    EXPECT_EQ(U(loaded.GetEmbeddedFileStrProperty(index, 1)), c.Name);
    EXPECT_EQ(U(loaded.GetEmbeddedFileStrProperty(index, 2)), c.Mime);
    EXPECT_EQ(loaded.GetEmbeddedFileIntProperty(index, 5), static_cast<int32_t>(c.Content.size())) << c.Name;
    EXPECT_EQ(loaded.GetEmbeddedFileIntProperty(index, 1), 0);
  }
  // Older readers take the name from "F": it must keep every character too.
  auto* names = loaded.GetNames("EmbeddedFiles")->GetValueAs<TPDFArray>("Names");
  ASSERT_NE(names, nullptr);
  // The name array alternates key and file spec reference, so it holds two items per file and the
  // values sit at odd positions; (i + 1) / 2 turns position 3 into index 2.
  ASSERT_EQ(names->Count(), static_cast<int32_t>(2 * cases.size()));
  for (int32_t i = 1; i < names->Count(); i += 2) {
    auto* fileSpec = As<TPDFDictionary>(As<TPDFIndRef>(names->GetItem(i))->Resolve());
    ASSERT_NE(fileSpec, nullptr);
    const auto* f = fileSpec->GetValueAs<TPDFString>("F");
    const auto* uf = fileSpec->GetValueAs<TPDFString>("UF");
    ASSERT_TRUE(f && uf);
    EXPECT_EQ(f->GetUnicode(), uf->GetUnicode());
    EXPECT_EQ(U(uf->GetUnicode()), U(loaded.GetEmbeddedFileStrProperty((i + 1) / 2, 1)));
  }

  // The external checks run only when both tools are installed; everything above has already been
  // checked.
  if (!HasTool("pdfdetach") || !HasTool("qpdf")) GTEST_SKIP() << "pdfdetach or qpdf missing";
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved)), 0);
  std::string list;
  ASSERT_EQ(RunTool("pdfdetach -enc UTF-8 -list " + ShellQuote(saved), &list), 0);
  // Each listed file appears on a line holding ": ", so that count must equal the number of
  // attachments, and each name must appear exactly once.
  EXPECT_EQ(CountLinesWith(list, ": "), static_cast<int32_t>(cases.size())) << list;
  for (const TAttachmentCase& c : cases) EXPECT_EQ(CountLinesWith(list, c.Name), 1) << c.Name << "\n" << list;
  const std::string out = fDir.File("out");
  // The output folder is created first, then -saveall writes each attachment under its own name,
  // and every file is compared with what was embedded.
  ASSERT_EQ(RunTool("mkdir " + ShellQuote(out) + " && pdfdetach -enc UTF-8 -saveall -o " + ShellQuote(out) + " " +
                    ShellQuote(saved)),
            0);
  for (const TAttachmentCase& c : cases) EXPECT_EQ(ReadWholeFile(out + "/" + c.Name), c.Content) << c.Name;
}

TEST_F(EmbeddedFiles, FileDatesAreUtcWhateverTheLocalZone) {
  // A half-hour offset means a missing or wrong UTC conversion would show up in both hours and
  // minutes.
  const TTimeZoneScope zone("Asia/Kolkata");  // +05:30, never a whole hour
  const std::string path = fDir.File("dated.txt");
  WriteWholeFile(path, "dated");
  ASSERT_EQ(RunTool("touch -m -d '2021-03-04 05:06:07 UTC' " + ShellQuote(path)), 0);
  std::string birth;
  // Where the file system records no birth time, stat prints 0, and the creation date is expected
  // to equal the modification time set by touch; otherwise the birth time is formatted in UTC as a
  // PDF date.
  ASSERT_EQ(RunTool("stat -c %W " + ShellQuote(path), &birth), 0);
  std::string expectedCreation = "D:20210304050607Z";
  if (std::stoll(birth) > 0) {
    std::string formatted;
    ASSERT_EQ(RunTool("date -u -d @" + std::to_string(std::stoll(birth)) + " +D:%Y%m%d%H%M%SZ", &formatted), 0);
    // The output of date ends in a newline, which is cut off before comparing.
    expectedCreation = formatted.substr(0, formatted.find('\n'));
  }
  const int32_t id = fDocument.AddEmbeddedFile(W(path), "text/plain");
  ASSERT_NE(id, 0);
  ASSERT_TRUE(fDocument.AddFileAttachment("Dated", fDocument.FindEmbeddedFile(id)));
  // Property 4 is the modification date and property 3 the creation date, both written with a Z
  // suffix for UTC.
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 4)), "D:20210304050607Z");
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 3)), expectedCreation);
}

TEST_F(EmbeddedFiles, MissingFileAddsNothingAndBadArgumentsAreRefused) {
  // The object count is taken before the failing calls, so any object left behind by a refused
  // embed would show up.
  const int32_t objects = fDocument.GetObjectCount();
  EXPECT_EQ(fDocument.AddEmbeddedFile(W(fDir.File("absent.txt")), "text/plain"), 0);
  EXPECT_EQ(fDocument.AddEmbeddedFile(W(fDir.Path()), "text/plain"), 0);  // a folder
  EXPECT_EQ(fDocument.GetObjectCount(), objects);
  EXPECT_EQ(fDocument.FindEmbeddedFile(0), nullptr);
  EXPECT_EQ(fDocument.FindEmbeddedFile(12345678), nullptr);
  EXPECT_FALSE(fDocument.AddFileAttachment("Key", nullptr));

  // A document without "Names" has no files and no destinations.
  EXPECT_EQ(fDocument.EmbeddedFileCount(), 0);
  EXPECT_EQ(fDocument.GetNamedDestination("anything"), nullptr);
  EXPECT_EQ(fDocument.GetEmbeddedFileStrProperty(1, 5), u"");
  EXPECT_EQ(fDocument.GetEmbeddedFileContent(1), "");
  EXPECT_FALSE(fDocument.RemoveEmbeddedFile(1));
  EXPECT_FALSE(fDocument.SetEmbeddedFileStrProperty(1, 5, u"New"));
}

TEST_F(EmbeddedFiles, ExistingKeyIsRefusedAndTreeUnchanged) {
  Attach("a.txt", "first", "Same", "text/plain");
  // The tree's text is captured before the duplicate is tried, so the refusal must leave it
  // identical, not merely with the same count.
  const std::string before = fDocument.GetNames("EmbeddedFiles")->Text();
  const std::string path = fDir.File("b.txt");
  WriteWholeFile(path, "second");
  const int32_t id = fDocument.AddEmbeddedFile(W(path), "text/plain");
  EXPECT_FALSE(fDocument.AddFileAttachment("Same", fDocument.FindEmbeddedFile(id)));
  EXPECT_EQ(fDocument.GetNames("EmbeddedFiles")->Text(), before);
  EXPECT_EQ(fDocument.EmbeddedFileCount(), 1);
  EXPECT_EQ(fDocument.GetEmbeddedFileContent(1), "first");
}

TEST_F(EmbeddedFiles, PropertiesChangeOnlyWhereTheyExist) {
  Attach("a.txt", "alpha", "A", "text/plain");
  Attach("b.txt", "beta", "B", "");  // no "Subtype" to change
  // Changed is whether the setter reports a change: it is false for an unchanged value, a missing
  // Subtype, property 6, an index past the end, or a key another entry already has.
  struct TCase {
    int32_t Index;
    int32_t Property;
    const char* Value;
    bool Changed;
  } const cases[] = {
      {1, 1, "a.txt", false},        // same name
      {1, 1, "Ünïcödé 名前.txt", true},
      {1, 2, "text/csv", true},
      {2, 2, "text/csv", false},     // no Subtype
      {1, 3, "D:20200101000000Z", true},
      {1, 4, "D:20200202000000Z", true},
      {1, 6, "anything", false},
      {3, 1, "none.txt", false},     // no such index
      {1, 5, "A", false},            // same key
      {1, 5, "B", false},            // a key already there
  };
  for (const TCase& c : cases)
    EXPECT_EQ(fDocument.SetEmbeddedFileStrProperty(c.Index, c.Property, W(c.Value)), c.Changed)
        << c.Index << " " << c.Property << " " << c.Value;
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 1)), "Ünïcödé 名前.txt");
  auto* names = fDocument.GetNames("EmbeddedFiles")->GetValueAs<TPDFArray>("Names");
  auto* fileSpec = As<TPDFDictionary>(As<TPDFIndRef>(names->GetItem(1))->Resolve());
  ASSERT_NE(fileSpec, nullptr);
  // A new name has to go to both F and UF, so readers that use either one see the same string.
  for (const char* key : {"F", "UF"})
    EXPECT_EQ(U(fileSpec->GetValueAs<TPDFString>(key)->GetUnicode()), "Ünïcödé 名前.txt") << key;
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 2)), "text/csv");
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 3)), "D:20200101000000Z");
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 4)), "D:20200202000000Z");

  // A new key moves the entry to its place in key order.
  EXPECT_TRUE(fDocument.SetEmbeddedFileStrProperty(1, 5, u"C"));
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 5)), "B");
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(2, 5)), "C");
  EXPECT_EQ(fDocument.GetEmbeddedFileContent(2), "alpha");

  if (!HasTool("pdfdetach")) GTEST_SKIP() << "pdfdetach missing";
  const std::string saved = Save("renamed.pdf");
  std::string list;
  ASSERT_EQ(RunTool("pdfdetach -enc UTF-8 -list " + ShellQuote(saved), &list), 0);
  EXPECT_EQ(CountLinesWith(list, "Ünïcödé 名前.txt"), 1) << list;
}

TEST_F(EmbeddedFiles, RemovedFileLeavesTheTreeAndItsData) {
  Attach("a.txt", "alpha", "A", "text/plain");
  Attach("b.txt", "beta", "B", "text/plain");
  // Index 3 is past the end and index 0 is below the 1-based range, so both must be refused before
  // the real removal.
  EXPECT_FALSE(fDocument.RemoveEmbeddedFile(3));
  EXPECT_FALSE(fDocument.RemoveEmbeddedFile(0));
  ASSERT_TRUE(fDocument.RemoveEmbeddedFile(1));
  EXPECT_EQ(fDocument.EmbeddedFileCount(), 1);
  EXPECT_EQ(U(fDocument.GetEmbeddedFileStrProperty(1, 5)), "B");
  const std::string saved = Save("removed.pdf");
  // The saved bytes must not contain "alpha", so the removed file's data stream is gone, not just
  // its tree entry.
  EXPECT_EQ(ReadWholeFile(saved).find("alpha"), std::string::npos);

  if (!HasTool("pdfdetach") || !HasTool("qpdf")) GTEST_SKIP() << "pdfdetach or qpdf missing";
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved)), 0);
  std::string list;
  ASSERT_EQ(RunTool("pdfdetach -list " + ShellQuote(saved), &list), 0);
  EXPECT_EQ(CountLinesWith(list, "a.txt"), 0) << list;
  EXPECT_EQ(CountLinesWith(list, "b.txt"), 1) << list;
}

// A file whose "EmbeddedFiles" tree is split into two kids, one of them
// nested; `loop` makes the nested kid list the root again.
std::string EmbeddedFilesSplitTreeFile(bool loop) {
  // Objects 10 to 15 are three pairs of a file spec and its data stream (10/11, 12/13, 14/15),
  // which is why the trailer's Size is 16.
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles 4 0 R >> >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(4, "<< /Kids [5 0 R 6 0 R] >>")
      .Object(5, "<< /Limits [(a) (b)] /Names [(a) 10 0 R (b) 12 0 R] >>")
      .Object(6, std::string("<< /Limits [(c) (c)] /Kids [7 0 R") + (loop ? " 4 0 R" : "") + "] >>")
      .Object(7, "<< /Limits [(c) (c)] /Names [(c) 14 0 R] >>");
  int32_t number = 10;
  for (const char* content : {"first", "second", "third"}) {
    pdf.Object(number, "<< /Type /Filespec /F (" + std::string(content) + ".txt) /EF << /F " +
                           std::to_string(number + 1) + " 0 R >> >>");
    // Length is the content's byte count, and the newline after the data comes before endstream,
    // outside the counted bytes.
    pdf.Object(number + 1, "<< /Length " + std::to_string(std::string_view(content).size()) + " >>\nstream\n" +
                               content + "\nendstream");
    number += 2;
  }
  pdf.Table("/Size 16 /Root 1 0 R");
  return pdf.Text();
}

TEST_F(EmbeddedFiles, SplitAndLoopingTreesAreReadInOrderAndFlattenedOnChange) {
  // Both layouts must give exactly a, b, c in key order; with the loop, a count of 3 shows the
  // root reached again through kid 6 is not read a second time.
  for (const bool loop : {false, true}) {
    TPDFDocument loaded{MakePageTree};
    ASSERT_TRUE(loaded.LoadFromString(EmbeddedFilesSplitTreeFile(loop))) << loop;
    ASSERT_EQ(loaded.EmbeddedFileCount(), 3) << loop;
    const char* keys[] = {"a", "b", "c"};
    const char* contents[] = {"first", "second", "third"};
    for (int32_t index = 1; index <= 3; ++index) {
      EXPECT_EQ(U(loaded.GetEmbeddedFileStrProperty(index, 5)), keys[index - 1]);
      EXPECT_EQ(loaded.GetEmbeddedFileContent(index), contents[index - 1]);
      EXPECT_EQ(U(loaded.GetEmbeddedFileStrProperty(index, 1)), std::string(contents[index - 1]) + ".txt");
    }
    // Index 4 is past the end and must give empty content rather than fail.
    EXPECT_EQ(loaded.GetEmbeddedFileContent(4), "");

    // Renaming enters the pair in a tree of one leaf, in key order.
    ASSERT_TRUE(loaded.SetEmbeddedFileStrProperty(1, 5, u"d"));
    EXPECT_EQ(loaded.GetNames("EmbeddedFiles")->GetValue("Kids"), nullptr);
    const char* renamed[] = {"b", "c", "d"};
    for (int32_t index = 1; index <= 3; ++index)
      EXPECT_EQ(U(loaded.GetEmbeddedFileStrProperty(index, 5)), renamed[index - 1]) << loop;
    EXPECT_EQ(loaded.GetEmbeddedFileContent(3), "first");

    // continue rather than GTEST_SKIP, so the looping case still runs its in-memory checks when
    // qpdf is missing.
    if (!HasTool("qpdf")) continue;
    const std::string saved = fDir.File(loop ? "loop.pdf" : "split.pdf");
    ASSERT_TRUE(loaded.SaveToFile(W(saved)));
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved)), 0) << loop;
  }
}

// Named destinations in both of their forms (the array itself, or a
// dictionary with "D"), in a name tree whose root lists itself as a kid, and
// in the catalog's older "Dests" dictionary; "direct" is in both, and the
// tree's answer wins.
std::string NamedDestinationsFile() {
  TPdfBuilder pdf;
  // Object 4 lists itself as a kid, "notarray" points with D at the plain number 8, and "oldbad"
  // in the catalog's Dests is the integer 12, so neither of those two can give a destination.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> /Dests 11 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(4, "<< /Kids [5 0 R 4 0 R] >>")
      .Object(5, "<< /Limits [(a) (z)] /Names [(direct) [3 0 R /Fit] (indirect) 6 0 R (notarray) << /D 8 >> "
                 "(refarray) 10 0 R (viad) << /D 7 0 R >>] >>")
      .Object(6, "<< /D [9 0 R /XYZ 0 100 0] >>")
      .Object(7, "[3 0 R /FitH 150]")
      .Object(9, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(10, "[9 0 R /FitV 20]")
      .Object(11, "<< /direct [9 0 R /FitB] /old [9 0 R /FitBH 30] /oldd << /D [3 0 R /FitR 1 2 3 4] >> "
                  "/oldbad 12 >>");
  pdf.Table("/Size 12 /Root 1 0 R");
  return pdf.Text();
}

TEST_F(EmbeddedFiles, DestinationsAreFoundAsArraysOrDictionariesWithDInTheTreeOrTheCatalog) {
  const std::string file = NamedDestinationsFile();
  ASSERT_TRUE(fDocument.LoadFromString(file));
  // For "direct" the tree points at page 3 with Fit and Dests at page 9 with FitB, so the expected
  // 3 and Fit show that the tree's answer wins.
  const struct {
    const char* Name;
    int32_t Page;  // object number of the target page; 0: not found
    const char* Type;
  } cases[] = {{"direct", 3, "Fit"},    {"indirect", 9, "XYZ"}, {"viad", 3, "FitH"},  {"refarray", 9, "FitV"},
               {"old", 9, "FitBH"},     {"oldd", 3, "FitR"},    {"notarray", 0, ""},  {"oldbad", 0, ""},
               {"none", 0, ""}};
  // pdfinfo lists every name of both places, with the page number and type.
  std::map<std::string, std::vector<std::pair<int32_t, std::string>>> listed;
  const bool checkTool = HasTool("pdfinfo");
  if (checkTool) {
    const std::string path = fDir.File("dests.pdf");
    WriteWholeFile(path, file);
    for (const auto& dest : testing::PdfInfoDestinations(path)) listed[dest.Name].emplace_back(dest.Page, dest.Type);
  }
  for (const auto& c : cases) {
    TPDFArray* dest = fDocument.GetNamedDestination(c.Name);
    if (c.Page == 0) {
      EXPECT_EQ(dest, nullptr) << c.Name;
      if (checkTool) {
        // A name this code cannot resolve must not be listed by pdfinfo either.
        EXPECT_EQ(listed.count(c.Name), 0u) << c.Name;
      }
      continue;
    }
    ASSERT_NE(dest, nullptr) << c.Name;
    // A destination array holds the page reference at item 0 and the fit type name at item 1.
    ASSERT_GE(dest->Count(), 2);
    auto* type = As<TPDFName>(dest->GetItem(1));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetValue(), c.Type) << c.Name;
    auto* page = As<TPDFIndRef>(dest->GetItem(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->RefNumber(), c.Page) << c.Name;
    if (!checkTool) continue;
    // Pages Kids lists object 3 first and object 9 second, which gives page numbers 1 and 2;
    // std::find accepts any matching listing.
    const std::pair<int32_t, std::string> seen{c.Page == 3 ? 1 : 2, c.Type};
    const auto& forName = listed[c.Name];
    EXPECT_NE(std::find(forName.begin(), forName.end(), seen), forName.end()) << c.Name;
  }
}

// Page object numbers in page order, from qpdf's "pages" list: each page's
// "object" line comes right before its "outlines" line.
std::vector<int32_t> QpdfPageObjects(const std::string& json) {
  // This relies on qpdf's pretty-printed JSON placing each page's "object" line directly before
  // its "outlines" line.
  std::vector<int32_t> pages;
  std::string last;
  size_t start = 0;
  while (start < json.size()) {
    size_t end = json.find('\n', start);
    if (end == std::string::npos) end = json.size();
    const std::string line = json.substr(start, end - start);
    if (line.find("\"outlines\":") != std::string::npos && !last.empty()) {
      const size_t quote = last.find("\"object\": \"");
      // The 11 characters of `"object": "` are skipped, and stoi reads the leading object number
      // from a value like "3 0 R".
      if (quote != std::string::npos) pages.push_back(std::stoi(last.substr(quote + 11)));
    }
    last = line;
    start = end + 1;
  }
  return pages;
}

TEST_F(EmbeddedFiles, NamedDestinationsOfARealFileResolveToTheirPages) {
  // A file produced by pdflatex that is present only when the R manuals are installed; the test is
  // skipped when it cannot be read.
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  if (!HasTool("qpdf") || !HasTool("pdfinfo") || ReadWholeFile(path).empty())
    GTEST_SKIP() << "qpdf, pdfinfo or the R manuals missing";
  std::string json;
  ASSERT_EQ(RunTool("qpdf --json --json-key=pages " + ShellQuote(path), &json), 0);
  const std::vector<int32_t> pages = QpdfPageObjects(json);
  ASSERT_FALSE(pages.empty());
  const auto dests = testing::PdfInfoDestinations(path);
  ASSERT_TRUE(fDocument.LoadFromString(ReadWholeFile(path)));

  int32_t checked = 0;
  // pdfinfo gives 1-based page numbers, which qpdf's page list turns into page object numbers to
  // compare with each destination's reference.
  for (const auto& [page, type, name] : dests) {
    TPDFArray* dest = fDocument.GetNamedDestination(name);
    ASSERT_NE(dest, nullptr) << name;
    auto* ref = As<TPDFIndRef>(dest->GetItem(0));
    ASSERT_NE(ref, nullptr) << name;
    ASSERT_GE(page, 1);
    ASSERT_LE(page, static_cast<int32_t>(pages.size()));
    EXPECT_EQ(ref->RefNumber(), pages[static_cast<size_t>(page - 1)]) << name;
    ++checked;
  }
  // More than 100 checked names shows the destination list was read in full rather than coming
  // back short.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace zarvel
