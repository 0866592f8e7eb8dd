// Helpers of the tests that use libzarvel.so through its C header.
#pragma once

#include <zarvel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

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

// The whole string result, zero bytes included; "<null>" for a null pointer.
inline std::string Result(int32_t id, const char* result) {
  if (result == nullptr) return "<null>";
  return std::string(result, static_cast<size_t>(ZarvelStringResultLength(id)));
}

// A buffer of the instance holding `bytes`, to pass as a string argument.
inline const char* BufferArgument(int32_t id, std::string_view bytes) {
  const int32_t handle = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
  EXPECT_NE(handle, 0);
  EXPECT_EQ(ZarvelAddToBuffer(id, handle, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(handle));
}

}  // namespace zarvel::testing
