/*
 * Tests for reading one PDF object out of text. ParsePDFObjectAt builds objects inside a
 * TPDFStructure store and reports how many bytes it took. Most cases check three things: the
 * object's type tag, the text the object writes back, and that byte count. Bad input gives either
 * a null object that took 0 bytes or a partial container that keeps what it read before the
 * damage. Further tests cover ParseCompletePDFObject, which refuses anything but one closed value,
 * along with the character classes, the string decoders, the nesting and reserve bounds, and a
 * round trip of random input.
 */
#include "core/ZarvelParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "core/ZarvelStructure.h"
#include "tests/support/ZarvelObjectTestSupport.h"

namespace zarvel {
namespace {

using namespace std::string_view_literals;

// The object one parse returns, together with the byte count it reported.
struct TParsed {
  TPDFObject* Obj;
  int32_t Consumed;
};

TParsed Parse(TPDFStructure& store, std::string_view text) {
  // Starts at -1, so the random-input test's check that it is at least 0 fails if a parse never
  // sets it.
  int32_t consumed = -1;
  TPDFObject* obj = ParsePDFObjectAt(store, text, consumed);
  return {obj, consumed};
}

// Depth of the chain of first items: 1 for a container without a container
// as its first item or first value.
int32_t NestingDepth(const TPDFObject* obj) {
  int32_t depth = 0;
  while (obj) {
    ++depth;
    if (const auto* array = As<TPDFArray>(obj)) {
      obj = array->GetItem(0);
    } else if (const auto* dict = As<TPDFDictionary>(obj)) {
      // A dictionary is followed through its first pair's value; a pair with no key ends the walk.
      TPDFPair pair = dict->GetPair(0);
      obj = pair.Key ? pair.Value : nullptr;
    } else {
      // The last step reached a scalar, which is not a container and so is taken back out of the
      // count.
      return depth - 1;
    }
  }
  return depth;
}

TEST(PDFCharacterClasses, MatchThePDFSets) {
  // Checks all 256 byte values against the PDF sets. White space is NUL, tab, LF, FF, CR and
  // space; the delimiters include '{' but, as the last line checks, not '}'.
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    bool white = b == 0 || b == 9 || b == 10 || b == 12 || b == 13 || b == 32;
    bool delimiter = std::string_view("()<>[]/%{").find(c) != std::string_view::npos;
    EXPECT_EQ(IsPDFWhiteSpace(c), white) << b;
    EXPECT_EQ(IsPDFDelimiter(c), delimiter) << b;
    EXPECT_EQ(IsPDFHexDigit(c), std::string_view("0123456789abcdefABCDEF").find(c) !=
                                    std::string_view::npos) << b;
  }
  EXPECT_FALSE(IsPDFDelimiter('}'));
}

struct TParseCase {
  std::string_view Input;
  char Tag;
  // Text is the object's own written form, which can differ from Input; Consumed is the byte count
  // the parse reports.
  const char* Text;  // as the object writes itself
  int32_t Consumed;
};

void CheckCases(const TParseCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const TParseCase& c = cases[i];
    // Each case gets a fresh store, so objects made by earlier cases cannot affect it.
    TPDFStructure store;
    TParsed parsed = Parse(store, c.Input);
    ASSERT_NE(parsed.Obj, nullptr) << c.Input;
    EXPECT_EQ(parsed.Obj->TypeTag(), c.Tag) << c.Input;
    EXPECT_EQ(parsed.Obj->Text(), c.Text) << c.Input;
    EXPECT_EQ(parsed.Consumed, c.Consumed) << c.Input;
  }
}

TEST(ParsePDFObjectAt, KeywordsNeedAnEndOrASeparator) {
  // A keyword counts only when the text ends or a delimiter or white space follows it. '}' is not
  // a delimiter, so "true}" fails. A failure gives a null object that took 0 bytes, while the word
  // "null" itself takes 4.
  const TParseCase cases[] = {
      {"", ttNull, "null", 0},
      {"true", ttBoolean, "true", 4},
      {"true ", ttBoolean, "true", 4},
      {"true/", ttBoolean, "true", 4},
      {"truex", ttNull, "null", 0},
      {"true}", ttNull, "null", 0},
      {"tru", ttNull, "null", 0},
      {"false", ttBoolean, "false", 5},
      {"false]", ttBoolean, "false", 5},
      {"falsey", ttNull, "null", 0},
      {"null", ttNull, "null", 4},
      {"null(", ttNull, "null", 4},
      {"nullx", ttNull, "null", 0},
  };
  CheckCases(cases, std::size(cases));
}

TEST(ParsePDFObjectAt, Numbers) {
  // Numbers are held as doubles and written back in the double's short form: "5." writes "5" and
  // "-0.0" writes "0". A lone "-" or "." still reads as 0 and takes one byte. Reading stops at a
  // second sign or a second dot, and a leading '+' starts no number at all.
  const TParseCase cases[] = {
      {"12345678", ttNumeric, "12345678", 8},
      {"-1234567", ttNumeric, "-1234567", 8},
      {"123456789", ttNumeric, "123456789", 9},
      {"12345678901", ttNumeric, "12345678901", 11},
      // A number read from a file is written back as the same double.
      {"99999999999999999999", ttNumeric, "100000000000000000000", 20},
      {".5", ttNumeric, "0.5", 2},
      {"5.", ttNumeric, "5", 2},
      {"-.5", ttNumeric, "-0.5", 3},
      {"-", ttNumeric, "0", 1},
      {".", ttNumeric, "0", 1},
      {"--5", ttNumeric, "0", 1},
      {"1.2.3", ttNumeric, "1.2", 3},
      {"1-2", ttNumeric, "1", 1},
      {"0.123456", ttNumeric, "0.123456", 8},
      {".00048828125", ttNumeric, "0.00048828125", 12},
      {"-.000012", ttNumeric, "-0.000012", 8},
      {"0.33333333333333333333", ttNumeric, "0.3333333333333333", 22},
      {"123456789.123456", ttNumeric, "123456789.123456", 16},
      {"-0.0", ttNumeric, "0", 4},
      {"+5", ttNull, "null", 0},
  };
  CheckCases(cases, std::size(cases));
}

TEST(ParsePDFObjectAt, ReferencesAndTheirBacktracking) {
  // A reference is "number generation R", with white space or comments allowed between the parts.
  // A fractional generation is cut to its integer and an oversized number is capped at 2147483647.
  // When the pattern fails (no R, a fractional first number, a negative generation), only the
  // first number is kept and the count covers just that number.
  const TParseCase cases[] = {
      {"1 2 R", ttIndRef, "1 2 R", 5},
      {"1 2 Rx", ttIndRef, "1 2 R", 5},  // the byte after "R" is not looked at
      {"12 0\r\nR", ttIndRef, "12 0 R", 7},
      {"1 %c\n2 R", ttIndRef, "1 2 R", 8},
      {"-1 0 R", ttIndRef, "-1 0 R", 6},
      {"1 2.5 R", ttIndRef, "1 2 R", 7},
      {"99999999999 0 R", ttIndRef, "2147483647 0 R", 15},
      {"1 2", ttNumeric, "1", 1},
      {"1 2 ", ttNumeric, "1", 1},
      {"1 2 3", ttNumeric, "1", 1},
      {"1.0 2 R", ttNumeric, "1", 3},
      {"1 -2 R", ttNumeric, "1", 1},
  };
  CheckCases(cases, std::size(cases));

  TPDFStructure store;
  auto* ref = As<TPDFIndRef>(Parse(store, "1 2 R").Obj);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->RefNumber(), 1);
  EXPECT_EQ(ref->RefGeneration(), 2);
}

TEST(ParsePDFObjectAt, SkipsWhiteSpaceAndComments) {
  // Comments run to LF, CR or CRLF. A text of only a comment gives null yet reports all its bytes
  // taken, while blanks alone report one byte fewer than their length.
  const TParseCase cases[] = {
      {"   5", ttNumeric, "5", 4},
      {"\t\r\n\f 5", ttNumeric, "5", 6},
      {"\0 5"sv, ttNumeric, "5", 3},
      {"%comment\n5", ttNumeric, "5", 10},
      {"%c\r\n5", ttNumeric, "5", 5},
      {"%c\r5", ttNumeric, "5", 4},
      {"%a\n%b\n7", ttNumeric, "7", 7},
      {"%comment", ttNull, "null", 8},
      // The last byte is never skipped as white space.
      {" ", ttNull, "null", 0},
      {"  ", ttNull, "null", 1},
      // White space after a comment is skipped too.
      {"%c\n 5", ttNumeric, "5", 5},
      {"[ 1 %c\n 2 ]", ttArray, "[ 1 2 ]", 11},
      {"<< /A %c\n 1 >>", ttDictionary, "<<\n/A 1\n>>\n", 14},
  };
  CheckCases(cases, std::size(cases));
}

TEST(ParsePDFObjectAt, LiteralStrings) {
  // Balanced inner parentheses need no escape but are written escaped, and raw CR and CRLF both
  // become a newline. An octal escape takes at most three digits, so "\0612" is "\061" followed by
  // '2', and "\777" wraps to byte 255. An unknown escape keeps only its letter, a backslash before
  // a line break drops both, and an unclosed string gives null.
  const TParseCase cases[] = {
      {"(abc)", ttString, "(abc)", 5},
      {"()", ttString, "()", 2},
      {"(a(b)c)", ttString, "(a\\(b\\)c)", 7},
      {"(a\\)b)", ttString, "(a\\)b)", 6},
      {"(\\(x)", ttString, "(\\(x)", 5},
      {"(a\r\nb\rc)", ttString, "(a\\nb\\nc)", 8},
      {"(\\101\\q)", ttString, "(Aq)", 8},
      {"(\\0612)", ttString, "(12)", 7},
      {"(\\777)", ttString, "(\xff)", 6},
      {"(\\7x)", ttString, "(\x07x)", 5},
      {"(\\8)", ttString, "(8)", 4},
      {"(a\\\nb\\\r\nc\\\rd)", ttString, "(abcd)", 13},
      {"(\\n\\r\\t\\b\\f)", ttString, "(\\n\\r\\t\\b\\f)", 12},
      // A backslash among the last two bytes of the text does not escape the
      // parenthesis after it, and as the string's last byte it stays.
      {"(a\\)", ttString, "(a\\\\)", 4},
      {"(abc", ttNull, "null", 0},
      {"(", ttNull, "null", 0},
  };
  CheckCases(cases, std::size(cases));

  TPDFStructure store;
  auto* string = As<TPDFString>(Parse(store, "(He)").Obj);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->GetValue(), "He");
  EXPECT_FALSE(string->Hex());
}

TEST(ParsePDFObjectAt, HexStrings) {
  // An odd digit count is padded with 0, so "<4>" holds 0x40. Bytes that are not hex digits are
  // passed over, and the digits are written in upper case. With nothing after it, "<<" reads as an
  // empty hex string; a lone "<" gives null.
  const TParseCase cases[] = {
      {"<4865>", ttString, "<4865>", 6},
      {"<4>", ttString, "<40>", 3},
      {"<48 65\n6c>", ttString, "<48656C>", 10},
      {"<6c6C>", ttString, "<6C6C>", 6},
      {"<4g8>", ttString, "<48>", 5},
      {"<>", ttString, "<>", 2},
      {"<<", ttString, "<>", 2},
      {"<<>", ttString, "<>", 3},
      {"<4865", ttString, "<4860>", 5},  // without ">" the last byte is dropped
      {"<", ttNull, "null", 0},
  };
  CheckCases(cases, std::size(cases));

  TPDFStructure store;
  auto* string = As<TPDFString>(Parse(store, "<4865>").Obj);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->GetValue(), "He");
  EXPECT_TRUE(string->Hex());
  string = As<TPDFString>(Parse(store, "<4>").Obj);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->GetValue(), "\x40");
}

TEST(ParsePDFObjectAt, Names) {
  // A "#xx" escape decodes a byte. A partial or bad escape keeps its '#', and the writer then
  // escapes that '#' as "#23". Since '}' is no delimiter it stays part of the name and is written
  // as "#7D". "/" directly followed by a blank is the empty name, while "/" at the very end of the
  // text gives null.
  const TParseCase cases[] = {
      {"/Name", ttName, "/Name", 5},
      {"/A#20B", ttName, "/A#20B", 6},
      {"/A#2", ttName, "/A#232", 4},
      {"/A#", ttName, "/A#23", 3},
      {"/#2341", ttName, "/#2341", 6},
      {"/A/B", ttName, "/A", 2},
      {"/A}", ttName, "/A#7D", 3},
      {"/ ", ttName, "/", 1},
      {"/", ttNull, "null", 0},
  };
  CheckCases(cases, std::size(cases));

  struct TValueCase {
    std::string_view Input;
    std::string_view Value;
  };
  const TValueCase values[] = {
      {"/A#20B", "A B"},
      {"/A#2", "A#2"},
      {"/#2341", "#41"},  // an escape's result never starts another escape
      {"/#41#42", "AB"},
      {"/a#6a#6A", "ajj"},
      {"/#zz", "#zz"},
  };
  for (const TValueCase& c : values) {
    TPDFStructure store;
    auto* name = As<TPDFName>(Parse(store, c.Input).Obj);
    ASSERT_NE(name, nullptr) << c.Input;
    EXPECT_EQ(name->GetValue(), c.Value) << c.Input;
    // Names read from text are their own objects rather than shared ones.
    EXPECT_FALSE(name->Shared()) << c.Input;
  }
}

TEST(ParsePDFObjectAt, Arrays) {
  // Unclosed arrays keep the items read before the text ended or the damage began. An unclosed
  // string inside an array is dropped and the count stops before it. A lone "[" gives null.
  const TParseCase cases[] = {
      {"[1 2 R]", ttArray, "[ 1 2 R ]", 7},
      {"[1 0 5]", ttArray, "[ 1 0 5 ]", 7},
      {"[]", ttArray, "[ ]", 2},
      {"[/A(b)<0C>[true]null]", ttArray, "[ /A (b) <0C> [ true ] null ]", 21},
      {"[1 2", ttArray, "[ 1 2 ]", 4},
      {"[ ", ttArray, "[ ]", 1},
      {"[1 +]", ttArray, "[ 1 ]", 3},
      {"[(abc", ttArray, "[ ]", 1},
      {"[<<", ttArray, "[ <> ]", 3},
      {"[", ttNull, "null", 0},
  };
  CheckCases(cases, std::size(cases));

  TPDFStructure store;
  auto* array = As<TPDFArray>(Parse(store, "[1 2 R]").Obj);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->Count(), 1);
  auto* ref = As<TPDFIndRef>(array->GetItem(0));
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->RefNumber(), 1);
  EXPECT_EQ(ref->RefGeneration(), 2);
}

TEST(ParsePDFObjectAt, Dictionaries) {
  // A repeated key keeps its last value. A key with no usable value is dropped, and extra values
  // after a pair are passed over. The written form puts each pair on its own line between "<<" and
  // ">>".
  const TParseCase cases[] = {
      {"<</A 1/A 2/B 3>>", ttDictionary, "<<\n/A 2\n/B 3\n>>\n", 16},
      {"<</A +>>", ttDictionary, "<<\n>>\n", 8},
      {"<</A 1 2 3>>", ttDictionary, "<<\n/A 1\n>>\n", 12},
      {"<</A>>", ttDictionary, "<<\n>>\n", 6},
      {"<</A", ttDictionary, "<<\n>>\n", 4},
      {"<</A 1", ttDictionary, "<<\n/A 1\n>>\n", 6},
      {"<</A (x", ttDictionary, "<<\n>>\n", 5},
      {"<<>>", ttDictionary, "<<\n>>\n", 4},
      {"<</A null>>", ttDictionary, "<<\n/A null\n>>\n", 11},
      {"<</A<</B[1]>>>>", ttDictionary, "<<\n/A <<\n/B [ 1 ]\n>>\n>>\n", 15},
  };
  CheckCases(cases, std::size(cases));
}

// A damaged entry costs only itself: the pairs after it are read. The words
// that bound an object still end a dictionary without its ">>".
TEST(ParsePDFObjectAt, DamagedDictionaryEntriesAreSkipped) {
  const TParseCase cases[] = {
      {"<</Type/Page/Parent 2 -1 R/Contents 4 0 R>>", ttDictionary,
       "<<\n/Type /Page\n/Parent 2\n/Contents 4 0 R\n>>\n", 43},
      {"<</Type/Pages]/Kids[3 0 R]/Count 1>>", ttDictionary, "<<\n/Type /Pages\n/Kids [ 3 0 R ]\n/Count 1\n>>\n", 36},
      {"<</A 1 >/B 2>>", ttDictionary, "<<\n/A 1\n/B 2\n>>\n", 14},
      {"<</A foo/B 2>>", ttDictionary, "<<\n/B 2\n>>\n", 14},
      {"<</A ) } /B [1]>>", ttDictionary, "<<\n/B [ 1 ]\n>>\n", 17},
      {"<</A 1 endobj", ttDictionary, "<<\n/A 1\n>>\n", 7},
      {"<</A 1\nstream\n/B 2>>", ttDictionary, "<<\n/A 1\n>>\n", 7},
      {"<</A 1 3 0 obj<</B 2>>", ttDictionary, "<<\n/A 1\n>>\n", 11},
  };
  CheckCases(cases, std::size(cases));
}

TEST(ParsePDFObjectAt, PageDictionary) {
  TPDFStructure store;
  TParsed parsed = Parse(store, "<</Type/Page/Parent 3 0 R/Rotate 90>>");
  auto* dict = As<TPDFDictionary>(parsed.Obj);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(parsed.Consumed, 37);
  ASSERT_EQ(dict->Count(), 3);
  const char* keys[] = {"Type", "Parent", "Rotate"};
  for (int32_t i = 0; i < 3; ++i) {
    TPDFPair pair = dict->GetPair(i);
    ASSERT_NE(pair.Key, nullptr);
    EXPECT_EQ(pair.Key->GetValue(), keys[i]);
    EXPECT_FALSE(pair.Key->Shared());  // keys come from the text, not interned
  }
  // GetTypeName reads the value of /Type, and GetInteger falls back to its second argument when
  // the key is missing.
  EXPECT_EQ(dict->GetTypeName(), "Page");
  auto* parent = As<TPDFIndRef>(dict->GetValue("Parent"));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->RefNumber(), 3);
  EXPECT_EQ(parent->RefGeneration(), 0);
  EXPECT_EQ(dict->GetInteger("Rotate", -1), 90);
}

TEST(ParsePDFObjectAt, ObjectsMadeBeforeAFailureStayRegistered) {
  // The failed string after /B leaves the dictionary in place, and every object already made stays
  // counted in the store.
  TPDFStructure store;
  auto* dict = As<TPDFDictionary>(Parse(store, "<</A 1/B (x").Obj);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->Count(), 1);
  EXPECT_EQ(store.ObjectCount(), 4);  // the dictionary, /A, 1 and /B

  TPDFStructure other;
  // ParseObject turns a failed parse into a null object registered in the store, not into nullptr.
  EXPECT_EQ(other.ParseObject("(x")->TypeTag(), ttNull);
  EXPECT_EQ(other.ObjectCount(), 1);
}

TEST(TPDFStructure, ParseObjectReadsFromTheStart) {
  // ParseObject skips the leading blank, ignores the trailing words and makes its objects owned by
  // the store.
  TPDFStructure store;
  TPDFObject* obj = store.ParseObject(" [1 0 R] trailing");
  ASSERT_NE(As<TPDFArray>(obj), nullptr);
  EXPECT_EQ(obj->Owner(), &store);
  EXPECT_EQ(obj->Text(), "[ 1 0 R ]");
}

// When an array starts with a reference, it reserves item slots by counting 'R' bytes ahead of it,
// and ReserveCount is what is left after parsing. Worked: in "[1 0 R (RRR)]" three R bytes are
// counted beyond the first reference, the array ends with two items, and two slots are left.
TEST(ParsePDFObjectAt, ReservesArraySlotsFromTheCountOfReferences) {
  struct TReserveCase {
    std::string_view Input;
    int32_t Outer;  // reserve left in the outer array
    int32_t Inner;  // and in its second item, when that is an array
  };
  const TReserveCase cases[] = {
      {"[1 0 R 2 0 R 3 0 R]", 0, -1},
      {"[1 0 R (RRR)]", 2, -1},  // every "R" up to the "]" counts
      {"[1 2 3 R]", 0, -1},      // only a reference as the first item reserves
      {"[1 0 R2 0 R]", 0, -1},   // counted from the second byte after the "R"
      {"[1 0 R [2 0 R (RR)]]", 2, 1},
      // The same with room enough that no cap applies.
      {"[1 0 R [2 0 R (RR)]]                                        ", 2, 1},
  };
  for (const TReserveCase& c : cases) {
    TPDFStructure store;
    auto* array = As<TPDFArray>(Parse(store, c.Input).Obj);
    ASSERT_NE(array, nullptr) << c.Input;
    EXPECT_EQ(array->ReserveCount(), c.Outer) << c.Input;
    if (c.Inner >= 0) {
      auto* inner = As<TPDFArray>(array->GetItem(1));
      ASSERT_NE(inner, nullptr) << c.Input;
      EXPECT_EQ(inner->ReserveCount(), c.Inner) << c.Input;
    }
  }
}

TEST(ParsePDFObjectAt, HostileReserveCountIsCapped) {
  // A million R bytes after the first reference must not turn into a million slots; what is left
  // stays within a quarter of the text's length.
  std::string text = "[1 0 R " + std::string(1000000, 'R') + "]";
  TPDFStructure store;
  auto* array = As<TPDFArray>(Parse(store, text).Obj);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Count(), 1);
  EXPECT_LE(array->ReserveCount(), static_cast<int32_t>(text.size() / 4));

  // Nested arrays that each start with a reference share one "]" ahead.
  std::string nested;
  // Every level sees the same run of R bytes, so the test adds up the reserves across all 400
  // levels and bounds the total.
  for (int i = 0; i < 400; ++i) nested += "[1 0 R ";
  nested += std::string(200000, 'R');
  TPDFStructure other;
  TParsed parsed = Parse(other, nested);
  int32_t depth = 0;
  int64_t reserved = 0;
  // Item 0 of each array is the reference, and item 1 is the next array down.
  for (const TPDFObject* obj = parsed.Obj; const auto* a = As<TPDFArray>(obj); obj = a->GetItem(1)) {
    ++depth;
    reserved += a->ReserveCount();
  }
  EXPECT_EQ(depth, 400);
  EXPECT_LE(reserved, static_cast<int64_t>(nested.size() / 4));
}

TEST(ParsePDFObjectAt, NestingIsBounded) {
  // Whatever the opener, the parse stops at kPDFMaxNesting levels, still returns a container, and
  // has read no more than that many openers.
  for (std::string_view open : {"["sv, "<<"sv, "[<</A "sv}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    TPDFStructure store;
    TParsed parsed = Parse(store, text);
    ASSERT_NE(parsed.Obj, nullptr) << open;
    EXPECT_TRUE(As<TPDFArray>(parsed.Obj) || As<TPDFDictionary>(parsed.Obj)) << open;
    EXPECT_LE(parsed.Consumed, static_cast<int32_t>(open.size()) * kPDFMaxNesting) << open;
    // The result still writes itself.
    EXPECT_FALSE(parsed.Obj->Text().empty());
  }

  TPDFStructure store;
  // For plain brackets each level takes one byte, so both the count and the depth equal the limit
  // exactly.
  std::string text(100000, '[');
  TParsed parsed = Parse(store, text);
  EXPECT_EQ(parsed.Consumed, kPDFMaxNesting);
  EXPECT_EQ(NestingDepth(parsed.Obj), kPDFMaxNesting);
}

TEST(ParsePDFObjectAt, NestingLimitBoundary) {
  // Exactly kPDFMaxNesting balanced levels parse in full, taking both halves; one level more stops
  // at the limit.
  for (int32_t levels : {kPDFMaxNesting, kPDFMaxNesting + 1}) {
    std::string text = std::string(levels, '[') + std::string(levels, ']');
    TPDFStructure store;
    TParsed parsed = Parse(store, text);
    ASSERT_NE(As<TPDFArray>(parsed.Obj), nullptr);
    if (levels <= kPDFMaxNesting) {
      EXPECT_EQ(parsed.Consumed, 2 * levels);
      EXPECT_EQ(NestingDepth(parsed.Obj), levels);
    } else {
      // The parse stops at the bracket that would open too deep.
      EXPECT_EQ(parsed.Consumed, kPDFMaxNesting);
      EXPECT_EQ(NestingDepth(parsed.Obj), kPDFMaxNesting);
    }
  }
  // Each parse starts with a fresh count.
  TPDFStructure store;
  EXPECT_EQ(Parse(store, "[[1]]").Obj->Text(), "[ [ 1 ] ]");
}

TEST(ParsePDFObjectAt, UnterminatedValuesDeepInside) {
  // After 250 open containers, a string that never closes is dropped. The parse still returns a
  // container, and its count ends exactly where the "(" begins.
  const std::string tail(1000000, 'a');
  for (std::string_view open : {"<<"sv, "["sv, "<</K "sv, "[<</A 1/K "sv}) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += open;
    size_t at = text.size();
    text += "(" + tail;
    TPDFStructure store;
    TParsed parsed = Parse(store, text);
    ASSERT_NE(parsed.Obj, nullptr) << open;
    EXPECT_NE(parsed.Obj->TypeTag(), ttNull) << open;
    EXPECT_EQ(parsed.Consumed, static_cast<int32_t>(at)) << open;
  }
}

// Text handed in whole is taken only as one closed value: what the lenient
// parse would have made of the rest is refused.
TEST(ParseCompletePDFObject, TakesOnlyOneClosedValue) {
  struct TCase {
    std::string Text;
    const char* Expected;  // nullptr: refused
  };
  // Blanks around the value are allowed. An unclosed container, string or hex string, a stray word
  // or bracket, trailing text, a second value, empty text or too much depth is refused with
  // nullptr.
  const TCase cases[] = {
      {"<< /A 1 /B [1 2 (x)] >>", "<< /A 1 /B [1 2 (x)] >>"},
      {"  <</A<</B 2>>>>\r\n", "<< /A << /B 2 >> >>"},
      {"42", "42"},
      {"<< /A 1", nullptr},
      {"<< /A << /B 2 >>", nullptr},
      {"<< /A [1 2 >>", nullptr},
      {"<< /A (open >>", nullptr},
      {"<< /A <41> >>", "<< /A <41> >>"},
      {"<< /A <41 >>", nullptr},
      {"<< /A <41", nullptr},
      {"<< /A 1 ] /B 2 >>", nullptr},
      {"<< /A foo >>", nullptr},
      {"<<", nullptr},
      {"<< >> trailing", nullptr},
      {"<< >> << >>", nullptr},
      {"", nullptr},
      {std::string(2000, '['), nullptr},
      {std::string(kPDFMaxNesting + 1, '[') + std::string(kPDFMaxNesting + 1, ']'), nullptr},
  };
  for (const TCase& c : cases) {
    TPDFStructure store;
    TPDFObject* obj = ParseCompletePDFObject(store, c.Text);
    if (!c.Expected) {
      EXPECT_EQ(obj, nullptr) << c.Text.substr(0, 40);
    } else {
      ASSERT_NE(obj, nullptr) << c.Text;
      EXPECT_EQ(testing::Flat(obj), c.Expected);
    }
  }
  std::string many;
  // A megabyte of "<<" openers must also be refused rather than built.
  for (int i = 0; i < 500000; ++i) many += "<<";
  TPDFStructure store;
  EXPECT_EQ(ParseCompletePDFObject(store, many), nullptr);
}

TEST(ParsePDFObjectAt, HugeHexString) {
  // A million-byte hex string must be read whole, all its bytes counted, with one byte decoded per
  // digit pair.
  std::string text = "<";
  for (int i = 0; i < 1000000; ++i) text += "4a";
  text += ">";
  TPDFStructure store;
  TParsed parsed = Parse(store, text);
  auto* string = As<TPDFString>(parsed.Obj);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(parsed.Consumed, static_cast<int32_t>(text.size()));
  EXPECT_EQ(string->GetValue(), std::string(1000000, 'J'));
}

TEST(ParsePDFObjectAt, RoundTripsThroughItsText) {
  // Each input is parsed and written; the written text is parsed again and must write the same
  // text. This holds even for inputs whose first written form differs from them.
  const std::string_view inputs[] = {
      "<</Type/Page/Parent 3 0 R/Rotate 90/MediaBox[0 0 612 792]>>",
      "<</Kids[1 0 R 2 0 R 3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]>>",
      "[(a\\(b\\)c\\\\) (\\n\\r\\t\\b\\f) (\\000\\377) <00ff4A> /A#20B /#23#2F /\xC8]",
      "[true false null -1 0.5 -0.25 .5 5. 123456789 1.23456789]",
      "<</A<</B<</C[[[1]]]>>>>/D()/E<>>>",
      "[1 0 5 -2 0 R]",
      "(line\r\nbreaks\rand\nmore)",
      "/ ",
      "<</ 1>>",
      "[0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34]",
  };
  for (std::string_view input : inputs) {
    TPDFStructure store;
    // A name alone at the very end of a text is no name ("/" is nil), so
    // the written text is read back with a blank after it.
    std::string first = Parse(store, input).Obj->Text();
    TParsed again = Parse(store, first + " ");
    EXPECT_EQ(again.Obj->Text(), first) << input;
  }
}

TEST(UnescapeLiteralString, Escapes) {
  struct TCase {
    std::string_view Input;
    std::string_view Expected;
  };
  const TCase cases[] = {
      {"(abc)", "abc"},
      {"()", ""},
      {"", ""},
      {"(", ""},
      {"xabcx", "abc"},  // the first and last bytes are dropped unread
      {"(a\\(b\\)c\\\\)", "a(b)c\\"},
      {"(\\n\\r\\t\\b\\f)", "\n\r\t\b\f"},
      {"(\\101\\61\\0)", "A1\0"sv},
      {"(\\1012)", "A2"},
      {"(\\777)", "\xff"},
      {"(a\\\r\nb\\\rc\\\nd)", "abcd"},
      {"(a\r\nb\rc)", "a\r\nb\rc"},  // raw CR stays here
      {"(\\q\\8)", "q8"},
      {"(a\\)", "a\\"},
  };
  for (const TCase& c : cases) EXPECT_EQ(UnescapeLiteralString(c.Input), c.Expected) << c.Input;
}

TEST(HexStringToBytes, PairsOfLettersAndDigits) {
  struct TCase {
    std::string_view Input;
    std::string_view Expected;
  };
  const TCase cases[] = {
      {"<4865>", "He"},
      {"<4>", "\x40"},
      {"<48 65\n>", "He"},
      {"<6c6C>", "ll"},
      {"<-4-8->", "\x48"},
      {"<4G41>", "\0A"sv},  // a letter beyond F spoils its pair
      {"<G>", "\0"sv},
      {"<>", ""},
      {"4865", ""},
      {"<4865", ""},
      {"4865>", ""},
      {"<", ""},
      {">", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(HexStringToBytes(c.Input), c.Expected) << c.Input;
    EXPECT_EQ(DecodeHexString(c.Input), c.Expected) << c.Input;
  }
}

// Random text, mostly made of PDF syntax, must never crash; whatever it
// gives must write a text that parses back to the same text.
TEST(ParsePDFObjectAt, SurvivesRandomInput) {
  // Pieces of PDF syntax are joined at random, including stray escapes, a NUL and byte 0xFF, so
  // that most rounds reach deep into the parser.
  const std::string_view pieces[] = {
      "<<", ">>", "[", "]", "(", ")", "<", ">", "/", "/Name", "%", "\\", "#", "#2", "#41",
      " ", "\n", "\r", "\r\n", "\t", "0", "1", "12", "-", "+", ".", "R", " 0 R", "true",
      "false", "null", "{", "}", "\\(", "\\)", "\\n", "\\101", "4a", "e", "\0"sv, "\xff",
  };
  // A fixed seed makes a failing round reproduce on every run.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 60);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    int count = length(random);
    for (int i = 0; i < count; ++i) {
      // Every fourth round uses raw random bytes instead of the pieces.
      if (round % 4 == 0) {
        text += static_cast<char>(byte(random));
      } else {
        text += pieces[pick(random)];
      }
    }
    TPDFStructure store;
    TParsed parsed = Parse(store, text);
    ASSERT_NE(parsed.Obj, nullptr);
    // The count must stay within the text. The written form, read back with a blank after it, must
    // write itself again unchanged.
    ASSERT_GE(parsed.Consumed, 0);
    ASSERT_LE(parsed.Consumed, static_cast<int32_t>(text.size()));
    std::string written = parsed.Obj->Text();
    ASSERT_EQ(Parse(store, written + " ").Obj->Text(), written) << text;
  }
}

}  // namespace
}  // namespace zarvel
