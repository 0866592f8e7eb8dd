// Object-stream indexes and member texts.
#include "core/ZarvelObjStm.h"

#include <algorithm>
#include <limits>

#include "core/ZarvelStructure.h"

namespace zarvel {

// Wraps the bytes before First in "[ " and " ]" so that one ParseObject call reads every "number
// offset" pair as a single array, where item 2i is the object number and item 2i+1 its offset.
// `data` moves into the table only on success.
bool IndexObjectStream(const TPDFDictionary& dictionary, std::string data, TPDFObjStmTable& table) {
  // Reset first, so that every false return leaves an invalid table with no data.
  table = {};
  if (dictionary.GetTypeName() != "ObjStm") return false;
  const auto* first = dictionary.GetValueAs<TPDFNumeric>("First");
  const auto* count = dictionary.GetValueAs<TPDFNumeric>("N");
  if (!first || !count || first->GetInteger() < 1 || count->GetInteger() < 1) return false;
  const auto dataSize = static_cast<int64_t>(data.size());
  // Every pair takes at least four bytes ("1 0 "), so a count beyond that
  // cannot be true and must not size the tables.
  if (count->GetInteger() > dataSize / 2 + 1) return false;
  // Clamped so that the header copy stays inside the data: with First 500 and 300 bytes of data,
  // the header takes all 300.
  const auto firstOffset = static_cast<size_t>(std::min<int64_t>(first->GetInteger(), dataSize));
  TPDFStructure scratch;
  std::string header = "[ ";
  header.append(data, 0, firstOffset);
  header += " ]";
  const auto* items = As<TPDFArray>(scratch.ParseObject(header));
  // Fewer than 2N parsed items fail; any items beyond the first 2N are ignored.
  if (!items || count->GetInteger() > items->Count() / 2) return false;
  const auto members = static_cast<size_t>(count->GetInteger());
  table.Numbers.resize(members);
  table.Offsets.resize(members);
  // When First lies past the data's end, room is negative and every offset becomes -1.
  const int64_t room = dataSize - first->GetInteger();
  for (size_t i = 0; i < members; ++i) {
    const auto* itemNumber = As<TPDFNumeric>(items->GetItem(static_cast<int32_t>(2 * i)));
    const auto* itemOffset = As<TPDFNumeric>(items->GetItem(static_cast<int32_t>(2 * i + 1)));
    const int64_t value = itemNumber ? itemNumber->GetInteger() : -1;
    table.Numbers[i] =
        value >= 0 && value <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(value) : -1;
    const int64_t offset = itemOffset ? itemOffset->GetInteger() : -1;
    table.Offsets[i] = offset >= 0 && offset <= room ? offset : -1;
  }
  table.First = first->GetInteger();
  table.Data = std::move(data);
  table.Valid = true;
  return true;
}

bool ObjStmMemberText(const TPDFObjStmTable& table, int32_t index, int32_t number, std::string_view& text) {
  const auto at = static_cast<size_t>(index);
  if (!table.Valid || index < 0 || at >= table.Numbers.size() || table.Numbers[at] != number ||
      table.Offsets[at] < 0)
    return false;
  const int64_t offset = table.Offsets[at];
  const auto dataSize = static_cast<int64_t>(table.Data.size());
  // End is the next member's offset, or the data's size for the last member or when the next
  // offset is -1.
  const int64_t end =
      at + 1 < table.Offsets.size() && table.Offsets[at + 1] >= 0 ? table.Offsets[at + 1] : dataSize;
  const int64_t start = offset <= dataSize - table.First ? table.First + offset : dataSize;
  // The clamp trims the last member to the data. With First 20, 100 bytes of data and offset 30,
  // start is 50 and end - offset is 70, cut to 50. A next offset below this one gives empty text.
  const int64_t count = std::clamp<int64_t>(end - offset, 0, dataSize - start);
  text = std::string_view(table.Data).substr(static_cast<size_t>(start), static_cast<size_t>(count));
  return true;
}

// ------------------------------------------------------------ the tables kept

const TPDFObjStmTable* TPDFObjStmTables::Find(int32_t number) {
  const auto found = fTables.find(number);
  if (found == fTables.end()) return nullptr;
  // Invalid tables are not listed in fRecent, so only valid ones are touched.
  if (found->second->Valid) Touch(number);
  return found->second.get();
}

const TPDFObjStmTable* TPDFObjStmTables::Keep(int32_t number, std::unique_ptr<TPDFObjStmTable> table) {
  std::unique_ptr<TPDFObjStmTable>& slot = fTables[number];
  // A replaced valid table gives back its bytes and its fRecent entry, so a number is never listed
  // twice.
  if (slot && slot->Valid) {
    fHeldBytes -= slot->Data.size();
    fRecent.erase(std::find(fRecent.begin(), fRecent.end(), number));
  }
  slot = std::move(table);
  const TPDFObjStmTable* kept = slot.get();
  // Invalid tables hold no counted bytes and are never dropped for the budget.
  if (kept->Valid) {
    fHeldBytes += kept->Data.size();
    fRecent.push_back(number);
    while (fHeldBytes > fBudget && fRecent.size() > 1) DropOldest();
  }
  return kept;
}

void TPDFObjStmTables::Clear() {
  fTables.clear();
  fRecent.clear();
  fHeldBytes = 0;
}

void TPDFObjStmTables::SetBudget(size_t bytes) {
  fBudget = bytes;
  while (fHeldBytes > fBudget && fRecent.size() > 1) DropOldest();
}

void TPDFObjStmTables::Touch(int32_t number) {
  const auto at = std::find(fRecent.begin(), fRecent.end(), number);
  // Rotating moves the entry to the back, the most recently used end.
  if (at != fRecent.end()) std::rotate(at, at + 1, fRecent.end());
}

void TPDFObjStmTables::DropOldest() {
  // This relies on fRecent being non-empty and on every listed number having a table, which Keep
  // keeps true.
  const int32_t oldest = fRecent.front();
  fRecent.erase(fRecent.begin());
  const auto found = fTables.find(oldest);
  fHeldBytes -= found->second->Data.size();
  fTables.erase(found);
}

}  // namespace zarvel
