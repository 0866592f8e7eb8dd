// Library instances: the table of instances behind the exports, and what each
// instance keeps besides its API object (the string result and the buffers).
//
// Every export but ZarvelCreateLibrary names an instance by its id. Id 0 is the
// default instance, made with the table and never released; the others come
// from ZarvelCreateLibrary and are ids of the process-wide handle table
// (THandleKind::Instance), so they are above the buffer range and never handed
// out twice while the library is loaded.
//
// One mutex guards the table, and only while it is searched or changed: it is
// never held while a method runs, and instances are made and freed outside it.
// Calls on one instance are not serialized; the caller must not run two calls
// on the same instance at once, nor release an instance while a call on it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarvel {

class TZarvel0719;

// A caller-filled byte buffer, for arguments that may hold zero bytes.
struct TZarvelBuffer {
  std::string Data;           // the requested size, zero-filled at creation
  int32_t FillPosition = 0;   // bytes written so far by AddToBuffer
};

class TZarvelInstance {
public:
  TZarvelInstance();
  ~TZarvelInstance();
  TZarvelInstance(const TZarvelInstance&) = delete;
  TZarvelInstance& operator=(const TZarvelInstance&) = delete;

  // 0 for the default instance (and for an instance outside any table).
  int32_t Id() const { return fId; }
  TZarvel0719& Api() { return *fApi; }

  // The string result: the bytes stay valid until the next string result of
  // this instance or its release. An empty result is a static "", never null.
  const char* SetStringResult(std::string result);
  void ClearStringResult() noexcept;
  // Empties the result and hands its memory to the caller.
  std::string TakeStringResult() noexcept;
  int32_t StringResultLength() const;

  // Buffers (exports of the same names). A handle is an id from 1 to 65535,
  // unique among this instance's live buffers; ids are dealt in turn, wrapping
  // after 65535 and skipping live ones, so a released handle stays unknown for
  // as long as possible. 0 when all 65535 are live.
  int32_t CreateBuffer(int32_t size);
  // Copies up to `count` bytes from `source` at the fill position; the bytes
  // still free, or 0 when nothing was copied (or the buffer is now full).
  int32_t AddToBuffer(int32_t bufferHandle, const void* source, int32_t count);
  int32_t ReleaseBuffer(int32_t bufferHandle);

  // A string argument. A pointer whose value is a live buffer handle of this
  // instance stands for that buffer's whole data (all its bytes, filled or not);
  // any other value below 65536 (no valid pointer takes one) reads as empty, as
  // does null; else a zero-terminated string. The view lives until the next
  // buffer operation of this instance.
  std::string_view ArgToAnsi(const char* argument) const;
  // The same bytes read as UTF-16LE code units; an odd count gets one zero byte.
  std::u16string ArgToWide(const char* argument) const;

private:
  friend class TZarvelInstanceTable;

  const TZarvelBuffer* FindBuffer(uintptr_t handle) const;

  // Freed in reverse order: the buffers, the string result, then the API object.
  std::unique_ptr<TZarvel0719> fApi;
  int32_t fId = 0;
  std::string fStringResult;
  std::unordered_map<int32_t, TZarvelBuffer> fBuffers;
  int32_t fNextBufferId;
};

class TZarvelInstanceTable {
public:
  // The table with the default instance in slot 0.
  TZarvelInstanceTable();
  // Frees every instance, from the last slot back.
  ~TZarvelInstanceTable();
  TZarvelInstanceTable(const TZarvelInstanceTable&) = delete;
  TZarvelInstanceTable& operator=(const TZarvelInstanceTable&) = delete;

  // The library's own table: made on the first call of any export, freed when
  // the library is unloaded (or the process ends).
  static TZarvelInstanceTable& Loaded();

  // The exports ZarvelCreateLibrary and ZarvelReleaseLibrary, on Loaded().
  static int32_t CreateLibrary();
  static int32_t ReleaseLibrary(int32_t id);

  // A new instance in the first empty slot (the table grows by one when there
  // is none); its id, or 0 when no id is left.
  int32_t Create();
  // 1 when `id` named a live instance, which is freed and its slot emptied;
  // else 0. Id 0 names no slot here: the default instance stays.
  int32_t Release(int32_t id);
  // The instance of `id` (0 gives the default), or nullptr.
  TZarvelInstance* Find(int32_t id);
  size_t SlotCount() const;

private:
  mutable std::mutex fLock;
  // Slot 0 holds the default instance; a released slot is null until reused.
  // The table does not shrink while it lives.
  std::vector<std::unique_ptr<TZarvelInstance>> fSlots;
};

}  // namespace zarvel
