// The annotation list of the page selected in a page tree: reads one
// annotation at a time into three small tables keyed by property id (the
// "tags" 101..131 of the annotation exports) and writes a few of them back.
//
// Every read loads the annotation again, so a read reflects the dictionary
// as it is now, also after an edit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/ZarvelAnnotsBase.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFIndRef;
class TPDFObject;
class TPDFPageTreeBase;

// The property ids (kAnnotSubtype, kAnnotLeft, kAnnotFlags, ...), made from
// the lists the public descriptions name: text, number and whole-number
// properties. 117 is not used.
enum TAnnotTag : uint32_t {
#define ZARVEL_CODE(Value, Name, Meaning) kAnnot##Name = Value,
#include "api/codes/ZarvelAnnotStrProperties.inc"
#include "api/codes/ZarvelAnnotDblProperties.inc"
#include "api/codes/ZarvelAnnotIntProperties.inc"
#undef ZARVEL_CODE
};

// Subtypes whose "T" is not reported (it is no author there).
extern const char* const kSubtypesWithoutTitle;

class TPDFAnnots final : public TPDFAnnotsBase {
public:
  TPDFAnnots() = default;
  TPDFAnnots(const TPDFAnnots&) = delete;
  TPDFAnnots& operator=(const TPDFAnnots&) = delete;

  void SetAnnotsArray(TPDFArray* annots) override;
  void Reset() override;

  // Entries of "Annots"; 0 without the array.
  int32_t Count() const;
  // Fills the tables from annotation `index` (0-based); an entry that is no
  // annotation dictionary leaves them empty.
  void LoadAnnot(int32_t index);
  // The first entry with the id; 0, 0.0 or empty when the load stored none.
  double GetDblProperty(uint32_t id) const;
  int32_t GetIntProperty(uint32_t id) const;
  std::u16string GetStrProperty(uint32_t id) const;
  bool HasDblProperty(uint32_t id) const;

  // The annotation dictionary of entry `index`, resolved; nil for anything
  // else or an index outside the array.
  TPDFDictionary* GetAnnot(int32_t index) const;
  // Its action dictionary "A" (resolved), or nil.
  TPDFDictionary* GetActionDict(int32_t index) const;
  // The entry itself when it is a reference, else nil.
  TPDFIndRef* GetAnnotRef(int32_t index) const;
  // Whether the dictionary has a "Parent" reference (not resolved).
  bool HasParentRef(int32_t index) const;
  // "Subtype" of an entry whose "Type" is absent or "Annot"; else empty.
  std::string GetAnnotSubtype(int32_t index) const;

  // Replaces "Contents" by `bytes` and drops the rich text "RC"; false when
  // the entry is no dictionary.
  bool SetContents(int32_t index, std::string_view bytes);
  // Writes the file name or URI of the action for ids 111, 113, 114, 115,
  // 129 and 130. An action dictionary it makes gets /Type /Action and the
  // /S of the id, as does an existing one without /S. Any other id, an
  // entry that is no dictionary, or an action of another kind (where the
  // value would never be used) changes nothing and gives false.
  bool SetStrProperty(int32_t index, uint32_t id, std::u16string_view text);

  // Maps a page reference to its 1-based page number (0 when it is none);
  // unset, no GoTo page is reported.
  std::function<int32_t(const TPDFIndRef& pageRef)> OnPageNumber;
  // Called with the reference of an annotation (or of its action) before it
  // is read or written, so that an encrypted document shows its strings in
  // clear.
  std::function<void(const TPDFIndRef& ref)> OnOpenAnnot;

private:
  TPDFDictionary* OpenAnnot(int32_t index) const;
  TPDFDictionary* OpenAction(const TPDFDictionary& annot) const;
  void ReadRect(const TPDFDictionary& annot);
  void ReadAction(const TPDFDictionary& action);
  void ReadColor(const TPDFDictionary& annot);
  // 1-based position of the first entry with the same numbers; 0 none.
  int32_t PositionOfRef(const TPDFIndRef& ref);
  void PutDbl(uint32_t id, double value) { fDbl.emplace_back(id, value); }
  void PutInt(uint32_t id, int32_t value) { fInt.emplace_back(id, value); }
  void PutStr(uint32_t id, std::u16string value) { fStr.emplace_back(id, std::move(value)); }

  TPDFArray* fAnnots = nullptr;
  std::vector<std::pair<uint32_t, double>> fDbl;
  std::vector<std::pair<uint32_t, int32_t>> fInt;
  std::vector<std::pair<uint32_t, std::u16string>> fStr;
  // First positions of the references in fAnnots, for "IRT": built on the
  // first use and kept while the array and its count stay the same.
  std::unordered_map<uint64_t, int32_t> fPositions;
  const TPDFArray* fPositionsArray = nullptr;
  int32_t fPositionsCount = -1;
};

// The page-tree factory documents are given: the page tree of the content
// layer with a TPDFAnnots attached, which reports GoTo pages through the
// tree and opens annotations for editing through the document.
std::unique_ptr<TPDFPageTreeBase> MakePageTreeWithAnnots(TPDFDocument& document, TPDFDictionary* rootPages);

}  // namespace zarvel
