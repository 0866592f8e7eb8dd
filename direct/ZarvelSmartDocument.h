// The editing view of a file opened for direct access. Objects are read on
// demand through the reader and held in clear (deciphered copies on an
// encrypted file), one copy per number; every object an operation changes or
// creates goes into the changed list, which is written as an incremental
// update or as part of a new file, enciphered with its own key on the way out.
#pragma once

#include <cstdint>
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
  // The same, entered in the changed list.
  TPDFObject* Edit(int32_t number);
  // Makes `obj` (of Store()) the current version of `number`, changed.
  void SetModified(int32_t number, TPDFObject* obj);
  // A new object numbered one above the highest; its reference.
  TPDFIndRef* AddNewObject(TPDFObject* obj);
  int32_t HighestObjectNumber() const;
  int32_t GetGeneration(int32_t number) const;
  bool IsChanged(int32_t number) const { return fChangedSet.contains(number); }
  // The object as it is (or will be) stored in the file: enciphered on an
  // encrypted file; empty when the number has no object.
  std::string ObjectSource(int32_t number);

  // --------------------------------------------------------------- pages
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
  double MediaBoxSide(const TSmartPageRef& page, bool width);
  bool FindPageFromRoot(int32_t pageNumber, TSmartPageRef& page);
  bool NextPage(int32_t pageNumber, TSmartPageRef& page);
  // The Kids array of a node for a change (its holder entered as changed).
  TPDFArray* KidsForEdit(int32_t node);
  void AdjustCounts(int32_t node, int32_t delta);
  std::u16string FieldTitle(int32_t number);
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
  int32_t fHighest = 0;
  int32_t fNewInfo = 0;  // an Info made here, named in the update trailer
  // The page found last, for the walk to the next one.
  int32_t fLastPageNumber = -1;
  TSmartPageRef fLastPage;
};

}  // namespace zarvel
