/*
 * Tests SignFile end to end against the openssl, pdfsig and qpdf command-line tools, and tests
 * SignatureDictionaryText and PatchByteRange on their own. SetUpTestSuite builds one key, one
 * self-signed certificate and several PFX files in a shared temporary folder. It sets fReady only
 * after every tool call succeeds. SetUp reads fReady, skips the test when it is false, and
 * otherwise writes a three-page input into the test's own folder. Each test calls Sign, then
 * checks the result code, the raw bytes, the ranges parsed by ReadByteRange, pdfsig's report and
 * whether qpdf can rewrite the file.
 */
#include "direct/ZarvelDigitalSignatures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>

#include "platform/ZarvelPlatformFiles.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::QpdfMade;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

// One RSA key and self-signed certificate for the whole suite, and PFX
// files made from them by openssl in several forms.
class DigitalSignaturesTest : public ::testing::Test {
protected:
  // Runs once before any test. Each early return leaves fReady false, so every fixture test skips
  // instead of failing.
  static void SetUpTestSuite() {
    // If a tool is missing, fDir stays null. Pfx and Certificate dereference fDir, so they are
    // only reached after SetUp has confirmed fReady.
    if (!testing::HasTool("openssl") || !testing::HasTool("pdfsig") || !testing::HasTool("qpdf")) return;
    fDir = new TTempDir();
    const std::string key = fDir->File("key.pem"), cert = fDir->File("cert.pem");
    // The -nodes option writes the key unencrypted, so the pkcs12 exports below need no input
    // passphrase.
    if (RunTool("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=Zarvel -days 2 -keyout " + ShellQuote(key) +
                " -out " + ShellQuote(cert)) != 0)
      return;
    // This is the shared prefix of every export. Each variant appends only its protection options
    // and its output name.
    const std::string export_ = "openssl pkcs12 -export -inkey " + ShellQuote(key) + " -in " + ShellQuote(cert);
    struct TMade {
      const char* Name;
      std::string Arguments;
    };
    // The variants use openssl's default protection, the -legacy set, explicit 3DES with a SHA-1
    // MAC, an empty password, and a password with escaped non-ASCII bytes.
    // EveryKindOfPfxSignsValidly repeats these passwords case by case.
    const TMade made[] = {
        {"modern.pfx", "-passout pass:secret"},
        {"legacy.pfx", "-legacy -passout pass:secret"},
        {"3des.pfx", "-keypbe PBE-SHA1-3DES -certpbe PBE-SHA1-3DES -macalg sha1 -passout pass:secret"},
        {"empty.pfx", "-passout pass:"},
        {"utf8.pfx", "-passout " + ShellQuote("pass:p\xC3\xA4sswort")},
    };
    // The loop stops at the first failed export, which leaves fReady false.
    for (const TMade& m : made)
      if (RunTool(export_ + " " + m.Arguments + " -out " + ShellQuote(fDir->File(m.Name))) != 0) return;
    // This PFX holds only the certificate, for the srNoPrivateKey case.
    if (RunTool("openssl pkcs12 -export -nokeys -in " + ShellQuote(cert) + " -passout pass:secret -out " +
                ShellQuote(fDir->File("nokey.pfx"))) != 0)
      return;
    fReady = true;
  }
  // Runs once after all tests. Deleting a null pointer does nothing, so this is sound even when
  // setup returned before creating fDir.
  static void TearDownTestSuite() {
    delete fDir;
    fDir = nullptr;
  }
  // The dir member is fresh for each test, so input, output and scratch files never carry over
  // between tests.
  void SetUp() override {
    if (!fReady) GTEST_SKIP() << "openssl, pdfsig or qpdf is missing";
    input = dir.File("in.pdf");
    output = dir.File("signed.pdf");
    WriteWholeFile(input, testing::ThreePageFile());
  }
  static std::string Pfx(const char* name) { return fDir->File(name); }
  static std::string Certificate() { return fDir->File("cert.pem"); }

  // The defaults sign with modern.pfx into field Signature1 with no input password. The result is
  // SignFile's code, which tests compare with the sr constants.
  int32_t Sign(const std::string& in, const std::string& out, const std::string& pfx = Pfx("modern.pfx"),
               std::string_view pfxPassword = "secret", std::u16string_view field = u"Signature1",
               std::string_view password = "") {
    TSignRequest request;
    request.InputPath = in;
    request.InputPassword = password;
    request.FieldName = field;
    request.OutputPath = out;
    request.PfxPath = pfx;
    request.PfxPassword = pfxPassword;
    request.Reason = "Approval (tested)";
    request.Location = "Here";
    request.ContactInfo = "tests@zarvel";
    return SignFile(request);
  }

  // The exit status is ignored and the report text is returned either way. Tests search it for
  // phrases such as "Signature is Valid." or "Digest Mismatch".
  static std::string PdfSig(const std::string& file, const std::string& options = "") {
    std::string out;
    RunTool("pdfsig " + options + " " + ShellQuote(file), &out);
    return out;
  }

  static TTempDir* fDir;
  static bool fReady;
  TTempDir dir;
  std::string input, output;
};

TTempDir* DigitalSignaturesTest::fDir = nullptr;
bool DigitalSignaturesTest::fReady = false;

// Values stay zero and Found stays false when no match is found.
struct TByteRange {
  int64_t Values[4] = {};
  bool Found = false;
};

TByteRange ReadByteRange(const std::string& bytes) {
  TByteRange range;
  std::smatch match;
  // Matches the first /ByteRange holding four twelve-digit numbers. Twelve digits is the fixed
  // width PatchByteRange writes, zero-padded as checked in PlaceholdersPatchedAroundContents.
  static const std::regex pattern(R"(/ByteRange\s*\[\s*(\d{12}) (\d{12}) (\d{12}) (\d{12})\s*\])");
  if (!std::regex_search(bytes, match, pattern)) return range;
  // Group 0 is the whole match, so groups 1 to 4 hold the four values.
  for (int i = 0; i < 4; ++i) range.Values[i] = std::stoll(match[i + 1].str());
  range.Found = true;
  return range;
}

TEST_F(DigitalSignaturesTest, EveryKindOfPfxSignsValidly) {
  struct TCase {
    const char* Pfx;
    const char* Password;
  };
  // Each password equals the -passout given to the same file in SetUpTestSuite.
  const TCase cases[] = {{"modern.pfx", "secret"}, {"legacy.pfx", "secret"}, {"3des.pfx", "secret"},
                         {"empty.pfx", ""},        {"utf8.pfx", "p\xC3\xA4sswort"}};
  const std::string original = ReadWholeFile(input);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pfx);
    ASSERT_EQ(Sign(input, output, Pfx(c.Pfx), c.Password), srSigned);
    // Signing must leave the input file unchanged.
    EXPECT_EQ(ReadWholeFile(input), original);
    const std::string bytes = ReadWholeFile(output);
    // The output must begin with the untouched original, so the signature is appended after it.
    EXPECT_EQ(bytes.substr(0, original.size()), original);
    const std::string report = PdfSig(output);
    EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
    // pdfsig must name adbe.pkcs7.sha1 as the signature's subfilter.
    EXPECT_NE(report.find("adbe.pkcs7.sha1"), std::string::npos) << report;

    // The ranges cover everything but the hexadecimal string and its
    // brackets.
    const TByteRange range = ReadByteRange(bytes);
    ASSERT_TRUE(range.Found);
    // For Values {0, a, b, c}: the first range is [0, a), byte a is '<', byte b-1 is '>', and b+c
    // equals the file size, so the second range runs to the end.
    EXPECT_EQ(range.Values[0], 0);
    EXPECT_EQ(bytes[static_cast<size_t>(range.Values[1])], '<');
    EXPECT_EQ(bytes[static_cast<size_t>(range.Values[2]) - 1], '>');
    EXPECT_EQ(range.Values[2] + range.Values[3], static_cast<int64_t>(bytes.size()));
    // The length b-a-2 skips both brackets. The hex string inside may hold only uppercase
    // hexadecimal digits.
    const std::string digits = bytes.substr(static_cast<size_t>(range.Values[1]) + 1,
                                            static_cast<size_t>(range.Values[2] - range.Values[1] - 2));
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // A non-empty result shows qpdf could read and rewrite the signed file.
    EXPECT_TRUE(QpdfMade(dir, output, "checked.pdf", "--") != "");
  }
}

// The update starts on a line of its own: a line end is added only after an
// input whose last byte is none.
TEST_F(DigitalSignaturesTest, TheUpdateStartsOnALineOfItsOwn) {
  // All trailing CR and LF bytes are removed so that each case appends exactly its own ending.
  std::string bare = testing::ThreePageFile();
  while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.pop_back();
  ASSERT_TRUE(bare.ends_with("%%EOF"));
  struct TCase {
    const char* Name;
    const char* Ending;
    const char* Added;
  };
  // Only the "none" case expects "\n" to be inserted. In every case the next byte must be a digit,
  // the start of the update's first object.
  for (const TCase& c : {TCase{"none", "", "\n"}, TCase{"LF", "\n", ""}, TCase{"CR", "\r", ""},
                         TCase{"CR LF", "\r\n", ""}}) {
    SCOPED_TRACE(c.Name);
    const std::string original = bare + c.Ending;
    WriteWholeFile(input, original);
    ASSERT_EQ(Sign(input, output), srSigned);
    const std::string bytes = ReadWholeFile(output);
    ASSERT_GT(bytes.size(), original.size());
    EXPECT_EQ(bytes.substr(0, original.size()), original);
    const std::string added = c.Added;
    EXPECT_EQ(bytes.substr(original.size(), added.size()), added);
    // On failure, the 20 bytes after the original are printed to show what was inserted.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(bytes[original.size() + added.size()])))
        << bytes.substr(original.size(), 20);
    const std::string report = PdfSig(output);
    EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
    EXPECT_TRUE(QpdfMade(dir, output, "checked.pdf", "--") != "");
  }
}

// The message carries the SHA-1 of the two ranges, and openssl verifies it
// against the signer's certificate.
TEST_F(DigitalSignaturesTest, SignatureCarriesTheDigestOfTheRanges) {
  ASSERT_EQ(Sign(input, output), srSigned);
  const std::string bytes = ReadWholeFile(output);
  const TByteRange range = ReadByteRange(bytes);
  ASSERT_TRUE(range.Found);
  // The covered bytes digested by openssl.
  const std::string covered = dir.File("covered.bin");
  // Joins [0, Values[1]) and [Values[2], Values[2]+Values[3]). These are exactly the bytes the
  // signature says it covers.
  WriteWholeFile(covered, bytes.substr(0, static_cast<size_t>(range.Values[1])) +
                              bytes.substr(static_cast<size_t>(range.Values[2]), static_cast<size_t>(range.Values[3])));
  std::string digest;
  ASSERT_EQ(RunTool("openssl dgst -sha1 -binary " + ShellQuote(covered), &digest), 0);
  // A binary SHA-1 digest is 20 bytes long.
  ASSERT_EQ(digest.size(), 20u);

  // pdfsig's dump of the message, as it found it in Contents.
  std::string out;
  // pdfsig -dump writes signed.pdf.sig0 into the current directory, so the command first changes
  // into the test folder.
  ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) + " && pdfsig -dump signed.pdf", &out), 0) << out;
  const std::string message = dir.File("signed.pdf.sig0"), content = dir.File("content.bin");
  ASSERT_TRUE(platform::IsRegularFile(message));
  // -purpose any lets the self-signed certificate act as its own CA. The -out file receives the
  // encapsulated content, which must equal the digest.
  ASSERT_EQ(RunTool("openssl cms -verify -inform DER -binary -purpose any -CAfile " + ShellQuote(Certificate()) +
                        " -in " + ShellQuote(message) + " -out " + ShellQuote(content),
                    &out),
            0)
      << out;
  EXPECT_EQ(ReadWholeFile(content), digest);
  std::string printed;
  RunTool("openssl cms -cmsout -print -inform DER -in " + ShellQuote(message), &printed);
  // The printed structure must show no signed attributes, so the content itself carries the
  // digest.
  EXPECT_NE(printed.find("signedAttrs:\n          <ABSENT>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("algorithm: sha1"), std::string::npos);
}

TEST_F(DigitalSignaturesTest, FlippedByteIsDigestMismatch) {
  ASSERT_EQ(Sign(input, output), srSigned);
  std::string bytes = ReadWholeFile(output);
  // "Page two" lies in the original bytes, inside the first range. Changing one byte there keeps
  // the file parseable but must make pdfsig report a digest mismatch.
  const size_t at = bytes.find("Page two");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'X';
  WriteWholeFile(output, bytes);
  const std::string report = PdfSig(output);
  EXPECT_NE(report.find("Digest Mismatch"), std::string::npos) << report;
}

// A signature field of that name is reused; a text field of that name is
// not, and a new signature field takes the name.
TEST_F(DigitalSignaturesTest, FieldsOfTheName) {
  // Object 4 is a signature field named Approval and object 6 a text field named Comment. Both are
  // listed in AcroForm Fields and the page's Annots. With /Size 7, a new object would get number
  // 7.
  testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R 6 0 R] >>");
  pdf.Object(4, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Approval) /Rect [10 10 100 30] /P 3 0 R >>");
  pdf.Object(5, "<< /Fields [4 0 R 6 0 R] >>");
  pdf.Object(6, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Comment) /Rect [10 40 100 60] /P 3 0 R >>");
  pdf.Table("/Size 7 /Root 1 0 R");
  WriteWholeFile(input, pdf.Text());
  const auto fieldsOf = [this](const std::string& file) {
    std::string json;
    RunTool("qpdf --json --json-key=acroform " + ShellQuote(file), &json);
    return json;
  };
  ASSERT_EQ(Sign(input, output, Pfx("modern.pfx"), "secret", u"Approval"), srSigned);
  EXPECT_NE(PdfSig(output).find("Signature is Valid."), std::string::npos);
  std::string json = fieldsOf(output);
  // No "7 0 R" object means the existing Approval field was reused instead of a new one being
  // made.
  EXPECT_EQ(json.find("\"object\": \"7 0 R\""), std::string::npos) << "a new field was made";
  EXPECT_NE(json.find("\"fullname\": \"Approval\""), std::string::npos);

  // The second signing starts again from the unsigned input. The output therefore holds the text
  // field plus a new signature field with the same name, which gives two "Comment" fullnames.
  ASSERT_EQ(Sign(input, output, Pfx("modern.pfx"), "secret", u"Comment"), srSigned);
  const std::string report = PdfSig(output);
  EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
  json = fieldsOf(output);
  size_t comments = 0;
  for (size_t at = json.find("\"fullname\": \"Comment\""); at != std::string::npos;
       at = json.find("\"fullname\": \"Comment\"", at + 1))
    ++comments;
  EXPECT_EQ(comments, 2u) << json;
}

TEST_F(DigitalSignaturesTest, EncryptedInputStaysEncryptedAndValid) {
  struct TCase {
    const char* Arguments;
    const char* Password;
  };
  // The first case uses an empty user password with AES. The second has the user password "user"
  // without --use-aes, which qpdf only allows with --allow-weak-crypto.
  const TCase cases[] = {{"--encrypt \"\" owner 128 --use-aes=y --", ""},
                         {"--allow-weak-crypto --encrypt user owner 128 --", "user"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const std::string encrypted = QpdfMade(dir, input, "enc.pdf", c.Arguments);
    ASSERT_FALSE(encrypted.empty());
    ASSERT_EQ(Sign(encrypted, output, Pfx("modern.pfx"), "secret", u"Signature1", c.Password), srSigned);
    // pdfsig and pdftotext get -upw only when the case has a user password.
    const std::string pw = std::string(c.Password).empty() ? "" : std::string("-upw ") + c.Password;
    const std::string report = PdfSig(output, pw);
    EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
    std::string text;
    // Extracting page 2's text shows the signed output still opens with the same password and
    // keeps its content.
    RunTool("pdftotext -q " + pw + " -f 2 -l 2 " + ShellQuote(output) + " -", &text);
    EXPECT_NE(text.find("Page two"), std::string::npos);
    if (!pw.empty()) {
      // A wrong input password must fail with srInputUnreadable. The check after the loop confirms
      // that other.pdf was never created.
      EXPECT_EQ(Sign(encrypted, dir.File("other.pdf"), Pfx("modern.pfx"), "secret", u"S", "wrong"),
                srInputUnreadable);
    }
  }
  EXPECT_FALSE(platform::PathExists(dir.File("other.pdf")));
}

TEST_F(DigitalSignaturesTest, FailureCodesLeaveNoOutput) {
  const std::string notPdf = dir.File("text.pdf"), notPfx = dir.File("text.pfx"), locked = dir.File("locked.pdf"),
                    lockedPfx = dir.File("locked.pfx");
  WriteWholeFile(notPdf, "just text\n");
  WriteWholeFile(notPfx, "just text\n");
  WriteWholeFile(locked, testing::ThreePageFile());
  WriteWholeFile(lockedPfx, ReadWholeFile(Pfx("modern.pfx")));
  testing::TPdfBuilder empty;
  empty.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  empty.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  empty.Table("/Size 3 /Root 1 0 R");
  const std::string noPages = dir.File("nopages.pdf");
  WriteWholeFile(noPages, empty.Text());
  // Files another program holds with an exclusive lock cannot be read.
  platform::TZarvelFile holder, pfxHolder;
  ASSERT_TRUE(holder.Open(locked, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive));
  ASSERT_TRUE(pfxHolder.Open(lockedPfx, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive));
  struct TCase {
    const char* Name;
    std::string Input;
    std::string Pfx;
    std::string PfxPassword;
    std::u16string Field;
    std::string Output;
    int32_t Code;
  };
  // Every case that writes to output uses this path, and the loop checks that it never appears.
  const std::string out = output;
  const TCase cases[] = {
      {"input missing", dir.File("none.pdf"), Pfx("modern.pfx"), "secret", u"S", out, srInputMissing},
      {"input locked", locked, Pfx("modern.pfx"), "secret", u"S", out, srInputUnreadable},
      {"input not a PDF", notPdf, Pfx("modern.pfx"), "secret", u"S", out, srInputNotPdf},
      {"PFX missing", input, dir.File("none.pfx"), "secret", u"S", out, srPfxMissing},
      {"PFX locked", input, lockedPfx, "secret", u"S", out, srPfxUnreadable},
      {"wrong PFX password", input, Pfx("modern.pfx"), "wrong", u"S", out, srPfxImportFailed},
      {"text as PFX", input, notPfx, "secret", u"S", out, srNotPfx},
      {"PFX without key", input, Pfx("nokey.pfx"), "secret", u"S", out, srNoPrivateKey},
      {"output is the input", input, Pfx("modern.pfx"), "secret", u"S", input, srWriteFailed},
      {"output in a missing folder", input, Pfx("modern.pfx"), "secret", u"S", dir.File("none/out.pdf"),
       srWriteFailed},
      {"no page 1", noPages, Pfx("modern.pfx"), "secret", u"S", out, srSignFailed},
      {"empty field name", input, Pfx("modern.pfx"), "secret", u"", out, srNoFieldName},
  };
  const std::string original = ReadWholeFile(input);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Sign(c.Input, c.Output, c.Pfx, c.PfxPassword, c.Field), c.Code);
    // No failure code may leave an output file behind, including the missing-folder case.
    EXPECT_FALSE(platform::PathExists(out));
    EXPECT_FALSE(platform::PathExists(dir.File("none/out.pdf")));
    EXPECT_EQ(ReadWholeFile(input), original);
  }
}

TEST(SignatureDictionaryTest, PlaceholdersPatchedAroundContents) {
  // With 4 as the first argument, the Contents placeholder holds eight zero digits. Parentheses in
  // the reason must come out escaped.
  std::string object = "7 0 obj\n" + SignatureDictionaryText(4, "D:20260101000000Z", "Why (not)", "", "") + "\nendobj\n";
  EXPECT_NE(object.find("/Contents <00000000>"), std::string::npos) << object;
  EXPECT_NE(object.find("/ByteRange [ 999999999990 999999999991 999999999992 999999999993 ]"), std::string::npos)
      << object;
  EXPECT_NE(object.find("/Reason (Why \\(not\\))"), std::string::npos) << object;
  size_t start = 0, length = 0;
  int64_t ranges[4] = {};
  const std::string before = object;
  // 1000 is the object's offset in the file and 5000 the file size. For example, if start were
  // 200, then ranges[1] is 1199 (the '<'), ranges[2] is 1209, past eight digits and '>', and
  // ranges[3] is 3791.
  ASSERT_TRUE(PatchByteRange(object, 1000, 5000, start, length, ranges));
  // Patching replaces digits in place, so offsets computed before patching stay valid.
  EXPECT_EQ(object.size(), before.size());
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(object.substr(start - 1, 1), "<");
  EXPECT_EQ(ranges[1], 1000 + static_cast<int64_t>(start) - 1);
  EXPECT_EQ(ranges[2], ranges[1] + 10);
  EXPECT_EQ(ranges[2] + ranges[3], 5000);
  EXPECT_NE(object.find("[ 000000000000 " + testing::Padded(ranges[1], 12)), std::string::npos) << object;
  // A file too large for twelve digits, or an object without placeholders.
  object = before;
  // 2000000000000 has thirteen digits and cannot fit a twelve-digit field, so patching must
  // refuse.
  EXPECT_FALSE(PatchByteRange(object, 1000, 2000000000000, start, length, ranges));
  std::string plain = "<< /Contents <00> >>";
  // Without a /ByteRange placeholder there is nothing to patch, so the call returns false.
  EXPECT_FALSE(PatchByteRange(plain, 0, 100, start, length, ranges));
}

}  // namespace
}  // namespace zarvel
