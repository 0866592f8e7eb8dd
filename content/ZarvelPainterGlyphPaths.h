// The content painter as the writer of glyph-procedure paths.
#pragma once

namespace zarvel {

// Makes every glyph-path writer a painter with two decimals. Called once by
// whoever sets the library up (the API object) before fonts are made.
void InstallPainterGlyphPathWriter();

}  // namespace zarvel
