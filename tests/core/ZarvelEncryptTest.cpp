// The standard security handler on values: key derivation against known
// answers, the password tests, object ciphers, permissions and fingerprints.
// Whole documents are tested in ZarvelDocumentSecurityTest.cpp.
#include "core/ZarvelEncrypt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "core/ZarvelRC4.h"
#include "core/ZarvelStructure.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::FromHex;
using testing::Hex;

// Builds the first file identifier used by every key case: 16 bytes counting up from 0 to 15, so
// the known answers can be reproduced without a real document.
std::string TestId0() {
  std::string id;
  for (int i = 0; i < 16; ++i) id += static_cast<char>(i);
  return id;
}

// ---------------------------------------------------------------- key tests

struct TKeyCase {
  // One row of known answers. Every string_view holds hex as Hex() prints it, so results are
  // compared as hex rather than as raw bytes.
  int32_t Revision;
  // Length of the file key in bytes: 5, 16 and 7 in the table. These give object keys of 10, 16
  // and 12 bytes, which is 20, 32 and 24 hex digits.
  int32_t KeyBytes;
  bool EncryptMetadata;
  // O and U are full entries of 32 bytes (64 hex digits) each, as ComputeOwnerValue and
  // ComputeUserValue return them.
  std::string_view O;
  std::string_view FileKey;
  std::string_view U;
  std::string_view Key12;       // object 12 0, RC4
  std::string_view Key70000AES;  // object 70000 3 with "sAlT"
};

// Owner "owner", user "user", P -3904, ID0 the bytes 0 to 15; values from an
// independent implementation of the published algorithms.
const TKeyCase kKeyCases[] = {
    {2, 5, true, "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f", "7fca5cfcc5",
     "13f520c882d052bf57b416b747c13979bded7ea31240fe41928852aca3894c49", "f207d8ae66749212800c",
     "5f3ea507adb2a7a15e45"},
    {3, 16, true, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "ebc53cf170c71152a5ba9925bd0fefc3", "b8d04c0b647956d75df3b1f5a437ef9720202020202020202020202020202020",
     "c04f7fcaf7c597813958964926b93471", "52ff45f8d0866007a0407ec1ac91ec8c"},
    // Metadata in clear changes the key of revision 4.
    {4, 16, false, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "b7f28ee1b51d773508063d025d186024", "8cfe739c15d10ed11168124af4cac78e20202020202020202020202020202020",
     "f7b49f5cf9fa9b001abeabb5ddff3eee", "da41373f48d78a31c58e4dcef9f2a34f"},
    // 56 bits: the 50 rounds hash only the key's own bytes.
    {3, 7, true, "076b43a9d42ffd78e9f5dfa66fea6e7f892f77da72bc0eea8defc96551033dff", "b1a808863cb9d4",
     "31031bd585c0ea7700e4dac1fd04181520202020202020202020202020202020", "f71e189e4282715bb27c7db6",
     "bb205b7bdc6ab1066f8ee8e4"},
};

// Fills in the parameters the table was computed with. P and the identifier are fixed, so only the
// revision, the key length and the metadata flag vary between rows.
TPDFKeyParams ParamsOf(const TKeyCase& c) {
  TPDFKeyParams params;
  params.Revision = c.Revision;
  params.KeyBytes = c.KeyBytes;
  params.P = -3904;
  params.Id0 = TestId0();
  params.EncryptMetadata = c.EncryptMetadata;
  return params;
}

// Follows the order a writer needs. The owner value comes first, because the file key is derived
// from the user password together with that O. U then comes from the key, and the per-object keys
// come last. A wrong O therefore also shows up in every later field of the same row.
TEST(EncryptKeys, KnownAnswers) {
  for (const TKeyCase& c : kKeyCases) {
    const TPDFKeyParams params = ParamsOf(c);
    const std::string o = ComputeOwnerValue("owner", "user", params);
    EXPECT_EQ(Hex(o), c.O) << c.Revision;
    const std::string key = ComputeFileKey("user", o, params);
    EXPECT_EQ(Hex(key), c.FileKey) << c.Revision;
    EXPECT_EQ(Hex(ComputeUserValue(key, params)), c.U) << c.Revision;
    EXPECT_EQ(Hex(ObjectKey(key, 12, 0, false)), c.Key12) << c.Revision;
    EXPECT_EQ(Hex(ObjectKey(key, 70000, 3, true)), c.Key70000AES) << c.Revision;
  }
}

// Reverses KnownAnswers. Starting from the stored O and U, each password must recover the same
// file key, which is written into the out parameter.
TEST(EncryptKeys, PasswordTests) {
  for (const TKeyCase& c : kKeyCases) {
    const TPDFKeyParams params = ParamsOf(c);
    const std::string o = FromHex(c.O);
    const std::string u = FromHex(c.U);
    std::string key;
    EXPECT_TRUE(CheckUserPassword("user", o, u, params, key)) << c.Revision;
    EXPECT_EQ(Hex(key), c.FileKey);
    key.clear();
    EXPECT_TRUE(CheckOwnerPassword("owner", o, u, params, key)) << c.Revision;
    EXPECT_EQ(Hex(key), c.FileKey);
    // A sentinel value, so the failing checks below can be seen to leave the out parameter as it
    // was.
    key = "kept";
    // The passwords are swapped: the owner password does not pass the user test, and the user
    // password does not pass the owner test.
    EXPECT_FALSE(CheckUserPassword("owner", o, u, params, key));
    EXPECT_FALSE(CheckOwnerPassword("user", o, u, params, key));
    EXPECT_FALSE(CheckUserPassword("", o, u, params, key));
    EXPECT_EQ(key, "kept") << "a failed test leaves the key alone";
    // Missing or short entries fail, never read past their ends.
    EXPECT_FALSE(CheckUserPassword("user", o, u.substr(0, 15), params, key));
    // Empty O and U, as when the encryption dictionary holds neither.
    EXPECT_FALSE(CheckUserPassword("user", "", "", params, key));
    EXPECT_FALSE(CheckOwnerPassword("owner", "", u, params, key));
    // Three bytes of O, far short of the 32 every row carries.
    EXPECT_FALSE(CheckOwnerPassword("owner", o.substr(0, 3), u, params, key));
  }
}

// Revision 3 with a 128-bit key. P -4 is the word ComputePermissions gives when everything is
// allowed (see KnownWords).
TEST(EncryptKeys, EmptyPasswords) {
  TPDFKeyParams params;
  params.Revision = 3;
  params.KeyBytes = 16;
  params.P = -4;
  params.Id0 = TestId0();
  // Without an owner password the user password is the owner's too.
  const std::string o = ComputeOwnerValue("", "user", params);
  // U is built from the key of the user password, as a writer would do, before any check.
  const std::string u = ComputeUserValue(ComputeFileKey("user", o, params), params);
  std::string key;
  // O was made from an empty owner password, so the owner test accepts the user password.
  EXPECT_TRUE(CheckOwnerPassword("user", o, u, params, key));
  // An empty user password opens the document without asking.
  const std::string o2 = ComputeOwnerValue("owner", "", params);
  const std::string u2 = ComputeUserValue(ComputeFileKey("", o2, params), params);
  EXPECT_TRUE(CheckUserPassword("", o2, u2, params, key));
  // The owner password still opens the document whose user password is empty.
  EXPECT_TRUE(CheckOwnerPassword("owner", o2, u2, params, key));
}

TEST(EncryptKeys, PaddingAndKeyLengths) {
  // Padding always yields 32 bytes. An empty password is the padding itself, "ab" keeps its 2
  // bytes followed by the first 30 bytes of the padding, and 40 bytes are cut to the first 32.
  EXPECT_EQ(PadPassword(""), kPasswordPadding);
  EXPECT_EQ(PadPassword("ab"), "ab" + std::string(kPasswordPadding.substr(0, 30)));
  EXPECT_EQ(PadPassword(std::string(40, 'x')), std::string(32, 'x'));
  // Object keys: the file key's length + 5, at most 16 bytes.
  EXPECT_EQ(ObjectKey(std::string(5, 'k'), 1, 0, false).size(), 10u);
  EXPECT_EQ(ObjectKey(std::string(16, 'k'), 1, 0, false).size(), 16u);
  // The AES flag changes the key of the same object, so it takes part in the derivation.
  EXPECT_NE(ObjectKey(std::string(16, 'k'), 1, 0, false), ObjectKey(std::string(16, 'k'), 1, 0, true));
  // The accepted sizes cover both ends of 40 to 128 plus 48 in between. The rejected ones lie one
  // bit off a multiple of 8, lie beyond 128, or are zero or negative.
  for (int64_t bits : {40, 48, 128}) EXPECT_TRUE(IsValidKeyBits(bits)) << bits;
  for (int64_t bits : {0, 39, 41, 136, 256, -40}) EXPECT_FALSE(IsValidKeyBits(bits)) << bits;
}

// -------------------------------------------------------------- permissions

TEST(EncryptPermissions, KnownWords) {
  // Everything allowed gives -4 at strength 0 and at strength 2 alike, so that word does not
  // depend on the strength.
  EXPECT_EQ(ComputePermissions(15, 15, 0), -4);
  // -3904 is the all-denied word at strength 1, the same P the key cases use. Each line below
  // allows one flag and expects exactly one more bit.
  EXPECT_EQ(ComputePermissions(0, 0, 1), -3904);
  EXPECT_EQ(ComputePermissions(15, 15, 2), -4);
  // At 40 bits the extended flags have no bits: they stay allowed.
  EXPECT_EQ(ComputePermissions(0, 0, 0), -64);
  // Flag value 1 maps to P bit value 4, flag 2 maps to 16 and flag 4 maps to 8, so the flag order
  // is not the bit order of P.
  EXPECT_EQ(ComputePermissions(1, 0, 1), -3904 | 4);  // print
  EXPECT_EQ(ComputePermissions(2, 0, 1), -3904 | 16);  // copy
  EXPECT_EQ(ComputePermissions(4, 0, 1), -3904 | 8);  // modify
  EXPECT_EQ(ComputePermissions(0, 4, 1), -3904 | 1024);  // assemble
}

// Strength 0 is left out: as the -64 above shows, it stores no extended flags, so they would not
// come back as given. For strengths 1 and 2, all 256 pairs of 4-bit values must decode to
// themselves.
TEST(EncryptPermissions, RoundTripKeepsEveryFlag) {
  for (int32_t strength : {1, 2}) {
    for (int flags = 0; flags < 16; ++flags) {
      for (int extended = 0; extended < 16; ++extended) {
        uint8_t readFlags = 0;
        uint8_t readExtended = 0;
        DecodePermissions(ComputePermissions(static_cast<uint8_t>(flags), static_cast<uint8_t>(extended), strength),
                          readFlags, readExtended);
        EXPECT_EQ(readFlags, flags);
        EXPECT_EQ(readExtended, extended);
      }
    }
  }
}

// ---------------------------------------------------------- object ciphers

TEST(EncryptObjects, EveryStringAndStreamOnce) {
  // The tree holds one string twice and has a loop from inner back to array. A walk that went by
  // path rather than by object would encipher "shared" twice or never end.
  TPDFStructure store;
  TPDFDictionary* body = store.NewDictionary();
  TPDFString* shared = store.NewString("shared", false);
  TPDFString* item = store.NewString("item", false);
  TPDFArray* array = store.NewArray();
  array->Add(shared);
  array->Add(item);
  TPDFDictionary* inner = store.NewDictionary();
  inner->SetValue("Back", array);  // a cycle through direct containers
  array->Add(inner);
  body->SetValue("A", array);
  body->SetValue("S", shared);
  body->SetValue("N", store.NewName("name"));
  // Each round starts from plain text, because the previous round's Decrypt restored it.
  for (bool aes : {false, true}) {
    TPDFObjectCipher cipher({std::string(16, 'k'), aes, true});
    cipher.Encrypt(body, 7, 0);
    // Held twice, enciphered once: twice would give RC4's plain text back.
    EXPECT_NE(shared->GetValue(), "shared");
    EXPECT_NE(item->GetValue(), "item");
    if (aes) {
      // AES output for the 6 bytes of "shared" is a 16-byte block ahead of the data plus one
      // padded 16-byte block, 32 bytes in all.
      EXPECT_EQ(shared->GetValue().size(), 32u);
    }
    // Names are not strings and must pass through untouched.
    EXPECT_EQ(As<TPDFName>(body->GetValue("N"))->GetValue(), "name");
    cipher.Decrypt(body, 7, 0);
    EXPECT_EQ(shared->GetValue(), "shared") << aes;
    EXPECT_EQ(item->GetValue(), "item") << aes;
  }
}

TEST(EncryptObjects, StreamsAndTheirExceptions) {
  // Type is the stream's /Type name, with none set when it is empty. Enciphered says whether
  // Encrypt must change the data.
  struct TCase {
    std::string_view Type;
    bool EncryptMetadata;
    bool Enciphered;
  };
  // Metadata streams follow the EncryptMetadata flag, and XRef streams stay clear even when the
  // flag is set. A stream of neither type is enciphered.
  const TCase cases[] = {
      {"", true, true},
      {"Metadata", true, true},
      {"Metadata", false, false},
      {"XRef", true, false},
  };
  for (const TCase& c : cases) {
    for (bool aes : {false, true}) {
      TPDFStructure store;
      TPDFStream* stream = store.NewStream("stream data", false);
      if (!c.Type.empty()) stream->Dictionary()->SetValue("Type", store.NewName(c.Type));
      // A string in the stream dictionary, which must read back as "title" after the round trip in
      // every case.
      stream->Dictionary()->SetValue("Title", store.NewString("title", false));
      // RC4 gets a 5-byte key and AES a 16-byte one. The third field is the EncryptMetadata flag
      // of the case.
      TPDFObjectCipher cipher({std::string(aes ? 16 : 5, 'k'), aes, c.EncryptMetadata});
      cipher.Encrypt(stream, 3, 0);
      EXPECT_EQ(stream->Data() != "stream data", c.Enciphered) << c.Type << aes;
      // "Length" follows the data.
      EXPECT_EQ(stream->Dictionary()->GetInteger("Length", -1), static_cast<int32_t>(stream->Data().size()));
      if (c.Enciphered && aes) {
        // The 11 bytes of data fill one padded AES block, and 16 more bytes sit ahead of it: 32 in
        // all.
        EXPECT_EQ(stream->Data().size(), 32u);
      }
      cipher.Decrypt(stream, 3, 0);
      EXPECT_EQ(stream->Data(), "stream data") << c.Type << aes;
      EXPECT_EQ(stream->Dictionary()->GetText("Title"), "title");
    }
  }
}

// Under AES, neither the 5 bytes of "short" nor an empty string is cipher text that can be
// deciphered. Decrypt turns each into an empty string and carries on, as the printed array shows.
TEST(EncryptObjects, MalformedAESStringsBecomeEmpty) {
  TPDFStructure store;
  TPDFArray* body = store.NewArray();
  body->Add(store.NewString("short", false));
  body->Add(store.NewString("", false));
  TPDFObjectCipher cipher({std::string(16, 'k'), true, true});
  cipher.Decrypt(body, 1, 0);
  EXPECT_EQ(body->Text(), "[ () () ]");
}

// -------------------------------------------------------------- fingerprint

TPDFFingerprint SampleFingerprint() {
  // O holds a NUL byte, built with an explicit length of 7, so the encoding must carry binary data
  // rather than stop at the zero. EncryptMetadata is left at its default here.
  TPDFFingerprint fingerprint;
  fingerprint.O = std::string("O\0value", 7);
  fingerprint.U = "U value";
  fingerprint.KeyLength = 128;
  fingerprint.P = -3904;
  fingerprint.V = 4;
  fingerprint.R = 4;
  fingerprint.IdText = "[<00ff> <01fe>]";
  fingerprint.FileKey = std::string(16, '\x9C');
  fingerprint.AES = true;
  return fingerprint;
}

// Compares every field, including EncryptMetadata, which SampleFingerprint does not set; the round
// trip sets it before encoding.
bool SameFingerprint(const TPDFFingerprint& a, const TPDFFingerprint& b) {
  return a.O == b.O && a.U == b.U && a.KeyLength == b.KeyLength && a.P == b.P && a.V == b.V && a.R == b.R &&
         a.IdText == b.IdText && a.FileKey == b.FileKey && a.AES == b.AES && a.EncryptMetadata == b.EncryptMetadata;
}

TEST(EncryptFingerprint, RoundTrip) {
  for (bool encryptMetadata : {true, false}) {
    TPDFFingerprint fingerprint = SampleFingerprint();
    fingerprint.EncryptMetadata = encryptMetadata;
    const std::string text = EncodeFingerprint(fingerprint, kDefaultFingerprintKey);
    ASSERT_FALSE(text.empty());
    // Encoded text is upper-case hex with no separators.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    TPDFFingerprint read;
    ASSERT_TRUE(DecodeFingerprint(text, kDefaultFingerprintKey, read));
    EXPECT_TRUE(SameFingerprint(read, fingerprint));
    // Lower case and separators are read too.
    std::string spaced;
    // A space goes before every group of 8 digits, the first group included, and each digit is
    // turned to lower case.
    for (size_t i = 0; i < text.size(); ++i) {
      if (i % 8 == 0) spaced += ' ';
      spaced += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    ASSERT_TRUE(DecodeFingerprint(spaced, kDefaultFingerprintKey, read));
    EXPECT_TRUE(SameFingerprint(read, fingerprint));
  }
}

TEST(EncryptFingerprint, ForgedTextsAreRefused) {
  const std::string text = EncodeFingerprint(SampleFingerprint(), kDefaultFingerprintKey);
  TPDFFingerprint read;
  // A wrong key must fail, as must one byte short (two hex digits), one byte extra, empty text and
  // text that is not hex.
  EXPECT_FALSE(DecodeFingerprint(text, "another key", read));
  EXPECT_FALSE(DecodeFingerprint(text.substr(0, text.size() - 2), kDefaultFingerprintKey, read));
  EXPECT_FALSE(DecodeFingerprint(text + "00", kDefaultFingerprintKey, read));
  EXPECT_FALSE(DecodeFingerprint("", kDefaultFingerprintKey, read));
  EXPECT_FALSE(DecodeFingerprint("not a fingerprint", kDefaultFingerprintKey, read));
  // A field length far beyond the text.
  std::string plain = "ZarvelFingerprintFFFFFFF0";
  std::string forged;
  // The header is enciphered with RC4 under the default key and written as hex, so decoding
  // reaches the length field. DecodeFingerprint must refuse it rather than read past the end.
  ASSERT_TRUE(RC4Crypt(kDefaultFingerprintKey, plain, forged));
  EXPECT_FALSE(DecodeFingerprint(Hex(forged), kDefaultFingerprintKey, read));
}

}  // namespace
}  // namespace zarvel
