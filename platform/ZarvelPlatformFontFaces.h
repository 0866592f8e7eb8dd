// The FreeType side of the installed-font layer, shared by its two halves:
// the matcher (fontconfig) reads the style of a private file and drops the
// faces of a file whose registration ends. Only platform/ includes this.
#pragma once

#include <optional>
#include <string>

#include "platform/ZarvelPlatformFonts.h"

namespace zarvel::platform::detail {

struct TFaceStyleFlags {
  bool Bold = false;
  bool Italic = false;
};

// The bold and italic flags FreeType reads from the face (OS/2 fsSelection,
// head macStyle or the Type 1 weight); empty when it cannot be opened.
std::optional<TFaceStyleFlags> FontFaceStyle(const TFontFaceKey& face);

// Closes every cached face of the file at `path`, so that a file its caller
// is about to delete is not kept open.
void ForgetFontFile(const std::string& path);

}  // namespace zarvel::platform::detail
