// What the document needs of its font list.
//
// Font objects live with the fonts (fonts/); the document owns the list of
// them and reaches it through this interface. Whoever creates documents
// hands them a factory for the concrete list, so the document core never
// depends on the layers above it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zarvel {

class TPDFDocument;
class TPDFIndRef;

class TPDFFontListBase {
public:
  virtual ~TPDFFontListBase() = default;

  // Frees the fonts and forgets their ids: the fonts point into the store,
  // so they go with the document's content.
  virtual void Clear() = 0;
  // The numbers of each font's dictionary (0 0 for a font without one), in
  // list order: taken before a rebuild replaces the store.
  virtual std::vector<std::pair<int32_t, int32_t>> FontNumbers() const = 0;
  // After a rebuild replaced the store: each font finds its dictionary again
  // by the numbers FontNumbers gave, keeping its id; a font whose dictionary
  // is gone is freed and its id forgotten.
  virtual void Rebind(const std::vector<std::pair<int32_t, int32_t>>& numbers) = 0;
  // The form's default font: standard font `index` (0..13, else 4) named
  // with its short form resource name; the reference of its font
  // dictionary, nil when it cannot be made.
  virtual TPDFIndRef* AddFormDefaultFont(int32_t index) = 0;
};

// Makes the font list of a document; nil when the factory cannot make one.
using TFontListFactory = std::function<std::unique_ptr<TPDFFontListBase>(TPDFDocument& document)>;

}  // namespace zarvel
