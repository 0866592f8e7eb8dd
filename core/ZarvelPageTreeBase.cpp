/*
 * Looks up a key on a page-tree node, then on each "Parent" in turn, and returns the first value
 * found; the walk stops after kMaxPageTreeDepth nodes.
 */
#include "core/ZarvelPageTreeBase.h"

#include "core/ZarvelStructure.h"

namespace zarvel {

TPDFObject* FindInheritedPageKey(TPDFDictionary* node, std::string_view key) {
  for (int32_t depth = 0; node && depth < kMaxPageTreeDepth; ++depth) {
    if (TPDFObject* value = node->GetValue(key, true)) return value;
    node = node->GetValueAs<TPDFDictionary>("Parent");
  }
  return nullptr;
}

}  // namespace zarvel
