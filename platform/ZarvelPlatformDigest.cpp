#include "platform/ZarvelPlatformDigest.h"

#include <openssl/evp.h>

namespace zarvel::platform {

struct TZarvelDigest::TState {
  struct TContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, TContextFree> Context;
};

size_t DigestLength(TDigestAlgorithm algorithm) {
  return algorithm == TDigestAlgorithm::MD5 ? 16 : 20;
}

TZarvelDigest::TZarvelDigest() : fState(std::make_unique<TState>()) {}

TZarvelDigest::~TZarvelDigest() = default;

bool TZarvelDigest::Create(TDigestAlgorithm algorithm) {
  fState->Context.reset(EVP_MD_CTX_new());
  if (!fState->Context)
    return false;
  const EVP_MD* type = algorithm == TDigestAlgorithm::MD5 ? EVP_md5() : EVP_sha1();
  if (type == nullptr || EVP_DigestInit_ex(fState->Context.get(), type, nullptr) != 1) {
    fState->Context.reset();
    return false;
  }
  return true;
}

bool TZarvelDigest::Update(const void* data, size_t size) {
  if (!fState->Context)
    return false;
  if (size == 0)
    return true;
  if (data == nullptr || EVP_DigestUpdate(fState->Context.get(), data, size) != 1) {
    fState->Context.reset();
    return false;
  }
  return true;
}

bool TZarvelDigest::Finish(std::string& digest) {
  digest.clear();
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

}  // namespace zarvel::platform
