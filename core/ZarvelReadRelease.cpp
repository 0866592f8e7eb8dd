// The release of what one page's reading parsed.
#include "core/ZarvelReadRelease.h"

#include <new>
#include <unordered_set>
#include <utility>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// The loaded objects the kept numbers reach through references, themselves
// included. Only loaded bodies hold pointers, so the walk never loads one.
std::unordered_set<const TPDFIndObj*> ReachedObjects(TPDFDocument& document, const std::vector<int32_t>& kept,
                                                     const TPDFIndObjIndex& index) {
  std::unordered_set<const TPDFIndObj*> reached;
  std::vector<TPDFIndObj*> pending;
  const auto reach = [&](TPDFIndObj* indObj) {
    if (indObj && indObj->Loaded && indObj->Obj && reached.insert(indObj).second) pending.push_back(indObj);
  };
  for (int32_t number : kept)
    for (TPDFIndObj* indObj : index.FindAll(number)) reach(indObj);
  while (!pending.empty()) {
    TPDFIndObj* indObj = pending.back();
    pending.pop_back();
    VisitReferences(indObj->Obj, [&](const TPDFIndRef& ref) {
      reach(document.FindIndObj(ref.RefNumber(), ref.RefGeneration()));
    });
  }
  return reached;
}

}  // namespace

TPDFReadRelease::TPDFReadRelease(TPDFDocument* document) {
  if (!document || document->fReadLogOpen) return;
  fDocument = document;
  fListChanges = document->fObjectListChanges;
  document->fReadLog.clear();
  document->fReadLogOpen = true;
}

TPDFReadRelease::~TPDFReadRelease() { Close(); }

void TPDFReadRelease::Keep(int32_t number) {
  if (fDocument) fKept.push_back(number);
}

int32_t TPDFReadRelease::Close() {
  if (!fDocument) return 0;
  TPDFDocument& document = *fDocument;
  fDocument = nullptr;
  std::vector<TPDFDocument::TReadLogEntry> log = std::move(document.fReadLog);
  document.fReadLog = {};
  document.fReadLogOpen = false;
  if (fKeepAll || log.empty() || document.fObjectListChanges != fListChanges) return 0;
  std::unordered_set<const TPDFIndObj*> reached;
  try {
    reached = ReachedObjects(document, fKept, document.fIndex);
  } catch (const std::bad_alloc&) {
    return 0;  // without the kept set nothing can be let go safely
  }
  int32_t released = 0;
  for (const TPDFDocument::TReadLogEntry& entry : log) {
    TPDFIndObj& indObj = *entry.IndObj;
    if (!indObj.Loaded || !indObj.Obj || indObj.Loading() || reached.contains(&indObj)) continue;
    // Reading itself marks a body Modified when it deciphers it or cuts it
    // from an object stream; any other new mark is an edit that began.
    const bool markedByReading = (indObj.InObjStm && !indObj.HeldAsText) || document.fCipher != nullptr;
    if (indObj.Modified && !entry.ModifiedBefore && !markedByReading) continue;
    if (!document.Store().ReleaseTree(indObj.Obj)) continue;
    indObj.Obj = nullptr;
    indObj.Loaded = false;
    indObj.Modified = entry.ModifiedBefore;
    ++released;
  }
  return released;
}

}  // namespace zarvel
