/*
 * Keeps each instance's string result and buffers, and the process-wide table of instances behind
 * the ids. A string argument is sorted by its pointer value: values in the handle range go to
 * FindBuffer, and all others are read as zero-terminated text. ArgToWide reads its bytes through
 * ArgToAnsi. The table holds its instances in fSlots under fLock, with the default instance in
 * slot 0. Create registers an id with the handle table before it takes the lock, and Release frees
 * the instance after it drops the lock.
 */
#include "api/ZarvelInstances.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "api/Zarvel0719.h"
#include "core/ZarvelHandles.h"

namespace zarvel {

namespace {

// Handles and pointers share the argument slots of string parameters: every
// value up to here is a handle (or nothing), never memory to read.
constexpr uintptr_t kLastHandleValue = static_cast<uintptr_t>(kLastBufferId);

// Null is at or below the limit, so it takes the handle path, where FindBuffer turns it away as
// below kFirstBufferId and it reads as empty.
bool IsHandleValue(const void* pointer) {
  return reinterpret_cast<uintptr_t>(pointer) <= kLastHandleValue;
}

}  // namespace

// --- TZarvelInstance ---

TZarvelInstance::TZarvelInstance()
    : fApi(std::make_unique<TZarvel0719>()), fNextBufferId(kFirstBufferId) {}

TZarvelInstance::~TZarvelInstance() = default;

const char* TZarvelInstance::SetStringResult(std::string result) {
  fStringResult = std::move(result);
  return fStringResult.empty() ? "" : fStringResult.c_str();
}

void TZarvelInstance::ClearStringResult() noexcept {
  fStringResult.clear();
}

std::string TZarvelInstance::TakeStringResult() noexcept {
  std::string result;
  result.swap(fStringResult);
  return result;
}

int32_t TZarvelInstance::StringResultLength() const {
  // A result longer than the int32_t range reports 2147483647 rather than wrapping to a negative
  // length.
  return static_cast<int32_t>(
      std::min<size_t>(fStringResult.size(), std::numeric_limits<int32_t>::max()));
}

int32_t TZarvelInstance::CreateBuffer(int32_t size) {
  if (size < 1) return 0;
  constexpr int32_t kIdCount = kLastBufferId - kFirstBufferId + 1;
  // The loop below only ends if some id is free. This check guarantees one, so it must stay before
  // the loop.
  if (fBuffers.size() >= static_cast<size_t>(kIdCount)) return 0;
  while (fBuffers.contains(fNextBufferId))
    fNextBufferId = fNextBufferId == kLastBufferId ? kFirstBufferId : fNextBufferId + 1;
  const int32_t handle = fNextBufferId;
  fBuffers.emplace(handle, TZarvelBuffer{std::string(static_cast<size_t>(size), '\0'), 0});
  // Dealing resumes after the handle just given. Example: create 1, 2 and 3, release 2, and the
  // next create gives 4, not 2.
  fNextBufferId = handle == kLastBufferId ? kFirstBufferId : handle + 1;
  return handle;
}

int32_t TZarvelInstance::AddToBuffer(int32_t bufferHandle, const void* source, int32_t count) {
  auto found = fBuffers.find(bufferHandle);
  if (found == fBuffers.end()) return 0;
  TZarvelBuffer& buffer = found->second;
  const auto size = static_cast<int32_t>(buffer.Data.size());
  // A count below 1 gives copied below 1. Example: size 10, fill position 8, count 5 copies 2
  // bytes and returns 0, the same value a failure returns.
  const int32_t copied = std::min(size - buffer.FillPosition, count);
  // A source that cannot be memory is refused rather than read.
  if (copied < 1 || IsHandleValue(source)) return 0;
  std::memcpy(buffer.Data.data() + buffer.FillPosition, source, static_cast<size_t>(copied));
  buffer.FillPosition += copied;
  return size - buffer.FillPosition;
}

int32_t TZarvelInstance::ReleaseBuffer(int32_t bufferHandle) {
  return fBuffers.erase(bufferHandle) > 0 ? 1 : 0;
}

const TZarvelBuffer* TZarvelInstance::FindBuffer(uintptr_t handle) const {
  // Values above the handle range never reach this point from ArgToAnsi, but the bound keeps the
  // narrowing cast to int32_t exact for other callers.
  if (handle < static_cast<uintptr_t>(kFirstBufferId) || handle > kLastHandleValue) return nullptr;
  auto found = fBuffers.find(static_cast<int32_t>(handle));
  return found == fBuffers.end() ? nullptr : &found->second;
}

std::string_view TZarvelInstance::ArgToAnsi(const char* argument) const {
  if (IsHandleValue(argument)) {
    const TZarvelBuffer* buffer = FindBuffer(reinterpret_cast<uintptr_t>(argument));
    return buffer != nullptr ? std::string_view(buffer->Data) : std::string_view();
  }
  return std::string_view(argument);
}

std::u16string TZarvelInstance::ArgToWide(const char* argument) const {
  const std::string_view bytes = ArgToAnsi(argument);
  // Example: the 3 bytes 'A', 0, 'B' give 2 units. Byte 0 is the low byte of unit 0, byte 1 its
  // high byte, and byte 2 the low byte of unit 1, whose high byte stays zero.
  std::u16string text((bytes.size() + 1) / 2, u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text[i / 2] |= static_cast<char16_t>(i % 2 == 0 ? byte : byte << 8);
  }
  return text;
}

// --- TZarvelInstanceTable ---

TZarvelInstanceTable::TZarvelInstanceTable() {
  // The handle table must outlive this one (statics die in reverse order of
  // construction), since releasing instances gives their ids back to it.
  // Engine statics that freeing an instance touches need the same care: make
  // them before this table, e.g. by creating the default instance below.
  ObjectHandles();
  // The default instance keeps fId 0 and is never registered with the handle table.
  fSlots.push_back(std::make_unique<TZarvelInstance>());
}

TZarvelInstanceTable::~TZarvelInstanceTable() {
  std::lock_guard lock(fLock);
  while (!fSlots.empty()) {
    // Slot 0 has id 0 and released slots are null, so only registered ids are given back.
    if (fSlots.back() != nullptr && fSlots.back()->Id() != 0)
      ObjectHandles().Unregister(fSlots.back()->Id());
    fSlots.pop_back();
  }
}

TZarvelInstanceTable& TZarvelInstanceTable::Loaded() {
  static TZarvelInstanceTable table;
  return table;
}

int32_t TZarvelInstanceTable::CreateLibrary() {
  return Loaded().Create();
}

int32_t TZarvelInstanceTable::ReleaseLibrary(int32_t id) {
  return Loaded().Release(id);
}

int32_t TZarvelInstanceTable::Create() {
  auto instance = std::make_unique<TZarvelInstance>();
  const int32_t id = ObjectHandles().Register(THandleKind::Instance, this, instance.get());
  // When registration fails, the unique_ptr frees the new instance on return.
  if (id == 0) return 0;
  instance->fId = id;
  try {
    std::lock_guard lock(fLock);
    // The search starts after slot 0, so the default instance's slot is never reused.
    auto empty = std::find(fSlots.begin() + 1, fSlots.end(), nullptr);
    if (empty != fSlots.end())
      *empty = std::move(instance);
    else
      fSlots.push_back(std::move(instance));
  } catch (...) {
    // If the slot cannot be stored, the id is given back so that the handle table holds no id
    // without an instance, and the exception is passed on.
    ObjectHandles().Unregister(id);
    throw;
  }
  return id;
}

int32_t TZarvelInstanceTable::Release(int32_t id) {
  if (id == 0) return 0;
  std::unique_ptr<TZarvelInstance> released;
  {
    std::lock_guard lock(fLock);
    auto match = std::find_if(fSlots.begin() + 1, fSlots.end(),
                              [id](const auto& slot) { return slot != nullptr && slot->Id() == id; });
    if (match == fSlots.end()) return 0;
    // The instance leaves its slot under the lock, so Find can no longer return it.
    released = std::move(*match);
  }
  ObjectHandles().Unregister(id);
  return 1;  // the instance is freed here, outside the lock
}

TZarvelInstance* TZarvelInstanceTable::Find(int32_t id) {
  std::lock_guard lock(fLock);
  if (id == 0) return fSlots.front().get();
  for (auto slot = fSlots.begin() + 1; slot != fSlots.end(); ++slot)
    if (*slot != nullptr && (*slot)->Id() == id) return slot->get();
  return nullptr;
}

size_t TZarvelInstanceTable::SlotCount() const {
  std::lock_guard lock(fLock);
  return fSlots.size();
}

}  // namespace zarvel
