#include "platform/ZarvelPixelMemory.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <type_traits>

namespace zarvel::platform {

namespace {

// Smaller buffers come back from the allocator's own free lists warm.
constexpr size_t kSmallestKept = size_t{1} << 20;
// A page surface and the largest images of a page.
constexpr size_t kMaxKept = 4;

struct TKeptBuffer {
  void* Memory = nullptr;
  size_t Bytes = 0;
};

// Trivially destroyed, so that surfaces freed while the program ends still
// find it; what it keeps then stays reachable until the process is gone.
struct TPixelMemoryPool {
  std::mutex Lock;
  std::array<TKeptBuffer, kMaxKept> Kept{};  // oldest first
  size_t Count = 0;

  // Takes out entry `index`, the later ones moving up.
  TKeptBuffer Remove(size_t index) {
    const TKeptBuffer buffer = Kept[index];
    std::copy(Kept.begin() + index + 1, Kept.begin() + Count, Kept.begin() + index);
    Kept[--Count] = {};
    return buffer;
  }
};

static_assert(std::is_trivially_destructible_v<TPixelMemoryPool>);

TPixelMemoryPool& Pool() {
  static TPixelMemoryPool pool;
  return pool;
}

// A kept buffer serves a request it holds at most twice over: the pages of
// one document differ a little in size, and a buffer a request passes over
// would be freed anyway while fresh memory is taken in its place.
bool Fits(const TKeptBuffer& buffer, size_t bytes) { return buffer.Bytes >= bytes && buffer.Bytes - bytes <= bytes; }

// Empties the pool, handing back what it kept to be freed outside the lock.
std::array<TKeptBuffer, kMaxKept> TakeAll(TPixelMemoryPool& pool) {
  std::array<TKeptBuffer, kMaxKept> all = pool.Kept;
  pool.Kept = {};
  pool.Count = 0;
  return all;
}

void FreeAll(const std::array<TKeptBuffer, kMaxKept>& buffers) {
  for (const TKeptBuffer& buffer : buffers) std::free(buffer.Memory);
}

}  // namespace

void* TakePixelMemory(size_t bytes) {
  if (bytes >= kSmallestKept) {
    TPixelMemoryPool& pool = Pool();
    std::array<TKeptBuffer, kMaxKept> released{};
    {
      std::lock_guard guard(pool.Lock);
      // The newest first: the buffer of the surface just freed.
      for (size_t i = pool.Count; i-- > 0;)
        if (Fits(pool.Kept[i], bytes)) return pool.Remove(i).Memory;
      released = TakeAll(pool);
    }
    FreeAll(released);
  }
  return std::malloc(bytes > 0 ? bytes : 1);
}

void GivePixelMemory(void* memory, size_t bytes) {
  if (memory == nullptr) return;
  if (bytes < kSmallestKept) return std::free(memory);
  TPixelMemoryPool& pool = Pool();
  void* dropped = nullptr;
  {
    std::lock_guard guard(pool.Lock);
    if (pool.Count == kMaxKept) dropped = pool.Remove(0).Memory;
    pool.Kept[pool.Count++] = {memory, bytes};
  }
  std::free(dropped);
}

void ReleaseKeptPixelMemory() {
  TPixelMemoryPool& pool = Pool();
  std::array<TKeptBuffer, kMaxKept> released{};
  {
    std::lock_guard guard(pool.Lock);
    released = TakeAll(pool);
  }
  FreeAll(released);
}

void ReturnFreeMemory() {
  ReleaseKeptPixelMemory();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace zarvel::platform
