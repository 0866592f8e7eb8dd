// Object streams: the index of "N" pairs read once per stream, and the cut of
// one member's text out of the decoded data. Shared by the loaded document
// and the direct-access reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

}  // namespace zarvel
