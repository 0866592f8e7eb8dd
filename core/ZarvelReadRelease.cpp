// The release of what one page's reading parsed.
//
// The open releases live in a small table beside the documents rather than
// in them: a release is rare next to the loads it watches, and each load
// asks the table only through one counter while none is open.
#include "core/ZarvelReadRelease.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

struct TReadLogEntry {
  TPDFIndObj* IndObj = nullptr;
  bool ModifiedBefore = false;
};

// What one open release has seen of its document.
struct TReadLog {
  const TPDFDocument* Document = nullptr;
  std::vector<TReadLogEntry> Entries;
  // Objects left the list: the entries may point at objects that are gone.
  bool ListChanged = false;
};

// Releases of documents on other threads may be open at the same time.
std::atomic<int32_t> gOpenLogs{0};
std::mutex gLogsMutex;
std::vector<TReadLog*> gLogs;

TReadLog* LogOf(const TPDFDocument& document) {
  for (TReadLog* log : gLogs)
    if (log->Document == &document) return log;
  return nullptr;
}

// Takes the document's log out of the table (nil when it has none).
std::unique_ptr<TReadLog> TakeLog(const TPDFDocument& document) {
  const std::lock_guard lock(gLogsMutex);
  const auto found = std::find_if(gLogs.begin(), gLogs.end(), [&](TReadLog* log) { return log->Document == &document; });
  if (found == gLogs.end()) return nullptr;
  std::unique_ptr<TReadLog> log(*found);
  gLogs.erase(found);
  gOpenLogs.fetch_sub(1, std::memory_order_relaxed);
  return log;
}

// The objects `obj` holds directly, each once.
void CollectChildren(TPDFObject& obj, std::vector<TPDFObject*>& children) {
  children.clear();
  if (const auto* dictionary = As<TPDFDictionary>(&obj)) {
    for (const TPDFPair& pair : dictionary->Pairs()) {
      children.push_back(pair.Key);
      children.push_back(pair.Value);
    }
  } else if (const auto* array = As<TPDFArray>(&obj)) {
    children.assign(array->Items().begin(), array->Items().end());
  } else if (const auto* stream = As<TPDFStream>(&obj)) {
    children.push_back(stream->Dictionary());
  }
  std::sort(children.begin(), children.end());
  children.erase(std::unique(children.begin(), children.end()), children.end());
}

// The indirect objects of this number: generation 0 first, as files number
// them; the whole list only when that finds none.
std::vector<TPDFIndObj*> ObjectsNumbered(TPDFDocument& document, int32_t number) {
  if (TPDFIndObj* first = document.FindIndObj(number, 0)) return {first};
  std::vector<TPDFIndObj*> found;
  for (int32_t i = 0; i < document.GetObjectCount(); ++i)
    if (TPDFIndObj* indObj = document.GetIndObj(i); indObj->ObjectNumber == number) found.push_back(indObj);
  return found;
}

// The loaded objects the kept numbers reach through references, themselves
// included. Only loaded bodies hold pointers, so the walk never loads one.
std::unordered_set<const TPDFIndObj*> ReachedObjects(TPDFDocument& document, const std::vector<int32_t>& kept) {
  std::unordered_set<const TPDFIndObj*> reached;
  std::vector<TPDFIndObj*> pending;
  const auto reach = [&](TPDFIndObj* indObj) {
    if (indObj && indObj->Loaded && indObj->Obj && reached.insert(indObj).second) pending.push_back(indObj);
  };
  for (int32_t number : kept)
    for (TPDFIndObj* indObj : ObjectsNumbered(document, number)) reach(indObj);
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

void NoteObjectRead(TPDFIndObj& indObj, bool modifiedBefore) {
  if (gOpenLogs.load(std::memory_order_relaxed) == 0 || !indObj.Document) return;
  const std::lock_guard lock(gLogsMutex);
  if (TReadLog* log = LogOf(*indObj.Document)) log->Entries.push_back({&indObj, modifiedBefore});
}

void NoteObjectListChanged(const TPDFDocument& document) {
  if (gOpenLogs.load(std::memory_order_relaxed) == 0) return;
  const std::lock_guard lock(gLogsMutex);
  if (TReadLog* log = LogOf(document)) log->ListChanged = true;
}

// No object is looked at after it was freed: the walk makes no object, so a
// freed block is not handed out again before it ends. Memory running out
// after the root went leaves the rest of the tree to the store, which frees
// it when it is cleared.
bool ReleaseObjectTree(TPDFStructure& store, TPDFObject* root) {
  if (!root || root->Owner() != &store) return false;
  std::vector<TPDFObject*> pending;
  CollectChildren(*root, pending);
  std::unordered_set<const TPDFObject*> freed{root};
  const int32_t count = store.ObjectCount();
  store.ReleaseObject(root);
  if (store.ObjectCount() == count) return false;
  try {
    std::vector<TPDFObject*> children;
    while (!pending.empty()) {
      TPDFObject* obj = pending.back();
      pending.pop_back();
      if (!obj || freed.contains(obj) || obj->Numbered()) continue;
      CollectChildren(*obj, children);
      const int32_t before = store.ObjectCount();
      store.ReleaseObject(obj);
      if (store.ObjectCount() == before) continue;  // held elsewhere, or a shared name
      freed.insert(obj);
      pending.insert(pending.end(), children.begin(), children.end());
    }
  } catch (const std::bad_alloc&) {
  }
  return true;
}

TPDFReadRelease::TPDFReadRelease(TPDFDocument* document) {
  if (!document) return;
  auto log = std::make_unique<TReadLog>();
  log->Document = document;
  const std::lock_guard lock(gLogsMutex);
  if (LogOf(*document)) return;  // an outer release is open
  gLogs.push_back(log.release());
  gOpenLogs.fetch_add(1, std::memory_order_relaxed);
  fDocument = document;
}

TPDFReadRelease::~TPDFReadRelease() { Close(); }

void TPDFReadRelease::Keep(int32_t number) {
  if (fDocument) fKept.push_back(number);
}

int32_t TPDFReadRelease::Close() {
  if (!fDocument) return 0;
  TPDFDocument& document = *fDocument;
  fDocument = nullptr;
  const std::unique_ptr<TReadLog> log = TakeLog(document);
  if (!log || fKeepAll || log->ListChanged || log->Entries.empty()) return 0;
  std::unordered_set<const TPDFIndObj*> reached;
  try {
    reached = ReachedObjects(document, fKept);
  } catch (const std::bad_alloc&) {
    return 0;  // without the kept set nothing can be let go safely
  }
  // Reading itself marks a body Modified when it deciphers it or cuts it
  // from an object stream; any other new mark is an edit that began.
  const bool encrypted = document.EncryptionStatus() != 0;
  int32_t released = 0;
  for (const TReadLogEntry& entry : log->Entries) {
    TPDFIndObj& indObj = *entry.IndObj;
    if (!indObj.Loaded || !indObj.Obj || indObj.Loading() || reached.contains(&indObj)) continue;
    const bool markedByReading = (indObj.InObjStm && !indObj.HeldAsText) || encrypted;
    if (indObj.Modified && !entry.ModifiedBefore && !markedByReading) continue;
    try {
      if (!ReleaseObjectTree(document.Store(), indObj.Obj)) continue;
    } catch (const std::bad_alloc&) {
      continue;  // nothing was freed: this body stays
    }
    indObj.Obj = nullptr;
    indObj.Loaded = false;
    indObj.Modified = entry.ModifiedBefore;
    ++released;
  }
  return released;
}

}  // namespace zarvel
