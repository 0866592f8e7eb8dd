/*
 * Tests the document's font list: how it numbers resource names from the document's
 * ResourceCounter, how fonts are found by index and by id, and how ids and fonts follow the
 * document through Clear, destruction and Rebuild. A TPDFDocument is given a FontListFactory, and
 * FontListOf hands back the typed list. Fonts enter the list through AddStandardFont, through
 * NewFont followed by Append, or through the form's OnAddStandardFont callback. Ids are handles
 * registered in the shared ObjectHandles table, so they can be checked after the list is gone.
 */
#include "fonts/ZarvelFontList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFont.h"
#include "forms/ZarvelForm.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// "<prefix>" followed by 8 lower-case hexadecimal digits.
bool IsResourceName(std::string_view name, std::string_view prefix) {
  // The name must be exactly the prefix length plus 8, so with prefix "ZarvelF" a 15-character
  // name whose last eight characters are all in 0-9 or a-f passes, and one with an upper-case hex
  // digit fails.
  if (name.size() != prefix.size() + 8 || name.substr(0, prefix.size()) != prefix) return false;
  for (char c : name.substr(prefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The document gets the factory the library gives its documents.
TPDFFontList& InstallFontList(TPDFDocument& document) {
  document.FontListFactory = MakeFontList;
  // FontListOf gives null both when no list was made and when the list is of another kind, as the
  // last test shows.
  TPDFFontList* fonts = FontListOf(document);
  // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions that
  // return void.
  EXPECT_NE(fonts, nullptr);
  return *fonts;
}

class FontList : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fDocument.NewDocument()); }
  TPDFDocument fDocument{MakePageTree};
  // fDocument is declared first, so it is built before this reference binds; the list therefore
  // exists before SetUp calls NewDocument.
  TPDFFontList& fFonts = InstallFontList(fDocument);
};

TEST_F(FontList, NamesCountsAndIds) {
  const int32_t counter = fDocument.ResourceCounter;
  // Standard font numbers run 0..13; numbers outside that range make nothing and take no counter
  // value.
  EXPECT_EQ(fFonts.AddStandardFont(-1), nullptr);
  EXPECT_EQ(fFonts.AddStandardFont(14), nullptr);
  EXPECT_EQ(fFonts.FontCount(), 0);
  EXPECT_EQ(fDocument.ResourceCounter, counter);

  TPDFFont* courier = fFonts.AddStandardFont(0);
  TPDFFont* times = fFonts.AddStandardFont(8);
  ASSERT_NE(courier, nullptr);
  ASSERT_NE(times, nullptr);
  // Each font added takes exactly one counter value.
  EXPECT_EQ(fDocument.ResourceCounter, counter + 2);
  EXPECT_TRUE(IsResourceName(courier->ResourceName, "ZarvelF")) << courier->ResourceName;
  EXPECT_NE(courier->ResourceName, times->ResourceName);
  EXPECT_EQ(fFonts.FontCount(), 2);
  EXPECT_EQ(fFonts.FontByIndex(0), courier);
  EXPECT_EQ(fFonts.FontByIndex(1), times);
  // Lookups by index outside 0..FontCount()-1 give null rather than failing.
  EXPECT_EQ(fFonts.FontByIndex(2), nullptr);
  EXPECT_EQ(fFonts.FontByIndex(-1), nullptr);
  EXPECT_TRUE(fFonts.HasFont(times));
  EXPECT_FALSE(fFonts.HasFont(nullptr));

  const int32_t id = fFonts.FontId(times);
  EXPECT_NE(id, 0);
  EXPECT_NE(id, fFonts.FontId(courier));
  EXPECT_EQ(fFonts.FontById(id), times);
  EXPECT_EQ(fFonts.FontById(0), nullptr);

  // Another document neither holds the font nor answers to its id.
  TPDFDocument other(MakePageTree);
  TPDFFontList& otherFonts = InstallFontList(other);
  // Here the list is installed before NewDocument, the reverse of the fixture's order, and both
  // orders give a working list.
  ASSERT_TRUE(other.NewDocument());
  EXPECT_FALSE(otherFonts.HasFont(times));
  EXPECT_EQ(otherFonts.FontId(times), 0);
  EXPECT_EQ(otherFonts.FontById(id), nullptr);

  // The fonts point into the store, so they go with the content; so do ids.
  fDocument.Clear();
  EXPECT_EQ(fFonts.FontCount(), 0);
  EXPECT_EQ(fFonts.FontById(id), nullptr);
  TPDFFont* again = fFonts.AddStandardFont(8);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(fFonts.FontId(again), id);  // ids are never reused
}

// Each font registers one handle in the shared ObjectHandles table, and destroying the document
// must unregister every one of them.
TEST(DocumentFontIds, DieWithTheDocument) {
  int32_t id = 0;
  // Taking a baseline keeps handles held by other tests from disturbing the count.
  const size_t live = ObjectHandles().LiveCount();
  {
    TPDFDocument document(MakePageTree);
    TPDFFontList& fonts = InstallFontList(document);
    ASSERT_TRUE(document.NewDocument());
    // Numbers 0..13 cover every standard font, so 14 handles are expected.
    for (int32_t n = 0; n < 14; ++n) ASSERT_NE(fonts.AddStandardFont(n), nullptr);
    id = fonts.FontId(fonts.FontByIndex(3));
    EXPECT_EQ(ObjectHandles().LiveCount(), live + 14);
  }
  EXPECT_EQ(ObjectHandles().LiveCount(), live);
  // Unregister returns false because the document's destructor already dropped this id.
  EXPECT_FALSE(ObjectHandles().Unregister(id));
}

TEST(DocumentFontIds, ARebuildKeepsTheFontsTheirIdsAndTheirResources) {
  testing::TTempDir dir;
  TPDFDocument document(MakePageTree);
  TPDFFontList& list = InstallFontList(document);
  ASSERT_TRUE(document.NewDocument());
  TPDFFont* font = list.AddStandardFont(4);
  ASSERT_NE(font, nullptr);
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  ASSERT_NE(tree, nullptr);
  // AddFontResource writes into the selected page's resources, so page 1 is selected first.
  tree->SelectPage(1);
  tree->AddFontResource(font->ResourceName, font->FontRef);
  const std::string name = font->ResourceName;
  const int32_t id = list.FontId(font);
  // A temp file is created in the scratch directory before Rebuild runs.
  ASSERT_TRUE(document.CreateTempFile(AsciiToWideString(dir.Path())));
  ASSERT_TRUE(document.Rebuild());
  // The store went with the old content: the font now stands over the
  // dictionary the page's resources name, in the new store.
  EXPECT_EQ(list.FontCount(), 1);
  // The same TPDFFont object survives with its id; it is rebound, not recreated.
  ASSERT_EQ(list.FontById(id), font);
  EXPECT_EQ(font->Structure, &document.Store());
  auto* resources = document.PageTree()->GetPage(1)->GetValueAs<TPDFDictionary>("Resources");
  ASSERT_NE(resources, nullptr);
  auto* fonts = resources->GetValueAs<TPDFDictionary>("Font");
  ASSERT_NE(fonts, nullptr);
  auto* dict = fonts->GetValueAs<TPDFDictionary>(name);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->GetText("BaseFont"), "Helvetica");
  // Both FontDict and FontRef must now lead to the dictionary in the new store; otherwise later
  // edits would be lost when the file is written.
  EXPECT_EQ(font->FontDict, dict);
  ASSERT_NE(font->FontRef, nullptr);
  EXPECT_EQ(As<TPDFDictionary>(font->FontRef->Resolve()), dict);
  // Changes reach the dictionary that is written.
  font->SetResourceName("Renamed");
  EXPECT_EQ(dict->GetText("Name"), "Renamed");
  TPDFFont* second = list.AddStandardFont(4);
  ASSERT_NE(second, nullptr);
  // A font added after the rebuild still gets a fresh id.
  EXPECT_NE(list.FontId(second), id);
}

TEST(DocumentFormFonts, DefaultFontCallbackMakesShortNamedStandardFonts) {
  TPDFDocument document(MakePageTree);
  document.FormFactory = MakeForm;
  TPDFFontList& fonts = InstallFontList(document);
  ASSERT_TRUE(document.NewDocument());
  // The form exists only after GetAcroFormFields and GetForm, in that order.
  document.GetAcroFormFields();
  ASSERT_TRUE(document.GetForm());
  ASSERT_NE(document.Form(), nullptr);
  ASSERT_TRUE(document.Form()->OnAddStandardFont);
  struct TCase {
    int32_t Index;
    const char* ResourceName;
    const char* BaseFont;
  };
  // Numbers 14 and -3 lie outside 0..13 and fall back to Helvetica under "Helv".
  const TCase cases[] = {{0, "Cour", "Courier"},   {2, "CoBO", "Courier-BoldOblique"}, {4, "Helv", "Helvetica"},
                         {11, "TiBI", "Times-BoldItalic"}, {13, "ZaDb", "ZapfDingbats"},
                         {14, "Helv", "Helvetica"}, {-3, "Helv", "Helvetica"}};
  const int32_t counter = document.ResourceCounter;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    TPDFIndRef* ref = document.Form()->OnAddStandardFont(c.Index);
    ASSERT_NE(ref, nullptr);
    // The callback appends its font, so the newest font is the last in the list.
    TPDFFont* font = fonts.FontByIndex(fonts.FontCount() - 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ResourceName, c.ResourceName);
    EXPECT_EQ(font->FontRef, ref);
    auto* dict = As<TPDFDictionary>(ref->Resolve());
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->GetText("BaseFont"), c.BaseFont);
  }
  // The short names are fixed, so unlike AddStandardFont the callback takes no counter value.
  EXPECT_EQ(document.ResourceCounter, counter);
}

TEST_F(FontList, CompressFontsReachesFontsThatEmbedTheirProgram) {
  struct TCase {
    int32_t Setting;
    bool EmbedsProgram;
    bool Compressed;
  };
  // Only setting 1 together with an embedded program turns compression on; settings 0, 2 and -1
  // leave it off.
  const TCase cases[] = {{0, true, false}, {1, true, true},   {2, true, false},
                         {-1, true, false}, {1, false, false}, {0, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Setting) + (c.EmbedsProgram ? " embeds" : " does not embed"));
    fDocument.CompressFonts = c.Setting;
    const int32_t counter = fDocument.ResourceCounter;
    // NewFont takes a counter value and binds the font to the store, but does not put it in the
    // list.
    std::unique_ptr<TPDFFont> font = fFonts.NewFont(c.EmbedsProgram);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->CompressFontFile, c.Compressed);
    EXPECT_EQ(fDocument.ResourceCounter, counter + 1);
    EXPECT_TRUE(IsResourceName(font->ResourceName, "ZarvelF")) << font->ResourceName;
    EXPECT_EQ(font->Structure, &fDocument.Store());
    // Made, not yet listed: the maker builds it and then appends it.
    EXPECT_FALSE(fFonts.HasFont(font.get()));
    // Append takes ownership and returns the pointer the list now holds.
    TPDFFont* listed = fFonts.Append(std::move(font));
    ASSERT_NE(listed, nullptr);
    EXPECT_NE(fFonts.FontId(listed), 0);
  }
  // Standard fonts carry no program, whatever the setting says.
  fDocument.CompressFonts = 1;
  TPDFFont* standard = fFonts.AddStandardFont(4);
  ASSERT_NE(standard, nullptr);
  EXPECT_FALSE(standard->CompressFontFile);
}

TEST(DocumentFontList, WithoutAFactoryTheDocumentHoldsNoFonts) {
  TPDFDocument document(MakePageTree);
  document.FormFactory = MakeForm;
  ASSERT_TRUE(document.NewDocument());
  EXPECT_EQ(document.FontList(), nullptr);
  EXPECT_EQ(FontListOf(document), nullptr);
  document.GetAcroFormFields();
  ASSERT_TRUE(document.GetForm());
  ASSERT_TRUE(document.Form()->OnAddStandardFont);
  // Counting objects shows that the callback, with no font list, adds nothing to the document.
  const int32_t objects = document.GetObjectCount();
  EXPECT_EQ(document.Form()->OnAddStandardFont(4), nullptr);
  EXPECT_EQ(document.GetObjectCount(), objects);
  // A list of another kind is not taken for this one.
  struct TOtherList final : TPDFFontListBase {
    void Clear() override {}
    std::vector<std::pair<int32_t, int32_t>> FontNumbers() const override { return {}; }
    void Rebind(const std::vector<std::pair<int32_t, int32_t>>&) override {}
    TPDFIndRef* AddFormDefaultFont(int32_t) override { return nullptr; }
  };
  TPDFDocument other(MakePageTree);
  other.FontListFactory = [](TPDFDocument&) { return std::make_unique<TOtherList>(); };
  // FontList() builds the list from the factory even though NewDocument was never called on this
  // document.
  EXPECT_NE(other.FontList(), nullptr);
  EXPECT_EQ(FontListOf(other), nullptr);
}

}  // namespace
}  // namespace zarvel
