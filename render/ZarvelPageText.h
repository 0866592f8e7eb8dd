// The page-text operations on the current page of a page tree: its text
// read from the content (plain or as records) or rendered into a text funnel
// (positioned lines), and its content split into a graphics layer and a text
// layer.
#pragma once

#include <cstdint>
#include <string>

namespace zarvel {

class TPDFDictionary;
class TPDFPageTree;
class TPDFTextFunnel;

// Mode 0 (or 1): plain text; 2: records; 3 and 4: the lines of a text render
// into `funnel` (the renderer's own when nil). Any other mode gives "".
std::u16string GetPageText(TPDFPageTree& tree, int32_t mode, TPDFTextFunnel* funnel);

// The current page's content becomes two Flate-compressed layers: its
// graphics with the strings of text objects emptied, then its text without
// graphics. A page whose layers cannot be combined is left as it is.
void SplitPageText(TPDFPageTree& tree, int32_t mode);

// The decoded data of every content stream of `page`, each after one space.
std::string JoinedPageContent(TPDFDictionary* page);
// The page's resources, inherited from its parents when it has none; nil
// when no ancestor has any.
TPDFDictionary* FindPageResources(TPDFDictionary* page);

}  // namespace zarvel
