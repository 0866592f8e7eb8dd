// Page text: the input is the content of a page whose resources hold one of
// each kind (tools/fuzz/ZarvelFuzzPage.h); its text read in every mode
// (plain, records, lines of a text render, words), then the page split into
// a graphics and a text layer.
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "render/ZarvelPageText.h"
#include "render/ZarvelTextFunnel.h"
#include "tools/fuzz/ZarvelFuzzPage.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(PageText)(const uint8_t* data, size_t size) {
  if (size > (1 << 14)) return;
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(fuzz::PageWithContent(std::string_view(reinterpret_cast<const char*>(data), size))))
    return;
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  if (tree == nullptr) return;
  tree->SelectPage(1);
  for (int32_t mode = 0; mode <= 4; ++mode) {
    TPDFTextFunnel funnel;
    funnel.WordMode = mode == 4;
    fuzz::Sink(GetPageText(*tree, mode, mode >= 3 ? &funnel : nullptr).size());
  }
  SplitPageText(*tree, 0);
  fuzz::Sink(GetPageText(*tree, 0, nullptr).size());
}
