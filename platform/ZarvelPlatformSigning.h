// A signing identity from a PKCS#12 (PFX) file: the certificate that goes
// with the private key, and PKCS#7 signed-data messages made with them, over
// OpenSSL. The files are read in a library context of our own, with the
// legacy algorithms (RC2, 3DES) that older PFX files use, so the process's
// default context is never changed. The key lives in memory for the life of
// the object only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zarvel::platform {

enum class TPfxStatus {
  Loaded,
  NotPfx,        // the bytes are no PKCS#12 structure
  ImportFailed,  // wrong password or unreadable contents
  NoKey,         // no certificate goes with a private key
};

// Larger PFX data is not taken for a PFX file.
inline constexpr size_t kMaxPfxSize = 1 << 20;

class TSigningIdentity {
public:
  TSigningIdentity();
  ~TSigningIdentity();
  TSigningIdentity(const TSigningIdentity&) = delete;
  TSigningIdentity& operator=(const TSigningIdentity&) = delete;

  // The password is UTF-8 (the PKCS#12 rule of OpenSSL); the copy made of
  // it is wiped.
  TPfxStatus Load(std::string_view pfx, std::string_view password);
  // The DER bytes of a PKCS#7 SignedData message carrying `data`: SHA-1 with
  // RSA, the signer's certificate only, no signed attributes. Empty on
  // failure or for empty data.
  std::string SignData(std::string_view data) const;

private:
  struct TState;
  std::unique_ptr<TState> fState;
};

}  // namespace zarvel::platform
