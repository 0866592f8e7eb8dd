/*
 * Keeps four font-list ids for markup text and resolves them to fonts. The first SetFont copies
 * its id into every slot. Prepare looks each id up, adds a standard face for a zero or vanished
 * id, and stores that face's id, so a later Prepare reuses it.
 */
#include "fonts/ZarvelMarkupFonts.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ZarvelStrings.h"
#include "fonts/ZarvelFontList.h"

namespace zarvel {

namespace {

// Helvetica, Helvetica-Bold, Helvetica-Oblique, Helvetica-BoldOblique.
constexpr std::array<int32_t, TMarkupFonts::kSlots> kDefaultFaces = {4, 5, 7, 6};

}  // namespace

bool TMarkupFonts::SetFont(int32_t slot, int32_t fontId) {
  if (slot < 1 || slot > kSlots) return false;
  // For example, a first SetFont(2, 9) leaves the slots 9 9 9 9, and a later SetFont(3, 5) gives 9
  // 9 5 9.
  if (!fSet) {
    fIds.fill(fontId);
    fSet = true;
  }
  fIds[static_cast<size_t>(slot - 1)] = fontId;
  return true;
}

std::array<TPDFFont*, TMarkupFonts::kSlots> TMarkupFonts::Prepare(TPDFFontList& fonts) {
  std::array<TPDFFont*, kSlots> result{};
  for (size_t i = 0; i < result.size(); ++i) {
    // Zero marks a slot with no font, so FontById is not asked for it.
    result[i] = fIds[i] != 0 ? fonts.FontById(fIds[i]) : nullptr;
    if (result[i] != nullptr) continue;
    result[i] = fonts.AddStandardFont(kDefaultFaces[i]);
    fIds[i] = fonts.FontId(result[i]);
  }
  fSet = true;
  return result;
}

std::vector<std::pair<std::string, std::string>> TMarkupFonts::TagPairs() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& definition : TagDefinitions) {
    const size_t equals = definition.find('=');
    if (equals == std::string::npos) continue;
    pairs.emplace_back(TrimA(definition.substr(0, equals)), TrimA(definition.substr(equals + 1)));
  }
  return pairs;
}

void TMarkupFonts::Clear() {
  fIds.fill(0);
  fSet = false;
  TagDefinitions.clear();
}

}  // namespace zarvel
