// The cross-reference reader: finds the cross-reference sections of a PDF
// held in a seekable stream and reports them, newest first, to its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zarvel {

class TZarvelStream;

// Kinds of entries reported to OnEntry.
enum TXRefEntryKind : char {
  xkInUse = 'n',       // field2 = byte offset, field3 = generation
  xkFree = 'f',        // fields as read
  xkCompressed = 'c',  // field2 = object stream number, field3 = index in it
  xkUnknown = ' ',     // a stream row of another type: both fields 0
};

class TPDFXRefReader {
public:
  using TEntryHandler = std::function<void(int32_t number, int64_t field2, int64_t field3, char kind)>;
  using TTrailerHandler = std::function<void(std::string_view trailerText)>;
  // Called with a section's offset before it is read, and with the negated
  // offset when that section failed.
  using TSectionHandler = std::function<void(int64_t offset)>;

  explicit TPDFXRefReader(TZarvelStream& stream) : fStream(stream) {}

  // Offset of the newest section (the digits before the last "%%EOF"), or 0.
  int64_t FindStartXRef();
  // Reads the section at `offset` and, through "XRefStm" and "Prev", every
  // older one; false when a section of the chain could not be read.
  bool ReadXRef(int64_t offset);
  // Up to `count` bytes from `start` (clipped to the stream; never fails).
  std::string ReadRange(int64_t start, int64_t count);

  bool HasXRefStm() const { return fHasXRefStm; }

  TEntryHandler OnEntry;
  TTrailerHandler OnTrailer;
  TSectionHandler OnSection;

private:
  TZarvelStream& fStream;
  bool fHasXRefStm = false;
  std::unordered_set<int64_t> fVisited;  // a chain that loops back stops there
};

}  // namespace zarvel
