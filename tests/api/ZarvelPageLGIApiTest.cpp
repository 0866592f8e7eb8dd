// The page's LGI dictionaries through the public header: the shapes /LGIDict
// takes in files (a direct dictionary, a reference, an array, junk), their
// 1-based indexes, hostile texts that must change nothing, and an
// AES-encrypted file edited without being decrypted, read back by MuPDF.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::BufferArgument;
using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::SavedWithoutDate;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// One page with `lgi` as its /LGIDict (none when empty); object 4 is an LGI
// dictionary kept elsewhere, object 5 the number 3.
std::string PageWith(const std::string& lgi) {
  // Objects 1 to 3 are the smallest catalog, page tree and page. /LGIDict is spliced into the page
  // only when `lgi` is not empty. Objects 4 and 5 exist so that the cases "4 0 R" and "5 0 R"
  // resolve to a dictionary and to a number.
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]" +
                    (lgi.empty() ? std::string() : " /LGIDict " + lgi) + " >>");
  pdf.Object(4, "<< /Type /LGI /Name (Ref) >>");
  pdf.Object(5, "3");
  // /Size 6 is one past the highest object number, 5.
  pdf.Table("/Size 6 /Root 1 0 R");
  return pdf.Text();
}

// An ASSERT here ends only this helper, not the calling test. Page 1 is selected so that the
// page-level LGI calls that follow have a page to work on.
void Load(int32_t id, const std::string& text) {
  ASSERT_EQ(ZarvelLoadFromString(id, BufferArgument(id, text)), 1);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
}

// The contents of every index from 1 to the count, joined by "|".
std::string Contents(int32_t id) {
  std::string all;
  // The count is asked again on every pass, and indexes start at 1, so a page without /LGIDict
  // gives an empty string.
  for (int32_t index = 1; index <= ZarvelGetPageLGIDictCount(id); ++index) {
    if (index > 1) all += "|";
    std::string text = Result(id, ZarvelGetPageLGIDictContent(id, index));
    // Line breaks become blanks so that the next pass collapses them too: "<<\n/Name (Old)\n>>"
    // ends as "<< /Name (Old) >>".
    for (char& c : text) c = c == '\n' || c == '\r' ? ' ' : c;
    // One blank between tokens, as the cases state them.
    std::string flat;
    // A blank is kept only right after a kept character that is not a blank. This drops leading
    // blanks and runs of blanks; trailing ones go on the next line.
    for (char c : text)
      if (c != ' ' || (!flat.empty() && flat.back() != ' ')) flat += c;
    while (!flat.empty() && flat.back() == ' ') flat.pop_back();
    all += flat;
  }
  return all;
}

struct TAddCase {
  const char* Name;
  std::string Lgi;
  const char* Contents;  // after adding << /Name (New) >>
};

TEST(PageLGIApi, AddTurnsEveryShapeIntoAnArrayOfReferences) {
  // A number, direct or referenced, is not kept as an entry, so those two cases hold only the new
  // dictionary.
  const TAddCase cases[] = {
      {"none", "", "<< /Name (New) >>"},
      {"a direct dictionary", "<< /Name (Old) >>", "<< /Name (Old) >>|<< /Name (New) >>"},
      {"a reference to a dictionary", "4 0 R", "<< /Type /LGI /Name (Ref) >>|<< /Name (New) >>"},
      {"an array of direct and referenced ones", "[<< /Name (A) >> 4 0 R]",
       "<< /Name (A) >>|<< /Type /LGI /Name (Ref) >>|<< /Name (New) >>"},
      {"a number", "7", "<< /Name (New) >>"},
      {"a reference to a number", "5 0 R", "<< /Name (New) >>"},
  };
  for (const TAddCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLibrary library;
    const int32_t id = library.Id();
    Load(id, PageWith(c.Lgi));
    ASSERT_EQ(ZarvelAddLGIDictToPage(id, "<< /Name (New) >>"), 1);
    EXPECT_EQ(Contents(id), c.Contents);
    // Saved, every entry is a reference of its own.
    const std::string saved = SavedWithoutDate(id);
    // Even the cases that began with no /LGIDict, or with a single dictionary, must now save an
    // array.
    const size_t at = saved.find("/LGIDict [");
    ASSERT_NE(at, std::string::npos);
    // The array text is cut at the first ']' after the key and may hold only references; a "<<"
    // would mean a dictionary left inline.
    const std::string list = saved.substr(at, saved.find(']', at) - at);
    EXPECT_EQ(list.find("<<"), std::string::npos) << list;
  }
}

TEST(PageLGIApi, IndexesCountFromOne) {
  TLibrary library;
  const int32_t id = library.Id();
  Load(id, PageWith("<< /Name (Only) >>"));
  // A lone direct dictionary counts as one entry, and indexes 5, 0 and -3 still return it.
  EXPECT_EQ(ZarvelGetPageLGIDictCount(id), 1);
  // A single dictionary answers every index.
  for (int32_t index : {1, 5, 0, -3})
    EXPECT_NE(Result(id, ZarvelGetPageLGIDictContent(id, index)).find("/Name (Only)"), std::string::npos) << index;
  // The same lone dictionary refuses a delete at index 2 even though it answered that index above.
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 2), 0);
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 1), 1);
  EXPECT_EQ(ZarvelGetPageLGIDictCount(id), 0);
  EXPECT_EQ(Result(id, ZarvelGetPageLGIDictContent(id, 1)), "");

  // Loading again into the same instance replaces the document. The number 7 counts as an entry
  // but has no content, just like index 5 past the end.
  Load(id, PageWith("[<< /N 1 >> << /N 2 >> 4 0 R 7]"));
  EXPECT_EQ(ZarvelGetPageLGIDictCount(id), 4);
  EXPECT_EQ(Result(id, ZarvelGetPageLGIDictContent(id, 4)), "");
  EXPECT_EQ(Result(id, ZarvelGetPageLGIDictContent(id, 5)), "");
  // Deleting at index 0 or past the count is refused with 0.
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 0), 0);
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 5), 0);
  // Removing << /N 2 >> shifts the reference down to index 2 and the number to index 3, and the
  // next deletes remove those in turn.
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 2), 1);
  EXPECT_EQ(ZarvelGetPageLGIDictCount(id), 3);
  EXPECT_NE(Result(id, ZarvelGetPageLGIDictContent(id, 2)).find("(Ref)"), std::string::npos);
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 3), 1);
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 1), 1);
  // The last entry of an array takes /LGIDict with it.
  EXPECT_EQ(ZarvelDeletePageLGIDict(id, 1), 1);
  EXPECT_EQ(ZarvelGetPageLGIDictCount(id), 0);
  EXPECT_EQ(SavedWithoutDate(id).find("/LGIDict"), std::string::npos);
}

TEST(PageLGIApi, HostileTextsChangeNothing) {
  TLibrary library;
  const int32_t id = library.Id();
  Load(id, PageWith("<< /Name (Old) >>"));
  // The bytes saved before any attempt are the yardstick: a refused text must leave the output
  // identical, not merely the count.
  const std::string before = SavedWithoutDate(id);
  std::string manyOpen;
  // A million characters of unclosed "<<", and 100000 unclosed "[" below, must both be refused.
  for (int i = 0; i < 500000; ++i) manyOpen += "<<";
  // Besides nesting, the list has unclosed dictionaries, a number, an empty text, a string, two
  // dictionaries, an array holding one, an unterminated string and a bare name.
  const std::string texts[] = {std::string(100000, '['), "<< /A 1", "<< /A << /B 2 >>", manyOpen, "42", "",
                               "(text)", "<< >> << >>", "<< /A (open >>", "[<< >>]", "/Name"};
  for (const std::string& text : texts) {
    // The empty text is passed as a literal, not through BufferArgument.
    const char* argument = text.empty() ? "" : BufferArgument(id, text);
    EXPECT_EQ(ZarvelAddLGIDictToPage(id, argument), 0) << text.substr(0, 20);
    EXPECT_EQ(SavedWithoutDate(id), before) << text.substr(0, 20);
  }
  EXPECT_EQ(ZarvelGetPageLGIDictCount(id), 1);
}

TEST(PageLGIApi, EncryptedFileOpenedWithItsPassword) {
  if (!HasTool("qpdf") || !HasTool("mutool")) GTEST_SKIP() << "qpdf or mutool missing";
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  // The C++ escapes write \( and \) into the file, so the name holds literal parentheses that must
  // come through encryption.
  WriteWholeFile(plain, PageWith("<< /Name (Alt \\(1\\)) >>"));
  const std::string encrypted = dir.File("aes.pdf");
  // qpdf writes a 128-bit AES copy with user password "user" and owner password "owner".
  ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(plain) + " " +
                    ShellQuote(encrypted)),
            0);
  TLibrary library;
  const int32_t id = library.Id();
  // The password is set ahead of the load it is meant for.
  ASSERT_EQ(ZarvelSetAdvancePassword(id, "user"), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, encrypted.c_str()), 1);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  // The name carries the UTF-8 bytes C3 A9, which appear in the expected mutool output as the
  // octal escapes \303\251.
  ASSERT_EQ(ZarvelAddLGIDictToPage(id, "<< /Name (Neu \xC3\xA9) >>"), 1);
  const std::string saved = dir.File("saved.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  std::string report;
  // qpdf must accept the saved file when given the user password.
  EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(saved), &report), 0) << report;
  for (const auto& [path, expected] : {std::pair{"pages/1/LGIDict/1/Name", "(Alt \\(1\\))"},
                                       std::pair{"pages/1/LGIDict/2/Name", "(Neu \\303\\251)"}}) {
    std::string out;
    // Trailing newlines are stripped from mutool's output before comparing.
    EXPECT_EQ(RunTool("mutool show -p user " + ShellQuote(saved) + " " + path, &out), 0);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, expected) << path;
  }
}

}  // namespace
