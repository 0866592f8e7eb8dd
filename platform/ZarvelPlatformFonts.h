// The font families installed on the machine.
#pragma once

#include <string>
#include <vector>

namespace zarvel::platform {

// The family names of the fonts fontconfig knows, as UTF-8, in the order
// fontconfig lists them; a family with several fonts may come more than once.
// Empty when fontconfig cannot be set up.
std::vector<std::string> InstalledFontFamilyNames();

}  // namespace zarvel::platform
