/*
 * Reads and edits PDF name trees, number trees and rectangle arrays. A name lookup descends one
 * kid at a time by its "Limits" and carries the path of nodes it has visited, so a loop back up
 * the tree ends it. The collecting walks keep a visited set and stop at a depth of kMaxTreeDepth.
 * TPDFNameTree and NumberTreeSet edit one flat array on the given dictionary, inserting each key
 * after the last lower one. TPDFRectangle keeps pointers to the four numeric items, so its setters
 * write into the array.
 */
#include "core/ZarvelNameTree.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace zarvel {

namespace {

const TPDFString* KeyAt(const TPDFArray& names, int32_t index) {
  return As<TPDFString>(names.GetItem(index));
}

// True when the kid's "Limits" are two strings with low <= key <= high.
bool LimitsHold(const TPDFDictionary& kid, std::string_view key) {
  // Both limits are resolved, so either may be a reference; the comparison is byte order, so the
  // key "b" falls inside ("a", "c").
  auto* limits = As<TPDFArray>(Resolved(kid.GetValue("Limits")));
  if (!limits || limits->Count() != 2) return false;
  auto* low = As<TPDFString>(Resolved(limits->GetItem(0)));
  auto* high = As<TPDFString>(Resolved(limits->GetItem(1)));
  return low && high && std::string_view(low->GetValue()) <= key && key <= std::string_view(high->GetValue());
}

TPDFObject* LookupBelow(TPDFDictionary* node, std::string_view key, std::vector<const TPDFDictionary*>& path) {
  if (!node || path.size() >= static_cast<size_t>(kMaxTreeDepth)) return nullptr;
  if (std::find(path.begin(), path.end(), node) != path.end()) return nullptr;  // a loop back up the tree
  TPDFObject* kidsValue = node->GetValue("Kids");
  TPDFObject* namesValue = node->GetValue("Names");
  // A node must have exactly one of "Names" and "Kids"; a node with both or neither yields nil.
  if ((kidsValue == nullptr) == (namesValue == nullptr)) return nullptr;

  if (auto* names = As<TPDFArray>(Resolved(namesValue))) {
    TPDFObject* found = nullptr;
    // The scan does not stop at a match, so ["a" 1 "a" 2] yields 2; an odd trailing key is never
    // read.
    for (int32_t i = 0; i + 1 < names->Count(); i += 2) {
      const TPDFString* k = KeyAt(*names, i);
      if (k && k->GetValue() == key) found = names->GetItem(i + 1);
    }
    return found;
  }
  auto* kids = As<TPDFArray>(Resolved(kidsValue));
  if (!kids) return nullptr;
  // The path is never popped, because at most one kid is entered per level and its result is
  // returned at once.
  path.push_back(node);
  for (TPDFObject* item : kids->Items()) {
    // Only kids written as indirect references are followed; a direct kid dictionary is skipped.
    if (!As<TPDFIndRef>(item)) continue;
    auto* kid = As<TPDFDictionary>(Resolved(item));
    // The first kid whose limits hold decides: if the key is absent below it, later kids with
    // overlapping limits are not tried.
    if (kid && LimitsHold(*kid, key)) return LookupBelow(kid, key, path);
  }
  return nullptr;
}

// A key as the pair walk takes it: a string, directly or through one reference.
const TPDFString* PairKey(const TPDFArray& names, int32_t index) {
  return ResolvedAs<TPDFString>(names.GetItem(index));
}

// Collects pairs depth-first; the two sets let each node and each leaf array contribute once,
// however many parents reach it.
class TPairWalk {
public:
  std::vector<TNameTreePair> Pairs;

  void Walk(TPDFDictionary* node, int32_t depth) {
    if (!node || depth >= kMaxTreeDepth || !fNodes.insert(node).second) return;
    auto* names = ResolvedAs<TPDFArray>(node->GetValue("Names"));
    if (names && fLeaves.insert(names).second) {
      for (int32_t i = 0; i + 1 < names->Count(); i += 2)
        if (PairKey(*names, i)) Pairs.push_back({names, i});
    }
    if (auto* kids = ResolvedAs<TPDFArray>(node->GetValue("Kids"))) {
      // Unlike the lookup, direct and referenced kid dictionaries are both followed.
      for (TPDFObject* kid : kids->Items()) Walk(ResolvedAs<TPDFDictionary>(kid), depth + 1);
    }
  }

private:
  std::unordered_set<const TPDFDictionary*> fNodes;
  std::unordered_set<const TPDFArray*> fLeaves;
};

int32_t IntegerOf(const TPDFNumeric& number) {
  // Out-of-range integers saturate: a key of 5000000000 becomes 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(number.GetInteger(), INT32_MIN, INT32_MAX));
}

// The bounded walk of the name-tree pairs, over "Nums" arrays.
void CollectNumbers(TPDFDictionary* node, int32_t depth, std::unordered_set<const TPDFDictionary*>& visited,
                    std::vector<std::pair<int32_t, TPDFObject*>>& entries) {
  if (!node || depth >= kMaxTreeDepth || !visited.insert(node).second) return;
  if (auto* nums = As<TPDFArray>(Resolved(node->GetValue("Nums")))) {
    // A non-numeric key skips its pair; the value is kept as stored, unresolved.
    for (int32_t i = 0; i + 1 < nums->Count(); i += 2)
      if (auto* k = As<TPDFNumeric>(Resolved(nums->GetItem(i))))
        entries.emplace_back(IntegerOf(*k), nums->GetItem(i + 1));
  }
  if (auto* kids = As<TPDFArray>(Resolved(node->GetValue("Kids")))) {
    for (TPDFObject* kid : kids->Items())
      CollectNumbers(As<TPDFDictionary>(Resolved(kid)), depth + 1, visited, entries);
  }
}

}  // namespace

TPDFObject* NameTreeLookup(TPDFDictionary* node, std::string_view key) {
  std::vector<const TPDFDictionary*> path;
  return LookupBelow(node, key, path);
}

// Valid only while the key item still resolves to a string, as it did when NameTreePairs recorded
// the pair.
const std::string& TNameTreePair::Key() const { return PairKey(*Leaf, Position)->GetValue(); }

std::vector<TNameTreePair> NameTreePairs(TPDFDictionary* node) {
  TPairWalk walk;
  walk.Walk(node, 0);
  return std::move(walk.Pairs);
}

std::vector<std::pair<std::string, TPDFObject*>> NameTreeEntries(TPDFDictionary* node) {
  std::vector<std::pair<std::string, TPDFObject*>> entries;
  for (const TNameTreePair& pair : NameTreePairs(node)) entries.emplace_back(pair.Key(), pair.Value());
  return entries;
}

// A null dict or value changes nothing. Example: with "Nums" [1 x 5 y], setting 3 leaves
// lastSmaller at 0 and inserts at 2, giving [1 x 3 v 5 y].
void NumberTreeSet(TPDFDictionary* dict, int32_t key, TPDFObject* value) {
  if (!dict || !value) return;
  auto* nums = As<TPDFArray>(Resolved(dict->GetValue("Nums")));
  TPDFStructure& store = *dict->Owner();
  if (!nums) {
    nums = store.NewArray();
    dict->SetValue("Nums", nums);
  }
  int32_t lastSmaller = -2;
  for (int32_t i = 0; i + 1 < nums->Count(); i += 2) {
    auto* k = As<TPDFNumeric>(Resolved(nums->GetItem(i)));
    if (!k) continue;
    int32_t current = IntegerOf(*k);
    if (current == key) {
      nums->PutItem(i + 1, value);
      return;
    }
    if (current < key) lastSmaller = i;
  }
  // Inserting the value and then the key at the same index puts the key before it.
  nums->Insert(lastSmaller + 2, value);
  nums->Insert(lastSmaller + 2, store.NewNumeric(key));
}

std::vector<std::pair<int32_t, TPDFObject*>> NumberTreeList(TPDFDictionary* dict) {
  std::vector<std::pair<int32_t, TPDFObject*>> pairs;
  auto* nums = dict ? As<TPDFArray>(Resolved(dict->GetValue("Nums"))) : nullptr;
  if (!nums) return pairs;
  for (int32_t i = 0; i + 1 < nums->Count(); i += 2) {
    if (auto* k = As<TPDFNumeric>(Resolved(nums->GetItem(i)))) pairs.emplace_back(IntegerOf(*k), nums->GetItem(i + 1));
  }
  return pairs;
}

std::vector<std::pair<int32_t, TPDFObject*>> NumberTreeEntries(TPDFDictionary* dict) {
  std::vector<std::pair<int32_t, TPDFObject*>> entries;
  std::unordered_set<const TPDFDictionary*> visited;
  CollectNumbers(dict, 0, visited, entries);
  return entries;
}

// ---- TPDFNameTree

TPDFNameTree::TPDFNameTree(TPDFStructure& store, TPDFDictionary* root) : fStore(store), fRoot(root) {
  if (!fRoot) return;
  if (!fRoot->GetValue("Names") && !fRoot->GetValue("Kids")) fRoot->SetValue("Names", fStore.NewArray());
  // fHasNames is true whenever the entry exists, even if it is not an array; then, or with only
  // "Kids", fLeaf stays nil and every member reports empty or does nothing.
  fHasNames = fRoot->GetValue("Names") != nullptr;
  fLeaf = As<TPDFArray>(Resolved(fRoot->GetValue("Names")));
}

int32_t TPDFNameTree::Count() const {
  if (!fLeaf) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < fLeaf->Count(); i += 2) count += KeyAt(*fLeaf, i) != nullptr;
  return count;
}

std::string TPDFNameTree::GetKey(int32_t n) const {
  if (!fLeaf || n < 1) return {};
  for (int32_t i = 0; i < fLeaf->Count(); i += 2) {
    const TPDFString* key = KeyAt(*fLeaf, i);
    if (key && --n == 0) return key->GetValue();
  }
  return {};
}

int32_t TPDFNameTree::Find(std::string_view key) const {
  int32_t found = -1;
  if (!fLeaf) return found;
  for (int32_t i = 0; i + 1 < fLeaf->Count(); i += 2) {
    const TPDFString* k = KeyAt(*fLeaf, i);
    // Only a value item that is itself a reference qualifies, and the last match wins: in ["k" 5
    // "k" ref] Find returns 2.
    if (k && k->GetValue() == key && As<TPDFIndRef>(fLeaf->GetItem(i + 1))) found = i;
  }
  return found;
}

TPDFObject* TPDFNameTree::GetValue(std::string_view key) const {
  int32_t position = Find(key);
  return position < 0 ? nullptr : fLeaf->GetItem(position + 1);
}

bool TPDFNameTree::ContainsKey(std::string_view key) const {
  if (!fLeaf) return false;
  for (int32_t i = 0; i < fLeaf->Count(); i += 2) {
    const TPDFString* k = KeyAt(*fLeaf, i);
    // Any value type counts here, so ContainsKey can be true while Find returns -1.
    if (k && k->GetValue() == key) return true;
  }
  return false;
}

void TPDFNameTree::Add(std::string_view key, TPDFObject* value) {
  if (!fLeaf || !value) return;
  // Scanning from the end finds the last lower key first, and keeps adding
  // keys in ascending order (the common case) constant-time.
  int32_t insertAt = 0;
  // Starts at the last even index: a count of 5 gives 2, while 0 or 1 gives -2, so the pair goes
  // first.
  for (int32_t i = (fLeaf->Count() - 2) & ~1; i >= 0; i -= 2) {
    const TPDFString* k = KeyAt(*fLeaf, i);
    if (k && std::string_view(k->GetValue()) < key) {
      insertAt = i + 2;
      break;
    }
  }
  fLeaf->Insert(insertAt, value);
  fLeaf->Insert(insertAt, fStore.NewString(key, false));
}

bool TPDFNameTree::Remove(std::string_view key) {
  int32_t position = Find(key);
  if (position < 0) return false;
  // The second delete at the same position removes the value, which shifted down into the key's
  // place.
  fLeaf->Delete(position);
  fLeaf->Delete(position);
  return true;
}

// ---- TPDFRectangle

TPDFRectangle::TPDFRectangle(TPDFArray* array) {
  if (!array || array->Count() != 4) return;
  std::array<TPDFNumeric*, 4> numbers{};
  for (int32_t i = 0; i < 4; ++i) {
    numbers[i] = As<TPDFNumeric>(array->GetItem(i));
    if (!numbers[i]) return;
  }
  fSource = array;
  fLeft = numbers[0];
  fBottom = numbers[1];
  fRight = numbers[2];
  fTop = numbers[3];
  // Example: [10 0 0 5] gives left 0 and right 10; a later setter can undo this order.
  if (fLeft->GetValue() > fRight->GetValue()) std::swap(fLeft, fRight);
  if (fBottom->GetValue() > fTop->GetValue()) std::swap(fBottom, fTop);
}

double TPDFRectangle::GetValue(int32_t index) const {
  // A negative index leaves a negative remainder and falls to 0; 130 reads as 2, the width.
  switch (index % 128) {
    case 0: return Left();
    case 1: return Top();
    case 2: return Width();
    case 3: return Height();
    case 4: return Right();
    case 5: return Bottom();
    default: return 0;
  }
}

}  // namespace zarvel
