// The fonts a loaded document already holds.
#pragma once

#include <cstdint>

namespace zarvel {

class TPDFDocument;

// Every indirect object of the document whose value is a dictionary with
// /Type /Font (descendant fonts and Type 3 fonts among them) becomes a font
// object of the document's font list under a new "ZarvelF" name, in object
// list order. Gives the number of fonts added; 0 for a document without a
// font list.
int32_t FindFonts(TPDFDocument& document);

// True when some page's resources (its own or inherited) have a "Font"
// dictionary.
bool HasFontResources(TPDFDocument& document);

}  // namespace zarvel
