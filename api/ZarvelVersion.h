// The library's version: what ZarvelLibraryVersion returns and what the
// public header announces as ZARVEL_VERSION. The build's project version and
// the shared object's file version carry the same number (a test compares them).
#pragma once

#include <string_view>

namespace zarvel {

inline constexpr std::string_view kLibraryVersion = "7.19";

}  // namespace zarvel
