/*
 * Tests what TSmartPDFInfo reads about security and the catalog: the encryption state, password
 * checks and the numbered items of SecurityInfoText. It also tests the XMP metadata stream, usage
 * rights under Perms, and the building of a new Encrypt dictionary. TSmartInfoOpened builds the
 * stream, the reader and the info in field order, so the info always starts from a reader that
 * already parses the stream. Files are made by hand with TPdfBuilder or rewritten by qpdf, and the
 * qpdf tests skip when the tool is absent.
 */
#include "direct/ZarvelSmartInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartReader.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::TPdfBuilder;
using testing::TTempDir;

struct TSmartInfoOpened {
  TSmartInfoOpened(std::string text, std::string_view password)
      : Stream(std::move(text)), Reader(Stream), Info(Reader, password) {}
  // Declared first so it exists before Reader, which is handed this stream in the initializer
  // list; reordering these fields would hand the reader an unbuilt stream.
  TZarvelMemoryStream Stream;
  TSmartPDFReader Reader;
  TSmartPDFInfo Info;
};

// A file without Encrypt: only the empty password passes, and items 0 and 10 of the security text
// read 0 and 11.
TEST(SmartInfoTest, PlainFileTakesOnlyTheEmptyPassword) {
  TSmartInfoOpened file(testing::ThreePageFile(), "");
  EXPECT_EQ(file.Info.EncryptionState(), TSmartPDFInfo::esNone);
  EXPECT_TRUE(file.Info.CheckPassword(""));
  EXPECT_FALSE(file.Info.CheckPassword("x"));
  EXPECT_EQ(file.Info.SecurityInfoText(0), "0");
  EXPECT_EQ(file.Info.SecurityInfoText(10), "11");
}

// The Encrypt dictionary has Filter, R, O, U and P but no V. The state is therefore esUnsupported,
// item 0 reads 9, and even the empty password fails.
TEST(SmartInfoTest, EncryptWithoutVersionIsNotSupported) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>");
  pdf.Object(2, "<< /Filter /Standard /R 2 /O (x) /U (y) /P -4 >>");
  pdf.Table("/Size 3 /Root 1 0 R /Encrypt 2 0 R");
  TSmartInfoOpened file(pdf.Text(), "");
  EXPECT_EQ(file.Info.EncryptionState(), TSmartPDFInfo::esUnsupported);
  EXPECT_EQ(file.Info.SecurityInfoText(0), "9");
  EXPECT_FALSE(file.Info.CheckPassword(""));
}

// Files qpdf encrypts: both passwords open them, the security codes say
// what was chosen, and a read deciphers a copy: the file's object is
// deciphered in the document, not in the reader's cache.
TEST(SmartInfoTest, EncryptedFilesFromQpdf) {
  struct TCase {
    const char* Arguments;
    const char* Strength;  // item 10
    const char* Print;     // item 3
  };
  // The 40-bit run with --print=n differs from the two 128-bit runs in item 3. The AES run also
  // packs objects into object streams, so the deciphering goes through those as well.
  const TCase cases[] = {
      {"--allow-weak-crypto --encrypt user owner 40 --print=n --", "7", "5"},
      {"--allow-weak-crypto --encrypt user owner 128 --use-aes=n --", "8", "4"},
      {"--object-streams=generate --encrypt user owner 128 --use-aes=y --", "12", "4"},
  };
  // A missing qpdf skips every case at once, not just one row.
  if (!testing::HasTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    TTempDir dir;
    const std::string plain = dir.File("plain.pdf");
    testing::WriteWholeFile(plain, testing::ThreePageFile());
    const std::string made = testing::QpdfMade(dir, plain, "enc.pdf", c.Arguments);
    ASSERT_FALSE(made.empty());
    const std::string text = testing::ReadWholeFile(made);
    // Opened with the user password: the owner password still passes CheckPassword, but
    // IsOwnerPassword stays false. Item 1 reads 3 in every row, and opening with the owner
    // password turns item 2 to 2.
    TSmartInfoOpened user(text, "user");
    EXPECT_EQ(user.Info.EncryptionState(), TSmartPDFInfo::esEncrypted);
    EXPECT_TRUE(user.Info.CheckPassword("owner"));
    EXPECT_FALSE(user.Info.CheckPassword("other"));
    EXPECT_FALSE(user.Info.IsOwnerPassword());
    EXPECT_EQ(user.Info.SecurityInfoText(10), c.Strength);
    EXPECT_EQ(user.Info.SecurityInfoText(3), c.Print);
    EXPECT_EQ(user.Info.SecurityInfoText(1), "3");
    TSmartInfoOpened owner(text, "owner");
    EXPECT_TRUE(owner.Info.IsOwnerPassword());
    EXPECT_EQ(owner.Info.SecurityInfoText(2), "2");
    // The document reads through the user-opened reader and info. The repeated Title read must
    // still give clear text, so a second read works from the stored object and does not decipher
    // it twice.
    TSmartPDFDocument document(user.Reader, user.Info);
    EXPECT_EQ(document.GetInformation("Title"), u"Three pages");
    TSmartPageRef page;
    ASSERT_TRUE(document.FindPage(1, page));
    EXPECT_EQ(document.GetPageContent(page), "BT /F1 12 Tf 20 100 Td (Page one) Tj ET");
    EXPECT_EQ(document.GetInformation("Title"), u"Three pages") << "a second read gives the same";
  }
}


// A catalog (1) with `catalogKeys`, one page, and the objects `extra` from 4 on.
std::string FileWithCatalog(const std::string& catalogKeys, const std::vector<std::string>& extra = {}) {
  // Extra objects take the numbers 4, 5, 6 and so on, in order, and Size is 4 plus their count;
  // three extras give objects 4 to 6 and /Size 7. The fixed ID gives encrypting code a first ID
  // string to work from.
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogKeys + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  for (size_t i = 0; i < extra.size(); ++i) pdf.Object(static_cast<int32_t>(4 + i), extra[i]);
  pdf.Table("/Size " + std::to_string(4 + extra.size()) + " /Root 1 0 R /ID [<00112233> <00112233>]");
  return pdf.Text();
}

std::string XmlStream(const std::string& keys, const std::string& data) {
  // Length counts only the data bytes; the newlines around the data belong to the stream syntax.
  return "<< " + keys + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

TEST(SmartInfoTest, MetadataStreamByHand) {
  const std::string xml = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
  struct TCase {
    const char* Name;
    std::string Catalog;
    std::string Stream;
    std::string Expected;
  };
  // Metadata comes back only when four things hold: the catalog points at the object, the object
  // is a stream, Type is Metadata, and the subtype, spelled Subtype or SubType, is XML. Every
  // other row expects the empty string.
  const TCase cases[] = {
      {"Subtype", "/Metadata 4 0 R", XmlStream("/Type /Metadata /Subtype /XML", xml), xml},
      {"SubType", "/Metadata 4 0 R", XmlStream("/Type /Metadata /SubType /XML", xml), xml},
      {"no Metadata", "", XmlStream("/Type /Metadata /Subtype /XML", xml), ""},
      {"other subtype", "/Metadata 4 0 R", XmlStream("/Type /Metadata /Subtype /JSON", xml), ""},
      {"no Type", "/Metadata 4 0 R", XmlStream("/Subtype /XML", xml), ""},
      {"not a stream", "/Metadata 4 0 R", "<< /Type /Metadata /Subtype /XML >>", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSmartInfoOpened file(FileWithCatalog(c.Catalog, {c.Stream}), "");
    EXPECT_EQ(file.Info.GetFileMetadata(), c.Expected);
  }
}

// Files qpdf rewrites: plain with object streams, encrypted with the
// metadata kept in clear, which comes back as stored, and encrypted with the
// metadata enciphered, which comes back deciphered.
TEST(SmartInfoTest, MetadataStreamThroughQpdf) {
  if (!testing::HasTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::string xml = "<?xpacket begin=\"\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/><?xpacket end=\"w\"?>";
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  testing::WriteWholeFile(plain, FileWithCatalog("/Metadata 4 0 R", {XmlStream("/Type /Metadata /Subtype /XML", xml)}));
  // The same password, user, is passed for all four runs, although the first file is not
  // encrypted. Kept-clear metadata, AES-enciphered metadata and RC4 40-bit metadata must all give
  // back the exact XML text.
  for (const char* arguments : {"--object-streams=generate --",
                                "--encrypt user owner 128 --use-aes=y --cleartext-metadata --",
                                "--encrypt user owner 128 --use-aes=y --",
                                "--allow-weak-crypto --encrypt user owner 40 --"}) {
    SCOPED_TRACE(arguments);
    const std::string made = testing::QpdfMade(dir, plain, "made.pdf", arguments);
    ASSERT_FALSE(made.empty());
    TSmartInfoOpened file(testing::ReadWholeFile(made), "user");
    EXPECT_EQ(file.Info.GetFileMetadata(), xml);
  }
  // A catalog without Metadata gives the empty string.
  TSmartInfoOpened without(testing::ThreePageFile(), "");
  EXPECT_EQ(without.Info.GetFileMetadata(), "");
}

TEST(SmartInfoTest, UsageRights) {
  struct TCase {
    const char* Name;
    std::string Catalog;
    std::vector<std::string> Extra;
    bool Has;
    std::u16string RightsName;
  };
  // Only UR3 counts, whether it sits directly in Perms or is reached through several references.
  // Its Name is returned only when that value is a string. A UR3 that is not a dictionary, a Perms
  // that is an array, or only the older UR key all give false and an empty name.
  const TCase cases[] = {
      {"none", "", {}, false, u""},
      {"direct", "/Perms << /UR3 << /Name (Reader rights) >> >>", {}, true, u"Reader rights"},
      {"through references", "/Perms 4 0 R", {"<< /UR3 5 0 R >>", "<< /Name 6 0 R >>", "(Indirect name)"}, true,
       u"Indirect name"},
      {"Name not a string", "/Perms << /UR3 << /Name /Rights >> >>", {}, true, u""},
      {"UR3 not a dictionary", "/Perms << /UR3 (x) >>", {}, false, u""},
      {"Perms not a dictionary", "/Perms [<< /UR3 << /Name (n) >> >>]", {}, false, u""},
      {"only UR", "/Perms << /UR << /Name (old) >> >>", {}, false, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSmartInfoOpened file(FileWithCatalog(c.Catalog, c.Extra), "");
    EXPECT_EQ(file.Info.HasUsageRights(), c.Has);
    EXPECT_EQ(file.Info.GetUsageRightsName(), c.RightsName);
  }
}

std::string NameOf(const TPDFDictionary& dictionary, std::string_view key) {
  const auto* name = dictionary.GetValueAs<TPDFName>(key);
  return name ? name->GetValue() : "<none>";
}

// Gives -1 for an absent or non-numeric key, which matches the -1 marking an absent Length in the
// case table.
double NumberOf(const TPDFDictionary& dictionary, std::string_view key) {
  const auto* number = dictionary.GetValueAs<TPDFNumeric>(key);
  return number ? number->GetValue() : -1;
}

TEST(SmartInfoTest, NewEncryptDictionaryPerStrength) {
  struct TCase {
    int32_t Strength;
    double V, R, Length;  // -1: absent
    bool AES;
    double P;
  };
  // Strength 0 gives V 1, R 2, no Length and P -64. Strength 1 gives V 2, R 3 and Length 128, and
  // strength 2 gives V 4, R 4 and AES. The last two have P -3904 with both flag bytes at 0.
  const TCase cases[] = {{0, 1, 2, -1, false, -64}, {1, 2, 3, 128, false, -3904}, {2, 4, 4, 128, true, -3904}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Strength);
    TSmartInfoOpened file(testing::ThreePageFile(), "");
    // The last argument, 11, is the object number the new dictionary gets; the trailer checks
    // below rely on it.
    TPDFDictionary* encrypt = file.Info.NewEncryptDictionary("owner", "user", c.Strength, 0, 0, 11);
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(file.Info.EncryptDictionary(), encrypt);
    EXPECT_EQ(NameOf(*encrypt, "Filter"), "Standard");
    EXPECT_EQ(NumberOf(*encrypt, "V"), c.V);
    EXPECT_EQ(NumberOf(*encrypt, "R"), c.R);
    EXPECT_EQ(NumberOf(*encrypt, "Length"), c.Length);
    EXPECT_EQ(NumberOf(*encrypt, "P"), c.P);
    const auto* owner = encrypt->GetValueAs<TPDFString>("O");
    const auto* user = encrypt->GetValueAs<TPDFString>("U");
    ASSERT_TRUE(owner && user);
    // O and U must be written as hex strings, and their bytes must equal what the crypt computed.
    EXPECT_TRUE(owner->Hex() && user->Hex());
    EXPECT_EQ(owner->GetValue(), file.Info.Crypt().Encryption().O);
    EXPECT_EQ(user->GetValue(), file.Info.Crypt().Encryption().U);
    EXPECT_EQ(file.Info.Encryption().AES, c.AES);
    // With AES, strings and streams both name the filter StdCF, which uses AESV2 with a 16-byte
    // length at DocOpen. RC4 strengths carry no CF or StrF at all.
    if (c.AES) {
      EXPECT_EQ(NameOf(*encrypt, "StrF"), "StdCF");
      EXPECT_EQ(NameOf(*encrypt, "StmF"), "StdCF");
      const auto* filters = encrypt->GetValueAs<TPDFDictionary>("CF");
      const auto* filter = filters ? filters->GetValueAs<TPDFDictionary>("StdCF") : nullptr;
      ASSERT_NE(filter, nullptr);
      EXPECT_EQ(NameOf(*filter, "AuthEvent"), "DocOpen");
      EXPECT_EQ(NameOf(*filter, "CFM"), "AESV2");
      EXPECT_EQ(NumberOf(*filter, "Length"), 16);
    } else {
      EXPECT_EQ(encrypt->GetValue("CF"), nullptr);
      EXPECT_EQ(encrypt->GetValue("StrF"), nullptr);
    }
    // The dictionary read back gives the same parameters the crypt works from.
    TPDFEncryption read;
    int32_t permissions = 0;
    // Reading the new dictionary back must give the same key length, the same AES choice, and P as
    // the permissions, so the written and read parameters agree.
    ASSERT_TRUE(ReadEncryptDictionary(encrypt, read, permissions));
    EXPECT_EQ(read.KeyLength, file.Info.Crypt().Encryption().KeyLength);
    EXPECT_EQ(read.AES, c.AES);
    EXPECT_EQ(permissions, static_cast<int32_t>(c.P));

    // NewEncryptDictionary also edits the reader's trailer: Encrypt refers to object 11, and Size
    // becomes 12, one past it.
    const TPDFDictionary* trailer = file.Reader.Trailer();
    const auto* ref = trailer->GetValueAs<TPDFIndRef>("Encrypt", false);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->RefNumber(), 11);
    EXPECT_EQ(NumberOf(*trailer, "Size"), 12);
    EXPECT_TRUE(file.Info.Crypt().UserPasswordTest("user"));
    EXPECT_TRUE(file.Info.Crypt().OwnerPasswordTest("owner"));
  }
}

// Adding an Encrypt dictionary to an opened plain file leaves its stored objects readable as they
// are, so Title still comes back in clear.
TEST(SmartInfoTest, NewEncryptDictionaryKeepsThePlainFileReadable) {
  TSmartInfoOpened file(testing::ThreePageFile(), "");
  ASSERT_NE(file.Info.NewEncryptDictionary("owner", "user", 2, 0x0F, 0x0F, 11), nullptr);
  TSmartPDFDocument document(file.Reader, file.Info);
  EXPECT_EQ(document.GetInformation("Title"), u"Three pages");
}

}  // namespace
}  // namespace zarvel
