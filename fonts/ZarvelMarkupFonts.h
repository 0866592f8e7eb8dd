// The fonts markup text is drawn in, kept with the document's font list: four
// slots (normal, bold, italic, bold italic) holding handle ids of the list,
// and the tag definitions ("name=value" texts) handed to the painter with
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zarvel {

class TPDFFont;
class TPDFFontList;

class TMarkupFonts {
public:
  static constexpr int32_t kSlots = 4;

  // Slot 1 normal, 2 bold, 3 italic, 4 bold italic; the first font set
  // fills all four. False for another slot.
  bool SetFont(int32_t slot, int32_t fontId);
  // The font of each slot; the standard Helvetica faces are added for
  // slots never set (or whose font is gone), once.
  std::array<TPDFFont*, kSlots> Prepare(TPDFFontList& fonts);
  int32_t SlotId(int32_t slot) const { return slot >= 1 && slot <= kSlots ? fIds[static_cast<size_t>(slot - 1)] : 0; }

  // "name=value" texts; the pairs are split at the first "=" and trimmed on
  // both sides, texts without "=" left out.
  std::vector<std::string> TagDefinitions;
  std::vector<std::pair<std::string, std::string>> TagPairs() const;

  void Clear();

private:
  std::array<int32_t, kSlots> fIds{};
  bool fSet = false;
};

}  // namespace zarvel
