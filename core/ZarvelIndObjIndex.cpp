// The index of indirect objects by number.
#include "core/ZarvelIndObjIndex.h"

#include <algorithm>

#include "core/ZarvelDocument.h"

namespace zarvel {

// The table grows with the objects listed, never with a number alone: a
// hostile file numbering one object 8,000,000 must not size it.
bool TPDFIndObjIndex::FitsTable(int32_t number) const {
  if (number < 0) return false;
  // With 10 objects counted, numbers below max(kMinDenseNumbers, 22) fit; the table can at most
  // roughly double per object added.
  const auto limit = std::max<size_t>(kMinDenseNumbers, 2 * (fCount + 1));
  return static_cast<size_t>(number) < limit;
}

void TPDFIndObjIndex::Add(TPDFIndObj* indObj) {
  const int32_t number = indObj->ObjectNumber;
  // Counted before FitsTable, so the object being added already widens the limit.
  ++fCount;
  const auto slot = static_cast<size_t>(number);
  // The slot goes to the object only when it is free and no object of the number waits in fOthers;
  // a duplicate, negative or too large number goes to fOthers instead.
  if (FitsTable(number) && (slot >= fFirst.size() || fFirst[slot] == nullptr) && !fOthers.contains(number)) {
    if (slot >= fFirst.size()) fFirst.resize(slot + 1, nullptr);
    fFirst[slot] = indObj;
    return;
  }
  fOthers[number].push_back(indObj);
}

TPDFIndObj* TPDFIndObjIndex::Find(int32_t number, int32_t generation) const {
  const auto slot = static_cast<size_t>(number);
  // A slot holding another generation falls through to the other objects of that number.
  if (number >= 0 && slot < fFirst.size() && fFirst[slot] && fFirst[slot]->Generation == generation)
    return fFirst[slot];
  const auto others = fOthers.find(number);
  if (others == fOthers.end()) return nullptr;
  for (TPDFIndObj* indObj : others->second)
    if (indObj->Generation == generation) return indObj;
  return nullptr;
}

bool TPDFIndObjIndex::Remove(int32_t number, int32_t generation) {
  const auto slot = static_cast<size_t>(number);
  const auto others = fOthers.find(number);
  if (number >= 0 && slot < fFirst.size() && fFirst[slot] && fFirst[slot]->Generation == generation) {
    // The next object of the number, in the order added, takes the slot.
    fFirst[slot] = nullptr;
    if (others != fOthers.end()) {
      // Without this the objects left in fOthers would still be found, but the slot would stay
      // empty while they wait.
      fFirst[slot] = others->second.front();
      others->second.erase(others->second.begin());
      if (others->second.empty()) fOthers.erase(others);
    }
    --fCount;
    return true;
  }
  if (others == fOthers.end()) return false;
  std::vector<TPDFIndObj*>& sameNumber = others->second;
  const auto match = std::find_if(sameNumber.begin(), sameNumber.end(),
                                  [generation](const TPDFIndObj* indObj) { return indObj->Generation == generation; });
  if (match == sameNumber.end()) return false;
  sameNumber.erase(match);
  if (sameNumber.empty()) fOthers.erase(others);
  --fCount;
  return true;
}

void TPDFIndObjIndex::Clear() {
  fFirst.clear();
  // Gives back the table's memory as well as its entries.
  fFirst.shrink_to_fit();
  fOthers.clear();
  fCount = 0;
}

// One more than `count`, so that numbers 0 to `count` fit without regrowth.
void TPDFIndObjIndex::Reserve(size_t count) { fFirst.reserve(count + 1); }

}  // namespace zarvel
