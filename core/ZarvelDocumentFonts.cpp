// The document's fonts: the owning list, the handle ids the API hands out
// for them, and the standard fonts made for pages and for the form.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

// Pairs a standard font's base font name with the short name it gets as a form resource.
struct TStandardFontName {
  std::string_view BaseFont;
  // The resource name forms give the font in their default resources.
  std::string_view FormName;
};

// The position in this table is the standardFont or index argument, and position plus one goes to
// MakeStandardFont, so Courier gets 1 and ZapfDingbats gets 14; reordering rows changes both.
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

// AddFormStandardFont falls back to this position when its index is outside 0 to 13.
constexpr int32_t kFormDefaultFont = 4;  // Helvetica

}  // namespace

TPDFDocument::TFontList::TFontList() = default;
TPDFDocument::TFontList::~TFontList() = default;

// Unregisters each nonzero id first, so FontById stops returning fonts that are about to be
// destroyed; both lists are cleared so they stay parallel.
void TPDFDocument::ClearFonts() {
  for (const int32_t id : fFonts.Ids)
    if (id != 0) ObjectHandles().Unregister(id);
  fFonts.Ids.clear();
  fFonts.Fonts.clear();
}

// Gives one pair per font in list order, with (0, 0) for a font that has no FontRef; RebindFonts
// reads the pairs back in this same order.
std::vector<std::pair<int32_t, int32_t>> TPDFDocument::FontNumbers() const {
  std::vector<std::pair<int32_t, int32_t>> numbers;
  numbers.reserve(fFonts.Fonts.size());
  for (const std::unique_ptr<TPDFFont>& font : fFonts.Fonts) {
    if (font->FontRef)
      numbers.emplace_back(font->FontRef->RefNumber(), font->FontRef->RefGeneration());
    else
      numbers.emplace_back(0, 0);
  }
  return numbers;
}

// Font i gets numbers[i], or (0, 0) past the end of numbers. A font whose Rebind fails loses its
// handle and is dropped, and the rest are packed down in order with their ids, e.g. fonts A, B, C
// with B failing leaves A at 0 and C at 1.
void TPDFDocument::RebindFonts(const std::vector<std::pair<int32_t, int32_t>>& numbers) {
  size_t kept = 0;
  for (size_t i = 0; i < fFonts.Fonts.size(); ++i) {
    const auto [number, generation] = i < numbers.size() ? numbers[i] : std::pair<int32_t, int32_t>{0, 0};
    if (!fFonts.Fonts[i]->Rebind(*fStore, number, generation)) {
      ObjectHandles().Unregister(fFonts.Ids[i]);
      continue;
    }
    fFonts.Fonts[kept] = std::move(fFonts.Fonts[i]);
    fFonts.Ids[kept] = fFonts.Ids[i];
    ++kept;
  }
  fFonts.Fonts.resize(kept);
  fFonts.Ids.resize(kept);
}

// The id is registered before the font is stored, so the list never holds a font without a handle;
// on failure the font is destroyed along with the unique_ptr.
TPDFFont* TPDFDocument::AppendFont(std::unique_ptr<TPDFFont> font) {
  const int32_t id = ObjectHandles().Register(THandleKind::Font, this, font.get());
  // Without an id the API could never reach the font; the id range is only
  // used up after some two billion objects.
  if (id == 0) return nullptr;
  fFonts.Ids.push_back(id);
  fFonts.Fonts.push_back(std::move(font));
  return fFonts.Fonts.back().get();
}

// Accepts only 0 to 13. ResourceCounter rises before the font is made, even if MakeStandardFont or
// registration then returns null.
TPDFFont* TPDFDocument::AddStandardFont(int32_t standardFont) {
  if (standardFont < 0 || standardFont >= static_cast<int32_t>(kStandardFontNames.size())) return nullptr;
  ++ResourceCounter;
  auto font = std::make_unique<TPDFFont>(*fStore, "ZarvelF" + NewUniqueId());
  if (!font->MakeStandardFont(kStandardFontNames[static_cast<size_t>(standardFont)].BaseFont, standardFont + 1))
    return nullptr;
  return AppendFont(std::move(font));
}

// An out-of-range index is replaced rather than refused, so -1 or 14 both give Helvetica, named
// "Helv", with 5 passed to MakeStandardFont.
TPDFIndRef* TPDFDocument::AddFormStandardFont(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kStandardFontNames.size())) index = kFormDefaultFont;
  const TStandardFontName& names = kStandardFontNames[static_cast<size_t>(index)];
  auto font = std::make_unique<TPDFFont>(*fStore, std::string(names.FormName));
  if (!font->MakeStandardFont(names.BaseFont, index + 1)) return nullptr;
  TPDFFont* added = AppendFont(std::move(font));
  return added ? added->FontRef : nullptr;
}

bool TPDFDocument::HasFont(const TPDFFont* font) const {
  if (!font) return false;
  return std::any_of(fFonts.Fonts.begin(), fFonts.Fonts.end(),
                     [font](const std::unique_ptr<TPDFFont>& held) { return held.get() == font; });
}

int32_t TPDFDocument::FontCount() const { return static_cast<int32_t>(fFonts.Fonts.size()); }

// The index is a zero-based list position, not the handle id.
TPDFFont* TPDFDocument::FontByIndex(int32_t index) const {
  if (index < 0 || index >= FontCount()) return nullptr;
  return fFonts.Fonts[static_cast<size_t>(index)].get();
}

// Finds only fonts registered with this document as owner.
TPDFFont* TPDFDocument::FontById(int32_t id) const {
  return ObjectHandles().Find<TPDFFont>(id, THandleKind::Font, this);
}

// Linear scan over the parallel lists; a null or unknown font gives 0, the same value a failed
// registration gives.
int32_t TPDFDocument::FontId(const TPDFFont* font) const {
  if (!font) return 0;
  for (size_t i = 0; i < fFonts.Fonts.size(); ++i)
    if (fFonts.Fonts[i].get() == font) return fFonts.Ids[i];
  return 0;
}

}  // namespace zarvel
