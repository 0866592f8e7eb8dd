// Page text: the input is the content of a page whose resources hold one of
// each kind (tools/fuzz/ZarvelFuzzPage.h); its text read in every mode
// (plain, records, lines of a text render, words) through one font
// collection, then the page split into a graphics and a text layer and its
// text read again. Font programs (the installed faces that stand in for the
// standard fonts) are loaded for one input size in eight, so that the rest
// run fast.
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/text/ZarvelPageText.h"
#include "render/text/ZarvelTextFunnel.h"
#include "tools/fuzz/ZarvelFuzzPage.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {

uint64_t ReadText(TPDFPageTree& tree, TPDFFontCollection& fonts, int32_t mode) {
  TPDFDictionary* page = tree.CurrentPage();
  TPDFTextFunnel funnel;
  funnel.WordMode = mode == 4;
  TPDFDictionary* catalog = tree.Document ? tree.Document->FindRoot() : nullptr;
  return GetPageDictionaryText(page, FindPageResources(page), mode, mode >= 3 ? &funnel : nullptr, fonts, {}, catalog)
      .size();
}

}  // namespace

ZARVEL_FUZZ_TARGET(PageText)(const uint8_t* data, size_t size) {
  if (size > (1 << 14)) return;
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(fuzz::PageWithContent(std::string_view(reinterpret_cast<const char*>(data), size))))
    return;
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  if (tree == nullptr) return;
  tree->SelectPage(1);
  TPDFFontCollection fonts;
  fonts.LoadFontPrograms = size % 8 == 7;
  for (int32_t mode = 0; mode <= 4; ++mode) fuzz::Sink(ReadText(*tree, fonts, mode));
  SplitPageText(*tree, 0);
  TPDFFontCollection again;
  fuzz::Sink(ReadText(*tree, again, 0));
}
