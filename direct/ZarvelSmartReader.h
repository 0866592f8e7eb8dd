// The direct-access reader: a PDF file read through a stream without loading
// it whole. It reads the header and the cross-reference chain once (through
// core's reader and entry table), then objects on demand by position: an
// object's text runs from its header to the next known offset that starts
// one (the last one to the file's end), the offsets read by loading's rule:
// an offset a little early finds its object's header, and one into the
// middle of another object reads as nothing and cuts no other object short. Objects come back as stored in the file; only object streams
// are deciphered (through a callback) before they are unpacked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZarvelObjStm.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

class TZarvelStream;

// One cross-reference slot: kind 'n' (Offset = byte offset), 'c' (Offset =
// object stream number, Generation = index in it), 'f' free.
struct TSmartPDFXRefEntry {
  int32_t Number = 0;
  int64_t Offset = 0;
  int32_t Generation = 0;
  char Kind = 0;
};

class TSmartPDFReader {
public:
  enum TStatus : uint8_t { stOpened = 0, stBadHeader = 1, stBadChain = 2 };

  // Reads the header and the chain; look at Status() before reading objects.
  explicit TSmartPDFReader(TZarvelStream& stream);
  ~TSmartPDFReader();
  TSmartPDFReader(const TSmartPDFReader&) = delete;
  TSmartPDFReader& operator=(const TSmartPDFReader&) = delete;

  uint8_t Status() const { return fStatus; }
  const std::string& Version() const { return fVersion; }
  // The newest trailer (owned by Structure()), or nil.
  TPDFDictionary* Trailer() const { return fTrailer; }
  const std::vector<TPDFDictionary*>& Trailers() const { return fTrailers; }
  // The offset of the newest section: "Prev" of an update.
  int64_t StartXRef() const { return fStartXRef; }
  bool Encrypted() const { return fEncrypted; }
  int64_t FileSize() const { return fFileSize; }
  TPDFStructure& Structure() { return *fStructure; }

  // -1 when nothing was listed.
  int32_t HighestObjectNumber() const { return fHighest; }
  // The highest number the chain has a claim on (entries of any kind, one
  // below any "Size"): objects made for the file go above it.
  int32_t HighestClaimedNumber() const { return fHighestClaimed; }
  // Every listed number's entry, by number.
  const std::vector<TSmartPDFXRefEntry>& Entries() const { return fEntries; }
  // The entry of a listed number (binary search), else nil.
  const TSmartPDFXRefEntry* Entry(int32_t number) const;
  // 0 for numbers outside the table and for members of object streams.
  int32_t GetGeneration(int32_t number) const;
  bool IsCompressed(int32_t number) const;

  // The object's text after "obj" (for a member: its text in the stream);
  // empty when it has none. Free and unlisted numbers have no text.
  std::string ReadObjectText(int32_t number);
  // The store given: a new parse into it; nil: the reader's one copy.
  TPDFObject* GetObject(int32_t number, TPDFStructure* store);
  // One copy per number, parsed on first request and kept for the reader's
  // life (owned by Structure()).
  TPDFObject* GetCachedObject(int32_t number);
  // A new parse into `store` (nil: Structure()), the cache untouched.
  TPDFObject* ParseObjectInto(int32_t number, TPDFStructure* store);

  // The key's value in the newest trailer that has it: resolved, only when
  // it is a dictionary; or unresolved, only when it is a reference.
  TPDFDictionary* FindTrailerDictionary(std::string_view key);
  TPDFIndRef* FindTrailerReference(std::string_view key);

  // Prepares Trailer() for a new cross-reference section: Size, Root and
  // Info filled in, a new second file identifier (both new when there was
  // no "ID", then OnIDChanged runs), and the keys of the old cross-reference
  // data (Prev, XRefStm, Type, W, Index, Filter, DecodeParms, Length) gone.
  void WriteUpdateTrailer(int32_t highestNumber);

  std::function<void()> OnIDChanged;
  // Deciphers an object stream (number, stream) before it is unpacked.
  std::function<void(int32_t, TPDFStream&)> OnDecryptObjectStream;

private:
  void Open();
  bool ReadChain();
  std::string ReadRange(int64_t start, int64_t count);
  std::string ObjectTextAt(const TSmartPDFXRefEntry& entry);
  std::string MemberText(const TSmartPDFXRefEntry& entry);
  const TPDFObjStmTable* ObjectStream(int32_t number);
  TPDFObject* ParseText(int32_t number, std::string_view text, TPDFStructure& store);
  bool StreamLength(const TPDFDictionary& dictionary, int32_t self, int64_t& length);

  TZarvelStream& fStream;
  std::unique_ptr<TPDFStructure> fStructure;
  std::string fVersion;
  uint8_t fStatus = stOpened;
  TPDFDictionary* fTrailer = nullptr;
  std::vector<TPDFDictionary*> fTrailers;
  int64_t fStartXRef = 0;
  bool fEncrypted = false;
  int64_t fFileSize = 0;
  int32_t fHighest = -1;
  int32_t fHighestClaimed = 0;
  // Sorted by number; only numbers with an entry.
  std::vector<TSmartPDFXRefEntry> fEntries;
  static constexpr int64_t kUnknownStart = -2;
  // A known offset: a section's, or an in-use entry's with the object it
  // names. Where the text there starts (kUnknownStart until first asked;
  // -1 for an offset that starts nothing, which ends no other text) is
  // worked out when an object's text first needs it.
  struct TKnownOffset {
    int64_t Offset = 0;
    int32_t Number = 0, Generation = 0;
    bool Section = false;
    int64_t Start = kUnknownStart;
  };
  // Where the text at a known offset starts, as loading finds it.
  int64_t TextStart(TKnownOffset& known);
  // Where the text that starts at `start` (read for the entry at `offset`)
  // ends: the next start of a known offset, or the file's end.
  int64_t TextEnd(int64_t offset, int64_t start);
  // Every known offset, sorted, one item each (a section wins a shared one).
  std::vector<TKnownOffset> fOffsets;
  std::unordered_map<int32_t, TPDFObject*> fCache;
  std::unordered_map<int32_t, std::unique_ptr<TPDFObjStmTable>> fObjectStreams;
  // Objects being parsed: a "Length" or object stream that needs itself
  // gets nothing.
  std::unordered_set<int32_t> fLoading;
};

}  // namespace zarvel
