// The LGI dictionaries of the selected page.
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"

namespace zarvel {

// Gives 1 only when a page tree is selected and that tree accepts the dictionary; with no selected
// tree nothing is added and the result is 0.
int32_t TZarvel0719::AddLGIDictToPage(std::string_view dictionary) {
  TPDFPageTree* tree = SelectedPageTree();
  return tree && tree->AddLGIDict(dictionary) ? 1 : 0;
}

int32_t TZarvel0719::DeletePageLGIDict(int32_t index) {
  TPDFPageTree* tree = SelectedPageTree();
  return tree && tree->DeleteLGIDict(index) ? 1 : 0;
}

// With no selected tree the result is an empty string rather than an error.
std::string TZarvel0719::GetPageLGIDictContent(int32_t index) {
  TPDFPageTree* tree = SelectedPageTree();
  return tree ? tree->GetLGIDictContent(index) : std::string();
}

// No selected tree counts as zero dictionaries.
int32_t TZarvel0719::GetPageLGIDictCount() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree ? tree->GetLGIDictCount() : 0;
}

}  // namespace zarvel
