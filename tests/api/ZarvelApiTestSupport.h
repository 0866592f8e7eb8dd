// Helpers of the tests that use libzarvel.so through its C header.
#pragma once

#include <zarvel.h>

#include <cstdint>

namespace zarvel::testing {

// An instance for one test, released at its end.
class TLibrary {
public:
  TLibrary() : fId(ZarvelCreateLibrary()) {}
  ~TLibrary() { ZarvelReleaseLibrary(fId); }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  int32_t Id() const { return fId; }

private:
  int32_t fId;
};

}  // namespace zarvel::testing
