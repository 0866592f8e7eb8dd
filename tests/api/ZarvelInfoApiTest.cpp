// Document information through the public header: the standard entries
// (read back by pdfinfo, text outside ASCII included), the header version,
// the error codes, custom Info and catalog entries with whole-key
// protection of the standard keys, and raw custom data through strings and
// files. Every refused call is held to leave the saved file as it was.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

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

constexpr std::string_view kUnicodeTitle = "Caf\xC3\xA9 \xE2\x80\x94 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x93\x84";

// The saved file with the date that every save stamps blanked out (it has
// the same length each time, so the offsets stay).
std::string StableSave(int32_t id) {
  // The whole save is taken as one string, so every date stamp in it can be blanked in place
  // before two saves are compared.
  std::string text = Result(id, ZarvelSaveToString(id));
  // Each /ModDate is visited in turn; the next search starts one byte past the last hit, so the
  // loop always moves forward and ends at npos.
  for (size_t at = text.find("/ModDate"); at != std::string::npos; at = text.find("/ModDate", at + 1)) {
    const size_t open = text.find('(', at);
    // When no '(' follows, close is set to npos as well, so the break below ends the scan instead
    // of blanking from npos + 1, which wraps to 0.
    const size_t close = open == std::string::npos ? open : text.find(')', open);
    if (close == std::string::npos) break;
    // Only the bytes between the parentheses change, so "(ABC)" becomes "(xxx)"; the length is
    // kept, and two saves that differ only in their dates compare equal byte for byte.
    for (size_t i = open + 1; i < close; ++i) text[i] = 'x';
  }
  return text;
}

// Shorthand for reading a standard entry by number: the tests use 0 for the header version, 1 to 6
// for the entries in the table below, and 7 for a date.
std::string Info(int32_t id, int32_t key) { return Result(id, ZarvelGetInformation(id, key)); }

// The API round trip runs first; only the pdfinfo half depends on the tool, so on a machine
// without it the test is skipped after the round trip has already been checked.
TEST(ZarvelInfo, StandardEntriesRoundTripAndPdfinfoReadsThem) {
  TLibrary library;
  const int32_t id = library.Id();
  struct TCase {
    int32_t Key;
    std::string_view Label;  // of pdfinfo
    std::string_view Value;
  };
  // Values mix bytes outside ASCII with parentheses and a backslash, and each must come back
  // unchanged both through the API and through pdfinfo's reading of the saved file.
  const TCase cases[] = {
      {1, "Author:", "J\xC3\xBCrgen \xC3\x98stergaard"},
      {2, "Title:", kUnicodeTitle},
      {3, "Subject:", "plain ASCII (with parentheses) and \\ backslash"},
      {4, "Keywords:", "\xCE\xB1\xCE\xB2\xCE\xB3, \xD0\xB4\xD0\xB0"},
      {5, "Creator:", "\xE2\x82\xAC uro"},
      {6, "Producer:", "Producer \xE2\x84\xA2"},
  };
  for (const TCase& c : cases) {
    // The view is copied into a std::string so that c_str gives a null-terminated pointer, which a
    // string_view does not promise.
    EXPECT_EQ(ZarvelSetInformation(id, c.Key, std::string(c.Value).c_str()), 1) << c.Key;
    // A successful set leaves the error code at 0.
    EXPECT_EQ(ZarvelLastErrorCode(id), 0);
    EXPECT_EQ(Info(id, c.Key), c.Value) << c.Key;
  }
  // Key 7 is never set here, yet it already reads as a value in the "D:" form of PDF dates.
  EXPECT_TRUE(Info(id, 7).starts_with("D:")) << Info(id, 7);
  // Keys 9 and -1 are outside the readable set and read as empty text.
  EXPECT_EQ(Info(id, 9), "");
  EXPECT_EQ(Info(id, -1), "");
  if (!HasTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is missing";
  TTempDir folder;
  const std::string path = folder.File("info.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  std::string output;
  // -enc UTF-8 makes pdfinfo print values as UTF-8, so they compare byte for byte with what was
  // set.
  ASSERT_EQ(RunTool("pdfinfo -enc UTF-8 " + ShellQuote(path), &output), 0) << output;
  for (const TCase& c : cases) {
    const size_t at = output.find(std::string(c.Label));
    ASSERT_NE(at, std::string::npos) << c.Label << "\n" << output;
    const size_t end = output.find('\n', at);
    // The value runs from just after the label to the newline: a label at 10 with "Author:" (7
    // bytes) and a newline at 40 gives substr(17, 23); with no newline, end is npos, the length
    // wraps large and substr takes the rest.
    std::string line = output.substr(at + c.Label.size(), end - at - c.Label.size());
    // pdfinfo pads after each label to line up the columns, so leading spaces are dropped before
    // comparing.
    line.erase(0, line.find_first_not_of(' '));
    EXPECT_EQ(line, c.Value) << c.Label;
  }
}

// A new document reports version 1.4; a set of 1.6 is accepted and shows in the header of the
// saved text.
TEST(ZarvelInfo, VersionAndRefusedKeys) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(Info(id, 0), "1.4");
  EXPECT_EQ(ZarvelSetInformation(id, 0, "1.6"), 1);
  EXPECT_EQ(Info(id, 0), "1.6");
  EXPECT_TRUE(Result(id, ZarvelSaveToString(id)).starts_with("%PDF-1.6"));

  // Baseline with dates blanked, against which each refused call is checked.
  const std::string before = StableSave(id);
  // 1.8 is refused, yet the error code stays 0, unlike the refused keys below.
  EXPECT_EQ(ZarvelSetInformation(id, 0, "1.8"), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  // The value is compared whole: a trailing space is refused, not trimmed.
  EXPECT_EQ(ZarvelSetInformation(id, 0, "1.6 "), 0);
  EXPECT_EQ(Info(id, 0), "1.6");
  // Keys 7 and 8 are refused for writing just as the out-of-range 9 and -1, each with code 202.
  for (const int32_t key : {7, 8, 9, -1}) {
    EXPECT_EQ(ZarvelSetInformation(id, key, "x"), 0) << key;
    EXPECT_EQ(ZarvelLastErrorCode(id), 202) << key;
  }
  // Text that is not UTF-8 would not read back: refused before anything is
  // written.
  ZarvelSetInformation(id, 2, "kept");
  // Snapshot with the title "kept" in place, taken before the refused write.
  const std::string withTitle = StableSave(id);
  EXPECT_EQ(ZarvelSetInformation(id, 2, "bad \xFF\xFE byte"), 0);
  EXPECT_EQ(Info(id, 2), "kept");
  EXPECT_EQ(StableSave(id), withTitle);
  // Without this check, the equalities above could hold even if setting "kept" had changed nothing
  // in the save.
  EXPECT_NE(before, withTitle);
  // An empty value removes the entry, and reads back as given.
  EXPECT_EQ(ZarvelSetInformation(id, 2, ""), 1);
  // Clearing the title brings the save back to the exact bytes it had before any title existed, so
  // no empty Title entry stays behind.
  EXPECT_EQ(StableSave(id), before);
}

// Entries written before ZarvelEncrypt stay readable; after it, every writer tried here returns 0.
TEST(ZarvelInfo, EncryptedDocumentRefusesEveryWrite) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetInformation(id, 2, "Secret title"), 1);
  ASSERT_EQ(ZarvelSetCustomInformation(id, "Note", "n"), 1);
  const int32_t all = ZarvelEncodePermissions(id, 1, 1, 1, 1, 1, 1, 1, 1);
  ASSERT_EQ(ZarvelEncrypt(id, "owner", "", 1, all), 1);
  // Taken without StableSave: the test expects two saves with no change between them to match
  // whole, date included.
  const std::string before = Result(id, ZarvelSaveToString(id));
  EXPECT_EQ(ZarvelSetInformation(id, 2, "Other title"), 0);
  // Key 9 gives 202 on a plain document but 201 here, so the encryption refusal is reported ahead
  // of the key check.
  EXPECT_EQ(ZarvelLastErrorCode(id), 201);
  EXPECT_EQ(ZarvelSetInformation(id, 9, "x"), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 201);
  EXPECT_EQ(ZarvelSetCustomInformation(id, "Note", "changed"), 0);
  EXPECT_EQ(ZarvelSetCatalogInformation(id, "MyKey", "changed"), 0);
  // Raw data writes are refused for both locations, catalog (2) and Info (1).
  EXPECT_EQ(ZarvelStoreCustomDataFromString(id, "MyKey", "changed", 2, 1), 0);
  EXPECT_EQ(ZarvelStoreCustomDataFromString(id, "Note", "changed", 1, 0), 0);
  // What was there reads in clear.
  EXPECT_EQ(Info(id, 2), "Secret title");
  EXPECT_EQ(Result(id, ZarvelGetCustomInformation(id, "Note")), "n");
  EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, "Note", 1)), "n");
  // The refused calls must leave the saved bytes exactly as before.
  EXPECT_EQ(Result(id, ZarvelSaveToString(id)), before);
}

TEST(ZarvelInfo, CustomKeysAreProtectedAsWholeKeys) {
  TLibrary library;
  const int32_t id = library.Id();
  struct TCase {
    std::string_view Key;
    int32_t InfoResult, CatalogResult;
  };
  // Each row gives the expected result of the Info writer, then the catalog writer: "Author" is
  // reserved in Info only; "Pages", "OutputIntents" and "Type" only in the catalog; "Auth", "Pag"
  // and "Title2" pass because only whole keys match; the empty key fails in both.
  const TCase cases[] = {
      {"Author", 0, 1},  {"Auth", 1, 1},         {"Title2", 1, 1}, {"CreationDate", 1, 1},
      {"Pages", 1, 0},   {"OutputIntents", 1, 0}, {"Pag", 1, 1},    {"", 0, 0},
      {"Type", 1, 0},
  };
  for (const TCase& c : cases) {
    const std::string key(c.Key);
    // Every value carries a byte pair outside ASCII, so both dictionaries handle text beyond
    // ASCII.
    const std::string value = "v-" + key + " \xC3\xA9";
    EXPECT_EQ(ZarvelSetCustomInformation(id, key.c_str(), value.c_str()), c.InfoResult) << key;
    EXPECT_EQ(ZarvelSetCatalogInformation(id, key.c_str(), value.c_str()), c.CatalogResult) << key;
    if (c.InfoResult == 1) {
      EXPECT_EQ(Result(id, ZarvelGetCustomInformation(id, key.c_str())), value) << key;
    }
    if (c.CatalogResult == 1) {
      EXPECT_EQ(Result(id, ZarvelGetCatalogInformation(id, key.c_str())), value) << key;
    }
  }
  // Reserved keys read as empty even where the entry exists.
  EXPECT_EQ(Result(id, ZarvelGetCustomInformation(id, "Producer")), "");
  // "Type" was accepted in Info above but not in the catalog, where it reads as empty.
  EXPECT_EQ(Result(id, ZarvelGetCatalogInformation(id, "Type")), "");
  // CreationDate is a standard key of the Info dictionary: not listed.
  EXPECT_EQ(Result(id, ZarvelGetCustomKeys(id, 1)), "\"Auth\",\"Title2\",\"Pages\",\"OutputIntents\",\"Pag\",\"Type\"");
  // Location 2 lists the accepted catalog keys, again in write order; the three refused names are
  // absent.
  EXPECT_EQ(Result(id, ZarvelGetCustomKeys(id, 2)), "\"Author\",\"Auth\",\"Title2\",\"CreationDate\",\"Pag\"");
  // Location 3 is neither dictionary and lists nothing.
  EXPECT_EQ(Result(id, ZarvelGetCustomKeys(id, 3)), "");
  // A plain return rather than GTEST_SKIP, so without pdfinfo the test counts as passed.
  if (!HasTool("pdfinfo")) return;
  TTempDir folder;
  const std::string path = folder.File("custom.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  std::string output;
  // -custom makes pdfinfo print non-standard Info entries as well, which is the only way "Auth:"
  // can show up.
  ASSERT_EQ(RunTool("pdfinfo -enc UTF-8 -custom " + ShellQuote(path), &output), 0) << output;
  EXPECT_NE(output.find("Auth:"), std::string::npos) << output;
  EXPECT_NE(output.find("v-Title2 \xC3\xA9"), std::string::npos) << output;
}

TEST(ZarvelInfo, RawCustomDataThroughStringsAndFiles) {
  TLibrary library;
  const int32_t id = library.Id();
  // The explicit length 20 keeps the leading zero byte and everything after it, which a C-string
  // length would cut off at the first null.
  const std::string binary("\x00\x01\xFF\xFE (paren \\ back\r\n", 20);
  // The store calls take a char pointer, which cannot carry the zero byte, so the bytes are passed
  // through this helper instead of binary.c_str().
  const char* argument = zarvel::testing::BufferArgument(id, binary);
  struct TCase {
    std::string_view Key;
    int32_t Location, Options;
    std::string_view ObjectText;  // found in the saved file
  };
  // Location 1 is Info and 2 the catalog; options 0, 1 and 2 are compared with what the save
  // shows, where only option 2 is expected to give a /FlateDecode filter.
  const TCase cases[] = {
      {"InfoData", 1, 0, "/InfoData"},
      {"CatString", 2, 0, "/CatString"},
      {"CatStream", 2, 1, "/CatStream"},
      {"CatPacked", 2, 2, "/FlateDecode"},
  };
  for (const TCase& c : cases) {
    const std::string key(c.Key);
    ASSERT_EQ(ZarvelStoreCustomDataFromString(id, key.c_str(), argument, c.Location, c.Options), 1) << key;
    EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, key.c_str(), c.Location)), binary) << key;
    // The other location does not hold it.
    EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, key.c_str(), 3 - c.Location)), "") << key;
  }
  const std::string saved = Result(id, ZarvelSaveToString(id));
  for (const TCase& c : cases) EXPECT_NE(saved.find(std::string(c.ObjectText)), std::string::npos) << c.Key;

  const std::string before = StableSave(id);
  // Location 3 is refused, and so are "Title" in Info and "Pages" in the catalog, just as with the
  // text writers.
  EXPECT_EQ(ZarvelStoreCustomDataFromString(id, "Any", "x", 3, 0), 0);
  EXPECT_EQ(ZarvelStoreCustomDataFromString(id, "Title", "x", 1, 0), 0);
  EXPECT_EQ(ZarvelStoreCustomDataFromString(id, "Pages", "x", 2, 0), 0);
  EXPECT_EQ(StableSave(id), before);

  TTempDir folder;
  const std::string out = folder.File("out.bin");
  // Reading the compressed entry gives back the original bytes, so the data is unpacked on the way
  // out.
  ASSERT_EQ(ZarvelRetrieveCustomDataToFile(id, "CatPacked", out.c_str(), 2), 1);
  EXPECT_EQ(ReadWholeFile(out), binary);
  // Nothing to write: an existing file stays as it was.
  WriteWholeFile(out, "keep me");
  EXPECT_EQ(ZarvelRetrieveCustomDataToFile(id, "Missing", out.c_str(), 2), 0);
  EXPECT_EQ(ZarvelRetrieveCustomDataToFile(id, "Title", out.c_str(), 1), 0);
  EXPECT_EQ(ReadWholeFile(out), "keep me");

  const std::string in = folder.File("in.bin");
  WriteWholeFile(in, binary + binary);
  // Forty bytes from a file go into a compressed catalog entry.
  ASSERT_EQ(ZarvelStoreCustomDataFromFile(id, "FromFile", in.c_str(), 2, 2), 1);
  EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, "FromFile", 2)), binary + binary);
  // A missing source file is refused and keeps the value stored before.
  EXPECT_EQ(ZarvelStoreCustomDataFromFile(id, "FromFile", folder.File("none.bin").c_str(), 2, 0), 0);
  EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, "FromFile", 2)), binary + binary);
  if (!HasTool("qpdf")) return;
  const std::string path = folder.File("data.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  std::string report;
  // qpdf --check exits with 0 only when it finds no errors in the saved file.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
}

// A file encrypted by qpdf (empty user password) with custom entries: they
// read in clear, and the catalog writers that need strings encrypt them so
// that qpdf reads them back, for RC4 and AES alike.
TEST(ZarvelInfo, CustomEntriesOfEncryptedFilesReadAndWriteInClear) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  TTempDir folder;
  const std::string plain = folder.File("plain.pdf");
  {
    TLibrary library;
    const int32_t id = library.Id();
    // Options 0 and 2 give one string entry and one compressed stream in the catalog.
    ASSERT_EQ(ZarvelStoreCustomDataFromString(id, "CatString", "catalog bytes", 2, 0), 1);
    ASSERT_EQ(ZarvelStoreCustomDataFromString(id, "CatStream", "stream bytes", 2, 2), 1);
    ASSERT_EQ(ZarvelSetCustomInformation(id, "Note", "J\xC3\xBCrgen"), 1);
    ASSERT_EQ(ZarvelSaveToFile(id, plain.c_str()), 1);
  }
  // The same plain file is encrypted once with RC4 ("n") and once with AES ("y").
  for (const std::string_view aes : {"n", "y"}) {
    const std::string encrypted = folder.File(std::string("encrypted-") + std::string(aes) + ".pdf");
    // RC4 is refused by qpdf unless asked for.
    const std::string command = "qpdf --allow-weak-crypto --encrypt '' owner 128 --use-aes=" + std::string(aes) +
                                " -- " + ShellQuote(plain) + " " + ShellQuote(encrypted);
    ASSERT_EQ(RunTool(command), 0) << command;
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromFile(id, encrypted.c_str()), 1) << aes;
    EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, "CatString", 2)), "catalog bytes") << aes;
    EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, "CatStream", 2)), "stream bytes") << aes;
    // The catalog string also reads through the text reader, not only as raw data.
    EXPECT_EQ(Result(id, ZarvelGetCatalogInformation(id, "CatString")), "catalog bytes") << aes;
    EXPECT_EQ(Result(id, ZarvelGetCustomInformation(id, "Note")), "J\xC3\xBCrgen") << aes;
    // Raw data is the stored bytes: PDFDocEncoding here.
    EXPECT_EQ(Result(id, ZarvelRetrieveCustomDataToString(id, "Note", 1)), "J\xFCrgen") << aes;
    // qpdf writes the keys in an order of its own.
    const std::string keys = Result(id, ZarvelGetCustomKeys(id, 2));
    EXPECT_TRUE(keys == "\"CatString\",\"CatStream\"" || keys == "\"CatStream\",\"CatString\"") << keys;

    // The checks below expect this URL among qpdf's decrypted strings in the saved file.
    EXPECT_EQ(ZarvelSetBaseURL(id, "https://example.invalid/"), 0);
    EXPECT_EQ(ZarvelSetPageMode(id, 2), 1);
    const std::string saved = folder.File("saved.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
    std::string json;
    // With the owner password, qpdf decrypts the file, and the test expects decoded text strings
    // to carry the "u:" prefix in its JSON.
    ASSERT_EQ(RunTool("qpdf --password=owner --json --json-key=qpdf " + ShellQuote(saved), &json), 0) << json;
    EXPECT_NE(json.find("\"u:https://example.invalid/\""), std::string::npos) << aes << json;
    EXPECT_NE(json.find("\"u:catalog bytes\""), std::string::npos) << aes;
    // Page mode 2 is expected to be written as /UseThumbs.
    EXPECT_NE(json.find("\"/PageMode\": \"/UseThumbs\""), std::string::npos) << aes;
    std::string report;
    // The saved file, encrypted with RC4 or AES, must also pass qpdf's structural check.
    EXPECT_EQ(RunTool("qpdf --check --password=owner " + ShellQuote(saved), &report), 0) << report;
  }
}

}  // namespace
