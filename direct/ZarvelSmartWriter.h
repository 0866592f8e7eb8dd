// The direct-access writer: PDF syntax object by object into a stream, and
// at the end one cross-reference table, the trailer, "startxref" and
// "%%EOF". It remembers where each object went, for the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

class TPDFDictionary;
class TZarvelStream;

class TSmartPDFWriter {
public:
  enum TTableMode : uint8_t {
    tmRuns = 0,      // an update: subsections by runs of written numbers
    tmFullFile = 1,  // a new file: one subsection from object 0
  };

  explicit TSmartPDFWriter(TZarvelStream& stream) : fStream(stream) {}

  // "%PDF-", the version and a comment line of four high bytes.
  bool WriteHeader(std::string_view version);
  // "N G obj\n", the text (and a line feed when it does not end in one),
  // "endobj\n".
  bool WriteObject(int32_t number, int32_t generation, std::string_view text);
  // The table, the trailer and the end of the file. `baseOffset` is what
  // precedes the stream in the final file (the old file's size for an
  // update). False when a write failed or an offset does not fit the ten
  // digits of a table entry.
  bool WriteXRefAndTrailer(TPDFDictionary& trailer, int64_t baseOffset, TTableMode mode);

  // The position of the first object written with that number, 0 if none.
  int64_t GetObjectPosition(int32_t number) const;
  int64_t GetObjectLength(int32_t number) const;
  size_t ObjectCount() const { return fNumbers.size(); }
  bool Failed() const { return fFailed; }

private:
  bool Put(std::string_view bytes);
  // Index of the first object written with that number, or -1.
  int64_t IndexOf(int32_t number) const;
  std::string Entries(int64_t baseOffset, TTableMode mode, int32_t highest, bool& fits) const;

  TZarvelStream& fStream;
  std::vector<int64_t> fPositions;
  std::vector<int32_t> fGenerations;
  std::vector<int32_t> fNumbers;
  std::vector<int64_t> fLengths;
  bool fFailed = false;
};

}  // namespace zarvel
