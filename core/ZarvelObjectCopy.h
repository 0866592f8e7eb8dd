// Copying object graphs from one document into another (or into itself).
//
// Merging documents, copying page ranges and unsharing content streams all
// need the same thing: a value of a source document rebuilt in the target's
// object store, with every indirect object it reaches copied once and every
// reference pointing at the copy. Objects are copied structurally, store to
// store; a stream keeps its data as stored, filters and all.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/ZarvelDocument.h"

namespace zarvel {

class TPDFObjectCopier {
public:
  // What a reference to a source object becomes when the caller decides
  // instead of the copier (a page that is not copied, a page copied
  // elsewhere): a new object in the target's store. Returning nil leaves the
  // reference to the copier.
  using TReferenceHook = std::function<TPDFObject*(int32_t number, int32_t generation)>;

  TPDFObjectCopier(TPDFDocument& source, TPDFDocument& target) : fSource(source), fTarget(target) {}

  TReferenceHook OnReference;

  // A copy of `value` in the target's store. Indirect objects it reaches are
  // given numbers at once and filled by Finish(), so that chains of any
  // length never deepen the call stack.
  TPDFObject* Copy(const TPDFObject* value);
  // Copies the body of every indirect object reached so far (and of those
  // they reach in turn).
  void Finish();
  // The target object number of a source object, made (empty until Finish)
  // when it was not copied yet; a reference to nothing becomes null there.
  std::pair<int32_t, int32_t> Map(int32_t number, int32_t generation);
  // Binds a source object to an existing target object, which is then never
  // filled by the copier.
  void Bind(int32_t number, int32_t generation, int32_t targetNumber, int32_t targetGeneration);
  // The target numbers of a source object copied or bound so far.
  bool Find(int32_t number, int32_t generation, std::pair<int32_t, int32_t>& target) const;

private:
  struct TPending {
    TPDFIndObj* Source;
    TPDFIndObj* Target;
  };
  static uint64_t Key(int32_t number, int32_t generation) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) | static_cast<uint32_t>(generation);
  }
  TPDFObject* CopyReference(int32_t number, int32_t generation);
  TPDFObject* CopyBody(TPDFIndObj& source);
  void RemapReferences(TPDFObject* value);
  TPDFObject* Remap(TPDFIndRef& ref);

  TPDFDocument& fSource;
  TPDFDocument& fTarget;
  std::unordered_map<uint64_t, std::pair<int32_t, int32_t>> fMap;
  std::deque<TPending> fPending;
};

}  // namespace zarvel
