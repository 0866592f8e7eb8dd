/*
 * Checks how TPDFForm turns an AcroForm dictionary into a flat field list and keeps that list
 * usable. The walk lists parents before their kids, infers type codes from inherited FT and Ff,
 * ends on Kids loops, reads shared kids once and stops deep chains. CO and DR are made when
 * missing but left alone when damaged, and NeedAppearances is read and written. New objects are
 * numbered through a document, and title lookups follow retitles and deletions. A local TFormFile
 * parses numbered objects into one store and answers resolution from a map while counting
 * requests, so tests can bound how much a walk read.
 */
#include "forms/ZarvelForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

// Numbered objects without a document: the store's resolver answers from a
// map and counts what it was asked, so that tests see how much a walk read.
class TFormFile {
public:
  TFormFile() {
    // Each request counts, whether it finds an object or not, so resolveCount measures reads
    // rather than hits.
    store.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t generation) -> TPDFObject* {
      ++resolveCount;
      const auto found = objects.find(number);
      return found != objects.end() && generation == 0 ? found->second : nullptr;
    };
  }

  TFormFile& Object(int32_t number, std::string_view text) {
    TPDFObject* obj = store.ParseObject(text);
    obj->SetObjectNumber(number, 0);
    objects[number] = obj;
    return *this;
  }
  TPDFDictionary* Dictionary(std::string_view text) { return As<TPDFDictionary>(store.ParseObject(text)); }
  // No OnGetObjectNumber handler is installed, so a form made here has no way to number new
  // objects.
  std::unique_ptr<TPDFForm> Form(std::string_view acroFormText) {
    acroForm = Dictionary(acroFormText);
    return std::make_unique<TPDFForm>(store, acroForm);
  }

  TPDFStructure store;
  std::map<int32_t, TPDFObject*> objects;
  TPDFDictionary* acroForm = nullptr;
  int32_t resolveCount = 0;
};

std::string Title(const TPDFField* field) {
  return field && field->Dictionary ? field->Dictionary->GetText("T") : std::string("<none>");
}

// The list as "title(parent title)" entries, for whole-order comparisons.
std::string Listing(const TPDFForm& form) {
  std::string text;
  for (int32_t i = 0; i < form.FieldCount(); ++i) {
    const TPDFField* field = form.GetField(i);
    if (!text.empty()) text += ' ';
    text += Title(field);
    // A kid shows its parent in brackets, as in b(a).
    if (field->Parent) text += "(" + Title(field->Parent) + ")";
  }
  return text;
}

// ---------------------------------------------------------------- field walk

TEST(FormFields, TreeIsListedParentsBeforeKidsInOrder) {
  TFormFile file;
  file.Object(5, "<< /T (a) /Kids [6 0 R 7 0 R] >>")
      .Object(6, "<< /T (b) /FT /Tx /Parent 5 0 R /Kids [9 0 R] >>")
      .Object(7, "<< /T (c) /FT /Ch /Parent 5 0 R >>")
      .Object(8, "<< /T (d) /FT /Sig >>")
      .Object(9, "<< /T (e) /Parent 6 0 R >>")
      .Object(10, "(not a dictionary)");
  // Items that are not references, or do not reach a dictionary, are skipped.
  auto form = file.Form("<< /Fields [5 0 R 42 /Name 8 0 R 10 0 R 99 0 R] >>");
  EXPECT_EQ(Listing(*form), "a b(a) e(b) c(a) d");
  EXPECT_EQ(form->GetField(0)->GetFieldType(), ftNode);
  EXPECT_TRUE(form->GetField(0)->HasKids);
  EXPECT_EQ(form->GetField(1)->GetFieldType(), ftText);
  // A typed field that has kids keeps its type rather than becoming a node.
  EXPECT_TRUE(form->GetField(1)->HasKids);
  // The kid takes its type from its parent's "FT".
  EXPECT_EQ(form->GetField(2)->GetFieldType(), ftText);
  EXPECT_FALSE(form->GetField(2)->HasKids);
  EXPECT_EQ(form->GetField(4)->GetFieldType(), ftSignature);
  EXPECT_EQ(form->GetField(0)->Reference->Text(), "5 0 R");
  EXPECT_EQ(form->GetField(0)->Form, form.get());
  // Indexes outside 0 .. FieldCount - 1 give null.
  EXPECT_EQ(form->GetField(5), nullptr);
  EXPECT_EQ(form->GetField(-1), nullptr);
}

// Ff 65536 makes a push button and 32768 a radio group; 49152 holds both and reads as a radio
// group. A string FT gives ftOther, an empty Kids array still makes a node, and a Kids that is not
// an array gives ftOther without kids. Radio widgets are not walked, so Listed stays 1 even when
// HasKids is true.
TEST(FormFields, TypeCodes) {
  struct TCase {
    std::string_view Dictionary;
    int32_t Type;
    bool HasKids;
    int32_t Listed;  // entries: the field and any kids walked
  };
  const TCase cases[] = {
      {"<< /FT /Tx >>", ftText, false, 1},
      {"<< /FT /Btn /Ff 65536 >>", ftPushButton, false, 1},
      {"<< /FT /Btn /Ff 65536 /Kids [6 0 R] >>", ftPushButton, true, 2},
      {"<< /FT /Btn >>", ftCheckBox, false, 1},
      {"<< /FT /Btn /Ff 4 >>", ftCheckBox, false, 1},
      // Widgets of check boxes and radio groups are sub-items, not fields.
      {"<< /FT /Btn /Kids [6 0 R] >>", ftRadioGroup, true, 1},
      {"<< /FT /Btn /Ff 32768 /Kids [6 0 R] >>", ftRadioGroup, false, 1},
      {"<< /FT /Btn /Ff 49152 >>", ftRadioGroup, false, 1},
      {"<< /FT /Ch /Ff 131072 >>", ftChoice, false, 1},
      {"<< /FT /Sig >>", ftSignature, false, 1},
      {"<< /FT /Unknown >>", ftOther, false, 1},
      {"<< /FT (Tx) >>", ftOther, false, 1},
      {"<< /Kids [6 0 R] >>", ftNode, true, 2},
      {"<< /Kids 7 0 R >>", ftNode, true, 2},  // an indirect Kids array
      {"<< /Kids [] >>", ftNode, true, 1},
      {"<< /Kids (none) >>", ftOther, false, 1},
      {"<< /Parent 8 0 R >>", ftCheckBox, false, 1},  // inherited FT and Ff
      {"<< /Parent 8 0 R /Ff 65536 >>", ftPushButton, false, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dictionary);
    TFormFile file;
    // Every case gets the same helpers: 6 is a kid pointing back at 5, 7 an array holding 6 for
    // the indirect Kids case, and 8 a Btn parent with Ff 0 for the inherited cases.
    file.Object(5, c.Dictionary)
        .Object(6, "<< /T (kid) /Parent 5 0 R >>")
        .Object(7, "[6 0 R]")
        .Object(8, "<< /FT /Btn /Ff 0 >>");
    auto form = file.Form("<< /Fields [5 0 R] >>");
    // ASSERT ends the case when the count differs, before GetField(0) is used.
    ASSERT_EQ(form->FieldCount(), c.Listed);
    TPDFField* field = form->GetField(0);
    EXPECT_EQ(field->GetFieldType(), c.Type);
    EXPECT_EQ(field->HasKids, c.HasKids);
  }
}

// Each loop shape closes back into a node already listed, and the walk stops there, so each node
// appears once. The grandparent case has no Parent keys, so the parents shown come from the walk
// itself.
TEST(FormFields, KidsLoopsEndWithEachNodeListedOnce) {
  struct TCase {
    std::string_view Name;
    std::vector<std::pair<int32_t, std::string_view>> Objects;
    std::string_view Fields;
    std::string_view Listing;
  };
  const TCase cases[] = {
      {"kid is itself", {{5, "<< /T (a) /Kids [5 0 R] >>"}}, "[5 0 R]", "a"},
      {"kid is the parent",
       {{5, "<< /T (a) /Kids [6 0 R] /Parent 6 0 R >>"}, {6, "<< /T (b) /Kids [5 0 R] /Parent 5 0 R >>"}},
       "[6 0 R]",
       "b a(b)"},
      {"kid is the grandparent",
       {{5, "<< /T (a) /Kids [7 0 R] >>"},
        {6, "<< /T (b) /Kids [5 0 R] >>"},
        {7, "<< /T (c) /Kids [6 0 R] >>"}},
       "[7 0 R]",
       "c b(c) a(b)"},
      {"field listed twice at the top",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /T (b) /Kids [5 0 R] >>"}},
       "[5 0 R 5 0 R 6 0 R]",
       "a b(a)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormFile file;
    for (const auto& [number, text] : c.Objects) file.Object(number, text);
    auto form = file.Form("<< /Fields " + std::string(c.Fields) + " >>");
    EXPECT_EQ(Listing(*form), c.Listing);
    // A "Parent" loop without any "FT" ends as well.
    for (int32_t i = 0; i < form->FieldCount(); ++i) EXPECT_EQ(form->GetField(i)->GetFieldType(), ftNode);
  }
}

TEST(FormFields, SharedKidsAreReadOnce) {
  // Every node holds both of the next level's nodes: a walk that lists each
  // path would read 2^40 nodes.
  constexpr int32_t kLevels = 40;
  TFormFile file;
  for (int32_t level = 0; level < kLevels; ++level) {
    const int32_t first = 10 + 2 * level;
    // Level 0 holds 10 and 11 with kids [12 0 R 13 0 R]. The last level points at 90 and 91, which
    // do not exist, so 80 nodes resolve.
    const std::string kids = "[" + std::to_string(first + 2) + " 0 R " + std::to_string(first + 3) + " 0 R]";
    file.Object(first, "<< /Kids " + kids + " >>").Object(first + 1, "<< /Kids " + kids + " >>");
  }
  auto form = file.Form("<< /Fields [10 0 R 11 0 R] >>");
  EXPECT_EQ(form->FieldCount(), 2 * kLevels);
  // A walk that resolves each node once stays well under 400 requests.
  EXPECT_LT(file.resolveCount, 10 * kLevels);
}

TEST(FormFields, DeepNestingIsCutOff) {
  // Each field the only kid of the one before: the walk stays off the call
  // stack and stops at a bounded depth.
  constexpr int32_t kDepth = 20000;
  TFormFile file;
  // Object n names n - 1 as its parent and n + 1 as its only kid; objects 0 and 20001 do not
  // exist.
  for (int32_t n = 1; n <= kDepth; ++n)
    file.Object(n, "<< /T (f" + std::to_string(n) + ") /Parent " + std::to_string(n - 1) + " 0 R /Kids [" +
                       std::to_string(n + 1) + " 0 R] >>");
  auto form = file.Form("<< /Fields [1 0 R] >>");
  EXPECT_GE(form->FieldCount(), 10);
  EXPECT_LT(form->FieldCount(), 1000);
  EXPECT_EQ(Title(form->GetField(0)), "f1");
  const TPDFField* last = form->GetField(form->FieldCount() - 1);
  // Entry i is f(i + 1), so the last entry's parent is named after the count: no level was skipped
  // before the cut.
  EXPECT_EQ(Title(last->Parent), "f" + std::to_string(form->FieldCount() - 1));
  // The inherited lookup up the long chain is bounded as well.
  EXPECT_EQ(GetInheritedFieldKey(As<TPDFDictionary>(file.objects[kDepth]), "FT"), nullptr);
}

// ---------------------------------------------------------------- AcroForm

TEST(FormAcroForm, CalculationOrderAndResourcesAreMadeWhenMissing) {
  TFormFile file;
  auto form = file.Form("<< /Fields [] >>");
  ASSERT_NE(form->CalcOrderArray(), nullptr);
  ASSERT_NE(form->DefaultResources(), nullptr);
  // The made array and resources are stored in the AcroForm itself, so the same objects come back
  // from it.
  EXPECT_EQ(form->CalcOrderArray(), file.acroForm->GetValue("CO"));
  EXPECT_EQ(form->DefaultResources(), file.acroForm->GetValue("DR"));
  EXPECT_EQ(form->FieldsArray(), file.acroForm->GetValue("Fields"));
  EXPECT_EQ(form->AcroForm(), file.acroForm);
  EXPECT_EQ(form->FieldCount(), 0);
}

TEST(FormAcroForm, PresentEntriesAreKeptAndResolved) {
  TFormFile file;
  file.Object(5, "[6 0 R]")
      .Object(6, "<< /T (x) /FT /Tx >>")
      .Object(7, "[6 0 R]")
      .Object(8, "<< /Font << >> >>");
  // All three entries are references, and the form returns the objects they resolve to.
  auto form = file.Form("<< /Fields 5 0 R /CO 7 0 R /DR 8 0 R >>");
  EXPECT_EQ(form->FieldsArray(), file.objects[5]);
  EXPECT_EQ(form->CalcOrderArray(), file.objects[7]);
  EXPECT_EQ(form->DefaultResources(), file.objects[8]);
  EXPECT_EQ(form->FieldCount(), 1);
  // Comparing the text with a fresh parse of the same source shows that no entry was replaced or
  // added.
  EXPECT_EQ(file.acroForm->Text(), file.Dictionary("<< /Fields 5 0 R /CO 7 0 R /DR 8 0 R >>")->Text());
}

TEST(FormAcroForm, DamagedEntriesGiveNothingAndAreNotReplaced) {
  TFormFile file;
  // Fields is a dictionary, CO a number and DR an array. Each has the wrong type, so each getter
  // gives null.
  auto form = file.Form("<< /Fields << /Kids [] >> /CO 3 /DR [1] >>");
  EXPECT_EQ(form->FieldCount(), 0);
  EXPECT_EQ(form->FieldsArray(), nullptr);
  EXPECT_EQ(form->CalcOrderArray(), nullptr);
  EXPECT_EQ(form->DefaultResources(), nullptr);
  // The damaged CO stays in place rather than being swapped for a new array.
  EXPECT_EQ(file.acroForm->GetValue("CO")->Text(), "3");
}

TEST(FormAcroForm, NeedAppearancesGetAndSet) {
  TFormFile file;
  file.Object(5, "true");
  // Starting as stale shows that GetNeedAppearances clears its output when the flag is absent.
  std::string text = "stale";
  auto form = file.Form("<< /Fields [] >>");
  form->GetNeedAppearances(text);
  EXPECT_EQ(text, "");
  form->SetNeedAppearances(true);
  form->GetNeedAppearances(text);
  EXPECT_EQ(text, "true");
  form->SetNeedAppearances(false);
  form->GetNeedAppearances(text);
  // Setting false writes the key with the value false rather than removing it.
  EXPECT_EQ(text, "false");
  EXPECT_NE(file.acroForm->Text().find("/NeedAppearances false"), std::string::npos);
  EXPECT_EQ(file.acroForm->Count(), 4);  // Fields, CO, DR and the one flag

  // A second form on the same store reads a flag held by reference, resolving 5 to true.
  auto indirect = file.Form("<< /NeedAppearances 5 0 R >>");
  indirect->GetNeedAppearances(text);
  EXPECT_EQ(text, "true");
}

TEST(FormAcroForm, WithoutAnAcroFormNothingHappens) {
  TFormFile file;
  TPDFForm form(file.store, nullptr);
  EXPECT_EQ(form.FieldCount(), 0);
  EXPECT_EQ(form.FieldsArray(), nullptr);
  form.SetNeedAppearances(true);
  std::string text = "stale";
  form.GetNeedAppearances(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(form.AddIndirectObject(file.store.NewDictionary()), nullptr);  // no handler

  TPDFDocument document(MakePageTree);
  // MakeForm gives no form when passed no AcroForm.
  EXPECT_EQ(MakeForm(document, nullptr), nullptr);
}

TEST(FormAcroForm, NewObjectsBecomeIndirectThroughTheDocument) {
  TPDFDocument document(MakePageTree);
  document.NewDocument();
  document.FormFactory = MakeForm;
  document.GetAcroFormFields();
  ASSERT_TRUE(document.GetForm());
  auto* form = static_cast<TPDFForm*>(document.Form());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(&form->Store(), &document.Store());
  // The count taken before the add shows that exactly one new object is numbered.
  const int32_t before = document.GetObjectCount();
  TPDFIndRef* ref = form->AddIndirectObject(document.Store().NewStream("q Q", false));
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(document.GetObjectCount(), before + 1);
  EXPECT_NE(As<TPDFStream>(ref->Resolve()), nullptr);
  // A null object is refused and gives null.
  EXPECT_EQ(form->AddIndirectObject(nullptr), nullptr);
}

}  // namespace
}  // namespace zarvel

namespace zarvel {
namespace {

TEST(FormLookups, TitlesFollowAddsDeletesAndRetitles) {
  TFormFile file;
  file.Object(4, "<< /T (a) /Kids [5 0 R] >>")
      .Object(5, "<< /T (b) /FT /Tx /Parent 4 0 R >>")
      .Object(6, "<< /T (c) /FT /Tx >>")
      .Object(7, "<< /T (c) /FT /Tx >>");
  auto form = file.Form("<< /Fields [4 0 R 6 0 R 7 0 R] >>");
  // Lookups use the full dotted name, with the parent's title first.
  EXPECT_EQ(form->FindFieldByTitle(u"a.b"), 1);
  // Two fields share c, and the earlier one in the list, index 2, is found.
  EXPECT_EQ(form->FindFieldByTitle(u"c"), 2);
  form->GetField(2)->SetTitle(u"c2");  // a leaf moves in the map
  EXPECT_EQ(form->FindFieldByTitle(u"c2"), 2);
  form->GetField(3)->SetTitle(u"c2");  // and keeps list order
  EXPECT_EQ(form->FindFieldByTitle(u"c2"), 2);
  // Both c fields were renamed, so c no longer resolves.
  EXPECT_EQ(form->FindFieldByTitle(u"c"), -1);
  form->GetField(0)->SetTitle(u"z");   // a node retitles its kids
  EXPECT_EQ(form->FindFieldByTitle(u"z.b"), 1);
  EXPECT_EQ(form->FindFieldByTitle(u"a.b"), -1);
  // Deleting a node takes its kid too and returns how many entries went. The two remaining fields
  // move down to 0 and 1, and their Index follows.
  EXPECT_EQ(form->DeleteField(0), 2);  // the node and its kid
  EXPECT_EQ(form->FindFieldByTitle(u"z.b"), -1);
  EXPECT_EQ(form->FindFieldByTitle(u"c2"), 0);
  EXPECT_EQ(form->FieldCount(), 2);
  EXPECT_EQ(form->GetField(1)->Index, 1);
  // The AcroForm's Fields array shrinks from three references to two as well.
  EXPECT_EQ(form->FieldsArray()->Count(), 2);
}

}  // namespace
}  // namespace zarvel
