/*
 * Tests name-tree and number-tree lookup and editing, the flat TPDFNameTree wrapper, and
 * TPDFRectangle, all built from PDF text parsed into one TPDFStructure. Indirect references
 * resolve through the store's OnResolve hook to objects registered with Define. A test must
 * therefore Define each referenced object before the lookup that follows it. The checks cover
 * sorted insertion, duplicate keys, cycles and depth limits.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/ZarvelNameTree.h"
#include "core/ZarvelParser.h"

namespace zarvel {
namespace {

// A store whose references resolve to objects parsed from PDF text.
class NameTreeTest : public ::testing::Test {
protected:
  // Object numbers that were never defined resolve to null, which lets tests probe dangling
  // references. The generation number is ignored.
  NameTreeTest() {
    store.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
      auto it = objects.find(number);
      return it == objects.end() ? nullptr : it->second;
    };
  }
  // Parses one object from the start of the text and discards the consumed count.
  TPDFObject* Parse(std::string_view text) {
    int32_t consumed = 0;
    return ParsePDFObjectAt(store, text, consumed);
  }
  TPDFDictionary* Dict(std::string_view text) { return As<TPDFDictionary>(Parse(text)); }
  // Defining the same number again replaces the earlier object.
  void Define(int32_t number, std::string_view text) { objects[number] = Parse(text); }
  // Turns a null result into "nil" so that missing and present values compare as strings in one
  // table.
  static std::string TextOf(TPDFObject* obj) { return obj ? obj->Text() : "nil"; }

  TPDFStructure store;
  std::map<int32_t, TPDFObject*> objects;
};

// Kid 3 holds key e twice, and the expected value 6 comes from the later pair. Key x lies outside
// every kid's Limits.
TEST_F(NameTreeTest, LookupInLeafAndThroughKids) {
  Define(2, "<< /Limits [(a) (c)] /Names [(a) 1 (b) 2 (c) 3] >>");
  Define(3, "<< /Limits [(d) (f)] /Names [(d) 4 (e) 5 (e) 6] >>");
  TPDFDictionary* root = Dict("<< /Kids [2 0 R 3 0 R] >>");
  struct {
    const char* key;
    const char* value;
  } cases[] = {{"b", "2"}, {"e", "6"}, {"c", "3"}, {"x", "nil"}, {"", "nil"}};
  for (const auto& c : cases) EXPECT_EQ(TextOf(NameTreeLookup(root, c.key)), c.value) << c.key;

  // A node with both Names and Kids is searched through Kids only, so the empty Kids array hides
  // the pair (a) 1.
  EXPECT_EQ(TextOf(NameTreeLookup(Dict("<< /Names [(a) 1] /Kids [] >>"), "a")), "nil");
  EXPECT_EQ(TextOf(NameTreeLookup(Dict("<< >>"), "a")), "nil");
  EXPECT_EQ(NameTreeLookup(nullptr, "a"), nullptr);
}

// Both a kid that points back at itself and a chain of 2 * kMaxTreeDepth links must end the search
// with null. The chain's leaf does hold m, so the null result shows that the depth cap stopped the
// search.
TEST_F(NameTreeTest, LookupEndsOnCyclesAndDeepChains) {
  // A kid whose kids point back at it, and a chain far deeper than any real tree.
  Define(2, "<< /Limits [(a) (z)] /Kids [2 0 R] >>");
  EXPECT_EQ(NameTreeLookup(Dict("<< /Kids [2 0 R] >>"), "m"), nullptr);
  // Each object n points to object n + 1. The last link is the leaf defined on the next line.
  for (int32_t n = 10; n < 10 + 2 * kMaxTreeDepth; ++n)
    Define(n, "<< /Limits [(a) (z)] /Kids [" + std::to_string(n + 1) + " 0 R] >>");
  Define(10 + 2 * kMaxTreeDepth, "<< /Limits [(a) (z)] /Names [(m) 1] >>");
  EXPECT_EQ(NameTreeLookup(Dict("<< /Kids [10 0 R] >>"), "m"), nullptr);
}

// NumberTreeSet inserts keys in ascending order, including negative keys and keys beyond either
// end. For an existing key it replaces the value, so 0 becomes /D. A dictionary without Nums gets
// a new array.
TEST_F(NameTreeTest, NumberTreeKeepsKeysAscending) {
  TPDFDictionary* dict = Dict("<< /Nums [0 /A 10 /B] >>");
  NumberTreeSet(dict, 5, store.NewName("C"));
  EXPECT_EQ(dict->GetValue("Nums")->Text(), "[ 0 /A 5 /C 10 /B ]");
  NumberTreeSet(dict, 0, store.NewName("D"));
  NumberTreeSet(dict, 20, store.NewName("E"));
  NumberTreeSet(dict, -1, store.NewName("F"));
  EXPECT_EQ(dict->GetValue("Nums")->Text(), "[ -1 /F 0 /D 5 /C 10 /B 20 /E ]");

  TPDFDictionary* empty = Dict("<< >>");
  NumberTreeSet(empty, 5, store.NewName("C"));
  EXPECT_EQ(empty->GetValue("Nums")->Text(), "[ 5 /C ]");
}

// Nums is read strictly as key-value pairs, so numbers in value slots, such as 7 and 3, are never
// matched as keys. A trailing key with no value, as in [1], yields no pair.
TEST_F(NameTreeTest, NumberValuesAreNeverTakenForKeys) {
  TPDFDictionary* dict = Dict("<< /Nums [0 7 10 3] >>");
  auto pairs = NumberTreeList(dict);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, 0);
  EXPECT_EQ(pairs[1].first, 10);
  EXPECT_EQ(pairs[1].second->Text(), "3");
  // Setting key 7 must not replace the value after the number 7.
  NumberTreeSet(dict, 7, store.NewName("X"));
  EXPECT_EQ(dict->GetValue("Nums")->Text(), "[ 0 7 7 /X 10 3 ]");
  EXPECT_TRUE(NumberTreeList(Dict("<< /Nums [1] >>")).empty());
}

// Add keeps keys in byte order whatever order they arrive in. HasNames is true even on an empty
// root. Find gives the key's index in the Names array only when its value is a reference, and -1
// otherwise. ContainsKey and GetValue accept any value. GetKey takes an array index, so 2 is key
// b, and an index past the end gives an empty string. Remove reports false once the key is gone.
TEST_F(NameTreeTest, FlatTreeKeepsByteOrderAndFindsReferencesOnly) {
  TPDFDictionary* root = Dict("<< >>");
  TPDFNameTree tree(store, root);
  EXPECT_TRUE(tree.HasNames());
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.Find("a"), -1);
  // The key's character code serves as the object number, which is why (a) is followed by 97 0 R.
  for (const char* key : {"b", "a", "c"}) tree.Add(key, store.NewIndRef(key[0], 0));
  tree.Add("d", store.NewName("Direct"));
  EXPECT_EQ(root->GetValue("Names")->Text(), "[ (a) 97 0 R (b) 98 0 R (c) 99 0 R (d) /Direct ]");
  EXPECT_EQ(tree.Count(), 4);
  EXPECT_EQ(tree.GetKey(2), "b");
  EXPECT_EQ(tree.GetKey(5), "");
  EXPECT_EQ(tree.Find("d"), -1);  // the value is not a reference
  EXPECT_TRUE(tree.ContainsKey("d"));
  EXPECT_EQ(TextOf(tree.GetValue("c")), "99 0 R");
  EXPECT_TRUE(tree.Remove("b"));
  EXPECT_FALSE(tree.Remove("b"));
  EXPECT_EQ(root->GetValue("Names")->Text(), "[ (a) 97 0 R (c) 99 0 R (d) /Direct ]");
}

// 70000 pairs need array indices above 65535. Find returns the last key's array index, 2 * 69999 =
// 139998.
TEST_F(NameTreeTest, FlatTreeAddressesMoreThan65535Pairs) {
  TPDFNameTree tree(store, Dict("<< >>"));
  constexpr int32_t kPairs = 70000;
  std::string key = "k00000";
  for (int32_t i = 0; i < kPairs; ++i) {
    std::string digits = std::to_string(i);
    // Zero-pads i to five digits so that byte order matches numeric order; for example, 42 becomes
    // k00042.
    key.replace(1, 5, std::string(5 - digits.size(), '0') + digits);
    tree.Add(key, store.NewIndRef(i + 1, 0));  // ascending keys go to the end
  }
  EXPECT_EQ(tree.Count(), kPairs);
  EXPECT_EQ(tree.Find("k69999"), 2 * (kPairs - 1));
  EXPECT_EQ(TextOf(tree.GetValue("k69999")), "70000 0 R");
}

// Left and Bottom are the smaller values of each coordinate pair and Right and Top the larger,
// whatever their array slots. GetValue reads a raw slot and gives 0 past the end. SetLeft writes
// to the slot that holds the left value, here index 2.
TEST_F(NameTreeTest, RectangleRolesFollowValues) {
  auto* array = As<TPDFArray>(Parse("[612 792 0 0]"));
  TPDFRectangle rect(array);
  ASSERT_TRUE(rect.IsValid());
  EXPECT_EQ(rect.Left(), 0);
  EXPECT_EQ(rect.Bottom(), 0);
  EXPECT_EQ(rect.Right(), 612);
  EXPECT_EQ(rect.Top(), 792);
  EXPECT_EQ(rect.GetValue(2), 612);
  EXPECT_EQ(rect.GetValue(3), 792);
  EXPECT_EQ(rect.GetValue(6), 0);
  rect.SetLeft(10);
  EXPECT_EQ(array->Text(), "[ 612 792 10 0 ]");

  // A rectangle is invalid if it has fewer than four entries or any entry that is not a number.
  // The text 4 0 R parses as a single reference, which is not a number.
  for (const char* text : {"[1 2 3]", "[1 2 3 4 0 R]", "[1 2 3 (x)]"})
    EXPECT_FALSE(TPDFRectangle(As<TPDFArray>(Parse(text))).IsValid()) << text;
  EXPECT_FALSE(TPDFRectangle(nullptr).IsValid());
}

}  // namespace
}  // namespace zarvel
