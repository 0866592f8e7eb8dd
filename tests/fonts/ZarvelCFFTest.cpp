// CFF loading: the FontFile3 programs Ghostscript writes for the URW fonts
// and the CID-keyed CFF of Noto Sans CJK drawn as FreeType reads them, the
// glyph advances of a URW font against its metrics, and hand-made fonts for
// the header, DICT operands, charsets, encodings, FDSelect, widths and
// damaged INDEXes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType1.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace cff_test {

using namespace zarvel::testing;

const char* const kNotoSansCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The "CFF " table of the first face, taken out by fontTools.
std::string NotoCFF() {
  static const std::string bytes = [] {
    if (!testing::HasPackageFile(kNotoSansCJK, "fonts-noto-cjk") || !testing::HasPythonModule("fontTools")) return std::string();
    TTempDir dir;
    const std::string out = dir.File("noto.cff");
    const std::string script = "import sys\nfrom fontTools.ttLib import TTCollection\n"
                               "c = TTCollection(sys.argv[1], lazy=True)\n"
                               "open(sys.argv[2], 'wb').write(c.fonts[0].reader['CFF '])\n";
    WriteWholeFile(dir.File("take.py"), script);
    if (RunTool("/usr/bin/python3 " + ShellQuote(dir.File("take.py")) + " " + ShellQuote(kNotoSansCJK) + " " +
                ShellQuote(out)) != 0) {
      return std::string();
    }
    return ReadWholeFile(out);
  }();
  return bytes;
}

TEST(CFF, EveryGlyphOfTheFontFile3ProgramsGhostscriptWritesMatchesFreeType) {
  const std::vector<TEmbeddedProgram>& programs = GhostscriptPrograms(true);
  if (programs.empty()) GTEST_SKIP() << "Ghostscript is not installed";
  EXPECT_EQ(programs.size(), 35u);
  for (const TEmbeddedProgram& program : programs) {
    TPDFStructure store;
    TPDFStream* stream = store.NewStream(program.Data, true);
    TPDFType1Decoder decoder;
    EXPECT_TRUE(decoder.LoadCFF(*stream)) << program.FontName;
    EXPECT_EQ(decoder.CharstringType, 2);
    EXPECT_FALSE(decoder.CIDKeyed);
    int32_t count = 0;
    const std::vector<std::string> failures = CompareAllGlyphs(decoder, program.Data, false, count);
    EXPECT_TRUE(failures.empty()) << program.FontName << "\n" << ::testing::PrintToString(failures);
    EXPECT_GT(count, 150) << program.FontName;
  }
}

TEST(CFF, EveryGlyphOfACIDKeyedNotoSansCJKFaceMatchesFreeType) {
  const std::string cff = NotoCFF();
  if (cff.empty()) GTEST_SKIP() << "Noto Sans CJK or fontTools is missing";
  TPDFType1Decoder decoder;
  EXPECT_TRUE(decoder.ParseTopDICT(cff));
  EXPECT_TRUE(decoder.CIDKeyed);
  EXPECT_GT(decoder.FDSubrs.size(), 10u);
  EXPECT_GT(decoder.GlyphNames.Count(), 60000);
  EXPECT_EQ(decoder.FDSelect.size(), static_cast<size_t>(decoder.GlyphNames.Count()));
  // Every Font DICT is used by some glyph drawn below.
  std::vector<bool> used(decoder.FDSubrs.size());
  for (int32_t fd : decoder.FDSelect) {
    if (fd >= 0 && static_cast<size_t>(fd) < used.size()) used[static_cast<size_t>(fd)] = true;
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
  int32_t count = 0;
  const std::vector<std::string> failures = CompareAllGlyphs(decoder, cff, true, count);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(count, decoder.GlyphNames.Count());
}

std::string N(int32_t v) { return T2Num(v); }
std::string Op(int32_t op) { return T2Op(op); }
const std::string kEndChar = Op(14);
const std::string kBox = N(0) + N(0) + Op(21) + N(100) + N(0) + Op(5) + N(0) + N(100) + Op(5) + kEndChar;
// FontMatrix [0.0005 0 0 0.0005 0 0]: the real 0.0005 is the nibbles a 0 0 0 5 f.
const std::string kHalfMatrix = std::string("\x1E\xA0\x00\x5F", 4) + N(0) + N(0) + std::string("\x1E\xA0\x00\x5F", 4) +
                                N(0) + N(0) + std::string("\x0C\x07", 2);

// Every glyph of NimbusSans-Regular (URW's OpenType font, whose CFF has a
// defaultWidthX of 1000 and a nominalWidthX of 615) advances by its
// horizontal metrics as fontTools reads them.
TEST(CFF, GlyphAdvancesOfARealFontAreItsMetrics) {
  const char* const kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!HasPackageFile(kNimbusSans, "fonts-urw-base35") || !HasPythonModule("fontTools"))
    GTEST_SKIP() << "NimbusSans-Regular.otf or fontTools is missing";
  TTempDir dir;
  const std::string script = "import sys\nfrom fontTools.ttLib import TTFont\n"
                             "f = TTFont(sys.argv[1])\n"
                             "open(sys.argv[2], 'wb').write(f.reader['CFF '])\n"
                             "for name in f.getGlyphOrder(): print(name, f['hmtx'][name][0])\n";
  WriteWholeFile(dir.File("metrics.py"), script);
  std::string metrics;
  ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(dir.File("metrics.py")) + " " + ShellQuote(kNimbusSans) + " " +
                        ShellQuote(dir.File("nimbus.cff")),
                    &metrics),
            0);
  TPDFType1Decoder decoder;
  ASSERT_TRUE(decoder.ParseTopDICT(ReadWholeFile(dir.File("nimbus.cff"))));
  std::istringstream lines(metrics);
  std::string name;
  double advance = 0;
  int32_t glyphs = 0;
  std::vector<std::string> differing;
  while (lines >> name >> advance) {
    ++glyphs;
    const std::optional<double> own = decoder.GlyphAdvance(name);
    if (own != advance) differing.push_back(name + " " + (own ? std::to_string(*own) : "none"));
  }
  EXPECT_GT(glyphs, 800);
  EXPECT_TRUE(differing.empty()) << ::testing::PrintToString(differing);
}

TEST(CFF, DictOperandsBecomeDictionaryText) {
  TPDFType1Decoder decoder;
  EXPECT_EQ(decoder.BuildType1Font(std::string("\x1C\xFF\x38\x0D", 4), 0), "<< /UniqueID -200 >>");
  EXPECT_EQ(decoder.BuildType1Font(std::string("\x1E\xE2\xA2\x5F\x0C\x02", 6), 0), "<< /italicAngle -2.25 >>");
  EXPECT_EQ(decoder.BuildType1Font(std::string("\x1E\x1C\x3F\x0C\x02", 5), 0), "<< /italicAngle 0.001 >>");
  EXPECT_EQ(decoder.BuildType1Font(N(1) + N(2) + N(3) + N(4) + Op(5) + N(5) + Op(0) + N(391) + Op(1), 0),
            "<< /FontBBox [ 1 2 3 4 ] /version (dollar) /Notice () >>");
  EXPECT_EQ(decoder.BuildType1Font(N(10) + N(-20) + Op(6) + N(30) + Op(20) + N(40) + Op(19), 1),
            "<< /BlueValues [ 10 -20 ] /defaultWidthX 30 /Subrs 40 >>");
  EXPECT_EQ(decoder.BuildType1Font(N(100) + N(200) + Op(18) + N(7) + Op(99), 0), "<< /Private [ 100 200 ] >>");
  EXPECT_EQ(decoder.CFFStringName(5), "dollar");
  EXPECT_EQ(decoder.CFFStringName(390), "Semibold");
  EXPECT_EQ(decoder.CFFStringName(391), "");
  // A DICT piling up more operands than the format allows keeps 48 of them.
  std::string many;
  for (int32_t i = 0; i < 60; ++i) many += N(1);
  const std::string text = decoder.BuildType1Font(many + Op(5), 0);
  EXPECT_EQ(std::count(text.begin(), text.end(), '1'), 48);
}

TEST(CFF, HeaderSizeFontMatrixCharsetsAndEncoding) {
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", kEndChar}, {"A", kBox}, {"Bee", kBox}};
  spec.HeaderSize = 5;
  spec.TopExtra = kHalfMatrix;
  TPDFType1Decoder decoder;
  EXPECT_TRUE(decoder.ParseTopDICT(MakeCFFFont(spec)));
  EXPECT_EQ(decoder.CharstringType, 2);
  EXPECT_EQ(decoder.FontMatrix, (TPDFMatrix{0.5, 0, 0, 0.5, 0, 0}));
  ASSERT_EQ(decoder.GlyphNames.Count(), 3);
  EXPECT_EQ(decoder.GlyphNames.GetString(1), "A");
  EXPECT_EQ(decoder.GlyphNames.GetString(2), "Bee");
  EXPECT_EQ(decoder.Encoding[65], "A");  // the standard encoding
  EXPECT_EQ(decoder.Encoding[36], "dollar");
  EXPECT_EQ(decoder.Encoding[0], ".notdef");
  // No FontMatrix keeps 1; the predefined charset 0 names glyph 5 "dollar".
  TCFFFontSpec predefined;
  for (int32_t i = 0; i < 8; ++i) predefined.Glyphs.push_back({"x", kBox + N(i)});
  predefined.Charset = 0;
  TPDFType1Decoder other;
  EXPECT_TRUE(other.ParseTopDICT(MakeCFFFont(predefined)));
  EXPECT_EQ(other.FontMatrix, kIdentityMatrix);
  ASSERT_EQ(other.GlyphNames.Count(), 8);
  EXPECT_EQ(other.GlyphNames.GetString(0), ".notdef");
  EXPECT_EQ(other.CharStrings.GetString(0), "");
  EXPECT_EQ(other.GlyphNames.GetString(5), "dollar");
  EXPECT_EQ(other.CharStrings.GetString(5), kBox + N(5));
  // An OpenType font is not read.
  TPDFType1Decoder otto;
  EXPECT_FALSE(otto.ParseTopDICT("OTTO\x00\x01"));
}

TCFFFontSpec CIDFont() {
  TCFFFontSpec spec;
  spec.CIDKeyed = true;
  for (int32_t i = 0; i < 20; ++i) spec.Glyphs.push_back({"", N(-107) + Op(10) + kEndChar});
  // Glyphs 1..19 carry CIDs 8..26: a format 2 charset of one range.
  for (int32_t i = 1; i < 20; ++i) spec.CIDs.push_back(i + 7);
  spec.FontDictSubrs = {{N(1) + N(1) + Op(5) + Op(11)}, {N(2) + N(2) + Op(5) + Op(11)}};
  spec.FDRanges = {{0, 1}, {10, 0}};
  return spec;
}

// A Font DICT's FontMatrix draws its glyphs; a glyph of a Font DICT
// without one goes by the Top DICT's.
TEST(CFF, FontDictMatricesDrawTheirGlyphs) {
  TCFFFontSpec spec = CIDFont();
  spec.Glyphs[2].second = kBox;   // CID 9, Font DICT 1
  spec.Glyphs[12].second = kBox;  // CID 19, Font DICT 0
  spec.FontDictExtra = {kHalfMatrix};
  TPDFType1Decoder decoder;
  ASSERT_TRUE(decoder.ParseTopDICT(MakeCFFFont(spec)));
  TRecordingCanvas half, plain, again;
  EXPECT_TRUE(decoder.DrawGlyph(half, TPDFMatrix{}, 0, 0, "CID:19"));
  EXPECT_TRUE(decoder.DrawGlyph(plain, TPDFMatrix{}, 0, 0, "CID:9"));
  EXPECT_TRUE(decoder.DrawGlyph(again, TPDFMatrix{}, 0, 0, "CID:19"));  // from the cache
  EXPECT_NE(std::find(half.Calls.begin(), half.Calls.end(), "LineTo 50 50"), half.Calls.end());
  EXPECT_NE(std::find(plain.Calls.begin(), plain.Calls.end(), "LineTo 100 100"), plain.Calls.end());
  EXPECT_EQ(again.Calls, half.Calls);
}

// A Font DICT's matrix maps into the Top DICT's glyph space, which a matrix
// of the Top DICT's own maps on: writers put the thousandths in either one.
TEST(CFF, FontDictMatricesGoThroughAnExplicitTopDictMatrix) {
  const auto matrix = [](const std::string& scale) {
    return scale + N(0) + N(0) + scale + N(0) + N(0) + std::string("\x0C\x07", 2);
  };
  const std::string one = N(1), half = std::string("\x1E\x0A\x5F", 3), thousandth = std::string("\x1E\xA0\x01\xFF", 4);
  const struct {
    std::string Top, FontDict, Corner;
  } cases[] = {
      {matrix(thousandth), matrix(one), "LineTo 100 100"},
      {matrix(one), matrix(thousandth), "LineTo 100 100"},
      {"", matrix(thousandth), "LineTo 100 100"},
      {matrix(thousandth), matrix(half), "LineTo 50 50"},
  };
  for (const auto& c : cases) {
    TCFFFontSpec spec = CIDFont();
    spec.Glyphs[12].second = kBox;  // CID 19, Font DICT 0
    spec.TopExtra = c.Top;
    spec.FontDictExtra = {c.FontDict};
    TPDFType1Decoder decoder;
    ASSERT_TRUE(decoder.ParseTopDICT(MakeCFFFont(spec)));
    TRecordingCanvas canvas;
    EXPECT_TRUE(decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "CID:19"));
    EXPECT_NE(std::find(canvas.Calls.begin(), canvas.Calls.end(), c.Corner), canvas.Calls.end()) << c.Corner;
  }
}

// A glyph's advance goes through its FontMatrix: the Top DICT's, or in a
// CID-keyed font the one of its Font DICT, whose Private DICT gives the
// widths. A glyph the font lacks has none.
TEST(CFF, GlyphAdvancesGoThroughTheirFontMatrix) {
  const std::string widths = CFFInt(600) + std::string(1, 20) + CFFInt(100) + std::string(1, 21);
  TCFFFontSpec named;
  named.Glyphs = {{".notdef", kEndChar}, {"A", N(400) + kBox}, {"B", kBox}};
  named.TopExtra = kHalfMatrix;
  named.PrivateExtra = widths;
  TPDFType1Decoder half;
  ASSERT_TRUE(half.ParseTopDICT(MakeCFFFont(named)));
  EXPECT_EQ(half.GlyphAdvance("A"), 250);
  EXPECT_EQ(half.GlyphAdvance("B"), 300);
  EXPECT_EQ(half.GlyphAdvance("C"), std::nullopt);

  TCFFFontSpec cid = CIDFont();
  cid.FontDictExtra = {kHalfMatrix};
  cid.PrivateExtra = widths;
  TPDFType1Decoder keyed;
  ASSERT_TRUE(keyed.ParseTopDICT(MakeCFFFont(cid)));
  EXPECT_EQ(keyed.GlyphAdvance("CID:19"), 300);  // Font DICT 0, half
  EXPECT_EQ(keyed.GlyphAdvance("CID:9"), 600);   // Font DICT 1, no matrix of its own
}

// The predefined Expert charsets name glyphs by their own lists, and the
// predefined Expert encoding puts them at its codes.
TEST(CFF, PredefinedExpertCharsetsAndEncoding) {
  const struct {
    int32_t Charset;
    std::vector<std::string> Names;
  } cases[] = {
      {1, {".notdef", "space", "exclamsmall", "Hungarumlautsmall"}},
      {2, {".notdef", "space", "dollaroldstyle", "dollarsuperior"}},
  };
  for (const auto& c : cases) {
    TCFFFontSpec spec;
    for (int32_t i = 0; i < 4; ++i) spec.Glyphs.push_back({"x", kBox + N(i)});
    spec.Charset = c.Charset;
    spec.TopExtra = N(1) + std::string("\x10", 1);  // Encoding 1, the Expert encoding
    TPDFType1Decoder decoder;
    ASSERT_TRUE(decoder.ParseTopDICT(MakeCFFFont(spec)));
    ASSERT_EQ(decoder.GlyphNames.Count(), 4) << c.Charset;
    for (int32_t glyph = 0; glyph < 4; ++glyph)
      EXPECT_EQ(decoder.GlyphNames.GetString(glyph), c.Names[static_cast<size_t>(glyph)]) << c.Charset;
    EXPECT_EQ(decoder.CharStrings.GetString(2), kBox + N(2));
    EXPECT_EQ(decoder.Encoding[32], "space");
    EXPECT_EQ(decoder.Encoding[33], "exclamsmall");
    EXPECT_EQ(decoder.Encoding[86], "ff");
    EXPECT_EQ(decoder.Encoding[97], "Asmall");
    EXPECT_EQ(decoder.Encoding[189], "onehalf");
    EXPECT_EQ(decoder.Encoding[255], "Ydieresissmall");
    EXPECT_EQ(decoder.Encoding[65], "asuperior");
    EXPECT_EQ(decoder.Encoding[64], ".notdef");
  }
}

// A custom encoding with a supplement: further codes for glyphs already
// named, by their strings (standard or the font's own); a string that is
// none names nothing.
TEST(CFF, EncodingSupplementsGiveGlyphsFurtherCodes) {
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", kEndChar}, {"A", kBox}, {"Bee", kBox}};
  // The encoding is appended after the font: its offset is the font's size,
  // the same with the offset written in the five-byte form.
  spec.TopExtra = CFFInt(0) + std::string("\x10", 1);
  const size_t size = MakeCFFFont(spec).size();
  spec.TopExtra = CFFInt(static_cast<int32_t>(size)) + std::string("\x10", 1);
  // Format 0 with the supplement bit: codes 65 and 66, then 160 -> "A"
  // (SID 34), 161 -> "Bee" (SID 391), 162 -> SID 9999.
  const std::string encoding = std::string("\x80\x02\x41\x42\x03", 5) + std::string("\xA0\x00\x22", 3) +
                               std::string("\xA1\x01\x87", 3) + std::string("\xA2\x27\x0F", 3);
  TPDFType1Decoder decoder;
  ASSERT_TRUE(decoder.ParseTopDICT(MakeCFFFont(spec) + encoding));
  EXPECT_EQ(decoder.Encoding[65], "A");
  EXPECT_EQ(decoder.Encoding[66], "Bee");
  EXPECT_EQ(decoder.Encoding[160], "A");
  EXPECT_EQ(decoder.Encoding[161], "Bee");
  EXPECT_EQ(decoder.Encoding[162], ".notdef");
  EXPECT_EQ(decoder.Encoding[32], ".notdef");
  // Cut inside the supplement: the entries that are whole still count.
  TPDFType1Decoder cut;
  ASSERT_TRUE(cut.ParseTopDICT(MakeCFFFont(spec) + encoding.substr(0, 10)));
  EXPECT_EQ(cut.Encoding[160], "A");
  EXPECT_EQ(cut.Encoding[161], ".notdef");
}

TEST(CFF, CIDKeyedFontsNameGlyphsByCIDAndSelectFontDicts) {
  TPDFType1Decoder decoder;
  EXPECT_TRUE(decoder.ParseTopDICT(MakeCFFFont(CIDFont())));
  EXPECT_TRUE(decoder.CIDKeyed);
  ASSERT_EQ(decoder.GlyphNames.Count(), 20);
  EXPECT_EQ(decoder.GlyphNames.GetString(0), "CID:0");
  EXPECT_EQ(decoder.GlyphNames.GetString(1), "CID:8");
  EXPECT_EQ(decoder.GlyphNames.GetString(19), "CID:26");
  std::vector<int32_t> expected(10, 1);
  expected.resize(20, 0);
  EXPECT_EQ(decoder.FDSelect, expected);
  ASSERT_EQ(decoder.FDSubrs.size(), 2u);
  decoder.DecodeGlyph("CID:9");  // glyph 2, Font DICT 1
  EXPECT_EQ(decoder.Ops[1], "rlineto(2,2)");
  decoder.DecodeGlyph("CID:17");  // glyph 10, Font DICT 0
  EXPECT_EQ(decoder.Ops[1], "rlineto(1,1)");
  EXPECT_EQ(decoder.CurrentFD, 0);
}

// Every byte of a small font set to each of a few values: nothing may read
// outside the data, hang or fail loudly, whatever the offsets say.
TEST(CFF, EveryByteDamagedLoadsAndDrawsWithoutHarm) {
  for (const std::string& font : {MakeCFFFont(CIDFont()), [] {
         TCFFFontSpec spec;
         spec.Glyphs = {{".notdef", kEndChar}, {"A", kBox}, {"B", N(-107) + Op(10) + kEndChar}};
         spec.LocalSubrs = {N(1) + N(1) + Op(5)};
         spec.GlobalSubrs = {N(1) + N(1) + Op(5)};
         return MakeCFFFont(spec);
       }()}) {
    for (size_t at = 0; at < font.size(); ++at) {
      for (const char value : {'\x00', '\x05', '\x7F', '\xFF'}) {
        std::string damaged = font;
        damaged[at] = value;
        TPDFType1Decoder decoder;
        decoder.ParseTopDICT(damaged);
        for (int32_t i = 0; i < decoder.GlyphNames.Count(); ++i) {
          TRecordingCanvas canvas;
          decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, decoder.GlyphNames.GetString(i));
        }
        decoder.ParseTopDICT(damaged.substr(0, at));
      }
    }
  }
}

TEST(CFF, DamagedIndexesReadAsEmpty) {
  const std::string header("\x01\x00\x04\x04", 4);
  struct TCase {
    const char* Name;
    std::string NameIndex;
  } cases[] = {
      {"offSize 0", std::string("\x00\x01\x00\x01\x02x", 6)},
      {"offSize 5", std::string("\x00\x01\x05\x00\x00\x00\x00\x01\x00\x00\x00\x00\x02x", 14)},
      {"first offset not 1", std::string("\x00\x01\x01\x02\x03xy", 7)},
      {"decreasing offsets", std::string("\x00\x02\x01\x01\x03\x02xy", 8)},
      {"offset past the data", std::string("\x00\x01\x04\x00\x00\x00\x01\x7F\xFF\xFF\xFFx", 12)},
      {"count past the data", std::string("\xFF\xFF\x04\x00\x00\x00\x01", 7)},
  };
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", kBox}};
  const std::string rest = MakeCFFFont(spec).substr(4);
  for (const TCase& c : cases) {
    TPDFType1Decoder decoder;
    EXPECT_TRUE(decoder.ParseTopDICT(header + c.NameIndex + rest)) << c.Name;
    EXPECT_EQ(decoder.GlyphNames.Count(), 0) << c.Name;
  }
}

TEST(CFF, PrivateDictOutsideTheFontAndFontDictIndexesOutsideFDArray) {
  TCFFFontSpec spec = CIDFont();
  spec.FDRanges = {{0, 7}};  // no Font DICT 7
  TPDFType1Decoder decoder;
  decoder.ParseTopDICT(MakeCFFFont(spec));
  TRecordingCanvas canvas;
  EXPECT_TRUE(decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "CID:8"));
  EXPECT_TRUE(decoder.DecodeGlyph("CID:8"));
  EXPECT_EQ(decoder.Ops, (std::vector<std::string>{"hsbw(0,0)", "endchar"}));
  // The Top DICT's Private entry (size 6, then its offset) moved past the
  // end of the font, then given a size that runs past it.
  TCFFFontSpec named;
  named.Glyphs = {{".notdef", kEndChar}, {"B", N(-107) + Op(10) + kEndChar}};
  named.LocalSubrs = {N(1) + N(1) + Op(5)};
  const std::string font = MakeCFFFont(named);
  const size_t entry = font.rfind(CFFInt(6) + "\x1D");
  ASSERT_NE(entry, std::string::npos);
  for (const auto& [size, offset] : {std::pair{6, 0x7FFFFF00}, std::pair{0x7FFFFF00, 6}, std::pair{6, -6}}) {
    std::string moved = font;
    moved.replace(entry, 10, CFFInt(size) + CFFInt(offset));
    TPDFType1Decoder other;
    other.ParseTopDICT(moved);
    EXPECT_EQ(other.Subrs.Count(), 0);
    other.DecodeGlyph("B");
    EXPECT_EQ(other.Ops, (std::vector<std::string>{"hsbw(0,0)", "endchar"}));
  }
  TPDFType1Decoder intact;
  intact.ParseTopDICT(font);
  intact.DecodeGlyph("B");
  EXPECT_EQ(intact.Ops, (std::vector<std::string>{"hsbw(0,0)", "rlineto(1,1)", "endchar"}));
}

}  // namespace cff_test
}  // namespace
}  // namespace zarvel
