// Lets go of what one page's reading parsed once the page is done.
//
// Text and pictures of a page parse many objects that nothing needs once the
// page is done: its links and other annotations, its content stream
// dictionaries, its resources. Left parsed, they stay for the life of the
// document, and reading every page of a large file ends up holding the trees
// of all of them. A release is opened before the page is read; every object
// parsed from the file while it is open is noted, and closing it turns those
// objects back into unread ones and frees their bodies. Their text is still
// in the file or in its object stream, so a later read gives the same
// object again.
//
// What outlives the page stays: objects parsed before the release opened
// (whatever a caller may already hold: pages, annotation and field lists,
// fonts and images with ids), every object reachable from the object
// numbers the reader keeps (the fonts it carries to the next page), objects
// whose reading began an edit, and everything when objects left the
// document's list meanwhile. One release is open at a time per document;
// while one is, an inner one does nothing.
//
// Whoever opens one must name everything parsed inside it that it keeps a
// pointer into past the close: a single page's text or render keeps only its
// fonts, so those drivers open one; a range rendered on several threads
// (everything parsed before the threads start) and the passes that edit do
// not.
#pragma once

#include <cstdint>
#include <vector>

namespace zarvel {

class TPDFDocument;
class TPDFIndObj;
class TPDFStructure;
class TPDFObject;

class TPDFReadRelease {
public:
  // A nil document gives a release that does nothing.
  explicit TPDFReadRelease(TPDFDocument* document);
  // Closes the release when Close has not.
  ~TPDFReadRelease();
  TPDFReadRelease(const TPDFReadRelease&) = delete;
  TPDFReadRelease& operator=(const TPDFReadRelease&) = delete;

  // The object of this number (any generation) stays parsed, with
  // everything it reaches through references.
  void Keep(int32_t number);
  // Nothing read is let go: the reader holds something it cannot name.
  void KeepAll() { fKeepAll = true; }
  // Lets go of what was read and stops noting; later calls do nothing.
  // Returns how many objects went back to unread.
  int32_t Close();

private:
  TPDFDocument* fDocument = nullptr;  // nil when this release is not the open one
  std::vector<int32_t> fKept;
  bool fKeepAll = false;
};

// The document's own code tells open releases what happens to its list:
// `indObj` was parsed from its text, with the Modified mark it had before
// (ZarvelIndObj.cpp)...
void NoteObjectRead(TPDFIndObj& indObj, bool modifiedBefore);
// ...and objects left the list of `document`, or the list was replaced.
void NoteObjectListChanged(const TPDFDocument& document);

// Frees `root` and, level after level, every object inside it that nothing
// else holds any more: keys, values, items and a stream's dictionary. Shared
// names and the bodies of other indirect objects stay. For a body read from
// the file that nothing points into. False, with nothing freed, when `root`
// itself stays (something holds it).
bool ReleaseObjectTree(TPDFStructure& store, TPDFObject* root);

}  // namespace zarvel
