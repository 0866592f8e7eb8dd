// PKCS#12 identities and PKCS#7 signatures over OpenSSL.
#include "platform/ZarvelPlatformSigning.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <climits>

namespace zarvel::platform {

// Everything Load makes. Each Load starts from a fresh TState, so a failed load keeps no key from
// before.
struct TSigningIdentity::TState {
  OSSL_LIB_CTX* Context = nullptr;
  OSSL_PROVIDER* Default = nullptr;
  OSSL_PROVIDER* Legacy = nullptr;
  EVP_PKEY* Key = nullptr;
  X509* Certificate = nullptr;

  ~TState() {
    // The key and certificate belong to the context: they go first.
    EVP_PKEY_free(Key);
    X509_free(Certificate);
    // Providers are unloaded before the context that loaded them is freed.
    if (Legacy) OSSL_PROVIDER_unload(Legacy);
    if (Default) OSSL_PROVIDER_unload(Default);
    OSSL_LIB_CTX_free(Context);
  }
};

namespace {

// Makes `context` the calling thread's default for the life of the guard:
// the PKCS#12 reader fetches its ciphers from the default context.
class TDefaultContextGuard {
public:
  // set0_default returns the previous default, and the destructor puts it back. Load keeps the
  // guard alive across d2i_PKCS12 and PKCS12_parse.
  explicit TDefaultContextGuard(OSSL_LIB_CTX* context) : fPrevious(OSSL_LIB_CTX_set0_default(context)) {}
  ~TDefaultContextGuard() {
    if (fPrevious) OSSL_LIB_CTX_set0_default(fPrevious);
  }
  TDefaultContextGuard(const TDefaultContextGuard&) = delete;
  TDefaultContextGuard& operator=(const TDefaultContextGuard&) = delete;

private:
  OSSL_LIB_CTX* fPrevious;
};

struct TPkcs12Deleter {
  void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};

}  // namespace

TSigningIdentity::TSigningIdentity() : fState(std::make_unique<TState>()) {}

TSigningIdentity::~TSigningIdentity() = default;

TPfxStatus TSigningIdentity::Load(std::string_view pfx, std::string_view password) {
  fState = std::make_unique<TState>();
  // Empty or oversized input is refused before any context is made.
  if (pfx.empty() || pfx.size() > kMaxPfxSize) return TPfxStatus::NotPfx;
  TState& state = *fState;
  state.Context = OSSL_LIB_CTX_new();
  if (!state.Context) return TPfxStatus::ImportFailed;
  state.Default = OSSL_PROVIDER_load(state.Context, "default");
  // A provider that does not load stays null, and the destructor skips it.
  state.Legacy = OSSL_PROVIDER_load(state.Context, "legacy");
  TDefaultContextGuard guard(state.Context);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pfx.data());
  std::unique_ptr<PKCS12, TPkcs12Deleter> p12(d2i_PKCS12(nullptr, &bytes, static_cast<long>(pfx.size())));
  if (!p12) return TPfxStatus::NotPfx;
  // PKCS12_parse needs a NUL-terminated password, which a string_view does not promise. The copy
  // is cleansed right after parsing, whether parsing passed or failed.
  std::string secret(password);
  STACK_OF(X509)* others = nullptr;
  const int parsed = PKCS12_parse(p12.get(), secret.c_str(), &state.Key, &state.Certificate, &others);
  OPENSSL_cleanse(secret.data(), secret.size());
  if (!parsed) return TPfxStatus::ImportFailed;
  // The certificate that goes with the key, wherever the file put it.
  if (state.Key && (!state.Certificate || X509_check_private_key(state.Certificate, state.Key) != 1)) {
    X509_free(state.Certificate);
    state.Certificate = nullptr;
    for (int i = 0; others && i < sk_X509_num(others); ++i) {
      X509* candidate = sk_X509_value(others, i);
      // up_ref gives Certificate its own reference, since the pop_free below drops the stack's
      // references.
      if (X509_check_private_key(candidate, state.Key) == 1 && X509_up_ref(candidate) == 1) {
        state.Certificate = candidate;
        break;
      }
    }
  }
  sk_X509_pop_free(others, X509_free);
  // A key with no matching certificate, or no key at all, gives NoKey.
  if (!state.Key || !state.Certificate) return TPfxStatus::NoKey;
  return TPfxStatus::Loaded;
}

std::string TSigningIdentity::SignData(std::string_view data) const {
  const TState& state = *fState;
  // BIO_new_mem_buf takes an int length, so data longer than INT_MAX is refused.
  if (data.empty() || !state.Key || !state.Certificate || data.size() > INT_MAX) return {};
  BIO* input = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  // SHA-1 is fetched from the object's own context, where its providers were loaded.
  EVP_MD* sha1 = EVP_MD_fetch(state.Context, "SHA1", nullptr);
  // PARTIAL lets the signer be added before PKCS7_final digests the input. NOATTR leaves out
  // signed attributes. BINARY signs the bytes unchanged. Without a detached flag, the data is
  // carried inside the message.
  const int flags = PKCS7_BINARY | PKCS7_NOATTR | PKCS7_PARTIAL;
  PKCS7* message = input && sha1 ? PKCS7_sign_ex(nullptr, nullptr, nullptr, nullptr, flags, state.Context, nullptr)
                                 : nullptr;
  std::string der;
  if (message && PKCS7_sign_add_signer(message, state.Certificate, state.Key, sha1, flags) &&
      PKCS7_final(message, input, flags)) {
    unsigned char* encoded = nullptr;
    const int length = i2d_PKCS7(message, &encoded);
    // i2d_PKCS7 allocates the encoding; it is copied into der and then freed.
    if (length > 0) der.assign(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
    OPENSSL_free(encoded);
  }
  // These frees accept null, so this one cleanup serves every failure path above.
  PKCS7_free(message);
  EVP_MD_free(sha1);
  BIO_free(input);
  return der;
}

}  // namespace zarvel::platform
