// The entry table of a cross-reference chain and the header check.
#include "core/ZarvelXRefTable.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelPrefault.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "core/ZarvelXRef.h"

namespace zarvel {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr size_t kHeaderWindow = 1024;
constexpr size_t kVersionWindow = 10;
constexpr size_t kPSVersionWindow = 20;
// Every entry costs at least a few bytes of (decoded) table data; this
// bounds the table a hostile stream of rows can make.
constexpr size_t kMaxEntries = 16u * 1024 * 1024;
// A trailer per section: kept as text, so a hostile chain of thousands of
// sections costs their texts only.
constexpr size_t kMaxTrailers = 10000;

// A number that does not fit reads as -1, which no object stream has.
int32_t ClampToInt32(int64_t value) {
  return value > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(value);
}

// The run of digits and "." at `at`, at most kVersionWindow bytes, when it
// reads as a number.
bool ReadVersionAt(std::string_view file, size_t at, std::string& version) {
  if (at > file.size()) return false;
  const std::string_view window = file.substr(at, kVersionWindow);
  size_t length = 0;
  while (length < window.size() && (IsPDFDigit(window[length]) || window[length] == '.')) ++length;
  const std::string_view run = window.substr(0, length);
  // An empty run would pass the numeric test and write "%PDF-" alone.
  if (run.empty() || !IsNumericStringA(run)) return false;
  version.assign(run);
  return true;
}

}  // namespace

bool ReadHeaderVersion(std::string_view file, std::string& version) {
  const std::string_view head = file.substr(0, kHeaderWindow);
  const size_t pdf = head.find("%PDF-");
  if (pdf != npos) return ReadVersionAt(file, pdf + 5, version);
  const size_t ps = head.find("%!PS-Adobe-");
  if (ps == npos) return false;
  const size_t after = ps + 11;
  const size_t found = file.substr(after, kPSVersionWindow).find("PDF-");
  return found != npos && ReadVersionAt(file, after + found + 4, version);
}

bool ReadHeaderVersion(TZarvelStream& stream, std::string& version) {
  if (stream.Seek(0, TSeekOrigin::Beginning) != 0) return false;
  const std::string head = stream.ReadString(kHeaderWindow + kPSVersionWindow + kVersionWindow + 16);
  return ReadHeaderVersion(head, version);
}

bool TPDFXRefTable::Read(TZarvelStream& stream) {
  TPDFXRefReader reader(stream);
  reader.OnEntry = [this](int32_t number, int64_t field2, int64_t field3, char kind) {
    AddEntry(number, field2, field3, kind);
  };
  reader.OnTrailer = [this](std::string_view text) { AddTrailer(text); };
  reader.OnSection = [this](int64_t offset) { AddSection(offset); };
  fEntries.clear();
  fSeenNumbers.clear();
  fPendingFree.clear();
  fSectionOffsets.clear();
  fTrailers.clear();
  fExpectedXRefStm = -1;
  fHighestClaimed = 0;
  fStartXRef = reader.FindStartXRef();
  const bool result = reader.ReadXRef(fStartXRef);
  fHasXRefStm = reader.HasXRefStm();
  CommitPendingFree();
  return result;
}

// Sections come newest first, so the first entry kept for a number wins. A
// free entry hides the older sections' entries of its number too: an update
// that deletes an object must not bring back its old text.
void TPDFXRefTable::AddEntry(int32_t number, int64_t field2, int64_t field3, char kind) {
  if (number <= 0 || number > kMaxXRefObjectNumber) return;
  fHighestClaimed = std::max(fHighestClaimed, number);
  if (kind == xkFree) {
    if (!Seen(number) && fPendingFree.size() < kMaxEntries) fPendingFree.push_back(number);
    return;
  }
  if (kind != xkInUse && kind != xkCompressed) return;
  if (fEntries.size() >= kMaxEntries || !MarkSeen(number)) return;
  TPDFXRefEntry entry;
  entry.ObjectNumber = number;
  entry.InUse = true;
  if (kind == xkInUse) {
    entry.Offset = field2;
    entry.Generation = field3 <= kMaxXRefGeneration ? static_cast<int32_t>(field3) : -1;
  } else {
    entry.InObjStm = true;
    entry.ObjStmNumber = ClampToInt32(field2);
    entry.ObjStmIndex = ClampToInt32(field3);
  }
  if (fEntries.size() == fEntries.capacity()) {
    // Grown as push_back would, with the new buffer's pages asked for at once.
    fEntries.reserve(std::max<size_t>(16, 2 * fEntries.capacity()));
    PrefaultForWrite(fEntries.data() + fEntries.size(), (fEntries.capacity() - fEntries.size()) * sizeof(TPDFXRefEntry));
  }
  fEntries.push_back(entry);
}

// A hybrid file's table lists the objects of its "XRefStm" stream as free,
// so a section's free entries start hiding numbers only once that stream,
// read right after the table, is done.
void TPDFXRefTable::CommitPendingFree() {
  for (int32_t number : fPendingFree) MarkSeen(number);
  fPendingFree.clear();
}

bool TPDFXRefTable::MarkSeen(int32_t number) {
  const auto at = static_cast<size_t>(number);
  // Grown by doubling: a table lists its numbers upwards, and growing by
  // one each time costs a bit-vector insertion for every entry.
  if (at >= fSeenNumbers.size())
    fSeenNumbers.resize(std::min(std::max(at + 1, 2 * fSeenNumbers.size()), size_t(kMaxXRefObjectNumber) + 1));
  if (fSeenNumbers[at]) return false;
  fSeenNumbers[at] = true;
  return true;
}

void TPDFXRefTable::AddTrailer(std::string_view text) {
  fExpectedXRefStm = -1;
  TPDFStructure scratch;
  const auto* trailer = As<TPDFDictionary>(scratch.ParseObject(text));
  if (!trailer) return;
  if (const auto* xrefStm = As<TPDFNumeric>(trailer->GetValue("XRefStm")))
    fExpectedXRefStm = xrefStm->GetInteger();
  if (const auto* size = As<TPDFNumeric>(trailer->GetValue("Size"))) {
    const int64_t below = std::clamp<int64_t>(size->GetInteger() - 1, 0, kMaxXRefObjectNumber);
    fHighestClaimed = std::max(fHighestClaimed, static_cast<int32_t>(below));
  }
  if (fTrailers.size() < kMaxTrailers) fTrailers.emplace_back(text);
}

void TPDFXRefTable::AddSection(int64_t offset) {
  if (offset >= 0) {
    if (offset != fExpectedXRefStm) CommitPendingFree();
    fExpectedXRefStm = -1;
    fSectionOffsets.push_back(offset);
    return;
  }
  for (int64_t& known : fSectionOffsets)
    if (known == -offset) known = 0;
}

}  // namespace zarvel
