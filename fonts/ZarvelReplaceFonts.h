// Turning the TrueType fonts of a document's pages into unembedded Type 1
// fonts of the same name, which makes a file smaller at the price of the
// faces the viewer substitutes.
#pragma once

#include <cstdint>

namespace zarvel {

class TPDFDocument;

// Every font dictionary with /Type /Font and /Subtype /TrueType in the
// "Font" resources of a page (its own or inherited) loses "FirstChar",
// "LastChar", "Widths" and "FontDescriptor" and becomes /Subtype /Type1; a
// base font naming "Courier" becomes /Courier-Bold when it also names
// "Bold", else /Courier, and other base fonts keep their name. The
// "FontFile2" stream of a dropped descriptor is emptied only when nothing
// else in the document refers to it, directly or through a descriptor kept
// by another font. Gives the number of font dictionaries rewritten.
int32_t ReplaceFonts(TPDFDocument& document);

}  // namespace zarvel
