// Asking the kernel for a new buffer's pages in one call. Writing a large
// buffer that malloc has just mapped takes a page fault every 4 KB; on a
// virtual machine each costs more than copying the page itself, and loading
// a large file writes tens of megabytes of fresh memory.
#pragma once

#include <cstddef>

namespace zarvel {

// Buffers smaller than this are left to fault page by page.
inline constexpr size_t kMinPrefaultBytes = size_t{256} << 10;

// Maps the whole pages inside [data, data + bytes) for writing, where the
// system offers that (Linux 5.14 and later); otherwise, and below
// kMinPrefaultBytes, nothing. The contents are not touched.
void PrefaultForWrite(void* data, size_t bytes);

}  // namespace zarvel
