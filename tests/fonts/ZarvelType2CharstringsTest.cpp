// Type 2 charstrings into op text: widths, stems and masks (also inside
// subroutines), subroutine bias, stack and arithmetic operators, the flex
// family, fixed numbers and the bounds that stop hostile charstrings.
#include <gtest/gtest.h>

#include <tuple>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace type2_charstrings_test {

using namespace zarvel::testing;

std::string N(int32_t v) { return T2Num(v); }
std::string Op(int32_t op) { return T2Op(op); }
std::string Nums(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) out += N(v);
  return out;
}
const std::string kEndChar = Op(14);
const std::string kNoWidth = N(0) + N(0) + Op(21);  // a first move without a width

std::unique_ptr<TPDFType1Decoder> Font(const std::string& charString, std::vector<std::string> localSubrs = {},
                                       std::vector<std::string> globalSubrs = {}) {
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", kEndChar}, {"g", charString}};
  spec.LocalSubrs = std::move(localSubrs);
  spec.GlobalSubrs = std::move(globalSubrs);
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->ParseTopDICT(MakeCFFFont(spec));
  return decoder;
}

std::vector<std::string> Decode(const std::string& charString, std::vector<std::string> localSubrs = {},
                                std::vector<std::string> globalSubrs = {}) {
  auto font = Font(charString, std::move(localSubrs), std::move(globalSubrs));
  font->DecodeGlyph("g");
  return font->Ops;
}

// The width leaves the op text; the glyph advances by it plus nominalWidthX
// (100 here), or by defaultWidthX (300) when the count shows none.
TEST(Type2Charstrings, TheWidthIsTheExtraBottomOperandOfTheFirstOperator) {
  struct TCase {
    std::string CharString;
    std::vector<std::string> Ops;
    double Advance;
  } cases[] = {
      {Nums({500, 10, 20}) + Op(21), {"hsbw(0,0)", "rmoveto(10,20)"}, 600},
      {Nums({10, 20}) + Op(21), {"hsbw(0,0)", "rmoveto(10,20)"}, 300},
      {Nums({500, 10}) + Op(22), {"hsbw(0,0)", "rmoveto(10,0)"}, 600},
      {Nums({500, 10}) + Op(4), {"hsbw(0,0)", "rmoveto(0, 10)"}, 600},
      {N(10) + Op(22), {"hsbw(0,0)", "rmoveto(10,0)"}, 300},
      {Nums({-150, 10, 20}) + Op(21), {"hsbw(0,0)", "rmoveto(10,20)"}, -50},
      {Nums({500, 1, 2, 3, 4}) + Op(1) + Nums({7, 8}) + Op(21), {"hsbw(0,0)", "hstem(1,2,3,4)", "rmoveto(7,8)"}, 600},
      {N(500) + kEndChar, {"hsbw(0,0)", "endchar"}, 600},
      {kEndChar, {"hsbw(0,0)", "endchar"}, 300},
      // An accented character of glyphs the font lacks: only its width is read.
      {Nums({400, 0, 0, 65, 194}) + kEndChar, {"hsbw(0,0)", "endchar"}, 500},
      {Nums({250, 1, 2}) + Op(19) + "\x80" + kEndChar, {"hsbw(0,0)", "vstem(1,2)", "hintmask(1)", "endchar"}, 350},
      // The stem operator that takes the width inside a subroutine.
      {Nums({250, 1, 2}) + N(-107) + Op(10) + kEndChar, {"hsbw(0,0)", "hstem(1,2)", "endchar"}, 350},
      // Widths after the first stack-clearing operator are no widths.
      {Nums({1, 2, 3, 4, 5, 6}) + Op(18) + Nums({7, 8}) + Op(23) + N(5) + Op(22),
       {"hsbw(0,0)", "hstem(1,2,3,4,5,6)", "vstem(7,8)", "rmoveto(5,0)"}, 300},
      {Nums({1, 2}) + Op(1) + Nums({500, 10, 20}) + Op(21) + N(9) + kEndChar,
       {"hsbw(0,0)", "hstem(1,2)", "rmoveto(500,10)", "endchar"}, 300},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Ops));
    TCFFFontSpec spec;
    spec.Glyphs = {{".notdef", kEndChar}, {"g", c.CharString}};
    spec.LocalSubrs = {Op(1) + Op(11)};
    spec.PrivateExtra = CFFInt(300) + std::string(1, 20) + CFFInt(100) + std::string(1, 21);
    TPDFType1Decoder decoder;
    ASSERT_TRUE(decoder.ParseTopDICT(MakeCFFFont(spec)));
    EXPECT_EQ(decoder.GlyphAdvance("g"), c.Advance);
    decoder.DecodeGlyph("g");
    EXPECT_EQ(decoder.Ops, c.Ops);
  }
}

TEST(Type2Charstrings, HintmasksReadOneBitPerStemOfTheGlyph) {
  // Two hstem pairs, then a vstem pair left for the mask: three stems, one byte.
  EXPECT_EQ(Decode(Nums({1, 2, 3, 4}) + Op(1) + Nums({5, 6}) + Op(19) + "\xA0" + Nums({10, 20}) + Op(5)),
            (std::vector<std::string>{"hsbw(0,0)", "hstem(1,2,3,4)", "vstem(5,6)", "hintmask(1,0,1)", "rlineto(10,20)"}));
  // Nine stems declared in the charstring, the hintmask in a subroutine:
  // two mask bytes, and the line after them still read as a line.
  std::string stems;
  for (int32_t i = 0; i < 9; ++i) stems += Nums({i * 10, 5});
  const std::string subr = Op(19) + "\xFF\x80" + Nums({10, 20}) + Op(5) + Op(11);
  EXPECT_EQ(Decode(stems + Op(18) + N(-107) + Op(10) + kEndChar, {subr}),
            (std::vector<std::string>{"hsbw(0,0)", "hstem(0,5,10,5,20,5,30,5,40,5,50,5,60,5,70,5,80,5)",
                                      "hintmask(1,1,1,1,1,1,1,1,1)", "rlineto(10,20)", "endchar"}));
  // A mask cut short by the end of the charstring reads as zeros.
  EXPECT_EQ(Decode(stems + Op(1) + Op(20) + "\xFF"),
            (std::vector<std::string>{"hsbw(0,0)", "hstem(0,5,10,5,20,5,30,5,40,5,50,5,60,5,70,5,80,5)",
                                      "cntrmask(1,1,1,1,1,1,1,1,0)"}));
}

TEST(Type2Charstrings, SubroutineBiasFollowsTheCount) {
  // 107 below 1240 subroutines, 1131 below 33900: -100 reaches entry 7 of
  // 100 subroutines, -1000 entry 131 of 2000.
  for (const auto& [count, operand, expected] : {std::tuple{100, -100, "rlineto(7,1)"}, std::tuple{2000, -1000, "rlineto(131,1)"}}) {
    std::vector<std::string> subrs;
    for (int32_t i = 0; i < count; ++i) subrs.push_back(Nums({i % 1000, 1}) + Op(5) + Op(11));
    EXPECT_EQ(Decode(kNoWidth + N(operand) + Op(10), subrs).back(), expected) << count;
    EXPECT_EQ(Decode(kNoWidth + N(operand) + Op(29), {}, subrs).back(), expected) << count;
  }
  // Operand 0 with 100 subroutines asks for entry 107, which is missing: nothing.
  std::vector<std::string> hundred(100, Nums({1, 1}) + Op(5));
  EXPECT_EQ(Decode(kNoWidth + N(0) + Op(10), hundred).size(), 2u);
}

TEST(Type2Charstrings, StackAndArithmeticOperators) {
  struct TCase {
    std::string Program;
    std::string Line;
  } cases[] = {
      {Nums({10, 20, 0}) + Op(1229), "hstem(10,20,20)"},
      {Nums({10, 20, 1}) + Op(1229), "hstem(10,20,10)"},
      {Nums({10, 20, -1}) + Op(1229), "hstem(10,20,20)"},
      {Nums({10, 20, 9}) + Op(1229), "hstem(10,20,)"},
      {Nums({10, 20, 30000}) + Op(1229), "hstem(10,20,)"},
      {Nums({1, 2, 3, 3, 1}) + Op(1230), "hstem(3,1,2)"},
      {Nums({1, 2, 3, 3, -1}) + Op(1230), "hstem(2,3,1)"},
      {Nums({1, 2, 3, 3, 30000}) + Op(1230), "hstem(1,2,3)"},
      {Nums({1, 2, 3, 30000, -30001}) + Op(1230), "hstem(1,2,3)"},
      {Nums({1, 3}) + Op(1212) + Nums({1, 0}) + Op(1212), "hstem(0.333333,0)"},
      {Nums({7, 3}) + Op(1220) + N(3) + Op(1221) + N(40) + Op(1221), "hstem(7)"},
      {Nums({5, 6, 1, 2}) + Op(1222) + Nums({5, 6, 2, 1}) + Op(1222), "hstem(5,6)"},
      {Nums({2, 3}) + Op(1228) + N(-4) + Op(1209) + N(9) + Op(1226) + N(4) + Op(1214), "hstem(3,2,4,3,-4)"},
      {Nums({1, 0}) + Op(1203) + Nums({1, 0}) + Op(1204) + N(0) + Op(1205) + Nums({2, 2}) + Op(1215), "hstem(0,1,1,1)"},
      {std::string("\xFF\x00\x01\x80\x00", 5), "hstem(1.500000)"},
      {std::string("\xFF\x00\x01\x80\x00", 5) + N(3) + Op(1224), "hstem(4.5)"},
  };
  for (const TCase& c : cases) {
    const std::vector<std::string> ops = Decode(kNoWidth + c.Program + Op(1));
    ASSERT_EQ(ops.size(), 3u) << c.Line;
    EXPECT_EQ(ops[2], c.Line);
  }
  EXPECT_EQ(Decode(kNoWidth + std::string("\xFF\x00\x01\x80\x00", 5) + N(0) + Op(5)).back(), "rlineto(1.500000,0)");
}

TEST(Type2Charstrings, RandomIsInTheUnitIntervalAndTheSameForEveryDecoding) {
  const std::string program = kNoWidth + Op(1223) + Op(1223) + Op(5);
  const std::vector<std::string> first = Decode(program);
  EXPECT_EQ(first, Decode(program));
  const std::string line = first.back();
  const size_t comma = line.find(',');
  ASSERT_TRUE(line.starts_with("rlineto(") && comma != std::string::npos);
  for (const std::string& value : {line.substr(8, comma - 8), line.substr(comma + 1, line.size() - comma - 2)}) {
    EXPECT_GT(std::stod(value), 0) << line;
    EXPECT_LE(std::stod(value), 1) << line;
  }
}

TEST(Type2Charstrings, TheFlexFamilyGivesTwoCurves) {
  struct TCase {
    std::string Program;
    std::string Line;
  } cases[] = {
      {Nums({10, 20, 30, 40, 50, 60, 70}) + Op(1234), "t2flex(10,0,20,30,40,0,50,0,60,-30,70,0,50)"},
      {Nums({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50}) + Op(1235), "t2flex(1,2,3,4,5,6,7,8,9,10,11,12,50)"},
      {Nums({1, 2, 3, 4, 5, 6, 7, 8, 9}) + Op(1236), "t2flex(1,2,3,4,5,0,6,0,7,8,9,-14,50)"},
      {Nums({10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 5}) + Op(1237), "t2flex(10,1,10,1,10,1,10,1,10,1,5,-5,50)"},
      {Nums({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 5}) + Op(1237), "t2flex(1,10,1,10,1,10,1,10,1,10,-5,5,50)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Decode(kNoWidth + c.Program).back(), c.Line);
  // hflex comes back to the y it started from.
  auto font = Font(Nums({100, 200}) + Op(21) + Nums({10, 20, 30, 40, 50, 60, 70}) + Op(1234) + kEndChar);
  TRecordingCanvas canvas;
  EXPECT_TRUE(font->DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "g"));
  ASSERT_GE(canvas.Calls.size(), 3u);
  EXPECT_EQ(canvas.Calls[2], "CurveTo 110 200 130 230 170 230");
  EXPECT_EQ(canvas.Calls[3], "CurveTo 220 230 280 200 350 200");
}

// Accented characters and the flex family in a hand-made font, read by
// FreeType from the same bytes. FreeType lays the accent's contours before
// the base's; the outline is the same, so contours are matched in any order.
TEST(Type2Charstrings, AccentsAndFlexDrawAsFreeTypeReadsThem) {
  const std::string box = Nums({0, 0}) + Op(21) + Nums({100, 0}) + Op(5) + Nums({0, 100}) + Op(5);
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", N(250) + kEndChar},
                 {"A", N(600) + Nums({1, 2, 30, 4}) + Op(18) + Op(19) + "\xC0" + box + kEndChar},
                 {"acute", Nums({300, 10, 20}) + Op(21) + Nums({40, 0}) + Op(5) + Nums({0, 30}) + Op(5) + kEndChar},
                 {"Aacute", Nums({600, 200, 50, 65, 194}) + kEndChar},
                 {"flex", Nums({100, 200}) + Op(21) + Nums({10, 20, 30, 40, 50, 60, 70}) + Op(1234) +
                              Nums({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50}) + Op(1235) + Nums({1, 2, 3, 4, 5, 6, 7, 8, 9}) +
                              Op(1236) + Nums({10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 5}) + Op(1237) +
                              Nums({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 5}) + Op(1237) + Nums({0, -300}) + Op(5) + kEndChar},
                 {"curves", Nums({10, 10}) + Op(21) + Nums({1, 2, 3, 4, 5, 6, 7, 8, 9}) + Op(30) + Nums({1, 2, 3, 4, 5}) + Op(31) +
                                Nums({9, 1, 2, 3, 4}) + Op(26) + Nums({9, 1, 2, 3, 4}) + Op(27) +
                                Nums({1, 2, 3, 4, 5, 6, 7, 8}) + Op(24) + Nums({1, 2, 3, 4, 5, 6, 7, 8}) + Op(25) + kEndChar}};
  const std::string cff = MakeCFFFont(spec);
  TPDFType1Decoder font;
  font.ParseTopDICT(cff);
  int32_t count = 0;
  const std::vector<std::string> failures = CompareAllGlyphs(font, cff, false, count, 1, true);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(count, 6);
}

TEST(Type2Charstrings, PathOperatorsOfEveryForm) {
  struct TCase {
    std::string Program;
    std::vector<std::string> Lines;
  } cases[] = {
      {Nums({1, 2, 3}) + Op(6), {"rlineto(1,0)", "rlineto(0,2)", "rlineto(3,0)"}},
      {Nums({1, 2}) + Op(7), {"rlineto(0,1)", "rlineto(2,0)"}},
      {Nums({1, 2, 3, 4, 5, 6, 7, 8}) + Op(24), {"rrcurveto(1,2,3,4,5,6)", "rlineto(7,8) cl"}},
      {Nums({1, 2, 3, 4, 5, 6, 7, 8}) + Op(25), {"rlineto(1,2)", "rrcurveto(3,4,5,6,7,8) lc"}},
      {Nums({9, 1, 2, 3, 4}) + Op(26), {"rrcurveto(9,1,2,3,0,4) vv"}},
      {Nums({9, 1, 2, 3, 4}) + Op(27), {"rrcurveto(1,9,2,3,4,0) hh"}},
      {Nums({1, 2, 3, 4, 5, 6, 7, 8, 9}) + Op(30), {"rrcurveto(0,1,2,3,4,0) vh1", "rrcurveto(5,0,6,7,9,8) vh4"}},
      {Nums({1, 2, 3, 4}) + Op(31), {"rrcurveto(1,0,2,3,0,4) hv2"}},
      {Op(2), {"Unknown: 2"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> ops = Decode(kNoWidth + c.Program);
    ops.erase(ops.begin(), ops.begin() + 2);
    EXPECT_EQ(ops, c.Lines) << c.Lines.front();
  }
}

TEST(Type2Charstrings, HostileCharstringsStopAtTheBounds) {
  std::string many, stems;
  for (int32_t i = 0; i < 49; ++i) many += N(1);
  // 24 stems a call, five calls: past the 96 stems a glyph may have, with a
  // mask after each that would otherwise grow with them.
  for (int32_t i = 0; i < 48; ++i) stems += N(i);
  const std::string addStems = stems + Op(18) + Op(19) + std::string(3, '\xFF') + Op(11);
  const struct {
    const char* Name;
    std::string CharString;
    std::vector<std::string> Subrs;
  } cases[] = {
      {"self-calling subroutine", kNoWidth + N(-107) + Op(10) + kEndChar, {N(-107) + Op(10)}},
      {"49 operands", many + Op(5) + kEndChar, {}},
      {"too many stems", kNoWidth + N(-107) + Op(10) + N(-107) + Op(10) + N(-107) + Op(10) + N(-107) + Op(10) +
                             N(-107) + Op(10) + kEndChar,
       {addStems}},
  };
  for (const auto& c : cases) {
    TCFFFontSpec spec;
    spec.Glyphs = {{".notdef", kEndChar}, {"A", c.CharString}};
    spec.LocalSubrs = c.Subrs;
    TPDFType1Decoder decoder;
    decoder.ParseTopDICT(MakeCFFFont(spec));
    TRecordingCanvas canvas;
    EXPECT_FALSE(decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "A")) << c.Name;
    EXPECT_LT(decoder.OpsCache["A"].size(), 100000u) << c.Name;
  }
}

// Four arguments inside the base or the accent of an endchar composite are
// dropped: a glyph that is its own base and accent is built once, not down
// to the call bound.
TEST(Type2Charstrings, EndcharCompositesNeverNest) {
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", kEndChar}, {"A", Nums({0, 0, 65, 65}) + kEndChar}};
  TPDFType1Decoder decoder;
  decoder.ParseTopDICT(MakeCFFFont(spec));
  TRecordingCanvas canvas;
  EXPECT_TRUE(decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "A"));
  const std::string& text = decoder.OpsCache["A"];
  size_t composites = 0;
  for (size_t at = text.find("seac("); at != std::string::npos; at = text.find("seac(", at + 1)) ++composites;
  EXPECT_EQ(composites, 1u) << text;
}

}  // namespace type2_charstrings_test
}  // namespace
}  // namespace zarvel
