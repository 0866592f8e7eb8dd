// Page labels: the number styles, the ranges of the "PageLabels" tree (split
// into kids too), bounds against start numbers from hostile files, and the
// written tree as qpdf reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelPageLabels.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

TEST(PageLabelsTest, NumberStyles) {
  struct TCase {
    int64_t N;
    const char* Roman;
    const char* Letters;
  };
  // nullptr skips that style for that number. Letters repeat one letter: (N-1)/26+1 copies of
  // letter (N-1)%26. Worked: 28 gives 27/26 = 1, so two copies, and 27%26 = 1 gives 'B', which
  // makes "BB". Zero, negatives and numbers too large fall back to plain digits.
  const TCase cases[] = {
      {1, "I", "A"},
      {4, "IV", "D"},
      {9, "IX", "I"},
      {14, "XIV", "N"},
      {26, "XXVI", "Z"},
      {27, "XXVII", "AA"},
      {28, "XXVIII", "BB"},
      {49, "XLIX", "WW"},
      {53, "LIII", "AAA"},
      {1994, "MCMXCIV", nullptr},
      {4000, "MMMM", "4000"},
      {99999, nullptr, "99999"},
      {100000, "100000", "100000"},
      {0, "0", "0"},
      {-3, "-3", "-3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.N);
    if (c.Roman) {
      EXPECT_EQ(RomanLabel(c.N), c.Roman);
    }
    if (c.Letters) {
      EXPECT_EQ(LetterLabel(c.N), c.Letters);
    }
  }
  // Roman has no symbol above M, so thousands repeat M: 99999 is 99 M followed by CMXCIX for 999.
  EXPECT_EQ(RomanLabel(99999), std::string(99, 'M') + "CMXCIX");
  // Worked: 1993/26 = 76 gives 77 copies, and 1993%26 = 17 gives 'R'.
  EXPECT_EQ(LetterLabel(1994), std::string(77, 'R'));
  // The longest letter label: 100 letters; one more would be 101.
  EXPECT_EQ(LetterLabel(2600), std::string(100, 'Z'));
  // 2601 would need 2600/26+1 = 101 letters, over the limit of 100, so the label falls back to
  // digits.
  EXPECT_EQ(LetterLabel(2601), "2601");
}

// Turns the UTF-16 label into UTF-8, so it can be compared with plain narrow literals.
std::string Utf8Label(TPDFDocument& document, int32_t page) { return UnicodeToUtf8(GetPageLabel(document, page)); }

// Pages are counted from 1. A label is the range's prefix plus the number start + (page - first
// page of the range) in the range's style. Worked: page 8 in the decimal range from page 5 with
// start 1 gives 1 + 3 = 4. Without any range the label is the page number.
TEST(PageLabelsTest, RangesDecideTheLabel) {
  TPDFDocument document({});
  ASSERT_TRUE(document.NewDocument());
  EXPECT_EQ(Utf8Label(document, 7), "7");
  // "r" with start 0 still labels page 1 as "i", so a start of 0 counts as 1.
  ASSERT_TRUE(AddPageLabels(document, 1, "r", 0, u""));
  ASSERT_TRUE(AddPageLabels(document, 5, "D", 1, u""));
  // An empty style writes the prefix alone, with no number.
  ASSERT_TRUE(AddPageLabels(document, 9, "", 0, u"A-"));
  ASSERT_TRUE(AddPageLabels(document, 12, "a", 27, u"Anh\u00e4ng "));
  // Added after a later range: kept in key order all the same.
  ASSERT_TRUE(AddPageLabels(document, 3, "R", 10, u"P"));
  // Page 0 is refused because ranges start at page 1.
  EXPECT_FALSE(AddPageLabels(document, 0, "D", 1, u""));
  struct TCase {
    int32_t Page;
    const char* Label;
  };
  const TCase cases[] = {{1, "i"},
                         {2, "ii"},
                         {3, "PX"},
                         {4, "PXI"},
                         {5, "1"},
                         {8, "4"},
                         {9, "A-"},
                         {11, "A-"},
                         {12, "Anh\xC3\xA4ng aa"},
                         {13, "Anh\xC3\xA4ng bb"}};
  // Worked: page 13 lies in the range from page 12 with start 27, so it gets 28, which is "bb" in
  // lower-case letters.
  for (const TCase& c : cases) EXPECT_EQ(Utf8Label(document, c.Page), c.Label) << "page " << c.Page;
  // The same first page again replaces that range.
  ASSERT_TRUE(AddPageLabels(document, 5, "A", 0, u""));
  // Page 6 in the new range gets 0 counted as 1, plus 1, which is 2 and so "B".
  EXPECT_EQ(Utf8Label(document, 6), "B");
  // With every range cleared, labels fall back to plain page numbers.
  ClearPageLabels(document);
  EXPECT_EQ(Utf8Label(document, 6), "6");
}

// Start numbers come from the file: huge ones must not build huge labels,
// and ones of 0 or below count as 1.
TEST(PageLabelsTest, HostileStartNumbersAreBounded) {
  struct TCase {
    const char* Range;
    const char* Page1;
    const char* Page3;
  };
  // Page 3 lies past the single page, yet it still gets a label from the range. Starts too large
  // for letters or Roman fall back to digits. 99999999999 is capped at 2147483647, and page 3 then
  // gives 2147483649 with no wrap. A start that is not a positive number counts as 1. An unknown
  // style writes decimal, and a /P that is not a string adds no prefix.
  const TCase cases[] = {
      {"<< /S /A /St 2147483647 >>", "2147483647", "2147483649"},
      {"<< /S /a /St 99999999999 >>", "2147483647", "2147483649"},
      {"<< /S /R /St 2147483647 >>", "2147483647", "2147483649"},
      {"<< /S /D /St -5 >>", "1", "3"},
      {"<< /S /A /St 0 >>", "A", "C"},
      {"<< /S /D /St (7) >>", "1", "3"},
      {"<< /S /Q >>", "1", "3"},
      {"<< /S /D /P 5 >>", "1", "3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Range);
    TPdfBuilder pdf;
    // The catalog's inline /Nums points at object 4, which holds the range under test for page
    // index 0.
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 4 0 R] >> >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    pdf.Object(4, c.Range);
    pdf.Table("/Size 5 /Root 1 0 R");
    TPDFDocument document({});
    ASSERT_TRUE(document.LoadFromString(pdf.Text()));
    EXPECT_EQ(Utf8Label(document, 1), c.Page1);
    EXPECT_EQ(Utf8Label(document, 3), c.Page3);
  }
}

TEST(PageLabelsTest, WrittenTreeReadsBackInQpdf) {
  // The test is skipped rather than failed when qpdf is not installed.
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 10 10] >>");
  // The pages take their MediaBox from the Pages node.
  for (int32_t page = 3; page <= 5; ++page) pdf.Object(page, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Table("/Size 6 /Root 1 0 R");
  TPDFDocument document({});
  ASSERT_TRUE(document.LoadFromString(pdf.Text()));
  ASSERT_TRUE(AddPageLabels(document, 1, "r", 0, u""));
  ASSERT_TRUE(AddPageLabels(document, 3, "D", 5, u"B-"));
  std::string saved;
  ASSERT_TRUE(document.SaveToString(saved));
  TTempDir dir;
  const std::string file = dir.File("labels.pdf");
  WriteWholeFile(file, saved);
  std::string json;
  ASSERT_EQ(RunTool("qpdf --json --json-key=pagelabels " + ShellQuote(file), &json), 0);
  std::string compact;
  // Dropping spaces and line breaks lets the match ignore how qpdf lays out its JSON; none of the
  // expected entries contains a space.
  for (char c : json) {
    if (c != ' ' && c != '\n') compact += c;
  }
  // qpdf counts pages from 0, so page 3 is index 2. The start of 0 given to AddPageLabels appears
  // as /St 1.
  EXPECT_NE(compact.find(R"({"index":0,"label":{"/S":"/r","/St":1}})"), std::string::npos) << json;
  EXPECT_NE(compact.find(R"({"index":2,"label":{"/P":"u:B-","/S":"/D","/St":5}})"), std::string::npos) << json;
}

// Six pages whose labels sit in two kids of the tree, the second nested one
// level deeper; `loop` makes the nested kid list the root again.
std::string SplitLabelsFile(bool loop) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /PageLabels 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R] /Count 6 "
                "/MediaBox [0 0 10 10] >>");
  pdf.Object(4, "<< /Kids [5 0 R 6 0 R] >>");
  pdf.Object(5, "<< /Limits [0 2] /Nums [0 << /S /r >> 2 << /S /D /St 5 /P (B-) >>] >>");
  // With `loop`, object 6 lists the root, object 4, as a kid, which makes a cycle in the tree.
  pdf.Object(6, std::string("<< /Limits [4 4] /Kids [7 0 R") + (loop ? " 4 0 R" : "") + "] >>");
  // This range starts at page index 4, page 5, with letters from 3, so pages 5 and 6 read "C" and
  // "D".
  pdf.Object(7, "<< /Limits [4 4] /Nums [4 << /S /A /St 3 >>] >>");
  for (int32_t page = 10; page <= 15; ++page) pdf.Object(page, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Table("/Size 16 /Root 1 0 R");
  return pdf.Text();
}

// qpdf's "pagelabels" list with the spaces and line breaks taken out.
std::string QpdfLabels(const std::string& file) {
  std::string json;
  const int status = RunTool("qpdf --json --json-key=pagelabels " + ShellQuote(file), &json);
  EXPECT_TRUE(status == 0 || status == 3) << json;  // 3: read with warnings
  std::string compact;
  for (char c : json) {
    if (c != ' ' && c != '\n') compact += c;
  }
  return compact;
}

TEST(PageLabelsTest, TreesSplitIntoKidsAreReadAndFlattenedWhenChanged) {
  const char* ranges[] = {R"({"index":0,"label":{"/S":"/r","/St":1}})",
                          R"({"index":2,"label":{"/P":"u:B-","/S":"/D","/St":5}})",
                          R"({"index":4,"label":{"/S":"/A","/St":3}})"};
  const char* labels[] = {"i", "ii", "B-5", "B-6", "C", "D"};
  // The split file and the looping one must give the same labels, so the reader must not follow
  // the cycle forever.
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "split");
    TTempDir dir;
    const std::string text = SplitLabelsFile(loop);
    // qpdf's own reading is checked only when qpdf is installed; the labels read here are checked
    // either way.
    if (HasTool("qpdf")) {
      const std::string file = dir.File("split.pdf");
      WriteWholeFile(file, text);
      const std::string json = QpdfLabels(file);
      for (const char* range : ranges) EXPECT_NE(json.find(range), std::string::npos) << range << json;
    }
    TPDFDocument document({});
    ASSERT_TRUE(document.LoadFromString(text));
    for (int32_t page = 1; page <= 6; ++page) EXPECT_EQ(Utf8Label(document, page), labels[page - 1]) << page;

    // A new range goes into one flat "Nums" holding the ranges of every kid.
    ASSERT_TRUE(AddPageLabels(document, 6, "D", 0, u""));
    const char* changed[] = {"i", "ii", "B-5", "B-6", "C", "1"};
    for (int32_t page = 1; page <= 6; ++page) EXPECT_EQ(Utf8Label(document, page), changed[page - 1]) << page;
    // Saving and the qpdf checks need qpdf, so without it the rest of this round is skipped.
    if (!HasTool("qpdf")) continue;
    std::string saved;
    ASSERT_TRUE(document.SaveToString(saved));
    const std::string file = dir.File("changed.pdf");
    WriteWholeFile(file, saved);
    // qpdf must find no damage in the rewritten file, including in the case that was read with a
    // cycle.
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file)), 0);
    const std::string json = QpdfLabels(file);
    for (const char* range : ranges) EXPECT_NE(json.find(range), std::string::npos) << range << json;
    EXPECT_NE(json.find(R"({"index":5,"label":{"/S":"/D","/St":1}})"), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace zarvel
