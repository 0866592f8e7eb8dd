#include "api/Zarvel0719.h"

#include "api/ZarvelVersion.h"

namespace zarvel {

TZarvel0719::TZarvel0719() = default;

TZarvel0719::~TZarvel0719() = default;

int32_t TZarvel0719::LastErrorCode() const {
  return fLastErrorCode;
}

std::string TZarvel0719::LibraryVersion() {
  fLastErrorCode = 0;
  return std::string(kLibraryVersion);
}

}  // namespace zarvel
