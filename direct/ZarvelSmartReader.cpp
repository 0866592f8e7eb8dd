// The direct-access reader: chain, entries, object texts and the update trailer.
#include "direct/ZarvelSmartReader.h"

#include <algorithm>
#include <array>

#include "core/ZarvelDates.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStreamBody.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelXRefTable.h"
#include "platform/ZarvelPlatformRandom.h"

namespace zarvel {

namespace {

// An object's text is cut at the next known offset; a hostile or sparse
// table could make that the rest of a huge file.
constexpr int64_t kMaxObjectText = int64_t{256} << 20;
// Parsing an object may parse others (an indirect "Length", its object
// stream); real files need a level or two.
constexpr size_t kMaxLoadDepth = 32;

constexpr bool IsNumberByte(char c) { return IsPDFDigit(c) || c == '.'; }

// "N G obj" at the start of `text` (after white space and comment lines, where
// an offset written a little early points) naming `number`; the position
// after "obj", or npos.
size_t AfterObjectHeader(std::string_view text, int32_t number) {
  size_t at = SkipPDFBlankAndComments(text, 0);
  const auto token = [&]() {
    while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && IsNumberByte(text[at])) ++at;
    return text.substr(start, at - start);
  };
  const std::string_view n = token();
  const std::string_view g = token();
  while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
  if (StrToInt64DefA(n, -1) != number || StrToInt64DefA(g, -1) < 0 || text.substr(at, 3) != "obj")
    return std::string_view::npos;
  return at + 3;
}

// Removes a value on leaving, however the parse ends.
class TLoadingMark {
public:
  TLoadingMark(std::unordered_set<int32_t>& set, int32_t number) : fSet(set), fNumber(number) {
    fSet.insert(number);
  }
  ~TLoadingMark() { fSet.erase(fNumber); }
  TLoadingMark(const TLoadingMark&) = delete;
  TLoadingMark& operator=(const TLoadingMark&) = delete;

private:
  std::unordered_set<int32_t>& fSet;
  int32_t fNumber;
};

// A new file identifier: the 16 bytes of an MD5 digest of the time and
// random bytes.
std::string NewFileIdentifier() {
  std::string seed;
  PDFDateNow(seed);
  std::array<char, 16> random{};
  if (platform::SystemRandomBytes(random.data(), random.size())) seed.append(random.data(), random.size());
  TMD5Digest digest;
  MD5String(seed, digest);
  return MD5DigestToString(digest);
}

}  // namespace

TSmartPDFReader::TSmartPDFReader(TZarvelStream& stream)
    : fStream(stream), fStructure(std::make_unique<TPDFStructure>()) {
  fStructure->OnResolve = [this](TPDFIndRef&, int32_t number, int32_t) { return GetCachedObject(number); };
  Open();
}

TSmartPDFReader::~TSmartPDFReader() = default;

void TSmartPDFReader::Open() {
  fFileSize = std::max<int64_t>(fStream.Size(), 0);
  if (!ReadHeaderVersion(fStream, fVersion)) {
    fStatus = stBadHeader;
    return;
  }
  if (!ReadChain() || !fTrailer) fStatus = stBadChain;
  fEncrypted = fTrailer && fTrailer->GetValue("Encrypt") && !As<TPDFNull>(fTrailer->GetValue("Encrypt"));
}

bool TSmartPDFReader::ReadChain() {
  TPDFXRefTable table;
  const bool read = table.Read(fStream);
  fStartXRef = table.StartXRef();
  fHighestClaimed = table.HighestClaimedNumber();
  for (const std::string& text : table.Trailers())
    if (auto* trailer = As<TPDFDictionary>(fStructure->ParseObject(text))) fTrailers.push_back(trailer);
  if (!fTrailers.empty()) fTrailer = fTrailers.front();
  for (int64_t offset : table.SectionOffsets())
    if (offset > 0) fOffsets.push_back({offset, 0, 0, true});
  fEntries.reserve(table.Entries().size());
  for (const TPDFXRefEntry& source : table.Entries()) {
    if (source.Generation < 0) continue;
    TSmartPDFXRefEntry entry;
    entry.Number = source.ObjectNumber;
    entry.Kind = source.InObjStm ? 'c' : 'n';
    entry.Offset = source.InObjStm ? source.ObjStmNumber : source.Offset;
    entry.Generation = source.InObjStm ? source.ObjStmIndex : source.Generation;
    if (!source.InObjStm) fOffsets.push_back({source.Offset, entry.Number, entry.Generation, false});
    fEntries.push_back(entry);
    fHighest = std::max(fHighest, entry.Number);
  }
  std::sort(fEntries.begin(), fEntries.end(),
            [](const TSmartPDFXRefEntry& a, const TSmartPDFXRefEntry& b) { return a.Number < b.Number; });
  std::stable_sort(fOffsets.begin(), fOffsets.end(), [](const TKnownOffset& a, const TKnownOffset& b) {
    return a.Offset != b.Offset ? a.Offset < b.Offset : a.Section > b.Section;
  });
  const auto same = [](const TKnownOffset& a, const TKnownOffset& b) { return a.Offset == b.Offset; };
  fOffsets.erase(std::unique(fOffsets.begin(), fOffsets.end(), same), fOffsets.end());
  return read && fStartXRef > 0;
}

const TSmartPDFXRefEntry* TSmartPDFReader::Entry(int32_t number) const {
  const auto found = std::lower_bound(fEntries.begin(), fEntries.end(), number,
                                      [](const TSmartPDFXRefEntry& e, int32_t n) { return e.Number < n; });
  return found != fEntries.end() && found->Number == number ? &*found : nullptr;
}

int32_t TSmartPDFReader::GetGeneration(int32_t number) const {
  const TSmartPDFXRefEntry* entry = Entry(number);
  return entry && entry->Kind == 'n' ? entry->Generation : 0;
}

bool TSmartPDFReader::IsCompressed(int32_t number) const {
  const TSmartPDFXRefEntry* entry = Entry(number);
  return entry && entry->Kind == 'c';
}

std::string TSmartPDFReader::ReadRange(int64_t start, int64_t count) {
  if (start < 0 || count <= 0 || start >= fFileSize) return {};
  count = std::min(count, fFileSize - start);
  if (fStream.Seek(start, TSeekOrigin::Beginning) != start) return {};
  return fStream.ReadString(count);
}

std::string TSmartPDFReader::ReadObjectText(int32_t number) {
  const TSmartPDFXRefEntry* entry = number >= 1 ? Entry(number) : nullptr;
  if (!entry) return {};
  return entry->Kind == 'c' ? MemberText(*entry) : ObjectTextAt(*entry);
}

// From the object's header to the next known offset that starts something,
// with its "N G obj" checked.
std::string TSmartPDFReader::ObjectTextAt(const TSmartPDFXRefEntry& entry) {
  if (entry.Offset <= 0 || entry.Offset >= fFileSize) return {};
  const size_t lead =
      ObjectTextStart(ReadRange(entry.Offset, kEarlyOffsetLead + kObjectHeaderLead), entry.Number, entry.Generation);
  if (lead == std::string_view::npos) return {};
  const int64_t start = entry.Offset + static_cast<int64_t>(lead);
  const int64_t end = TextEnd(entry.Offset, start);
  const std::string text = ReadRange(start, std::min(end - start, kMaxObjectText));
  const size_t body = AfterObjectHeader(text, entry.Number);
  return body == std::string_view::npos ? std::string() : text.substr(body);
}

int64_t TSmartPDFReader::TextStart(TKnownOffset& known) {
  if (known.Start != kUnknownStart) return known.Start;
  const std::string window = ReadRange(known.Offset, kEarlyOffsetLead + kObjectHeaderLead);
  const size_t lead = known.Section ? SectionTextStart(window) : ObjectTextStart(window, known.Number, known.Generation);
  known.Start = lead == std::string_view::npos ? -1 : known.Offset + static_cast<int64_t>(lead);
  return known.Start;
}

// Offsets after the entry's own that start nothing, or start no later than
// its text does (an early offset's own header lies past the next offset),
// are passed over as loading passes them.
int64_t TSmartPDFReader::TextEnd(int64_t offset, int64_t start) {
  const auto byOffset = [](int64_t value, const TKnownOffset& known) { return value < known.Offset; };
  for (auto next = std::upper_bound(fOffsets.begin(), fOffsets.end(), offset, byOffset); next != fOffsets.end();
       ++next) {
    const int64_t nextStart = TextStart(*next);
    if (nextStart > start) return std::min(nextStart, fFileSize);
  }
  return fFileSize;
}

std::string TSmartPDFReader::MemberText(const TSmartPDFXRefEntry& entry) {
  const TPDFObjStmTable* table = ObjectStream(static_cast<int32_t>(entry.Offset));
  std::string_view text;
  if (!table || !ObjStmMemberText(*table, entry.Generation, entry.Number, text)) return {};
  return std::string(text);
}

// Each object stream is read, deciphered, inflated and indexed once.
const TPDFObjStmTable* TSmartPDFReader::ObjectStream(int32_t number) {
  const auto known = fObjectStreams.find(number);
  if (known != fObjectStreams.end()) return known->second->Valid ? known->second.get() : nullptr;
  const TSmartPDFXRefEntry* entry = Entry(number);
  // An object stream lies in the file itself, never in another one.
  if (!entry || entry->Kind != 'n' || fLoading.contains(number)) return nullptr;
  auto table = std::make_unique<TPDFObjStmTable>();
  {
    TPDFStructure scratch;
    auto* stream = As<TPDFStream>(ParseObjectInto(number, &scratch));
    if (stream && stream->Dictionary()) {
      if (fEncrypted && OnDecryptObjectStream) OnDecryptObjectStream(number, *stream);
      IndexObjectStream(*stream->Dictionary(), stream->GetDecodedData(), *table);
    }
  }
  const TPDFObjStmTable* result = table->Valid ? table.get() : nullptr;
  fObjectStreams[number] = std::move(table);
  return result;
}

TPDFObject* TSmartPDFReader::GetObject(int32_t number, TPDFStructure* store) {
  return store ? ParseObjectInto(number, store) : GetCachedObject(number);
}

TPDFObject* TSmartPDFReader::GetCachedObject(int32_t number) {
  const auto known = fCache.find(number);
  if (known != fCache.end()) return known->second;
  if (fLoading.contains(number)) return nullptr;
  TPDFObject* obj = ParseObjectInto(number, nullptr);
  // A nil result is kept as well: the number has no object to read again.
  fCache[number] = obj;
  return obj;
}

TPDFObject* TSmartPDFReader::ParseObjectInto(int32_t number, TPDFStructure* store) {
  if (fLoading.contains(number) || fLoading.size() >= kMaxLoadDepth) return nullptr;
  TLoadingMark mark(fLoading, number);
  const std::string text = ReadObjectText(number);
  if (text.empty()) return nullptr;
  return ParseText(number, text, store ? *store : *fStructure);
}

TPDFObject* TSmartPDFReader::ParseText(int32_t number, std::string_view text, TPDFStructure& store) {
  int32_t consumed = 0;
  TPDFObject* body = ParsePDFObjectAt(store, text, consumed);
  if (auto* dictionary = As<TPDFDictionary>(body)) {
    std::string_view data;
    const auto lengthOf = [&](int64_t& length) { return StreamLength(*dictionary, number, length); };
    if (FindStreamBody(text, static_cast<size_t>(consumed), lengthOf, data))
      body = store.NewStreamWith(dictionary, std::string(data));
  }
  return body;
}

// "Length" given directly or as a reference to another object's number.
bool TSmartPDFReader::StreamLength(const TPDFDictionary& dictionary, int32_t self, int64_t& length) {
  TPDFObject* value = dictionary.GetValue("Length");
  if (const auto* ref = As<TPDFIndRef>(value))
    value = ref->RefNumber() != self ? GetCachedObject(ref->RefNumber()) : nullptr;
  const auto* number = As<TPDFNumeric>(value);
  if (number) length = number->GetInteger();
  return number != nullptr;
}

TPDFDictionary* TSmartPDFReader::FindTrailerDictionary(std::string_view key) {
  for (TPDFDictionary* trailer : fTrailers) {
    TPDFObject* value = trailer->GetValue(key);
    if (!value) continue;
    if (const auto* ref = As<TPDFIndRef>(value)) value = GetCachedObject(ref->RefNumber());
    return As<TPDFDictionary>(value);
  }
  return nullptr;
}

TPDFIndRef* TSmartPDFReader::FindTrailerReference(std::string_view key) {
  for (TPDFDictionary* trailer : fTrailers)
    if (TPDFObject* value = trailer->GetValue(key)) return As<TPDFIndRef>(value);
  return nullptr;
}

void TSmartPDFReader::WriteUpdateTrailer(int32_t highestNumber) {
  if (!fTrailer) return;
  TPDFStructure& store = *fStructure;
  fTrailer->SetValue("Size", store.NewNumeric(static_cast<double>(highestNumber) + 1));
  if (!fTrailer->GetValue("Info")) {
    if (TPDFIndRef* info = FindTrailerReference("Info"))
      fTrailer->SetValue("Info", store.NewIndRef(info->RefNumber(), info->RefGeneration()));
  }
  if (!fTrailer->GetValue("Root")) {
    if (TPDFIndRef* root = FindTrailerReference("Root"))
      fTrailer->SetValue("Root", store.NewIndRef(root->RefNumber(), root->RefGeneration()));
  }
  const std::string id = NewFileIdentifier();
  auto* ids = As<TPDFArray>(Resolved(fTrailer->GetValue("ID")));
  auto* second = ids && ids->Count() >= 2 ? As<TPDFString>(ids->GetItem(1)) : nullptr;
  if (second && As<TPDFString>(ids->GetItem(0))) {
    // The first identifier stays: the file key of an encrypted file hangs on it.
    auto* copy = store.NewArray();
    copy->Add(store.NewString(As<TPDFString>(ids->GetItem(0))->GetValue(), true));
    copy->Add(store.NewString(id, true));
    fTrailer->SetValue("ID", copy);
  } else {
    auto* fresh = store.NewArray();
    fresh->Add(store.NewString(id, true));
    fresh->Add(store.NewString(id, true));
    fTrailer->SetValue("ID", fresh);
    if (OnIDChanged) OnIDChanged();
  }
  // An update is a classic section; "XRefStm" would point into the old
  // file's data, and after a rewrite at nothing at all.
  for (std::string_view key : {"Prev", "XRefStm", "DecodeParms", "Filter", "Length", "Type", "W", "Index"})
    fTrailer->DeleteKey(key);
}

}  // namespace zarvel
