// PDF files: loaded (header, cross-reference tables and streams, object
// streams, repairs), every object parsed and every stream's filters run,
// the first pages walked (tree, inherited boxes and resources), the
// information read, and the document saved.
#include <algorithm>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {

constexpr int32_t kObjects = 2000;
constexpr int32_t kPages = 16;

void ReadObjects(TPDFDocument& document) {
  uint64_t sum = 0;
  for (int32_t i = 0; i < std::min(document.GetObjectCount(), kObjects); ++i) {
    TPDFIndObj* object = document.GetIndObj(i);
    TPDFObject* value = object ? object->GetObject() : nullptr;
    if (auto* stream = As<TPDFStream>(value)) sum += stream->GetDecodedData().size();
  }
  fuzz::Sink(sum);
}

void WalkPages(TPDFDocument& document) {
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  if (tree == nullptr) return;
  const int32_t pages = tree->PageCount();
  double sum = 0;
  for (int32_t page = 1; page <= std::min(pages, kPages); ++page) {
    tree->SelectPage(page);
    sum += tree->GetPageWidth() + tree->GetPageHeight();
    if (tree->GetResources() != nullptr) sum += 1;
    if (tree->GetPageRef(page) != nullptr) sum += 1;
  }
  fuzz::Sink(static_cast<uint64_t>(sum != 0));
}

}  // namespace

ZARVEL_FUZZ_TARGET(Pdf)(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return;
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(std::string(reinterpret_cast<const char*>(data), size))) return;
  ReadObjects(document);
  WalkPages(document);
  fuzz::Sink(document.GetInformation("Title").size() + document.GetInformation("Producer").size());
  std::string saved;
  document.SaveToString(saved);
  fuzz::Sink(saved.size());
}
