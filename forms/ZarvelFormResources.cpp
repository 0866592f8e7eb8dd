// The form's default resources "DR": its fonts (with the 14 standard short
// names made on demand, and Helvetica for fields whose font is missing) and
// colour spaces.
#include <string>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

// A name's position in this table is the index passed to OnAddStandardFont; "Helv" sits at 4,
// which kHelveticaIndex names.
const char* const kFormStandardFontNames[14] = {"Cour", "CoBo", "CoBO", "CoOb", "Helv", "HeBo", "HeBO",
                                                "HeOb", "Time", "TiBo", "TiIt", "TiBI", "Symb", "ZaDb"};

namespace {

// Nil when there is no AcroForm, no "DR" dictionary, or no "Font" dictionary in it.
const TPDFDictionary* FontsOf(const TPDFDictionary* acroForm) {
  const auto* resources = acroForm ? acroForm->GetValueAs<TPDFDictionary>("DR") : nullptr;
  return resources ? resources->GetValueAs<TPDFDictionary>("Font") : nullptr;
}

// Adds an empty "DR" to the AcroForm when it has none, so callers always get a dictionary to write
// into.
TPDFDictionary* ResourcesOf(TPDFStructure& store, TPDFDictionary& acroForm) {
  if (auto* held = acroForm.GetValueAs<TPDFDictionary>("DR")) return held;
  TPDFDictionary* made = store.NewDictionary();
  acroForm.SetValue("DR", made);
  return made;
}

// Resolves a font reference; empty when it leads to no dictionary or the dictionary has no
// "BaseFont" name.
std::string BaseFontOf(const TPDFObject* font) {
  const auto* dictionary = As<TPDFDictionary>(Resolved(const_cast<TPDFObject*>(font)));
  const auto* name = dictionary ? dictionary->GetValueAs<TPDFName>("BaseFont") : nullptr;
  return name ? name->GetValue() : std::string();
}

// Index of Helvetica among the standard names, and how many names the
// fallback font may try when earlier ones hold something else.
constexpr int32_t kHelveticaIndex = 4;
// Attempt 0 tries "Helv", and attempts 1..9 try "Helv1".."Helv9".
constexpr int32_t kFallbackFontNames = 10;

// Loads into a scratch font; a kind of None means the entry is no usable font.
bool IsLoadableFont(TPDFStructure& store, TPDFIndRef* ref) {
  if (!ref) return false;
  TPDFFont font(store, "");
  font.LoadFromDictionary(ref);
  return font.Kind != TFontKind::None;
}

// Helvetica made without a document (a form standing alone, as in tests):
// the dictionary belongs to the store, the font object is not kept.
TPDFIndRef* MakeHelvetica(TPDFStructure& store) {
  TPDFFont font(store, kFormStandardFontNames[kHelveticaIndex]);
  return font.MakeStandardFont("Helvetica", sfHelvetica);
}

}  // namespace

int32_t TPDFForm::FormFontCount() const {
  const TPDFDictionary* fonts = FontsOf(fAcroForm);
  return fonts ? fonts->Count() : 0;
}

std::string TPDFForm::GetFormFontResourceName(int32_t n) const {
  const TPDFDictionary* fonts = FontsOf(fAcroForm);
  // n counts from 1, so n = 1 reads the dictionary's first pair.
  if (!fonts || n < 1 || n > fonts->Count()) return {};
  return fonts->GetPair(n - 1).Key->GetValue();
}

std::string TPDFForm::GetFormFontName(int32_t n) const {
  const TPDFDictionary* fonts = FontsOf(fAcroForm);
  if (!fonts || n < 1 || n > fonts->Count()) return {};
  return BaseFontOf(fonts->GetPair(n - 1).Value);
}

std::string TPDFForm::GetFormFontBaseFont(std::string_view resourceName) const {
  const TPDFDictionary* fonts = FontsOf(fAcroForm);
  return fonts && !resourceName.empty() ? BaseFontOf(fonts->GetValue(resourceName)) : std::string();
}

std::string TPDFForm::FirstFormFontResourceName() const { return GetFormFontResourceName(1); }

int32_t TPDFForm::AddFormFont(TPDFFont& font) {
  // A font without a reference or a resource name enters nothing and gives 0.
  if (!fAcroForm || !font.FontRef || font.ResourceName.empty()) return 0;
  font.SetResourceName(font.ResourceName);
  TPDFDictionary* resources = ResourcesOf(*fStore, *fAcroForm);
  fDefaultResources = resources;
  // An existing "Font" entry of the same name is replaced.
  resources->GetOrAddDictionary("Font")->SetValue(font.ResourceName, font.FontRef);
  // Added only when the AcroForm has no "DA": for a font named "F1" it reads "/F1 0 Tf 0 0 0 rg".
  if (fAcroForm->IndexOfKey("DA") < 0)
    fAcroForm->SetValue("DA", fStore->NewString("/" + font.ResourceName + " 0 Tf 0 0 0 rg", false));
  return FormFontCount();
}

TPDFIndRef* TPDFForm::GetFontResource(std::string_view resourceName) {
  if (!fAcroForm || resourceName.empty()) return nullptr;
  if (const TPDFDictionary* fonts = FontsOf(fAcroForm))
    if (auto* ref = As<TPDFIndRef>(fonts->GetValue(resourceName))) return ref;
  for (int32_t index = 0; index < 14; ++index) {
    if (resourceName != kFormStandardFontNames[index]) continue;
    // Without an OnAddStandardFont handler a standard name gives nil, and "DR" is left unchanged.
    TPDFIndRef* ref = OnAddStandardFont ? OnAddStandardFont(index) : nullptr;
    if (ref) {
      TPDFDictionary* resources = ResourcesOf(*fStore, *fAcroForm);
      fDefaultResources = resources;
      resources->GetOrAddDictionary("Font")->SetValue(resourceName, ref);
    }
    return ref;
  }
  return nullptr;
}

TPDFIndRef* TPDFForm::FallbackFont(std::string& resourceName) {
  if (!fAcroForm) return nullptr;
  // Each name is tried in turn: a loadable font already there is used, a name holding something
  // else is passed over, and the first absent name gets a new Helvetica. With "Helv" holding a
  // non-font and "Helv1" absent, the font is entered as "Helv1". When all ten names are taken by
  // non-fonts, the result is nil.
  for (int32_t attempt = 0; attempt < kFallbackFontNames; ++attempt) {
    const std::string name = attempt == 0 ? "Helv" : "Helv" + std::to_string(attempt);
    const TPDFDictionary* fonts = FontsOf(fAcroForm);
    if (fonts && fonts->IndexOfKey(name) >= 0) {
      auto* held = As<TPDFIndRef>(fonts->GetValue(name));
      if (!IsLoadableFont(*fStore, held)) continue;
      resourceName = name;
      return held;
    }
    TPDFIndRef* made = OnAddStandardFont ? OnAddStandardFont(kHelveticaIndex) : nullptr;
    // The document's handler is preferred; without it the font is made in the store alone.
    if (!made) made = MakeHelvetica(*fStore);
    if (!made) return nullptr;
    TPDFDictionary* resources = ResourcesOf(*fStore, *fAcroForm);
    fDefaultResources = resources;
    resources->GetOrAddDictionary("Font")->SetValue(name, made);
    resourceName = name;
    return made;
  }
  return nullptr;
}

void TPDFForm::AddColorSpace(std::string_view name, TPDFObject* space) {
  if (!fAcroForm || name.empty() || !space) return;
  TPDFDictionary* resources = ResourcesOf(*fStore, *fAcroForm);
  fDefaultResources = resources;
  resources->GetOrAddDictionary("ColorSpace")->SetValue(name, space);
}

TPDFObject* TPDFForm::DefaultResourcesRef(TPDFDictionary& resources) {
  if (!fAcroForm) return &resources;
  // A "DR" that is already a reference is returned as it is, so the resources become indirect at
  // most once.
  if (auto* held = As<TPDFIndRef>(fAcroForm->GetValue("DR"))) return held;
  TPDFIndRef* ref = AddIndirectObject(&resources);
  // With no object-number handler the direct dictionary is returned, and "DR" stays direct.
  if (!ref) return &resources;
  fAcroForm->SetValue("DR", ref);
  return ref;
}

}  // namespace zarvel
