// Type 1 charstrings into op text: number forms, the 32-bit number, div,
// flex, hint replacement and seac, unencrypted charstrings, and the limits
// that stop hostile charstrings.
#include <gtest/gtest.h>

#include <algorithm>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace type1_charstrings_test {

using namespace zarvel::testing;

// Short wrappers so each charstring reads as a run of numbers and ops.
std::string N(int32_t v) { return T1Num(v); }
std::string Op(int32_t op) { return T1Op(op); }

const std::string kEndChar = Op(14);
// The four Subrs every font with flex and hint replacement carries.
const std::vector<std::string> kStandardSubrs = {
    N(3) + N(0) + Op(1216) + Op(1217) + Op(1217) + Op(1233) + Op(11), N(0) + N(1) + Op(1216) + Op(11),
    N(0) + N(2) + Op(1216) + Op(11), Op(11), N(10) + N(20) + Op(1) + Op(11)};

// Every glyph gets kStandardSubrs unless a case passes its own list; the spec is written as a font
// and loaded back in one step.
std::unique_ptr<TPDFType1Decoder> Font(std::vector<std::pair<std::string, std::string>> glyphs,
                                       std::vector<std::string> subrs = kStandardSubrs) {
  TType1FontSpec spec;
  spec.Subrs = std::move(subrs);
  spec.CharStrings = std::move(glyphs);
  return LoadType1Font(MakeType1Font(spec));
}

// Returns a copy of Ops, so a case can keep one glyph's op text while the decoder decodes others.
std::vector<std::string> Decode(TPDFType1Decoder& decoder, std::string_view key) {
  decoder.DecodeGlyph(key);
  return decoder.Ops;
}

TEST(Type1Charstrings, ASimpleGlyphGivesFiveLinesWithFourRandomBytesDropped) {
  // No /lenIV in the private part: four bytes are dropped.
  auto font = Font({{"square", N(0) + N(500) + Op(13) + N(10) + N(20) + Op(21) + N(30) + N(0) + Op(5) + Op(9) + kEndChar}});
  EXPECT_EQ(font->LenIV, 4);
  // Numbers appear only as op arguments, so five charstring ops give five entries.
  EXPECT_EQ(Decode(*font, "square"),
            (std::vector<std::string>{"hsbw(0,500)", "rmoveto(10,20)", "rlineto(30,0)", "closepath", "endchar"}));
}

TEST(Type1Charstrings, NumberFormsAndDiv) {
  // The first six values sit at the edges of the ranges N writes in different byte lengths; the
  // two five-byte runs are expected to read as 256 and -2; the three two-operand ops give 1/3 as
  // 0.333333, 1/0 as 0 and -7/2 as -3.5.
  auto font = Font({{"n", N(-107) + N(107) + N(108) + N(1131) + N(-108) + N(-1131) + std::string("\xFF\x00\x00\x01\x00", 5) +
                              std::string("\xFF\xFF\xFF\xFF\xFE", 5) + N(1) + N(3) + Op(1212) + N(1) + N(0) + Op(1212) +
                              N(-7) + N(2) + Op(1212)}});
  EXPECT_EQ(Decode(*font, "n"), (std::vector<std::string>{"-107", "107", "108", "1131", "-108", "-1131", "256", "-2",
                                                         "0.333333", "0", "-3.5"}));
}

TEST(Type1Charstrings, AFlexSequenceGivesOneFlexLineAndTheEndPoint) {
  std::string flex = N(0) + N(600) + Op(13) + N(100) + N(0) + Op(21) + N(1) + Op(10);
  const int32_t points[7][2] = {{50, 20}, {-30, -20}, {10, 5}, {20, 5}, {10, 0}, {10, -5}, {20, -5}};
  // Each of the seven point pairs is followed by the same two-token marker, and the sequence
  // closes with 50 190 0 0.
  for (const auto& p : points) flex += N(p[0]) + N(p[1]) + Op(21) + N(2) + Op(10);
  flex += N(50) + N(190) + N(0) + N(0) + Op(10) + N(-90) + N(0) + Op(5) + Op(9) + kEndChar;
  auto font = Font({{"f", flex}});
  EXPECT_EQ(Decode(*font, "f"),
            (std::vector<std::string>{"hsbw(0,600)", "rmoveto(100,0)", "flex(50,20,-30,-20,10,5,20,5,10,0,10,-5,20,-5)",
                                      "setcurrentpoint(190,0)", "rlineto(-90,0)", "closepath", "endchar"}));
  TRecordingCanvas canvas;
  EXPECT_TRUE(font->DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "f"));
  // Traced from 100,0: the first pair gives the reference point 150,20, which is not drawn; the
  // next six pairs add up to 120,0 then 130,5 then 150,10, and 160,10 then 170,5 then 190,0, and
  // rlineto -90 returns to 100,0.
  EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"ClosePath", "MoveTo 100 0", "CurveTo 120 0 130 5 150 10",
                                                      "CurveTo 160 10 170 5 190 0", "LineTo 100 0", "ClosePath"}));
}

TEST(Type1Charstrings, HintReplacementDrawsAsWithoutIt) {
  const std::string body = N(10) + N(20) + Op(21) + N(300) + N(0) + Op(5) + N(0) + N(300) + Op(5) + Op(9) + kEndChar;
  const std::string start = N(0) + N(500) + Op(13);
  // Both glyphs share start and body; "replaced" adds only a hint replacement run between them.
  auto font = Font({{"plain", start + body}, {"replaced", start + N(4) + N(1) + N(3) + Op(1216) + Op(1217) + Op(10) + body}});
  const std::vector<std::string> ops = Decode(*font, "replaced");
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "4"), 1);  // the hint subroutine's number stays
  TRecordingCanvas plain, replaced;
  EXPECT_TRUE(font->DrawGlyph(plain, TPDFMatrix{}, 0, 0, "plain"));
  EXPECT_TRUE(font->DrawGlyph(replaced, TPDFMatrix{}, 0, 0, "replaced"));
  // Hint replacement must change nothing drawn: the two call lists are compared whole.
  EXPECT_EQ(plain.Calls, replaced.Calls);
}

TEST(Type1Charstrings, SeacDrawsTheBaseAndTheAccentAtItsOffset) {
  const std::string box = N(0) + N(0) + Op(21) + N(100) + N(0) + Op(5) + N(0) + N(100) + Op(5) + Op(9) + kEndChar;
  auto font = Font({{"A", N(20) + N(600) + Op(13) + box},
                    {"acute", N(30) + N(300) + Op(13) + box},
                    {"Aacute", N(30) + N(200) + N(50) + N(65) + N(194) + Op(1206)}});
  const std::vector<std::string> ops = Decode(*font, "Aacute");
  // The base's hsbw and five box ops fill indices 0 to 5, seac is index 6, and the accent's six
  // ops fill 7 to 12, giving 13.
  ASSERT_EQ(ops.size(), 13u);
  EXPECT_EQ(ops[0], "hsbw(20,600)");
  EXPECT_EQ(ops[6], "seac(30,200,50)");
  EXPECT_EQ(ops[7], "hsbw(30,300)");
  TRecordingCanvas canvas;
  EXPECT_TRUE(font->DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "Aacute"));
  // The base box starts at its side bearing 20; the accent's box is moved by the seac offsets to
  // 220,50.
  EXPECT_NE(std::find(canvas.Calls.begin(), canvas.Calls.end(), "MoveTo 20 0"), canvas.Calls.end());
  EXPECT_NE(std::find(canvas.Calls.begin(), canvas.Calls.end(), "MoveTo 220 50"), canvas.Calls.end());
}

// The URW fonts use neither flex nor seac: a hand-made font that does is
// read by FreeType from the same bytes.
TEST(Type1Charstrings, FlexSeacAndHintReplacementDrawAsFreeTypeReadsThem) {
  std::string flex = N(0) + N(600) + Op(13) + N(100) + N(0) + Op(21) + N(1) + Op(10);
  const int32_t points[7][2] = {{50, 20}, {-30, -20}, {10, 5}, {20, 5}, {10, 0}, {10, -5}, {20, -5}};
  for (const auto& p : points) flex += N(p[0]) + N(p[1]) + Op(21) + N(2) + Op(10);
  // The same flex as above, but the closing line goes down 200 instead of back left.
  flex += N(50) + N(190) + N(0) + N(0) + Op(10) + N(0) + N(-200) + Op(5) + Op(9) + kEndChar;
  const std::string box = N(0) + N(0) + Op(21) + N(100) + N(0) + Op(5) + N(0) + N(100) + Op(5) + Op(9) + kEndChar;
  TType1FontSpec spec;
  spec.Subrs = kStandardSubrs;
  spec.CharStrings = {{".notdef", N(0) + N(250) + Op(13) + kEndChar},
                      {"A", N(20) + N(600) + Op(13) + N(4) + N(1) + N(3) + Op(1216) + Op(1217) + Op(10) + box},
                      {"acute", N(30) + N(300) + Op(13) + box},
                      {"Aacute", N(20) + N(600) + Op(13) + N(30) + N(200) + N(50) + N(65) + N(194) + Op(1206)},
                      {"f", flex}};
  const TType1FontFile file = MakeType1Font(spec);
  auto font = LoadType1Font(file);
  int32_t count = 0;
  // The decoder's outlines are compared with FreeType's reading of the clear, cipher and trailer
  // bytes joined as one file.
  const std::vector<std::string> failures = CompareAllGlyphs(*font, file.Clear + file.Cipher + file.Trailer, false, count);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  // All five charstrings, .notdef included, must be compared.
  EXPECT_EQ(count, 5);
}

TEST(Type1Charstrings, UnencryptedCharstringsAreReadAsTheyStand) {
  TType1FontSpec spec;
  // With LenIV -1 written out, the charstrings are stored as raw bytes and no leading bytes are
  // dropped.
  spec.LenIV = -1;
  spec.WriteLenIV = true;
  // -102, -99 and -98 are the bytes "%", "(" and ")": read by length, never tokenized.
  spec.CharStrings = {{"raw", N(-102) + N(-99) + Op(13) + N(-98) + N(0) + Op(21) + kEndChar},
                      {"next", N(0) + N(250) + Op(13) + kEndChar}};
  auto font = LoadType1Font(MakeType1Font(spec));
  EXPECT_EQ(font->LenIV, -1);
  EXPECT_EQ(Decode(*font, "raw"), (std::vector<std::string>{"hsbw(-102,-99)", "rmoveto(-98,0)", "endchar"}));
  // The glyph after the raw one still decodes, so the raw bytes did not shift where the next
  // charstring starts.
  EXPECT_EQ(Decode(*font, "next"), (std::vector<std::string>{"hsbw(0,250)", "endchar"}));
}

TEST(Type1Charstrings, SelfCallingSubrsStopAtTheCallBound) {
  // Subr 0 calls itself, so decoding never ends without the bound.
  const std::vector<std::string> loop = {N(0) + Op(10)};
  struct TCase {
    std::string Name, CharString;
    std::vector<std::string> Subrs;
  } cases[] = {
      {"subr", N(0) + N(500) + Op(13) + N(0) + Op(10) + kEndChar, loop},
      // Each level calls the next twice: the bound ends it long before 2^12 calls.
      {"wide", N(0) + N(500) + Op(13) + N(0) + Op(10) + kEndChar, {}},
  };
  for (int32_t level = 0; level < 12; ++level) {
    cases[1].Subrs.push_back(N(level + 1) + Op(10) + N(level + 1) + Op(10) + N(1) + N(1) + Op(5));
  }
  for (const TCase& c : cases) {
    auto font = Font({{c.Name, c.CharString}, {"acute", N(0) + N(0) + Op(13) + kEndChar}}, c.Subrs);
    TRecordingCanvas canvas;
    // Hitting the bound makes DrawGlyph report failure rather than draw a partial glyph.
    EXPECT_FALSE(font->DrawGlyph(canvas, TPDFMatrix{}, 0, 0, c.Name)) << c.Name;
    // The cached op text stays under a million entries, so the recursion is cut early, not after
    // memory runs out.
    EXPECT_LT(font->OpsCache[c.Name].size(), 1000000u) << c.Name;
  }
}

// A seac inside the base or the accent of another is dropped: a glyph that
// names itself as its base, or an accent that is itself accented, is built
// once, not down to the call bound.
TEST(Type1Charstrings, SeacNeverNests) {
  const std::string box = N(0) + N(0) + Op(21) + N(100) + N(0) + Op(5) + N(0) + N(100) + Op(5) + Op(9) + kEndChar;
  // "A" names code 65 as its own base and "acute" carries a seac of its own naming base 66, so
  // each tests one way of nesting.
  auto font = Font({{"A", N(0) + N(0) + N(0) + N(65) + N(194) + Op(1206) + kEndChar},
                    {"acute", N(0) + N(300) + Op(13) + N(0) + N(0) + N(0) + N(66) + N(194) + Op(1206)},
                    {"B", N(0) + N(600) + Op(13) + box},
                    {"Bacute", N(0) + N(0) + N(50) + N(66) + N(194) + Op(1206)}});
  for (const char* name : {"A", "Bacute"}) {
    // Each decode must hold exactly one seac line: the inner seac is not expanded.
    const std::vector<std::string> ops = Decode(*font, name);
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& op) { return op.starts_with("seac("); }), 1)
        << name;
  }
  // B's box drawn once: the accent's own seac added no second one.
  TRecordingCanvas canvas;
  EXPECT_TRUE(font->DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "Bacute"));
  EXPECT_EQ(std::count_if(canvas.Calls.begin(), canvas.Calls.end(),
                          [](const std::string& call) { return call.starts_with("MoveTo"); }),
            1);
}

}  // namespace type1_charstrings_test
}  // namespace
}  // namespace zarvel
