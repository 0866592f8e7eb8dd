/*
 * Tests the string lists, the integer list and the sorted number list by driving each through its
 * public calls and checking the resulting order, counts and capacities. A list's case setting
 * picks its comparison, which governs sorted adding, Find's bisection, IndexOf, name lookup and
 * Sort alike. The sorted flag and the duplicates setting together decide whether Add inserts in
 * order, appends, or returns the index of an equal entry already present. Growth is checked step
 * by step against NextListCapacity. Randomised rounds compare whole contents with std::sort output
 * or with a plain reference scan.
 */
#include "core/ZarvelLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "core/ZarvelStreams.h"

namespace zarvel {
namespace {

// Collects the texts in list order, so a whole list can be compared with one EXPECT_EQ against a
// vector literal.
std::vector<std::string> Strings(const TZarvelStringList& list) {
  std::vector<std::string> result;
  for (const TZarvelStringItem& item : list.Items()) {
    result.push_back(item.Text);
  }
  return result;
}

// Turns a small integer into a distinct pointer value; these tests only store and compare it,
// never dereference it.
void* Tag(intptr_t n) { return reinterpret_cast<void*>(n); }

// ---- sorted adding, case and duplicates ----

TEST(ZarvelStringList, SortedCaseInsensitiveAddOfOtherCaseReturnsExistingIndex) {
  TZarvelStringList list;
  list.SetSorted(true);
  list.Add("zeta");
  const int32_t font = list.AddObject("font", Tag(1));
  ASSERT_EQ(font, 0);
  list.Add("alpha");  // moves font to 1
  // "FONT" folds equal to "font", so with duplicates left at 0 nothing is added: the call returns
  // the index of the kept entry, and its text and object stay as they were.
  EXPECT_EQ(list.AddObject("FONT", Tag(2)), 1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetString(1), "font");
  EXPECT_EQ(list.GetObject(1), Tag(1));
  EXPECT_EQ(list.IndexOf("Font"), 1);
}

TEST(ZarvelStringList, SortedCaseSensitiveKeepsBothCases) {
  TZarvelCaseSensitiveStringList list;
  EXPECT_TRUE(list.CaseSensitive());
  list.SetSorted(true);
  list.Add("font");
  // Byte order puts 'F' (0x46) before 'f' (0x66), so the new entry takes index 0 and pushes "font"
  // to 1.
  EXPECT_EQ(list.Add("FONT"), 0);  // upper case sorts before lower case bytes
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"FONT", "font"}));
  EXPECT_EQ(list.IndexOf("font"), 1);
  EXPECT_EQ(list.IndexOf("Font"), -1);
}

TEST(ZarvelStringList, UnsortedIndexOfFollowsTheComparison) {
  TZarvelStringList folded;
  TZarvelCaseSensitiveStringList exact;
  for (TZarvelStringList* list : {static_cast<TZarvelStringList*>(&folded),
                                  static_cast<TZarvelStringList*>(&exact)}) {
    list->Add("Width");
    list->Add("width");
    list->Add("Width");  // unsorted lists append duplicates
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->IndexOf("Widths"), -1);
  }
  // An unsorted IndexOf returns the first entry equal under the list's own comparison, so the
  // folding list matches "Width" at 0 for any casing, while the exact list needs the same bytes.
  EXPECT_EQ(folded.IndexOf("WIDTH"), 0);
  EXPECT_EQ(folded.IndexOf("width"), 0);
  EXPECT_EQ(exact.IndexOf("width"), 1);
  EXPECT_EQ(exact.IndexOf("WIDTH"), -1);
}

// One table row: the texts added in turn to a sorted list, which comparison to use, the duplicates
// setting, and the final contents. In these rows, 0 drops an equal text while 1 and 2 both keep
// it.
struct SortedAddCase {
  std::vector<std::string> inputs;
  bool caseSensitive;
  uint8_t duplicates;
  std::vector<std::string> expected;
};

TEST(ZarvelStringList, SortedAddKeepsOrderOverInputs) {
  // Texts compare byte by byte, not as numbers, and a prefix sorts first: "10" < "100" < "5" <
  // "9", and "a" < "ab" < "abc" < "b".
  const SortedAddCase cases[] = {
      {{"b", "a", "c", "a"}, false, 0, {"a", "b", "c"}},
      {{"b", "a", "c", "a"}, false, 1, {"a", "a", "b", "c"}},
      {{"b", "a", "c", "a"}, false, 2, {"a", "a", "b", "c"}},
      {{"Beta", "alpha", "ALPHA", "gamma"}, false, 0, {"alpha", "Beta", "gamma"}},
      {{"b", "B", "a", "A"}, true, 0, {"A", "B", "a", "b"}},
      {{"", "a", ""}, false, 0, {"", "a"}},
      {{"ab", "a", "abc", "b"}, false, 0, {"a", "ab", "abc", "b"}},
      // Letters fold to lower case, so '_' (between 'Z' and 'a') sorts before
      // every letter without regard to case, and after upper case with it.
      {{"Z", "_", "a"}, false, 0, {"_", "a", "Z"}},
      {{"Z", "_", "a"}, true, 0, {"Z", "_", "a"}},
      // Bytes compare unsigned and unfolded above ASCII.
      {{"\xE9", "z", "\xC9"}, false, 0, {"z", "\xC9", "\xE9"}},
      {{"5", "10", "9", "100"}, false, 0, {"10", "100", "5", "9"}},
  };
  for (const SortedAddCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.inputs));
    TZarvelStringList folded;
    TZarvelCaseSensitiveStringList exact;
    TZarvelStringList& list = c.caseSensitive ? exact : folded;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    for (const std::string& s : c.inputs) {
      const int32_t index = list.Add(s);
      ASSERT_GE(index, 0);
      // The returned index names either the new entry or the equal one already kept. Comparing
      // lengths catches an index that lands on a neighbour of another length.
      EXPECT_EQ(list.Items()[static_cast<size_t>(index)].Text.size(), s.size());
    }
    EXPECT_EQ(Strings(list), c.expected);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // With equal entries kept, IndexOf gives the first of them, so for {"a", "a", ...} both
      // expected[0] and expected[1] would yield 0; positions are checked only when duplicates were
      // dropped.
      if (c.duplicates == 0) {
        EXPECT_EQ(list.IndexOf(c.expected[i]), static_cast<int32_t>(i));
      }
    }
  }
}

TEST(ZarvelStringList, FindWithDuplicatesOneGivesFirstOfEqualEntries) {
  // Every run length at every position, so the bisection meets the run at
  // its start, its middle and its end.
  for (int before = 0; before < 6; ++before) {
    for (int run = 1; run < 9; ++run) {
      for (int after = 0; after < 6; ++after) {
        TZarvelStringList list;
        list.SetDuplicates(1);
        list.SetSorted(true);
        for (int i = 0; i < before; ++i) list.Add("a");
        for (int i = 0; i < run; ++i) list.Add("m");
        for (int i = 0; i < after; ++i) list.Add("z");
        int32_t index = -1;
        // The default list folds case, so "M" finds the run of "m". With duplicates set to 1, Find
        // must report the run's first index, which is `before`, wherever the bisection first meets
        // the run.
        ASSERT_TRUE(list.Find("M", index));
        ASSERT_EQ(index, before) << before << " " << run << " " << after;
        // A further equal entry goes in front of the run.
        ASSERT_EQ(list.AddObject("m", Tag(7)), before);
        ASSERT_EQ(list.GetObject(before), Tag(7));
      }
    }
  }
}

TEST(ZarvelStringList, FindReportsInsertionPointWhenAbsent) {
  TZarvelStringList list;
  list.SetSorted(true);
  for (const char* s : {"b", "d", "f"}) list.Add(s);
  struct {
    const char* s;
    bool found;
    int32_t index;
  } const cases[] = {{"a", false, 0}, {"b", true, 0}, {"c", false, 1}, {"D", true, 1},
                     {"e", false, 2}, {"f", true, 2}, {"g", false, 3}, {"", false, 0}};
  for (const auto& c : cases) {
    int32_t index = -1;
    EXPECT_EQ(list.Find(c.s, index), c.found) << c.s;
    EXPECT_EQ(index, c.index) << c.s;
  }
  // An empty list reports not found with insertion point 0, and IndexOf gives -1.
  TZarvelStringList empty;
  int32_t index = -1;
  EXPECT_FALSE(empty.Find("x", index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(empty.IndexOf("x"), -1);
}

TEST(ZarvelStringList, FindWithoutDuplicatesStopsAtAnEqualEntry) {
  TZarvelStringList list;
  for (int i = 0; i < 5; ++i) list.Add("k");
  list.SetSorted(true);
  int32_t index = -1;
  EXPECT_TRUE(list.Find("k", index));
  EXPECT_EQ(index, 2);  // the first middle probe matches
  // Add of "K" folds equal to "k" and is dropped under duplicates 0; it returns the index Find
  // gave, 2, and the count stays 5.
  EXPECT_EQ(list.Add("K"), 2);
  EXPECT_EQ(list.Count(), 5);
}

// ---- growth ----

TEST(ZarvelLists, NextListCapacityFollowsTheGrowthSteps) {
  struct {
    int32_t from, to;
  } const cases[] = {{0, 4},   {4, 8},   {8, 12},   {9, 25},     {12, 28},
                     {64, 80}, {65, 81}, {76, 95},  {100, 125},  {INT_MAX - 1, INT_MAX},
                     {INT_MAX, INT_MAX}};
  // The rows fit these steps: up to 8, add 4; from 9 to 64, add 16; above 64, add a quarter
  // rounded down (76 + 19 = 95, 100 + 25 = 125). The result clamps at INT_MAX.
  for (const auto& c : cases) {
    EXPECT_EQ(NextListCapacity(c.from), c.to) << c.from;
  }
}

TEST(ZarvelLists, CapacityGrowsOnlyWhenFull) {
  // Each value is NextListCapacity of the one before, from an empty start: 12 + 16 = 28, and so on
  // to 60 + 16 = 76, then 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147 and 147 + 36 = 183.
  const std::vector<int32_t> expected = {4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183};
  std::vector<int32_t> seenStrings;
  std::vector<int32_t> seenIntegers;
  TZarvelStringList strings;
  TZarvelIntegerList integers;
  EXPECT_EQ(strings.Capacity(), 0);
  EXPECT_EQ(integers.Capacity(), 0);
  // 183 adds fill the last step exactly: the 148th add, at i = 147, grows the capacity from 147 to
  // 183.
  for (int32_t i = 0; i < 183; ++i) {
    const int32_t before = strings.Capacity();
    strings.Add("x");
    if (strings.Capacity() != before) {
      EXPECT_EQ(before, i) << "grew before it was full";
      seenStrings.push_back(strings.Capacity());
    }
    // For the integer list, growth is recorded only when Count equals Capacity just before the
    // add; the final comparison therefore also shows it never grows at any other add.
    if (integers.Capacity() == integers.Count()) {
      integers.Add(i);
      seenIntegers.push_back(integers.Capacity());
    } else {
      integers.Add(i);
    }
  }
  EXPECT_EQ(seenStrings, expected);
  EXPECT_EQ(seenIntegers, expected);
}

// Insert grows on the same steps as Add. Delete keeps the storage, Clear releases it to 0, and the
// next Add starts again at 4.
TEST(ZarvelLists, InsertGrowsDeleteKeepsClearFrees) {
  TZarvelStringList list;
  for (int i = 0; i < 4; ++i) list.Insert(0, "x");
  EXPECT_EQ(list.Capacity(), 4);
  list.Insert(2, "y");
  EXPECT_EQ(list.Capacity(), 8);
  list.Delete(0);
  list.Delete(0);
  EXPECT_EQ(list.Capacity(), 8);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  list.Add("again");
  EXPECT_EQ(list.Capacity(), 4);

  TZarvelIntegerList integers;
  for (int i = 0; i < 5; ++i) integers.Add(i);
  integers.Delete(0);
  EXPECT_EQ(integers.Capacity(), 8);
  integers.Clear();
  EXPECT_EQ(integers.Capacity(), 0);
  EXPECT_EQ(integers.Count(), 0);
}

// ---- insert, delete, bounds ----

TEST(ZarvelStringList, InsertAndDeleteBoundaries) {
  // Insert accepts indexes 0 to Count, where Count appends. Delete accepts 0 to Count - 1.
  // Anything outside is ignored and leaves the count unchanged.
  TZarvelStringList list;
  list.Insert(-1, "no");
  list.Insert(1, "no");
  EXPECT_EQ(list.Count(), 0);
  list.Insert(0, "b");
  list.InsertObject(1, "d", Tag(4));  // at Count: appends
  list.Insert(0, "a");
  list.Insert(2, "c");
  list.Insert(5, "no");
  list.Insert(-1, "no");
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(list.GetObject(3), Tag(4));

  list.Delete(-1);
  list.Delete(4);
  EXPECT_EQ(list.Count(), 4);
  list.Delete(3);
  list.Delete(0);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"b", "c"}));
  list.Delete(1);
  list.Delete(0);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
}

// Insert puts the text at the given index without looking at the order, and the Sorted flag stays
// set although "z" now precedes "a".
TEST(ZarvelStringList, InsertIntoSortedListDoesNotCheckOrder) {
  TZarvelStringList list;
  list.SetSorted(true);
  list.Add("a");
  list.Add("c");
  list.Insert(0, "z");
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"z", "a", "c"}));
  EXPECT_TRUE(list.Sorted());
}

TEST(ZarvelStringList, OutOfRangeReadsAreEmptyAndWritesDoNothing) {
  TZarvelStringList list;
  list.AddObject("one", Tag(1));
  // Covers both sides of the range, including INT_MIN and INT_MAX. Getters give "", nullptr or 0;
  // setters change nothing.
  for (int32_t i : {-1, 1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(list.GetString(i), "");
    EXPECT_EQ(list.GetObject(i), nullptr);
    EXPECT_EQ(list.GetInteger(i), 0);
    list.PutString(i, "bad");
    list.PutObject(i, Tag(9));
    list.PutInteger(i, 9);
  }
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"one"}));
  EXPECT_EQ(list.GetObject(0), Tag(1));
  list.PutString(0, "uno");
  list.PutObject(0, Tag(2));
  EXPECT_EQ(list.GetString(0), "uno");
  EXPECT_EQ(list.GetObject(0), Tag(2));
  // IndexOfObject compares stored pointer values: after PutObject, the old tag is no longer found.
  EXPECT_EQ(list.IndexOfObject(Tag(2)), 0);
  EXPECT_EQ(list.IndexOfObject(Tag(1)), -1);
}

// Integers share the pointer-sized object slot, so the full intptr_t range round-trips, and
// PutInteger(…, 0) reads back as a null object.
TEST(ZarvelStringList, IntegersTravelInTheObjectSlot) {
  TZarvelStringList widths;
  widths.AddInteger("Default", 1000);
  widths.AddInteger("CID:3", -250);
  widths.InsertInteger(0, "CID:1", INTPTR_MAX);
  EXPECT_EQ(widths.GetInteger(0), INTPTR_MAX);
  EXPECT_EQ(widths.GetInteger(1), 1000);
  EXPECT_EQ(widths.GetInteger(2), -250);
  widths.PutInteger(1, 0);
  EXPECT_EQ(widths.GetObject(1), nullptr);
  // Lookup by text still folds case: "cid:3" finds "CID:3".
  EXPECT_EQ(widths.IndexOf("cid:3"), 2);
}

TEST(ZarvelStringList, AddOfItsOwnEntrySurvivesGrowth) {
  // The view handed to Add points into the list's own storage, which moves
  // when the list grows.
  TZarvelStringList list;
  list.Add(std::string(100, 'q'));
  for (int i = 0; i < 40; ++i) {
    // Both calls pass a reference into the list's own storage while the list may grow. Each pass
    // adds two entries, giving 1 + 2 × 40 = 81.
    list.Add(list.GetString(0));
    list.Insert(0, list.GetString(list.Count() - 1));
  }
  // The source view overlaps the entry being replaced: it is the same text shortened by its first
  // byte.
  list.PutString(0, std::string_view(list.GetString(0)).substr(1));
  EXPECT_EQ(list.Count(), 81);
  EXPECT_EQ(list.GetString(80), std::string(100, 'q'));
  EXPECT_EQ(list.GetString(0), std::string(99, 'q'));
}

// ---- names and values ----

TEST(ZarvelStringList, IndexOfNameAndGetValue) {
  TZarvelStringList list;
  // Each entry's name is the text before its first '=', and its value is everything after it. "c"
  // has no '=' and so no name; "=bare" has the empty name.
  for (const char* s : {"a=1", "b=2", "c", "d=", "e=x=y", "=bare", "B=3"}) list.Add(s);
  struct {
    const char* name;
    int32_t index;
    const char* value;
  } const cases[] = {{"b", 1, "2"},  {"B", 1, "2"},   {"a", 0, "1"},  {"c", -1, ""},
                     {"d", 3, ""},   {"e", 4, "x=y"}, {"", 5, "bare"}, {"e=x", -1, ""},
                     {"zz", -1, ""}, {"a=1", -1, ""}};
  // The name comparison folds case and takes the first match, so "B" finds "b=2" at 1, not "B=3"
  // at 6. "e=x" finds nothing, because the name of "e=x=y" is only "e".
  for (const auto& c : cases) {
    EXPECT_EQ(list.IndexOfName(c.name), c.index) << c.name;
    EXPECT_EQ(list.GetValue(c.name), c.value) << c.name;
  }
  TZarvelCaseSensitiveStringList exact;
  exact.Add("b=2");
  exact.Add("B=3");
  // The case-sensitive list matches each name by exact bytes.
  EXPECT_EQ(exact.GetValue("B"), "3");
  EXPECT_EQ(exact.IndexOfName("b"), 0);
}

// ---- text ----

TEST(ZarvelStringList, SetTextSplitsLines) {
  using namespace std::string_literals;
  // Per the cases: CR, LF and CRLF each end a line, and a final line end adds no empty line. A NUL
  // byte ends the text, and the partial line before it is dropped, as in "a\0b" and "\0a\nb".
  struct {
    std::string text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"\r\n", {""}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n\r", {"", ""}},  // LF CR is two line ends
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\0b"s, {"a"}},
      {"\0a\nb"s, {}},
      {"x\r\n\0y\nz"s, {"x"}},
      {"x\r\0\ny"s, {"x"}},
      {" lead \t\r\n trail ", {" lead \t", " trail "}},
  };
  TZarvelStringList list;
  for (const auto& c : cases) {
    // The "left over" entry shows that SetText replaces the contents, even when the new text is
    // empty.
    list.Add("left over");
    list.SetText(c.text);
    EXPECT_EQ(Strings(list), c.lines) << ::testing::PrintToString(c.text);
  }
}

TEST(ZarvelStringList, SetTextOnSortedListSortsAndDropsDuplicates) {
  TZarvelStringList list;
  list.SetSorted(true);
  // SetText adds each line through the sorted add, so "B" folds equal to "b" and is dropped.
  list.SetText("b\na\nB\nc");
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ZarvelStringList, GetTextAndSaveToStreamEndEveryLineWithCrLf) {
  TZarvelStringList list;
  EXPECT_EQ(list.GetText(), "");
  list.SetText("a\r\nb");
  // CRLF follows every line, the last one included; an empty list gives empty text.
  EXPECT_EQ(list.GetText(), "a\r\nb\r\n");
  list.Add("");
  EXPECT_EQ(list.GetText(), "a\r\nb\r\n\r\n");

  TZarvelMemoryStream stream;
  list.SaveToStream(stream);
  EXPECT_EQ(stream.Data(), "a\r\nb\r\n\r\n");

  TZarvelMemoryStream untouched;
  TZarvelStringList().SaveToStream(untouched);
  EXPECT_EQ(untouched.Data(), "");

  TZarvelStringList again;
  // Only the final CRLF is a line end without a line after it, so the trailing empty entry
  // survives the round trip.
  again.SetText(list.GetText());
  EXPECT_EQ(Strings(again), Strings(list));
}

// ---- sorting ----

TEST(ZarvelStringList, SetSortedSortsOnceAndObjectsFollowTheirText) {
  TZarvelStringList list;
  list.AddObject("Gamma", Tag(3));
  list.AddObject("alpha", Tag(1));
  list.AddObject("beta", Tag(2));
  list.AddObject("delta", Tag(4));
  // Turning Sorted on sorts the existing entries with the folding comparison ("delta" before
  // "Gamma"), and each object moves with its text.
  list.SetSorted(true);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"alpha", "beta", "delta", "Gamma"}));
  const intptr_t objects[] = {1, 2, 4, 3};
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.GetObject(i), Tag(objects[i]));
  }

  // Turning Sorted off keeps the current order; later adds append.
  list.SetSorted(false);
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(list.Add("aardvark"), 4);  // unsorted again: appended
  EXPECT_EQ(list.GetString(0), "alpha");
}

TEST(ZarvelStringList, SortUsesTheListComparison) {
  const std::vector<std::string> input = {"b", "_", "B", "a", "Z", "\x80", "", "A1"};
  TZarvelCaseSensitiveStringList exact;
  for (const std::string& s : input) exact.Add(s);
  exact.Sort();
  EXPECT_FALSE(exact.Sorted());  // Sort orders; it does not keep the flag
  // Byte order, compared unsigned: "" first, digits and capitals before '_', then lower case, with
  // 0x80 last.
  EXPECT_EQ(Strings(exact), (std::vector<std::string>{"", "A1", "B", "Z", "_", "a", "b", "\x80"}));

  TZarvelStringList folded;
  for (const std::string& s : input) folded.Add(s);
  folded.Sort();
  const std::vector<std::string> sorted = Strings(folded);
  ASSERT_EQ(sorted.size(), input.size());
  EXPECT_EQ(sorted[0], "");
  EXPECT_EQ(sorted[1], "_");
  EXPECT_EQ(sorted[2], "a");
  EXPECT_EQ(sorted[3], "A1");
  // b and B are equal without regard to case: either order.
  EXPECT_TRUE((sorted[4] == "b" && sorted[5] == "B") || (sorted[4] == "B" && sorted[5] == "b"));
  EXPECT_EQ(sorted[6], "Z");
  EXPECT_EQ(sorted[7], "\x80");
}

// With duplicates 1, "b" and "B" are both kept while folding. Turning case sensitivity on re-sorts
// them by bytes, putting "B" before "a".
TEST(ZarvelStringList, SwitchingCaseSensitivityResortsASortedList) {
  TZarvelStringList list;
  list.SetSorted(true);
  list.SetDuplicates(1);
  for (const char* s : {"b", "a", "B"}) list.Add(s);
  list.SetCaseSensitive(true);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(list.IndexOf("b"), 2);
}

TEST(ZarvelStringList, LargeSortedListStaysInOrder) {
  TZarvelStringList list;
  list.SetSorted(true);
  std::mt19937 random(12345);
  std::vector<std::string> added;
  for (int i = 0; i < 2000; ++i) {
    // The values come from 1500 choices over 2000 adds, so repeats occur and are dropped. Digit
    // strings have no case, so std::sort with unique gives the expected order.
    const std::string s = std::to_string(random() % 1500);
    list.Add(s);
    added.push_back(s);
  }
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  EXPECT_EQ(Strings(list), added);
}

// ---- adding lists, copies ----

TEST(ZarvelStringList, AddStringsCopiesTextsAndObjects) {
  TZarvelStringList source;
  source.AddObject("b", Tag(2));
  source.AddObject("a", Tag(1));
  source.AddObject("b", Tag(3));

  TZarvelStringList sorted;
  sorted.SetSorted(true);
  // The sorted target adds each entry in turn: the second "b" is dropped, and the first "b" keeps
  // its object, Tag(2).
  sorted.AddStrings(source);
  EXPECT_EQ(Strings(sorted), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sorted.GetObject(1), Tag(2));

  // Adding a list to itself appends one copy of the three entries that were there at the start,
  // objects included.
  source.AddStrings(source);
  EXPECT_EQ(Strings(source), (std::vector<std::string>{"b", "a", "b", "b", "a", "b"}));
  EXPECT_EQ(source.GetObject(5), Tag(3));

  sorted.SetDuplicates(2);
  // With duplicates 2, the self-add keeps every copy, and sorted adding places each next to its
  // equal.
  sorted.AddStrings(sorted);
  EXPECT_EQ(Strings(sorted), (std::vector<std::string>{"a", "a", "b", "b"}));
}

TEST(ZarvelStringList, CopyAndMoveKeepSettings) {
  TZarvelCaseSensitiveStringList list;
  list.SetSorted(true);
  list.SetDuplicates(1);
  for (const char* s : {"c", "a", "b", "a", "d"}) list.Add(s);
  const TZarvelCaseSensitiveStringList copy(list);
  EXPECT_EQ(Strings(copy), Strings(list));
  // Five entries needed the step from 4 to 8, and the copy keeps that capacity.
  EXPECT_EQ(copy.Capacity(), 8);
  EXPECT_TRUE(copy.Sorted() && copy.CaseSensitive());
  EXPECT_EQ(copy.Duplicates(), 1);

  // The case setting lives in the object, so the move into the base type still compares by bytes.
  // The moved-from list is left empty with no storage and can be used again.
  TZarvelStringList moved(std::move(list));
  EXPECT_EQ(Strings(moved), Strings(copy));
  EXPECT_EQ(moved.Capacity(), 8);
  EXPECT_TRUE(moved.CaseSensitive());
  EXPECT_EQ(list.Count(), 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(list.Capacity(), 0);
  list.Add("fresh");
  EXPECT_EQ(list.Capacity(), 4);
}

// ---- integer lists ----

TEST(ZarvelIntegerList, IndexOfGivesFirstAndGetItemIsZeroOutside) {
  TZarvelIntegerList list;
  for (int32_t v : {7, -3, 7, 0, INT_MIN}) list.Add(v);
  EXPECT_EQ(list.IndexOf(7), 0);
  EXPECT_EQ(list.IndexOf(-3), 1);
  EXPECT_EQ(list.IndexOf(0), 3);
  EXPECT_EQ(list.IndexOf(INT_MIN), 4);
  EXPECT_EQ(list.IndexOf(8), -1);
  // GetItem outside the range gives 0. The PutItem and Delete calls outside it are ignored, and
  // Delete(4) here is one past the four left.
  EXPECT_EQ(list.GetItem(-1), 0);
  EXPECT_EQ(list.GetItem(5), 0);
  list.PutItem(5, 9);
  list.PutItem(-1, 9);
  list.PutItem(0, 8);
  EXPECT_EQ(list.IndexOf(8), 0);
  EXPECT_EQ(list.IndexOf(7), 2);
  list.Delete(0);
  list.Delete(4);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetItem(0), -3);
  EXPECT_EQ(TZarvelIntegerList().IndexOf(0), -1);
}

TEST(ZarvelIntegerList, SortIsAscending) {
  TZarvelIntegerList list;
  for (int32_t v : {5, INT_MAX, -1, 5, INT_MIN, 0, 12}) list.Add(v);
  // The sort is ascending by signed value, extremes included, and IndexOf then gives the first of
  // the two 5s.
  list.Sort();
  const std::vector<int32_t> expected = {INT_MIN, -1, 0, 5, 5, 12, INT_MAX};
  ASSERT_EQ(list.Count(), 7);
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.GetItem(i), expected[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(list.IndexOf(5), 3);
}

// ---- sorted number lists ----

TEST(TSortedNumberList, NextAboveOnSortedNumbers) {
  TSortedNumberList list;
  // NextAbove gives the smallest number greater than value, or the last number when none is
  // greater, and 0 on an empty list: 5 → 9, 12 → 12, 20 → 12.
  EXPECT_EQ(list.NextAbove(5), 0);
  for (int32_t v : {12, 1, 9, 4}) list.Add(v);
  list.Sort();
  EXPECT_EQ(list.GetItem(0), 1);
  EXPECT_EQ(list.GetItem(3), 12);
  struct {
    int32_t value, next;
  } const cases[] = {{5, 9}, {20, 12}, {-5, 1},  {0, 1},   {1, 4},       {4, 9},
                     {8, 9}, {9, 12},  {12, 12}, {11, 12}, {INT_MIN, 1}, {INT_MAX, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(list.NextAbove(c.value), c.next) << c.value;
  }

  TSortedNumberList single;
  single.Add(7);
  EXPECT_EQ(single.NextAbove(3), 7);
  EXPECT_EQ(single.NextAbove(7), 7);
  EXPECT_EQ(single.NextAbove(10), 7);
}

// The scan as the offsets table has always done it, for numbers in any order.
int32_t ScanNextAbove(const std::vector<int32_t>& numbers, int32_t value) {
  if (numbers.empty()) return 0;
  const size_t last = numbers.size() - 1;
  const size_t middle = numbers.size() / 2;
  size_t start = 0;
  if (value > numbers[last]) {
    start = last;
  } else if (value > numbers[middle]) {
    start = middle;
  }
  for (size_t i = start; i < numbers.size(); ++i) {
    if (numbers[i] > value) return numbers[i];
  }
  return numbers[last];
}

TEST(TSortedNumberList, NextAboveMatchesTheScanSortedOrNot) {
  std::mt19937 random(777);
  for (int round = 0; round < 200; ++round) {
    TSortedNumberList list;
    std::vector<int32_t> numbers;
    // A count of 0 also exercises the empty list.
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      const auto v = static_cast<int32_t>(random() % 100);
      list.Add(v);
      numbers.push_back(v);
    }
    const bool sort = round % 2 == 0;
    if (sort) {
      list.Sort();
      std::sort(numbers.begin(), numbers.end());
    }
    // Values from -2 to 102 fall below, between, on and above every number drawn from 0 to 99.
    for (int32_t value = -2; value < 103; ++value) {
      ASSERT_EQ(list.NextAbove(value), ScanNextAbove(numbers, value))
          << "round " << round << " value " << value;
    }
    // Adding in order after a sort keeps the numbers ascending; adding below
    // the last one does not.
    list.Add(sort ? 200 : -1);
    numbers.push_back(sort ? 200 : -1);
    for (int32_t value = -2; value < 203; value += 7) {
      ASSERT_EQ(list.NextAbove(value), ScanNextAbove(numbers, value));
    }
  }
}

}  // namespace
}  // namespace zarvel
