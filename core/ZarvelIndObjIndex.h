// The document's index of its indirect objects by number. Real files number
// their objects from 1 with few gaps and one generation each, so the first
// object of a number sits in a table of pointers indexed by the number; the
// rare others (a second generation, a number far past the objects listed)
// wait in a map beside it. A large file then costs a pointer per object
// rather than a hash node and a list per number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zarvel {

class TPDFIndObj;

class TPDFIndObjIndex {
public:
  // Numbers below this reach the table whatever the count of objects.
  static constexpr int32_t kMinDenseNumbers = 1024;

  // Adds the object after those already indexed under its number.
  void Add(TPDFIndObj* indObj);
  // The first object added with both numbers, nil when none.
  TPDFIndObj* Find(int32_t number, int32_t generation) const;
  // Takes the first object with both numbers out; false when none.
  bool Remove(int32_t number, int32_t generation);
  void Clear();
  // Room for `count` objects numbered from 1.
  void Reserve(size_t count);

private:
  bool FitsTable(int32_t number) const;

  std::vector<TPDFIndObj*> fFirst;  // by number; nil where none
  std::unordered_map<int32_t, std::vector<TPDFIndObj*>> fOthers;
  size_t fCount = 0;
};

}  // namespace zarvel
