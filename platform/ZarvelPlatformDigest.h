// Incremental MD5 and SHA-1 over the system's cryptographic library.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zarvel::platform {

enum class TDigestAlgorithm { MD5, SHA1 };

// Byte length of a finished digest: 16 for MD5, 20 for SHA-1.
size_t DigestLength(TDigestAlgorithm algorithm);

// One running digest: Create, any number of Update calls, then Finish.
// Every step reports failure as false; after a failure or after Finish the
// object must be created again before it digests anything.
class TZarvelDigest {
public:
  TZarvelDigest();
  ~TZarvelDigest();
  TZarvelDigest(const TZarvelDigest&) = delete;
  TZarvelDigest& operator=(const TZarvelDigest&) = delete;

  bool Create(TDigestAlgorithm algorithm);
  bool Update(const void* data, size_t size);
  // The digest bytes; `digest` is left empty on failure.
  bool Finish(std::string& digest);

private:
  struct TState;
  std::unique_ptr<TState> fState;
};

}  // namespace zarvel::platform
