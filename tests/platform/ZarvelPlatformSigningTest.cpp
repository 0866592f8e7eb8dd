/*
 * Tests TSigningIdentity with keys made by the openssl tool. SetUp creates two keys, one and two,
 * each with a self-signed certificate, and Pfx exports PKCS#12 files from them with chosen
 * options. Load must give the expected TPfxStatus for each kind of input, and SignData must give
 * output only after a successful load. The signed output is then checked by openssl itself: it
 * verifies the output against certificate one, extracts the enclosed data and prints the
 * structure.
 */
#include "platform/ZarvelPlatformSigning.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// A key, its self-signed certificate and a second certificate of another
// key, made by openssl.
class PlatformSigningTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Without openssl no keys can be made, so the whole fixture skips.
    if (!zarvel::testing::HasTool("openssl")) GTEST_SKIP() << "openssl is missing";
    // -nodes leaves each key unencrypted, so the pkcs12 export can read it without a passphrase.
    for (const char* name : {"one", "two"})
      ASSERT_EQ(RunTool("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + std::string(name) +
                        " -keyout " + ShellQuote(dir.File(std::string(name) + ".key")) + " -out " +
                        ShellQuote(dir.File(std::string(name) + ".pem"))),
                0);
  }
  // The PFX bytes openssl exports with `arguments`.
  std::string Pfx(const std::string& arguments) {
    // Every export goes to the same file, so each call overwrites the last and returns its bytes
    // at once.
    const std::string out = dir.File("made.pfx");
    EXPECT_EQ(RunTool("openssl pkcs12 -export " + arguments + " -out " + ShellQuote(out)), 0);
    return ReadWholeFile(out);
  }
  std::string KeyAndCert() {
    // The key and certificate of one, the pair that signs.
    return "-inkey " + ShellQuote(dir.File("one.key")) + " -in " + ShellQuote(dir.File("one.pem"));
  }
  TTempDir dir;
};

TEST_F(PlatformSigningTest, LoadStatuses) {
  struct TCase {
    const char* Name;
    std::string Pfx;
    std::string Password;
    TPfxStatus Status;
  };
  // The cases cover modern and legacy RC2 encryption, empty and UTF-8 passwords, and extra
  // certificates. They then cover a wrong password, a file without a key, and inputs that are not
  // PKCS#12 at all, one of them a byte over kMaxPfxSize.
  const TCase cases[] = {
      {"modern", Pfx(KeyAndCert() + " -passout pass:pw"), "pw", TPfxStatus::Loaded},
      {"legacy RC2", Pfx(KeyAndCert() + " -legacy -passout pass:pw"), "pw", TPfxStatus::Loaded},
      {"empty password", Pfx(KeyAndCert() + " -passout pass:"), "", TPfxStatus::Loaded},
      {"UTF-8 password", Pfx(KeyAndCert() + " -passout " + ShellQuote("pass:\xC3\xBC")), "\xC3\xBC",
       TPfxStatus::Loaded},
      {"other certificates too",
       Pfx(KeyAndCert() + " -certfile " + ShellQuote(dir.File("two.pem")) + " -passout pass:pw"), "pw",
       TPfxStatus::Loaded},
      {"wrong password", Pfx(KeyAndCert() + " -passout pass:pw"), "wrong", TPfxStatus::ImportFailed},
      {"no key", Pfx("-nokeys -in " + ShellQuote(dir.File("one.pem")) + " -passout pass:pw"), "pw",
       TPfxStatus::NoKey},
      {"text", "not a PFX file", "pw", TPfxStatus::NotPfx},
      {"empty", "", "pw", TPfxStatus::NotPfx},
      {"too large", std::string(kMaxPfxSize + 1, '\x30'), "pw", TPfxStatus::NotPfx},
  };
  for (const TCase& c : cases) {
    TSigningIdentity identity;
    EXPECT_EQ(identity.Load(c.Pfx, c.Password), c.Status) << c.Name;
    // Signing non-empty data gives an empty result exactly when Load failed, so a failed load
    // leaves nothing to sign with.
    EXPECT_EQ(identity.SignData("data").empty(), c.Status != TPfxStatus::Loaded) << c.Name;
  }
}

// openssl verifies the message with the signer's certificate and finds the
// data inside, a SHA-1 digest, one certificate and no signed attributes.
TEST_F(PlatformSigningTest, SignedDataCarriesTheData) {
  TSigningIdentity identity;
  // The PFX carries two as an extra certificate, so the checks below can show that it is left out
  // of the message.
  ASSERT_EQ(identity.Load(Pfx(KeyAndCert() + " -certfile " + ShellQuote(dir.File("two.pem")) + " -legacy -passout pass:pw"),
                          "pw"),
            TPfxStatus::Loaded);
  // Empty data signs to an empty string, not to a signature over nothing.
  EXPECT_EQ(identity.SignData(""), "");
  const std::string data = "01234567890123456789";
  const std::string message = dir.File("message.der"), content = dir.File("content.bin");
  WriteWholeFile(message, identity.SignData(data));
  std::string out;
  // -binary keeps the bytes unchanged, -purpose any skips key-usage checks on the self-signed
  // certificate, and the CA file is certificate one, so verification passes only for a message
  // signed by one.
  ASSERT_EQ(RunTool("openssl cms -verify -inform DER -binary -purpose any -CAfile " + ShellQuote(dir.File("one.pem")) +
                        " -in " + ShellQuote(message) + " -out " + ShellQuote(content),
                    &out),
            0)
      << out;
  EXPECT_EQ(ReadWholeFile(content), data);
  std::string printed;
  RunTool("openssl cms -cmsout -print -inform DER -in " + ShellQuote(message), &printed);
  EXPECT_NE(printed.find("algorithm: sha1"), std::string::npos) << printed;
  // With no signed attributes, the signature covers the digest of the content itself.
  EXPECT_NE(printed.find("signedAttrs:\n          <ABSENT>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("CN=one"), std::string::npos);
  // two came in the PFX as an extra certificate, but it must not be embedded.
  EXPECT_EQ(printed.find("CN=two"), std::string::npos) << "only the signer's certificate";
}

}  // namespace
}  // namespace zarvel::platform
