/*
 * Pins the text that each object kind writes through Text and Write, as ruled by the store's
 * Decimals and MultiLine settings, and the comparison TextEquals makes on that text. Objects are
 * made through TPDFStructure's New* calls, so every expected string here is the exact output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

// Digits past Decimals are cut, not rounded: 0.66666666 gives 0.6666, and 123.456789 with 2
// decimals gives 123.45. Trailing zeros are dropped, so -7.00001 gives -7, and a value below the
// last kept decimal (1e-6) gives 0. 1e6 is written in full, while 1e15 is expected as 0.
TEST(PDFObjectText, Numbers) {
  TPDFStructure store;
  struct {
    double value;
    int32_t decimals;
    const char* text;
  } cases[] = {
      {100, 4, "100"},           {0.5, 4, "0.5"},     {0.66666666, 4, "0.6666"},
      {0, 4, "0"},               {1e-6, 4, "0"},      {123.456789, 4, "123.4567"},
      {-0.5, 4, "-0.5"},         {1e6, 4, "1000000"}, {1e15, 4, "0"},
      {123.456789, 2, "123.45"}, {2.5, 8, "2.5"},     {-7.00001, 4, "-7"},
  };
  for (const auto& c : cases) {
    // Decimals belongs to the store, so it is set before each number is made.
    store.Decimals = c.decimals;
    EXPECT_EQ(store.NewNumeric(c.value)->Text(), c.text) << c.value;
  }
}

TEST(PDFObjectText, Scalars) {
  TPDFStructure store;
  EXPECT_EQ(store.NewNull()->Text(), "null");
  EXPECT_EQ(store.NewBoolean(true)->Text(), "true");
  EXPECT_EQ(store.NewBoolean(false)->Text(), "false");
  EXPECT_EQ(store.NewIndRef(12, 0)->Text(), "12 0 R");
}

// Spaces, '#', PDF delimiters and bytes outside printable ASCII become '#' plus two uppercase hex
// digits: ' ' becomes #20 and 0xC8 becomes #C8. Letters, digits, '-', '_' and '.' are kept.
TEST(PDFObjectText, NamesEscapeDelimitersAndNonPrintables) {
  TPDFStructure store;
  EXPECT_EQ(store.NewName("A B")->Text(), "/A#20B");
  EXPECT_EQ(store.NewName("#")->Text(), "/#23");
  EXPECT_EQ(store.NewName("\xC8")->Text(), "/#C8");
  EXPECT_EQ(store.NewName("a/b(c)[d]{e}<f>%")->Text(), "/a#2Fb#28c#29#5Bd#5D#7Be#7D#3Cf#3E#25");
  EXPECT_EQ(store.NewName("Plain-Name_1.2")->Text(), "/Plain-Name_1.2");
}

// Literal strings escape \r, \n, \b, \t, \f, parentheses and backslash, yet NUL and 0x80 pass
// through as raw bytes. Hex strings use uppercase digits, and an empty one is "<>".
TEST(PDFObjectText, LiteralAndHexStrings) {
  TPDFStructure store;
  EXPECT_EQ(store.NewString("a\r\nb", false)->Text(), "(a\\r\\nb)");
  EXPECT_EQ(store.NewString(std::string("\0x\x80", 3), false)->Text(), std::string("(\0x\x80)", 5));
  EXPECT_EQ(store.NewString("\b\t\f(\\)", false)->Text(), "(\\b\\t\\f\\(\\\\\\))");
  EXPECT_EQ(store.NewString("\x01\xAB", true)->Text(), "<01AB>");
  EXPECT_EQ(store.NewString("", true)->Text(), "<>");
}

TEST(PDFObjectText, ArraysBreakLinesAfterEightyBytes) {
  TPDFStructure store;
  EXPECT_EQ(store.NewArray()->Text(), "[ ]");
  EXPECT_EQ(store.NewIntegerArray(std::vector<int32_t>{1, 2})->Text(), "[ 1 2 ]");

  // Each "1234 " item is 5 bytes. The first line has "[ " plus 16 items, which is 82 bytes and
  // past 80, so the break lands at index 82. The next line starts at 83 and passes 80 only after
  // 17 items (85 bytes), which puts the second break at 168.
  std::vector<int32_t> values(40, 1234);
  std::string text = store.NewIntegerArray(values)->Text();
  // A line ends once it passes 80 bytes: "[ " and 16 items, then 17 items.
  EXPECT_EQ(text.find('\n'), 82u);
  size_t second = text.find('\n', 83);
  EXPECT_EQ(second, 83u + 85u);
  EXPECT_EQ(text.back(), ']');
}

// MultiLine is read when a dictionary is made: after it is switched off, new dictionaries come out
// on one line while page keeps its multi-line layout. Both layouts end with a newline.
TEST(PDFObjectText, DictionaryLayoutFollowsMultiLine) {
  TPDFStructure store;
  auto* page = store.NewDictionary();
  page->SetValue("Type", store.NewName("Page"));
  page->SetValue("Parent", store.NewIndRef(3, 0));
  EXPECT_EQ(page->Text(), "<<\n/Type /Page\n/Parent 3 0 R\n>>\n");
  EXPECT_EQ(store.NewDictionary()->Text(), "<<\n>>\n");

  store.MultiLine = false;
  auto* single = store.NewDictionary();
  single->SetValue("Length", store.NewNumeric(5));
  EXPECT_EQ(single->Text(), "<< /Length 5 >>\n");
  EXPECT_EQ(store.NewDictionary()->Text(), "<< >>\n");
  EXPECT_EQ(page->Text(), "<<\n/Type /Page\n/Parent 3 0 R\n>>\n");
}

TEST(PDFObjectText, NestedContainersAndStreams) {
  TPDFStructure store;
  auto* inner = store.NewDictionary();
  inner->SetValue("A", store.NewNumeric(1));
  auto* array = store.NewArrayOf(std::vector<TPDFObject*>{inner, store.NewName("X")});
  // A dictionary ends its own line, so no space follows it in the array.
  EXPECT_EQ(array->Text(), "[ <<\n/A 1\n>>\n/X ]");

  auto* dict = store.NewDictionary();
  // The written /Length 3 follows the raw data set on the stream.
  auto* stream = store.NewStreamWith(dict, "abc");
  stream->SetRawData("abc");
  EXPECT_EQ(stream->Text(), "<<\n/Length 3\n>>\nstream\nabc\nendstream");
}

// Write overwrites its argument rather than appending to it.
TEST(PDFObjectText, WriteReplacesTheText) {
  TPDFStructure store;
  std::string text = "old";
  store.NewNumeric(2)->Write(text);
  EXPECT_EQ(text, "2");
}

// Numbers compare at the store's 4 decimals, so 1.00001 equals 1. A hex string differs from a
// literal one, and a name differs from a string. An integer array equals a number array that has
// the same values, and a null object differs from nullptr.
TEST(TextEquals, ComparesByWrittenText) {
  TPDFStructure store;
  struct {
    TPDFObject* a;
    TPDFObject* b;
    bool equal;
  } cases[] = {
      {store.NewIndRef(1, 0), store.NewIndRef(1, 0), true},
      {store.NewIndRef(1, 0), store.NewIndRef(1, 1), false},
      {store.NewNumeric(1.00001), store.NewNumeric(1), true},
      {store.NewString("a", true), store.NewString("a", false), false},
      {store.NewName("a"), store.NewString("a", false), false},
      {store.NewIntegerArray(std::vector<int32_t>{1}), store.NewNumberArray(std::vector<double>{1.0}), true},
      {store.NewNull(), store.NewNull(), true},
      {store.NewNull(), nullptr, false},
  };
  // A nullptr first operand is reported as "nil".
  for (const auto& c : cases) EXPECT_EQ(TextEquals(c.a, c.b), c.equal) << (c.a ? c.a->Text() : "nil");
}

}  // namespace
}  // namespace zarvel
