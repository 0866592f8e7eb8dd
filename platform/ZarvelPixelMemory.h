// The pixel memory of image surfaces (pages and the images drawn on them),
// kept after use for the next surface of about the same size.
//
// Memory the system hands out fresh is paid for page by page when it is
// first written (dearly on virtual machines), and a render asks for buffers
// of the same few sizes page after page. A freed buffer of a megabyte or
// more is therefore kept, a few at most, and handed out again for a request
// it holds no more than twice over. A request no kept buffer serves releases
// them all first, so what is kept never adds to the peak of a render.
#pragma once

#include <cstddef>

namespace zarvel::platform {

// `bytes` of uninitialised memory; nullptr when none is left.
void* TakePixelMemory(size_t bytes);

// Gives back memory from TakePixelMemory with the size it was asked for.
void GivePixelMemory(void* memory, size_t bytes);

// Frees every kept buffer.
void ReleaseKeptPixelMemory();

// Frees every kept buffer and hands the free pages inside the heap back to
// the system. The allocator returns only the free memory at the heap's top
// by itself: what caches freed in the middle stays resident, and a large
// allocation made next (a page's bitmap) comes on top of it.
void ReturnFreeMemory();

}  // namespace zarvel::platform
