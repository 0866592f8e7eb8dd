// The form family through the public header: fields of every type made,
// filled, saved and read back by qpdf and MuPDF; the argument ranges (a
// refused call changes no byte); sub-item indexes; deleting; hostile forms.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::BufferArgument;
using zarvel::testing::ExpectQpdfClean;
using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::SavedWithoutDate;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TTempDir;

// ZARVEL_SOURCE_DIR is a macro naming the source tree, so the helper scripts are read from there
// and not from the build directory.
const std::string kScripts = std::string(ZARVEL_SOURCE_DIR) + "/tests/api/forms/";

// Tests that read files back through qpdf or MuPDF skip when either tool is not installed, instead
// of failing.
bool ToolsPresent() { return HasTool("qpdf") && HasTool("mutool"); }

// Runs qpdf-fields.py under python3 on the file. A nonzero exit fails the test, but the captured
// output is still returned. The expectations read one |-separated line per field, in title order.
std::string QpdfFields(const std::string& path) {
  std::string text;
  EXPECT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(kScripts + "qpdf-fields.py") + " " + ShellQuote(path), &text),
            0);
  return text;
}

// Runs mutool-widgets.js under mutool run. The expectations read one line per widget as
// page|kind|value|rectangle, with the rectangle in MuPDF's y-down coordinates.
std::string MutoolWidgets(const std::string& path) {
  std::string text;
  EXPECT_EQ(RunTool("mutool run " + ShellQuote(kScripts + "mutool-widgets.js") + " " + ShellQuote(path), &text), 0);
  return text;
}

// Origin at the bottom left, points: what qpdf and MuPDF report.
int32_t NewPointsDocument(int32_t id) {
  // Selecting page 1 returns 1 on success; each caller asserts this before adding fields to that
  // page.
  ZarvelSetOrigin(id, 0);
  ZarvelSetMeasurementUnits(id, 0);
  return ZarvelSelectPage(id, 1);
}

// A form of every kind, made and filled through the exports; the indexes.
struct TEveryKind {
  // Indexes as the creating exports return them; Child is made last, so it is 8 in a fresh
  // document.
  int32_t Text, Check, Radio, Combo, List, Button, Node, Child;
};

// The type codes used are 1 text, 3 check box, 4 radio, 5 choice, 2 push button and 7 node,
// matching the type reads in the writer-form test. A choice field with no flags set is written as
// a combo, as fruit's Ff 131072 in the listing shows.
TEveryKind MakeEveryKind(int32_t id) {
  TEveryKind f{};
  f.Text = ZarvelNewFormField(id, "name", 1);
  ZarvelSetFormFieldBounds(id, f.Text, 50, 700, 200, 20);
  ZarvelSetFormFieldValue(id, f.Text, "Zo\xC3\xAB \xE2\x82\xAC");  // Zoë €
  ZarvelSetFormFieldDefaultValue(id, f.Text, "nobody");
  ZarvelSetFormFieldAlignment(id, f.Text, 1);
  f.Check = ZarvelNewFormField(id, "agree", 3);
  ZarvelSetFormFieldBounds(id, f.Check, 50, 650, 20, 20);
  ZarvelSetFormFieldValue(id, f.Check, "Yes");
  f.Radio = ZarvelNewFormField(id, "colour", 4);
  // Each state added to the radio group gets its own widget: Red at x 50 and Green at x 100 on the
  // same row.
  for (const char* state : {"Red", "Green"}) {
    const int32_t sub = ZarvelAddFormFieldSub(id, f.Radio, state);
    ZarvelSetFormFieldBounds(id, sub, state[0] == 'R' ? 50 : 100, 600, 20, 20);
  }
  // Setting the group's value to Green selects that widget's state, which the saved file shows as
  // /AS /Green.
  ZarvelSetFormFieldValue(id, f.Radio, "Green");
  f.Combo = ZarvelNewFormField(id, "fruit", 5);
  ZarvelSetFormFieldBounds(id, f.Combo, 50, 550, 100, 20);
  for (const char* option : {"Apple", "Pear", "Plum"}) ZarvelAddFormFieldSub(id, f.Combo, option);
  ZarvelSetFormFieldValue(id, f.Combo, "Pear");
  f.List = ZarvelNewFormField(id, "days", 5);
  ZarvelSetFormFieldBounds(id, f.List, 50, 500, 100, 40);
  ZarvelSetFormFieldFlags(id, f.List, 0x200000);  // a multi-select list
  for (const char* option : {"Mon", "Tue", "Wed"}) ZarvelAddFormFieldSub(id, f.List, option);
  // On a multi-select list each value set is added to the selection, so the value reads back as
  // "Mon\rWed".
  ZarvelSetFormFieldValue(id, f.List, "Mon");
  ZarvelSetFormFieldValue(id, f.List, "Wed");
  f.Button = ZarvelNewFormField(id, "go", 2);
  ZarvelSetFormFieldBounds(id, f.Button, 50, 420, 60, 20);
  ZarvelSetFormFieldCaption(id, f.Button, "Go");
  f.Node = ZarvelNewFormField(id, "address", 7);
  // The kid's full title joins the parent's with a dot: "address.city".
  f.Child = ZarvelNewChildFormField(id, f.Node, "city", 1);
  ZarvelSetFormFieldBounds(id, f.Child, 50, 380, 200, 20);
  ZarvelSetFormFieldValue(id, f.Child, "Oslo");
  return f;
}

TEST(FormsApi, EveryKindReadsBackThroughQpdfAndMutool) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const TEveryKind f = MakeEveryKind(id);
  // There are eight fields: the seven made at top level plus the node's kid. The radio group's
  // widgets are sub items, not fields.
  EXPECT_EQ(ZarvelFormFieldCount(id), 8);
  EXPECT_EQ(f.Child, 8);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldTitle(id, f.Child)), "address.city");
  EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "address.city"), f.Child);
  EXPECT_EQ(ZarvelFormFieldHasParent(id, f.Child), 1);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, f.List)), "Mon\rWed");
  TTempDir dir;
  const std::string path = dir.File("every.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ExpectQpdfClean(path);
  // The 1 in the seventh column of the name line matches the alignment 1 set only on it.
  // Rectangles hang down from their top edge: top 700 with height 20 spans y 680 to 700, which
  // MuPDF on the 792-point page shows as 92 to 112.
  EXPECT_EQ(QpdfFields(path),
            "address.city|/Tx|0|Oslo|None||0|1\n"
            "agree|/Btn|0|/Yes|None||0|1\n"
            "colour|/Btn|32768|/Green|None||0|1\n"
            "days|/Ch|2097152|['Mon', 'Wed']|None|Mon,Tue,Wed|0|1\n"
            "fruit|/Ch|131072|Pear|None|Apple,Pear,Plum|0|1\n"
            "go|/Btn|65536|None|None||0|1\n"
            "name|/Tx|0|Zo\xC3\xAB \xE2\x82\xAC|nobody||1|1\n");
  // MuPDF counts y down from the top of the 792-point page, and reads the
  // group's value on each radio widget and no value from a list's array.
  EXPECT_EQ(MutoolWidgets(path),
            "1|text|Zo\xC3\xAB \xE2\x82\xAC|50 92 250 112\n"
            "1|checkbox|Yes|50 142 70 162\n"
            "1|radiobutton|Green|50 192 70 212\n"
            "1|radiobutton|Green|100 192 120 212\n"
            "1|combobox|Pear|50 242 150 262\n"
            "1|listbox||50 292 150 332\n"
            "1|button||50 372 110 392\n"
            "1|text|Oslo|50 412 250 432\n");
  // mutool's own list of the form walks every node: the radio group and its
  // two widgets, and the address node without a type of its own.
  std::string shown;
  EXPECT_EQ(RunTool("mutool show " + ShellQuote(path) + " form", &shown), 0);
  std::string kinds;
  // Collects the text after each "Type: " up to its line end. The node with no type of its own
  // adds an empty entry, which gives the two spaces before the final Tx.
  for (size_t at = shown.find("Type: "); at != std::string::npos; at = shown.find("Type: ", at + 1))
    kinds += shown.substr(at + 6, shown.find('\n', at) - at - 6) + " ";
  EXPECT_EQ(kinds, "Tx Btn Btn Btn Btn Ch Ch Btn  Tx ") << shown;

  // Loaded again, the library reads what it wrote.
  TLibrary reader;
  // A second instance loads the saved file, so these reads go through the file and not through the
  // writer's memory.
  ASSERT_EQ(ZarvelLoadFromFile(reader.Id(), path.c_str()), 1);
  EXPECT_EQ(ZarvelFormFieldCount(reader.Id()), 8);
  EXPECT_EQ(Result(reader.Id(), ZarvelGetFormFieldValueByTitle(reader.Id(), "colour")), "Green");
  // The colour group lists three sub items: its Off state as well as Red and Green.
  EXPECT_EQ(ZarvelGetFormFieldSubCount(reader.Id(), ZarvelFindFormFieldByTitle(reader.Id(), "colour")), 3);
}

TEST(FormsApi, NewFieldGivesItsOwnIndexWhateverTheTitle) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  EXPECT_EQ(ZarvelNewFormField(id, "a.b", 1), 1);  // the dots are taken out
  EXPECT_EQ(Result(id, ZarvelGetFormFieldTitle(id, 1)), "ab");
  EXPECT_EQ(ZarvelNewFormField(id, "ab", 1), 2);   // a duplicate title
  // Lookup by title returns the first field with that title, while setting by title reaches the
  // duplicate at index 2 as well.
  EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "ab"), 1);
  EXPECT_EQ(ZarvelSetFormFieldValueByTitle(id, "ab", "both"), 1);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, 2)), "both");
  // Type 8 is outside the type codes, so no field is made.
  EXPECT_EQ(ZarvelNewFormField(id, "x", 8), 0);
  EXPECT_EQ(ZarvelNewChildFormField(id, 1, "kid", 1), 3);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldTitle(id, 3)), "ab.kid");
  // Retitling reaches the lookups, the kid's full title included.
  EXPECT_EQ(ZarvelSetFormFieldChildTitle(id, 1, "top"), 1);
  EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "top.kid"), 3);
  // After the retitle, only the duplicate is called "ab", and the lookup now finds it.
  EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "ab"), 2);
}

TEST(FormsApi, SubItemIndexesAddressTheWidgetOfAState) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  ZarvelNewFormField(id, "t", 1);
  const int32_t radio = ZarvelNewFormField(id, "r", 4);
  ASSERT_EQ(radio, 2);
  // Sub items get their own indexes. The group's Off state is sub 1, so A and B are subs 2 and 3
  // of field 2, returned as 0x55000202 and 0x55000203.
  EXPECT_EQ(ZarvelAddFormFieldSub(id, radio, "A"), 0x55000202);
  EXPECT_EQ(ZarvelAddFormFieldSub(id, radio, "B"), 0x55000203);
  EXPECT_EQ(ZarvelGetFormFieldSubTempIndex(id, radio, 3), 0x55000203);
  // Sub 4 does not exist, so no index is given.
  EXPECT_EQ(ZarvelGetFormFieldSubTempIndex(id, radio, 4), 0);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldSubName(id, radio, 3)), "B");
  // Where an export takes a sub-item index, it acts on that widget: B's bounds are set and read
  // back, its type is the group's 4, and its page is 1.
  EXPECT_EQ(ZarvelSetFormFieldBounds(id, 0x55000203, 10, 100, 30, 20), 1);
  EXPECT_EQ(ZarvelGetFormFieldBound(id, 0x55000203, 0), 10);
  EXPECT_EQ(ZarvelGetFormFieldBound(id, 0x55000203, 3), 20);
  EXPECT_EQ(ZarvelGetFormFieldType(id, 0x55000203), 4);
  EXPECT_EQ(ZarvelGetFormFieldPage(id, 0x55000203), 1);
  // Plain-index exports never take a sub item; a check box or text field
  // takes no new sub.
  EXPECT_EQ(Result(id, ZarvelGetFormFieldTitle(id, 0x55000203)), "");
  EXPECT_EQ(ZarvelAddFormFieldSub(id, 1, "X"), 0);
  // An index naming a sub that does not exist, or a sub of a field with no subs, reads as type 0.
  EXPECT_EQ(ZarvelGetFormFieldType(id, 0x55000209), 0);
  EXPECT_EQ(ZarvelGetFormFieldType(id, 0x55000103), 0);
}

TEST(FormsApi, DeletingAGroupTakesItsWidgetsOffThePageAndLaterIndexesDrop) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const TEveryKind f = MakeEveryKind(id);
  ASSERT_EQ(ZarvelDeleteFormField(id, f.Radio), 1);
  // Deleting field 3 moves every later field down one index, so index 3 now names fruit.
  EXPECT_EQ(ZarvelFormFieldCount(id), 7);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldTitle(id, f.Radio)), "fruit");
  // A node goes with its kids, and the kid leaves its parent's Kids.
  ASSERT_EQ(ZarvelDeleteFormField(id, ZarvelFindFormFieldByTitle(id, "address")), 1);
  // The count falls from 7 to 5 because the node goes with its kid.
  EXPECT_EQ(ZarvelFormFieldCount(id), 5);
  EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "address.city"), 0);
  // With five fields left, index 6 names nothing and the delete is refused.
  EXPECT_EQ(ZarvelDeleteFormField(id, 6), 0);
  TTempDir dir;
  const std::string path = dir.File("deleted.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ExpectQpdfClean(path);
  const std::string widgets = MutoolWidgets(path);
  // MuPDF finds neither the radio widgets nor the kid's Oslo widget on the page, while the combo
  // stays.
  EXPECT_EQ(widgets.find("radiobutton"), std::string::npos) << widgets;
  EXPECT_EQ(widgets.find("Oslo"), std::string::npos) << widgets;
  EXPECT_NE(widgets.find("combobox"), std::string::npos) << widgets;
}

TEST(FormsApi, DefaultValueWritesDVOnly) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const TEveryKind f = MakeEveryKind(id);
  // A default value changes DV only. The radio keeps Green as value and state, and the combo takes
  // Banana as its default though Banana is none of its options.
  ZarvelSetFormFieldDefaultValue(id, f.Radio, "Red");
  ZarvelSetFormFieldDefaultValue(id, f.Combo, "Banana");
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, f.Radio)), "Green");
  EXPECT_EQ(Result(id, ZarvelGetFormFieldDefaultValue(id, f.Radio)), "Red");
  // After the default is set, sub 3 is still Green's widget of type 4.
  EXPECT_EQ(ZarvelGetFormFieldType(id, ZarvelGetFormFieldSubTempIndex(id, f.Radio, 3)), 4);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, f.Combo)), "Pear");
  EXPECT_EQ(Result(id, ZarvelGetFormFieldDefaultValue(id, f.Combo)), "Banana");
  const std::string saved = SavedWithoutDate(id);
  EXPECT_NE(saved.find("/AS /Green"), std::string::npos);
  // The combo's selected index stays 1, since Pear is its second option.
  EXPECT_NE(saved.find("/I [ 1 ]"), std::string::npos);
}

// The references of a page's Annots as mutool shows them ("" for none).
std::string PageAnnots(const std::string& path, int32_t page) {
  std::string text;
  // stderr goes to /dev/null and the exit status is ignored, so a page with no Annots gives an
  // empty string and a count of 0.
  RunTool("mutool show " + ShellQuote(path) + " pages/" + std::to_string(page) + "/Annots 2>/dev/null", &text);
  return text;
}

int32_t CountRefs(const std::string& text) {
  int32_t count = 0;
  // Counts the " R" of each reference: "[ 5 0 R 6 0 R ]" gives 2.
  for (size_t at = text.find(" R"); at != std::string::npos; at = text.find(" R", at + 2)) ++count;
  return count;
}

// A radio group is shown by its widgets: moving the group moves every one
// of them to the new page, and never puts the group (no widget) there;
// moving one widget by its sub-item index moves that one alone.
TEST(FormsApi, MovingARadioGroupTakesItsWidgetsToThePage) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  // The new page is 2, but page 1 is selected again so the fields start on page 1 before the move.
  ASSERT_EQ(ZarvelNewPage(id), 2);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  const TEveryKind f = MakeEveryKind(id);
  // Moving the group leaves the selected page as it was, and the group and both of its widgets
  // then report page 2.
  ASSERT_EQ(ZarvelSetFormFieldPage(id, f.Radio, 2), 1);
  EXPECT_EQ(ZarvelSelectedPage(id), 1);
  EXPECT_EQ(ZarvelGetFormFieldPage(id, f.Radio), 2);
  // Sub 1 is the Off state, so Red and Green are subs 2 and 3.
  const int32_t red = ZarvelGetFormFieldSubTempIndex(id, f.Radio, 2);
  const int32_t green = ZarvelGetFormFieldSubTempIndex(id, f.Radio, 3);
  EXPECT_EQ(ZarvelGetFormFieldPage(id, red), 2);
  EXPECT_EQ(ZarvelGetFormFieldPage(id, green), 2);
  TTempDir dir;
  const std::string moved = dir.File("moved.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, moved.c_str()), 1);
  ExpectQpdfClean(moved);
  const std::string widgets = MutoolWidgets(moved);
  // Both widgets keep their rectangles on page 2, and page 1 shows no radio widget.
  EXPECT_NE(widgets.find("2|radiobutton|Green|50 192 70 212\n2|radiobutton|Green|100 192 120 212\n"),
            std::string::npos)
      << widgets;
  EXPECT_EQ(widgets.find("1|radiobutton"), std::string::npos) << widgets;
  // Page 1 keeps the six other widgets; page 2 holds the two alone.
  EXPECT_EQ(CountRefs(PageAnnots(moved, 1)), 6) << PageAnnots(moved, 1);
  EXPECT_EQ(CountRefs(PageAnnots(moved, 2)), 2) << PageAnnots(moved, 2);

  // Moving the Red widget alone by its sub-item index leaves Green on page 2. MuPDF still shows
  // the group's value, Green, on each widget.
  ASSERT_EQ(ZarvelSetFormFieldPage(id, red, 1), 1);
  const std::string back = dir.File("back.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, back.c_str()), 1);
  ExpectQpdfClean(back);
  const std::string split = MutoolWidgets(back);
  EXPECT_NE(split.find("1|radiobutton|Green|50 192 70 212\n"), std::string::npos) << split;
  EXPECT_NE(split.find("2|radiobutton|Green|100 192 120 212\n"), std::string::npos) << split;
  EXPECT_EQ(CountRefs(PageAnnots(back, 2)), 1);
}

// With the origin at a top or right edge, a field's rectangle counts from
// the edges of the page that shows it, whichever page is selected: written,
// read back, and as MuPDF places it (y down from that page's top).
TEST(FormsApi, RectanglesCountFromTheFieldsOwnPage) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  struct TCase {
    int32_t Origin;
    const char* MuPDFRect;
  };
  // Page 2 is 300 x 400 points, page 1 (selected) 612 x 792.
  for (const TCase& c : {TCase{0, "10 300 110 330"}, TCase{1, "10 100 110 130"}, TCase{2, "290 100 390 130"},
                         TCase{3, "290 300 390 330"}}) {
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(NewPointsDocument(id), 1);
    ASSERT_EQ(ZarvelNewPage(id), 2);
    // Page 2 stays selected after it is made, so the new size and the field go to it. Page 1 is
    // selected again before the origin and bounds are set.
    ASSERT_EQ(ZarvelSetPageDimensions(id, 300, 400), 1);
    const int32_t field = ZarvelNewFormField(id, "t", 1);
    ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
    ZarvelSetOrigin(id, c.Origin);
    ASSERT_EQ(ZarvelSetFormFieldBounds(id, field, 10, 100, 100, 30), 1);
    // Whatever the origin, the four bounds read back as they were set.
    EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, 0), 10) << c.Origin;
    EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, 1), 100) << c.Origin;
    EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, 2), 100) << c.Origin;
    EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, 3), 30) << c.Origin;
    TTempDir dir;
    const std::string path = dir.File("placed.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
    EXPECT_EQ(MutoolWidgets(path), std::string("2|text||") + c.MuPDFRect + "\n") << c.Origin;
  }
}

// A choice value typed in another case than its option's is stored as the
// option spells it, so that readers select that option.
TEST(FormsApi, ChoiceValuesTakeTheOptionsSpelling) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const TEveryKind f = MakeEveryKind(id);
  // pLUM and tue match their options only when case is ignored; they are stored as Plum and Tue.
  ASSERT_EQ(ZarvelSetFormFieldValue(id, f.Combo, "pLUM"), 1);
  ASSERT_EQ(ZarvelSetFormFieldValue(id, f.List, "tue"), 1);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, f.Combo)), "Plum");
  // The list adds Tue after the values already selected, keeping the order of selection rather
  // than the order of the options.
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, f.List)), "Mon\rWed\rTue");
  TTempDir dir;
  const std::string path = dir.File("choices.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ExpectQpdfClean(path);
  const std::string fields = QpdfFields(path);
  EXPECT_NE(fields.find("days|/Ch|2097152|['Mon', 'Wed', 'Tue']|"), std::string::npos) << fields;
  EXPECT_NE(fields.find("fruit|/Ch|131072|Plum|"), std::string::npos) << fields;
  EXPECT_NE(MutoolWidgets(path).find("1|combobox|Plum|"), std::string::npos) << MutoolWidgets(path);
}

// A node made without kids is a node at once, and stays one when the file
// is read again.
TEST(FormsApi, ANodeIsANodeBeforeItsFirstKid) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const int32_t node = ZarvelNewFormField(id, "address", 7);
  EXPECT_EQ(ZarvelGetFormFieldType(id, node), 7);
  // The node has no kids yet and already reads as type 7.
  EXPECT_EQ(ZarvelGetFormFieldKidCount(id, node), 0);
  TTempDir dir;
  const std::string path = dir.File("node.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ExpectQpdfClean(path);
  EXPECT_EQ(MutoolWidgets(path), "");  // a node is no widget
  TLibrary reader;
  ASSERT_EQ(ZarvelLoadFromFile(reader.Id(), path.c_str()), 1);
  ASSERT_EQ(ZarvelFormFieldCount(reader.Id()), 1);
  // The reloaded node keeps type 7, though it has no kids and no widget.
  EXPECT_EQ(ZarvelGetFormFieldType(reader.Id(), 1), 7);
  // A kid hung under it afterwards is listed with it.
  const int32_t kid = ZarvelNewChildFormField(reader.Id(), 1, "city", 1);
  // The kid takes index 2, and its title joins the loaded node's title.
  EXPECT_EQ(kid, 2);
  EXPECT_EQ(Result(reader.Id(), ZarvelGetFormFieldTitle(reader.Id(), kid)), "address.city");
  EXPECT_EQ(ZarvelGetFormFieldType(reader.Id(), 1), 7);
}

// One refused call per argument-range rule: the saved bytes stay the same.
TEST(FormsApi, RefusedArgumentsChangeNothing) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const TEveryKind f = MakeEveryKind(id);
  ZarvelSetNeedAppearances(id, 1);
  const std::string before = SavedWithoutDate(id);
  struct TCase {
    const char* Name;
    int32_t Result;
  };
  // Every call runs while the array is built, in this order and before any check, so each sees the
  // state the earlier ones left. Each must return 0.
  const TCase cases[] = {
      {"alignment 4", ZarvelSetFormFieldAlignment(id, f.Text, 4)},
      {"alignment -1", ZarvelSetFormFieldAlignment(id, f.Text, -1)},
      {"rotation 45", ZarvelSetFormFieldRotation(id, f.Text, 45)},
      {"colour 1.5", ZarvelSetFormFieldColor(id, f.Text, 1.5, 0, 0)},
      {"colour -0.1", ZarvelSetFormFieldColorCMYK(id, f.Text, 0, -0.1, 0, 0)},
      {"separation unknown", ZarvelSetFormFieldColorSep(id, f.Text, "Nothing", 0.5)},
      {"max length -1", ZarvelSetFormFieldMaxLen(id, f.Text, -1)},
      {"font 0", ZarvelSetFormFieldFont(id, f.Text, 0)},
      {"font past the DR fonts", ZarvelSetFormFieldFont(id, f.Text, 9)},
      {"standard font 14", ZarvelSetFormFieldStandardFont(id, f.Text, 14)},
      {"icon without a captured page", ZarvelSetFormFieldIcon(id, f.Button, 0, 12345)},
      {"group that is none", ZarvelSetFormFieldOptional(id, f.Text, 777)},
      {"index 0", ZarvelSetFormFieldValue(id, 0, "x")},
      {"index past the list", ZarvelSetFormFieldValue(id, 99, "x")},
      {"sub on a check box", ZarvelAddFormFieldSub(id, f.Check, "Maybe")},
      {"tab order 0", ZarvelSetFormFieldTabOrder(id, f.Text, 0)},
      {"page 9", ZarvelSetFormFieldPage(id, f.Text, 9)},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Result, 0) << c.Name;
  // One comparison of the whole saved document covers every case: no refused call may change a
  // byte.
  EXPECT_EQ(SavedWithoutDate(id), before);
  // The edges of each range are taken.
  EXPECT_EQ(ZarvelSetFormFieldRotation(id, f.Text, -90), 1);
  EXPECT_EQ(ZarvelGetFormFieldRotation(id, f.Text), -90);
  EXPECT_EQ(ZarvelSetFormFieldAlignment(id, f.Text, 3), 1);
  EXPECT_EQ(ZarvelSetFormFieldColor(id, f.Text, 1, 0.5, 0), 1);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldColor(id, f.Text, 2), 0.5);
}

TEST(FormsApi, BorderStyleTakesTheCatalogsArgumentOrder) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const int32_t text = ZarvelNewFormField(id, "t", 1);
  struct TCase {
    int32_t Style;
    int32_t Read;
    double DashOn;
  };
  // Only style 1 keeps dash on 3, so it is the dashed style. Style 9 reads back as 0, and property
  // 1 reads the width 2 in every case.
  for (const TCase& c : {TCase{0, 0, 0}, TCase{1, 1, 3}, TCase{2, 2, 0}, TCase{3, 3, 0}, TCase{4, 4, 0},
                         TCase{9, 0, 0}}) {
    // Arguments in order: width 2, the style, dash on 3, dash off 1.
    ASSERT_EQ(ZarvelSetFormFieldBorderStyle(id, text, 2, c.Style, 3, 1), 1);
    EXPECT_EQ(ZarvelGetFormFieldBorderStyle(id, text), c.Read) << c.Style;
    EXPECT_EQ(ZarvelGetFormFieldBorderProperty(id, text, 1), 2);
    EXPECT_EQ(ZarvelGetFormFieldBorderProperty(id, text, 2), c.DashOn);
  }
}

TEST(FormsApi, ChangeRuleOverTheSetters) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(NewPointsDocument(id), 1);
  const int32_t text = ZarvelNewFormField(id, "t", 1);
  const int32_t check = ZarvelNewFormField(id, "c", 3);
  // Each setter runs on a field whose AP is present; "gone" says whether
  // the AP is removed afterwards (NeedAppearances true, set by the first edit).
  struct TCase {
    const char* Name;
    int32_t Field;
    // std::function lets lambdas that capture id and the fields by reference share one table type.
    std::function<void()> Set;
    bool Gone;
  };
  const TCase cases[] = {
      {"value", text, [&] { ZarvelSetFormFieldValue(id, text, "v"); }, true},
      {"colour", text, [&] { ZarvelSetFormFieldColor(id, text, 0, 0, 1); }, true},
      {"border colour CMYK", text, [&] { ZarvelSetFormFieldBorderColorCMYK(id, text, 0, 0, 0, 1); }, true},
      {"background colour", text, [&] { ZarvelSetFormFieldBackgroundColor(id, text, 1, 1, 0); }, true},
      {"caption", text, [&] { ZarvelSetFormFieldCaption(id, text, "c"); }, true},
      {"text size", text, [&] { ZarvelSetFormFieldTextSize(id, text, 12); }, true},
      {"check box value", check, [&] { ZarvelSetFormFieldValue(id, check, "Yes"); }, false},
  };
  // The cases run in order on the same two fields, so each sees the edits before it. Every one
  // must leave NeedAppearances true in the saved file, and only the check box case checks that /AP
  // is still written.
  for (const TCase& c : cases) {
    c.Set();
    const std::string after = SavedWithoutDate(id);
    EXPECT_NE(after.find("/NeedAppearances true"), std::string::npos) << c.Name;
    if (!c.Gone) {
      EXPECT_NE(after.find("/AP"), std::string::npos) << c.Name;
    }
  }
  // Removing the check box's appearance leaves no /AP anywhere in the document, which also needs
  // the text field's to be gone after its edits.
  EXPECT_EQ(ZarvelRemoveAppearanceStream(id, check), 1);
  EXPECT_EQ(SavedWithoutDate(id).find("/AP"), std::string::npos);
}

// A form as document writers lay it out: fields merged with their widgets,
// a radio group whose kids carry the states, choice options as pairs, the
// standard short font names in DR and an inherited DA.
std::string WriterForm() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                "/Annots [5 0 R 6 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R] >>");
  // Fields lists the radio group 7 and not its widgets 8 and 9, while the page's Annots lists the
  // widgets and not the group. Helv and ZaDb in DR name Helvetica and ZapfDingbats.
  pdf.Object(4, "<< /Fields [5 0 R 6 0 R 7 0 R 10 0 R 11 0 R 12 0 R] /DA (/Helv 0 Tf 0 g) "
                "/DR << /Font << /Helv 13 0 R /ZaDb 14 0 R >> >> >>");
  pdf.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (old) /Rect [100 700 300 720] /P 3 0 R "
                "/DA (/Helv 10 Tf 0 0 1 rg) /MaxLen 20 >>");
  // The check box is a field merged with its widget. It is Off, and On is named only by its
  // appearance states.
  pdf.Object(6, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /V /Off /AS /Off /Rect [100 660 115 675] "
                "/P 3 0 R /AP << /N << /On 15 0 R >> /D << /On 15 0 R /Off 15 0 R >> >> /MK << /CA (4) >> "
                "/DA (/ZaDb 0 Tf 0 g) >>");
  // The radio group holds the value M, and its Ff 49152 is the radio bit 32768 plus 16384. Its
  // kids carry the states S and M and have no field type of their own.
  pdf.Object(7, "<< /FT /Btn /Ff 49152 /T (Size) /V /M /Kids [8 0 R 9 0 R] >>");
  pdf.Object(8, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /Off /Rect [100 620 115 635] /P 3 0 R "
                "/AP << /N << /S 15 0 R /Off 15 0 R >> >> >>");
  pdf.Object(9, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /M /Rect [130 620 145 635] /P 3 0 R "
                "/AP << /N << /M 15 0 R /Off 15 0 R >> >> >>");
  // Fruit's options are export and display pairs; its value a is the export value of Apple.
  pdf.Object(10, "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (Fruit) /V (a) /Rect [100 580 200 595] "
                 "/P 3 0 R /Opt [[(a) (Apple)] [(p) (Pear)]] >>");
  // Days has no value, and its options are plain strings.
  pdf.Object(11, "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 2097152 /T (Days) /Rect [100 500 200 560] "
                 "/P 3 0 R /Opt [(Mon) (Tue) (Wed)] >>");
  // A push button with a caption in MK and a JavaScript action.
  pdf.Object(12, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (Send) /Rect [100 450 160 470] "
                 "/P 3 0 R /MK << /CA (Send) /BG [0.9] >> /A << /S /JavaScript /JS (submit()) >> >>");
  pdf.Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(14, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
  // One empty stream serves as every appearance state.
  pdf.Object(15, "<< /Length 0 >>\nstream\n\nendstream");
  pdf.Table("/Size 16 /Root 1 0 R");
  return pdf.Text();
}

TEST(FormsApi, WriterFormIsListedFilledAndReadBack) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TTempDir dir;
  const std::string original = dir.File("writer.pdf");
  zarvel::testing::WriteWholeFile(original, WriterForm());
  // The file is first checked as qpdf reads it, so any later difference comes from the library's
  // save.
  ASSERT_EQ(QpdfFields(original),
            "Agree|/Btn|0|/Off|None||0|1\n"
            "Days|/Ch|2097152|None|None|Mon,Tue,Wed|0|1\n"
            "Fruit|/Ch|131072|a|None||0|1\n"
            "Name|/Tx|0|old|None||0|1\n"
            "Send|/Btn|65536|None|None||0|1\n"
            "Size|/Btn|49152|/M|None||0|1\n");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, original.c_str()), 1);
  ASSERT_EQ(ZarvelFormFieldCount(id), 6);
  std::string listing;
  for (int32_t i = 1; i <= 6; ++i) {
    listing += Result(id, ZarvelGetFormFieldTitle(id, i)) + ":" + std::to_string(ZarvelGetFormFieldType(id, i)) + ":";
    listing += Result(id, ZarvelGetFormFieldValue(id, i)) + ":" + std::to_string(ZarvelGetFormFieldPage(id, i)) + " ";
  }
  // Fields come in the order of the Fields array. Values print without the slash, and Days and
  // Send, which have no value, read empty.
  EXPECT_EQ(listing, "Name:1:old:1 Agree:3:Off:1 Size:4:M:1 Fruit:5:a:1 Days:5::1 Send:2::1 ");
  // The font comes from Name's own DA, with /Helv resolved through DR to Helvetica. Colour
  // component 3 is the blue 1 of "0 0 1 rg".
  EXPECT_EQ(Result(id, ZarvelGetFormFieldFontName(id, 1)), "Helvetica");
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldColor(id, 1, 3), 1);
  EXPECT_EQ(ZarvelGetFormFieldMaxLen(id, 1), 20);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldCaption(id, 6)), "Send");
  // The button's /A action is returned when the U key is asked for.
  EXPECT_EQ(Result(id, ZarvelGetFormFieldJavaScript(id, 6, "U")), "submit()");
  EXPECT_EQ(ZarvelGetFormFieldSubCount(id, 2), 2);  // Off, On
  EXPECT_EQ(ZarvelGetFormFieldSubCount(id, 3), 3);  // Off, S, M
  EXPECT_EQ(Result(id, ZarvelGetFormFieldSubName(id, 4, 2)), "p");  // the export value of a pair
  // Sub 2 of Size is the widget with state S, whose left edge is 100.
  EXPECT_EQ(ZarvelGetFormFieldBound(id, ZarvelGetFormFieldSubTempIndex(id, 3, 2), 0), 100);

  ZarvelSetFormFieldValueByTitle(id, "Name", "Ann \xC3\x85" "berg");
  ZarvelSetFormFieldValueByTitle(id, "Agree", "On");
  ZarvelSetFormFieldValueByTitle(id, "Size", "S");
  // Fruit is set by its export value p, the second pair, and Days takes Tue and then Wed.
  ZarvelSetFormFieldValueByTitle(id, "Fruit", "p");
  ZarvelSetFormFieldValueByTitle(id, "Days", "Tue");
  ZarvelSetFormFieldValueByTitle(id, "Days", "Wed");
  const std::string filled = dir.File("filled.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, filled.c_str()), 1);
  ExpectQpdfClean(filled);
  EXPECT_EQ(QpdfFields(filled),
            "Agree|/Btn|0|/On|None||0|1\n"
            "Days|/Ch|2097152|['Tue', 'Wed']|None|Mon,Tue,Wed|0|1\n"
            "Fruit|/Ch|131072|p|None||0|1\n"
            "Name|/Tx|0|Ann \xC3\x85" "berg|None||0|1\n"
            "Send|/Btn|65536|None|None||0|1\n"
            "Size|/Btn|49152|/S|None||0|1\n");
  // MuPDF's y runs down from the top of the 792-point page: Name's y 700 to 720 becomes 72 to 92.
  EXPECT_EQ(MutoolWidgets(filled),
            "1|text|Ann \xC3\x85" "berg|100 72 300 92\n"
            "1|checkbox|On|100 117 115 132\n"
            "1|radiobutton|S|100 157 115 172\n"
            "1|radiobutton|S|130 157 145 172\n"
            "1|combobox|p|100 197 200 212\n"
            "1|listbox||100 232 200 292\n"
            "1|button||100 322 160 342\n");
}

// An AES-128 form opened with its password: its fields read as text, and
// qpdf reads the new value from the saved file.
TEST(FormsApi, EncryptedFormReadsAndWritesText) {
  if (!ToolsPresent()) GTEST_SKIP() << "qpdf or mutool missing";
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  const std::string locked = dir.File("locked.pdf");
  zarvel::testing::WriteWholeFile(plain, WriterForm());
  // qpdf writes an AES-128 copy with user password user and owner password owner.
  ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(plain) + " " + ShellQuote(locked)), 0);
  TLibrary library;
  const int32_t id = library.Id();
  // Without a password the load returns 2 and not 1; after ZarvelSetAdvancePassword the same load
  // returns 1.
  ASSERT_EQ(ZarvelLoadFromFile(id, locked.c_str()), 2);
  ASSERT_EQ(ZarvelSetAdvancePassword(id, "user"), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, locked.c_str()), 1);
  EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "Name"), 1);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, 1)), "old");
  ASSERT_EQ(ZarvelSetFormFieldValue(id, 1, "new"), 1);
  const std::string saved = dir.File("saved.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  // qpdf decrypts the saved file over plain.pdf so the field listing can read the new value.
  ASSERT_EQ(RunTool("qpdf --password=user --decrypt " + ShellQuote(saved) + " " + ShellQuote(plain)), 0);
  EXPECT_NE(QpdfFields(plain).find("Name|/Tx|0|new|"), std::string::npos) << QpdfFields(plain);
}

// ------------------------------------------------------------ hostile forms

void ListReadDelete(int32_t id) {
  // Runs the readers and writers on every listed field, then deletes field 1 until none are left,
  // because each delete moves the later fields down one. A failed ASSERT returns from this helper
  // only.
  const int32_t count = ZarvelFormFieldCount(id);
  for (int32_t i = 1; i <= count; ++i) {
    Result(id, ZarvelGetFormFieldTitle(id, i));
    Result(id, ZarvelGetFormFieldValue(id, i));
    ZarvelGetFormFieldPage(id, i);
    ZarvelGetFormFieldBound(id, i, 2);
    ZarvelRemoveAppearanceStream(id, i);
    ZarvelSetFormFieldValue(id, i, "x");
  }
  while (ZarvelFormFieldCount(id) > 0) ASSERT_EQ(ZarvelDeleteFormField(id, 1), 1);
  // Pages and the catalog named as fields were never listed, so never
  // emptied: the saved file loads with its page.
  const std::string saved = Result(id, ZarvelSaveToString(id));
  TLibrary again;
  // The saved string is loaded into a fresh instance and must still give one page.
  ASSERT_EQ(ZarvelLoadFromString(again.Id(), BufferArgument(again.Id(), saved)), 1);
  EXPECT_EQ(ZarvelPageCount(again.Id()), 1);
}

TEST(FormsApi, HostileFormsEndCleanly) {
  std::string deep;
  {
    // A Parent chain 10,000 deep above a widget on the page.
    TPdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
    pdf.Object(4, "<< /T (w) /Rect [0 0 10 10] /Parent 6 0 R /P 3 0 R >>");
    // Objects 6 to 10005 each name the next as Parent, and 10006 names 6, so following Parent from
    // the widget never reaches an object without one.
    for (int32_t n = 6; n < 10006; ++n)
      pdf.Object(n, "<< /T (p" + std::to_string(n) + ") /Parent " + std::to_string(n + 1) + " 0 R >>");
    pdf.Object(10006, "<< /FT /Tx /Parent 6 0 R >>");
    pdf.Table("/Size 10007 /Root 1 0 R");
    deep = pdf.Text();
  }
  const std::string cases[] = {
      // Kids loop and a Parent loop.
      [] {
        TPdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>");
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R 5 0 R] >>");
        pdf.Object(4, "<< /T (a) /Kids [5 0 R] /Parent 5 0 R /P 3 0 R >>");
        // Objects 4 and 5 are each other's Kids and Parent, and 5 has a Rect of only two numbers.
        pdf.Object(5, "<< /T (b) /FT /Tx /Kids [4 0 R] /Parent 4 0 R /Rect [5 5] >>");
        pdf.Table("/Size 6 /Root 1 0 R");
        return pdf.Text();
      }(),
      // Kids naming pages and non-dictionaries, a radio whose kids loop back,
      // a page tree whose Parent loops.
      [] {
        TPdfBuilder pdf;
        // Besides the two fields, Fields names page 3 and the catalog.
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 6 0 R 3 0 R 1 0 R] >> >>");
        // The Pages node is its own Parent.
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 2 0 R >>");
        pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R 6 0 R] >>");
        // Kids include the page, the integer object 7, the Pages node and the catalog.
        pdf.Object(4, "<< /T (n) /Kids [3 0 R 7 0 R 2 0 R 1 0 R] >>");
        // The radio group lists itself and node 4 among its kids and has an empty Rect.
        pdf.Object(6, "<< /T (r) /FT /Btn /Ff 32768 /Kids [6 0 R 4 0 R 3 0 R] /P 3 0 R /Rect [] >>");
        pdf.Object(7, "42");
        pdf.Table("/Size 8 /Root 1 0 R");
        return pdf.Text();
      }(),
      deep,
  };
  for (const std::string& text : cases) {
    TLibrary library;
    const int32_t id = library.Id();
    // Each file must load and then survive listing, reading, writing and deleting every field.
    ASSERT_EQ(ZarvelLoadFromString(id, BufferArgument(id, text)), 1);
    ListReadDelete(id);
  }
}

}  // namespace
