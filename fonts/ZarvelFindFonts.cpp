#include "fonts/ZarvelFindFonts.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"
#include "core/ZarvelPageTreeBase.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"

namespace zarvel {

namespace {

// Most objects of a large file are not fonts. One whose text has no "/Font"
// cannot be a font dictionary (short of writing the name with # escapes),
// so it is not parsed only to be looked at.
bool MayBeFontDictionary(TPDFIndObj& indObj) {
  if (indObj.Loaded) return true;
  std::string buffer;
  return indObj.GetRawTextView(buffer).find("/Font") != std::string_view::npos;
}

}  // namespace

int32_t FindFonts(TPDFDocument& document) {
  TPDFFontList* fonts = FontListOf(document);
  if (!fonts) return 0;
  int32_t found = 0;
  // Fonts are appended as the objects are read; the object list itself does
  // not change meanwhile.
  const int32_t count = document.GetObjectCount();
  for (int32_t index = 0; index < count; ++index) {
    TPDFIndObj* indObj = document.GetIndObj(index);
    if (!indObj || !MayBeFontDictionary(*indObj)) continue;
    const auto* dict = As<TPDFDictionary>(indObj->GetObject());
    if (!dict || dict->GetTypeName() != "Font") continue;
    std::unique_ptr<TPDFFont> font = fonts->NewFont(false);
    font->LoadFromDictionary(document.Store().NewIndRef(indObj->ObjectNumber, indObj->Generation));
    if (fonts->Append(std::move(font))) ++found;
  }
  return found;
}

bool HasFontResources(TPDFDocument& document) {
  TPDFPageTreeBase* tree = document.PageTree();
  if (!tree) return false;
  // Every page is an object of its own, which bounds a "Count" that lies.
  const int32_t count = std::min(tree->PageCount(), document.GetObjectCount());
  for (int32_t number = 1; number <= count; ++number) {
    TPDFDictionary* page = tree->GetPage(number);
    const auto* resources = page ? ResolvedAs<TPDFDictionary>(FindInheritedPageKey(page, "Resources")) : nullptr;
    if (resources && resources->GetValueAs<TPDFDictionary>("Font")) return true;
  }
  return false;
}

}  // namespace zarvel
