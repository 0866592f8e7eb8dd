// The current page's text, read back plain, as records or as positioned
// lines in the document's units and origin, and the page split into a
// graphics layer and a text layer.
#include <cstdint>
#include <memory>
#include <string>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelUnicode.h"
#include "render/text/ZarvelPageText.h"
#include "render/text/ZarvelTextFunnel.h"

namespace zarvel {

namespace {

constexpr int32_t kWordLines = 4;
constexpr int32_t kPageTextOptions[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelPageTextOptions.inc"
#undef ZARVEL_CODE
};

}  // namespace

std::string TZarvel0719::GetPageText(int32_t extractOptions) {
  fLastErrorCode = 0;
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr || !IsListedCode(kPageTextOptions, extractOptions)) return {};
  std::unique_ptr<TPageTextFonts>& fonts = fSelected->PageTextFonts;
  if (!fonts) fonts = std::make_unique<TPageTextFonts>();
  if (extractOptions < 3) return UnicodeToUtf8(zarvel::GetPageText(*tree, extractOptions, nullptr, fonts.get()));
  TPDFTextFunnel funnel;
  funnel.Origin = SelectedDoc().Origin;
  funnel.Scale = PointsToUnits(1.0);
  funnel.PageWidth = PageWidth();
  funnel.PageHeight = PageHeight();
  funnel.WordMode = extractOptions == kWordLines;
  return UnicodeToUtf8(zarvel::GetPageText(*tree, extractOptions, &funnel, fonts.get()));
}

int32_t TZarvel0719::SplitPageText(int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr && zarvel::SplitPageText(*tree, options) ? 1 : 0;
}

}  // namespace zarvel
