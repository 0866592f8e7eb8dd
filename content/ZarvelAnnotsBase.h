// What the page tree needs of the annotation list of its current page.
//
// The list lives with the forms and annotations (forms/); the page tree owns
// one and reaches it through this interface. Whoever makes page trees hands
// the list in (see MakePageTreeWithAnnots in forms/), so the page content
// never depends on the layers above it.
#pragma once

namespace zarvel {

class TPDFArray;

class TPDFAnnotsBase {
public:
  virtual ~TPDFAnnotsBase() = default;

  // Works on this "Annots" array from now on; nil means the page has none.
  virtual void SetAnnotsArray(TPDFArray* annots) = 0;
  // Forgets the array and what was read from it.
  virtual void Reset() = 0;
};

}  // namespace zarvel
