// Object streams: the index of "N" pairs read once per stream, and the cut of
// one member's text out of the decoded data. Shared by the loaded document
// and the direct-access reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarvel {

class TPDFDictionary;

// The decoded data and offset table of one object stream.
struct TPDFObjStmTable {
  bool Valid = false;
  std::string Data;
  int64_t First = 0;
  // Per index: the object number (-1 when not a number) and the offset
  // relative to First (-1 when not a number or outside the data).
  std::vector<int32_t> Numbers;
  std::vector<int64_t> Offsets;
};

// Fills `table` from the stream's dictionary and decoded data; false when
// the dictionary is not of Type ObjStm, "N" or "First" is missing or out of
// the data, or the pairs before First are fewer than N.
bool IndexObjectStream(const TPDFDictionary& dictionary, std::string data, TPDFObjStmTable& table);

// The text of member `index`, which must hold object `number`: from its
// offset to the next member's (or the data's end). False when the table does
// not list that number at that index.
bool ObjStmMemberText(const TPDFObjStmTable& table, int32_t index, int32_t number, std::string_view& text);

// The tables of the object streams read so far. A member is loaded once, so
// a table serves mostly while the objects of one page or one save pass are
// read: the decoded data of the tables used longest ago goes past a byte
// budget (their stream is decoded again should a member still be needed).
// Tables that proved invalid hold no data and are kept, so a broken stream is
// judged once.
class TPDFObjStmTables {
public:
  static constexpr size_t kDefaultBudget = size_t{1} << 20;

  // The table kept for the stream `number`, valid or not, marked as the one
  // used last; nil when none is kept.
  const TPDFObjStmTable* Find(int32_t number);
  // Keeps `table` for the stream `number` and gives it; older valid tables
  // go while the data kept exceeds the budget, the newest always stays.
  const TPDFObjStmTable* Keep(int32_t number, std::unique_ptr<TPDFObjStmTable> table);
  void Clear();
  void SetBudget(size_t bytes);
  size_t HeldBytes() const { return fHeldBytes; }

private:
  void Touch(int32_t number);
  void DropOldest();

  std::unordered_map<int32_t, std::unique_ptr<TPDFObjStmTable>> fTables;
  // Valid tables, the one used last at the back.
  std::vector<int32_t> fRecent;
  size_t fHeldBytes = 0;
  size_t fBudget = kDefaultBudget;
};

}  // namespace zarvel
