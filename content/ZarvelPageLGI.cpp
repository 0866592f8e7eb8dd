// The current page's LGI dictionaries: /LGIDict holds one dictionary or an
// array of them. New ones are always indirect and listed in an array, so
// that each keeps its place when others are added or removed.
#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

// In an encrypted document that was not decrypted, strings of loaded objects
// are held enciphered with their object's key; a dictionary moved into an
// object of its own would be enciphered again with another. The holder is
// read in clear first, and written enciphered once on saving.
void TPDFPageTree::EditInClear(const TPDFObject* holder) {
  if (!holder || holder->ObjectNumber() <= 0 || !OnEditObject || !Document || Document->EncryptionStatus() == 0)
    return;
  OnEditObject(holder->ObjectNumber(), holder->Generation());
}

bool TPDFPageTree::AddLGIDict(std::string_view text) {
  if (!CanAddAnnotations()) return false;
  TPDFStructure& store = *fStore;
  TPDFObject* parsed = ParseCompletePDFObject(store, text);
  auto* dictionary = As<TPDFDictionary>(parsed);
  if (!dictionary) {
    if (parsed) parsed->Release();
    return false;
  }
  TPDFObject* stored = fCurrentPage->GetValue("LGIDict");
  TPDFObject* current = Resolved(stored);
  if (auto* list = As<TPDFArray>(current)) {
    bool hasDirect = false;
    for (TPDFObject* item : list->Items()) hasDirect = hasDirect || As<TPDFDictionary>(item);
    if (hasDirect) EditInClear(As<TPDFIndRef>(stored) ? current : fCurrentPage);
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto* item = As<TPDFDictionary>(list->GetItem(i));
      if (!item) continue;
      TPDFIndRef* ref = NewIndirectRef(item);
      if (!ref) return false;
      list->SetItem(i, ref);
    }
    TPDFIndRef* added = NewIndirectRef(dictionary);
    if (!added) return false;
    list->Add(added);
    return true;
  }
  TPDFIndRef* added = NewIndirectRef(dictionary);
  if (!added) return false;
  TPDFArray* list = store.NewArray();
  if (auto* old = As<TPDFDictionary>(current)) {
    if (const auto* storedRef = As<TPDFIndRef>(stored)) {
      list->Add(store.NewIndRef(storedRef->RefNumber(), storedRef->RefGeneration()));
    } else {
      EditInClear(fCurrentPage);
      fCurrentPage->Remove("LGIDict");
      TPDFIndRef* oldRef = NewIndirectRef(old);
      if (!oldRef) return false;
      list->Add(oldRef);
    }
  }
  list->Add(added);
  fCurrentPage->Remove("LGIDict");
  fCurrentPage->SetValue("LGIDict", list);
  return true;
}

bool TPDFPageTree::DeleteLGIDict(int32_t index) {
  if (!fCurrentPage) return false;
  TPDFObject* current = Resolved(fCurrentPage->GetValue("LGIDict"));
  auto* list = As<TPDFArray>(current);
  if ((list && list->Count() == 1 && index == 1) || (As<TPDFDictionary>(current) && index == 1)) {
    fCurrentPage->Remove("LGIDict");
    return true;
  }
  if (!list || index < 1 || index > list->Count()) return false;
  list->Delete(index - 1);
  return true;
}

// A single dictionary answers every index, as older files keep one there.
std::string TPDFPageTree::GetLGIDictContent(int32_t index) {
  if (!fCurrentPage) return {};
  TPDFObject* current = Resolved(fCurrentPage->GetValue("LGIDict"));
  if (const auto* single = As<TPDFDictionary>(current)) return single->Text();
  const auto* list = As<TPDFArray>(current);
  if (!list || index < 1 || index > list->Count()) return {};
  const auto* item = ResolvedAs<TPDFDictionary>(list->GetItem(index - 1));
  return item ? item->Text() : std::string();
}

int32_t TPDFPageTree::GetLGIDictCount() {
  if (!fCurrentPage) return 0;
  TPDFObject* current = Resolved(fCurrentPage->GetValue("LGIDict"));
  if (const auto* list = As<TPDFArray>(current)) return list->Count();
  return As<TPDFDictionary>(current) ? 1 : 0;
}

}  // namespace zarvel
