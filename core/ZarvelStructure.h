// PDF objects and the object store that owns them.
//
// Every object of a document is made by, registered in and finally freed by
// the document's one TPDFStructure. Containers hold plain pointers to objects
// of the same store; an object may sit in several containers at once. Users
// never free an object: they hand it back with ReleaseObject, which frees it
// only when no registered container holds it, or leave it to the store.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

class TPDFStructure;
class TPDFName;
class TZarvelStream;

// Only the store makes objects: the constructors take this key, which only
// the store can create.
class TPDFObjectKey {
  friend class TPDFStructure;
  TPDFObjectKey() = default;
};

// One letter per class, as the objects report it in TypeTag().
enum TPDFTypeTag : char {
  ttNone = 0,
  ttNull = '0',
  ttBoolean = 'B',
  ttNumeric = 'n',
  ttString = 's',
  ttName = 'N',
  ttArray = 'A',
  ttDictionary = 'D',
  ttStream = 'S',
  ttIndRef = 'I',
};

class TPDFObject {
public:
  TPDFObject(const TPDFObject&) = delete;
  TPDFObject& operator=(const TPDFObject&) = delete;
  virtual ~TPDFObject() = default;

  // Appends the object's PDF text to `text`.
  virtual void AppendText(std::string& text) const = 0;
  // Adds `delta` to the object number of every reference inside.
  virtual void OffsetReferences(int32_t /*delta*/) {}
  // True when `obj` is held directly by this object (identity, not equality).
  virtual bool References(const TPDFObject* /*obj*/) const { return false; }

  // Replaces `text` with the object's PDF text.
  void Write(std::string& text) const;
  std::string Text() const;
  // Hands the object back to its store: freed now when nothing holds it.
  void Release();

  TPDFStructure* Owner() const { return fOwner; }
  char TypeTag() const { return fTypeTag; }
  bool Numbered() const { return fNumbered; }
  int32_t ObjectNumber() const { return fObjectNumber; }
  int32_t Generation() const { return fGeneration; }
  void SetObjectNumber(int32_t number, int32_t generation);

protected:
  TPDFObject(TPDFStructure* owner, char tag) : fOwner(owner), fTypeTag(tag) {}

  static void Hold(TPDFObject* obj) {
    if (obj) ++obj->fHolders;
  }
  static void Unhold(TPDFObject* obj) {
    if (obj && obj->fHolders > 0) --obj->fHolders;
  }

private:
  friend class TPDFStructure;

  // Lets go of every child, when the store frees a container early.
  virtual void UnholdChildren() {}

  TPDFStructure* fOwner;
  int32_t fObjectNumber = 0;
  int32_t fGeneration = 0;
  char fTypeTag;
  bool fNumbered = false;

protected:
  // TPDFNumeric's "exact" mark, kept in what would otherwise be padding so
  // that the many numbers of a large file take no more room for it.
  bool fExact = false;

private:
  // How many container slots hold this object; replaces a scan of the whole
  // store when deciding whether an object may be freed early.
  uint32_t fHolders = 0;
  size_t fSlot = 0;  // index in the store's registration list
};

// Makes room for `extra` more elements, at least doubling the capacity so that
// repeated small reservations stay linear overall.
template <class V>
void GrowCapacity(V& vector, size_t extra) {
  size_t needed = vector.size() + extra;
  if (needed > vector.capacity()) vector.reserve(std::max(needed, 2 * vector.capacity()));
}

// The object as T when its class is T, else nullptr: callers test the class of
// whatever they read, since a missing key and a key of another class look alike.
template <class T>
T* As(TPDFObject* obj) {
  return obj && obj->TypeTag() == T::kTag ? static_cast<T*>(obj) : nullptr;
}
template <class T>
const T* As(const TPDFObject* obj) {
  return obj && obj->TypeTag() == T::kTag ? static_cast<const T*>(obj) : nullptr;
}

class TPDFNull final : public TPDFObject {
public:
  static constexpr char kTag = ttNull;
  void AppendText(std::string& text) const override;

  TPDFNull(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}
};

class TPDFBoolean final : public TPDFObject {
public:
  static constexpr char kTag = ttBoolean;
  void AppendText(std::string& text) const override;
  bool GetValue() const { return fValue; }
  void SetValue(bool value) { fValue = value; }

  TPDFBoolean(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  bool fValue = false;
};

// A number is written in one of two ways. One the library computes (a
// coordinate, a width it measured) is cut to the store's Decimals. One read
// from PDF text is "exact": it is written as the shortest text that reads back
// to the same value, so that loading, copying and saving a file never changes
// a font matrix of 1/2048 or a decode array of thirds. Setting a value makes
// the number the library's own.
class TPDFNumeric final : public TPDFObject {
public:
  static constexpr char kTag = ttNumeric;
  void AppendText(std::string& text) const override;
  double GetValue() const { return fValue; }
  // The nearest integer, halves going to the even neighbour; clamped to the
  // 64-bit range, 0 for NaN.
  int64_t GetInteger() const;
  void SetValue(double value) {
    fValue = value;
    fExact = false;
  }
  bool Exact() const { return fExact; }

  TPDFNumeric(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  double fValue = 0;
};

class TPDFString final : public TPDFObject {
public:
  static constexpr char kTag = ttString;
  void AppendText(std::string& text) const override;
  // The raw bytes, escapes already undone.
  const std::string& GetValue() const { return fValue; }
  void SetValue(std::string bytes) { fValue = std::move(bytes); }
  bool Hex() const { return fHex; }
  void SetHex(bool hex) { fHex = hex; }
  // The bytes read and written as a PDF text string.
  std::u16string GetUnicode() const;
  void SetUnicode(std::u16string_view text);

  TPDFString(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  std::string fValue;
  bool fHex = false;
};

class TPDFName final : public TPDFObject {
public:
  static constexpr char kTag = ttName;
  void AppendText(std::string& text) const override;
  // The name without its slash, # escapes decoded.
  const std::string& GetValue() const { return fValue; }
  void SetValue(std::string text);
  // Shared names serve as keys of several dictionaries and are never freed early.
  bool Shared() const { return fShared; }

  TPDFName(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  std::string fValue;
  bool fShared = false;
};

class TPDFIndRef final : public TPDFObject {
public:
  static constexpr char kTag = ttIndRef;
  void AppendText(std::string& text) const override;
  void OffsetReferences(int32_t delta) override;
  int32_t RefNumber() const { return fRefNumber; }
  int32_t RefGeneration() const { return fRefGeneration; }
  void SetRef(int32_t number, int32_t generation) {
    fRefNumber = number;
    fRefGeneration = generation;
  }
  // The object this reference stands for, through the store's resolver; nil
  // without a resolver or when it finds nothing.
  TPDFObject* Resolve();

  TPDFIndRef(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  int32_t fRefGeneration = 0;
  int32_t fRefNumber = 0;
};

// What a value stands for: a reference is followed once, any other value is
// itself. Files may store nearly any value indirectly.
inline TPDFObject* Resolved(TPDFObject* value) {
  if (auto* ref = As<TPDFIndRef>(value)) return ref->Resolve();
  return value;
}
// The value followed once, as T when it is one, else nil.
template <class T>
T* ResolvedAs(TPDFObject* value) {
  return As<T>(Resolved(value));
}

class TPDFArray final : public TPDFObject {
public:
  static constexpr char kTag = ttArray;
  void AppendText(std::string& text) const override;
  void OffsetReferences(int32_t delta) override;
  bool References(const TPDFObject* obj) const override;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TPDFObject* GetItem(int32_t index) const;
  void Add(TPDFObject* obj);
  // 0 <= index <= Count; other indexes do nothing.
  void Insert(int32_t index, TPDFObject* obj);
  // Removes the item. The store keeps it: the array still held it when it
  // was handed back (see ReleaseObject).
  void Delete(int32_t index);
  // Deletes the first item that is `obj`, or with `byText` whose PDF text
  // equals that of `obj`.
  void Remove(const TPDFObject* obj, bool byText);
  int32_t IndexOfEqual(const TPDFObject* obj) const;
  bool ContainsText(std::string_view text) const;
  void Move(int32_t from, int32_t to);
  // Both replace the item; the old one stays with the store.
  void PutItem(int32_t index, TPDFObject* obj);
  void SetItem(int32_t index, TPDFObject* obj);
  void Clear();
  // Room for `count` more items without reallocation.
  void Reserve(int32_t count);
  int32_t ReserveCount() const { return fReserve; }
  std::span<TPDFObject* const> Items() const { return fItems; }

  TPDFArray(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  void UnholdChildren() override;

  std::vector<TPDFObject*> fItems;
  int32_t fReserve = 0;
};

struct TPDFPair {
  TPDFName* Key = nullptr;
  TPDFObject* Value = nullptr;
};

class TPDFDictionary final : public TPDFObject {
public:
  static constexpr char kTag = ttDictionary;
  void AppendText(std::string& text) const override;
  void OffsetReferences(int32_t delta) override;
  bool References(const TPDFObject* obj) const override;

  int32_t Count() const { return static_cast<int32_t>(fPairs.size()); }
  // Both members nil when `index` is out of range.
  TPDFPair GetPair(int32_t index) const;
  int32_t IndexOfKey(std::string_view key) const;
  // nil when missing; with `resolve`, a reference is resolved one level.
  TPDFObject* GetValue(std::string_view key, bool resolve = false) const;
  template <class T>
  T* GetValueAs(std::string_view key, bool resolve = true) const {
    return As<T>(GetValue(key, resolve));
  }
  // The dictionary or array under `key` (a reference followed); a new direct
  // one is stored in place of a missing value or a value of another kind.
  TPDFDictionary* GetOrAddDictionary(std::string_view key);
  TPDFArray* GetOrAddArray(std::string_view key);
  // Replaces the pair with the same key text in place, else appends.
  void SetPair(TPDFName* key, TPDFObject* value);
  // Stores `value` under the store's shared name for `key`; a dictionary
  // never holds itself, so that case does nothing.
  void SetValue(std::string_view key, TPDFObject* value);
  // Removes the pair, keeping the order of the rest.
  void Remove(std::string_view key);
  // Removes the pair and hands key and value back to the store, which keeps
  // both: the dictionary held them at that moment.
  void DeleteKey(std::string_view key);
  void ReleaseAll();
  // The text of the "Type" name (not resolved); empty when not a name.
  std::string GetTypeName() const;
  int32_t GetInteger(std::string_view key, int32_t defaultValue) const;
  // A name's text, a string's bytes or an array's PDF text; else empty.
  std::string GetText(std::string_view key) const;
  // Holds the pairs of `source` (copied through PDF text across stores).
  void Assign(const TPDFDictionary& source);
  // Appends the pairs of `source` whose keys are missing here.
  void Merge(const TPDFDictionary& source);
  std::span<const TPDFPair> Pairs() const { return fPairs; }

  TPDFDictionary(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  void UnholdChildren() override;
  void ClearPairs();
  const TPDFDictionary* InThisStore(const TPDFDictionary& source) const;

  std::vector<TPDFPair> fPairs;
};

class TPDFStream final : public TPDFObject {
public:
  static constexpr char kTag = ttStream;
  void AppendText(std::string& text) const override;
  void OffsetReferences(int32_t delta) override;
  bool References(const TPDFObject* obj) const override;

  TPDFDictionary* Dictionary() const { return fDictionary; }
  void SetDictionary(TPDFDictionary* dictionary);
  // The data as stored, still encoded by its filters.
  std::string_view Data() const { return fInFile ? fFileData : std::string_view(fData); }
  // Stores the bytes unchanged and sets "Length"; "Filter" is not touched.
  void SetRawData(std::string bytes);
  // The same for bytes that outlive the stream (a slice of the loaded file
  // its document holds): they are viewed, not copied, so that a stream read
  // only to be shown costs no second copy of its data. Any later change of
  // the data gives the stream bytes of its own.
  void SetFileData(std::string_view bytes);
  bool DataInFile() const { return fInFile; }
  // The data with its FlateDecode, LZWDecode, ASCII85Decode and
  // ASCIIHexDecode stages undone; other filters (the image codecs) are left
  // for their decoders.
  std::string GetDecodedData() const;
  // The decoded data read as a PDF text string.
  std::u16string GetDecodedText() const;
  // Stores the data, Flate-compressed with "Filter" FlateDecode when
  // `compress`, else unchanged without "Filter"; "Length" follows.
  void SetData(std::string_view data, bool compress);
  void SetText(std::u16string_view text, bool compress);
  // Stores the whole of `source` as SetData does.
  void LoadFromStream(TZarvelStream& source, bool compress);

  TPDFStream(TPDFObjectKey, TPDFStructure* owner) : TPDFObject(owner, kTag) {}

private:
  friend class TPDFStructure;
  void UnholdChildren() override;

  void SetLength(size_t size);

  TPDFDictionary* fDictionary = nullptr;
  std::string fData;
  std::string_view fFileData;
  bool fInFile = false;
};

// Whether GetDecodedData undoes the filter of this name (full or abbreviated).
bool IsStreamDataFilter(std::string_view name);

// True when the two objects have the same PDF text, without writing both
// where their classes already decide.
bool TextEquals(const TPDFObject* a, const TPDFObject* b);

// Ends an object's life without freeing its memory, which belongs to the
// arena of its store.
struct TPDFObjectDestroyer {
  void operator()(TPDFObject* obj) const { std::destroy_at(obj); }
};
template <class T = TPDFObject>
using TPDFObjectPtr = std::unique_ptr<T, TPDFObjectDestroyer>;

// Calls `visit` for every reference held inside `root` (itself, when it is
// one), without following any. Containers are entered once each, since edits
// may share them or even make them cyclic, and an explicit stack keeps deep
// nesting off the call stack.
void VisitReferences(const TPDFObject* root, const std::function<void(const TPDFIndRef&)>& visit);

// Resolves a reference: (reference, object number, generation) → the object.
using TResolveHandler = std::function<TPDFObject*(TPDFIndRef& ref, int32_t number, int32_t generation)>;
// Gives the number under which an object is stored as an indirect object.
using TGetObjectNumberHandler = std::function<void(TPDFObject* obj, int32_t& number, int32_t& generation)>;

class TPDFStructure {
public:
  TPDFStructure();
  ~TPDFStructure();
  TPDFStructure(const TPDFStructure&) = delete;
  TPDFStructure& operator=(const TPDFStructure&) = delete;

  // Frees every object and restores the default settings.
  void Clear();
  // Room for `count` more registrations (only ever grows the reserve).
  void Reserve(int32_t count);
  int32_t ReserveCount() const { return fReserve; }
  int32_t ObjectCount() const { return static_cast<int32_t>(fObjects.size() - fDead); }
  // Slot `index` in registration order; nil outside the registered objects.
  TPDFObject* GetObject(int32_t index);
  // Frees `obj` now when it is registered here, not a shared name and not held
  // by any registered object; otherwise it stays until the store is cleared.
  void ReleaseObject(TPDFObject* obj);
  // The first registered name object with this text, or nil.
  TPDFName* FindName(std::string_view text) const;
  // The name object to use as a dictionary key; one object per text for the
  // common keys. The result is always marked shared.
  TPDFName* GetName(std::string_view text);
  // Adds `delta` to every registered reference's object number.
  void OffsetReferences(int32_t delta, bool resetGeneration);

  TPDFNull* NewNull();
  TPDFBoolean* NewBoolean(bool value);
  TPDFNumeric* NewNumeric(double value);
  // A number that keeps its value when written: one read from PDF text, or
  // the copy of one.
  TPDFNumeric* NewExactNumeric(double value);
  TPDFName* NewName(std::string_view text);
  TPDFString* NewString(std::string_view bytes, bool hex);
  TPDFString* NewUnicodeString(std::u16string_view text);
  TPDFDictionary* NewDictionary();
  TPDFArray* NewArray();
  TPDFArray* NewArrayOf(std::span<TPDFObject* const> objects);
  TPDFArray* NewIntegerArray(std::span<const int32_t> values);
  TPDFArray* NewNumberArray(std::span<const double> values);
  TPDFIndRef* NewIndRef(int32_t number, int32_t generation);
  // A stream with a new dictionary and the data set as SetData sets it.
  TPDFStream* NewStream(std::string_view data, bool compress);
  TPDFStream* NewTextStream(std::u16string_view text, bool compress);
  // A stream holding `dictionary` and `data` as given.
  TPDFStream* NewStreamWith(TPDFDictionary* dictionary, std::string data);

  // Parses the first PDF value of `text` into new objects of this store; a
  // TPDFNull when there is none.
  TPDFObject* ParseObject(std::string_view text);

  // Settings of the written text.
  bool MultiLine = true;
  std::string NumberFormat;
  int32_t Decimals = 4;
  // Count of decimals with the matching number format (kept within 2..8).
  void SetPrecision(int32_t decimals);

  TResolveHandler OnResolve;
  TGetObjectNumberHandler OnGetObjectNumber;

private:
  friend class TPDFName;

  template <class T>
  T* Register(TPDFObjectPtr<T> obj);
  template <class T>
  TPDFObjectPtr<T> Make() {
    return TPDFObjectPtr<T>(::new (Allocate(sizeof(T))) T(TPDFObjectKey{}, this));
  }
  void* Allocate(size_t size);
  void Free(TPDFObject* obj);
  void AddObject(TPDFObjectPtr<> obj);
  void Compact();
  void NoteNameRegistered(TPDFName* name);
  void NoteNameChanged(TPDFName* name, std::string_view oldText);

  static constexpr size_t kInternedCount = 31;
  struct TInternedSlot {
    TPDFName* Name = nullptr;
    bool Stale = false;  // a rescan decides the first name with this text
  };

  // Objects are many and small, and a document's live as long as the store:
  // they are carved from large blocks that go back to the heap together,
  // rather than taken from and handed back to the heap one by one. Blocks of
  // objects freed early are kept per size for the next objects.
  static constexpr size_t kGrain = 8;
  static constexpr size_t kSizeClasses = 16;
  std::pmr::monotonic_buffer_resource fArena{16384};
  std::array<std::vector<void*>, kSizeClasses> fFreeBlocks;
  // Declared after the arena, so that the objects go first.
  std::vector<TPDFObjectPtr<>> fObjects;  // nil slots: freed early
  size_t fDead = 0;
  int32_t fReserve = 0;
  std::array<TInternedSlot, kInternedCount> fInterned{};
};

// True when dictionaries of one store share a single name object for `text`.
bool IsInternedName(std::string_view text);

}  // namespace zarvel
