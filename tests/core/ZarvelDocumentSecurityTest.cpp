// The document's security handler: encrypting, opening with passwords,
// decrypting, saving edits of encrypted documents, hostile encryption
// dictionaries, fingerprints; files made here are judged by qpdf and
// poppler, and files qpdf encrypts are decrypted here and compared with
// qpdf's own decryption.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelEncrypt.h"
#include "core/ZarvelRC4.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::Hex;
using testing::Num;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

// Both are searched for in saved bytes. Finding neither shows that the content stream and the Info
// title were enciphered.
constexpr std::string_view kSecretText = "Hello secret";
constexpr std::u16string_view kSecretTitle = u"Secret title";

// A one-page document with a text content stream and an Info title.
void MakePlainDocument(TPDFDocument& document) {
  document.NewDocument();
  TPDFStructure& store = document.Store();
  TPDFDictionary* page = document.PageTree()->GetPage(1);
  // A fatal assertion here returns only from this helper, not from the calling test. The lines
  // below rely on page 1 having a Resources dictionary.
  ASSERT_NE(page, nullptr);
  TPDFDictionary* font = store.NewDictionary();
  font->SetValue("Type", store.GetName("Font"));
  font->SetValue("Subtype", store.GetName("Type1"));
  font->SetValue("BaseFont", store.GetName("Helvetica"));
  TPDFDictionary* fonts = store.NewDictionary();
  // The font is made an indirect object and listed in the page's font resources as F1, which the
  // content stream selects.
  fonts->SetValue("F1", document.NewObjectRef(font));
  page->GetValueAs<TPDFDictionary>("Resources")->SetValue("Font", fonts);
  const std::string content = "BT /F1 24 Tf 72 700 Td (" + std::string(kSecretText) + ") Tj ET";
  page->SetValue("Contents", document.NewObjectRef(store.NewStream(content, true)));
  // The title is set through SetInformation, so it ends up in the Info dictionary that
  // GetInformation later reads.
  ASSERT_TRUE(document.SetInformation("Title", kSecretTitle));
}

std::string SaveText(TPDFDocument& document) {
  std::string text;
  EXPECT_TRUE(document.SaveToString(text));
  return text;
}

// Object number → PDF text of every object of a loaded document.
std::map<int32_t, std::string> ObjectTexts(TPDFDocument& document) {
  std::map<int32_t, std::string> texts;
  // Walks the document's objects by index, not by number. Objects whose body is null are left out,
  // and a number that appears twice keeps its last text.
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    TPDFIndObj* indObj = document.GetIndObj(i);
    if (TPDFObject* body = indObj->GetObject()) texts[indObj->ObjectNumber] = body->Text();
  }
  return texts;
}

// Every object of `plain` reads the same in `decrypted`.
void ExpectSameObjects(const std::map<int32_t, std::string>& plain, const std::map<int32_t, std::string>& decrypted) {
  // The check runs one way only: objects present only in decrypted, such as an Encrypt dictionary,
  // are allowed. The first missing number stops the check through ASSERT.
  for (const auto& [number, text] : plain) {
    const auto found = decrypted.find(number);
    ASSERT_NE(found, decrypted.end()) << number;
    EXPECT_EQ(found->second, text) << number;
  }
}

// ------------------------------------------------------------ own documents

TEST(DocumentSecurity, EncryptEachStrengthAndOpenAgain) {
  struct TCase {
    int32_t Strength;
    int32_t Bits;
    int32_t Algorithm;
  };
  // Strengths 0, 1 and 2 are expected to read back as 40-bit RC4, 128-bit RC4 and 128-bit AES,
  // with algorithm 1 for RC4 and 2 for AES.
  const TCase cases[] = {{0, 40, 1}, {1, 128, 1}, {2, 128, 2}};
  for (const TCase& c : cases) {
    TPDFDocument document(MakePageTree);
    MakePlainDocument(document);
    TPDFDocument plain(MakePageTree);
    // The reference texts come from saving and reloading the unencrypted document, so both sides
    // of the later comparison were parsed from file text.
    ASSERT_TRUE(plain.LoadFromString(SaveText(document)));
    const std::map<int32_t, std::string> plainTexts = ObjectTexts(plain);

    // Permission flags 15 and extended flags 15; the reopened file must then report Permissions
    // -4.
    ASSERT_TRUE(document.Encrypt("owner", "user", c.Strength, 15, 15)) << c.Strength;
    EXPECT_EQ(document.EncryptionStatus(), 1);
    // Only strength 2 raises the version, to 1.6.
    EXPECT_EQ(document.Version(), c.Strength == 2 ? "1.6" : "1.4");
    // Encrypting twice would make a file nobody can open.
    EXPECT_FALSE(document.Encrypt("owner", "user", c.Strength, 15, 15));
    const std::string file = SaveText(document);
    EXPECT_EQ(file.find(kSecretText), std::string::npos);
    EXPECT_EQ(file.find("Secret title"), std::string::npos);

    TPDFDocument reopened(MakePageTree);
    ASSERT_TRUE(reopened.LoadFromString(file));
    EXPECT_EQ(reopened.EncryptionStatus(), 1);
    EXPECT_FALSE(reopened.PasswordAccepted());
    // Before any password is given, the enciphered title reads as empty.
    EXPECT_EQ(reopened.GetInformation("Title"), u"");
    EXPECT_EQ(reopened.EncryptionStrength(), c.Bits);
    EXPECT_EQ(reopened.EncryptionAlgorithm(), c.Algorithm);
    EXPECT_EQ(reopened.Permissions(), -4);
    // Checking a password does not unlock the document: the wrong password and Decrypt still fail
    // afterwards.
    EXPECT_TRUE(reopened.CheckUserPassword("user"));
    EXPECT_TRUE(reopened.CheckOwnerPassword("owner"));
    EXPECT_FALSE(reopened.CheckOwnerPassword("user"));
    EXPECT_FALSE(reopened.SetPassword("wrong"));
    EXPECT_FALSE(reopened.Decrypt());
    ASSERT_TRUE(reopened.SetPassword("user"));
    EXPECT_EQ(reopened.GetInformation("Title"), kSecretTitle);
    if (c.Strength == 1) {
      // For strength 1, the last 16 bytes of U must be spaces.
      EXPECT_EQ(reopened.Encryption.U.substr(16), std::string(16, ' '));
    }
    // The owner password opens the document too. Decrypt then succeeds, leaving status 0 and the
    // same object texts as the plain copy.
    ASSERT_TRUE(reopened.SetPassword("owner"));
    ASSERT_TRUE(reopened.Decrypt());
    EXPECT_EQ(reopened.EncryptionStatus(), 0);
    ExpectSameObjects(plainTexts, ObjectTexts(reopened));
  }
}

TEST(DocumentSecurity, AESStringsCarryTheirVector) {
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  ASSERT_TRUE(document.Encrypt("owner", "user", 2, 15, 15));
  TPDFDocument reopened(MakePageTree);
  ASSERT_TRUE(reopened.LoadFromString(SaveText(document)));
  const auto* info = reopened.Trailer()->GetValueAs<TPDFDictionary>("Info");
  ASSERT_NE(info, nullptr);
  const std::string& title = info->GetValueAs<TPDFString>("Title")->GetValue();
  // AES output is the plain length plus 1 to 16 bytes of padding, plus a 16-byte leading vector. A
  // title of L bytes therefore becomes between L + 17 and L + 32 bytes.
  const size_t plainLength = UnicodeToPDFText(kSecretTitle, false).size();
  EXPECT_GE(title.size(), plainLength + 17);
  EXPECT_LE(title.size(), plainLength + 32);
  // The bytes at offsets 3, 7, 11 and 15, all inside the leading 16-byte vector, must be zero.
  for (size_t at : {3, 7, 11, 15}) EXPECT_EQ(title[at], '\0');
}

TEST(DocumentSecurity, EmptyUserPasswordOpensWithoutAsking) {
  for (int32_t strength : {0, 1, 2}) {
    TPDFDocument document(MakePageTree);
    MakePlainDocument(document);
    // Empty user password, flags 1 and no extended flags. For every strength, loading must accept
    // the document without SetPassword.
    ASSERT_TRUE(document.Encrypt("owner", "", strength, 1, 0));
    TPDFDocument reopened(MakePageTree);
    ASSERT_TRUE(reopened.LoadFromString(SaveText(document)));
    EXPECT_EQ(reopened.EncryptionStatus(), 1);
    EXPECT_TRUE(reopened.PasswordAccepted()) << strength;
    EXPECT_EQ(reopened.GetInformation("Title"), kSecretTitle);
    // The codes for items 1 and 2 of such files are fixed by these two checks.
    EXPECT_EQ(reopened.SecurityInfo(1), 2);
    EXPECT_EQ(reopened.SecurityInfo(2), 3);
  }
}

TEST(DocumentSecurity, RefusedEncryptLeavesTheDocumentAlone) {
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  const std::string before = SaveText(document);
  // Strengths 3 and -1 are outside 0 to 2 and must be refused before anything changes. The save
  // comparison relies on saving being deterministic.
  EXPECT_FALSE(document.Encrypt("owner", "user", 3, 15, 15));
  EXPECT_FALSE(document.Encrypt("owner", "user", -1, 15, 15));
  EXPECT_EQ(document.EncryptionStatus(), 0);
  EXPECT_EQ(SaveText(document), before);
}

TEST(DocumentSecurity, FailedTempFilePassIsReported) {
  TTempDir folder;
  const std::string sub = folder.File("gone");
  // The temp file's folder exists when SetTempFile is called and is removed before Encrypt, so the
  // encrypting pass through it fails.
  std::filesystem::create_directory(sub);
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  ASSERT_TRUE(document.SetTempFile(Utf8ToUnicodeNoBom(sub + "/objects.tmp")));
  const std::string before = SaveText(document);
  std::filesystem::remove_all(sub);
  EXPECT_FALSE(document.Encrypt("owner", "user", 1, 15, 15));
  EXPECT_EQ(document.EncryptionStatus(), 0);
  // A failed Encrypt leaves the document unencrypted, and it saves to the same bytes as before.
  EXPECT_EQ(SaveText(document), before);
}

TEST(DocumentSecurity, TempFilePassUnloadsAndSavesEncrypted) {
  TTempDir folder;
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  // Long texts go to the temp file.
  document.GetInfo()->SetValue("Long", document.Store().NewString(std::string(5000, 'L'), false));
  TPDFDocument plain(MakePageTree);
  ASSERT_TRUE(plain.LoadFromString(SaveText(document)));
  ASSERT_TRUE(document.SetTempFile(Utf8ToUnicodeNoBom(folder.File("objects.tmp"))));
  ASSERT_TRUE(document.Encrypt("owner", "user", 2, 15, 15));
  bool swapped = false;
  // At least one object must be marked Swapped after the encrypting pass.
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) swapped = swapped || document.GetIndObj(i)->Swapped;
  EXPECT_TRUE(swapped);
  const std::string file = SaveText(document);
  EXPECT_EQ(file.find(std::string(100, 'L')), std::string::npos);
  TPDFDocument reopened(MakePageTree);
  ASSERT_TRUE(reopened.LoadFromString(file));
  ASSERT_TRUE(reopened.SetPassword("user"));
  ASSERT_TRUE(reopened.Decrypt());
  ExpectSameObjects(ObjectTexts(plain), ObjectTexts(reopened));
}

// The reload that follows a temp-file pass must not decrypt what was just
// encrypted, even when an advance password would open it.
TEST(DocumentSecurity, RebuildAfterEncryptingKeepsTheFileEncrypted) {
  TTempDir folder;
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  // AdvancePassword is set before the temp file and Encrypt, so Rebuild has a password that would
  // open the new encryption.
  document.AdvancePassword = "user";
  ASSERT_TRUE(document.SetTempFile(Utf8ToUnicodeNoBom(folder.File("objects.tmp"))));
  ASSERT_TRUE(document.Encrypt("owner", "user", 2, 15, 15));
  // After Rebuild, status must stay 1, and the saved file must keep /Encrypt while still hiding
  // the content text.
  ASSERT_TRUE(document.Rebuild());
  EXPECT_EQ(document.EncryptionStatus(), 1);
  const std::string file = SaveText(document);
  EXPECT_NE(file.find("/Encrypt"), std::string::npos);
  EXPECT_EQ(file.find(kSecretText), std::string::npos);
}

// New and edited objects of a document that stays encrypted are saved
// enciphered exactly once, like every other object.
TEST(DocumentSecurity, EditsOfAnEncryptedDocumentAreSavedEncryptedOnce) {
  for (int32_t strength : {0, 1, 2}) {
    TPDFDocument document(MakePageTree);
    MakePlainDocument(document);
    // Each strength gets a fresh file, which is reloaded and opened with the user password. The
    // edits below are therefore made on an encrypted but unlocked document.
    ASSERT_TRUE(document.Encrypt("owner", "user", strength, 15, 15));
    TPDFDocument loaded(MakePageTree);
    ASSERT_TRUE(loaded.LoadFromString(SaveText(document)));
    ASSERT_TRUE(loaded.SetPassword("user"));
    // A new indirect string, added after loading, so it has never been enciphered before this
    // save.
    TPDFIndRef* added = loaded.NewObjectRef(loaded.Store().NewString("added secret", false));
    const int32_t addedNumber = added->RefNumber();
    TPDFIndObj* info = loaded.GetInfoObject();
    // BeginEdit is called before the title is changed directly through the Obj pointer.
    info->BeginEdit();
    As<TPDFDictionary>(info->Obj)->GetValueAs<TPDFString>("Title")->SetValue("changed title");
    const std::string file = SaveText(loaded);
    EXPECT_EQ(file.find("added secret"), std::string::npos) << strength;
    EXPECT_EQ(file.find("changed title"), std::string::npos) << strength;
    // Repeated bytes are compared only for the RC4 strengths 0 and 1.
    if (strength != 2) {
      // Saving again writes the same bytes: nothing is enciphered twice.
      EXPECT_EQ(SaveText(loaded), file);
    }
    TPDFDocument reopened(MakePageTree);
    ASSERT_TRUE(reopened.LoadFromString(file));
    ASSERT_TRUE(reopened.SetPassword("user"));
    // The reopened file must show the changed title through the user password. After Decrypt the
    // added string must read in clear, so one decryption gives the plain text.
    EXPECT_EQ(reopened.GetInformation("Title"), u"changed title");
    ASSERT_TRUE(reopened.Decrypt());
    EXPECT_EQ(reopened.FindIndObj(addedNumber, 0)->GetObject()->Text(), "(added secret)");
    if (HasTool("qpdf")) {
      TTempDir folder;
      const std::string path = folder.File("edited.pdf");
      WriteWholeFile(path, file);
      std::string report;
      // qpdf must accept the edited file when given the user password.
      EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(path), &report), 0) << report;
    }
  }
}

TEST(DocumentSecurity, AdvancePasswordLoadsDecrypted) {
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  ASSERT_TRUE(document.Encrypt("owner", "user", 1, 15, 15));
  const std::string file = SaveText(document);
  TPDFDocument reopened(MakePageTree);
  // The owner password is given before loading, so the document must come out decrypted, with
  // status 0 and a readable title.
  reopened.AdvancePassword = "owner";
  ASSERT_TRUE(reopened.LoadFromString(file));
  EXPECT_EQ(reopened.EncryptionStatus(), 0);
  EXPECT_TRUE(reopened.PasswordAccepted());
  EXPECT_EQ(reopened.GetInformation("Title"), kSecretTitle);
  // A wrong one leaves the document locked.
  TPDFDocument locked(MakePageTree);
  // A wrong advance password does not fail the load; the document just stays locked with status 1.
  locked.AdvancePassword = "wrong";
  ASSERT_TRUE(locked.LoadFromString(file));
  EXPECT_EQ(locked.EncryptionStatus(), 1);
  EXPECT_FALSE(locked.PasswordAccepted());
}

TEST(DocumentSecurity, SecurityInfoCodes) {
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  // Codes for items 0 to 11 of an unencrypted document. The values are fixed by this table and not
  // derived here.
  const int32_t unencrypted[] = {0, 2, 2, 4, 6, 6, 6, 6, 6, 6, 11, 11};
  for (int32_t item = 0; item < 12; ++item) EXPECT_EQ(document.SecurityInfo(item), unencrypted[item]) << item;
  struct TCase {
    int32_t Strength;
    uint8_t Flags;
    uint8_t Extended;
    std::vector<int32_t> Codes;  // items 0 to 10
  };
  // Each case gives a strength, permission flags, extended flags, and the codes expected for items
  // 0 to 10 when the file is reopened without a password.
  const TCase cases[] = {
      {0, 1 | 8, 0, {1, 3, 3, 4, 5, 5, 6, 5, 5, 5, 7}},
      {1, 1 | 2, 1 | 4, {1, 3, 3, 10, 5, 6, 5, 6, 5, 6, 8}},
      {2, 4, 2 | 8, {1, 3, 3, 5, 6, 5, 5, 5, 6, 5, 12}},
  };
  for (const TCase& c : cases) {
    TPDFDocument encrypted(MakePageTree);
    MakePlainDocument(encrypted);
    ASSERT_TRUE(encrypted.Encrypt("owner", "user", c.Strength, c.Flags, c.Extended));
    TPDFDocument reopened(MakePageTree);
    ASSERT_TRUE(reopened.LoadFromString(SaveText(encrypted)));
    for (int32_t item = 0; item <= 10; ++item)
      EXPECT_EQ(reopened.SecurityInfo(item), c.Codes[static_cast<size_t>(item)]) << c.Strength << " " << item;
    // The flags read back are those given.
    EXPECT_EQ(reopened.PermissionFlags, c.Flags);
    // Extended flags are compared only for strengths 1 and 2.
    if (c.Strength != 0) {
      EXPECT_EQ(reopened.ExtendedPermissionFlags, c.Extended);
    }
    // Opened with the owner password, the owner item says so.
    ASSERT_TRUE(reopened.SetPassword("owner"));
    // After the owner password is accepted, item 2 must read 2.
    EXPECT_EQ(reopened.SecurityInfo(2), 2);
  }
}

// ---------------------------------------------------- hostile dictionaries

TEST(DocumentSecurity, HostileEncryptDictionaries) {
  struct TCase {
    std::string Encrypt;
    int32_t Status;
    int32_t Bits;
  };
  // O and U are 64 hex digits each, 32 bytes. They are shared by every case that appends ou.
  const std::string o = "<" + std::string(64, '1') + ">";
  const std::string u = "<" + std::string(64, '2') + ">";
  const std::string ou = " /O " + o + " /U " + u;
  // Expected status 2 marks dictionaries that are refused, 1 those accepted as encrypted with the
  // given bit count, and 0 the null case. A crypt filter Length of 16 yields 128 bits, so 16
  // counts as bytes there, while 999 is refused.
  const TCase cases[] = {
      {"<< /Filter /Standard /V 2 /R 3 /Length 4096" + ou + " /P -4 >>", 2, 0},
      {"<< /Filter /Standard /V 2 /R 3 /Length 0" + ou + " /P -4 >>", 2, 0},
      {"<< /Filter /Standard /V 2 /R 3 /Length 44" + ou + " /P -4 >>", 2, 0},
      {"<< /Filter /Standard /V 2 /R 3 /Length 1e300" + ou + " /P -4 >>", 2, 0},
      {"<< /Filter /Standard /V 99 /R 2" + ou + " >>", 2, 0},
      {"<< /Filter /Standard /V 1 /R -1" + ou + " >>", 2, 0},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF 5 >>" + ou + " >>", 2, 0},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF [ /StdCF ]" + ou + " >>", 2, 0},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /Identity /CF << /StdCF << /CFM /V2 >> >>" + ou + " >>",
       2, 0},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /V2 /Length 999 >> >>" + ou +
           " >>",
       2, 0},
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /V2 /Length 16 >> >>" + ou +
           " >>",
       1, 128},
      // AESV2 is 128 bits whatever its "Length" says.
      {"<< /Filter /Standard /V 4 /R 4 /StrF /StdCF /StmF /StdCF /CF << /StdCF << /CFM /AESV2 /Length 7 >> >>" +
           ou + " >>",
       1, 128},
      {"<< /Filter /Standard /V 2 /R 3" + ou + " /P -4 >>", 1, 40},
      {"<< /Filter /Standard /V 1 /R 2 >>", 1, 40},
      {"<< /Filter /Standard /V 2 /R 3 /Length 128 /O <00> /U (short) /P -4 >>", 1, 128},
      {"<< /Filter /Standard /V 2 /R 3 /Length 128 /O 5 /U [ 1 ] /P (x) >>", 1, 128},
      {"<< /Filter /Standard /V 2 /R 3 /Length 128 /O 8 0 R /U 8 0 R >>", 1, 128},
      {"[ /Filter /Standard ]", 2, 0},
      {"null", 0, 0},
  };
  // The Info title "(enciphered)" is plain text. Whenever the dictionary leaves the document
  // encrypted or refused, the save must still succeed and write that title exactly as read.
  for (const TCase& c : cases) {
    TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    builder.Object(2, "<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>");
    builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 612 792 ] >>");
    builder.Object(5, "<< /Title (enciphered) >>");
    builder.Object(8, c.Encrypt);
    // /Size 9 covers the Encrypt dictionary at 8, and each ID element is a single byte.
    builder.Table("/Size 9 /Root 1 0 R /Info 5 0 R /Encrypt 8 0 R /ID [ <00> <00> ]");
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(builder.Text())) << c.Encrypt;
    EXPECT_EQ(document.EncryptionStatus(), c.Status) << c.Encrypt;
    EXPECT_EQ(document.EncryptionStrength(), c.Bits) << c.Encrypt;
    // A password counts as accepted only in the null case.
    EXPECT_EQ(document.PasswordAccepted(), c.Status == 0) << c.Encrypt;
    // Written this way, the check fails only if "any" opens a file with status 1 or 2; for status
    // 0 any result passes.
    EXPECT_FALSE(document.SetPassword("any") && c.Status != 0);
    // Decrypt fails and the fingerprint stays empty in every case.
    EXPECT_EQ(document.Decrypt(), false);
    EXPECT_EQ(document.GetEncryptionFingerprint(), "");
    std::string saved;
    EXPECT_TRUE(document.SaveToString(saved));
    if (c.Status != 0) {
      EXPECT_NE(saved.find("(enciphered)"), std::string::npos) << "written as read";
    }
  }
}

// An "Encrypt" reference to an object the file lacks (a damaged table) is
// null: the document is not encrypted, and the objects it gains (the Info
// dictionary a save makes, here number 4) must not become its "Encrypt".
TEST(DocumentSecurity, EncryptReferenceToAMissingObject) {
  // The references point past the table (4 and 99), at 4 with generation 7, and at existing object
  // 3 with the wrong generation 1.
  for (const std::string_view encrypt : {"4 0 R", "4 7 R", "99 0 R", "3 1 R"}) {
    TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    builder.Object(2, "<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>");
    builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 612 792 ] >>");
    builder.Table("/Size 4 /Root 1 0 R /Encrypt " + std::string(encrypt));
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(builder.Text())) << encrypt;
    EXPECT_EQ(document.EncryptionStatus(), 0) << encrypt;
    // SetInformation adds an Info object, numbered 4, which is the number some of these references
    // name.
    ASSERT_TRUE(document.SetInformation("Title", u"new")) << encrypt;
    const std::string saved = SaveText(document);
    // The saved file carries no /Encrypt at all, and it reloads unencrypted with the new title.
    EXPECT_EQ(saved.find("/Encrypt"), std::string::npos) << encrypt;
    TPDFDocument reloaded(MakePageTree);
    ASSERT_TRUE(reloaded.LoadFromString(saved)) << encrypt;
    EXPECT_EQ(reloaded.EncryptionStatus(), 0) << encrypt;
    EXPECT_EQ(reloaded.GetInformation("Title"), u"new") << encrypt;
  }
}

TEST(DocumentSecurity, UnsignedPermissionWord) {
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [ ] /Count 0 >>");
  // 4294967292 is 4294967296 - 4, so read as a 32-bit signed word it is -4, and PermissionFlags
  // must then be 15.
  builder.Object(8, "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P 4294967292 >>");
  builder.Table("/Size 9 /Root 1 0 R /Encrypt 8 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(document.Permissions(), -4);
  EXPECT_EQ(document.PermissionFlags, 15);
}

// O, the file key and U of a revision 3 handler with the passwords "owner"
// and "user", P -4 and the first ID "0123456789abcdef".
struct TKeys {
  std::string O, Key, U;
};
// keyBytes 5 gives a 40-bit key and 16 a 128-bit one. O is computed first because the file key is
// derived from it, and U is derived from the key in turn.
TKeys RevisionThreeKeys(int32_t keyBytes) {
  TPDFKeyParams params;
  params.Revision = 3;
  params.KeyBytes = keyBytes;
  params.P = -4;
  params.Id0 = "0123456789abcdef";
  TKeys keys;
  keys.O = ComputeOwnerValue("owner", "user", params);
  keys.Key = ComputeFileKey("user", keys.O, params);
  keys.U = ComputeUserValue(keys.Key, params);
  return keys;
}

// A version 2 dictionary without "Length" is 40-bit RC4 with the revision 3
// key derivation, as its writers mean it.
TEST(DocumentSecurity, VersionTwoWithoutLengthIsFortyBits) {
  // A 5-byte key with revision 3, used both to encipher the title and to fill O and U.
  const auto [o, key, u] = RevisionThreeKeys(5);
  std::string title;
  // The title is enciphered with the key for object 5, generation 0, which is where it is stored.
  ASSERT_TRUE(RC4Crypt(ObjectKey(key, 5, 0, false), "forty bits", title));
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [ ] /Count 0 >>");
  builder.Object(5, "<< /Title <" + Hex(title) + "> >>");
  // There is no /Length, so the reader must choose 40 bits itself; the owner password opening the
  // title shows that the choice matched the key used.
  builder.Object(8, "<< /Filter /Standard /V 2 /R 3 /O <" + Hex(o) + "> /U <" + Hex(u) + "> /P -4 >>");
  // The first ID string equals Id0 from the key parameters.
  builder.Table("/Size 9 /Root 1 0 R /Info 5 0 R /Encrypt 8 0 R /ID [ (0123456789abcdef) (x) ]");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_EQ(document.EncryptionStatus(), 1);
  EXPECT_EQ(document.EncryptionStrength(), 40);
  ASSERT_TRUE(document.SetPassword("owner"));
  EXPECT_EQ(document.GetInformation("Title"), u"forty bits");
}

// A file whose page and Info live in an enciphered object stream while its
// catalog does not (as linearized files keep them): loaded without the
// password, the members stay unread; the password then opens them.
TEST(DocumentSecurity, ObjectStreamMembersWaitForThePassword) {
  const auto [o, key, u] = RevisionThreeKeys(16);
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 200 300 ] >>";
  const std::string info = "<< /Title (inside) >>";
  // Member offsets: the page at 0, and Info at page.size() + 1, past the newline that separates
  // the two.
  const std::string header = "3 0 5 " + Num(static_cast<int64_t>(page.size()) + 1) + " ";
  std::string data;
  // The header and both members are RC4-enciphered together with the key of stream object 6. The
  // ObjStm has no Filter, so the ciphertext is the raw stream data.
  ASSERT_TRUE(RC4Crypt(ObjectKey(key, 6, 0, false), header + page + "\n" + info, data));
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>");
  builder.Object(6, "<< /Type /ObjStm /N 2 /First " + Num(static_cast<int64_t>(header.size())) + " /Length " +
                        Num(static_cast<int64_t>(data.size())) + " >>\nstream\n" + data + "\nendstream");
  builder.Object(8, "<< /Filter /Standard /V 2 /R 3 /Length 128 /O <" + Hex(o) + "> /U <" + Hex(u) + "> /P -4 >>");
  // A cross-reference stream places the members; it is never enciphered.
  const int64_t xrefStm = builder.Size();
  std::string rows;
  // Encodes one W [1 4 2] row: a type byte, four big-endian bytes, then two. Both rows here are
  // type 2, members 0 and 1 of stream 6.
  const auto row = [&rows](int type, int64_t field2, int field3) {
    rows += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8) rows += static_cast<char>((field2 >> shift) & 0xFF);
    rows += static_cast<char>(field3 >> 8);
    rows += static_cast<char>(field3 & 0xFF);
  };
  row(2, 6, 0);
  row(2, 6, 1);
  // /Index [3 1 5 1] assigns the two rows, 14 bytes in all, to objects 3 and 5.
  builder.Object(7, "<< /Type /XRef /Size 9 /W [ 1 4 2 ] /Index [ 3 1 5 1 ] /Length " +
                        Num(static_cast<int64_t>(rows.size())) + " >>\nstream\n" + rows + "\nendstream");
  // A hybrid trailer: a classic table plus /XRefStm pointing at object 7.
  builder.Table("/Size 9 /Root 1 0 R /Info 5 0 R /Encrypt 8 0 R /ID [ (0123456789abcdef) (x) ] /XRefStm " +
                Num(xrefStm));
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(builder.Text()));
  EXPECT_FALSE(document.PasswordAccepted());
  // Without a password the members stay unread, so object 5's body and page 1 are both null.
  EXPECT_EQ(document.FindIndObj(5, 0)->GetObject(), nullptr);
  EXPECT_EQ(document.PageTree()->GetPage(1), nullptr);
  // The user password alone, with no reload, must make both members readable.
  ASSERT_TRUE(document.SetPassword("user"));
  EXPECT_EQ(document.GetInformation("Title"), u"inside");
  ASSERT_NE(document.PageTree()->GetPage(1), nullptr);
  EXPECT_NE(document.PageTree()->GetPage(1)->GetValue("MediaBox"), nullptr);
  ASSERT_TRUE(document.Decrypt());
  // After Decrypt, object 5 prints in the writer's layout.
  EXPECT_EQ(document.FindIndObj(5, 0)->GetObject()->Text(), "<<\n/Title (inside)\n>>\n");
}

// -------------------------------------------------------------- fingerprint

TEST(DocumentSecurity, FingerprintMakesTheSameEncryption) {
  TPDFDocument source(MakePageTree);
  MakePlainDocument(source);
  // An unencrypted document has an empty fingerprint.
  EXPECT_EQ(source.GetEncryptionFingerprint(), "");
  // AES with permission flags 5 and extended flags 3.
  ASSERT_TRUE(source.Encrypt("owner", "user", 2, 5, 3));
  const std::string fingerprint = source.GetEncryptionFingerprint();
  ASSERT_FALSE(fingerprint.empty());

  TPDFDocument target(MakePageTree);
  MakePlainDocument(target);
  TPDFDocument plain(MakePageTree);
  ASSERT_TRUE(plain.LoadFromString(SaveText(target)));
  const std::string before = SaveText(target);
  // A malformed fingerprint is refused.
  EXPECT_FALSE(target.EncryptWithFingerprint("0011AABB"));
  target.FingerprintKey = "another key";
  // With the wrong FingerprintKey the fingerprint is refused, and the target still saves to its
  // earlier bytes.
  EXPECT_FALSE(target.EncryptWithFingerprint(fingerprint));
  EXPECT_EQ(SaveText(target), before) << "nothing changed";
  // With the default key it is accepted once; a second call fails, just as a second Encrypt does.
  target.FingerprintKey = std::string(kDefaultFingerprintKey);
  ASSERT_TRUE(target.EncryptWithFingerprint(fingerprint));
  EXPECT_FALSE(target.EncryptWithFingerprint(fingerprint));
  // The key depends on the first element of "ID", which the target takes.
  const auto* ids = target.Trailer()->GetValueAs<TPDFArray>("ID");
  ASSERT_NE(ids, nullptr);
  // The target's first ID element must equal the source's, and ID must still have two elements.
  EXPECT_EQ(ids->GetItem(0)->Text(), source.Trailer()->GetValueAs<TPDFArray>("ID")->GetItem(0)->Text());
  EXPECT_EQ(ids->Count(), 2);

  TPDFDocument reopened(MakePageTree);
  ASSERT_TRUE(reopened.LoadFromString(SaveText(target)));
  // Reopened, the target must use AES with the source's permissions and open with the source's
  // user password. The fingerprint alone therefore rebuilds the same encryption.
  EXPECT_EQ(reopened.EncryptionAlgorithm(), 2);
  EXPECT_EQ(reopened.Permissions(), source.Permissions());
  ASSERT_TRUE(reopened.SetPassword("user"));
  ASSERT_TRUE(reopened.Decrypt());
  ExpectSameObjects(ObjectTexts(plain), ObjectTexts(reopened));
}

// ------------------------------------------------------------- real tools

// Follows two documents from their catalogs and Info dictionaries in step
// and compares every object reached: qpdf numbers objects its own way, so
// references are matched by where they are met.
class TGraphComparer {
public:
  TGraphComparer(TPDFDocument& a, TPDFDocument& b) : fA(a), fB(b) {}

  // Breadth-first walk: the Root and Info pairs are queued first, and each newly met reference
  // pair is queued in turn. The walk stops once ten differences are recorded, though one object
  // can push the count past ten.
  void Run() {
    Push(fA.Trailer()->GetValue("Root"), fB.Trailer()->GetValue("Root"), "Root");
    Push(fA.Trailer()->GetValue("Info"), fB.Trailer()->GetValue("Info"), "Info");
    while (!fPending.empty() && fDifferences.size() < 10) {
      auto [x, y, path] = fPending.front();
      fPending.pop_front();
      CompareDirect(x, y, path);
    }
  }
  const std::vector<std::string>& Differences() const { return fDifferences; }
  // Counts the distinct object numbers of the first document reached through references.
  int32_t ObjectsCompared() const { return static_cast<int32_t>(fMap.size()); }

private:
  // Two objects found at the same place in both graphs; Path names that place in messages.
  struct TPair {
    TPDFObject* X;
    TPDFObject* Y;
    std::string Path;
  };

  void Push(TPDFObject* x, TPDFObject* y, std::string path) { fPending.push_back({x, y, std::move(path)}); }
  void Differ(const std::string& path, const std::string& what) { fDifferences.push_back(path + ": " + what); }

  void CompareDirect(TPDFObject* x, TPDFObject* y, const std::string& path) {
    // Both null is a match; only one null is a difference.
    if (!x || !y) {
      if (x != y) Differ(path, "missing on one side");
      return;
    }
    // Type tags must match before any cast. After that, y is cast to the same class as x without a
    // null check.
    if (x->TypeTag() != y->TypeTag()) return Differ(path, x->Text().substr(0, 80) + " vs " + y->Text().substr(0, 80));
    if (auto* ref = As<TPDFIndRef>(x)) return CompareRefs(*ref, *As<TPDFIndRef>(y), path);
    if (auto* array = As<TPDFArray>(x)) {
      const auto* other = As<TPDFArray>(y);
      // Arrays must have equal counts and are then compared item by item.
      if (array->Count() != other->Count()) return Differ(path, "array sizes");
      for (int32_t i = 0; i < array->Count(); ++i)
        CompareDirect(array->GetItem(i), other->GetItem(i), path + "[" + Num(i) + "]");
      return;
    }
    if (auto* dictionary = As<TPDFDictionary>(x)) return CompareDictionaries(*dictionary, *As<TPDFDictionary>(y), path);
    if (auto* stream = As<TPDFStream>(x)) {
      const auto* other = As<TPDFStream>(y);
      // A stream's dictionary is compared without Length, Filter and DecodeParms, and its data is
      // compared decoded.
      CompareDictionaries(*stream->Dictionary(), *other->Dictionary(), path, true);
      if (stream->GetDecodedData() != other->GetDecodedData()) Differ(path, "stream data");
      return;
    }
    if (auto* text = As<TPDFString>(x)) {
      // A writer may choose hexadecimal or literal form.
      if (text->GetValue() != As<TPDFString>(y)->GetValue()) Differ(path, x->Text() + " vs " + y->Text());
      return;
    }
    // Everything else, such as numbers, names and booleans, is compared by its text.
    if (x->Text() != y->Text()) Differ(path, x->Text().substr(0, 80) + " vs " + y->Text().substr(0, 80));
  }

  // A writer may make "Length" direct or indirect, and may compress a
  // stream it found uncompressed: streams are compared by their decoded data.
  static bool Skipped(const std::string& key, bool stream) {
    // Length is skipped in every dictionary, while Filter and DecodeParms are skipped only in
    // stream dictionaries.
    return key == "Length" || (stream && (key == "Filter" || key == "DecodeParms"));
  }

  void CompareDictionaries(const TPDFDictionary& x, const TPDFDictionary& y, const std::string& path,
                           bool stream = false) {
    // Each key of x is compared with y's value, so a key missing from y gives "missing on one
    // side". The second loop then reports keys that only y has.
    for (const TPDFPair& pair : x.Pairs()) {
      const std::string& key = pair.Key->GetValue();
      if (!Skipped(key, stream)) CompareDirect(pair.Value, y.GetValue(key), path + "/" + key);
    }
    for (const TPDFPair& pair : y.Pairs())
      if (!Skipped(pair.Key->GetValue(), stream) && x.IndexOfKey(pair.Key->GetValue()) < 0)
        Differ(path, "extra key " + pair.Key->GetValue());
  }

  void CompareRefs(const TPDFIndRef& x, const TPDFIndRef& y, const std::string& path) {
    // fMap maps each object number of the first document to the number met at the same place in
    // the second. Generations are not part of the key.
    const auto [at, added] = fMap.emplace(x.RefNumber(), y.RefNumber());
    // A reference seen before must lead to the same partner, or the graphs part ways. Seen pairs
    // are not queued again, which also ends cycles.
    if (!added) {
      if (at->second != y.RefNumber()) Differ(path, "references part ways");
      return;
    }
    // The path label uses the first document's number, always written with generation 0.
    const std::string next = Num(x.RefNumber()) + " 0 R";
    Push(fA.DoResolveObject(x.RefNumber(), x.RefGeneration()), fB.DoResolveObject(y.RefNumber(), y.RefGeneration()),
         next);
  }

  TPDFDocument& fA;
  TPDFDocument& fB;
  std::deque<TPair> fPending;
  std::map<int32_t, int32_t> fMap;
  std::vector<std::string> fDifferences;
};

void ExpectSameGraph(TPDFDocument& a, TPDFDocument& b, const std::string& what) {
  TGraphComparer comparer(a, b);
  comparer.Run();
  // More than three objects must be reached, so a walk that found nothing, such as two missing
  // Roots, cannot pass as equal.
  EXPECT_GT(comparer.ObjectsCompared(), 3) << what;
  for (const std::string& difference : comparer.Differences()) ADD_FAILURE() << what << ": " << difference;
}

// The text-only source: Ghostscript's when it is there (it adds XMP
// metadata), else one made here.
std::string SourcePdf(const TTempDir& folder) {
  const std::string path = folder.File("source.pdf");
  // Ghostscript's output is used only if gs is present, exits 0 and leaves the file. Otherwise the
  // plain document is made here and saved to the same path.
  if (HasTool("gs") &&
      RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(path) +
              " -c '/Helvetica findfont 20 scalefont setfont 72 700 moveto (Hello) show showpage'") == 0 &&
      std::filesystem::exists(path))
    return path;
  TPDFDocument document(MakePageTree);
  MakePlainDocument(document);
  EXPECT_TRUE(document.SaveToFile(Utf8ToUnicodeNoBom(path)));
  return path;
}

// One qpdf encryption setup and what reading its output must report: Bits and Algorithm as
// EncryptionStrength and EncryptionAlgorithm give them, MetadataInClear for --cleartext-metadata,
// and ObjectStreams for --object-streams=generate.
struct TQpdfCase {
  std::string_view Options;  // with "--encrypt USER o" in them
  std::string_view User;
  int32_t Bits;
  int32_t Algorithm;
  bool MetadataInClear;
  bool ObjectStreams;
};

// Cases 4 and 10 are also run on the real document below.
const TQpdfCase kQpdfCases[] = {
    {"--allow-weak-crypto --encrypt u o 40 --", "u", 40, 1, false, false},
    {"--allow-weak-crypto --encrypt u o 128 --use-aes=n --", "u", 128, 1, false, false},
    {"--encrypt u o 128 --use-aes=y --", "u", 128, 2, false, false},
    {"--allow-weak-crypto --encrypt u o 128 --use-aes=n --cleartext-metadata --", "u", 128, 1, true, false},
    {"--encrypt u o 128 --use-aes=y --cleartext-metadata --", "u", 128, 2, true, false},
    {"--object-streams=generate --allow-weak-crypto --encrypt u o 40 --", "u", 40, 1, false, true},
    {"--object-streams=generate --allow-weak-crypto --encrypt u o 128 --use-aes=n --", "u", 128, 1, false, true},
    {"--object-streams=generate --encrypt u o 128 --use-aes=y --", "u", 128, 2, false, true},
    {"--object-streams=generate --encrypt u o 128 --use-aes=y --cleartext-metadata --", "u", 128, 2, true, true},
    // Without a user password the document opens at once, object streams and all.
    {"--object-streams=generate --allow-weak-crypto --encrypt '' o 40 --", "", 40, 1, false, true},
    {"--object-streams=generate --encrypt '' o 128 --use-aes=y --", "", 128, 2, false, true},
};

// Opens `bytes` with `password` and decrypts it. The catalog of a file with
// object streams is in an enciphered stream: such a file opens only with a
// password given before loading (or an empty user password).
bool NeedsAdvancePassword(const std::string& bytes, const TQpdfCase& c) {
  // The password must come before loading only when there is a user password and object streams,
  // whether asked for or already present in the bytes. An empty user password opens such files at
  // once.
  return !c.User.empty() && (c.ObjectStreams || bytes.find("/ObjStm") != std::string::npos);
}

void OpenDecrypted(TPDFDocument& document, const std::string& bytes, const TQpdfCase& c, std::string_view password) {
  // The password is set before LoadFromString, and the document must come out decrypted. A fatal
  // assertion returns only from this helper.
  if (NeedsAdvancePassword(bytes, c)) {
    document.AdvancePassword = std::string(password);
    ASSERT_TRUE(document.LoadFromString(bytes));
    EXPECT_EQ(document.EncryptionStatus(), 0);
    return;
  }
  // Otherwise the file is loaded locked, then unlocked with SetPassword and decrypted.
  ASSERT_TRUE(document.LoadFromString(bytes));
  ASSERT_TRUE(document.SetPassword(password));
  ASSERT_TRUE(document.Decrypt());
}

void CheckLocked(const std::string& bytes, const TQpdfCase& c) {
  TPDFDocument document(MakePageTree);
  const bool loaded = document.LoadFromString(bytes);
  // Such a file must fail to load without a password, with LoadFailed set, and a wrong advance
  // password must fail the load too.
  if (NeedsAdvancePassword(bytes, c)) {
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(document.LoadFailed());
    TPDFDocument wrong(MakePageTree);
    wrong.AdvancePassword = "wrong";
    EXPECT_FALSE(wrong.LoadFromString(bytes));
    return;
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(document.EncryptionStatus(), 1);
  EXPECT_EQ(document.PasswordAccepted(), c.User.empty());
  EXPECT_EQ(document.EncryptionStrength(), c.Bits);
  EXPECT_EQ(document.EncryptionAlgorithm(), c.Algorithm);
  // EncryptMetadata must be true unless qpdf was asked for cleartext metadata.
  EXPECT_EQ(document.Encryption.EncryptMetadata, !c.MetadataInClear);
  // For empty-user cases, this checks that the empty string passes.
  EXPECT_TRUE(document.CheckUserPassword(c.User));
  EXPECT_TRUE(document.CheckOwnerPassword("o"));
  EXPECT_FALSE(document.SetPassword("wrong"));
  EXPECT_FALSE(document.Decrypt());
}

void CheckQpdfEncryptedFile(const std::string& source, const TQpdfCase& c, const TTempDir& folder) {
  const std::string encrypted = folder.File("encrypted.pdf");
  const std::string decrypted = folder.File("decrypted.pdf");
  // The same --password option is given to every qpdf call on encrypted output.
  const std::string user = "--password=" + ShellQuote(c.User) + " ";
  // qpdf encrypts the source, and qpdf's own decryption of that file is the reference for every
  // comparison. Each case overwrites the files in the shared folder.
  ASSERT_EQ(RunTool("qpdf " + std::string(c.Options) + " " + ShellQuote(source) + " " + ShellQuote(encrypted)), 0);
  ASSERT_EQ(RunTool("qpdf --decrypt " + user + ShellQuote(encrypted) + " " + ShellQuote(decrypted)), 0);
  const std::string bytes = ReadWholeFile(encrypted);
  TPDFDocument reference(MakePageTree);
  ASSERT_TRUE(reference.LoadFromString(ReadWholeFile(decrypted)));
  CheckLocked(bytes, c);
  // Both the user and the owner password must open the file and give the reference's graph. A
  // decrypted save must then reload unencrypted with the same graph.
  for (std::string_view password : {c.User, std::string_view("o")}) {
    TPDFDocument opened(MakePageTree);
    OpenDecrypted(opened, bytes, c, password);
    ExpectSameGraph(opened, reference, "decrypted with '" + std::string(password) + "'");
    // Saved decrypted, it still reads the same.
    TPDFDocument saved(MakePageTree);
    ASSERT_TRUE(saved.LoadFromString(SaveText(opened)));
    EXPECT_EQ(saved.EncryptionStatus(), 0);
    ExpectSameGraph(saved, reference, "saved decrypted");
  }
  // Files that need an advance password come out decrypted, so they are not resaved encrypted.
  if (NeedsAdvancePassword(bytes, c)) return;
  // Opened and saved without decrypting, it stays encrypted with the same
  // key; members of object streams become objects enciphered on their own.
  TPDFDocument opened(MakePageTree);
  ASSERT_TRUE(opened.LoadFromString(bytes));
  // Unlocked with the user password but not decrypted, the document saves with its existing
  // encryption. qpdf must check that file and decrypt it to the reference's graph.
  ASSERT_TRUE(opened.SetPassword(c.User));
  const std::string resaved = folder.File("resaved.pdf");
  ASSERT_TRUE(opened.SaveToFile(Utf8ToUnicodeNoBom(resaved)));
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + user + ShellQuote(resaved), &report), 0) << report;
  const std::string redecrypted = folder.File("redecrypted.pdf");
  ASSERT_EQ(RunTool("qpdf --decrypt " + user + ShellQuote(resaved) + " " + ShellQuote(redecrypted)), 0);
  TPDFDocument again(MakePageTree);
  ASSERT_TRUE(again.LoadFromString(ReadWholeFile(redecrypted)));
  ExpectSameGraph(again, reference, "saved encrypted");
}

TEST(DocumentSecurityTools, QpdfEncryptedFilesDecryptAsQpdfDoes) {
  // The whole test is skipped without qpdf, and each case is traced by its options string.
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  TTempDir folder;
  const std::string source = SourcePdf(folder);
  for (const TQpdfCase& c : kQpdfCases) {
    SCOPED_TRACE(std::string(c.Options));
    CheckQpdfEncryptedFile(source, c, folder);
  }
}

TEST(DocumentSecurityTools, QpdfEncryptedRealDocument) {
  const std::string manual = "/usr/share/doc/r-doc-pdf/manual/R-data.pdf";
  if (!HasTool("qpdf") || !std::filesystem::exists(manual)) GTEST_SKIP() << "qpdf or the R manuals are missing";
  TTempDir folder;
  // Only AES with cleartext metadata, and AES with an empty user password and object streams, are
  // run on the real document.
  for (const TQpdfCase& c : {kQpdfCases[4], kQpdfCases[10]}) {
    SCOPED_TRACE(std::string(c.Options));
    CheckQpdfEncryptedFile(manual, c, folder);
  }
}

// "name: allowed" lines of qpdf --show-encryption.
std::map<std::string, bool> QpdfPermissions(const std::string& report) {
  std::map<std::string, bool> permissions;
  size_t start = 0;
  // Splits the report at newlines; the last line needs no newline. Each line containing ": " maps
  // the name before it to whether the rest is exactly "allowed", and later lines overwrite earlier
  // ones.
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) permissions[line.substr(0, colon)] = line.substr(colon + 2) == "allowed";
    start = end + 1;
  }
  return permissions;
}

TEST(DocumentSecurityTools, OwnFilesPassQpdfAndPoppler) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf is missing";
  TTempDir folder;
  const std::string source = SourcePdf(folder);
  const std::string sourceBytes = ReadWholeFile(source);
  struct TPermissions {
    uint8_t Flags;
    uint8_t Extended;
  };
  // The flag sets are all, none, and two mixed sets that between them cover each bit once.
  const TPermissions permissionSets[] = {{15, 15}, {0, 0}, {1 | 8, 1 | 4}, {2 | 4, 2 | 8}};
  for (int32_t strength : {0, 1, 2}) {
    for (const TPermissions& permissions : permissionSets) {
      SCOPED_TRACE("strength " + Num(strength) + " flags " + Num(permissions.Flags) + "/" + Num(permissions.Extended));
      TPDFDocument document(MakePageTree);
      // Each run starts from the same source bytes, so encryptions never stack.
      ASSERT_TRUE(document.LoadFromString(sourceBytes));
      const std::string version = document.Version();
      ASSERT_TRUE(document.Encrypt("owner pw", "user pw", strength, permissions.Flags, permissions.Extended));
      // AES needs PDF 1.6.
      EXPECT_EQ(document.Version(), strength == 2 && version < "1.6" ? "1.6" : version);
      // Every iteration writes the same own.pdf, replacing the previous run's file.
      const std::string path = folder.File("own.pdf");
      ASSERT_TRUE(document.SaveToFile(Utf8ToUnicodeNoBom(path)));
      std::string report;
      EXPECT_EQ(RunTool("qpdf --check --password='user pw' " + ShellQuote(path), &report), 0) << report;
      report.clear();
      ASSERT_EQ(RunTool("qpdf --show-encryption --password='owner pw' " + ShellQuote(path), &report), 0);
      // qpdf prints the P value, which must equal the document's PermissionP.
      EXPECT_NE(report.find("P = " + Num(document.PermissionP)), std::string::npos) << report;
      const std::map<std::string, bool> shown = QpdfPermissions(report);
      const int32_t p = document.PermissionP;
      const auto expect = [&](const std::string& name, bool allowed) {
        const auto found = shown.find(name);
        ASSERT_NE(found, shown.end()) << name << "\n" << report;
        EXPECT_EQ(found->second, allowed) << name;
      };
      // Flag bits 1, 2, 4 and 8 must match qpdf's low-resolution printing, extraction, other
      // modification and annotation lines.
      expect("print low resolution", (permissions.Flags & 1) != 0);
      expect("extract for any purpose", (permissions.Flags & 2) != 0);
      expect("modify other", (permissions.Flags & 4) != 0);
      expect("modify annotations", (permissions.Flags & 8) != 0);
      // Extended bits are checked only at 128 bits. High-resolution printing is expected only when
      // extended bit 8 is set and P also has its bit of value 4.
      if (strength != 0) {
        expect("modify forms", (permissions.Extended & 1) != 0);
        expect("extract for accessibility", (permissions.Extended & 2) != 0);
        expect("modify document assembly", (permissions.Extended & 4) != 0);
        expect("print high resolution", (permissions.Extended & 8) != 0 && (p & 4) != 0);
      }
      // With pdftotext present, the user password must extract "Hello", and a wrong password must
      // fail.
      if (HasTool("pdftotext")) {
        std::string text;
        EXPECT_EQ(RunTool("pdftotext -upw 'user pw' " + ShellQuote(path) + " -", &text), 0);
        EXPECT_NE(text.find("Hello"), std::string::npos) << text;
        text.clear();
        EXPECT_NE(RunTool("pdftotext -upw 'wrong' " + ShellQuote(path) + " -", &text), 0);
      }
    }
  }
}

}  // namespace
}  // namespace zarvel
