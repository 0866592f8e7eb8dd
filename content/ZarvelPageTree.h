// The page tree of a document: finds the n-th page of the PDF page tree, keeps
// the current page that drawing goes to, resolves inherited page attributes
// and enters resources into the current page's /Resources.
//
// It also keeps the current page's content streams ("layers", the entries of
// /Contents) and owns the document's painter: selecting a page loads the text
// of its last layer into the painter. After every drawing operation the
// painter tells the tree that its text changed; the text is stored in the
// selected layer only when something needs it (WritePendingContent), so that
// many drawing calls cost no more than the text they add.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/ZarvelAnnotsBase.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelPageTreeBase.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFIndRef;
class TPDFPlacedImage;
class TPDFObject;
class TPDFStream;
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
  // Every layer operation, SelectPage and the document's save and security
  // passes call this first; page operations that read or remove content
  // streams must call it too.
  void WritePendingContent() override;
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

  // Gives the current page its own deep copy of an inherited `key`.
  void CopyInheritedKey(std::string_view key);
  // CopyInheritedKey for Resources, MediaBox, CropBox and Rotate.
  void CopyInheritedAttributes() override;

  // Sets the default page size: 612 x 792, or the root's own /MediaBox.
  void ReadMediaBox();
  double DefaultPageWidth() const { return fDefaultWidth; }
  double DefaultPageHeight() const { return fDefaultHeight; }
  // The current page's size from its (inherited) /MediaBox; a page without
  // one gets /MediaBox [0 0 W H] of the default size. 0 without a page.
  double GetPageWidth();
  double GetPageHeight();
  // The size of `page` (a page dictionary of this tree) without selecting
  // it: the current page as above; another page from its (inherited)
  // /MediaBox, else the default size, and is left as it is. 0 for nil.
  double PageWidthOf(TPDFDictionary* page);
  double PageHeightOf(TPDFDictionary* page);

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

  // ---- Annotations of the current page (ZarvelPageAnnots.cpp)
  //
  // Every adder goes through one /Annots upkeep: /Annots as stored with one
  // reference followed; a missing or malformed value is replaced by a new
  // array; new references are appended without looking at the others.
  // Positions are in points; a rectangle given by its top-left corner, width
  // and height is written lower-left then upper-right whichever way width and
  // height point. The adders do nothing without a current page or an
  // object-number callback, and report whether they added anything.

  // The annotation list of the current page attaches here: it is called with
  // the page's /Annots array when a page is selected, and after every
  // annotation added or removed through the tree; nil when the page has
  // none (or no page is selected).
  using TAnnotsHook = std::function<void(TPDFArray* annots)>;
  TAnnotsHook OnAnnotsChanged;

  // The annotation list the tree owns, told of the same changes as the hook.
  // Selecting a page only resets it; the page's /Annots is attached on the
  // first AnnotsList() after, so that selecting pages loads no objects.
  void SetAnnotsList(std::unique_ptr<TPDFAnnotsBase> list);
  // The list attached to the current page's /Annots; nil when none was given.
  TPDFAnnotsBase* AnnotsList();

  // The current page's /Annots array (one reference followed), or nil;
  // makes nothing.
  TPDFArray* PageAnnots() const;

  // Links: a border of width 1 when bit 0 of `options` is set.
  bool AddLinkToWeb(std::string_view url, int32_t options, double left, double top, double width, double height);
  // GoTo to /XYZ 0 destTop 0 on page `page` of this document; nothing for a
  // page that does not exist.
  bool AddLinkToPage(int32_t page, int32_t options, double destTop, double left, double top, double width,
                     double height);
  // GoToR to 1-based `page` of another file (written 0-based).
  bool AddLinkToFile(std::u16string_view fileName, int32_t page, int32_t options, bool newWindow, double destTop,
                     double left, double top, double width, double height);
  bool AddLinkToLocalFile(std::u16string_view fileName, int32_t options, double left, double top, double width,
                          double height);
  // A link running the script, stored as the document's JavaScriptMode says.
  bool AddLinkToJavaScript(std::u16string_view script, int32_t options, double left, double top, double width,
                           double height);
  // A text note at (x, y) (its icon's top-left corner) with its popup. Icons
  // 0..6 (Note, Comment, Help, Insert, Key, NewParagraph, Paragraph; others
  // are Note); 100 added to the icon leaves out the modification date.
  bool AddNoteAnnotation(int32_t icon, std::u16string_view title, double x, double y, double popupLeft,
                         double popupTop, double popupWidth, double popupHeight, std::u16string_view contents,
                         double red, double green, double blue, bool open);
  // A file attachment for an attached file of this document, by the id
  // TPDFDocument::AddEmbeddedFile gave; icon option 1 gives it our icon.
  bool AddLinkToEmbeddedFile(int32_t embeddedFileId, std::u16string_view title, double left, double top,
                             double width, double height, int32_t iconOption);
  // An SVG annotation embedding the file's bytes under its name.
  bool AddSVGAnnotation(std::string_view svg, std::u16string_view fileName, double left, double top, double width,
                        double height);
  // A 3D annotation holding the U3D bytes; activated on open when bit 0 of
  // `options` is set.
  bool AddU3DAnnotation(std::string_view u3d, double left, double top, double width, double height,
                        int32_t options);
  // Appends a reference to the indirect annotation or field `item` unless
  // /Annots already holds one to it.
  bool AddAnnotation(const TPDFObject* item);
  // Takes the references to the field and to its /Kids out of /Annots.
  void RemoveFieldAnnots(const TPDFDictionary* field);
  // Removes /Annots entry `index` (0-based); false when there is none.
  bool DeleteAnnotation(int32_t index);
  // Removes the /Annots entries that lead to dictionaries that are not
  // annotations (another /Type, or a /Rect that is no array); true when the
  // page's annotations were checked.
  bool CheckPageAnnots();

  // ---- LGI dictionaries of the current page (ZarvelPageLGI.cpp)
  //
  // /LGIDict holds a dictionary or an array of them.
  // Appends the dictionary `text` holds; false (nothing changed) for text
  // that is not one closed dictionary.
  bool AddLGIDict(std::string_view text);
  // `index` is 1-based throughout.
  bool DeleteLGIDict(int32_t index);
  std::string GetLGIDictContent(int32_t index);
  int32_t GetLGIDictCount();

  // ---- Images of the current page (ZarvelPageImages.cpp)
  //
  // Enters the fonts, nested images and graphics states the image uses, then
  // the image itself under /XObject; nothing without a current page.
  void AddImageResources(const TPDFPlacedImage& image);
  // The page shows `newImage` wherever it showed `oldImage`: the last
  // /XObject entry naming the old image's object gets the new one, and the
  // new image takes that name through `rename`. False (nothing changed) when
  // the page does not list the old image.
  bool ReplaceImage(const TPDFPlacedImage& oldImage, const TPDFPlacedImage& newImage,
                    const std::function<void(const std::string& name)>& rename);

  // ---- Layers of the current page (ZarvelPageLayers.cpp)
  //
  // Streams the library makes carry /LC /oKZV; only such a last layer (or any
  // stream while unsafe layers are allowed) is drawn into by SelectPage, and
  // only while its stored data is at most kMaxDrawnLayerSize bytes.
  static constexpr size_t kMaxDrawnLayerSize = 500000;

  TPDFPainter& Painter() { return fPainter; }
  // The painter's owner callback: notes that the painter's text is to be
  // stored in the selected layer. When WritePendingContent finds that layer
  // cannot be edited (it has filters other than Flate, or another page shows
  // the same stream), a new marked layer is put right after it and receives
  // what was drawn since, so that stream is never overwritten.
  void FlushPainter(TPDFPainter& painter);
  bool ContentPending() const { return fContentPending; }
  // The layers are read, and a layer to draw into is added, on the first
  // drawing or layer operation after SelectPage: a page only looked at (or a
  // file loaded and saved) keeps its /Contents untouched.
  int32_t LayerCount();
  int32_t SelectedLayer();
  bool LayerEditable();
  // Layer `index` (1-based); nil outside the layers and for a /Contents
  // reference that does not lead to a stream, which is kept as it is.
  TPDFStream* Layer(int32_t index);
  // The selected layer's data with its filters undone; empty without one.
  std::string GetLayerContent();
  // Stores `text` uncompressed in the selected layer; the painter is left.
  // A layer that other /Contents entries show too is first replaced, in this
  // page only, by a copy that then takes the text.
  void SetLayerContent(std::string_view text);
  // SetLayerContent, and the painter holds the same text and draws on after
  // it in that layer (which, holding plain text now, is editable).
  void SetPageContent(std::string_view text);
  // Whether the current page's layers were read since SelectPage.
  bool LayersLoaded() const { return fLayersLoaded; }
  void SelectLayer(int32_t index);
  // Appends a new marked layer and selects it: its number, or 0.
  int32_t NewLayer();
  bool MoveLayer(int32_t from, int32_t to);
  // Removes the selected layer from /Contents. Its stream is emptied only
  // when no other /Contents entry of the document refers to it.
  bool DeleteLayer();
  // Joins all layers into the first, wrapped in q/Q and marked, and loads
  // the painter with it. Streams that other /Contents entries share are left
  // as they are (a shared first layer is replaced by a new stream).
  bool CombineLayers() override;
  // Flate-compresses every content stream of the current page not already
  // Flate-compressed alone; no layer is added to the page for it.
  void CompressContent();
  bool LayerSafe();
  void SetKeepLargeLayer(bool flag) { fKeepLargeLayer = flag; }
  bool KeepLargeLayer() const { return fKeepLargeLayer; }

  // ---- Page operations (ZarvelPageTreeEdit.cpp)
  //
  // Operations that change the tree empty the page cache. Walks through
  // /Kids and /Parent are bounded, so a file whose nodes loop ends them.

  // Where page `index` sits: the /Kids array holding its reference, its
  // 1-based position there and the /Pages node owning that array. Kids is
  // nil when the page cannot be found.
  struct TPageSlot {
    TPDFArray* Kids = nullptr;
    int32_t Position = 0;
    TPDFDictionary* Parent = nullptr;
    TPDFDictionary* Page = nullptr;
  };
  TPageSlot FindPageSlot(int32_t index);
  // Inserts `count` new pages of width x height points so that the first
  // becomes page `position` (PageCount() + 1 appends); selects `position`.
  void InsertPages(int32_t position, int32_t count, double width, double height);
  // Appends a copy of page `index` to the root; false, with nothing changed,
  // when the page cannot be found. The copy shares content streams and
  // resources with its source but gets annotation dictionaries of its own.
  bool CopyPage(int32_t index);
  // Appends copies of pages first..last, the whole range `copies` times, and
  // gives every copy a new layer of its own; selects the first copy.
  bool ClonePages(int32_t first, int32_t last, int32_t copies);
  // Takes pages start..start+count-1 out of the tree and selects page 1.
  // Their objects stay: clones and other pages may still use every stream.
  bool DeletePages(int32_t start, int32_t count);
  // Moves page `from` to position `to` (clamped to the page range).
  bool MovePage(int32_t from, int32_t to);
  // Takes the current page out of the tree, leaving its objects.
  bool HidePage();
  // Adds `delta` to /Count of `node` and each ancestor (never below 0); the
  // root follows even when a /Parent chain misses it.
  void AdjustCounts(TPDFDictionary* node, int32_t delta);

  // Rewrite /MediaBox and /CropBox of the current page as [0 0 W H].
  void SetPageWidth(double width);
  void SetPageHeight(double height);
  // 0 absent, 1 an array on the page itself, 2 an array inherited.
  int32_t HasPageBox(std::string_view name);
  // A component (0 left, 1 top, 2 width, 3 height, 4 right, 5 bottom) of
  // the named box, falling back to /CropBox and then /MediaBox; 0 if none.
  double GetPageBox(std::string_view name, int32_t component);
  // Changes an inherited direct box in place (every page inheriting it
  // follows), else gives the page its own.
  void SetPageBox(std::string_view name, double left, double top, double width, double height);
  void SetCropBox(double left, double top, double width, double height);
  void SetPageThumbnail(TPDFIndRef* ref);
  void SetPageTransparencyGroup(std::string_view colorSpace, bool isolated, bool knockout);
  // False unless a page is selected and the angle a multiple of 90.
  bool RotatePage(int32_t angle);
  // The page's own /Rotate; 0 when missing.
  int32_t PageRotation();

private:
  TPDFDictionary* FindPageInKids(TPDFArray* kids, int32_t target);
  void NoteLookup(TPDFArray* kids, TPDFIndRef* ref);
  void StorePage(int32_t index, TPDFDictionary* page);
  double PageExtent(bool width);
  double PageExtentOf(TPDFDictionary* page, bool width);
  TPDFObject* InheritedResources();
  void EnterResource(std::string_view category, std::string_view name, TPDFIndRef* ref);

  // Layers (ZarvelPageLayers.cpp).
  // A new empty stream marked /LC /oKZV, made indirect; nil without an
  // object-number callback in the store.
  TPDFIndRef* NewMarkedLayer(TPDFStream** stream);
  void WrapForeignContent(TPDFArray& contents);
  // Reads the current page's layers once after SelectPage.
  void EnsureLayers();
  // Rebuilds the layers; the painter's text becomes the last layer's text
  // followed by what was drawn since the page was selected.
  void LoadLayers();
  TPDFIndRef* NewIndirectStream(TPDFStream** stream);
  // The current page's /Contents as an array, made one where it is missing
  // or a single reference; nil for any other value.
  TPDFArray* PrepareContentsArray();
  bool LastLayerUsable(TPDFArray& contents) const;
  void FillLayers(TPDFArray& contents);
  void LoadPainter(std::string_view text);
  // /Contents resolved, or as stored with `storedOnly`; nil when no array.
  TPDFArray* ContentsArray(bool storedOnly) const;
  // How many /Contents entries of all pages refer to each object number.
  std::unordered_map<int32_t, int32_t> ContentReferenceCounts();
  bool SharedLayer(int32_t index, const std::unordered_map<int32_t, int32_t>& counts) const;
  // Inserts a new marked layer after the selected one and selects it.
  bool InsertLayerAfterSelected();
  // EnsureLayers, then the pending text written: the start of every public
  // layer operation.
  void SyncLayers();
  // ContentReferenceCounts, kept until ClearPageCache (pages added, cloned,
  // moved or removed) or a layer operation that removes references.
  const std::unordered_map<int32_t, int32_t>& SharedCounts();
  // Gives the current page a stream of its own in place of layer `index`
  // (1-based) when other /Contents entries show the same stream; the layer
  // to write to, nil without one.
  TPDFStream* UnsharedLayer(int32_t index);
  // Has the document hold layer `index` (1-based) in clear before it is
  // rewritten: in an encrypted document a body not yet edited is enciphered.
  void BeginLayerEdit(int32_t index);

  // Annotations (ZarvelPageAnnots.cpp).
  // What every adder needs: a current page and an object-number callback.
  bool CanAddAnnotations() const;
  // Makes `annot` indirect, appends its reference to /Annots (made when
  // missing or malformed) and tells the hook; nil when it could not.
  TPDFIndRef* AppendAnnotation(TPDFDictionary* annot);
  bool AppendAnnotationRef(TPDFIndRef* ref);
  // A new reference to `obj` made an indirect object; nil without a callback.
  TPDFIndRef* NewIndirectRef(TPDFObject* obj);
  // /Annots, replaced by a new empty array when missing or not an array.
  TPDFArray* PrepareAnnotsArray();
  void TellAnnots(TPDFArray* annots);
  // A new /Type /Annot dictionary of `subtype` with its /Rect.
  TPDFDictionary* NewAnnotation(std::string_view subtype, double left, double top, double width, double height);
  bool AddLink(TPDFDictionary* action, int32_t options, double left, double top, double width, double height);
  // The references /Annots holds, kept for AddAnnotation's duplicate test
  // while the array is the same and has the count seen last.
  void SyncAnnotRefs(TPDFArray* annots);
  void ForgetAnnotRefs();
  // LGI (ZarvelPageLGI.cpp): has the object holding `obj` read in clear
  // before direct dictionaries move out of it into objects of their own.
  void EditInClear(const TPDFObject* holder);

  // Page operations (ZarvelPageTreeEdit.cpp).
  TPDFDictionary* NewPageDictionary(TPDFDictionary* parent, double width, double height);
  void CopyAnnotations(TPDFDictionary& copy, int32_t copyNumber, int32_t copyGeneration);
  void ReplaceBox(std::string_view name, double width, double height);

  // The page-selected and page-event hooks are left out: nothing in the
  // library assigns them.
  TPDFPainter fPainter{this};
  std::unique_ptr<TPDFAnnotsBase> fAnnotsList;
  // The list was reset by SelectPage and waits for the page's /Annots.
  bool fAnnotsListStale = false;
  const TPDFArray* fAnnotRefsArray = nullptr;
  int32_t fAnnotRefsCount = -1;
  std::unordered_set<uint64_t> fAnnotRefs;
  std::vector<TPDFStream*> fLayers;
  int32_t fSelectedLayer = 0;
  // The painter's text length when a layer that cannot be edited was
  // selected: what it holds beyond this was drawn for that layer.
  size_t fForeignContentLength = 0;
  bool fLayerEditable = false;
  bool fLayersLoaded = false;
  bool fKeepLargeLayer = false;
  // The painter holds text not yet stored in the selected layer.
  bool fContentPending = false;
  bool fSharedCountsValid = false;
  std::unordered_map<int32_t, int32_t> fSharedCounts;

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
