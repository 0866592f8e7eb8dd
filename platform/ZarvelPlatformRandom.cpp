#include "platform/ZarvelPlatformRandom.h"

#include <atomic>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace zarvel::platform {

namespace {

// Fills as much as getrandom(2) gives; returns the count filled. Stops early
// only when the call itself is unavailable or refused (old kernels, seccomp
// filters), so that the caller can fall back to the device.
size_t FillFromGetRandom(uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got > 0)
      done += static_cast<size_t>(got);
    else if (got < 0 && errno != EINTR)
      break;
  }
  return done;
}

bool FillFromDevice(uint8_t* bytes, size_t size) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, bytes + done, size - done);
    if (got > 0)
      done += static_cast<size_t>(got);
    else if (got == 0 || errno != EINTR)
      break;
  }
  close(fd);
  return done == size;
}

// Last resort when the system source is unreadable: a GUID must still differ
// from every other one this process makes, though it is no longer secret.
void FillFromClock(uint8_t* bytes, size_t size) {
  static std::atomic<uint64_t> counter{0};
  uint64_t state = static_cast<uint64_t>(
                       std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                   (++counter * 0x9E3779B97F4A7C15ull);
  for (size_t i = 0; i < size; ++i) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    bytes[i] = static_cast<uint8_t>(mixed ^ (mixed >> 31));
  }
}

}  // namespace

bool SystemRandomBytes(void* buffer, size_t size) {
  if (size == 0)
    return true;
  if (buffer == nullptr)
    return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  const size_t done = FillFromGetRandom(bytes, size);
  return done == size || FillFromDevice(bytes + done, size - done);
}

std::array<uint8_t, 16> NewGuid() {
  std::array<uint8_t, 16> guid{};
  if (!SystemRandomBytes(guid.data(), guid.size()))
    FillFromClock(guid.data(), guid.size());
  // RFC 4122: version 4 in the high nibble of byte 6, variant 10xx in byte 8.
  guid[6] = static_cast<uint8_t>((guid[6] & 0x0F) | 0x40);
  guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}

}  // namespace zarvel::platform
