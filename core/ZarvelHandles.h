// Handles: the 32-bit integers that callers hold for engine objects.
//
// Where a caller keeps an integer for an object (a library instance, a
// document, an outline, a font, an image, a captured page, a table, a
// direct-access file ...), it gets an id from a handle table rather than an
// address: ids are non-zero, never reused while the library is loaded, and
// useless once the object is gone. A lookup succeeds only for a live id of
// the expected kind, registered by the same owner.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace zarvel {

enum class THandleKind : uint8_t {
  Instance = 1,
  Document,
  Outline,
  OptionalContentGroup,
  Font,
  Image,
  CapturedPage,
  Table,
  DirectFile,
  Analysis,
  Buffer,
  PostScriptXObject,
  EmbeddedFile,
  DirectPage,
  CanvasContext,
  ImageList,
};

class THandleTable {
public:
  // Ids are handed out from `firstId` up to `lastId` (both inclusive).
  THandleTable(int32_t firstId, int32_t lastId);
  THandleTable(const THandleTable&) = delete;
  THandleTable& operator=(const THandleTable&) = delete;

  // A new id for `object`, or 0 when the id range is used up.
  int32_t Register(THandleKind kind, const void* owner, void* object);
  // The object of a live id of this kind and owner, else nullptr.
  void* Lookup(int32_t id, THandleKind kind, const void* owner) const;
  template <class T>
  T* Find(int32_t id, THandleKind kind, const void* owner) const {
    return static_cast<T*>(Lookup(id, kind, owner));
  }
  // Forgets the id; false when it was not live.
  bool Unregister(int32_t id);
  // Forgets every id registered by `owner`.
  void UnregisterOwner(const void* owner);
  size_t LiveCount() const;
  // Hands out no further id, as after the whole range was used: for tests of
  // what callers do when Register gives 0.
  void UseUpIds();

private:
  struct TEntry {
    THandleKind Kind;
    const void* Owner;
    void* Object;
  };

  mutable std::mutex fLock;  // instances on several threads share the table
  std::unordered_map<int32_t, TEntry> fEntries;
  int64_t fNextId;
  int64_t fLastId;
};

// Ids below 65536 travel where string pointers travel (buffer handles); no
// valid pointer on Linux takes such a value, so the two cannot be confused.
constexpr int32_t kFirstBufferId = 1;
constexpr int32_t kLastBufferId = 65535;

// The process-wide table of every handle except buffers; its ids start above
// the buffer range so that no object id can be taken for a buffer.
THandleTable& ObjectHandles();

}  // namespace zarvel
