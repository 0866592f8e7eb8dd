#include "platform/ZarvelPlatformDigest.h"

#include <openssl/evp.h>
#include <openssl/md5.h>

#include <optional>

namespace zarvel::platform {

// MD5 goes through libcrypto's MD5 functions rather than EVP: the first EVP
// digest loads the library's configuration and algorithm tables (about 2 MB
// resident), and every new document takes an MD5 for its identifier, so
// each instance paid for them. EVP has marked those functions deprecated;
// they compute the same digest.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

struct TZarvelDigest::TState {
  struct TMD5 {
    MD5_CTX Context;
    TMD5() { MD5_Init(&Context); }
    void Update(const void* data, size_t size) { MD5_Update(&Context, data, size); }
    void Finish(unsigned char (&value)[MD5_DIGEST_LENGTH]) { MD5_Final(value, &Context); }
  };
  struct TContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::optional<TMD5> MD5;
  std::unique_ptr<EVP_MD_CTX, TContextFree> Context;
  bool Active() const { return MD5.has_value() || Context != nullptr; }
  void Reset() {
    MD5.reset();
    Context.reset();
  }
};

size_t DigestLength(TDigestAlgorithm algorithm) {
  return algorithm == TDigestAlgorithm::MD5 ? 16 : 20;
}

TZarvelDigest::TZarvelDigest() : fState(std::make_unique<TState>()) {}

TZarvelDigest::~TZarvelDigest() = default;

bool TZarvelDigest::Create(TDigestAlgorithm algorithm) {
  fState->Reset();
  if (algorithm == TDigestAlgorithm::MD5) {
    fState->MD5.emplace();
    return true;
  }
  fState->Context.reset(EVP_MD_CTX_new());
  if (!fState->Context)
    return false;
  if (EVP_DigestInit_ex(fState->Context.get(), EVP_sha1(), nullptr) != 1) {
    fState->Context.reset();
    return false;
  }
  return true;
}

bool TZarvelDigest::Update(const void* data, size_t size) {
  if (!fState->Active())
    return false;
  if (size == 0)
    return true;
  if (data == nullptr) {
    fState->Reset();
    return false;
  }
  if (fState->MD5) {
    fState->MD5->Update(data, size);
    return true;
  }
  if (EVP_DigestUpdate(fState->Context.get(), data, size) != 1) {
    fState->Context.reset();
    return false;
  }
  return true;
}

bool TZarvelDigest::Finish(std::string& digest) {
  digest.clear();
  if (fState->MD5) {
    unsigned char value[MD5_DIGEST_LENGTH];
    fState->MD5->Finish(value);
    fState->MD5.reset();
    digest.assign(reinterpret_cast<const char*>(value), sizeof value);
    return true;
  }
  if (!fState->Context)
    return false;
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool done = EVP_DigestFinal_ex(fState->Context.get(), value, &length) == 1;
  fState->Context.reset();
  if (!done)
    return false;
  digest.assign(reinterpret_cast<const char*>(value), length);
  return true;
}

#pragma GCC diagnostic pop

}  // namespace zarvel::platform
