// Arrays, dictionaries and streams: the objects that hold other objects.
#include <algorithm>
#include <limits>

#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Checking for a negative index before the cast matters: cast first, -1 would become a huge size_t
// rather than fail the test.
bool InRange(int32_t index, size_t count) {
  return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Arrays

TPDFObject* TPDFArray::GetItem(int32_t index) const {
  // A nil item stored in the slot also comes back as nullptr, the same as an index out of range.
  return InRange(index, fItems.size()) ? fItems[index] : nullptr;
}

// fReserve counts the slots promised by Reserve that are not yet used. Each added item uses one of
// them.
void TPDFArray::Add(TPDFObject* obj) {
  if (fReserve > 0) --fReserve;
  fItems.push_back(obj);
  // Each slot holds its item once. An object added twice is held twice, and each Delete or Clear
  // of a slot releases one hold.
  Hold(obj);
}

void TPDFArray::Insert(int32_t index, TPDFObject* obj) {
  // Unlike Delete and SetItem, an index equal to the count is accepted, and the item is then
  // appended at the end.
  if (index < 0 || static_cast<size_t>(index) > fItems.size()) return;
  if (fReserve > 0) --fReserve;
  fItems.insert(fItems.begin() + index, obj);
  Hold(obj);
}

void TPDFArray::Delete(int32_t index) {
  if (!InRange(index, fItems.size())) return;
  Unhold(fItems[index]);
  fItems.erase(fItems.begin() + index);
}

// Pointer identity comes first. Only when the object itself is absent and byText is set does the
// first item with equal text go. When none matches, IndexOfEqual gives -1, and Delete ignores
// that.
void TPDFArray::Remove(const TPDFObject* obj, bool byText) {
  if (!obj) return;
  auto found = std::find(fItems.begin(), fItems.end(), obj);
  if (found != fItems.end()) {
    Delete(static_cast<int32_t>(found - fItems.begin()));
  } else if (byText) {
    Delete(IndexOfEqual(obj));
  }
}

int32_t TPDFArray::IndexOfEqual(const TPDFObject* obj) const {
  if (!obj) return -1;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (TextEquals(fItems[i], obj)) return static_cast<int32_t>(i);
  }
  return -1;
}

// A nil item compares as empty text, so an empty `text` matches it.
bool TPDFArray::ContainsText(std::string_view text) const {
  std::string itemText;
  for (TPDFObject* item : fItems) {
    itemText.clear();
    if (item) item->AppendText(itemText);
    if (itemText == text) return true;
  }
  return false;
}

void TPDFArray::Move(int32_t from, int32_t to) {
  // Items only change places, so no hold is taken or released. For example, with A B C D, Move(0,
  // 2) rotates the range [0, 3) to B C A D, and Move(3, 1) rotates [1, 4) to A D B C.
  if (!InRange(from, fItems.size()) || !InRange(to, fItems.size()) || from == to) return;
  auto first = fItems.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

void TPDFArray::PutItem(int32_t index, TPDFObject* obj) { SetItem(index, obj); }

// Only an existing slot can be replaced. The old item's hold is released before the new one is
// taken.
void TPDFArray::SetItem(int32_t index, TPDFObject* obj) {
  if (!InRange(index, fItems.size())) return;
  Unhold(fItems[index]);
  fItems[index] = obj;
  Hold(obj);
}

void TPDFArray::Clear() {
  UnholdChildren();
  fItems.clear();
  // Clearing also drops the capacity and the reservation, so a later Reserve grows again from
  // nothing.
  fItems.shrink_to_fit();
  fReserve = 0;
}

void TPDFArray::Reserve(int32_t count) {
  // A reservation only grows. A smaller or equal count leaves both the capacity and fReserve
  // unchanged.
  if (count <= fReserve) return;
  GrowCapacity(fItems, static_cast<size_t>(count));
  fReserve = count;
}

void TPDFArray::UnholdChildren() {
  for (TPDFObject* item : fItems) Unhold(item);
}

// Only direct items are checked: an object inside a nested array or dictionary is not found.
bool TPDFArray::References(const TPDFObject* obj) const {
  return std::find(fItems.begin(), fItems.end(), obj) != fItems.end();
}

void TPDFArray::OffsetReferences(int32_t delta) {
  for (TPDFObject* item : fItems) {
    if (item) item->OffsetReferences(delta);
  }
}

// "[ " items " ]", each item followed by a space unless it ended a line, and a
// line break once a line of the array passes 80 bytes.
void TPDFArray::AppendText(std::string& text) const {
  // lineStart marks where the current line of this array began, so the 80-byte limit counts from
  // the last break this array wrote, not from the start of `text`.
  size_t lineStart = text.size();
  text += "[ ";
  for (TPDFObject* item : fItems) {
    if (item) item->AppendText(text);
    // An item whose text ends in a line break, such as a dictionary ending in ">>\n", gets no
    // space after it.
    if (text.empty() || text.back() != '\n') text += ' ';
    if (text.size() - lineStart > 80) {
      text += '\n';
      lineStart = text.size();
    }
  }
  text += ']';
}

// ---------------------------------------------------------------------------
// Dictionaries

TPDFPair TPDFDictionary::GetPair(int32_t index) const {
  // Out of range, an empty pair comes back.
  return InRange(index, fPairs.size()) ? fPairs[index] : TPDFPair{};
}

// The search is linear and finds the first match. Pairs with a nil key are never matched.
int32_t TPDFDictionary::IndexOfKey(std::string_view key) const {
  for (size_t i = 0; i < fPairs.size(); ++i) {
    if (fPairs[i].Key && fPairs[i].Key->GetValue() == key) return static_cast<int32_t>(i);
  }
  return -1;
}

TPDFObject* TPDFDictionary::GetValue(std::string_view key, bool resolve) const {
  int32_t index = IndexOfKey(key);
  if (index < 0) return nullptr;
  TPDFObject* value = fPairs[index].Value;
  // Only one level of indirection is followed, and the resolved object is returned whatever its
  // type.
  if (resolve) {
    if (auto* ref = As<TPDFIndRef>(value)) return ref->Resolve();
  }
  return value;
}

// A nil key is never looked up, so it always adds a new pair.
void TPDFDictionary::SetPair(TPDFName* key, TPDFObject* value) {
  int32_t index = key ? IndexOfKey(key->GetValue()) : -1;
  // The new key and value are held before the old ones are released. If they are the same objects
  // as before, their hold never drops to zero in between.
  Hold(key);
  Hold(value);
  if (index < 0) {
    fPairs.push_back({key, value});
    return;
  }
  TPDFPair& pair = fPairs[index];
  Unhold(pair.Key);
  Unhold(pair.Value);
  // A replaced pair keeps its position, so the dictionary's order is unchanged.
  pair = {key, value};
}

TPDFDictionary* TPDFDictionary::GetOrAddDictionary(std::string_view key) {
  // When the key is missing, or GetValueAs yields nil for its value, a new dictionary from the
  // owning store is stored under the key, replacing whatever was there.
  if (auto* found = GetValueAs<TPDFDictionary>(key)) return found;
  TPDFDictionary* made = Owner()->NewDictionary();
  SetValue(key, made);
  return made;
}

TPDFArray* TPDFDictionary::GetOrAddArray(std::string_view key) {
  if (auto* found = GetValueAs<TPDFArray>(key)) return found;
  TPDFArray* made = Owner()->NewArray();
  SetValue(key, made);
  return made;
}

void TPDFDictionary::SetValue(std::string_view key, TPDFObject* value) {
  // A dictionary stored inside itself would make AppendText and OffsetReferences recurse without
  // end.
  if (value == this) return;
  SetPair(Owner()->GetName(key), value);
}

void TPDFDictionary::Remove(std::string_view key) {
  int32_t index = IndexOfKey(key);
  if (index < 0) return;
  Unhold(fPairs[index].Key);
  Unhold(fPairs[index].Value);
  fPairs.erase(fPairs.begin() + index);
}

// The dictionary still holds key and value while it hands them back, so the
// store keeps both until it is cleared; removing the pair is what remains.
void TPDFDictionary::DeleteKey(std::string_view key) { Remove(key); }

void TPDFDictionary::ReleaseAll() { ClearPairs(); }

void TPDFDictionary::ClearPairs() {
  UnholdChildren();
  fPairs.clear();
}

void TPDFDictionary::UnholdChildren() {
  for (const TPDFPair& pair : fPairs) {
    Unhold(pair.Key);
    Unhold(pair.Value);
  }
}

std::string TPDFDictionary::GetTypeName() const {
  // This reads fPairs directly, so a Type given as an indirect reference is not resolved, and its
  // value yields an empty string.
  int32_t index = IndexOfKey("Type");
  if (index < 0) return {};
  const auto* name = As<TPDFName>(fPairs[index].Value);
  return name ? name->GetValue() : std::string();
}

int32_t TPDFDictionary::GetInteger(std::string_view key, int32_t defaultValue) const {
  const auto* number = As<TPDFNumeric>(GetValue(key, true));
  if (!number) return defaultValue;
  int64_t value = number->GetInteger();
  // The value is clamped into the 32-bit range rather than wrapped. For example, 3000000000 gives
  // 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string TPDFDictionary::GetText(std::string_view key) const {
  const TPDFObject* value = GetValue(key, true);
  if (const auto* name = As<TPDFName>(value)) return name->GetValue();
  if (const auto* string = As<TPDFString>(value)) return string->GetValue();
  // Values that are neither names, strings nor arrays give an empty string, the same as a missing
  // key.
  if (const auto* array = As<TPDFArray>(value)) return array->Text();
  return {};
}

// `source` itself when it belongs to this store, else a copy parsed from its
// text into this store (references inside stay references); nil when the
// copy is no dictionary.
const TPDFDictionary* TPDFDictionary::InThisStore(const TPDFDictionary& source) const {
  if (source.Owner() == Owner()) return &source;
  return As<TPDFDictionary>(Owner()->ParseObject(source.Text()));
}

void TPDFDictionary::Assign(const TPDFDictionary& source) {
  const TPDFDictionary* local = InThisStore(source);
  // Besides a failed copy, this also catches assigning a dictionary to itself, which would
  // otherwise clear the pairs it is about to copy.
  if (!local || local == this) return;
  ClearPairs();
  fPairs = local->fPairs;
  for (const TPDFPair& pair : fPairs) {
    Hold(pair.Key);
    // The copied pairs are still held by `local`, so this dictionary takes holds of its own.
    Hold(pair.Value);
  }
}

void TPDFDictionary::Merge(const TPDFDictionary& source) {
  const TPDFDictionary* local = InThisStore(source);
  if (!local || local == this) return;
  for (const TPDFPair& pair : local->fPairs) {
    // Keys already present keep their current values. Pairs with a nil key from the source are
    // skipped.
    if (pair.Key && IndexOfKey(pair.Key->GetValue()) < 0) {
      fPairs.push_back(pair);
      Hold(pair.Key);
      Hold(pair.Value);
    }
  }
}

bool TPDFDictionary::References(const TPDFObject* obj) const {
  return std::any_of(fPairs.begin(), fPairs.end(), [obj](const TPDFPair& pair) {
    // Objects are compared by pointer identity, and only direct keys and values count.
    return pair.Key == obj || pair.Value == obj;
  });
}

void TPDFDictionary::OffsetReferences(int32_t delta) {
  for (const TPDFPair& pair : fPairs) {
    // Only values are passed the offset; keys are not.
    if (pair.Value) pair.Value->OffsetReferences(delta);
  }
}

// "<<" and one pair a line; a single pair stays on one line when the store
// writes compact dictionaries.
void TPDFDictionary::AppendText(std::string& text) const {
  // With one pair and compact writing, the output is "<< /Key value >>\n". An empty dictionary
  // gives "<< >>\n".
  const bool lines = fPairs.size() > 1 || Owner()->MultiLine;
  text += lines ? "<<\n" : "<< ";
  for (const TPDFPair& pair : fPairs) {
    if (pair.Key) pair.Key->AppendText(text);
    text += ' ';
    if (pair.Value) pair.Value->AppendText(text);
    if (lines && text.back() != '\n') text += '\n';
  }
  if (!lines && fPairs.size() == 1) text += ' ';
  text += ">>\n";
}

// ---------------------------------------------------------------------------
// Streams

void TPDFStream::SetDictionary(TPDFDictionary* dictionary) {
  Unhold(fDictionary);
  fDictionary = dictionary;
  Hold(fDictionary);
}

void TPDFStream::SetRawData(std::string bytes) {
  // Switching to in-memory bytes drops any file view, so Data reads only the new bytes.
  fData = std::move(bytes);
  fFileData = {};
  fInFile = false;
  SetLength(fData.size());
}

void TPDFStream::SetFileData(std::string_view bytes) {
  fData.clear();
  fData.shrink_to_fit();
  // Only a view is kept: the bytes must stay alive for as long as the stream uses them.
  fFileData = bytes;
  fInFile = true;
  SetLength(bytes.size());
}

void TPDFStream::SetLength(size_t byteCount) {
  if (!fDictionary) return;
  const auto size = static_cast<double>(byteCount);
  // The lookup does not resolve references, so a Length given indirectly is replaced by a direct
  // number.
  if (auto* length = As<TPDFNumeric>(fDictionary->GetValue("Length"))) {
    length->SetValue(size);
  } else {
    fDictionary->SetValue("Length", Owner()->NewNumeric(size));
  }
}

void TPDFStream::UnholdChildren() { Unhold(fDictionary); }

bool TPDFStream::References(const TPDFObject* obj) const {
  return fDictionary && fDictionary->References(obj);
}

void TPDFStream::OffsetReferences(int32_t delta) {
  if (fDictionary) fDictionary->OffsetReferences(delta);
}

void TPDFStream::AppendText(std::string& text) const {
  if (fDictionary) fDictionary->AppendText(text);
  const std::string_view data = Data();
  // Room for the data and both keywords is reserved up front, so appending a large stream grows
  // the string at most once.
  text.reserve(text.size() + data.size() + 18);
  text += "stream\n";
  text += data;
  text += "\nendstream";
}

}  // namespace zarvel
