// Name trees, number trees and rectangles: small views over PDF objects.
//
// Name trees map byte-string keys to values (named destinations, embedded
// files, document scripts); number trees map integers to values (page
// labels). Both come from files, so every walk is bounded: a "Kids" chain
// that loops or nests deeper than kMaxTreeDepth ends the walk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelStructure.h"

namespace zarvel {

inline constexpr int32_t kMaxTreeDepth = 64;

// The value stored for `key` in the name tree below `node` (as stored: a
// reference is not followed), or nil. Within a leaf the last equal key wins;
// "Kids" are entered only through the kid whose "Limits" hold the key.
TPDFObject* NameTreeLookup(TPDFDictionary* node, std::string_view key);

// One pair of a name-tree leaf, where it stands: the leaf's "Names" array
// and the position of the key (a string, or a reference to one); the value
// follows it. Changing the pair through the leaf changes the tree.
struct TNameTreePair {
  TPDFArray* Leaf = nullptr;
  int32_t Position = 0;

  const std::string& Key() const;
  TPDFObject* Value() const { return Leaf->GetItem(Position + 1); }
};

// Every pair of the name tree below `node`, in tree order. Each node and
// each "Names" array is read once, and kids nested deeper than
// kMaxTreeDepth are skipped, so loops and shared nodes cost no more than the
// objects themselves.
std::vector<TNameTreePair> NameTreePairs(TPDFDictionary* node);
// The same as (key, value) pairs (values as stored).
std::vector<std::pair<std::string, TPDFObject*>> NameTreeEntries(TPDFDictionary* node);

// Sets `key` to `value` in the flat "Nums" array of `dict`, keeping the keys
// ascending; an equal key has its value replaced.
void NumberTreeSet(TPDFDictionary* dict, int32_t key, TPDFObject* value);

// The (key, value) pairs of the flat "Nums" array of `dict`, in array order.
// Only the even positions hold keys: a value that happens to be a number is
// never taken for one.
std::vector<std::pair<int32_t, TPDFObject*>> NumberTreeList(TPDFDictionary* dict);

// Every (key, value) pair of the number tree below `dict`, "Nums" of each
// node and then its "Kids", in tree order (values as stored). Kids that loop
// or nest too deeply are skipped.
std::vector<std::pair<int32_t, TPDFObject*>> NumberTreeEntries(TPDFDictionary* dict);

// An ordered map over a name-tree node that keeps its pairs in its own
// "Names" array (one leaf, no "Kids"). Positions are the item index of the
// key in that array, so a tree of any size is addressed.
class TPDFNameTree {
public:
  // A root without "Names" and "Kids" gets an empty "Names" array first.
  TPDFNameTree(TPDFStructure& store, TPDFDictionary* root);

  TPDFDictionary* Root() const { return fRoot; }
  bool HasNames() const { return fHasNames; }
  // Number of string keys.
  int32_t Count() const;
  // The `n`-th string key (from 1); empty when there are fewer.
  std::string GetKey(int32_t n) const;
  // Position of the last pair with this key whose value is a reference; -1.
  int32_t Find(std::string_view key) const;
  // The value at Find (not resolved), or nil.
  TPDFObject* GetValue(std::string_view key) const;
  bool ContainsKey(std::string_view key) const;
  // Inserts after the last pair whose key is lower (byte order), so an equal
  // key already there comes after the new pair.
  void Add(std::string_view key, TPDFObject* value);
  // Removes the pair at Find; false when there is none.
  bool Remove(std::string_view key);

private:
  TPDFStructure& fStore;
  TPDFDictionary* fRoot;
  TPDFArray* fLeaf = nullptr;
  bool fHasNames = false;
};

// The four numbers of a rectangle array in the roles left, bottom, right,
// top, whatever order the corners were written in. Invalid unless the array
// holds exactly four direct numbers.
class TPDFRectangle {
public:
  explicit TPDFRectangle(TPDFArray* array);

  bool IsValid() const { return fSource != nullptr; }
  TPDFArray* Source() const { return fSource; }
  // All read 0 on an invalid rectangle.
  double Left() const { return Value(fLeft); }
  double Bottom() const { return Value(fBottom); }
  double Right() const { return Value(fRight); }
  double Top() const { return Value(fTop); }
  double Width() const { return Right() - Left(); }
  double Height() const { return Top() - Bottom(); }
  // 0 left, 1 top, 2 width, 3 height, 4 right, 5 bottom (index modulo 128);
  // 0 for any other index.
  double GetValue(int32_t index) const;
  // Each changes the array item in that role; nothing on an invalid rectangle.
  void SetLeft(double value) { Set(fLeft, value); }
  void SetBottom(double value) { Set(fBottom, value); }
  void SetRight(double value) { Set(fRight, value); }
  void SetTop(double value) { Set(fTop, value); }

private:
  static double Value(const TPDFNumeric* number) { return number ? number->GetValue() : 0; }
  static void Set(TPDFNumeric* number, double value) {
    if (number) number->SetValue(value);
  }

  TPDFArray* fSource = nullptr;
  TPDFNumeric* fLeft = nullptr;
  TPDFNumeric* fBottom = nullptr;
  TPDFNumeric* fRight = nullptr;
  TPDFNumeric* fTop = nullptr;
};

}  // namespace zarvel
