// The page tree of a document: finds the n-th page of the PDF page tree, keeps
// the current page that drawing goes to, resolves inherited page attributes
// and enters resources into the current page's /Resources.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelPageTreeBase.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFIndRef;
class TPDFObject;
class TPDFStructure;

class TPDFPageTree : public TPDFPageTreeBase {
public:
  // `document` may be nil (a tree made on its own, as in tests). With a root
  // /Pages dictionary the tree works in the root's store and selects page 1.
  TPDFPageTree(TPDFDocument* document, TPDFDictionary* rootPages);
  ~TPDFPageTree() override;
  TPDFPageTree(const TPDFPageTree&) = delete;
  TPDFPageTree& operator=(const TPDFPageTree&) = delete;

  // --- TPDFPageTreeBase
  int32_t PageCount() override;
  void SelectPage(int32_t index) override;
  int32_t CurrentPageNumber() const override { return fCurrentPageNumber; }
  TPDFDictionary* CurrentPage() const override { return fCurrentPage; }
  // Also sets the looked-up fields below to the last /Kids element visited.
  TPDFDictionary* GetPage(int32_t index) override;
  TPDFIndRef* GetPageRef(int32_t index) override;
  void ClearPageCache() override;
  void SetUseUnsafeLayers(bool flag) override { fUseUnsafeLayers = flag; }
  bool UseUnsafeLayers() const { return fUseUnsafeLayers; }

  TPDFDictionary* Root() const { return fRoot; }
  TPDFStructure* Store() const { return fStore; }
  // The page found earlier by GetPage for `index`, or nil.
  TPDFDictionary* CachedPage(int32_t index) const;

  // What the last lookup went through: the /Kids element itself (not a copy),
  // the array holding it, the /Pages node it was found under and the numbers
  // of the element.
  TPDFIndRef* LookedUpRef() const { return fLookedUpRef; }
  TPDFArray* LookedUpKids() const { return fLookedUpKids; }
  TPDFDictionary* LookedUpParent() const { return fLookedUpParent; }
  int32_t LookedUpObjectNumber() const { return fLookedUpNumber; }
  int32_t LookedUpGeneration() const { return fLookedUpGeneration; }

  // A new reference to the current page when it is an indirect object; nil
  // otherwise.
  TPDFIndRef* CurrentPageRef() const;
  // The root's /Kids when it is an array, else nil.
  TPDFArray* RootKids() const;
  // Writes `count` into the root's /Count when that entry is a number.
  void SetRootCount(int32_t count);
  // The page number a destination's page reference stands for; 0 when none.
  int32_t PageNumberOfRef(int32_t number, int32_t generation);
  int32_t PageNumberOfRef(const TPDFIndRef* ref);

  // The value of `key` in `node` or, when absent, in the nearest ancestor
  // along /Parent that has it (references resolved); nil when none does.
  static TPDFObject* FindInheritedKey(TPDFDictionary* node, std::string_view key);
  // Gives the current page its own deep copy of an inherited `key`.
  void CopyInheritedKey(std::string_view key);
  // CopyInheritedKey for Resources, MediaBox, CropBox and Rotate.
  void CopyInheritedAttributes();

  // Sets the default page size: 612 x 792, or the root's own /MediaBox.
  void ReadMediaBox();
  double DefaultPageWidth() const { return fDefaultWidth; }
  double DefaultPageHeight() const { return fDefaultHeight; }
  // The current page's size from its (inherited) /MediaBox; a page without
  // one gets /MediaBox [0 0 W H] of the default size. 0 without a page.
  double GetPageWidth();
  double GetPageHeight();

  // The current page's resources dictionary (inherited ones used in place);
  // nil without a current page.
  TPDFDictionary* GetResources();

  // Resource adders: enter `ref` under `name` in a category of the current
  // page's resources. An existing reference to another object is replaced;
  // a direct object already under the name is left alone.
  //
  // Takes the font's resource name and reference until font objects exist;
  // it will take the font object then.
  void AddFontResource(std::string_view name, TPDFIndRef* ref);
  void AddExtGStateResource(std::string_view name, TPDFIndRef* ref);
  void AddXObjectResource(std::string_view name, TPDFIndRef* ref);
  void AddColorSpaceResource(std::string_view name, TPDFIndRef* ref);
  void AddPatternResource(std::string_view name, TPDFIndRef* ref);
  // Enters an optional-content group under /Properties with a name made from
  // the group's /Name and reference, and returns that name ("" for nil).
  std::string AddOptionalContentProperty(TPDFIndRef* ocgRef);

private:
  TPDFDictionary* FindPageInKids(TPDFArray* kids, int32_t target);
  void NoteLookup(TPDFArray* kids, TPDFIndRef* ref);
  void StorePage(int32_t index, TPDFDictionary* page);
  double PageExtent(bool width);
  TPDFObject* InheritedResources();
  void EnterResource(std::string_view category, std::string_view name, TPDFIndRef* ref);

  // The page-selected and page-event hooks are left out: nothing in the
  // library assigns them. The painter, the content-stream layers and the
  // annotation list of the current page attach with page selection.

  int32_t fLookedUpNumber = 0;
  int32_t fLookedUpGeneration = 0;
  double fDefaultWidth = 612;
  double fDefaultHeight = 792;
  TPDFIndRef* fLookedUpRef = nullptr;
  TPDFArray* fLookedUpKids = nullptr;
  TPDFStructure* fStore = nullptr;
  TPDFDictionary* fRoot = nullptr;
  int32_t fCurrentPageNumber = 0;
  TPDFDictionary* fLookedUpParent = nullptr;
  TPDFDictionary* fCurrentPage = nullptr;
  double fCachedWidth = 0;
  double fCachedHeight = 0;
  bool fUseUnsafeLayers = false;
  bool fWidthCached = false;
  bool fHeightCached = false;
  // Keyed by page number and filled only for pages looked up: /Count comes
  // from the file, so it never sizes the cache.
  std::map<int32_t, TPDFDictionary*> fPageCache;
};

// The factory documents receive (see TPageTreeFactory).
std::unique_ptr<TPDFPageTreeBase> MakePageTree(TPDFDocument& document, TPDFDictionary* rootPages);

}  // namespace zarvel
