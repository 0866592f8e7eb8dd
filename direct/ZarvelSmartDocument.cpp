// The direct-access document: objects in clear, the changed list,
// information and writing.
#include "direct/ZarvelSmartDocument.h"

#include <algorithm>
#include <string>

#include "core/ZarvelDates.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "direct/ZarvelSmartWriter.h"

namespace zarvel {

namespace {

// A copy of `obj` in `store`: the object's text parsed again, a stream
// rebuilt from its dictionary's text and its data.
TPDFObject* CloneInto(const TPDFObject* obj, TPDFStructure& store) {
  // A dictionary text that does not parse back as a dictionary gives an empty one, so the clone
  // always has a dictionary; the data is copied as held, without decoding.
  if (const auto* stream = As<TPDFStream>(obj)) {
    auto* dictionary = As<TPDFDictionary>(store.ParseObject(stream->Dictionary()->Text()));
    if (!dictionary) dictionary = store.NewDictionary();
    return store.NewStreamWith(dictionary, std::string(stream->Data()));
  }
  return store.ParseObject(obj->Text());
}

// Any version not exactly three characters long counts as below, and the rest compare as text:
// "1.3" gives a 1.4 header, while "1.7" keeps its own.
bool VersionBelow(std::string_view version, std::string_view minimum) {
  return version.size() != 3 || version < minimum;
}

}  // namespace

// New numbers go past both the reader's highest object and its highest claimed number; fHighest is
// kept at zero or more.
TSmartPDFDocument::TSmartPDFDocument(TSmartPDFReader& reader, TSmartPDFInfo& info)
    : fReader(reader),
      fInfo(info),
      fHighest(std::max(reader.HighestObjectNumber(), 0)),
      fReservedThrough(reader.HighestClaimedNumber()) {
  // References resolved through the store go to Object, so they see the cached, deciphered and
  // possibly edited objects.
  fStore.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t) { return Object(number); };
}

// ------------------------------------------------------------------ objects

bool TSmartPDFDocument::Enciphered(int32_t number) const {
  // The object at EncryptNumber is left out of ciphering.
  return fInfo.EncryptionState() == TSmartPDFInfo::esEncrypted && number != fInfo.EncryptNumber();
}

TPDFObject* TSmartPDFDocument::Object(int32_t number) {
  const auto known = fObjects.find(number);
  if (known != fObjects.end()) return known->second;
  // Numbers outside the reader's range that are not in the cache give null without being cached;
  // objects added by AddNewObject are reached only through the cache.
  if (number <= 0 || number > fReader.HighestObjectNumber()) return nullptr;
  TPDFObject* obj = fReader.ParseObjectInto(number, &fStore);
  // Members of object streams come out of their deciphered stream in clear.
  if (obj && Enciphered(number) && !fReader.IsCompressed(number))
    fInfo.Crypt().Decrypt(obj, number, fReader.GetGeneration(number));
  // A failed parse is cached as null too, so the file is not read again for that number.
  fObjects[number] = obj;
  return obj;
}

TPDFObject* TSmartPDFDocument::Edit(int32_t number) {
  TPDFObject* obj = Object(number);
  if (obj) SetModified(number, obj);
  return obj;
}

// The set keeps fChanged free of repeats, while fChanged keeps the order of first change, which is
// the order WriteChanges writes in.
void TSmartPDFDocument::SetModified(int32_t number, TPDFObject* obj) {
  fObjects[number] = obj;
  if (fChangedSet.insert(number).second) fChanged.push_back(number);
  fHighest = std::max(fHighest, number);
}

TPDFIndRef* TSmartPDFDocument::AddNewObject(TPDFObject* obj) {
  // Example: fHighest 10, reader highest 12 and reserved through 15 give 16, always with
  // generation 0.
  const int32_t number = HighestObjectNumber() + 1;
  SetModified(number, obj);
  return fStore.NewIndRef(number, 0);
}

int32_t TSmartPDFDocument::HighestObjectNumber() const {
  return std::max({fHighest, fReader.HighestObjectNumber(), fReservedThrough});
}

int32_t TSmartPDFDocument::GetGeneration(int32_t number) const { return fReader.GetGeneration(number); }

// The object as the file stores it, parsed into `store`: members of object
// streams (held in clear there) get their own key.
TPDFObject* TSmartPDFDocument::FileObjectAsStored(int32_t number, TPDFStructure& store) {
  // Direct objects come back in their stored, enciphered form, since this path skips Decrypt; only
  // object-stream members, parsed in clear, are enciphered here.
  TPDFObject* obj = fReader.ParseObjectInto(number, &store);
  if (obj && Enciphered(number) && fReader.IsCompressed(number))
    fInfo.Crypt().Encrypt(obj, number, GetGeneration(number));
  return obj;
}

std::string TSmartPDFDocument::StoredText(int32_t number, TPDFObject* obj) {
  if (!Enciphered(number)) return obj->Text();
  // Ciphering works on a copy so the cached object stays in clear for later reads and edits.
  TPDFStructure scratch;
  TPDFObject* copy = CloneInto(obj, scratch);
  auto* dictionary = As<TPDFDictionary>(copy);
  // For the object numbered fClearContents, the Contents value is put back in clear after
  // ciphering, so that one entry is written unciphered.
  const TPDFObject* clear = number == fClearContents && dictionary ? dictionary->GetValue("Contents") : nullptr;
  const std::string clearText = clear ? clear->Text() : std::string();
  fInfo.Crypt().Encrypt(copy, number, GetGeneration(number));
  if (clear) dictionary->SetValue("Contents", scratch.ParseObject(clearText));
  return copy->Text();
}

std::string TSmartPDFDocument::ObjectSource(int32_t number) {
  if (IsChanged(number)) {
    TPDFObject* obj = Object(number);
    return obj ? StoredText(number, obj) : std::string();
  }
  TPDFStructure scratch;
  TPDFObject* obj = FileObjectAsStored(number, scratch);
  return obj ? obj->Text() : std::string();
}

TPDFDictionary* TSmartPDFDocument::Catalog() {
  const TPDFIndRef* root = fReader.FindTrailerReference("Root");
  return root ? Dictionary(root->RefNumber()) : nullptr;
}

// -------------------------------------------------------------- information

std::u16string TSmartPDFDocument::TextOf(TPDFObject* value) {
  value = Resolved(value);
  if (const auto* text = As<TPDFString>(value)) return text->GetUnicode();
  if (const auto* stream = As<TPDFStream>(value)) return stream->GetDecodedText();
  return {};
}

std::u16string TSmartPDFDocument::GetInformation(std::string_view key) {
  // An Info object made by SetInformation takes precedence over the one the trailer names.
  int32_t number = fNewInfo;
  if (number == 0) {
    const TPDFIndRef* info = fReader.FindTrailerReference("Info");
    number = info ? info->RefNumber() : 0;
  }
  const TPDFDictionary* info = Dictionary(number);
  return info ? TextOf(info->GetValue(key)) : std::u16string();
}

void TSmartPDFDocument::SetInformation(std::string_view key, std::u16string_view value) {
  const TPDFIndRef* ref = fReader.FindTrailerReference("Info");
  int32_t number = fNewInfo != 0 ? fNewInfo : (ref ? ref->RefNumber() : 0);
  auto* info = As<TPDFDictionary>(Edit(number));
  if (!info) {
    // A file without an Info object gets one, named by the update trailer;
    // a dictionary held in the trailer itself is carried over.
    const TPDFDictionary* direct = fReader.FindTrailerDictionary("Info");
    // A trailer that holds an Info reference whose object did not load as a dictionary gets a
    // fresh empty dictionary instead of a copy.
    info = direct && !ref ? As<TPDFDictionary>(CloneInto(direct, fStore)) : nullptr;
    if (!info) info = fStore.NewDictionary();
    fNewInfo = AddNewObject(info)->RefNumber();
  }
  // Each call replaces the value under `key` with a Unicode string; later calls reuse fNewInfo
  // rather than adding further objects.
  info->SetValue(key, fStore.NewUnicodeString(value));
}

// ------------------------------------------------------------------ writing

TPDFDictionary* TSmartPDFDocument::WriteChanges(TSmartPDFWriter& writer) {
  // Only changed objects are written, appended as an update; the highest number is taken before
  // writing and given to the update trailer.
  const int32_t highest = HighestObjectNumber();
  for (int32_t number : fChanged) {
    TPDFObject* obj = Object(number);
    if (obj) writer.WriteObject(number, GetGeneration(number), StoredText(number, obj));
  }
  fReader.WriteUpdateTrailer(highest);
  TPDFDictionary* trailer = fReader.Trailer();
  if (!trailer) return nullptr;
  TPDFStructure& store = fReader.Structure();
  // Prev points at the old cross-reference start so a reader can chain back to the earlier
  // sections.
  trailer->SetValue("Prev", store.NewNumeric(static_cast<double>(fReader.StartXRef())));
  if (fNewInfo != 0) trailer->SetValue("Info", store.NewIndRef(fNewInfo, 0));
  return trailer;
}

TPDFDictionary* TSmartPDFDocument::WriteAll(TSmartPDFWriter& writer) {
  const std::string& version = fReader.Version();
  writer.WriteHeader(VersionBelow(version, "1.4") ? std::string_view("1.4") : std::string_view(version));
  const int32_t highest = HighestObjectNumber();
  // The listed numbers and the changed ones, in order: a sparse file costs
  // what it lists, not its highest number.
  std::vector<int32_t> numbers;
  numbers.reserve(fReader.Entries().size() + fChanged.size());
  // Changed numbers beyond the listed entries, such as new objects, join the list here; sorting
  // and removing repeats leaves each number once.
  for (const TSmartPDFXRefEntry& entry : fReader.Entries()) numbers.push_back(entry.Number);
  numbers.insert(numbers.end(), fChanged.begin(), fChanged.end());
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  for (int32_t number : numbers) {
    // A failed write stops the loop at once; the trailer is still prepared and returned.
    if (writer.Failed()) break;
    if (IsChanged(number)) {
      if (TPDFObject* obj = Object(number)) writer.WriteObject(number, GetGeneration(number), StoredText(number, obj));
      continue;
    }
    TPDFStructure scratch;
    TPDFObject* obj = FileObjectAsStored(number, scratch);
    if (!obj) continue;
    // The old cross-reference and object streams describe the old layout:
    // every object is written on its own, so they would only mislead.
    if (const auto* stream = As<TPDFStream>(obj)) {
      const std::string type = stream->Dictionary()->GetTypeName();
      if (type == "XRef" || type == "ObjStm") continue;
    }
    writer.WriteObject(number, GetGeneration(number), obj->Text());
  }
  fReader.WriteUpdateTrailer(highest);
  TPDFDictionary* trailer = fReader.Trailer();
  // Unlike WriteChanges, no Prev is set here.
  if (trailer && fNewInfo != 0) trailer->SetValue("Info", fReader.Structure().NewIndRef(fNewInfo, 0));
  return trailer;
}

}  // namespace zarvel
