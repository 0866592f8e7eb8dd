// The entry table built from a file's cross-reference chain, shared by the
// loaded document and the direct-access reader: the newest entry of a number
// wins, a newer free entry hides the older ones, and the free entries of a
// hybrid file's table wait until its "XRefStm" stream has been read. Also the
// header check both run first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

class TZarvelStream;

// One cross-reference entry kept while loading, and one line of the saved table.
struct TPDFXRefEntry {
  int32_t ObjectNumber = 0;
  int32_t Generation = 0;
  int64_t Offset = 0;
  bool InUse = false;
  int32_t ObjStmNumber = 0;
  int32_t ObjStmIndex = 0;
  bool InObjStm = false;
};

// The most indirect objects a PDF reader is required to handle. Entries with
// higher numbers are dropped: a single one would otherwise make a written
// cross-reference table (one line per number from 0) as large as its number.
inline constexpr int32_t kMaxXRefObjectNumber = 8388607;
inline constexpr int32_t kMaxXRefGeneration = 65535;

// The version of the header found in `head` (the first 1024 bytes): the run
// of digits and "." after "%PDF-", or, only when that is absent, after the
// "PDF-" that follows "%!PS-Adobe-" within 20 bytes. `file` is the whole text
// the head starts (the run may reach past 1024 bytes). False when neither
// gives a number.
bool ReadHeaderVersion(std::string_view file, std::string& version);
// The same for a stream: reads its first bytes.
bool ReadHeaderVersion(TZarvelStream& stream, std::string& version);

class TPDFXRefTable {
public:
  // Reads the chain that ends the stream; false when a section failed (what
  // was read before stays).
  bool Read(TZarvelStream& stream);

  // In-use and compressed entries, one per number, newest first.
  const std::vector<TPDFXRefEntry>& Entries() const { return fEntries; }
  std::vector<TPDFXRefEntry>& Entries() { return fEntries; }
  // Where the sections read start, in reading order; a failed one reads 0.
  const std::vector<int64_t>& SectionOffsets() const { return fSectionOffsets; }
  // The trailer dictionaries' texts, newest first.
  const std::vector<std::string>& Trailers() const { return fTrailers; }
  // The offset after the last "startxref" (0 when none was found).
  int64_t StartXRef() const { return fStartXRef; }
  // The newest section names an "XRefStm" (a hybrid file).
  bool HasXRefStm() const { return fHasXRefStm; }
  // The highest number the file has a claim on: any entry of any section
  // read (free ones too) and one below any trailer's "Size", at most
  // kMaxXRefObjectNumber. Objects made later go above it, so that they
  // never take the number of an object the load could not read.
  int32_t HighestClaimedNumber() const { return fHighestClaimed; }

  // What the reader reports, entry by entry; public so that a caller with
  // its own reader can feed the same rules.
  void AddEntry(int32_t number, int64_t field2, int64_t field3, char kind);
  void AddTrailer(std::string_view text);
  void AddSection(int64_t offset);
  // Lets the free entries of the last table hide older entries.
  void CommitPendingFree();

private:
  // Whether a number already has its entry (or is hidden by a newer free
  // one); the mark is set when it was not.
  bool Seen(int32_t number) const { return size_t(number) < fSeenNumbers.size() && fSeenNumbers[size_t(number)]; }
  bool MarkSeen(int32_t number);

  std::vector<TPDFXRefEntry> fEntries;
  // One bit a number up to the highest seen (at most kMaxXRefObjectNumber,
  // a megabyte): a hash set took a node of its own for every object.
  std::vector<bool> fSeenNumbers;
  // Free entries of the section being read: they hide older sections only,
  // not the "XRefStm" stream read with their own table.
  std::vector<int32_t> fPendingFree;
  int64_t fExpectedXRefStm = -1;
  std::vector<int64_t> fSectionOffsets;
  std::vector<std::string> fTrailers;
  int64_t fStartXRef = 0;
  bool fHasXRefStm = false;
  int32_t fHighestClaimed = 0;
};

}  // namespace zarvel
