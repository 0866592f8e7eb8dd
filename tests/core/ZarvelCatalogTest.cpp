// Catalog settings of the document: the standard-key tests, custom keys,
// catalog values in their three storage modes, viewer preferences kept in an
// indirect dictionary, and open actions, on a loaded three-page file and on
// new documents. Every refused call is held to leave the saved file as it was.
#include "core/ZarvelCatalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel {
namespace {

using testing::Flat;
using testing::Saved;

using testing::TPdfBuilder;

// Three pages that inherit a 300 x 400 media box; the catalog holds a page
// mode, an indirect viewer-preference dictionary, a key that begins like a
// standard one ("Pag"), a string and a stream of its own.
std::string ThreePageFile() {
  TPdfBuilder pdf;
  pdf.Object(1,
             "<< /Type /Catalog /Pages 2 0 R /PageMode /UseAttachments /ViewerPreferences 7 0 R"
             " /Pag (prefix) /MyKey (value) /Data 8 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 /MediaBox [0 0 300 400] >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(5, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 600] >>");
  pdf.Object(7, "<< /HideToolbar true /Direction /R2L >>");
  pdf.Object(8, "<< /Length 6 >>\nstream\nbinary\nendstream");
  pdf.Object(9, "<< /Title (T) /Trail (custom) /ModDate (D:2020) >>");
  pdf.Table("/Size 10 /Root 1 0 R /Info 9 0 R");
  return pdf.Text();
}

class Catalog : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fDocument.LoadFromString(ThreePageFile())); }
  TPDFDictionary& Root() { return *fDocument.GetRoot(); }
  TPDFDocument fDocument{MakePageTree};
};

TEST(CatalogKeys, StandardKeysAreComparedWhole) {
  struct TCase {
    std::string_view Key;
    bool InfoReserved, InfoStandard, CatalogReserved;
  };
  const TCase cases[] = {
      {"Author", true, true, false},         {"Auth", false, false, false},
      {"Authors", false, false, false},      {"CreationDate", false, true, false},
      {"ModDate", false, true, false},       {"Pages", false, false, true},
      {"Pag", false, false, false},          {"OutputIntents", false, false, true},
      {"NeedsRendering", false, false, true}, {"Type/Pages", false, false, false},
      {"Pages/PageLabels", false, false, false}, {"Author/Title", false, false, false},
      {"", true, true, true},                {std::string_view("Ti\0tle", 6), true, true, true},
      {"author", false, false, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IsReservedInfoKey(c.Key), c.InfoReserved) << c.Key;
    EXPECT_EQ(IsStandardInfoKey(c.Key), c.InfoStandard) << c.Key;
    EXPECT_EQ(IsReservedCatalogKey(c.Key), c.CatalogReserved) << c.Key;
  }
}

TEST_F(Catalog, ReadsLoadedSettings) {
  EXPECT_EQ(fDocument.GetPageMode(), 5);
  EXPECT_EQ(fDocument.GetPageLayout(), 0);
  EXPECT_EQ(Flat(fDocument.GetViewerPreferencesDict("Direction")), "/R2L");
  EXPECT_EQ(fDocument.GetViewerPreferencesDict("FitWindow"), nullptr);
  // A key that merely begins like "Pages" is a custom key.
  EXPECT_EQ(fDocument.GetCatalogCustomKeys(), "\"Pag\",\"MyKey\",\"Data\"");
  EXPECT_EQ(fDocument.GetInfoCustomKeys(), "\"Trail\"");
  EXPECT_EQ(fDocument.GetCatalogValue("Data"), "binary");
  EXPECT_EQ(fDocument.GetCatalogValue("Pag"), "prefix");
  EXPECT_EQ(fDocument.GetCatalogValue("Missing"), "");
  EXPECT_EQ(fDocument.RetrieveCustomDataToString("Trail"), "custom");
}

TEST_F(Catalog, ViewerPreferencesInAnIndirectDictionaryKeepTheirOtherEntries) {
  ASSERT_TRUE(fDocument.SetViewerPreferenceName("Duplex", "Simplex"));
  ASSERT_TRUE(fDocument.SetViewerPreferenceBool("HideToolbar", false));
  ASSERT_TRUE(fDocument.SetViewerPreferenceNumber("NumCopies", 3));
  EXPECT_EQ(Flat(fDocument.DoResolveObject(7, 0)),
            "<< /Direction /R2L /Duplex /Simplex /HideToolbar false /NumCopies 3 >>");
  EXPECT_EQ(Flat(Root().GetValue("ViewerPreferences")), "7 0 R");
}

TEST_F(Catalog, CatalogValueStorageModes) {
  // Mode 2 over a string: a reference to a new compressed stream.
  ASSERT_TRUE(fDocument.SetCatalogValue("MyKey", std::string_view("a\0b", 3), 2));
  const auto* ref = As<TPDFIndRef>(Root().GetValue("MyKey"));
  ASSERT_NE(ref, nullptr);
  const auto* stream = As<TPDFStream>(fDocument.DoResolveObject(ref->RefNumber(), ref->RefGeneration()));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Flat(stream->Dictionary()->GetValue("Filter")), "/FlateDecode");
  EXPECT_EQ(fDocument.GetCatalogValue("MyKey"), std::string("a\0b", 3));

  // Mode 1 over a stream writes into it, plain.
  ASSERT_TRUE(fDocument.SetCatalogValue("Data", "new data", 1));
  EXPECT_EQ(Flat(Root().GetValue("Data")), "8 0 R");
  EXPECT_EQ(fDocument.GetCatalogValue("Data"), "new data");

  // Mode 0 over a stream: the stream is emptied, the key becomes a string.
  ASSERT_TRUE(fDocument.SetCatalogValue("Data", "text", 0));
  EXPECT_EQ(Flat(Root().GetValue("Data")), "(text)");
  EXPECT_EQ(As<TPDFStream>(fDocument.DoResolveObject(8, 0))->GetDecodedData(), "");

  // Mode 0 over a string replaces its bytes; an empty value removes the key.
  ASSERT_TRUE(fDocument.SetCatalogValue("Pag", "other", 0));
  EXPECT_EQ(fDocument.GetCatalogValue("Pag"), "other");
  ASSERT_TRUE(fDocument.SetCatalogValue("Pag", "", 0));
  EXPECT_EQ(Root().GetValue("Pag"), nullptr);
  EXPECT_EQ(fDocument.GetCatalogCustomKeys(), "\"MyKey\",\"Data\"");

  ASSERT_TRUE(fDocument.SetCatalogInformation("Lang2", u"\u00e9t\u00e9 \u4e2d", 0));
  EXPECT_EQ(fDocument.GetCatalogInformation("Lang2"), u"\u00e9t\u00e9 \u4e2d");
}

TEST_F(Catalog, OpenActionDestinations) {
  EXPECT_EQ(fDocument.GetOpenActionDestination(), nullptr);
  struct TCase {
    int32_t Page, Zoom;
    std::string_view Expected;
  };
  // Pages 1 and 2 inherit the 400-point height; page 3 has its own box.
  const TCase simple[] = {
      {1, 150, "[4 0 R /XYZ 0 400 1.5]"}, {2, -1, "[5 0 R /Fit]"},     {3, -2, "[6 0 R /FitH 600]"},
      {3, 0, "[6 0 R /XYZ 0 600 0]"},     {1, 1601, "[4 0 R]"},        {2, -3, "[5 0 R]"},
  };
  for (const TCase& c : simple) {
    ASSERT_TRUE(fDocument.SetOpenActionDestination(c.Page, c.Zoom)) << c.Zoom;
    EXPECT_EQ(Flat(fDocument.GetOpenActionDestination()), c.Expected) << c.Zoom;
  }
  struct TFullCase {
    int32_t Type;
    std::string_view Expected;
  };
  const TFullCase full[] = {
      {1, "[5 0 R /XYZ 10 20 2]"},         {2, "[5 0 R /Fit]"},     {3, "[5 0 R /FitH 20]"},
      {4, "[5 0 R /FitV 10]"},             {5, "[5 0 R /FitR 10 40 30 20]"}, {6, "[5 0 R /FitB]"},
      {7, "[5 0 R /FitBH 20]"},            {8, "[5 0 R /FitBV 10]"}, {9, "[5 0 R]"},
  };
  for (const TFullCase& c : full) {
    ASSERT_TRUE(fDocument.SetOpenActionDestinationFull(2, 200, c.Type, 10, 20, 30, 40)) << c.Type;
    EXPECT_EQ(Flat(fDocument.GetOpenActionDestination()), c.Expected) << c.Type;
  }
  // The last case, type 9, names no destination type.
  EXPECT_EQ(Flat(Root().GetValue("OpenAction")), "<< /Type /Action /S /GoTo /D [5 0 R] >>");

  // A Named open action is no destination.
  ASSERT_TRUE(fDocument.SetOpenActionMenu("NextPage"));
  EXPECT_EQ(Flat(Root().GetValue("OpenAction")), "<< /Type /Action /S /Named /N /NextPage >>");
  EXPECT_EQ(fDocument.GetOpenActionDestination(), nullptr);
}

TEST_F(Catalog, PageActionMenuKeepsOtherTriggers) {
  fDocument.PageTree()->SelectPage(2);
  TPDFDictionary* page = fDocument.PageTree()->CurrentPage();
  ASSERT_NE(page, nullptr);
  TPDFDictionary* triggers = fDocument.Store().NewDictionary();
  triggers->SetValue("C", fDocument.Store().ParseObject("<< /S /Named /N /FirstPage >>"));
  page->SetValue("AA", triggers);
  ASSERT_TRUE(fDocument.SetPageActionMenu("LastPage"));
  EXPECT_EQ(Flat(page->GetValue("AA")), "<< /C << /S /Named /N /FirstPage >> /O << /S /Named /N /LastPage >> >>");
}

TEST_F(Catalog, RefusedCallsChangeNothing) {
  const std::string before = Saved(fDocument);
  EXPECT_FALSE(fDocument.SetOpenActionDestination(0, 100));
  EXPECT_FALSE(fDocument.SetOpenActionDestination(4, 100));
  EXPECT_FALSE(fDocument.SetOpenActionDestinationFull(-1, 100, 1, 0, 0, 0, 0));
  EXPECT_FALSE(fDocument.SetPageMode(6));
  EXPECT_FALSE(fDocument.SetPageMode(-1));
  EXPECT_FALSE(fDocument.SetPageLayout(4));
  EXPECT_FALSE(fDocument.SetCatalogValue("MyKey", "x", 3));
  EXPECT_FALSE(fDocument.SetCatalogValue("", "x", 0));
  EXPECT_FALSE(fDocument.SetOpenActionMenu(""));
  EXPECT_FALSE(fDocument.SetViewerPreferenceName("Direction", ""));
  EXPECT_FALSE(fDocument.StoreInfoValue(std::string_view("a\0b", 3), "x"));
  EXPECT_EQ(Saved(fDocument), before);
}

TEST(CatalogNewDocument, WritersMakeWhatIsMissing) {
  TPDFDocument document{MakePageTree};
  ASSERT_TRUE(document.NewDocument());
  EXPECT_EQ(document.GetPageMode(), 0);
  EXPECT_EQ(document.GetCatalogCustomKeys(), "");
  for (int32_t mode = 0; mode < 6; ++mode) {
    ASSERT_TRUE(document.SetPageMode(mode));
    EXPECT_EQ(document.GetPageMode(), mode);
  }
  for (int32_t layout = 0; layout < 4; ++layout) {
    ASSERT_TRUE(document.SetPageLayout(layout));
    EXPECT_EQ(document.GetPageLayout(), layout);
  }
  ASSERT_TRUE(document.SetViewerPreferenceBool("FitWindow", true));
  ASSERT_TRUE(document.SetBaseURL("http://example.invalid/"));
  ASSERT_TRUE(document.SetBaseURL("http://example.invalid/b/"));
  TPDFDictionary* root = document.GetRoot();
  EXPECT_EQ(Flat(root->GetValue("ViewerPreferences")), "<< /FitWindow true >>");
  EXPECT_EQ(Flat(root->GetValue("URI")), "<< /Base (http://example.invalid/b/) >>");
  // The new document's catalog carries only standard keys.
  EXPECT_EQ(document.GetCatalogCustomKeys(), "");
}

}  // namespace
}  // namespace zarvel
