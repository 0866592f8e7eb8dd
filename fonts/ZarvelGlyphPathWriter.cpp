// The installed glyph-path writer factory.
#include "fonts/ZarvelGlyphPathWriter.h"

#include <atomic>

namespace zarvel {

namespace {

// Null until installed; atomic, so install and load may run on different threads.
std::atomic<TGlyphPathWriterFactory> gFactory{nullptr};

}  // namespace

void SetGlyphPathWriterFactory(TGlyphPathWriterFactory factory) { gFactory.store(factory); }

std::unique_ptr<TGlyphPathWriter> NewGlyphPathWriter() {
  // Loaded once, so the null test and the call use the same pointer.
  const TGlyphPathWriterFactory factory = gFactory.load();
  return factory ? factory() : nullptr;
}

}  // namespace zarvel
