// The object store: registration, early release, shared names, factories.
#include "core/ZarvelStructure.h"

#include <algorithm>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed object's block stays in the arena: poisoned, a use after free
// still trips AddressSanitizer.
#define ZARVEL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define ZARVEL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define ZARVEL_POISON(block, size) ((void)(block), (void)(size))
#define ZARVEL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace zarvel {

namespace {

// The keys for which all dictionaries of a store share one name object. A
// text counts as listed when "[" text "]" occurs anywhere in this string, so
// "Goto" is listed and "GoTo" is not.
constexpr std::string_view kInternedNames =
    "[MediaBox][Length][CropBox][Type][Subtype][Name][Pages][Page][Parent][Font][Contents]"
    "[BaseFont][PDF][Text][ImageB][ImageC][ImageI][Resources][ProcSet][ExtGState][Type1]"
    "[TrueType][WinAnsiEncoding][Filter][FlateDecode][Annot][URI][Goto][XYZ][oKZV][Zarvel]";

// Slot of a listed text in the store's table of shared names; -1 for texts
// that are not listed, and for the odd texts that match across brackets.
int InternedIndex(std::string_view text) {
  static const auto* indexes = [] {
    auto* map = new std::unordered_map<std::string_view, int>;
    std::string_view rest = kInternedNames;
    while (!rest.empty()) {
      size_t close = rest.find(']');
      map->emplace(rest.substr(1, close - 1), static_cast<int>(map->size()));
      rest.remove_prefix(close + 1);
    }
    return map;
  }();
  auto found = indexes->find(text);
  return found == indexes->end() ? -1 : found->second;
}

// The store keeps this many slots free ahead and tops up in steps of 1000.
constexpr int32_t kReserveLow = 100;
constexpr int32_t kReserveStep = 1000;

}  // namespace

bool IsInternedName(std::string_view text) {
  if (InternedIndex(text) >= 0) return true;
  if (text.find_first_of("[]") == std::string_view::npos) return false;
  std::string bracketed;
  bracketed.reserve(text.size() + 2);
  bracketed.append("[").append(text).append("]");
  return kInternedNames.find(bracketed) != std::string_view::npos;
}

TPDFStructure::TPDFStructure() { Clear(); }

TPDFStructure::~TPDFStructure() = default;

void TPDFStructure::Clear() {
  NumberFormat = "0.0000";
  Decimals = 4;
  MultiLine = true;
  fObjects.clear();
  fObjects.shrink_to_fit();
  for (auto& blocks : fFreeBlocks) blocks = {};
  fArena.release();
  fDead = 0;
  fReserve = 0;
  fInterned = {};
}

void TPDFStructure::SetPrecision(int32_t decimals) {
  Decimals = std::clamp(decimals, 2, 8);
  NumberFormat = "0." + std::string(static_cast<size_t>(Decimals), '0');
}

void TPDFStructure::Reserve(int32_t count) {
  if (count <= fReserve) return;
  GrowCapacity(fObjects, static_cast<size_t>(count));
  fReserve = count;
}

namespace {

size_t ObjectSize(const TPDFObject& obj) {
  switch (obj.TypeTag()) {
    case ttNull: return sizeof(TPDFNull);
    case ttBoolean: return sizeof(TPDFBoolean);
    case ttNumeric: return sizeof(TPDFNumeric);
    case ttString: return sizeof(TPDFString);
    case ttName: return sizeof(TPDFName);
    case ttArray: return sizeof(TPDFArray);
    case ttDictionary: return sizeof(TPDFDictionary);
    case ttStream: return sizeof(TPDFStream);
    case ttIndRef: return sizeof(TPDFIndRef);
    default: return 0;
  }
}

}  // namespace

// Blocks are carved at the objects' own alignment, so that none pads out to
// the 16 bytes the general heap would give it.
static_assert(alignof(TPDFStream) <= 8 && alignof(TPDFDictionary) <= 8 && alignof(TPDFNumeric) <= 8);

void* TPDFStructure::Allocate(size_t size) {
  const size_t sizeClass = (size + kGrain - 1) / kGrain;
  if (sizeClass < kSizeClasses && !fFreeBlocks[sizeClass].empty()) {
    void* block = fFreeBlocks[sizeClass].back();
    fFreeBlocks[sizeClass].pop_back();
    ZARVEL_UNPOISON(block, sizeClass * kGrain);
    return block;
  }
  return fArena.allocate(sizeClass * kGrain, kGrain);
}

void TPDFStructure::Free(TPDFObject* obj) {
  const size_t sizeClass = (ObjectSize(*obj) + kGrain - 1) / kGrain;
  fObjects[obj->fSlot].reset();
  ZARVEL_POISON(obj, sizeClass * kGrain);
  if (sizeClass > 0 && sizeClass < kSizeClasses) fFreeBlocks[sizeClass].push_back(obj);
}

void TPDFStructure::AddObject(TPDFObjectPtr<> obj) {
  if (fReserve < kReserveLow) Reserve(kReserveStep);
  obj->fSlot = fObjects.size();
  fObjects.push_back(std::move(obj));
  --fReserve;
}

template <class T>
T* TPDFStructure::Register(TPDFObjectPtr<T> obj) {
  T* raw = obj.get();
  AddObject(TPDFObjectPtr<>(obj.release()));
  return raw;
}

TPDFObject* TPDFStructure::GetObject(int32_t index) {
  if (fDead > 0) Compact();
  if (index < 0 || static_cast<size_t>(index) >= fObjects.size()) return nullptr;
  return fObjects[index].get();
}

// Objects freed early leave an empty slot behind, so that release costs O(1);
// the slots are closed up, keeping registration order, before anything reads
// the list by index, and whenever they make up half of it.
void TPDFStructure::Compact() {
  size_t out = 0;
  for (size_t in = 0; in < fObjects.size(); ++in) {
    if (!fObjects[in]) continue;
    if (out != in) fObjects[out] = std::move(fObjects[in]);
    fObjects[out]->fSlot = out;
    ++out;
  }
  fObjects.resize(out);
  fDead = 0;
}

void TPDFStructure::ReleaseObject(TPDFObject* obj) {
  if (!obj || obj->fOwner != this) return;
  if (obj->fSlot >= fObjects.size() || fObjects[obj->fSlot].get() != obj) return;
  if (obj->fHolders > 0) return;
  if (auto* name = As<TPDFName>(obj)) {
    if (name->fShared) return;
    int index = InternedIndex(name->fValue);
    if (index >= 0 && fInterned[index].Name == name) fInterned[index] = {nullptr, true};
  }
  obj->UnholdChildren();
  Free(obj);
  ++fDead;
  if (fDead > 64 && fDead * 2 > fObjects.size()) Compact();
}

TPDFName* TPDFStructure::FindName(std::string_view text) const {
  for (const auto& obj : fObjects) {
    auto* name = As<TPDFName>(obj.get());
    if (name && name->fValue == text) return name;
  }
  return nullptr;
}

// The first registered name of each listed text is tracked as names are
// registered, so that finding the shared key object never scans the store;
// only a name changing its text or being freed sends the next lookup back to
// a scan.
void TPDFStructure::NoteNameRegistered(TPDFName* name) {
  int index = InternedIndex(name->fValue);
  if (index >= 0 && !fInterned[index].Name && !fInterned[index].Stale) {
    fInterned[index].Name = name;
  }
}

void TPDFStructure::NoteNameChanged(TPDFName* name, std::string_view oldText) {
  int oldIndex = InternedIndex(oldText);
  if (oldIndex >= 0 && fInterned[oldIndex].Name == name) fInterned[oldIndex] = {nullptr, true};
  int newIndex = InternedIndex(name->fValue);
  if (newIndex >= 0) fInterned[newIndex] = {nullptr, true};
}

TPDFName* TPDFStructure::GetName(std::string_view text) {
  TPDFName* name = nullptr;
  int index = InternedIndex(text);
  if (index >= 0) {
    TInternedSlot& slot = fInterned[index];
    if (slot.Stale) slot = {FindName(text), false};
    name = slot.Name;
  } else if (IsInternedName(text)) {
    name = FindName(text);
  }
  if (!name) name = NewName(text);
  name->fShared = true;
  return name;
}

void TPDFStructure::OffsetReferences(int32_t delta, bool resetGeneration) {
  for (const auto& obj : fObjects) {
    auto* ref = As<TPDFIndRef>(obj.get());
    if (!ref) continue;
    ref->OffsetReferences(delta);
    if (resetGeneration) ref->fRefGeneration = 0;
  }
}

// ---------------------------------------------------------------------------
// Factories: each object is set up before it is registered, and containers
// are registered after their items.

TPDFNull* TPDFStructure::NewNull() {
  auto obj = Make<TPDFNull>();
  return Register(std::move(obj));
}

TPDFBoolean* TPDFStructure::NewBoolean(bool value) {
  auto obj = Make<TPDFBoolean>();
  obj->fValue = value;
  return Register(std::move(obj));
}

TPDFNumeric* TPDFStructure::NewNumeric(double value) {
  auto obj = Make<TPDFNumeric>();
  obj->fValue = value;
  return Register(std::move(obj));
}

TPDFNumeric* TPDFStructure::NewExactNumeric(double value) {
  auto obj = Make<TPDFNumeric>();
  obj->fValue = value;
  obj->fExact = true;
  return Register(std::move(obj));
}

TPDFName* TPDFStructure::NewName(std::string_view text) {
  auto obj = Make<TPDFName>();
  obj->fValue = text;
  TPDFName* name = Register(std::move(obj));
  NoteNameRegistered(name);
  return name;
}

TPDFString* TPDFStructure::NewString(std::string_view bytes, bool hex) {
  auto obj = Make<TPDFString>();
  obj->fValue = bytes;
  obj->fHex = hex;
  return Register(std::move(obj));
}

TPDFString* TPDFStructure::NewUnicodeString(std::u16string_view text) {
  auto obj = Make<TPDFString>();
  obj->SetUnicode(text);
  return Register(std::move(obj));
}

TPDFDictionary* TPDFStructure::NewDictionary() {
  auto obj = Make<TPDFDictionary>();
  return Register(std::move(obj));
}

TPDFArray* TPDFStructure::NewArray() {
  auto obj = Make<TPDFArray>();
  return Register(std::move(obj));
}

TPDFArray* TPDFStructure::NewArrayOf(std::span<TPDFObject* const> objects) {
  auto obj = Make<TPDFArray>();
  obj->fItems.reserve(objects.size());
  for (TPDFObject* item : objects) obj->Add(item);
  return Register(std::move(obj));
}

TPDFArray* TPDFStructure::NewIntegerArray(std::span<const int32_t> values) {
  auto obj = Make<TPDFArray>();
  obj->fItems.reserve(values.size());
  for (int32_t value : values) obj->Add(NewNumeric(value));
  return Register(std::move(obj));
}

TPDFArray* TPDFStructure::NewNumberArray(std::span<const double> values) {
  auto obj = Make<TPDFArray>();
  obj->fItems.reserve(values.size());
  for (double value : values) obj->Add(NewNumeric(value));
  return Register(std::move(obj));
}

TPDFIndRef* TPDFStructure::NewIndRef(int32_t number, int32_t generation) {
  auto obj = Make<TPDFIndRef>();
  obj->SetRef(number, generation);
  return Register(std::move(obj));
}

TPDFStream* TPDFStructure::NewStreamWith(TPDFDictionary* dictionary, std::string data) {
  auto obj = Make<TPDFStream>();
  obj->SetDictionary(dictionary);
  obj->fData = std::move(data);
  return Register(std::move(obj));
}

}  // namespace zarvel
