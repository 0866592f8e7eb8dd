/*
 * Keeps the document's fonts: each TPDFFont is owned in fFonts, and the handle id that
 * ObjectHandles registered for it sits at the same index in fIds, so the two vectors must grow,
 * shrink and reorder together. The Add methods build a font, let its Make call fill it and pass it
 * to Append, which registers the handle; a font that fails either step is freed and nullptr is
 * returned. FontNumbers and Rebind work as a pair: the first records each font's object number and
 * generation, and the second later reattaches the fonts to the document store from that list and
 * drops those that fail. Clear, also run by the destructor, unregisters every handle before the
 * fonts go.
 */
#include "fonts/ZarvelFontList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/codes/ZarvelCodeValues.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

struct TStandardFontName {
  std::string_view BaseFont;
  // The resource name forms give the font in their default resources.
  std::string_view FormName;
};

// Row order is the 0-based standard font number; row i is standard font id i + 1 in the font
// tables.
constexpr std::array<TStandardFontName, 14> kStandardFontNames = {{
    {"Courier", "Cour"},
    {"Courier-Bold", "CoBo"},
    {"Courier-BoldOblique", "CoBO"},
    {"Courier-Oblique", "CoOb"},
    {"Helvetica", "Helv"},
    {"Helvetica-Bold", "HeBo"},
    {"Helvetica-BoldOblique", "HeBO"},
    {"Helvetica-Oblique", "HeOb"},
    {"Times-Roman", "Time"},
    {"Times-Bold", "TiBo"},
    {"Times-Italic", "TiIt"},
    {"Times-BoldItalic", "TiBI"},
    {"Symbol", "Symb"},
    {"ZapfDingbats", "ZaDb"},
}};

// The numbers the public descriptions give the fonts name the same ones.
constexpr std::string_view kStandardFontNumbers[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Meaning,
#include "api/codes/ZarvelStandardFonts.inc"
#undef ZARVEL_CODE
};
constexpr int32_t kStandardFontValues[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelStandardFonts.inc"
#undef ZARVEL_CODE
};
// The static_assert below runs this at compile time, so a change to the public list that
// IsConsecutiveFrom or SameNames rejects stops the build; this keeps the array index
// AddStandardFont uses in step with the public numbers.
constexpr bool StandardFontsMatchList() {
  if (!IsConsecutiveFrom(kStandardFontValues, 0)) return false;
  std::array<std::string_view, kStandardFontNames.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kStandardFontNames[i].BaseFont;
  return SameNames(names, kStandardFontNumbers);
}
static_assert(StandardFontsMatchList());

// Index into kStandardFontNames, so Helvetica is row 4 and standard font id 5.
constexpr int32_t kFormDefaultFont = 4;  // Helvetica

}  // namespace

TPDFFontList::TPDFFontList(TPDFDocument& document) : fDocument(document) {}

TPDFFontList::~TPDFFontList() { Clear(); }

// Handles are unregistered before the vectors are cleared, so none is left naming a freed font; an
// id of 0 is skipped.
void TPDFFontList::Clear() {
  for (const int32_t id : fIds)
    if (id != 0) ObjectHandles().Unregister(id);
  fIds.clear();
  fFonts.clear();
  MarkupFonts.Clear();
}

// One pair per font in list order, {0, 0} for a font without a FontRef; Rebind reads the list back
// by the same index.
std::vector<std::pair<int32_t, int32_t>> TPDFFontList::FontNumbers() const {
  std::vector<std::pair<int32_t, int32_t>> numbers;
  numbers.reserve(fFonts.size());
  for (const std::unique_ptr<TPDFFont>& font : fFonts) {
    if (font->FontRef)
      numbers.emplace_back(font->FontRef->RefNumber(), font->FontRef->RefGeneration());
    else
      numbers.emplace_back(0, 0);
  }
  return numbers;
}

// Compacts in place: kept never passes i, so each surviving font moves down with its id and
// survivors keep their order. Fonts past the end of numbers are rebound with 0, 0. A font whose
// Rebind fails has its handle unregistered and is freed when a later font is moved into its slot
// or by the final resize.
void TPDFFontList::Rebind(const std::vector<std::pair<int32_t, int32_t>>& numbers) {
  size_t kept = 0;
  for (size_t i = 0; i < fFonts.size(); ++i) {
    const auto [number, generation] = i < numbers.size() ? numbers[i] : std::pair<int32_t, int32_t>{0, 0};
    if (!fFonts[i]->Rebind(fDocument.Store(), number, generation)) {
      ObjectHandles().Unregister(fIds[i]);
      continue;
    }
    fFonts[kept] = std::move(fFonts[i]);
    fIds[kept] = fIds[i];
    ++kept;
  }
  fFonts.resize(kept);
  fIds.resize(kept);
}

// Each font made here bumps the document's ResourceCounter and gets a fresh resource name. Its
// program is compressed only when the font embeds one and CompressFonts is exactly 1.
std::unique_ptr<TPDFFont> TPDFFontList::NewFont(bool embedsProgram) {
  ++fDocument.ResourceCounter;
  auto font = std::make_unique<TPDFFont>(fDocument.Store(), "ZarvelF" + NewUniqueId());
  font->CompressFontFile = embedsProgram && fDocument.CompressFonts == 1;
  return font;
}

// When the id is 0 the font is not kept: the unique_ptr goes out of scope and frees it, and the
// caller gets nullptr.
TPDFFont* TPDFFontList::Append(std::unique_ptr<TPDFFont> font) {
  const int32_t id = ObjectHandles().Register(THandleKind::Font, &fDocument, font.get());
  // Without an id the API could never reach the font; the id range is only
  // used up after some two billion objects.
  if (id == 0) return nullptr;
  fIds.push_back(id);
  fFonts.push_back(std::move(font));
  return fFonts.back().get();
}

TPDFFont* TPDFFontList::AddTrueTypeFont(std::string_view fontName, bool embed, bool embedRestricted,
                                        bool loadKerning) {
  std::unique_ptr<TPDFFont> font = NewFont(true);
  if (!font->MakeTrueTypeFont(fontName, embed, embedRestricted, loadKerning)) return nullptr;
  return Append(std::move(font));
}

// MakeCJKFont's result is not consulted, so only a failed registration gives nullptr.
TPDFFont* TPDFFontList::AddCJKFont(int32_t style) {
  std::unique_ptr<TPDFFont> font = NewFont(false);
  font->MakeCJKFont(style);
  return Append(std::move(font));
}

TPDFFont* TPDFFontList::AddType1Font(std::u16string_view metricsFileName) {
  std::unique_ptr<TPDFFont> font = NewFont(true);
  if (!font->MakeType1Font(metricsFileName)) return nullptr;
  return Append(std::move(font));
}

TPDFFont* TPDFFontList::AddSubsettedFont(std::string_view fontName, uint8_t charSet, std::u16string_view chars) {
  std::unique_ptr<TPDFFont> font = NewFont(true);
  if (!font->MakeSubsettedFont(fontName, charSet, chars)) return nullptr;
  return Append(std::move(font));
}

// standardFont is 0-based while MakeStandardFont takes the 1-based id: 4 gives Helvetica as id 5
// (sfHelvetica). An out-of-range number returns nullptr before NewFont runs, so ResourceCounter is
// left unchanged.
TPDFFont* TPDFFontList::AddStandardFont(int32_t standardFont) {
  if (standardFont < 0 || standardFont >= static_cast<int32_t>(kStandardFontNames.size())) return nullptr;
  std::unique_ptr<TPDFFont> font = NewFont(false);
  if (!font->MakeStandardFont(kStandardFontNames[static_cast<size_t>(standardFont)].BaseFont, standardFont + 1))
    return nullptr;
  return Append(std::move(font));
}

// An out-of-range index falls back to Helvetica instead of failing. The font takes its form
// resource name (Helv for index 4) instead of going through NewFont, so ResourceCounter is
// untouched and CompressFontFile is never set here. Returns the font's reference, not the font.
TPDFIndRef* TPDFFontList::AddFormDefaultFont(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kStandardFontNames.size())) index = kFormDefaultFont;
  const TStandardFontName& names = kStandardFontNames[static_cast<size_t>(index)];
  auto font = std::make_unique<TPDFFont>(fDocument.Store(), std::string(names.FormName));
  if (!font->MakeStandardFont(names.BaseFont, index + 1)) return nullptr;
  TPDFFont* added = Append(std::move(font));
  return added ? added->FontRef : nullptr;
}

bool TPDFFontList::HasFont(const TPDFFont* font) const {
  if (!font) return false;
  return std::any_of(fFonts.begin(), fFonts.end(),
                     [font](const std::unique_ptr<TPDFFont>& held) { return held.get() == font; });
}

int32_t TPDFFontList::FontCount() const { return static_cast<int32_t>(fFonts.size()); }

TPDFFont* TPDFFontList::FontByIndex(int32_t index) const {
  if (index < 0 || index >= FontCount()) return nullptr;
  return fFonts[static_cast<size_t>(index)].get();
}

// Goes through the handle registry, filtered by font kind and this document, instead of scanning
// fIds.
TPDFFont* TPDFFontList::FontById(int32_t id) const {
  return ObjectHandles().Find<TPDFFont>(id, THandleKind::Font, &fDocument);
}

// Linear scan; gives 0 for null or for a font this list does not hold, an id Append never stores.
int32_t TPDFFontList::FontId(const TPDFFont* font) const {
  if (!font) return 0;
  for (size_t i = 0; i < fFonts.size(); ++i)
    if (fFonts[i].get() == font) return fIds[i];
  return 0;
}

std::unique_ptr<TPDFFontListBase> MakeFontList(TPDFDocument& document) {
  return std::make_unique<TPDFFontList>(document);
}

// dynamic_cast gives nullptr when the document's list is another TPDFFontListBase implementation.
TPDFFontList* FontListOf(TPDFDocument& document) { return dynamic_cast<TPDFFontList*>(document.FontList()); }

}  // namespace zarvel
