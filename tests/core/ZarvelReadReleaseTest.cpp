// What a read release lets go once a page is done and what it keeps: the
// objects read while it was open go back to unread and read the same again;
// objects read before, the kept numbers with all they reach, edits and a
// list that changed stay. Object-stream members and an encrypted file (made
// by qpdf) save as they did without the reading. And the store's release of
// a body frees what only that body held.
#include "core/ZarvelReadRelease.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

// One page with a font (4, its descriptor 8), content (5) and two
// annotations (6, 7); 9 is reached by nothing but the link.
std::string PageWithLinks() {
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  builder.Object(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
                 "/Resources << /Font << /F1 4 0 R >> >> /Annots [6 0 R 7 0 R] >>");
  builder.Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 8 0 R >>");
  const std::string content = "BT /F1 12 Tf 20 20 Td (Hi) Tj ET";
  builder.Object(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  builder.Object(6,
                 "<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] /Border [0 0 0] "
                 "/A << /S /URI /URI (https://example.org/a) >> /Contents (secret note) /Next 9 0 R >>");
  builder.Object(7, "<< /Type /Annot /Subtype /Text /Rect [60 60 80 80] /Contents (second) >>");
  builder.Object(8, "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /ItalicAngle 0 >>");
  builder.Object(9, "[1 2 (three) << /Four 4 >>]");
  builder.Table("/Size 10 /Root 1 0 R");
  return builder.Text();
}

class ReadRelease : public ::testing::Test {
protected:
  void Load(const std::string& text) { ASSERT_TRUE(fDocument.LoadFromString(text)); }
  TPDFIndObj& IndObj(int32_t number) { return *fDocument.FindIndObj(number, 0); }
  TPDFObject* Read(int32_t number) { return fDocument.DoResolveObject(number, 0); }
  std::string Saved() {
    std::string text;
    EXPECT_TRUE(fDocument.SaveToString(text));
    return text;
  }

  TPDFDocument fDocument{MakePageTree};
};

TEST_F(ReadRelease, ObjectsReadWhileOpenGoBackToUnreadAndReadTheSame) {
  Load(PageWithLinks());
  TPDFObject* page = Read(3);  // the page tree read it already
  std::string link, note;
  {
    TPDFReadRelease release(&fDocument);
    link = Read(6)->Text();
    note = Read(7)->Text();
    EXPECT_EQ(Read(3), page);
    EXPECT_EQ(release.Close(), 2);
    EXPECT_EQ(release.Close(), 0);
  }
  EXPECT_FALSE(IndObj(6).Loaded);
  EXPECT_FALSE(IndObj(7).Loaded);
  EXPECT_EQ(IndObj(6).Obj, nullptr);
  EXPECT_TRUE(IndObj(3).Loaded);
  EXPECT_EQ(Read(3), page);
  EXPECT_EQ(Read(6)->Text(), link);
  EXPECT_EQ(Read(7)->Text(), note);
  EXPECT_NE(link.find("(secret note)"), std::string::npos);
}

TEST_F(ReadRelease, KeptNumbersStayWithAllTheyReach) {
  Load(PageWithLinks());
  TPDFReadRelease release(&fDocument);
  TPDFObject* font = Read(4);
  auto* descriptor = ResolvedAs<TPDFDictionary>(As<TPDFDictionary>(font)->GetValue("FontDescriptor"));
  ASSERT_NE(descriptor, nullptr);
  Read(6);
  Read(9);
  release.Keep(4);
  EXPECT_EQ(release.Close(), 2);
  EXPECT_TRUE(IndObj(4).Loaded);
  EXPECT_TRUE(IndObj(8).Loaded);
  EXPECT_EQ(Read(4), font);
  EXPECT_EQ(Read(8), descriptor);
  EXPECT_EQ(descriptor->GetText("FontName"), "Helvetica");
  EXPECT_FALSE(IndObj(6).Loaded);
  EXPECT_FALSE(IndObj(9).Loaded) << "reached only from the link, which went";
}

// Each case reads 6 (and 9, which nothing read before reaches) and does one
// thing before the release closes.
TEST_F(ReadRelease, KeepAllEditsChangedListsAndInnerReleases) {
  struct TCase {
    const char* Name;
    void (*During)(TPDFDocument& document, TPDFReadRelease& release);
    int32_t Released;
    bool LinkStays;
  };
  const TCase cases[] = {
      {"keep all", [](TPDFDocument&, TPDFReadRelease& release) { release.KeepAll(); }, 0, true},
      {"edit begun", [](TPDFDocument& document, TPDFReadRelease&) { document.FindIndObj(6, 0)->BeginEdit(); }, 1,
       true},
      {"object removed", [](TPDFDocument& document, TPDFReadRelease&) { document.RemoveIndObj(7, 0); }, 0, true},
      // The inner release does nothing; the outer one lets go of its reads.
      {"inner release",
       [](TPDFDocument& document, TPDFReadRelease&) {
         TPDFReadRelease inner(&document);
         document.DoResolveObject(7, 0);
         EXPECT_EQ(inner.Close(), 0);
         EXPECT_TRUE(document.FindIndObj(7, 0)->Loaded);
       },
       3, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(PageWithLinks());
    TPDFReadRelease release(&fDocument);
    TPDFObject* link = Read(6);
    TPDFObject* array = Read(9);
    const std::string arrayText = array->Text();
    c.During(fDocument, release);
    EXPECT_EQ(release.Close(), c.Released);
    EXPECT_EQ(IndObj(6).Loaded, c.LinkStays);
    if (c.LinkStays) {
      EXPECT_EQ(Read(6), link);
    }
    if (c.Released == 0) {
      EXPECT_EQ(Read(9), array);
    }
    EXPECT_EQ(Read(9)->Text(), arrayText);
  }
}

// qpdf turns the file into one of object streams, encrypted or not; reading
// every object in a release and letting it go changes nothing a save writes,
// and a second read gives the strings in clear again.
TEST_F(ReadRelease, MembersOfObjectStreamsAndEncryptedObjectsSaveAsWithoutTheReading) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TTempDir dir;
  WriteWholeFile(dir.File("plain.pdf"), PageWithLinks());
  const std::string plain = ShellQuote(dir.File("plain.pdf"));
  ASSERT_EQ(RunTool("qpdf --object-streams=generate " + plain + " " + ShellQuote(dir.File("objstm.pdf"))), 0);
  // RC4 rather than AES: its ciphertext is the same at every save, so the
  // two saves can be compared byte for byte.
  ASSERT_EQ(RunTool("qpdf --allow-weak-crypto --object-streams=generate --encrypt '' owner 128 --use-aes=n -- " +
                    plain + " " + ShellQuote(dir.File("rc4.pdf"))),
            0);
  for (const char* name : {"objstm.pdf", "rc4.pdf"}) {
    SCOPED_TRACE(name);
    const std::string file = ReadWholeFile(dir.File(name));
    Load(file);
    const std::string untouched = Saved();
    Load(file);
    int32_t annotation = 0;
    {
      TPDFReadRelease release(&fDocument);
      for (int32_t i = 0; i < fDocument.GetObjectCount(); ++i) {
        TPDFObject* body = fDocument.GetIndObj(i)->GetObject();
        auto* dictionary = As<TPDFDictionary>(body);
        if (dictionary && dictionary->GetText("Contents") == "secret note")
          annotation = fDocument.GetIndObj(i)->ObjectNumber;
      }
      EXPECT_GT(release.Close(), 5);
    }
    ASSERT_NE(annotation, 0) << "the link's note reads in clear";
    EXPECT_FALSE(IndObj(annotation).Loaded);
    EXPECT_FALSE(IndObj(annotation).Modified);
    EXPECT_EQ(As<TPDFDictionary>(Read(annotation))->GetText("Contents"), "secret note");
    Load(file);
    {
      TPDFReadRelease release(&fDocument);
      for (int32_t i = 0; i < fDocument.GetObjectCount(); ++i) fDocument.GetIndObj(i)->GetObject();
    }
    EXPECT_EQ(Saved(), untouched);
  }
}

TEST(StoreReleaseTree, FreesWhatOnlyTheBodyHeld) {
  TPDFStructure store;
  TPDFDictionary* body = store.NewDictionary();
  TPDFArray* sharedArray = store.NewArray();
  sharedArray->Add(store.NewNumeric(1));
  body->SetPair(store.NewName("A"), sharedArray);
  TPDFDictionary* inner = store.NewDictionary();
  inner->SetPair(store.NewName("K"), store.NewString("v", false));
  body->SetPair(store.NewName("B"), inner);
  TPDFDictionary* otherBody = store.NewDictionary();
  otherBody->SetObjectNumber(12, 0);
  body->SetPair(store.NewName("C"), otherBody);
  body->SetValue("Type", store.NewName("Annot"));  // a shared key
  TPDFArray* holder = store.NewArray();
  holder->Add(sharedArray);
  body->SetObjectNumber(11, 0);

  const int32_t before = store.ObjectCount();
  EXPECT_FALSE(ReleaseObjectTree(store, sharedArray)) << "held by two containers";
  ASSERT_TRUE(ReleaseObjectTree(store, body));
  // The body, names A B C, the inner dictionary with K and "v", the name Annot.
  EXPECT_EQ(store.ObjectCount(), before - 8);
  ASSERT_EQ(holder->GetItem(0), sharedArray);
  ASSERT_EQ(sharedArray->Count(), 1);
  EXPECT_EQ(As<TPDFNumeric>(sharedArray->GetItem(0))->GetValue(), 1);
  EXPECT_EQ(otherBody->Count(), 0) << "another object's body stays";
  EXPECT_NE(store.FindName("Type"), nullptr) << "the shared key stays";
}

}  // namespace
}  // namespace zarvel
