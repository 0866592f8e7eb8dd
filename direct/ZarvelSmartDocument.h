// The editing view of a file opened for direct access. Objects are read on
// demand through the reader and held in clear (deciphered copies on an
// encrypted file), one copy per number; every object an operation changes or
// creates goes into the changed list, which is written as an incremental
// update or as part of a new file, enciphered with its own key on the way out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZarvelStructure.h"

namespace zarvel {

class TSmartPDFInfo;
class TSmartPDFReader;
class TSmartPDFWriter;

// The form keys that fields without their own inherit, as a merge carries
// them: "DA" as PDF text (empty when the form has none) and
// "NeedAppearances".
struct TSmartFormDefaults {
  std::string DefaultAppearance;
  bool NeedAppearances = false;
};

// A page of the file, by its object's numbers.
struct TSmartPageRef {
  int32_t Number = 0;
  int32_t Generation = 0;
  bool operator==(const TSmartPageRef&) const = default;
};

class TSmartPDFDocument {
public:
  TSmartPDFDocument(TSmartPDFReader& reader, TSmartPDFInfo& info);
  TSmartPDFDocument(const TSmartPDFDocument&) = delete;
  TSmartPDFDocument& operator=(const TSmartPDFDocument&) = delete;

  TPDFStructure& Store() { return fStore; }

  // ------------------------------------------------------------- objects
  // The current version in clear: the changed copy, else the file's object
  // deciphered; nil when the number has none.
  TPDFObject* Object(int32_t number);
  TPDFDictionary* DictionaryOf(int32_t number) { return As<TPDFDictionary>(Object(number)); }
  // The same, entered in the changed list.
  TPDFObject* Edit(int32_t number);
  // Makes `obj` (of Store()) the current version of `number`, changed.
  void SetModified(int32_t number, TPDFObject* obj);
  // A new object numbered one above the highest; its reference.
  TPDFIndRef* AddNewObject(TPDFObject* obj);
  // The highest number taken: the file's listed and claimed numbers, those
  // reserved and those of objects made.
  int32_t HighestObjectNumber() const;
  // Numbers up to `highest` are taken elsewhere (the objects of files
  // joined after this one): objects made from now on go above them.
  void ReserveNumbersThrough(int32_t highest) { fReservedThrough = std::max(fReservedThrough, highest); }
  int32_t GetGeneration(int32_t number) const;
  bool IsChanged(int32_t number) const { return fChangedSet.contains(number); }
  // The object as it is (or will be) stored in the file: enciphered on an
  // encrypted file; empty when the number has no object.
  std::string ObjectSource(int32_t number);

  // --------------------------------------------------------------- pages
  // The catalog's Pages refers to a page-tree root that reads as a dictionary.
  // Without one the file's pages are out of reach (an update's offset for
  // the root that lands inside another object leaves none): a file opened
  // for its pages is then refused, as loading refuses it, rather than
  // counted short.
  bool HasPageTree() { return PagesRoot() != nullptr; }
  // The root's Count, at most the highest object number; 1 without a root.
  int32_t PageCount();
  bool FindPage(int32_t pageNumber, TSmartPageRef& page);
  // The number leads to a dictionary of Type Page.
  bool IsPage(const TSmartPageRef& page);
  bool NewPage(TSmartPageRef& page);
  void NewPages(int32_t count);
  // False (nothing changed) when the page cannot be taken out of its parent.
  bool HidePage(const TSmartPageRef& page);
  bool MovePage(const TSmartPageRef& page, const TSmartPageRef& target, bool before);
  // False for an angle that is not a multiple of 90.
  bool RotatePage(const TSmartPageRef& page, int32_t angle);
  int32_t PageRotation(const TSmartPageRef& page);
  // False (nothing changed) for a size that is not finite and positive.
  bool SetPageSize(const TSmartPageRef& page, double width, double height);
  double PageWidth(const TSmartPageRef& page);
  double PageHeight(const TSmartPageRef& page);
  std::string GetPageContent(const TSmartPageRef& page);

  // --------------------------------------------------------- information
  std::u16string GetInformation(std::string_view key);
  void SetInformation(std::string_view key, std::u16string_view value);

  // --------------------------------------------------------- form fields
  // The catalog's AcroForm, a reference or a dictionary held directly.
  TPDFDictionary* FormDictionary();
  int32_t FormFieldCount();
  // 1-based over Fields; empty outside.
  std::u16string FormFieldTitle(int32_t index);
  std::u16string FormFieldValue(int32_t index);
  // The field whose full title is `title`, searched through Kids as well;
  // its number, 0 when none.
  int32_t FindFieldByTitle(std::u16string_view title);

  // ------------------------------------------- signing (ZarvelSmartFields.cpp)
  // The number of a field with that full title whose FT is "Sig", else 0.
  int32_t FindSignatureField(std::u16string_view title);
  // A new invisible signature field (widget with Rect [0 0 0 0], F 4) on
  // `page`, in Fields and the page's Annots, the form made when missing; its
  // number, 0 when there is no catalog.
  int32_t AddSignatureField(std::u16string_view title, const TSmartPageRef& page);
  // `text` parsed into a new object that becomes V of the field (by its
  // number); the new object's number, 0 when `field` is no dictionary.
  int32_t SetFieldValueObject(int32_t field, std::string_view text);
  // The object's Contents string stays clear when the object is written
  // enciphered: a signature's bytes are patched in after it is written.
  void KeepContentsClear(int32_t number) { fClearContents = number; }

  // ------------------------------------------ merging (ZarvelSmartMerge.cpp)
  int32_t CatalogNumber();
  int32_t PagesRootNumber();
  // Every page gets the MediaBox, CropBox and Rotate it inherits, so that it
  // keeps them under another root.
  void PushDownPageAttributes();
  void SetPagesParent(int32_t number, int32_t generation);
  // Root Kids gains (number, generation) and Count becomes `newCount` (the
  // pages of every file joined so far: Count may not exceed this file's
  // object count, as PageCount takes it).
  void AppendPagesKid(int32_t number, int32_t generation, int32_t newCount);
  // PDF texts of the form's Fields array, CO array and DR Font dictionary;
  // empty when absent.
  std::string FormFieldsText();
  std::string FormCalcOrderText();
  std::string GetFormFonts();
  // The references of another file's Fields and CO texts, shifted by
  // `offset`, appended to this form's (arrays and form made when missing;
  // arrays held as objects of their own are recorded too).
  void AppendFormFields(std::string_view fields, std::string_view calcOrder, int32_t offset);
  // Keys of another file's DR Font text that this form lacks, shifted.
  void MergeFormFonts(std::string_view fonts, int32_t offset);
  TSmartFormDefaults GetFormDefaults();
  // Takes another form's defaults: NeedAppearances when set there, DA when
  // this form has none. False when this form's DA differs from theirs: their
  // fields must then carry it themselves (PushDownDefaultAppearance).
  bool MergeFormDefaults(const TSmartFormDefaults& theirs);
  // Every top-level field without a "DA" of its own gets `appearance` (PDF
  // text of a string), which its kids then inherit.
  void PushDownDefaultAppearance(std::string_view appearance);
  // The catalog's Outlines names a dictionary with a First reference.
  bool HasOutlines();
  // The number of the catalog's Outlines reference, 0 when none.
  int32_t GetOutlinesRef();
  void SetOutlinesRef(int32_t number, int32_t generation);
  // Links the other file's top-level outline items after this file's;
  // `offset` is added to every number of the other file when it is written.
  void AppendOutlines(TSmartPDFDocument& other, int32_t offset);

  // ------------------------------------ captured pages (ZarvelSmartCapture.cpp)
  // The page's content as a new form XObject (BBox the inherited CropBox
  // with `boxOption` 1 when it has one, else the MediaBox; the inherited
  // Resources copied); the page's streams are emptied and the page leaves
  // the tree. The XObject's number, 0 when the page has no dictionary.
  int32_t CapturePage(const TSmartPageRef& page, int32_t boxOption);
  // Appends a stream that draws the form XObject `xobject` into the given
  // rectangle, under a resource name of the page ("ZarvelCap" and a number,
  // or the name that already refers to it). False, nothing changed, when
  // the XObject has no four-number BBox of some width and height.
  bool DrawCapturedPage(const TSmartPageRef& page, int32_t xobject, double left, double bottom, double width,
                        double height);

  // ------------------------------------------------------ page extraction
  // Rebuilds the page tree from the range text and collects the numbers of
  // the objects still reachable from the catalog and Info (unselected
  // pages kept but not followed). False without a page-tree root.
  bool ExtractFilePages(std::string_view rangeText);
  int32_t KeptObjectCount() const { return static_cast<int32_t>(fKept.size()); }
  // 1-based; 0 outside.
  int32_t KeptObjectNumber(int32_t index) const;

  // ------------------------------------------------------------- writing
  // Writes the changed objects; the update trailer to hand to the writer.
  TPDFDictionary* WriteChanges(TSmartPDFWriter& writer);
  // Writes every object of a new file (the header included); the trailer.
  TPDFDictionary* WriteAll(TSmartPDFWriter& writer);

private:
  TPDFDictionary* Dictionary(int32_t number) { return As<TPDFDictionary>(Object(number)); }
  TPDFDictionary* Catalog();
  TPDFDictionary* PagesRoot(int32_t* number = nullptr);
  TPDFObject* InheritedValue(TPDFDictionary* page, std::string_view key);
  // The dictionary of the form for a change (its holder recorded); made
  // when missing and `make`.
  TPDFDictionary* FormForEdit(bool make);
  // The array under `key` of an edited dictionary held as `holder`, for a
  // change: an array of its own recorded, a missing one made directly.
  TPDFArray* ArrayForEdit(TPDFDictionary* dictionary, std::string_view key);
  TPDFDictionary* DictionaryForEdit(TPDFDictionary* dictionary, std::string_view key);
  TPDFObject* InheritedValueForEdit(const TSmartPageRef& page, std::string_view key);
  void EmptyPageContent(const TSmartPageRef& page);
  bool CapturedBox(int32_t xobject, double box[4]);
  TPDFArray* ContentsForAppend(const TSmartPageRef& page);
  TPDFDictionary* SubDictionaryForEdit(TPDFDictionary* holder, int32_t& number, std::string_view key,
                                       TPDFObject* initial);
  std::string CaptureResourceName(const TSmartPageRef& page, int32_t xobject);
  void CollectKept(int32_t start, const std::unordered_set<int32_t>& selected);
  double MediaBoxSide(const TSmartPageRef& page, bool width);
  bool FindPageFromRoot(int32_t pageNumber, TSmartPageRef& page);
  bool NextPage(int32_t pageNumber, TSmartPageRef& page);

  // The Kids array of a node for a change (its holder entered as changed).
  TPDFArray* KidsForEdit(int32_t node);
  void AdjustCounts(int32_t node, int32_t delta);
  std::u16string FieldTitle(int32_t number);
  // The first field (breadth first through Kids) with that full title for
  // which `accept` holds; 0 when none.
  int32_t FindField(std::u16string_view title, const std::function<bool(const TPDFDictionary&)>& accept);
  std::u16string TextOf(TPDFObject* value);
  // The object in the form it is written: a copy enciphered with its own key.
  std::string StoredText(int32_t number, TPDFObject* obj);
  TPDFObject* FileObjectAsStored(int32_t number, TPDFStructure& store);
  bool Enciphered(int32_t number) const;

  TSmartPDFReader& fReader;
  TSmartPDFInfo& fInfo;
  TPDFStructure fStore;
  std::unordered_map<int32_t, TPDFObject*> fObjects;
  std::vector<int32_t> fChanged;  // in the order first changed
  std::unordered_set<int32_t> fChangedSet;
  int32_t fHighest = 0;  // listed in the file or made here
  // Taken without an object here: claimed by the file's chain, or reserved.
  int32_t fReservedThrough = 0;
  int32_t fNewInfo = 0;  // an Info made here, named in the update trailer
  // The page found last, for the walk to the next one.
  int32_t fLastPageNumber = -1;
  TSmartPageRef fLastPage;
  std::vector<int32_t> fKept;  // page extraction, in the order found
  int32_t fClearContents = 0;
};

// Page numbers of a range text such as "1-3,7", sorted, repeats kept;
// numbers outside 1..pageCount are dropped.
std::vector<int32_t> ParsePageRange(std::string_view text, int32_t pageCount);

}  // namespace zarvel
