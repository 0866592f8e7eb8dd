#include "direct/ZarvelSmartCrypt.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelEncrypt.h"
#include "core/ZarvelEncryptDictionary.h"

namespace zarvel {
namespace {

const std::string kFileID = std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67\x89\xAB\xCD\xEF", 16);

TSmartPDFCrypt PlainFileCrypt() { return TSmartPDFCrypt(TPDFEncryption{}, kFileID, 0); }

TEST(SmartCryptTest, PermissionWordFromFlags) {
  struct TCase {
    uint8_t FlagsA;
    uint8_t FlagsB;
    int32_t Strength;
    int32_t Word;
  };
  const TCase cases[] = {
      {0x0F, 0x0F, 0, -4}, {0x0F, 0x0F, 1, -4}, {0x0F, 0x0F, 2, -4},
      {0, 0, 1, -3904},    {0, 0, 2, -3904},    {0, 0, 0, -64},
      // Print only, at 128 bits without high-quality printing.
      {0x01, 0x00, 1, -3904 | 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.FlagsA) << "/" << int(c.FlagsB) << " strength " << c.Strength);
    TSmartPDFCrypt crypt = PlainFileCrypt();
    crypt.SetupEncryption("owner", "user", c.Strength, c.FlagsA, c.FlagsB);
    EXPECT_EQ(crypt.Encryption().P, c.Word);
  }
}

// After the set-up the crypt describes the file it will write: both
// passwords pass its own tests, and the file key and U are the ones core's
// key derivation gives for those parameters, worked out here by hand.
TEST(SmartCryptTest, SetupEncryptionGivesPasswordsAndKeyOfCore) {
  struct TCase {
    int32_t Strength;
    int32_t Revision;
    int32_t KeyBytes;
    bool AES;
  };
  const TCase cases[] = {{0, 2, 5, false}, {1, 3, 16, false}, {2, 4, 16, true}, {7, 3, 16, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Strength);
    TSmartPDFCrypt crypt = PlainFileCrypt();
    ASSERT_TRUE(crypt.UserPasswordTest("")) << "a plain file takes the empty password";
    ASSERT_FALSE(crypt.UserPasswordTest("user"));
    crypt.SetupEncryption("owner", "user", c.Strength, 0x0F, 0x0F);
    EXPECT_TRUE(crypt.UserPasswordTest("user"));
    EXPECT_FALSE(crypt.UserPasswordTest("owner"));
    EXPECT_TRUE(crypt.OwnerPasswordTest("owner"));
    EXPECT_FALSE(crypt.OwnerPasswordTest("user"));
    EXPECT_FALSE(crypt.UserPasswordTest(""));
    EXPECT_EQ(crypt.Encryption().AES, c.AES);

    TPDFKeyParams params;
    params.Revision = c.Revision;
    params.KeyBytes = c.KeyBytes;
    params.P = -4;
    params.Id0 = kFileID;
    EXPECT_EQ(crypt.Encryption().O, ComputeOwnerValue("owner", "user", params));
    const std::string key = ComputeFileKey("user", crypt.Encryption().O, params);
    EXPECT_EQ(crypt.FileKey(), key);
    EXPECT_EQ(crypt.Encryption().U, ComputeUserValue(key, params));
    EXPECT_EQ(crypt.Encryption().U.size(), 32u);
  }
}

// An empty owner password makes O from the user password: the user
// password then passes both tests.
TEST(SmartCryptTest, EmptyOwnerPasswordFallsBackToTheUserPassword) {
  TSmartPDFCrypt crypt = PlainFileCrypt();
  crypt.SetupEncryption("", "user", 1, 0x0F, 0x0F);
  EXPECT_TRUE(crypt.OwnerPasswordTest("user"));
  EXPECT_TRUE(crypt.UserPasswordTest("user"));
  EXPECT_TRUE(crypt.SetPassword("user"));
  EXPECT_TRUE(crypt.HasKey());
}

}  // namespace
}  // namespace zarvel
