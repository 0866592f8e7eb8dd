// The page-text operations on the current page of a page tree: its text
// read from the content (plain or as records) or rendered into a text funnel
// (positioned lines), and its content split into a graphics layer and a text
// layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "fonts/ZarvelFontRasterizer.h"

namespace zarvel {

class TPDFDictionary;
class TPDFFontCollection;
class TPDFObject;
class TPDFPageTree;
class TPDFReadRelease;
class TPDFTextFunnel;

// The fonts read for one document's page texts, kept from page to page: a
// font program is then decoded once per document, not once per page. The
// dictionary each font number stood for is remembered, and a page whose
// fonts name another dictionary under a known number starts a new
// collection, so the text stays what a fresh collection gives.
struct TPageTextFonts {
  TPageTextFonts();
  ~TPageTextFonts();
  // The collection for a page with these resources.
  TPDFFontCollection& For(TPDFDictionary* resources);

  std::unique_ptr<TPDFFontCollection> Fonts;
  std::unordered_map<int32_t, const TPDFObject*> Seen;
};

// Keeps in `release` the fonts of a collection with what they reach: their
// records point into their dictionaries and programs. A font given as a
// direct dictionary has no number to keep it by, so it keeps everything.
void KeepFonts(const TPDFFontCollection& fonts, TPDFReadRelease& release);

// Mode 0 (or 1): plain text; 2: records; 3 and 4: the lines of a text render
// into `funnel` (the renderer's own when nil). Any other mode gives "".
// Fonts are read through `cache` when given (its collection is handed to
// renderers without stream or resolve callbacks of their own). The objects
// read for the page go back to unread afterwards (TPDFReadRelease), but for
// the fonts of `cache`.
std::u16string GetPageText(TPDFPageTree& tree, int32_t mode, TPDFTextFunnel* funnel,
                           TPageTextFonts* cache = nullptr);

// The same for a page dictionary with its resources (FindPageResources)
// and the caller's fonts; `resolve`, when set, reads the renderer's
// references (modes 3 and 4), which honour the optional content of
// `catalog`, the document's.
std::u16string GetPageDictionaryText(TPDFDictionary* page, TPDFDictionary* resources, int32_t mode,
                                     TPDFTextFunnel* funnel, TPDFFontCollection& fonts,
                                     const TResolveReferenceEvent& resolve, TPDFDictionary* catalog);

// The current page's content becomes two Flate-compressed layers: its
// graphics with the strings of text objects emptied, then its text without
// graphics. False when there is no current page or it could not be split: a
// page whose layers cannot be combined is left as it is, and one that takes
// no new layer keeps its content joined in one layer.
bool SplitPageText(TPDFPageTree& tree, int32_t mode);

// The decoded data of every content stream of `page`, each after one space.
std::string JoinedPageContent(TPDFDictionary* page);
// The page's resources, inherited from its parents when it has none; nil
// when no ancestor has any.
TPDFDictionary* FindPageResources(TPDFDictionary* page);

}  // namespace zarvel
