/*
 * Keeps a map from id to kind, owner and object, guarded by one mutex so that every method runs
 * whole on any thread. Register hands out ids in rising order from a 64-bit counter, so an id is
 * not given again after it is forgotten, and Lookup needs all three fields to match. ObjectHandles
 * builds its one table on first use.
 */
#include "core/ZarvelHandles.h"

#include <limits>

namespace zarvel {

THandleTable::THandleTable(int32_t firstId, int32_t lastId)
    : fNextId(firstId > 0 ? firstId : 1), fLastId(lastId) {}

int32_t THandleTable::Register(THandleKind kind, const void* owner, void* object) {
  std::lock_guard lock(fLock);
  // The counter is 64-bit, so an fLastId of INT32_MAX stops here at INT32_MAX + 1 instead of
  // wrapping.
  if (fNextId > fLastId) return 0;
  auto id = static_cast<int32_t>(fNextId++);
  fEntries.emplace(id, TEntry{kind, owner, object});
  return id;
}

void* THandleTable::Lookup(int32_t id, THandleKind kind, const void* owner) const {
  std::lock_guard lock(fLock);
  auto found = fEntries.find(id);
  if (found == fEntries.end()) return nullptr;
  const TEntry& entry = found->second;
  return entry.Kind == kind && entry.Owner == owner ? entry.Object : nullptr;
}

bool THandleTable::Unregister(int32_t id) {
  std::lock_guard lock(fLock);
  return fEntries.erase(id) > 0;
}

void THandleTable::UnregisterOwner(const void* owner) {
  std::lock_guard lock(fLock);
  std::erase_if(fEntries, [owner](const auto& item) { return item.second.Owner == owner; });
}

size_t THandleTable::LiveCount() const {
  std::lock_guard lock(fLock);
  return fEntries.size();
}

void THandleTable::UseUpIds() {
  std::lock_guard lock(fLock);
  fNextId = fLastId + 1;
}

THandleTable& ObjectHandles() {
  static THandleTable table(kLastBufferId + 1, std::numeric_limits<int32_t>::max());
  return table;
}

}  // namespace zarvel
