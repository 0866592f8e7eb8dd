// Security through the public header, as a client calls it: the permission
// word, encrypting the new document at every strength (the files judged by
// qpdf), loading them with and without the password, the security report,
// decrypting and the encryption fingerprint.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::BufferArgument;
using zarvel::testing::Result;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

// The two passwords used throughout. The qpdf and poppler commands below spell them out literally
// as "user" and "owner", so these strings must stay equal to those arguments.
constexpr const char* kOwner = "owner";
constexpr const char* kUser = "user";

// The permission word of the eight flags in interface order (print, copy,
// change, annotate, fill in forms, accessibility, assemble, print full).
int32_t Encode(int32_t id, const int32_t (&allowed)[8]) {
  // The flags reach the export by position, so every caller's array must follow the order given
  // above. The export, not this helper, builds the word.
  return ZarvelEncodePermissions(id, allowed[0], allowed[1], allowed[2], allowed[3], allowed[4], allowed[5],
                                 allowed[6], allowed[7]);
}

// A plain substring search, used both on raw file bytes and on the text that outside tools print.
bool SecurityContains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The word holds one bit per flag in its low byte, and in bits 16 to 23 a check byte equal to the
// low byte XOR 0xCD. Bits 8 to 15 and 24 to 31 stay zero. With all flags the low byte is 255 and
// 255 XOR 0xCD is 50. With none it is 0 XOR 0xCD, which is 205.
TEST(ZarvelSecurity, EncodePermissionsSetsFlagsAndCheckByte) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(Encode(id, {1, 1, 1, 1, 1, 1, 1, 1}), 255 + 50 * 65536);
  EXPECT_EQ(Encode(id, {0, 0, 0, 0, 0, 0, 0, 0}), 205 * 65536);
  // Only exactly 1 allows.
  EXPECT_EQ(Encode(id, {2, -1, 0, 0, 0, 0, 0, 0}), 205 * 65536);
  // One flag at a time. For bit 3 the low byte is 8 and the check byte is 8 XOR 0xCD = 0xC5.
  for (int32_t bit = 0; bit < 8; ++bit) {
    int32_t allowed[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    allowed[bit] = 1;
    const int32_t word = Encode(id, allowed);
    EXPECT_EQ(word & 0xFF, 1 << bit) << bit;
    EXPECT_EQ((word >> 16) & 0xFF, (1 << bit) ^ 0xCD) << bit;
    // The mask keeps only bytes 0 and 2, so anything set in byte 1 or byte 3 fails here.
    EXPECT_EQ(word & ~0x00FF00FF, 0) << bit;
  }
}

// Encrypt refuses a bad permission word with code 102 and a strength such as 3, -1, 40 or 128 with
// 101. It refuses an already encrypted document with 103. Each refusal returns 0.
TEST(ZarvelSecurity, EncryptChecksItsArgumentsInOrder) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t all = Encode(id, {1, 1, 1, 1, 1, 1, 1, 1});
  // 255 alone has a zero check byte where 50 is expected.
  EXPECT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, 255), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 102);
  // Flipping bit 16 turns the check byte from 50 into 51, so one wrong bit is enough for 102.
  EXPECT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, all ^ 0x10000), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 102);
  // The strength is judged before the check byte.
  for (const int32_t strength : {3, -1, 40, 128}) {
    EXPECT_EQ(ZarvelEncrypt(id, kOwner, kUser, strength, 255), 0);
    EXPECT_EQ(ZarvelLastErrorCode(id), 101) << strength;
  }
  // None of the refused calls above encrypted the document.
  EXPECT_EQ(ZarvelEncryptionStatus(id), 0);

  // Strength 1 with the full word is accepted, and success resets the error code to 0.
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, all), 1);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 1);
  // Already encrypted wins over every other fault.
  EXPECT_EQ(ZarvelEncrypt(id, kOwner, kUser, 7, 255), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 103);
  // The fingerprint export is refused with 103 too, even for a string that is no fingerprint.
  EXPECT_EQ(ZarvelEncryptWithFingerprint(id, "anything"), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 103);
}

// On a document never encrypted, SetPassword answers 3 whatever the password and the report items
// have fixed values. The fingerprint is empty and Decrypt has nothing to remove.
TEST(ZarvelSecurity, UnencryptedDocumentReport) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelEncryptionStatus(id), 0);
  EXPECT_EQ(ZarvelSetPassword(id, ""), 3);
  EXPECT_EQ(ZarvelSetPassword(id, "x"), 3);
  const int32_t expected[] = {0, 2, 2, 4, 6, 6, 6, 6, 6, 6, 11, 11, 11};
  // A failing Encrypt sets an error code before each item, so the following check shows that every
  // item resets the code, not only the first.
  for (int32_t item = 0; item < 13; ++item) {
    ZarvelEncrypt(id, "", "", 9, 0);  // leaves a code that SecurityInfo clears
    EXPECT_EQ(ZarvelSecurityInfo(id, item), expected[item]) << item;
    EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  }
  // Item -1 answers 11, as items 10 to 12 do here.
  EXPECT_EQ(ZarvelSecurityInfo(id, -1), 11);
  // The fingerprint of an unencrypted document is the empty string.
  EXPECT_EQ(Result(id, ZarvelGetEncryptionFingerprint(id)), "");
  // Decrypt returns 0 when there is no encryption to remove.
  EXPECT_EQ(ZarvelDecrypt(id), 0);
}

// The qpdf line of each permission, and whether the flags allow it. With a
// 40-bit key only the first four flags exist.
std::vector<std::string> QpdfPermissionLines(int32_t strength, const int32_t (&allowed)[8]) {
  // Builds the text qpdf --show-encryption prints for one permission, e.g. "modify other: not
  // allowed".
  const auto line = [](std::string_view what, bool on) {
    return std::string(what) + ": " + (on ? "allowed" : "not allowed");
  };
  std::vector<std::string> lines = {
      line("print low resolution", allowed[0] == 1),
      line("extract for any purpose", allowed[1] == 1),
      line("modify other", allowed[2] == 1),
      line("modify annotations", allowed[3] == 1),
  };
  // Strength 0 is the 40-bit case, which only gets the four lines above.
  if (strength != 0) {
    lines.push_back(line("modify forms", allowed[4] == 1));
    lines.push_back(line("extract for accessibility", allowed[5] == 1));
    lines.push_back(line("modify document assembly", allowed[6] == 1));
    // High-resolution printing needs both the print flag and the print-full flag. The strength 1
    // case (print 1, print full 1) expects "allowed"; the second strength 2 case (print 1, print
    // full 0) expects "not allowed".
    lines.push_back(line("print high resolution", allowed[0] == 1 && allowed[7] == 1));
  }
  return lines;
}

// One parameter row holds the strength passed to Encrypt, the key length and algorithm the
// document then reports, and the value of report item 10. It also holds the revision text qpdf
// prints and the eight flags.
struct TStrengthCase {
  int32_t Strength;
  int32_t Bits;
  int32_t Algorithm;
  int32_t Method;  // SecurityInfo(10)
  const char* QpdfMethod;
  int32_t Allowed[8];
};

// Strength 0 gives a 40-bit key and revision 2, strength 1 a 128-bit key and revision 3. Strength
// 2 gives a 128-bit key with algorithm 2 and revision 4, and runs with two different flag sets.
const TStrengthCase kStrengthCases[] = {
    {0, 40, 1, 7, "R = 2", {1, 0, 1, 0, 1, 1, 1, 1}},
    {1, 128, 1, 8, "R = 3", {1, 1, 0, 1, 0, 1, 0, 1}},
    {2, 128, 2, 12, "R = 4", {0, 1, 1, 0, 1, 0, 1, 0}},
    {2, 128, 2, 12, "R = 4", {1, 0, 0, 1, 1, 1, 0, 0}},
};

class ZarvelSecurityStrength : public ::testing::TestWithParam<TStrengthCase> {};

// For each case the new document is encrypted, saved and, when qpdf is installed, checked by it.
// Its report is compared with the flags, and the file is loaded back with no password, a wrong
// one, the user and the owner password.
TEST_P(ZarvelSecurityStrength, EncryptSaveCheckAndReload) {
  const TStrengthCase& test = GetParam();
  TTempDir dir;
  const std::string path = dir.File("secure.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t permissions = Encode(id, test.Allowed);
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, test.Strength, permissions), 1);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 1);
  EXPECT_EQ(ZarvelEncryptionStrength(id), test.Bits);
  EXPECT_EQ(ZarvelEncryptionAlgorithm(id), test.Algorithm);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  const std::string bytes = ReadWholeFile(path);
  EXPECT_TRUE(SecurityContains(bytes, "/Encrypt"));
  // Only strength 2 is required to write a 1.6 header.
  if (test.Strength == 2) {
    EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.6");
  }

  // Without qpdf the file checks are left out and only the library's own answers are tested.
  if (HasTool("qpdf")) {
    std::string output;
    // Opening with the user password must succeed and report a sound file.
    EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(path), &output), 0) << output;
    EXPECT_TRUE(SecurityContains(output, "No syntax or stream encoding errors")) << output;
    output.clear();
    // The owner password shows the revision and every permission line.
    EXPECT_EQ(RunTool("qpdf --show-encryption --password=owner " + ShellQuote(path), &output), 0) << output;
    EXPECT_TRUE(SecurityContains(output, test.QpdfMethod)) << output;
    EXPECT_TRUE(SecurityContains(output, "Supplied password is owner password")) << output;
    for (const std::string& line : QpdfPermissionLines(test.Strength, test.Allowed))
      EXPECT_TRUE(SecurityContains(output, line)) << line << "\n" << output;
    output.clear();
    // Without a password the user password is needed.
    EXPECT_NE(RunTool("qpdf --check " + ShellQuote(path), &output), 0) << output;
  }

  // The in-memory document reports what it was given.
  const bool bits128 = test.Bits == 128;
  // Report items for a single permission answer 6 for allowed and 5 for not.
  const auto yes = [](bool on) { return on ? 6 : 5; };
  // The value is 5 when printing is off. It is 4 when printing is on and either the key is 40-bit
  // or print-full is set, and 10 for 128-bit printing without print-full. The four cases give 4,
  // 4, 5 and 10.
  const int32_t printing =
      test.Allowed[0] != 1 ? 5 : (!bits128 || test.Allowed[7] == 1 ? 4 : 10);
  // Items 7 to 9 come out as 5 on a 40-bit key whatever the flags say. Item 2 is read only after a
  // password has been given.
  const int32_t expected[] = {1,
                              3,
                              -1,  // depends on the password held, below
                              printing,
                              yes(test.Allowed[2] == 1),
                              yes(test.Allowed[1] == 1),
                              yes(test.Allowed[3] == 1),
                              yes(bits128 && test.Allowed[4] == 1),
                              yes(bits128 && test.Allowed[5] == 1),
                              yes(bits128 && test.Allowed[6] == 1),
                              test.Method,
                              11};
  // Items 0 to 11 in turn.
  for (int32_t item = 0; item < 12; ++item) {
    if (expected[item] < 0) continue;
    EXPECT_EQ(ZarvelSecurityInfo(id, item), expected[item]) << item;
  }
  // SetPassword answers 0 for a wrong password, 1 for the user password and 2 for the owner
  // password. Item 2 follows the last accepted one: 3 after the user password, 2 after the owner
  // password.
  EXPECT_EQ(ZarvelSetPassword(id, "wrong"), 0);
  EXPECT_EQ(ZarvelSetPassword(id, kUser), 1);
  EXPECT_EQ(ZarvelSecurityInfo(id, 2), 3);
  EXPECT_EQ(ZarvelSetPassword(id, kOwner), 2);
  EXPECT_EQ(ZarvelSecurityInfo(id, 2), 2);

  // Without an advance password the load answers 2 and adds no document.
  EXPECT_EQ(ZarvelLoadFromFile(id, path.c_str()), 2);
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
  // SetAdvancePassword accepts a wrong password, but the load still answers 2.
  EXPECT_EQ(ZarvelSetAdvancePassword(id, "wrong"), 1);
  EXPECT_EQ(ZarvelLoadFromFile(id, path.c_str()), 2);
  // Both passwords open the file, and each successful load adds a document, so the count ends at
  // 3.
  for (const char* password : {kUser, kOwner}) {
    EXPECT_EQ(ZarvelSetAdvancePassword(id, password), 1);
    ASSERT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1) << password;
    EXPECT_EQ(ZarvelPageCount(id), 1);
    // A document opened with an advance password is held decrypted.
    EXPECT_EQ(ZarvelEncryptionStatus(id), 0);
  }
  EXPECT_EQ(ZarvelDocumentCount(id), 3);
}

INSTANTIATE_TEST_SUITE_P(Strengths, ZarvelSecurityStrength, ::testing::ValuesIn(kStrengthCases));

// When owner and user password are equal, SetPassword answers 5 and grants owner level, with item
// 2 at 2.
TEST(ZarvelSecurity, SamePasswordForBothAnswersFive) {
  TTempDir dir;
  const std::string path = dir.File("same.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelEncrypt(id, "both", "both", 1, Encode(id, {1, 1, 1, 1, 1, 1, 1, 1})), 1);
  EXPECT_EQ(ZarvelSetPassword(id, "both"), 5);
  EXPECT_EQ(ZarvelSecurityInfo(id, 2), 2);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  // The shared password also opens the saved file in advance.
  ASSERT_EQ(ZarvelSetAdvancePassword(id, "both"), 1);
  EXPECT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1);
}

// With an empty user password the file opens without an advance password. Unlike a load with one,
// the document stays encrypted. Item 3 then reads 10, for printing without print-full at 128 bits.
TEST(ZarvelSecurity, EmptyUserPasswordOpensWithoutOne) {
  TTempDir dir;
  const std::string path = dir.File("open.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, "", 2, Encode(id, {1, 0, 0, 0, 0, 0, 0, 0})), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 1);
  EXPECT_EQ(ZarvelEncryptionAlgorithm(id), 2);
  EXPECT_EQ(ZarvelSecurityInfo(id, 1), 2);
  EXPECT_EQ(ZarvelSecurityInfo(id, 2), 3);
  EXPECT_EQ(ZarvelSecurityInfo(id, 3), 10);
  EXPECT_EQ(ZarvelSecurityInfo(id, 5), 5);
  // The empty string is accepted as the user password.
  EXPECT_EQ(ZarvelSetPassword(id, ""), 1);
  EXPECT_EQ(ZarvelSetPassword(id, "wrong"), 0);
  EXPECT_EQ(ZarvelSetPassword(id, kOwner), 2);
  EXPECT_EQ(ZarvelSecurityInfo(id, 2), 2);
  // The loaded document counts as encrypted, so Encrypt gives 103.
  EXPECT_EQ(ZarvelEncrypt(id, kOwner, "", 1, Encode(id, {1, 1, 1, 1, 1, 1, 1, 1})), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 103);

  // Decrypted, the loaded document saves as a plain file.
  const std::string plain = dir.File("plain.pdf");
  // Decrypt removes the loaded document's encryption and keeps its page.
  ASSERT_EQ(ZarvelDecrypt(id), 1);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 0);
  EXPECT_EQ(ZarvelPageCount(id), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, plain.c_str()), 1);
  EXPECT_FALSE(SecurityContains(ReadWholeFile(plain), "/Encrypt"));
  if (HasTool("qpdf")) {
    std::string output;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(plain), &output), 0) << output;
    EXPECT_TRUE(SecurityContains(output, "File is not encrypted")) << output;
  }
}

// Decrypt after a save makes the in-memory document plain: item 0 drops to 0 and the next save has
// no /Encrypt. The file written before stays encrypted.
TEST(ZarvelSecurity, DecryptThenSaveWritesAPlainFile) {
  TTempDir dir;
  const std::string secure = dir.File("secure.pdf");
  const std::string plain = dir.File("plain.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, 2, Encode(id, {0, 0, 0, 0, 0, 0, 0, 0})), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, secure.c_str()), 1);
  ASSERT_EQ(ZarvelDecrypt(id), 1);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 0);
  EXPECT_EQ(ZarvelSecurityInfo(id, 0), 0);
  ASSERT_EQ(ZarvelSaveToFile(id, plain.c_str()), 1);
  EXPECT_FALSE(SecurityContains(ReadWholeFile(plain), "/Encrypt"));
  if (HasTool("qpdf")) {
    std::string output;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(plain), &output), 0) << output;
    EXPECT_TRUE(SecurityContains(output, "File is not encrypted")) << output;
  }
  // The plain file loads without any password; the earlier one still asks.
  EXPECT_EQ(ZarvelLoadFromFile(id, secure.c_str()), 2);
  EXPECT_EQ(ZarvelLoadFromFile(id, plain.c_str()), 1);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 0);
}

// With a temp file, encrypting reloads the document from its own text into
// new objects; the fonts added before must stay usable under their ids.
TEST(ZarvelSecurity, FontIdsWorkAfterTheRebuildOfAnEncrypt) {
  TTempDir dir;
  const std::string path = dir.File("fonts.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  // A temp file makes Encrypt take the rebuild path described above.
  ASSERT_EQ(ZarvelSetTempFile(id, dir.File("objects.tmp").c_str()), 1);
  // The pdffonts check at the end expects these two to come out as Times-Roman and Courier.
  const int32_t times = ZarvelAddStandardFont(id, 8);
  const int32_t courier = ZarvelAddStandardFont(id, 0);
  ASSERT_NE(times, 0);
  ASSERT_NE(courier, 0);
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, Encode(id, {1, 1, 1, 1, 1, 1, 1, 1})), 1);
  // The rebuild neither loses nor duplicates the two fonts.
  EXPECT_EQ(ZarvelFontCount(id), 2);
  ASSERT_EQ(ZarvelSelectFont(id, times), 1);
  EXPECT_EQ(ZarvelSelectedFont(id), times);
  ASSERT_EQ(ZarvelDrawText(id, 40, 650, "Times after"), 1);
  ASSERT_EQ(ZarvelSelectFont(id, courier), 1);
  ASSERT_EQ(ZarvelDrawText(id, 40, 600, "Courier after"), 1);
  EXPECT_EQ(ZarvelFontCount(id), 2);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  // The library's own checks above run even when the tools are missing.
  if (!HasTool("pdftotext") || !HasTool("pdffonts")) GTEST_SKIP() << "pdftotext or pdffonts missing";
  std::string text;
  // -upw hands poppler the user password.
  ASSERT_EQ(RunTool("pdftotext -upw user " + ShellQuote(path) + " -", &text), 0);
  for (const char* line : {"Times after", "Courier after"})
    EXPECT_TRUE(SecurityContains(text, line)) << line << "\n" << text;
  std::string fonts;
  ASSERT_EQ(RunTool("pdffonts -upw user " + ShellQuote(path), &fonts), 0);
  for (const char* name : {"Times-Roman", "Courier"}) EXPECT_TRUE(SecurityContains(fonts, name)) << name << "\n" << fonts;
}

// Text drawn before Encrypt stays, and text drawn after joins it, whether the
// encryption rebuilt the document through a temp file or not.
TEST(ZarvelSecurity, DrawingGoesOnAfterEncrypt) {
  if (!HasTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  // The same steps run with and without a temp file, each in a fresh instance and directory.
  for (bool tempFile : {false, true}) {
    TTempDir dir;
    const std::string path = dir.File("drawn.pdf");
    TLibrary library;
    const int32_t id = library.Id();
    if (tempFile) {
      ASSERT_EQ(ZarvelSetTempFile(id, dir.File("objects.tmp").c_str()), 1);
    }
    ASSERT_EQ(ZarvelDrawText(id, 40, 700, "Drawn before"), 1);
    ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, Encode(id, {1, 1, 1, 1, 1, 1, 1, 1})), 1);
    ASSERT_EQ(ZarvelDrawText(id, 40, 650, "Drawn after"), 1);
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
    std::string text;
    // Stderr is merged into the text, so any warning from pdftotext breaks the exact comparison
    // below.
    ASSERT_EQ(RunTool("pdftotext -upw user " + ShellQuote(path) + " - 2>&1", &text), 0);
    // pdftotext ends each page with a form feed.
    EXPECT_EQ(text, "Drawn before\n\nDrawn after\n\n\f") << "temp file: " << tempFile;
  }
}

// A fingerprint taken from one encrypted document makes a second, new document encrypted with the
// same parameters and passwords.
TEST(ZarvelSecurity, FingerprintEncryptsAnotherDocumentAlike) {
  TTempDir dir;
  const std::string path = dir.File("fingerprinted.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t first = ZarvelSelectedDocument(id);
  // Copy is allowed and change refused; the second document reports these as 6 for item 5 and 5
  // for item 4.
  const int32_t permissions = Encode(id, {1, 1, 0, 0, 1, 1, 0, 1});
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, permissions), 1);
  const std::string fingerprint = Result(id, ZarvelGetEncryptionFingerprint(id));
  ASSERT_FALSE(fingerprint.empty());

  // The calls below go to the new document.
  const int32_t second = ZarvelNewDocument(id);
  ASSERT_NE(second, first);
  // A string that is not a fingerprint is refused and leaves the document unencrypted.
  EXPECT_EQ(ZarvelEncryptWithFingerprint(id, "not a fingerprint"), 0);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 0);
  ASSERT_EQ(ZarvelEncryptWithFingerprint(id, fingerprint.c_str()), 1);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  EXPECT_EQ(ZarvelEncryptionStatus(id), 1);
  // Strength 1 of the first document gives 128 bits here too.
  EXPECT_EQ(ZarvelEncryptionStrength(id), 128);
  EXPECT_EQ(ZarvelSecurityInfo(id, 5), 6);  // copy
  EXPECT_EQ(ZarvelSecurityInfo(id, 4), 5);  // modify
  EXPECT_EQ(ZarvelSetPassword(id, kUser), 1);
  EXPECT_EQ(ZarvelSetPassword(id, kOwner), 2);
  // The same parameters and key: the fingerprint comes back unchanged.
  EXPECT_EQ(Result(id, ZarvelGetEncryptionFingerprint(id)), fingerprint);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);

  if (HasTool("qpdf")) {
    std::string output;
    EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(path), &output), 0) << output;
    output.clear();
    EXPECT_EQ(RunTool("qpdf --show-encryption --password=owner " + ShellQuote(path), &output), 0) << output;
    EXPECT_TRUE(SecurityContains(output, "Supplied password is owner password")) << output;
  }
  // Reloading needs a password, as for any other file encrypted this way.
  EXPECT_EQ(ZarvelLoadFromFile(id, path.c_str()), 2);
  ASSERT_EQ(ZarvelSetAdvancePassword(id, kUser), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1);
  EXPECT_EQ(ZarvelPageCount(id), 1);
}

// LoadFromString refuses a file that needs a password with 0, not the 2 that LoadFromFile gives,
// and adds no document. With the advance password set, it loads.
TEST(ZarvelSecurity, LoadFromStringRefusesAFileThatNeedsAPassword) {
  TTempDir dir;
  const std::string path = dir.File("secure.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelEncrypt(id, kOwner, kUser, 1, Encode(id, {1, 1, 1, 1, 1, 1, 1, 1})), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  const std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(ZarvelLoadFromString(id, BufferArgument(id, bytes)), 0);
  EXPECT_EQ(ZarvelDocumentCount(id), 1);
  EXPECT_EQ(ZarvelSetAdvancePassword(id, kUser), 1);
  EXPECT_EQ(ZarvelLoadFromString(id, BufferArgument(id, bytes)), 1);
  EXPECT_EQ(ZarvelDocumentCount(id), 2);
}

}  // namespace
