// The text of the current page's selected layer read and written whole, tags
// replaced in it, layers compressed, unsafe layers allowed, and the painter's
// graphics-state stack.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"

namespace zarvel {

int32_t TZarvel0719::UseUnsafeLayers(int32_t flag) {
  if (flag != 0 && flag != 1) return 0;
  SelectedDoc().SetUseUnsafeLayers(flag == 1);
  TPDFPageTree* tree = SelectedPageTree();
  // The empty layer that drawing under the old setting added is dropped, so
  // that drawing goes into the page's own last stream. Layers not read yet
  // are read under the new setting when drawing starts: nothing to undo.
  if (!tree || !tree->LayersLoaded()) return 1;
  const int32_t count = tree->LayerCount();
  if (count > 1 && tree->SelectedLayer() == count && tree->GetLayerContent().empty()) DeleteLayer();
  return 1;
}

std::string TZarvel0719::GetPageContent() {
  fLastErrorCode = 0;
  TPDFPageTree* tree = SelectedPageTree();
  return tree ? tree->GetLayerContent() : std::string();
}

int32_t TZarvel0719::SetPageContent(std::string_view text) {
  if (TPDFPageTree* tree = SelectedPageTree()) tree->SetPageContent(text);
  return 1;
}

int32_t TZarvel0719::EncapsulateLayer() {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 1;
  SetPageContent("q " + tree->GetLayerContent() + " Q ");
  tree->Painter().InvalidateState();
  return 1;
}

// Each search goes on after the text just put in, so a new text that holds
// the tag is not replaced again (and the loop ends). An empty tag matches
// nothing.
int32_t TZarvel0719::ReplaceTag(std::string_view tag, std::string_view newText) {
  const std::string text = GetPageContent();
  int32_t count = 0;
  std::string result;
  size_t from = 0;
  if (!tag.empty()) {
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, from)) {
      result.append(text, from, at - from);
      result.append(newText);
      from = at + tag.size();
      if (count < INT32_MAX) ++count;
    }
  }
  // Nothing found leaves the layer as it is: storing the same text again
  // would only write it back uncompressed.
  if (count == 0) return 0;
  result.append(text, from, std::string::npos);
  SetPageContent(result);
  return count;
}

// Every page is selected in turn; the page selected before is selected again.
int32_t TZarvel0719::CompressContent() {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 1;
  const int32_t selected = tree->CurrentPageNumber();
  // Every page is an object of its own, which bounds a /Count that lies.
  const int32_t count = std::min(tree->PageCount(), SelectedDoc().GetObjectCount());
  for (int32_t page = 1; page <= count; ++page) {
    tree->SelectPage(page);
    if (tree->CurrentPageNumber() == page) tree->CompressContent();
  }
  SelectPage(selected);
  return 1;
}

int32_t TZarvel0719::SaveState() {
  if (TPDFPainter* painter = SelectedPainter()) painter->SaveState();
  return 1;
}

int32_t TZarvel0719::LoadState() {
  if (TPDFPainter* painter = SelectedPainter()) painter->LoadState();
  return 1;
}

}  // namespace zarvel
