// What the document needs of its page tree.
//
// The page tree lives with the page content (content/); the document owns one
// and reaches it through this interface. Whoever creates documents hands them
// a factory for the concrete tree, so the document core never depends on the
// layers above it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace zarvel {

class TPDFDictionary;
class TPDFDocument;
class TPDFIndRef;
class TPDFObject;

// The deepest page tree a walk follows. Real trees are a few levels deep (a
// balanced tree of two billion pages needs 31); anything deeper is hostile,
// and the bound also ends a /Parent or /Kids chain that loops.
inline constexpr int32_t kMaxPageTreeDepth = 256;

// The value of `key` in the page (or node) or, when absent, in the nearest
// ancestor along /Parent that has it (references resolved); nil when none.
TPDFObject* FindInheritedPageKey(TPDFDictionary* node, std::string_view key);

class TPDFPageTreeBase {
public:
  virtual ~TPDFPageTreeBase() = default;

  // The root's /Count (0 when missing or negative).
  virtual int32_t PageCount() = 0;
  // Makes page `index` (1-based) the current page; a page that cannot be
  // selected leaves CurrentPageNumber() different from `index`.
  virtual void SelectPage(int32_t index) = 0;
  virtual int32_t CurrentPageNumber() const = 0;
  virtual TPDFDictionary* CurrentPage() const = 0;
  // The dictionary of page `index` (1-based), or nil.
  virtual TPDFDictionary* GetPage(int32_t index) = 0;
  // The /Kids element through which page `index` is reached, or nil.
  virtual TPDFIndRef* GetPageRef(int32_t index) = 0;
  // Forgets the pages found so far (after pages are inserted, moved or deleted).
  virtual void ClearPageCache() = 0;
  virtual void SetUseUnsafeLayers(bool flag) = 0;
  // Joins the current page's content streams into one; false when its
  // /Contents could not be combined.
  virtual bool CombineLayers() = 0;
  // Gives the current page its own copy of every attribute it inherits
  // (resources, media box, crop box, rotation).
  virtual void CopyInheritedAttributes() = 0;
  // Stores drawing that is still held by the painter in its content stream.
  // Drawing is written lazily, so the document calls this before anything
  // reads or rewrites objects wholesale (saving, encrypting, removing objects).
  virtual void WritePendingContent() {}

  // Set by the document when it makes the tree.
  TPDFDocument* Document = nullptr;
  // Loads an indirect object and everything it references for editing.
  std::function<void(int32_t number, int32_t generation)> OnEditObject;
  // Removes an indirect object from the document.
  std::function<void(int32_t number, int32_t generation)> OnRemoveObject;
  // The page number of the page whose reference has these numbers; 0 if none.
  std::function<int32_t(int32_t number, int32_t generation)> OnPageNumber;
};

// Makes the page tree of a document on its root /Pages dictionary (nil for a
// document without pages).
using TPageTreeFactory =
    std::function<std::unique_ptr<TPDFPageTreeBase>(TPDFDocument& document, TPDFDictionary* rootPages)>;

}  // namespace zarvel
