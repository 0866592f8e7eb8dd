/*
 * Tests TPDFStructure, the store that registers every object it creates and hands out objects by
 * slot, along with its dictionary, array, scalar, stream and reference objects. An object is
 * released only when no registered container holds it, and the objects after it then move down a
 * slot. GetName hands out one shared name object per text. A reference resolves only through the
 * store's OnResolve handler. Across two stores, dictionary copies rebuild their values through
 * text so the new objects belong to the target store.
 */
#include "core/ZarvelStructure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zarvel {
namespace {

// Clear drops every object and also restores Decimals 4, NumberFormat "0.0000" and MultiLine true.
TEST(TPDFStructure, StartsEmptyWithDefaultSettings) {
  TPDFStructure store;
  store.NewDictionary();
  store.Decimals = 6;
  store.MultiLine = false;
  store.Clear();
  EXPECT_EQ(store.ObjectCount(), 0);
  EXPECT_EQ(store.Decimals, 4);
  EXPECT_EQ(store.NumberFormat, "0.0000");
  EXPECT_TRUE(store.MultiLine);
}

// The first object reserves 1000 slots, and 901 objects leave 99 free. Because fewer than 100 are
// free, the 902nd adds another 1000: 902 used plus 999 free makes 1901.
TEST(TPDFStructure, ReserveGrowsInStepsOfAThousand) {
  TPDFStructure store;
  store.NewNull();
  EXPECT_EQ(store.ObjectCount() + store.ReserveCount(), 1000);
  for (int i = 1; i < 901; ++i) store.NewNull();
  EXPECT_EQ(store.ReserveCount(), 99);
  store.NewNull();  // the 902nd finds fewer than 100 free slots
  EXPECT_EQ(store.ObjectCount() + store.ReserveCount(), 1901);
}

TEST(TPDFStructure, GetObjectFollowsRegistrationOrder) {
  TPDFStructure store;
  TPDFObject* a = store.NewNumeric(1);
  TPDFObject* b = store.NewNumeric(2);
  auto* array = store.NewArrayOf(std::vector<TPDFObject*>{a, b});
  // Objects are numbered from 0 in creation order. Indexes outside the range, negative ones
  // included, give nullptr.
  EXPECT_EQ(store.GetObject(0), a);
  EXPECT_EQ(store.GetObject(1), b);
  EXPECT_EQ(store.GetObject(2), array);  // containers after their items
  EXPECT_EQ(store.GetObject(3), nullptr);
  EXPECT_EQ(store.GetObject(-1), nullptr);
}

TEST(TPDFStructure, ReleaseFreesOnlyWhatNothingHolds) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  TPDFObject* held = store.NewNumeric(7);
  auto* array = store.NewArray();
  array->Add(held);
  int32_t count = store.ObjectCount();

  // Releasing an object that a container holds changes nothing. The dictionary nothing holds is
  // removed, and the numeric moves from slot 1 to slot 0.
  store.ReleaseObject(held);  // the array holds it
  EXPECT_EQ(store.ObjectCount(), count);
  store.ReleaseObject(dict);  // top level, nothing holds it
  EXPECT_EQ(store.ObjectCount(), count - 1);
  EXPECT_EQ(store.GetObject(0), held);  // later slots moved down
}

TEST(TPDFStructure, ChildrenOfAReleasedContainerStayUntilReleasedThemselves) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  auto* child = store.NewArray();
  dict->SetValue("Kids", child);
  int32_t count = store.ObjectCount();
  // Releasing a container does not release what it holds; the child becomes free to release only
  // once its holder is gone.
  dict->Release();
  EXPECT_EQ(store.ObjectCount(), count - 1);
  store.ReleaseObject(child);  // nothing registered holds it any more
  EXPECT_EQ(store.ObjectCount(), count - 2);
}

TEST(TPDFStructure, ReleaseOfASharedNameOrForeignObjectDoesNothing) {
  TPDFStructure store, other;
  TPDFName* shared = store.GetName("Rotate");
  TPDFObject* foreign = other.NewNull();
  int32_t count = store.ObjectCount();
  // A shared name, an object from another store and nullptr are all ignored, and the other store's
  // object stays there.
  store.ReleaseObject(shared);
  store.ReleaseObject(foreign);
  store.ReleaseObject(nullptr);
  EXPECT_EQ(store.ObjectCount(), count);
  EXPECT_EQ(other.ObjectCount(), 1);
}

TEST(TPDFStructure, ReleaseInAnyOrderKeepsTheRestInOrder) {
  TPDFStructure store;
  std::vector<TPDFObject*> objects;
  for (int i = 0; i < 500; ++i) objects.push_back(store.NewNumeric(i));
  // Releasing every even-numbered object leaves the odd ones in order, so slot i holds the value
  // 2i + 1.
  for (int i = 0; i < 500; i += 2) store.ReleaseObject(objects[i]);
  ASSERT_EQ(store.ObjectCount(), 250);
  for (int i = 0; i < 250; ++i) {
    auto* number = As<TPDFNumeric>(store.GetObject(i));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetValue(), 2 * i + 1);
  }
}

TEST(TPDFStructure, CyclicContainersReleaseWithoutRecursion) {
  TPDFStructure store;
  auto* a = store.NewDictionary();
  auto* b = store.NewDictionary();
  a->SetValue("Next", b);
  b->SetValue("Next", a);
  int32_t count = store.ObjectCount();
  // a and b hold each other, so neither can go. Removing b's Next frees a. b stays, held by a's
  // Next.
  a->Release();  // held by b: stays
  b->Release();
  EXPECT_EQ(store.ObjectCount(), count);
  b->Remove("Next");
  a->Release();
  EXPECT_EQ(store.ObjectCount(), count - 1);
}

TEST(TPDFStructure, ListedKeysShareOneNameObject) {
  TPDFStructure store;
  auto* first = store.NewDictionary();
  auto* second = store.NewDictionary();
  first->SetValue("Type", store.NewName("Page"));
  second->SetValue("Type", store.NewName("Pages"));
  first->SetValue("Rotate", store.NewNumeric(90));
  second->SetValue("Rotate", store.NewNumeric(0));
  // The "Type" keys of both dictionaries are one object. Each "Rotate" key is a separate object,
  // yet both report Shared().
  EXPECT_EQ(first->GetPair(0).Key, second->GetPair(0).Key);
  EXPECT_NE(first->GetPair(1).Key, second->GetPair(1).Key);
  EXPECT_TRUE(first->GetPair(1).Key->Shared());
  EXPECT_TRUE(second->GetPair(1).Key->Shared());
}

TEST(TPDFStructure, SharedKeyIsTheFirstRegisteredNameOfThatText) {
  TPDFStructure store;
  TPDFName* early = store.NewName("Font");
  EXPECT_FALSE(early->Shared());
  // The first registered name with a text becomes the shared one only when GetName finds it.
  EXPECT_EQ(store.GetName("Font"), early);
  EXPECT_TRUE(early->Shared());

  // Renaming the shared object sends the next lookup to the remaining names.
  TPDFName* later = store.NewName("Type");
  TPDFName* type = store.GetName("Type");
  EXPECT_EQ(type, later);
  type->SetValue("Other");
  // Renaming the shared object takes it out of the lookup, so GetName returns a different object
  // whose text is still "Type".
  TPDFName* again = store.GetName("Type");
  EXPECT_NE(again, type);
  EXPECT_EQ(again->GetValue(), "Type");
}

TEST(TPDFStructure, InternedListIsMatchedAsBracketedText) {
  struct {
    const char* text;
    bool listed;
  } cases[] = {{"Goto", true},        {"GoTo", false},  {"Type", true},  {"Image", false},
               {"Type][Subtype", true}, {"", false},    {"oKZV", true},  {"Length", true}};
  // The match is case-sensitive ("Goto" is listed, "GoTo" is not). Because the text is matched in
  // its brackets, "Type][Subtype" also matches and the empty string does not.
  for (const auto& c : cases) EXPECT_EQ(IsInternedName(c.text), c.listed) << c.text;
}

TEST(TPDFStructure, OffsetReferencesMovesEveryReference) {
  TPDFStructure store;
  auto* ref = store.NewIndRef(5, 2);
  auto* array = store.NewArrayOf(std::vector<TPDFObject*>{store.NewIndRef(7, 0)});
  // Every reference, including one inside an array, moves up by 10. With true, generation 2
  // becomes 0.
  store.OffsetReferences(10, true);
  EXPECT_EQ(ref->RefNumber(), 15);
  EXPECT_EQ(ref->RefGeneration(), 0);
  EXPECT_EQ(As<TPDFIndRef>(array->GetItem(0))->RefNumber(), 17);
}

// ---------------------------------------------------------------------------
// Dictionaries

TEST(TPDFDictionary, MissingKeysGiveNilOrTheDefault) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  dict->SetValue("S", store.NewString("12", false));
  dict->SetValue("Ref", store.NewIndRef(3, 0));
  EXPECT_EQ(dict->GetValue("Nope"), nullptr);
  EXPECT_EQ(dict->GetValue("Nope", true), nullptr);
  EXPECT_EQ(dict->GetInteger("Nope", -3), -3);
  // The default comes back for a missing key, a string value, and a reference with no OnResolve
  // handler. An out-of-range pair has a null Key.
  EXPECT_EQ(dict->GetInteger("S", -3), -3);
  EXPECT_EQ(dict->GetInteger("Ref", -3), -3);  // no resolver installed
  EXPECT_EQ(dict->GetPair(5).Key, nullptr);
  EXPECT_EQ(dict->IndexOfKey("Nope"), -1);
}

TEST(TPDFDictionary, SetValueReplacesInPlaceAndAppendsNewKeys) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  dict->SetValue("A", store.NewNumeric(1));
  dict->SetValue("B", store.NewNumeric(2));
  // Replacing a value keeps the key in its slot, so "A" stays first and "C" is appended after "B".
  dict->SetValue("A", store.NewNumeric(3));
  dict->SetValue("C", store.NewNumeric(4));
  ASSERT_EQ(dict->Count(), 3);
  EXPECT_EQ(dict->GetPair(0).Key->GetValue(), "A");
  EXPECT_EQ(dict->GetInteger("A", 0), 3);
  EXPECT_EQ(dict->GetPair(2).Key->GetValue(), "C");
}

TEST(TPDFDictionary, NeverHoldsItself) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  // Setting a dictionary as its own value is ignored.
  dict->SetValue("Type", dict);
  EXPECT_EQ(dict->Count(), 0);
}

TEST(TPDFDictionary, DeleteKeyLeavesTheValueWithTheStore) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  dict->SetValue("N", store.NewNumeric(1));
  dict->SetValue("K", store.NewArray());
  int32_t count = store.ObjectCount();
  // Deleting a key only unlinks the value, which stays registered. A missing key is ignored.
  dict->DeleteKey("N");
  dict->DeleteKey("K");
  dict->DeleteKey("Missing");
  EXPECT_EQ(dict->Count(), 0);
  EXPECT_EQ(store.ObjectCount(), count);
}

TEST(TPDFDictionary, GetValueResolvesOneLevel) {
  TPDFStructure store;
  auto* target = store.NewNumeric(42);
  auto* chained = store.NewIndRef(2, 0);
  store.OnResolve = [&](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
    return number == 1 ? static_cast<TPDFObject*>(target) : chained;
  };
  auto* dict = store.NewDictionary();
  dict->SetValue("Direct", store.NewIndRef(1, 0));
  dict->SetValue("Chain", store.NewIndRef(9, 0));
  EXPECT_EQ(dict->GetValue("Direct", true), target);
  EXPECT_EQ(dict->GetInteger("Direct", 0), 42);
  // Resolution goes one level only: the second reference is returned, not followed.
  EXPECT_EQ(dict->GetValue("Chain", true), chained);  // a reference to a reference
  EXPECT_NE(As<TPDFIndRef>(dict->GetValue("Direct", false)), nullptr);
}

TEST(TPDFDictionary, TypeNameAndText) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  EXPECT_EQ(dict->GetTypeName(), "");
  dict->SetValue("Type", store.NewName("Page"));
  dict->SetValue("S", store.NewString("a(b", true));
  dict->SetValue("Box", store.NewIntegerArray(std::vector<int32_t>{0, 612}));
  dict->SetValue("N", store.NewNumeric(2));
  EXPECT_EQ(dict->GetTypeName(), "Page");
  EXPECT_EQ(dict->GetText("Type"), "Page");
  EXPECT_EQ(dict->GetText("S"), "a(b");
  EXPECT_EQ(dict->GetText("Box"), "[ 0 612 ]");
  // Names and strings give their text and arrays give their written form, but a number gives "".
  EXPECT_EQ(dict->GetText("N"), "");
}

TEST(TPDFDictionary, AssignAndMergeWithinOneStore) {
  TPDFStructure store;
  auto* source = store.NewDictionary();
  source->SetValue("A", store.NewNumeric(1));
  source->SetValue("B", store.NewNumeric(2));
  auto* target = store.NewDictionary();
  target->SetValue("B", store.NewNumeric(9));
  target->SetValue("C", store.NewNumeric(3));

  auto* merged = store.NewDictionary();
  merged->Assign(*target);
  merged->Merge(*source);
  ASSERT_EQ(merged->Count(), 3);
  // Merge only adds keys the target lacks and appends them, so B stays 9 and A comes third.
  EXPECT_EQ(merged->GetInteger("B", 0), 9);  // existing keys win
  EXPECT_EQ(merged->GetPair(2).Key->GetValue(), "A");

  target->Assign(*source);
  EXPECT_EQ(target->Count(), 2);
  // Within one store, Assign shares the value objects instead of copying them.
  EXPECT_EQ(target->GetPair(0).Value, source->GetPair(0).Value);  // same objects
}

TEST(TPDFDictionary, AssignAndMergeAcrossStoresCopyThroughText) {
  TPDFStructure source, target;
  auto* from = source.NewDictionary();
  from->SetValue("Type", source.NewName("Page"));
  from->SetValue("Parent", source.NewIndRef(3, 0));
  from->SetValue("Box", source.NewIntegerArray(std::vector<int32_t>{0, 0, 612, 792}));

  auto* copy = target.NewDictionary();
  copy->SetValue("Rotate", target.NewNumeric(90));
  copy->Merge(*from);
  // Across stores, the merged values are rebuilt in the target from their text, one key per line,
  // after the existing Rotate.
  EXPECT_EQ(copy->Text(), "<<\n/Rotate 90\n/Type /Page\n/Parent 3 0 R\n/Box [ 0 0 612 792 ]\n>>\n");
  EXPECT_EQ(copy->GetValue("Box")->Owner(), &target);

  auto* assigned = target.NewDictionary();
  assigned->Assign(*from);
  EXPECT_EQ(assigned->Text(), from->Text());
  EXPECT_EQ(assigned->GetPair(1).Value->Owner(), &target);
}

// ---------------------------------------------------------------------------
// Arrays

TEST(TPDFArray, IndexesOutsideTheItemsDoNothing) {
  TPDFStructure store;
  auto* array = store.NewIntegerArray(std::vector<int32_t>{1, 2});
  TPDFObject* extra = store.NewNumeric(3);
  EXPECT_EQ(array->GetItem(2), nullptr);
  EXPECT_EQ(array->GetItem(-1), nullptr);
  // Out-of-range Insert, Delete, PutItem and Move are all ignored; Insert at index Count appends.
  array->Insert(3, extra);
  array->Delete(5);
  array->PutItem(-1, extra);
  array->Move(0, 7);
  EXPECT_EQ(array->Count(), 2);
  array->Insert(2, extra);  // at Count: appends
  EXPECT_EQ(array->GetItem(2), extra);
}

TEST(TPDFArray, ReserveIsUsedBeforeTheArrayGrows) {
  TPDFStructure store;
  auto* array = store.NewArray();
  // Two items use two of the three reserved slots and leave one. A smaller Reserve keeps that one.
  array->Reserve(3);
  array->Add(store.NewNull());
  array->Insert(0, store.NewNull());
  EXPECT_EQ(array->Count(), 2);
  EXPECT_EQ(array->ReserveCount(), 1);
  array->Reserve(1);  // never shrinks
  EXPECT_EQ(array->ReserveCount(), 1);
}

TEST(TPDFArray, MoveShiftsTheItemsBetween) {
  TPDFStructure store;
  auto* array = store.NewIntegerArray(std::vector<int32_t>{0, 1, 2, 3});
  // Move takes the item out and puts it back at the target index: [0 1 2 3] becomes [1 2 3 0],
  // then moving index 3 to 1 gives [1 0 2 3].
  array->Move(0, 3);
  EXPECT_EQ(array->Text(), "[ 1 2 3 0 ]");
  array->Move(3, 1);
  EXPECT_EQ(array->Text(), "[ 1 0 2 3 ]");
}

TEST(TPDFArray, EqualityAndRemovalByText) {
  TPDFStructure store;
  auto* array = store.NewArray();
  array->Add(store.NewIndRef(4, 0));
  array->Add(store.NewName("X"));
  array->Add(store.NewNumeric(1.00001));
  TPDFObject* sameRef = store.NewIndRef(4, 0);
  EXPECT_EQ(array->IndexOfEqual(sameRef), 0);
  // Items are compared by their written text. With the store's 4 decimals, 1.00001 and 1 print
  // alike, while the string "X" and the name /X do not.
  EXPECT_EQ(array->IndexOfEqual(store.NewNumeric(1)), 2);  // equal after the cut
  EXPECT_EQ(array->IndexOfEqual(store.NewString("X", false)), -1);
  EXPECT_TRUE(array->ContainsText("/X"));
  EXPECT_FALSE(array->ContainsText("/Y"));

  // With false, only the same object is removed; with true, an equal one is removed. nullptr
  // removes nothing.
  array->Remove(sameRef, false);  // not the same object
  EXPECT_EQ(array->Count(), 3);
  array->Remove(sameRef, true);
  EXPECT_EQ(array->Count(), 2);
  array->Remove(nullptr, true);
  EXPECT_EQ(array->Count(), 2);
}

TEST(TPDFArray, DeletedItemsStayRegistered) {
  TPDFStructure store;
  auto* array = store.NewIntegerArray(std::vector<int32_t>{1, 2, 3});
  int32_t count = store.ObjectCount();
  // Delete, PutItem and Clear leave items registered; only the new numeric adds one.
  array->Delete(0);
  array->PutItem(0, store.NewNumeric(5));
  array->Clear();
  EXPECT_EQ(array->Count(), 0);
  EXPECT_EQ(store.ObjectCount(), count + 1);
}

// ---------------------------------------------------------------------------
// Scalars, streams and references

TEST(TPDFNumeric, GetIntegerRoundsHalvesToEven) {
  TPDFStructure store;
  struct {
    double value;
    int64_t expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2},
               {-2.6, -3}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {std::nan(""), 0}};
  // Halves round to the even neighbour, values out of range saturate at the int64 limits, and NaN
  // gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(store.NewNumeric(c.value)->GetInteger(), c.expected) << c.value;
  }
}

TEST(TPDFString, UnicodeRoundTripAndHexFlag) {
  TPDFStructure store;
  auto* plain = store.NewUnicodeString(u"abc");
  EXPECT_EQ(plain->GetValue(), "abc");
  auto* greek = store.NewString("", true);
  // Text beyond one byte per character is stored as FE FF and UTF-16BE, and the hex flag set at
  // creation is cleared.
  greek->SetUnicode(u"\u03B1");
  EXPECT_FALSE(greek->Hex());
  EXPECT_EQ(greek->GetValue(), std::string("\xFE\xFF\x03\xB1", 4));
  EXPECT_EQ(greek->GetUnicode(), u"\u03B1");
}

TEST(TPDFStream, HoldsItsDictionaryAndKeepsLengthRight) {
  TPDFStructure store;
  auto* dict = store.NewDictionary();
  auto* stream = store.NewStreamWith(dict, "abc");
  EXPECT_EQ(dict->Count(), 0);  // given data leaves the dictionary alone
  // SetRawData writes Length, which NewStreamWith had left out.
  stream->SetRawData("hello");
  EXPECT_EQ(dict->GetInteger("Length", 0), 5);

  auto* other = store.NewDictionary();
  int32_t count = store.ObjectCount();
  // The stream holds the dictionary, so it is released only after SetDictionary replaces it.
  store.ReleaseObject(dict);  // the stream still holds it
  EXPECT_EQ(store.ObjectCount(), count);
  stream->SetDictionary(other);
  store.ReleaseObject(dict);
  EXPECT_EQ(store.ObjectCount(), count - 1);
  EXPECT_EQ(stream->Dictionary(), other);
}

TEST(TPDFIndRef, ResolvesThroughTheStoreHandlerOnly) {
  TPDFStructure store;
  auto* ref = store.NewIndRef(3, 1);
  // Without a handler, Resolve gives nullptr. The handler then receives the reference's own number
  // and generation.
  EXPECT_EQ(ref->Resolve(), nullptr);
  TPDFObject* body = store.NewNull();
  int32_t seenNumber = 0, seenGeneration = 0;
  store.OnResolve = [&](TPDFIndRef&, int32_t number, int32_t generation) {
    seenNumber = number;
    seenGeneration = generation;
    return body;
  };
  EXPECT_EQ(ref->Resolve(), body);
  EXPECT_EQ(seenNumber, 3);
  EXPECT_EQ(seenGeneration, 1);
}

TEST(TPDFObject, ReferencesIsIdentity) {
  TPDFStructure store;
  TPDFObject* item = store.NewNumeric(1);
  auto* array = store.NewArrayOf(std::vector<TPDFObject*>{item});
  auto* dict = store.NewDictionary();
  dict->SetValue("A", array);
  auto* stream = store.NewStreamWith(dict, "");
  // References tests identity, not equality. A stream counts what its dictionary holds directly,
  // but not an item inside one of those values.
  EXPECT_TRUE(array->References(item));
  EXPECT_FALSE(array->References(store.NewNumeric(1)));
  EXPECT_TRUE(dict->References(array));
  EXPECT_TRUE(stream->References(array));
  EXPECT_FALSE(stream->References(item));
}

}  // namespace
}  // namespace zarvel
