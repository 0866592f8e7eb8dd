#include "core/ZarvelObjectCopy.h"

namespace zarvel {

std::pair<int32_t, int32_t> TPDFObjectCopier::Map(int32_t number, int32_t generation) {
  const uint64_t key = Key(number, generation);
  if (auto found = fMap.find(key); found != fMap.end()) return found->second;
  TPDFIndObj* target = fTarget.NewIndObj(nullptr);
  std::pair<int32_t, int32_t> numbers{target->ObjectNumber, target->Generation};
  fMap.emplace(key, numbers);
  // Entered in the map before its body is copied, so that cycles end here.
  if (TPDFIndObj* source = fSource.FindIndObj(number, generation)) fPending.push_back({source, target});
  return numbers;
}

void TPDFObjectCopier::Bind(int32_t number, int32_t generation, int32_t targetNumber, int32_t targetGeneration) {
  fMap[Key(number, generation)] = {targetNumber, targetGeneration};
}

bool TPDFObjectCopier::Find(int32_t number, int32_t generation, std::pair<int32_t, int32_t>& target) const {
  auto found = fMap.find(Key(number, generation));
  if (found == fMap.end()) return false;
  target = found->second;
  return true;
}

TPDFObject* TPDFObjectCopier::CopyReference(int32_t number, int32_t generation) {
  if (OnReference) {
    if (TPDFObject* replacement = OnReference(number, generation)) return replacement;
  }
  auto [targetNumber, targetGeneration] = Map(number, generation);
  return fTarget.Store().NewIndRef(targetNumber, targetGeneration);
}

TPDFObject* TPDFObjectCopier::Copy(const TPDFObject* value) {
  TPDFStructure& store = fTarget.Store();
  if (!value) return store.NewNull();
  switch (value->TypeTag()) {
    case ttBoolean: return store.NewBoolean(As<TPDFBoolean>(value)->GetValue());
    case ttNumeric: {
      const auto* number = As<TPDFNumeric>(value);
      return number->Exact() ? store.NewExactNumeric(number->GetValue()) : store.NewNumeric(number->GetValue());
    }
    case ttName: return store.NewName(As<TPDFName>(value)->GetValue());
    case ttString: {
      const auto* text = As<TPDFString>(value);
      return store.NewString(text->GetValue(), text->Hex());
    }
    case ttIndRef: {
      const auto* ref = As<TPDFIndRef>(value);
      return CopyReference(ref->RefNumber(), ref->RefGeneration());
    }
    case ttArray: {
      TPDFArray* copy = store.NewArray();
      const auto* array = As<TPDFArray>(value);
      copy->Reserve(array->Count());
      for (const TPDFObject* item : array->Items()) copy->Add(Copy(item));
      return copy;
    }
    case ttDictionary: {
      TPDFDictionary* copy = store.NewDictionary();
      for (const TPDFPair& pair : As<TPDFDictionary>(value)->Pairs())
        copy->SetValue(pair.Key->GetValue(), Copy(pair.Value));
      return copy;
    }
    case ttStream: {
      const auto* stream = As<TPDFStream>(value);
      auto* dictionary = As<TPDFDictionary>(Copy(stream->Dictionary()));
      return store.NewStreamWith(dictionary ? dictionary : store.NewDictionary(), std::string(stream->Data()));
    }
    default: return store.NewNull();
  }
}

// An object the source never loaded is parsed from its text straight into
// the target's store and renumbered there. Building its tree in the source
// first would double the objects a merge makes and frees, and the source's
// copy would stay in memory until the source is gone.
TPDFObject* TPDFObjectCopier::CopyBody(TPDFIndObj& source) {
  if (fSource.EncryptionStatus() == 0) {
    if (TPDFObject* body = source.ParseTextInto(fTarget.Store())) {
      RemapReferences(body);
      return body;
    }
  }
  return Copy(source.GetObject());
}

// The parser bounds the nesting of what it makes, and so this recursion.
void TPDFObjectCopier::RemapReferences(TPDFObject* value) {
  if (auto* array = As<TPDFArray>(value)) {
    for (int32_t i = 0; i < array->Count(); ++i) {
      TPDFObject* item = array->GetItem(i);
      if (auto* ref = As<TPDFIndRef>(item)) {
        if (TPDFObject* replacement = Remap(*ref)) array->PutItem(i, replacement);
      } else {
        RemapReferences(item);
      }
    }
  } else if (auto* dictionary = As<TPDFDictionary>(value)) {
    for (int32_t i = 0; i < dictionary->Count(); ++i) {
      const TPDFPair pair = dictionary->GetPair(i);
      if (auto* ref = As<TPDFIndRef>(pair.Value)) {
        if (TPDFObject* replacement = Remap(*ref)) dictionary->SetPair(pair.Key, replacement);
      } else {
        RemapReferences(pair.Value);
      }
    }
  } else if (auto* stream = As<TPDFStream>(value)) {
    RemapReferences(stream->Dictionary());
  }
}

// Points the reference at the target's copy in place; or gives the object
// that the caller's hook puts in its stead.
TPDFObject* TPDFObjectCopier::Remap(TPDFIndRef& ref) {
  if (OnReference) {
    if (TPDFObject* replacement = OnReference(ref.RefNumber(), ref.RefGeneration())) return replacement;
  }
  auto [number, generation] = Map(ref.RefNumber(), ref.RefGeneration());
  ref.SetRef(number, generation);
  return nullptr;
}

void TPDFObjectCopier::Finish() {
  while (!fPending.empty()) {
    TPending next = fPending.front();
    fPending.pop_front();
    TPDFObject* body = CopyBody(*next.Source);
    body->SetObjectNumber(next.Target->ObjectNumber, next.Target->Generation);
    next.Target->Obj = body;
  }
}

}  // namespace zarvel
