// Files encrypted by qpdf read exactly like their plain originals through the
// readers of the library: the picture of the page, its text in each option,
// its content, images, fonts, form values, attachments and metadata; and a
// save afterwards still writes an encrypted file that reads the same.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

constexpr int32_t kHelvetica = 4;
constexpr int32_t kTextField = 1;
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kXmp = "<?xpacket begin=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'>encrypted reading</x:xmpmeta>";

// Everything the readers give for page 1 of the selected document.
struct TReading {
  std::string Picture;
  std::vector<std::string> Texts;  // options 0, 3 and 4
  std::string Content;
  std::vector<std::string> Images;  // width x height and pixels of each
  std::vector<std::string> Fonts;
  std::string FieldValue;
  std::string Attachment;
  std::string Metadata;
};

TReading Read(int32_t id) {
  TReading reading;
  EXPECT_EQ(ZarvelSelectPage(id, 1), 1);
  reading.Picture = Result(id, ZarvelRenderPageToString(id, 72, 1, 0));
  for (int32_t option : {0, 3, 4}) reading.Texts.push_back(Result(id, ZarvelGetPageText(id, option)));
  reading.Content = Result(id, ZarvelGetPageContent(id));
  ZarvelFindImages(id);
  for (int32_t i = 1; i <= ZarvelImageCount(id); ++i) {
    ZarvelSelectImage(id, ZarvelGetImageID(id, i));
    reading.Images.push_back(std::to_string(ZarvelImageWidth(id)) + "x" + std::to_string(ZarvelImageHeight(id)) +
                             ":" + std::to_string(ZarvelImageFillColor(id)));
  }
  ZarvelFindFonts(id);
  for (int32_t i = 1; i <= ZarvelFontCount(id); ++i) {
    ZarvelSelectFont(id, ZarvelGetFontID(id, i));
    reading.Fonts.push_back(Result(id, ZarvelFontName(id)));
  }
  reading.FieldValue = Result(id, ZarvelGetFormFieldValueByTitle(id, "name"));
  if (ZarvelEmbeddedFileCount(id) > 0) reading.Attachment = Result(id, ZarvelGetEmbeddedFileContentToString(id, 1));
  reading.Metadata = Result(id, ZarvelGetDocumentMetadata(id));
  return reading;
}

void ExpectSameReading(const TReading& got, const TReading& plain) {
  EXPECT_FALSE(got.Picture.empty());
  EXPECT_TRUE(got.Picture == plain.Picture) << "the rendered pictures differ";
  EXPECT_EQ(got.Texts, plain.Texts);
  EXPECT_EQ(got.Content, plain.Content);
  EXPECT_EQ(got.Images, plain.Images);
  EXPECT_EQ(got.Fonts, plain.Fonts);
  EXPECT_EQ(got.FieldValue, plain.FieldValue);
  EXPECT_EQ(got.Attachment, plain.Attachment);
  EXPECT_EQ(got.Metadata, plain.Metadata);
}

// A page with text in a standard and an embedded TrueType font, an image, a
// filled text field, an attached file and XML metadata; object streams hold
// most of the objects once qpdf has rewritten it.
std::string MakePlainFile(const TTempDir& dir) {
  const std::string image = dir.File("picture.png"), attached = dir.File("note.txt");
  EXPECT_EQ(RunTool("convert -size 40x30 gradient:red-blue " + ShellQuote(image)), 0);
  WriteWholeFile(attached, "attached bytes\n");
  const std::string written = dir.File("written.pdf"), plain = dir.File("plain.pdf");
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelSetOrigin(id, 1);
  EXPECT_NE(ZarvelAddStandardFont(id, kHelvetica), 0);
  ZarvelSetTextSize(id, 16);
  ZarvelDrawText(id, 72, 100, "Standard font text (with parentheses)");
  EXPECT_NE(ZarvelAddTrueTypeFontFromFile(id, kDejaVu), 0);
  ZarvelDrawText(id, 72, 140, "Embedded TrueType: \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC");
  EXPECT_NE(ZarvelAddImageFromFile(id, image.c_str(), 0), 0);
  ZarvelDrawImage(id, 72, 200, 80, 60);
  const int32_t field = ZarvelNewFormField(id, "name", kTextField);
  EXPECT_NE(field, 0);
  ZarvelSetFormFieldValue(id, field, "Zo\xC3\xAB");
  const int32_t file = ZarvelAddEmbeddedFile(id, attached.c_str(), "text/plain");
  EXPECT_NE(file, 0);
  EXPECT_EQ(ZarvelAddFileAttachment(id, "note", file), 1);
  EXPECT_EQ(ZarvelSetDocumentMetadata(id, kXmp), 1);
  EXPECT_EQ(ZarvelSaveToFile(id, written.c_str()), 1);
  EXPECT_EQ(RunTool("qpdf --object-streams=generate " + ShellQuote(written) + " " + ShellQuote(plain)), 0);
  return plain;
}

struct TCipherCase {
  const char* Name;
  const char* Arguments;  // after the two passwords
};

// qpdf refuses RC4 unless asked for (before --encrypt).
constexpr TCipherCase kCiphers[] = {
    {"RC4 40", "40"},
    {"RC4 128", "128 --use-aes=n"},
    {"AES 128", "128 --use-aes=y"},
};

TEST(EncryptedReading, ReadsLikeThePlainFileForEveryCipherAndPassword) {
  if (!HasTool("qpdf") || !HasTool("convert") || !zarvel::testing::HasPackageFile(kDejaVu, "fonts-dejavu-core"))
    GTEST_SKIP() << "qpdf, ImageMagick or DejaVu Sans missing";
  TTempDir dir;
  const std::string plain = MakePlainFile(dir);
  TReading expected;
  {
    TLibrary library;
    ASSERT_EQ(ZarvelLoadFromFile(library.Id(), plain.c_str()), 1);
    expected = Read(library.Id());
  }
  ASSERT_NE(expected.Texts[0].find("Standard font text"), std::string::npos) << expected.Texts[0];
  ASSERT_EQ(expected.Images.size(), 1u);
  ASSERT_EQ(expected.Fonts.size(), 2u);
  ASSERT_EQ(expected.FieldValue, "Zo\xC3\xAB");
  ASSERT_EQ(expected.Attachment, "attached bytes\n");
  ASSERT_EQ(expected.Metadata, kXmp);

  for (const TCipherCase& cipher : kCiphers) {
    for (const std::string user : {"", "user"}) {
      SCOPED_TRACE(std::string(cipher.Name) + (user.empty() ? ", no user password" : ", user password"));
      const std::string encrypted = dir.File("encrypted.pdf");
      const std::string command = "qpdf --allow-weak-crypto --encrypt " + ShellQuote(user) + " owner " + cipher.Arguments + " -- " +
                                  ShellQuote(plain) + " " + ShellQuote(encrypted);
      ASSERT_EQ(RunTool(command), 0) << command;
      TLibrary library;
      const int32_t id = library.Id();
      if (!user.empty()) {
        ASSERT_EQ(ZarvelLoadFromFile(id, encrypted.c_str()), 2);
        ZarvelSetAdvancePassword(id, user.c_str());
      }
      ASSERT_EQ(ZarvelLoadFromFile(id, encrypted.c_str()), 1);
      ExpectSameReading(Read(id), expected);
      if (!user.empty()) continue;

      // A save enciphers again what was read in clear; the document goes on
      // reading in clear, and the file reads like the plain one.
      EXPECT_EQ(ZarvelEncryptionStatus(id), 1);
      const std::string saved = dir.File("saved.pdf");
      ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
      EXPECT_EQ(Read(id).Texts, expected.Texts);
      std::string report;
      EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved), &report), 0) << report;
      EXPECT_NE(report.find("R = "), std::string::npos) << report;
      TLibrary again;
      ASSERT_EQ(ZarvelLoadFromFile(again.Id(), saved.c_str()), 1);
      ExpectSameReading(Read(again.Id()), expected);
      if (HasTool("pdftotext")) {
        std::string savedText, plainText;
        ASSERT_EQ(RunTool("pdftotext " + ShellQuote(saved) + " -", &savedText), 0);
        ASSERT_EQ(RunTool("pdftotext " + ShellQuote(plain) + " -", &plainText), 0);
        EXPECT_EQ(savedText, plainText);
      }
    }
  }
}

}  // namespace
