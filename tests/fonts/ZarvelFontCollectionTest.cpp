// The font collection: loading font dictionaries into records, the choice of
// installed faces, CID widths, the index, hostile dictionaries, and the fonts
// of files written by Ghostscript and cairo.
#include "fonts/ZarvelFontCollection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ZarvelType1TestSupport.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCJKStandIn.h"
#include "fonts/ZarvelFontList.h"
#include "fonts/ZarvelTrueTypeParser.h"
#include "fonts/ZarvelType1.h"
#include "fonts/ZarvelType3Fonts.h"
#include "platform/ZarvelPlatformFonts.h"
#include "ZarvelType1TestSupport.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A CFF font of two glyphs: .notdef and a box named "A".
std::string SmallCFFProgram() {
  using testing::T2Num, testing::T2Op;
  testing::TCFFFontSpec spec;
  const std::string box = T2Num(0) + T2Num(0) + T2Op(21) + T2Num(500) + T2Op(6) + T2Num(700) + T2Op(7) +
                          T2Num(-500) + T2Op(6) + T2Op(14);
  spec.Glyphs = {{".notdef", T2Op(14)}, {"A", box}};
  return testing::MakeCFFFont(spec);
}

// A Type 1 font file of one glyph, .notdef.
testing::TType1FontFile SmallType1File() {
  using testing::T1Num, testing::T1Op;
  testing::TType1FontSpec spec;
  spec.CharStrings = {{".notdef", T1Num(0) + T1Num(500) + T1Op(13) + T1Op(14)}};
  return testing::MakeType1Font(spec);
}

// An OpenType font with CFF outlines holding only its "CFF " table.
std::string OpenTypeAround(const std::string& cff) {
  const auto big = [](uint32_t value, int size) {
    std::string bytes;
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
    return bytes;
  };
  return "OTTO" + big(1, 2) + big(16, 2) + big(0, 4) + "CFF " + big(0, 4) + big(28, 4) +
         big(static_cast<uint32_t>(cff.size()), 4) + cff;
}

// A TrueType program whose "head" gives `unitsPerEm`.
std::string WithUnitsPerEm(std::string font, uint16_t unitsPerEm) {
  TPDFTrueTypeParser parser;
  parser.SetDirectoryOnly(true);
  parser.LoadFromString(font);
  const size_t at = parser.Directory()[static_cast<size_t>(parser.FindTable("head"))].Offset + 18;
  font[at] = static_cast<char>(unitsPerEm >> 8);
  font[at + 1] = static_cast<char>(unitsPerEm);
  return font;
}

// Font dictionaries in a store, reached through numbered references that the
// collection's resolver answers.
class FontCollection : public ::testing::Test {
protected:
  void SetUp() override {
    fFonts.LoadFontPrograms = true;
    fFonts.OnResolveReference = [this](TPDFObject* ref) -> TPDFObject* {
      const auto found = fObjects.find(As<TPDFIndRef>(ref)->RefNumber());
      return found == fObjects.end() ? nullptr : found->second;
    };
    fFonts.OnBeforeStreamRead = [this](TPDFStream*, TPDFIndRef*) { ++fOpenReads; };
    fFonts.OnAfterStreamRead = [this](TPDFStream*, TPDFIndRef*) { --fOpenReads; };
  }
  TPDFIndRef* Ref(int32_t number, TPDFObject* obj) {
    fObjects[number] = obj;
    return fStore.NewIndRef(number, 0);
  }
  TPDFDictionary* Dict(const std::map<std::string, TPDFObject*>& pairs) {
    TPDFDictionary* dict = fStore.NewDictionary();
    for (const auto& [key, value] : pairs) dict->SetValue(key, value);
    return dict;
  }
  TPDFName* Name(std::string_view text) { return fStore.NewName(text); }
  TPDFNumeric* Num(double value) { return fStore.NewNumeric(value); }
  TPDFArray* Array(std::vector<TPDFObject*> items) { return fStore.NewArrayOf(items); }
  TPDFFontCollectionData& LoadOne(TPDFObject* font) {
    const size_t before = fFonts.Fonts.size();
    fFonts.LoadFont(font);
    EXPECT_EQ(fFonts.Fonts.size(), before + 1);
    EXPECT_EQ(fOpenReads, 0);
    return *fFonts.Fonts.back();
  }

  TPDFStructure fStore;
  std::map<int32_t, TPDFObject*> fObjects;
  TPDFFontCollection fFonts;
  int32_t fOpenReads = 0;
};

TEST_F(FontCollection, StandardFontsWithoutDescriptorTakeInstalledStandIns) {
  struct Case {
    const char* BaseFont;
    const char* FontName;
    const char* Family;  // fontconfig's answer for the chosen face
    const char* Style;
    double Ascent, Descent;
  };
  const Case cases[] = {
      {"Helvetica-BoldOblique", "Arial,BoldItalic", "Liberation Sans", "Bold Italic", 718, -207},
      {"Helvetica", "Arial", "Liberation Sans", "Regular", 718, -207},
      {"Times-Bold", "TimesNewRoman,Bold", "Liberation Serif", "Bold", 676, -205},
      {"Courier-Oblique", "CourierNew,Italic", "Liberation Mono", "Italic", 629, -157},
      {"ZapfDingbats", "TLWDingbats", "D050000L", "Regular", 699, -205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.BaseFont);
    TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name(c.BaseFont)}}));
    EXPECT_EQ(font.FontName, c.FontName);
    EXPECT_EQ(font.Ascent, c.Ascent);
    EXPECT_EQ(font.Descent, c.Descent);
    auto* rasterizer = dynamic_cast<TPDFTrueTypeRasterizer2*>(font.Rasterizer.get());
    ASSERT_NE(rasterizer, nullptr);
    const TPDFRasterizerFont& face = rasterizer->GetFont();
    const auto match = platform::MatchFontFace({face.Name, face.Bold, face.Italic, face.Charset});
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->Family, c.Family);
    EXPECT_EQ(match->Style, c.Style);
  }
  // Standard widths: Helvetica's by glyph name, ZapfDingbats' by code.
  EXPECT_EQ(fFonts.Fonts[1]->Widths['A'], 667);
  EXPECT_EQ(fFonts.Fonts[4]->Widths[0x21], 974);  // a1
  EXPECT_EQ(fFonts.Fonts[4]->Widths[0x20], 278);  // space
}

TEST_F(FontCollection, MapBaseFontNameChoosesFamilyAndStyle) {
  struct Case {
    const char* Name;
    int32_t Flags;
    const char* Family;
    bool Bold, Italic;
  };
  const Case cases[] = {
      {"ABCDEF+ArialMT", 0, "Arial", false, false},
      {"Arial-BoldMT", 0, "Arial", true, false},
      {"Helvetica-BoldOblique", 0, "Arial", true, true},
      {"Arial-BoldItalicMT", 0, "Arial", true, true},
      {"TimesNewRoman-BoldItalic", 0, "Times New Roman", true, true},
      // The standard names whose rewritten forms ("Times,Bold") are no alias.
      {"Times-Roman", 32, "Times New Roman", false, false},
      {"Times-Bold", 32, "Times New Roman", true, false},
      {"Times-Italic", 96, "Times New Roman", false, true},
      {"Times-BoldItalic", 32, "Times New Roman", true, true},
      {"Courier-BoldOblique", 32, "Courier New", true, true},
      {"DejaVuSans-Bold", 0, "DejaVu Sans", true, false},
      {"DejaVuSans-BoldOblique", 0, "DejaVu Sans", true, true},
      {"ArialItalic", 0, "Arial", false, true},
      {"Abc+ArialMT", 0, "Arial", false, false},  // not a tag: cut from the "+"
      {"NoSuchFace", 0, "Arial", false, false},
      {"NoSuchFace-Bold", 1, "Courier", true, false},
      {"NoSuchFace-BoldOblique", 2, "Times New Roman", true, true},
      {"NoSuchFace,Italic", 0, "Arial", false, true},
      {"NoSuchFace", 3, "Times New Roman", false, false},
      {"NoSuchFace", 64, "Arial", false, true},
      // Faces of a script: one of that script stands in, Latin letters too.
      {"ABCDEF+MS-Mincho", 0, "serif", false, false},
      {"GothicBBB-Medium,Bold", 2, "serif", true, false},
      {"SimHei", 0, "sans-serif", false, false},
      // Names written with spaces or hyphens within the family, style
      // suffixes and subset tags as above.
      {"Times New Roman", 32, "Times New Roman", false, false},
      {"ABCDEF+Times New Roman,Bold", 32, "Times New Roman", true, false},
      {"Times New Roman,BoldItalic", 0, "Times New Roman", true, true},
      {"Times New Roman-BoldItalic", 0, "Times New Roman", true, true},
      {"Times-New-Roman", 0, "Times New Roman", false, false},
      {"Courier New", 0, "Courier New", false, false},
      {"ABCDEF+Courier New-Italic", 0, "Courier New", false, true},
      {"DejaVu Sans,Bold", 0, "DejaVu Sans", true, false},
      {"Liberation-Serif", 0, "Liberation Serif", false, false},
      {"ABCDEF+DejaVu-Sans-Mono-Bold", 0, "DejaVu Sans Mono", true, false},
      {"No Such Face", 2, "Times New Roman", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFRasterizerFont font;
    fFonts.MapBaseFontName(font, c.Name, c.Flags);
    EXPECT_EQ(font.Name, c.Family);
    EXPECT_EQ(font.Bold, c.Bold);
    EXPECT_EQ(font.Italic, c.Italic);
  }
}

TEST_F(FontCollection, SubsetTrueTypeWithoutProgramFallsBackToInstalledFamily) {
  TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("TrueType")},
                                               {"BaseFont", Name("ABCDEF+ArialMT")},
                                               {"FontDescriptor", Dict({{"Flags", Num(32)}})}}));
  auto* rasterizer = dynamic_cast<TPDFTrueTypeRasterizer2*>(font.Rasterizer.get());
  ASSERT_NE(rasterizer, nullptr);
  EXPECT_EQ(rasterizer->GetFont().Name, "Arial");
  EXPECT_FALSE(rasterizer->GetFont().Bold);
  EXPECT_NEAR(font.Widths['A'], 667, 1);  // from the installed face's advances
}

// A program stored under another kind's key is loaded as what its first
// bytes say it is.
TEST_F(FontCollection, ProgramUnderAnotherKindsKeyLoadsAsWhatItIs) {
  using Format = TPDFFontCollectionData::TProgramFormat;
  const std::string cff = SmallCFFProgram();
  TPDFStream* openType = fStore.NewStream(OpenTypeAround(cff), true);
  openType->Dictionary()->SetValue("Subtype", Name("OpenType"));
  const struct {
    const char* Subtype;
    const char* Key;
    TPDFStream* Program;
    Format Expected;
  } cases[] = {
      {"CIDFontType0", "FontFile", fStore.NewStream(cff, true), Format::CFF},
      {"CIDFontType0", "FontFile3", fStore.NewStream(ReadWholeFile(kLiberationSans), true), Format::TrueType},
      {"TrueType", "FontFile2", fStore.NewStream(cff, false), Format::CFF},
      {"Type1", "FontFile2", testing::MakeFontFileStream(fStore, SmallType1File()), Format::Type1},
      {"TrueType", "FontFile3", openType, Format::CFF},
  };
  int32_t number = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Subtype) + " " + c.Key);
    TPDFFontCollectionData& font =
        LoadOne(Dict({{"Subtype", Name(c.Subtype)}, {"BaseFont", Name("ABCDEF+Stored")},
                      {"FontDescriptor", Dict({{"Flags", Num(32)}, {c.Key, Ref(++number, c.Program)}})}}));
    EXPECT_EQ(font.Program, c.Program);
    EXPECT_EQ(font.ProgramFormat, c.Expected);
    if (c.Expected == Format::TrueType)
      EXPECT_NE(dynamic_cast<TPDFTrueTypeRasterizer2*>(font.Rasterizer.get()), nullptr);
    else
      EXPECT_NE(dynamic_cast<TPDFType1Decoder*>(font.Rasterizer.get()), nullptr);
  }
}

// A program that is empty or cannot be loaded is drawn as a missing one
// is: by the installed face its name and flags choose.
TEST_F(FontCollection, ProgramThatCannotBeLoadedFallsBackToTheInstalledFace) {
  const std::string trueType = ReadWholeFile(kLiberationSans);
  const struct {
    const char* Name;
    const char* Subtype;
    const char* BaseFont;
    int32_t Flags;
    const char* Key;
    std::string Program;
    const char* Family;
    bool Bold;
  } cases[] = {
      {"empty CFF", "Type1", "ABCDEF+Helvetica-Bold", 32, "FontFile3", "", "Arial", true},
      {"CFF without glyphs", "Type1", "Helvetica", 32, "FontFile3", std::string("\x01\x00\x04\x01", 4), "Arial", false},
      {"junk Type 1", "Type1", "Courier", 33, "FontFile", "junk", "Courier New", false},
      {"empty TrueType", "TrueType", "ABCDEF+Arial,Bold", 32, "FontFile2", "", "Arial", true},
      {"TrueType of 0 units per em", "TrueType", "ABCDEF+Times-Roman", 34, "FontFile2", WithUnitsPerEm(trueType, 0),
       "Times New Roman", false},
      {"junk under FontFile2", "TrueType", "NoSuchFace", 2, "FontFile2", "junk", "Times New Roman", false},
  };
  int32_t number = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFFontCollectionData& font = LoadOne(
        Dict({{"Subtype", Name(c.Subtype)}, {"BaseFont", Name(c.BaseFont)},
              {"FontDescriptor",
               Dict({{"Flags", Num(c.Flags)}, {c.Key, Ref(++number, fStore.NewStream(c.Program, true))}})}}));
    auto* rasterizer = dynamic_cast<TPDFTrueTypeRasterizer2*>(font.Rasterizer.get());
    ASSERT_NE(rasterizer, nullptr);
    EXPECT_EQ(rasterizer->GetFont().Name, c.Family);
    EXPECT_EQ(rasterizer->GetFont().Bold, c.Bold);
    EXPECT_EQ(font.Program, nullptr);
    EXPECT_EQ(font.ProgramFormat, TPDFFontCollectionData::TProgramFormat::None);
  }
  // Beside a FontFile3 that cannot be loaded, a FontFile that can draws.
  TPDFStream* fontFile = testing::MakeFontFileStream(fStore, SmallType1File());
  TPDFFontCollectionData& both = LoadOne(Dict(
      {{"Subtype", Name("Type1")}, {"BaseFont", Name("Both")},
       {"FontDescriptor", Dict({{"FontFile3", Ref(++number, fStore.NewStream("", false))},
                                {"FontFile", Ref(++number, fontFile)}})}}));
  EXPECT_EQ(both.Program, fontFile);
  EXPECT_NE(dynamic_cast<TPDFType1Decoder*>(both.Rasterizer.get()), nullptr);
}

TEST_F(FontCollection, WidthsFromFirstCharClampedToLastChar255) {
  std::vector<TPDFObject*> widths;
  for (int32_t i = 0; i < 300; ++i) widths.push_back(Num(100 + i));
  widths[5] = Name("x");  // a width of the wrong kind counts 0
  TPDFStream* program = testing::MakeFontFileStream(fStore, SmallType1File());
  const auto run = [&](TPDFObject* dw, TPDFObject* missingWidth) {
    TPDFDictionary* descriptor = Dict({{"FontFile", Ref(7, program)}});
    if (missingWidth) descriptor->SetValue("MissingWidth", missingWidth);
    TPDFDictionary* font = Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Embedded")},
                                 {"FirstChar", Num(32)}, {"LastChar", Num(300)}, {"Widths", Array(widths)},
                                 {"FontDescriptor", descriptor}});
    if (dw) font->SetValue("DW", dw);
    return &LoadOne(font);
  };
  TPDFFontCollectionData* font = run(nullptr, nullptr);
  EXPECT_NE(dynamic_cast<TPDFType1Decoder*>(font->Rasterizer.get()), nullptr);
  EXPECT_EQ(font->FirstChar, 32);
  EXPECT_EQ(font->LastChar, 255);
  // Codes the list leaves out advance by MissingWidth, 0 without one; DW
  // belongs to CID fonts and means nothing here.
  EXPECT_EQ(font->Widths[0], 0);
  EXPECT_EQ(font->Widths[31], 0);
  EXPECT_EQ(font->Widths[32], 100);
  EXPECT_EQ(font->Widths[37], 0);
  EXPECT_EQ(font->Widths[255], 100 + 223);
  EXPECT_EQ(run(Num(500), nullptr)->Widths[31], 0);
  EXPECT_EQ(run(nullptr, Num(400))->Widths[31], 400);
  EXPECT_EQ(run(nullptr, Name("x"))->Widths[31], 0);
  EXPECT_GT(font->FontMatrixScale(), 0);
  // So do a standard font's codes, whatever its own metrics give them.
  const TPDFFontCollectionData& standard =
      LoadOne(Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Helvetica")}, {"FirstChar", Num(65)},
                    {"LastChar", Num(66)}, {"Widths", Array({Num(600), Num(600)})}}));
  EXPECT_EQ(standard.Widths[' '], 0);
  EXPECT_EQ(standard.Widths['A'], 600);
}

// A Type 1 program whose built-in encoding puts a at 65, b at 66, c at 67
// and a bullet at 149; its glyphs are .notdef, a, A and the bullet, 500
// wide by hsbw, and b, 612 wide by sbw.
testing::TType1FontSpec BuiltInEncodingProgram(std::string fontMatrix = "[0.001 0 0 0.001 0 0]") {
  const std::string hsbw = testing::T1Num(0) + testing::T1Num(500) + testing::T1Op(13);
  const std::string sbw = testing::T1Num(0) + testing::T1Num(0) + testing::T1Num(612) + testing::T1Num(0) +
                          testing::T1Op(1207);
  const std::string end = testing::T1Op(14);
  testing::TType1FontSpec spec;
  spec.CharStrings = {{".notdef", hsbw + end}, {"a", hsbw + end},    {"b", sbw + end},
                      {"A", hsbw + end},       {"bullet", hsbw + end}};
  spec.BuiltInEncoding = {{65, "a"}, {66, "b"}, {67, "c"}, {149, "bullet"}};
  spec.FontMatrix = std::move(fontMatrix);
  return spec;
}

// The program's own encoding stands where the dictionary names none, or a
// name that is no encoding (/NULL); under a named encoding a symbolic font
// takes the program's glyph where that encoding names none the program has.
TEST_F(FontCollection, Type1ProgramEncodingUnderNamesThatAreNoEncoding) {
  struct TCase {
    const char* Name;
    TPDFObject* Encoding;  // none when null
    int32_t Flags;
    const char* Keys[4];  // of codes 65, 66, 149, 32
  };
  const TCase cases[] = {
      {"no Encoding", nullptr, 32, {"a", "b", "bullet", ".notdef"}},
      {"a name that is none", Name("NULL"), 32, {"a", "b", "bullet", ".notdef"}},
      {"a name that is none, symbolic", Name("NULL"), 4, {"a", "b", "bullet", ".notdef"}},
      {"a base that is none, with Differences",
       Dict({{"BaseEncoding", Name("NULL")}, {"Differences", Array({Num(66), Name("A")})}}), 4,
       {"a", "A", "bullet", ".notdef"}},
      {"StandardEncoding, symbolic", Name("StandardEncoding"), 4, {"A", "b", "bullet", "space"}},
      {"StandardEncoding", Name("StandardEncoding"), 32, {"A", "B", ".notdef", "space"}},
  };
  const testing::TType1FontFile file = testing::MakeType1Font(BuiltInEncodingProgram());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFDictionary* font =
        Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Builtin")},
              {"FontDescriptor",
               Dict({{"Flags", Num(c.Flags)}, {"FontFile", Ref(5, testing::MakeFontFileStream(fStore, file))}})}});
    if (c.Encoding) font->SetValue("Encoding", c.Encoding);
    const TPDFFontCollectionData& record = LoadOne(font);
    ASSERT_NE(record.Program, nullptr);
    int32_t k = 0;
    for (const int32_t code : {65, 66, 149, 32}) EXPECT_EQ(record.GlyphKeys[code], c.Keys[k++]) << code;
  }
}

// Without a width list an embedded program's glyphs advance by their own
// widths (through its FontMatrix): a Type 1 glyph by its hsbw or sbw, a CFF
// glyph by its charstring's width plus nominalWidthX or by defaultWidthX; a
// code whose glyph it lacks by MissingWidth, 0 without one.
TEST_F(FontCollection, ProgramsWithoutWidthsAdvanceByTheirOwn) {
  struct TCase {
    const char* Matrix;
    std::string CFFScale;  // the matrix's first entry as a CFF DICT operand
    std::optional<double> MissingWidth;
    double A, B, C, Space;  // codes 65, 66, 67, 32
  };
  const TCase cases[] = {
      {"[0.001 0 0 0.001 0 0]", std::string("\x1E\xA0\x01\xFF", 4), std::nullopt, 500, 612, 0, 0},
      {"[0.002 0 0 0.002 0 0]", std::string("\x1E\xA0\x02\xFF", 4), 250, 1000, 1224, 250, 250},
  };
  // A CFF program of the standard encoding: "A" with a width operand of 400
  // over a nominalWidthX of 100, "B" without one under a defaultWidthX of
  // 612, no "C" and no "space".
  const auto cffProgram = [](const std::string& scale) {
    using testing::T2Num, testing::T2Op;
    const std::string box = T2Num(0) + T2Num(0) + T2Op(21) + T2Num(500) + T2Op(6) + T2Num(700) + T2Op(7) + T2Op(14);
    testing::TCFFFontSpec spec;
    spec.Glyphs = {{".notdef", T2Op(14)}, {"A", T2Num(400) + box}, {"B", box}};
    spec.TopExtra = scale + T2Num(0) + T2Num(0) + scale + T2Num(0) + T2Num(0) + std::string("\x0C\x07", 2);
    spec.PrivateExtra = testing::CFFInt(612) + std::string(1, 20) + testing::CFFInt(100) + std::string(1, 21);
    return testing::MakeCFFFont(spec);
  };
  for (const bool cff : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(cff ? "CFF " : "Type 1 ") + c.Matrix);
      TPDFDictionary* descriptor = Dict({{"Flags", Num(4)}});
      if (cff) {
        descriptor->SetValue("FontFile3", Ref(5, fStore.NewStream(cffProgram(c.CFFScale), true)));
      } else {
        const testing::TType1FontFile file = testing::MakeType1Font(BuiltInEncodingProgram(c.Matrix));
        descriptor->SetValue("FontFile", Ref(5, testing::MakeFontFileStream(fStore, file)));
      }
      if (c.MissingWidth) descriptor->SetValue("MissingWidth", Num(*c.MissingWidth));
      const TPDFFontCollectionData& record = LoadOne(
          Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Builtin")}, {"FontDescriptor", descriptor}}));
      ASSERT_NE(record.Program, nullptr);
      EXPECT_DOUBLE_EQ(record.Widths[65], c.A);
      EXPECT_DOUBLE_EQ(record.Widths[66], c.B);
      EXPECT_DOUBLE_EQ(record.Widths[67], c.C);
      EXPECT_DOUBLE_EQ(record.Widths[32], c.Space);
    }
  }
  TPDFStream* program = fStore.NewStream(ReadWholeFile(kLiberationSans), true);
  const TPDFFontCollectionData& trueType =
      LoadOne(Dict({{"Subtype", Name("TrueType")}, {"BaseFont", Name("ABCDEF+LiberationSans")},
                    {"Encoding", Name("WinAnsiEncoding")},
                    {"FontDescriptor", Dict({{"Flags", Num(32)}, {"FontFile2", Ref(3, program)}})}}));
  EXPECT_NEAR(trueType.Widths['A'], 667, 1);
  EXPECT_NEAR(trueType.Widths[' '], 278, 1);
  EXPECT_NEAR(trueType.Widths['i'], 222, 1);
}

TEST_F(FontCollection, SymbolicTrueTypeKeysByCodeAndTextByDifferences) {
  TPDFStream* program = fStore.NewStream(ReadWholeFile(kLiberationSans), true);
  TPDFFontCollectionData& font = LoadOne(Dict(
      {{"Subtype", Name("TrueType")}, {"BaseFont", Name("ABCDEF+LiberationSans")},
       {"Encoding", Dict({{"Differences", Array({Num(65), Name("B"), Name("eacute")})}})},
       {"FontDescriptor", Dict({{"Flags", Num(4)}, {"FontFile2", Ref(3, program)}})}}));
  ASSERT_NE(dynamic_cast<TPDFTrueTypeRasterizer2*>(font.Rasterizer.get()), nullptr);
  for (int32_t code : {0, 65, 66, 255}) EXPECT_EQ(font.GlyphKeys[code], "CID:" + std::to_string(code));
  EXPECT_EQ(font.UnicodeText[65], u"B");
  EXPECT_EQ(font.UnicodeText[66], u"\u00e9");
}

// Without a ToUnicode map a symbolic TrueType font's codes read through the
// encoding the dictionary names: Windows' for none, an unknown name or
// StandardEncoding, the Mac's when named, Differences on top. Codes below
// 32 that nothing names read as spaces; an unknown Differences name as
// nothing.
TEST_F(FontCollection, SymbolicTrueTypeTextGoesByTheNamedEncoding) {
  TPDFStream* program = fStore.NewStream(ReadWholeFile(kLiberationSans), true);
  const auto load = [&](TPDFObject* encoding) -> const TPDFFontCollectionData& {
    TPDFDictionary* font =
        Dict({{"Subtype", Name("TrueType")}, {"BaseFont", Name("ZFSym")},
              {"FontDescriptor", Dict({{"Flags", Num(4)}, {"FontFile2", Ref(3, program)}})}});
    if (encoding) font->SetValue("Encoding", encoding);
    return LoadOne(font);
  };
  const struct {
    const char* Name;
    TPDFObject* Encoding;
    std::vector<std::pair<int32_t, std::u16string>> Texts;
  } cases[] = {
      {"none",
       nullptr,
       {{0x93, u"“"}, {0x96, u"–"}, {0x99, u"™"}, {0x81, u"•"}, {0x41, u"A"}, {0x27, u"'"},
        {0xA0, u" "}, {0xC1, u"Á"}, {0x04, u" "}, {0x0B, u" "}, {0x00, u" "}}},
      {"WinAnsiEncoding", Name("WinAnsiEncoding"), {{0x85, u"…"}, {0x1F, u" "}}},
      {"StandardEncoding", Name("StandardEncoding"), {{0x27, u"'"}, {0x60, u"`"}, {0x93, u"“"}}},
      {"an unknown name", Name("Foo"), {{0x92, u"’"}}},
      {"MacRomanEncoding", Name("MacRomanEncoding"), {{0x80, u"Ä"}, {0xA0, u"†"}, {0x04, u" "}}},
      {"Differences",
       Dict({{"Differences", Array({Num(1), Name("quotedblleft"), Name("foo"), Num(96), Name("Aring")})}}),
       {{0x01, u"“"}, {0x02, u""}, {0x03, u" "}, {0x60, u"Å"}, {0x93, u"“"}}},
      {"Differences over MacRoman",
       Dict({{"BaseEncoding", Name("MacRomanEncoding")}, {"Differences", Array({Num(96), Name("Aring")})}}),
       {{0x60, u"Å"}, {0x93, u"ì"}}},
  };
  for (const auto& c : cases) {
    const TPDFFontCollectionData& font = load(c.Encoding);
    for (const auto& [code, text] : c.Texts)
      EXPECT_EQ(font.UnicodeText[static_cast<size_t>(code)], text) << c.Name << " code " << code;
    // Glyphs are still found by code.
    EXPECT_EQ(font.GlyphKeys[0x93], "CID:147") << c.Name;
    EXPECT_EQ(font.AnsiText[0x04], " ") << c.Name;
  }
}

// A Type 0 font over an embedded TrueType program without a ToUnicode map
// (or with a name where the map belongs) reads each code's glyph as the
// character the program's own Unicode map gives it; a map given wins.
TEST_F(FontCollection, EmbeddedCIDTrueTypeWithoutAMapReadsTheProgramsUnicodeMap) {
  const std::string bytes = ReadWholeFile(kLiberationSans);
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  const TPDFTTEncodingRecord& unicode = parser.CmapSubtable(parser.FindCmapSubtable(3, 1));
  const auto glyphOf = [&](char16_t c) -> uint16_t {
    for (size_t i = 0; i < unicode.Codes.size(); ++i)
      if (unicode.Codes[i] == c) return unicode.Glyphs[i];
    return 0;
  };
  // CIDs 1.. are the characters of "Aé–" in turn; CID 4 has no glyph.
  std::string gidMap(10, '\0');
  const char16_t characters[] = {u'A', u'\u00E9', u'\u2013'};
  for (size_t cid = 1; cid <= 3; ++cid) {
    const uint16_t glyph = glyphOf(characters[cid - 1]);
    ASSERT_NE(glyph, 0);
    gidMap[2 * cid] = static_cast<char>(glyph >> 8);
    gidMap[2 * cid + 1] = static_cast<char>(glyph);
  }
  const std::string map = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                          "1 beginbfchar <0001> <0042> endbfchar\n";
  int32_t number = 10;
  for (const char* toUnicode : {"", "Identity-H", "stream"}) {
    SCOPED_TRACE(toUnicode);
    TPDFDictionary* cidFont = Dict(
        {{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("ABCDEF+LiberationSans")},
         {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                                 {"Ordering", fStore.NewString("Identity", false)}, {"Supplement", Num(0)}})},
         {"CIDToGIDMap", Ref(++number, fStore.NewStream(gidMap, true))},
         {"FontDescriptor", Dict({{"Flags", Num(32)}, {"FontFile2", Ref(++number, fStore.NewStream(bytes, true))}})}});
    TPDFDictionary* type0 = Dict({{"Subtype", Name("Type0")}, {"Encoding", Name("Identity-H")},
                                  {"DescendantFonts", Array({cidFont})}});
    if (std::string_view(toUnicode) == "Identity-H") type0->SetValue("ToUnicode", Name("Identity-H"));
    if (std::string_view(toUnicode) == "stream") type0->SetValue("ToUnicode", Ref(++number, fStore.NewStream(map, false)));
    TPDFFontCollectionData& font = LoadOne(type0);
    fFonts.CurrentFont = &font;
    const std::vector<uint32_t> codes = fFonts.DecodeCharCodes(std::string("\0\1\0\2\0\3\0\4", 8));
    ASSERT_EQ(codes, (std::vector<uint32_t>{1, 2, 3, 4}));
    std::u16string text;
    for (const uint32_t code : codes) text += fFonts.CharCodeToUnicode(code);
    EXPECT_EQ(text, std::string_view(toUnicode) == "stream" ? u"B" : u"A\u00E9\u2013");
  }
}

// A TrueType program whose table directory lists no "cmap".
std::string WithoutCmap(std::string font) {
  const size_t tables = (static_cast<uint8_t>(font[4]) << 8) | static_cast<uint8_t>(font[5]);
  for (size_t entry = 12; entry < 12 + 16 * tables && entry + 4 <= font.size(); entry += 16)
    if (font.compare(entry, 4, "cmap") == 0) font[entry + 3] = 'X';
  return font;
}

// A Type 0 font under an identity CMap that nothing else gives text (no
// ToUnicode map, or the Identity-H CMap or its name where the map belongs;
// no known collection; no character map in its program, or no program)
// reads each code as the character of its value, as pdftotext does; control
// codes, halves of surrogate pairs and noncharacters read as nothing. A map
// of some codes, a program's character map or a known collection speaks for
// every code, and no code reads as itself.
TEST_F(FontCollection, IdentityCodesReadAsCharactersWhereNothingElseGivesText) {
  const std::string liberation = ReadWholeFile(kLiberationSans);
  const std::string withoutCmap = WithoutCmap(liberation);
  const std::string identityCMap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Identity-H def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "1 begincidrange <0000> <FFFF> 0 endcidrange\nendcmap end end\n";
  const std::string someCodes = "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                "1 beginbfchar <0041> <0042> endbfchar\n";
  // A, é, en dash, tab, NEL, a lone high surrogate, a noncharacter, soft hyphen.
  const std::string shown("\0\x41\0\xE9\x20\x13\0\x09\0\x85\xD8\0\xFF\xFE\0\xAD", 16);
  const std::u16string characters = u"A\u00E9\u2013\u00AD";
  enum class TMap { None, Name, IdentityCMap, SomeCodes };
  const struct {
    const char* Name;
    const std::string* Program;  // none when null
    TMap ToUnicode;
    const char* Encoding;
    const char* Ordering;
    std::u16string Text;
  } cases[] = {
      {"no map", &withoutCmap, TMap::None, "Identity-H", "Identity", characters},
      {"the CMap's name as the map", &withoutCmap, TMap::Name, "Identity-H", "Identity", characters},
      {"the Identity-H CMap as the map", &withoutCmap, TMap::IdentityCMap, "Identity-H", "Identity", characters},
      {"no program", nullptr, TMap::None, "Identity-H", "Identity", characters},
      {"columns", &withoutCmap, TMap::None, "Identity-V", "Identity", characters},
      {"a map of some codes", &withoutCmap, TMap::SomeCodes, "Identity-H", "Identity", u"B"},
      // Every CID is glyph 0, which the program's map gives no character.
      {"a program with a character map", &liberation, TMap::Name, "Identity-H", "Identity", u""},
  };
  int32_t number = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFDictionary* descriptor = Dict({{"Flags", Num(32)}});
    if (c.Program) descriptor->SetValue("FontFile2", Ref(++number, fStore.NewStream(*c.Program, true)));
    TPDFDictionary* cidFont =
        Dict({{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("ZFIdent")},
              {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                                      {"Ordering", fStore.NewString(c.Ordering, false)}, {"Supplement", Num(0)}})},
              {"CIDToGIDMap", Ref(++number, fStore.NewStream(std::string(2, '\0'), true))},
              {"FontDescriptor", descriptor}});
    TPDFDictionary* type0 = Dict({{"Subtype", Name("Type0")}, {"Encoding", Name(c.Encoding)},
                                  {"DescendantFonts", Array({cidFont})}});
    if (c.ToUnicode == TMap::Name) type0->SetValue("ToUnicode", Name("Identity-H"));
    if (c.ToUnicode == TMap::IdentityCMap)
      type0->SetValue("ToUnicode", Ref(++number, fStore.NewStream(identityCMap, false)));
    if (c.ToUnicode == TMap::SomeCodes) type0->SetValue("ToUnicode", Ref(++number, fStore.NewStream(someCodes, false)));
    fFonts.CurrentFont = &LoadOne(type0);
    std::u16string text;
    for (const uint32_t code : fFonts.DecodeCharCodes(shown))
      text += fFonts.CharCodeToUnicode(static_cast<int32_t>(code));
    EXPECT_EQ(text, c.Text);
  }
  // A collection whose characters are known gives each CID its own: code
  // 0041 is Japan1's CID 65, a grave accent.
  TPDFStream* program = fStore.NewStream(withoutCmap, true);
  TPDFDictionary* japanese =
      Dict({{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("ZFIdent")},
            {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                                    {"Ordering", fStore.NewString("Japan1", false)}, {"Supplement", Num(6)}})},
            {"FontDescriptor", Dict({{"Flags", Num(32)}, {"FontFile2", Ref(++number, program)}})}});
  fFonts.CurrentFont = &LoadOne(Dict({{"Subtype", Name("Type0")}, {"Encoding", Name("Identity-H")},
                                      {"DescendantFonts", Array({japanese})}}));
  EXPECT_EQ(fFonts.CharCodeToUnicode(0x41), u"`");
  EXPECT_EQ(fFonts.CharCodeToUnicode(0xFFFD), u"");
}

// The text of a simple font's codes: its own ToUnicode map first (TeX names
// ligatures and quotes only there), then the glyph list for names past the
// Latin set, then numbered Type 3 names ("a96" is code 96, and so is
// dvipdfmx's hexadecimal "x60"); the display characters stay those of the
// glyph names.
TEST_F(FontCollection, SimpleFontTextFromToUnicodeGlyphListAndNumberedNames) {
  const std::string cmap =
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "2 beginbfchar <43> <00660069> <47> <0041> endbfchar\n";
  TPDFDictionary* font = Dict(
      {{"Subtype", Name("Type1")}, {"BaseFont", Name("Helvetica")},
       {"ToUnicode", Ref(4, fStore.NewStream(cmap, false))},
       {"Encoding", Dict({{"Differences", Array({Num(65), Name("beta"), Name("a66"), Name("fi"), Name("minus"),
                                                  Name("a70x"), Name("g7"), Name("quoteleft"), Num(73), Name("x49"),
                                                  Name("x4a"), Name("x4C")})}})}});
  const TPDFFontCollectionData& record = LoadOne(font);
  const struct {
    int32_t Code;
    std::u16string Text;
  } kCases[] = {
      {65, u"\u03B2"}, {66, u"B"}, {67, u"fi"}, {68, u"\u2212"}, {69, u""}, {70, u""}, {71, u"A"}, {72, u"H"},
      {73, u"I"},       {74, u"J"}, {75, u""},
  };
  for (const auto& c : kCases) EXPECT_EQ(record.UnicodeText[static_cast<size_t>(c.Code)], c.Text) << c.Code;
  EXPECT_EQ(record.AnsiText[67], "fi");
  EXPECT_EQ(record.AnsiText[71], "\x91");  // quoteleft
}

// A Type 3 glyph's name is its writer's choice: a printable ASCII code whose
// name no glyph list knows (/BT, /g66, /cid65, /.notdef) reads as itself,
// as pdftotext and mutool read it; outside that range the two differ, and
// such a code reads as nothing, unless its name is its own number (/233):
// then both read the Latin-1 character. A control code named by its bare
// number reads as nothing; a lettered number (/g151) keeps its C1 character,
// as pdftotext gives it. Names the lists know keep their text, and other
// simple fonts read unknown names as nothing.
TEST_F(FontCollection, Type3CodesOfUnlistedNamesReadAsThemselves) {
  const struct {
    int32_t Code;
    const char* Name;
    std::u16string Type3Text;
    std::u16string Type1Text;
  } kCases[] = {
      {65, "BT", u"A", u""},      {66, "g67", u"B", u""},     {67, "cid65", u"C", u""}, {68, ".notdef", u"D", u""},
      {69, "B", u"B", u"B"},      {70, "uni0041", u"A", u"A"}, {71, "space", u" ", u" "}, {126, "Z9", u"~", u""},
      {31, "BT", u"", u""},       {127, "BT", u"", u""},      {200, "BT", u"", u""},
      {72, "72", u"H", u""},      {160, "160", u"\u00A0", u""}, {233, "233", u"\u00E9", u""},
      {255, "255", u"\u00FF", u""}, {201, "202", u"", u""},
      {30, "30", u"", u""},       {150, "150", u"", u""},     {151, "g151", u"\u0097", u"\u0097"},
      {159, "x9F", u"\u009F", u"\u009F"}, {232, "g232", u"\u00E8", u"\u00E8"},
  };
  for (const char* subtype : {"Type3", "Type1"}) {
    SCOPED_TRACE(subtype);
    TPDFArray* differences = Array({});
    for (const auto& c : kCases) {
      differences->Add(Num(c.Code));
      differences->Add(Name(c.Name));
    }
    TPDFDictionary* font = Dict({{"Subtype", Name(subtype)},
                                 {"BaseFont", Name("Helvetica")},
                                 {"Encoding", Dict({{"Differences", differences}})}});
    const TPDFFontCollectionData& record = LoadOne(font);
    const bool type3 = std::string_view(subtype) == "Type3";
    for (const auto& c : kCases) {
      const std::u16string& expected = type3 ? c.Type3Text : c.Type1Text;
      EXPECT_EQ(record.UnicodeText[static_cast<size_t>(c.Code)], expected) << c.Code;
      if (type3 && !expected.empty() && (c.Code == 65 || c.Code == 233)) {
        EXPECT_EQ(record.AnsiText[static_cast<size_t>(c.Code)], std::string(1, static_cast<char>(c.Code)));
      }
    }
  }
}

// Symbol without an Encoding reads its codes through its own encoding (a is
// alpha), and Differences apply on top of it; a named base encoding wins.
TEST_F(FontCollection, SymbolUsesItsOwnEncodingUnlessOneIsNamed) {
  const TPDFFontCollectionData& plain = LoadOne(Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Symbol")}}));
  EXPECT_EQ(plain.UnicodeText['a'], u"\u03B1");
  EXPECT_EQ(plain.UnicodeText['S'], u"\u03A3");
  EXPECT_EQ(plain.GlyphKeys['a'], "alpha");
  EXPECT_GT(plain.Widths['a'], 600);  // alpha's 631, not the width of "a"
  const TPDFFontCollectionData& differences = LoadOne(
      Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Symbol")},
            {"Encoding", Dict({{"Differences", Array({Num(98), Name("gamma")})}})}}));
  EXPECT_EQ(differences.UnicodeText['a'], u"\u03B1");
  EXPECT_EQ(differences.UnicodeText['b'], u"\u03B3");
  const TPDFFontCollectionData& named = LoadOne(
      Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Symbol")}, {"Encoding", Name("WinAnsiEncoding")}}));
  EXPECT_EQ(named.UnicodeText['a'], u"a");
}

// Symbol without a program is the standard Symbol font whatever its subtype,
// descriptor or style suffix (Word's TrueType "Symbol,Italic"): q is theta.
// One with a program of its own keeps the program's codes.
TEST_F(FontCollection, SymbolWithoutAProgramIsTheStandardSymbol) {
  const struct {
    const char* Subtype;
    const char* BaseFont;
    bool Descriptor;
  } cases[] = {
      {"TrueType", "Symbol", true},
      {"TrueType", "Symbol,Italic", true},
      {"TrueType", "Symbol,Bold", false},
      {"Type1", "Symbol", true},
      {"Type1", "Symbol,Italic", false},
  };
  for (const auto& c : cases) {
    TPDFDictionary* font = Dict({{"Subtype", Name(c.Subtype)}, {"BaseFont", Name(c.BaseFont)}});
    if (c.Descriptor) font->SetValue("FontDescriptor", Dict({{"Flags", Num(68)}}));
    const TPDFFontCollectionData& loaded = LoadOne(font);
    EXPECT_EQ(loaded.GlyphKeys['q'], "theta") << c.Subtype << " " << c.BaseFont;
    EXPECT_EQ(loaded.UnicodeText['q'], u"\u03B8") << c.Subtype << " " << c.BaseFont;
  }
  const TPDFFontCollectionData& named = LoadOne(Dict(
      {{"Subtype", Name("TrueType")}, {"BaseFont", Name("Symbol")}, {"Encoding", Name("WinAnsiEncoding")}}));
  EXPECT_EQ(named.GlyphKeys['q'], "q");
  const TPDFFontCollectionData& other = LoadOne(Dict({{"Subtype", Name("TrueType")}, {"BaseFont", Name("Symbola")}}));
  EXPECT_NE(other.GlyphKeys['q'], "theta");
}

// Descriptors that give Ascent and Descent as 0 leave the height to the
// font's box; other values stay as written.
TEST_F(FontCollection, FontBoxGivesTheHeightWhenAscentAndDescentAreZero) {
  const auto load = [&](double ascent, double descent) -> const TPDFFontCollectionData& {
    return LoadOne(Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Courier")},
                         {"FontDescriptor", Dict({{"Ascent", Num(ascent)}, {"Descent", Num(descent)},
                                                  {"FontBBox", Array({Num(0), Num(-177), Num(509), Num(835)})}})}}));
  };
  const TPDFFontCollectionData& zero = load(0, 0);
  EXPECT_EQ(zero.Ascent, 835);
  EXPECT_EQ(zero.Descent, -177);
  const TPDFFontCollectionData& given = load(514, 0);
  EXPECT_EQ(given.Ascent, 514);
  EXPECT_EQ(given.Descent, 0);
}

TEST_F(FontCollection, Type0WithCIDToGIDMapIsOneRecord) {
  TPDFStream* map = fStore.NewStream(std::string("\0\3\0\7", 4), true);
  TPDFDictionary* cidFont = Dict(
      {{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("NoSuchFace")},
       {"CIDToGIDMap", Ref(11, map)},
       {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                               {"Ordering", fStore.NewString("Identity", false)}, {"Supplement", Num(0)}})},
       {"W", Array({Num(1), Array({Num(500), Name("x"), Num(600.4)}), Num(10), Num(2147483647.0), Num(300)})}});
  TPDFDictionary* type0 = Dict({{"Subtype", Name("Type0")}, {"Encoding", Name("Identity-H")},
                                {"DescendantFonts", Array({Ref(10, cidFont)})}});
  fFonts.SelectFont(Ref(9, type0));
  ASSERT_EQ(fFonts.Fonts.size(), 1u);
  const TPDFFontCollectionData& font = *fFonts.CurrentFont;
  EXPECT_EQ(font.ObjectNumber, 9);
  EXPECT_TRUE(font.IsType0);
  EXPECT_EQ(font.EncodingName, "Identity-H");
  EXPECT_EQ(font.CIDSystemInfo, "Adobe-Identity-0");
  EXPECT_EQ(font.GlyphOfCID(1), 7u);
  EXPECT_EQ(font.GlyphOfCID(2), 0u);  // past the map's end
  const TZarvelStringList& widths = *font.CIDWidths;
  EXPECT_EQ(widths.GetString(0), "Default");
  EXPECT_EQ(widths.GetInteger(0), 1000);
  EXPECT_EQ(widths.GetInteger(widths.IndexOf("CID:1")), 500);
  EXPECT_EQ(widths.IndexOf("CID:2"), -1);
  EXPECT_EQ(widths.GetInteger(widths.IndexOf("CID:3")), 600);
  EXPECT_EQ(widths.GetInteger(widths.IndexOf("CID:65535")), 300);
  EXPECT_EQ(widths.Count(), 1 + 2 + (65535 - 10 + 1));  // nothing past 65535
  EXPECT_EQ(fFonts.DecodeCharCodes(std::string("\0\1", 2)), std::vector<uint32_t>{1});
}

// An embedded CMap splits the codes by its own code space, or as the
// predefined CMap it builds on or names; the ToUnicode map's code space
// splits nothing.
TEST_F(FontCollection, EmbeddedCMapsSplitTheCodes) {
  const std::string oneByteMap = "1 begincodespacerange <00> <FF> endcodespacerange";
  struct TCase {
    const char* Name;
    std::string CMap;
    std::string CMapName;
    const char* EncodingName;
    std::vector<uint32_t> Codes;  // of "\0ab"
  };
  const TCase cases[] = {
      {"own one-byte code space", oneByteMap + " 1 begincidrange <00> <FF> 0 endcidrange", "Custom", "Identity-H",
       {0, 'a', 'b'}},
      {"builds on Identity-H", "/Identity-H usecmap 1 begincidchar <0061> 5 endcidchar", "Custom", "Identity-H",
       {'a'}},
      {"one-byte ranges on top of Identity-H", "/Identity-H usecmap " + oneByteMap, "Custom", "Identity-H",
       {0, 'a', 'b'}},
      {"names a predefined CMap", "", "Identity-V", "Identity-V", {'a'}},
      {"nothing of its own", "", "Custom", "Identity-H", {'a'}},
  };
  int32_t number = 100;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFStream* cmap = fStore.NewStream(c.CMap, true);
    cmap->Dictionary()->SetValue("CMapName", Name(c.CMapName));
    TPDFStream* toUnicode = fStore.NewStream("begincmap " + oneByteMap + " 1 beginbfchar <0061> <0041> endbfchar endcmap", true);
    TPDFDictionary* cidFont = Dict({{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("NoSuchFace")}});
    TPDFDictionary* type0 = Dict({{"Subtype", Name("Type0")}, {"Encoding", Ref(number + 1, cmap)},
                                  {"ToUnicode", Ref(number + 2, toUnicode)}, {"DescendantFonts", Array({Ref(number + 3, cidFont)})}});
    fFonts.SelectFont(Ref(number, type0));
    number += 10;
    EXPECT_EQ(fFonts.CurrentFont->EncodingName, c.EncodingName);
    EXPECT_EQ(fFonts.DecodeCharCodes(std::string("\0ab", 3)), c.Codes);
  }
}

// The lines of an embedded CMap name each code's CID, so glyphs, widths and
// text (through the collection, without a ToUnicode map) are those of the
// CID: "a" is CID 34 here, the Adobe-Japan1 "A". A stream given as UseCMap
// answers the codes the own lines leave, and a stream that builds on itself
// is read a few levels deep and no more. A copy of a CMap whose codes are
// characters keeps them characters.
TEST_F(FontCollection, EmbeddedCMapLinesGiveTheCIDs) {
  const std::string base = "1 begincodespacerange <00> <FF> endcodespacerange 1 begincidchar <63> 40 endcidchar";
  const std::string top = "1 begincodespacerange <20> <7E> endcodespacerange 2 begincidchar <61> 34 <62> 35 endcidchar";
  struct TCase {
    const char* Name;
    std::string CMap;
    const char* CMapName;
    int32_t UseCMap;  // 0 none, 1 the base stream, 2 the stream itself
    std::vector<std::pair<uint32_t, uint32_t>> CIDs;  // code, CID
    bool Lines;
  };
  const TCase cases[] = {
      {"own lines", top, "Custom", 0, {{'a', 34}, {'b', 35}, {'c', 0}}, true},
      {"on a stream", top, "Custom", 1, {{'a', 34}, {'c', 40}, {'d', 0}}, true},
      {"on itself", top, "Custom", 2, {{'a', 34}, {'c', 0}}, true},
      {"a copy of a character CMap", top, "UniJIS-UCS2-H", 0, {{'a', 'a'}}, false},
  };
  int32_t number = 200;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFStream* cmap = fStore.NewStream(c.CMap, true);
    cmap->Dictionary()->SetValue("CMapName", Name(c.CMapName));
    TPDFIndRef* cmapRef = Ref(number + 1, cmap);
    if (c.UseCMap == 1) cmap->Dictionary()->SetValue("UseCMap", Ref(number + 2, fStore.NewStream(base, true)));
    if (c.UseCMap == 2) cmap->Dictionary()->SetValue("UseCMap", fStore.NewIndRef(number + 1, 0));
    TPDFDictionary* cidFont =
        Dict({{"Subtype", Name("CIDFontType0")}, {"BaseFont", Name("NoSuchFace")}, {"DW", Num(1000)},
              {"W", Array({Num(34), Array({Num(500), Num(600)}), Num(40), Array({Num(700)})})},
              {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                                      {"Ordering", fStore.NewString("Japan1", false)}, {"Supplement", Num(2)}})}});
    fFonts.SelectFont(Ref(number, Dict({{"Subtype", Name("Type0")}, {"Encoding", cmapRef},
                                        {"DescendantFonts", Array({Ref(number + 3, cidFont)})}})));
    number += 10;
    const TPDFFontCollectionData& font = *fFonts.CurrentFont;
    EXPECT_EQ(font.EmbeddedCMap != nullptr, c.Lines);
    for (const auto& [code, cid] : c.CIDs) {
      EXPECT_EQ(font.CIDOfCode(code), cid) << code;
      EXPECT_EQ(font.GlyphOfCID(code), cid) << code;
    }
    if (!c.Lines) continue;
    EXPECT_EQ(fFonts.DecodeCharCodes("ab"), (std::vector<uint32_t>{'a', 'b'}));
    EXPECT_EQ(font.CIDAdvance('a'), 500);
    EXPECT_EQ(font.CIDAdvance('b'), 600);
    EXPECT_EQ(font.CIDAdvance('c'), c.UseCMap == 1 ? 700 : 1000);
    EXPECT_EQ(fFonts.CharCodeToUnicode('a'), u"A");
    EXPECT_EQ(fFonts.CharCodeToUnicode('b'), u"B");
  }
}

// Advances are looked up by CID in an index of the width list: the first
// entry of a CID listed twice, the default for a CID without one, and the
// whole 16-bit range of a list a few bytes of "W" declare.
TEST_F(FontCollection, CIDAdvancesKeepTheFirstEntryAndTheDefault) {
  TPDFDictionary* cidFont = Dict({{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("NoSuchFace")}, {"DW", Num(250)},
                                  {"W", Array({Num(5), Array({Num(700), Num(800)}), Num(6), Num(6), Num(100),
                                               Num(0), Num(65535), Num(400)})}});
  TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("Type0")}, {"Encoding", Name("Identity-H")},
                                               {"DescendantFonts", Array({cidFont})}}));
  ASSERT_TRUE(font.CIDWidthsIndexed);
  const struct {
    uint32_t Cid;
    double Advance;
  } cases[] = {{5, 700}, {6, 800}, {0, 400}, {7, 400}, {65535, 400}, {65536, 250}, {0xFFFFFFFF, 250}};
  for (const auto& c : cases) EXPECT_EQ(font.CIDAdvance(c.Cid), c.Advance) << c.Cid;
  // The index agrees with the list it was made from, entry by entry.
  for (uint32_t cid : {0u, 4u, 5u, 6u, 7u, 1000u, 65535u}) {
    const TZarvelStringList& widths = *font.CIDWidths;
    EXPECT_EQ(font.CIDAdvance(cid), widths.GetInteger(widths.IndexOf("CID:" + std::to_string(cid)))) << cid;
  }
  // A list filled by hand, never indexed, is searched as it is.
  TPDFFontCollectionData byHand;
  EXPECT_EQ(byHand.CIDAdvance(3), 1000);
  byHand.CIDWidths = std::make_unique<TZarvelStringList>();
  byHand.CIDWidths->AddInteger("CID:3", 640);
  EXPECT_EQ(byHand.CIDAdvance(3), 640);
  EXPECT_EQ(byHand.CIDAdvance(4), 1000);
  byHand.CIDWidths->AddInteger("Default", 90);
  byHand.IndexCIDWidths();
  EXPECT_EQ(byHand.CIDAdvance(3), 640);
  EXPECT_EQ(byHand.CIDAdvance(4), 90);
}

TEST_F(FontCollection, EachReferenceLoadsOnceAndIsFoundAgain) {
  const std::vector<int32_t> numbers = {40, 3, 17, 99, 8};
  std::vector<TPDFIndRef*> refs;
  for (int32_t n : numbers) refs.push_back(Ref(n, Dict({{"Subtype", Name("Type3")}})));
  for (TPDFIndRef* ref : refs) fFonts.SelectFont(ref);
  ASSERT_EQ(fFonts.Fonts.size(), numbers.size());
  EXPECT_EQ(fFonts.FontNumbers, (std::vector<int32_t>{3, 8, 17, 40, 99}));
  fFonts.SelectFont(fStore.NewIndRef(99, 0));
  EXPECT_EQ(fFonts.Fonts.size(), numbers.size());
  EXPECT_EQ(fFonts.CurrentFont->ObjectNumber, 99);
  fFonts.SelectFontByNumber(3);
  EXPECT_EQ(fFonts.CurrentFont, fFonts.Fonts[1].get());
  fFonts.SelectFontByNumber(4);
  EXPECT_EQ(fFonts.CurrentFont, fFonts.Fonts[1].get());
  EXPECT_EQ(fFonts.IndexOfFont(100), -1);
  EXPECT_EQ(fFonts.IndexOfFont(0), -1);
  EXPECT_NE(dynamic_cast<TPDFType3Rasterizer*>(fFonts.Fonts[0]->Rasterizer.get()), nullptr);
}

// Font dictionaries written into the resources directly are loaded once
// each, by address, into records numbered below 0 that a number finds
// again; a collection kept across renders reads them again in each render.
TEST_F(FontCollection, DirectDictionariesLoadOnceEachAndAreFoundByTheirNumbers) {
  TPDFDictionary* type3 = Dict({{"Subtype", Name("Type3")}, {"Name", Name("F7")}});
  TPDFDictionary* helvetica = Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Helvetica")}});
  fFonts.SelectFont(Ref(12, Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Courier")}})));
  fFonts.SelectFontValue(type3, "T1");
  fFonts.SelectFontValue(helvetica);
  fFonts.SelectFontValue(type3);
  ASSERT_EQ(fFonts.Fonts.size(), 3u);
  EXPECT_EQ(fFonts.CurrentFont, fFonts.Fonts[1].get());
  EXPECT_EQ(fFonts.CurrentFont->FontName, "F7");
  EXPECT_NE(dynamic_cast<TPDFType3Rasterizer*>(fFonts.CurrentFont->Rasterizer.get()), nullptr);
  EXPECT_EQ(fFonts.FontNumbers, (std::vector<int32_t>{-2, -1, 12}));
  fFonts.SelectFontByNumber(-2);
  EXPECT_EQ(fFonts.CurrentFont, fFonts.Fonts[2].get());
  fFonts.SelectFontByNumber(-1);
  EXPECT_EQ(fFonts.CurrentFont, fFonts.Fonts[1].get());
  // A reference goes to SelectFont; other values select nothing.
  fFonts.SelectFontValue(fStore.NewIndRef(12, 0));
  EXPECT_EQ(fFonts.CurrentFont->ObjectNumber, 12);
  fFonts.SelectFontValue(Name("Helvetica"));
  fFonts.SelectFontValue(nullptr);
  EXPECT_EQ(fFonts.CurrentFont->ObjectNumber, 12);
  EXPECT_EQ(fFonts.Fonts.size(), 3u);

  fFonts.KeepAcrossRenders = true;
  fFonts.NewRender();
  const TPDFFontCollectionData* earlier = fFonts.Fonts[2].get();
  fFonts.SelectFontValue(helvetica);
  const TPDFFontCollectionData* read = fFonts.CurrentFont;
  ASSERT_EQ(fFonts.Fonts.size(), 3u);
  EXPECT_NE(read, earlier);
  EXPECT_EQ(read, fFonts.Fonts[2].get());
  EXPECT_EQ(read->ObjectNumber, -2);
  fFonts.SelectFontValue(helvetica);
  EXPECT_EQ(fFonts.CurrentFont, read);
}

TEST_F(FontCollection, WithoutFontProgramsNoRasterizerButCFFAndGothic) {
  fFonts.LoadFontPrograms = false;
  EXPECT_EQ(LoadOne(Dict({{"Subtype", Name("Type3")}})).Rasterizer, nullptr);
  EXPECT_EQ(LoadOne(Dict({{"Subtype", Name("TrueType")}, {"BaseFont", Name("Arial")}})).Rasterizer, nullptr);
  EXPECT_EQ(LoadOne(Dict({{"Subtype", Name("Type1")}, {"BaseFont", Name("Helvetica")}})).Rasterizer, nullptr);
  TPDFFontCollectionData& cff = LoadOne(Dict({{"Subtype", Name("Type1")},
      {"FontDescriptor", Dict({{"FontFile3", Ref(5, fStore.NewStream(SmallCFFProgram(), false))}})}}));
  EXPECT_NE(dynamic_cast<TPDFType1Decoder*>(cff.Rasterizer.get()), nullptr);
  EXPECT_EQ(cff.FontMatrixScale(), cff.FontMatrixScale());  // finite
  EXPECT_NE(cff.FontMatrixScale(), 0);
  // One that cannot be read is none, and no installed face stands in here.
  TPDFFontCollectionData& broken = LoadOne(Dict({{"Subtype", Name("Type1")},
      {"FontDescriptor", Dict({{"FontFile3", Ref(6, fStore.NewStream("not cff", false))}})}}));
  EXPECT_EQ(broken.Rasterizer, nullptr);
}

TEST_F(FontCollection, HeiseiKakuGoKeepsOneDefaultWidthAndDrawsFromTheGothicFace) {
  TPDFDictionary* cidFont = Dict({{"Subtype", Name("CIDFontType0")}, {"BaseFont", Name("HeiseiKakuGo-W5,BoldItalic")},
                                  {"DW", Num(1000)}, {"FontDescriptor", Dict({{"Flags", Num(4)}})}});
  TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("Type0")}, {"Encoding", Name("UniJIS-UCS2-H")},
                                               {"DescendantFonts", Array({cidFont})}}));
  const TZarvelStringList& widths = *font.CIDWidths;
  EXPECT_EQ(widths.IndexOf("Default"), 0);
  EXPECT_EQ(widths.GetInteger(0), 1000);
  for (int32_t i = 1; i < widths.Count(); ++i) EXPECT_NE(widths.GetString(i), "Default");
  EXPECT_EQ(widths.GetInteger(widths.IndexOf("CID:65")), 667);
  EXPECT_EQ(widths.GetInteger(widths.IndexOf("CID:8226")), 350);
  auto* gothic = dynamic_cast<TPDFSimpleTrueTypeRasterizer*>(font.Rasterizer.get());
  ASSERT_NE(gothic, nullptr);
  EXPECT_EQ(gothic->GetFont().Name, "MS UI Gothic");
  EXPECT_TRUE(gothic->GetFont().Bold);
  EXPECT_TRUE(gothic->GetFont().Italic);
}

TEST_F(FontCollection, CharacterCMapsNeverDrawThroughAnEmbeddedProgram) {
  TPDFStream* program = fStore.NewStream(ReadWholeFile(kLiberationSans), true);
  TPDFDictionary* cidFont = Dict({{"Subtype", Name("CIDFontType2")}, {"BaseFont", Name("Embedded")},
                                  {"FontDescriptor", Dict({{"FontFile2", Ref(2, program)}})}});
  TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("Type0")}, {"Encoding", Name("UniJIS-UCS2-H")},
                                               {"DescendantFonts", Array({cidFont})}}));
  auto* face = dynamic_cast<TPDFCharacterStandIn*>(font.Rasterizer.get());
  ASSERT_NE(face, nullptr);
  EXPECT_NE(face->GlyphOfCode(0x65E5), 0);  // 日, from a Japanese face
  EXPECT_EQ(font.Program, nullptr);
}

// A CID font without a program of its own (or with one that cannot be
// read), in a collection the library knows, draws each code as the
// character its CID stands for, from an installed face of the script; an
// embedded program, or a collection of no known characters, keeps the
// glyphs it names.
TEST_F(FontCollection, CIDFontsWithoutProgramDrawTheCharactersOfTheirCIDs) {
  const std::string program = ReadWholeFile(kLiberationSans);
  const struct {
    const char* CMap;
    const char* Ordering;
    const char* Subtype;
    const char* Program;  // "whole", "empty" or none
    std::string Shown;  // one character
    char32_t Character;  // what a stand-in draws; 0 for none
  } cases[] = {
      {"UniJIS-UCS2-H", "Japan1", "CIDFontType0", nullptr, std::string("\x65\xe5", 2), 0x65E5},
      {"90ms-RKSJ-H", "Japan1", "CIDFontType0", nullptr, "\x93\xfa", 0x65E5},
      {"Identity-H", "Japan1", "CIDFontType2", nullptr, std::string("\x0c\xd4", 2), 0x65E5},  // CID 3284
      {"GBK-EUC-H", "GB1", "CIDFontType0", nullptr, "\xd6\xd0", 0x4E2D},
      {"UniGB-UCS2-H", "GB1", "CIDFontType0", nullptr, std::string("\x4e\x2d", 2), 0x4E2D},
      {"B5pc-H", "CNS1", "CIDFontType0", nullptr, "\xa4\xa4", 0x4E2D},
      {"UniCNS-UCS2-H", "CNS1", "CIDFontType0", nullptr, std::string("\x4e\x2d", 2), 0x4E2D},
      {"KSCms-UHC-H", "Korea1", "CIDFontType0", nullptr, "\xc7\xd1", 0xD55C},
      {"UniKS-UCS2-H", "Korea1", "CIDFontType0", nullptr, std::string("\xd5\x5c", 2), 0xD55C},
      {"Identity-H", "Identity", "CIDFontType2", nullptr, std::string("\x00\x24", 2), 0},
      {"Identity-H", "Japan1", "CIDFontType2", "whole", std::string("\x00\x24", 2), 0},
      {"Identity-H", "Japan1", "CIDFontType2", "empty", std::string("\x0c\xd4", 2), 0x65E5},
  };
  int32_t number = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.CMap) + " " + c.Ordering + " " + (c.Program ? c.Program : ""));
    TPDFDictionary* descriptor = Dict({{"Flags", Num(6)}});
    if (c.Program) {
      const std::string data = std::string_view(c.Program) == "whole" ? program : std::string();
      descriptor->SetValue("FontFile2", Ref(++number, fStore.NewStream(data, true)));
    }
    TPDFDictionary* cidFont =
        Dict({{"Subtype", Name(c.Subtype)}, {"BaseFont", Name("Ryumin-Light")}, {"FontDescriptor", descriptor},
              {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                                      {"Ordering", fStore.NewString(c.Ordering, false)}, {"Supplement", Num(2)}})}});
    TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("Type0")}, {"Encoding", Name(c.CMap)},
                                                 {"DescendantFonts", Array({cidFont})}}));
    auto* standIn = dynamic_cast<TPDFCharacterStandIn*>(font.Rasterizer.get());
    ASSERT_EQ(standIn != nullptr, c.Character != 0);
    if (!standIn) continue;
    fFonts.CurrentFont = &font;
    const std::vector<uint32_t> codes = fFonts.DecodeCharCodes(c.Shown);
    ASSERT_EQ(codes.size(), 1u);
    // The key the renderer forms leads to the character's glyph in the face.
    const int32_t glyph = standIn->GlyphOfCode(font.GlyphOfCID(codes[0]));
    EXPECT_NE(glyph, 0);
    EXPECT_EQ(fFonts.CharCodeToUnicode(codes[0]), std::u16string(1, char16_t(c.Character)));
  }
}

// The codes of a CMap that maps them to CIDs take the widths of those CIDs,
// and name those CIDs' glyphs: "A" in 90ms-RKSJ-H is the half-width CID
// 264, "A" in GBK-EUC-H CID 846.
TEST_F(FontCollection, CodesOfEncodedCMapsTakeTheWidthsOfTheirCIDs) {
  const struct {
    const char* CMap;
    const char* Ordering;
    uint32_t Cid;
  } cases[] = {{"90ms-RKSJ-H", "Japan1", 264}, {"GBK-EUC-H", "GB1", 846}, {"Identity-H", "GB1", 0x41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CMap);
    TPDFDictionary* cidFont =
        Dict({{"Subtype", Name("CIDFontType0")}, {"BaseFont", Name("STSong-Light")},
              {"W", Array({Num(c.Cid), Array({Num(500)})})},
              {"CIDSystemInfo", Dict({{"Registry", fStore.NewString("Adobe", false)},
                                      {"Ordering", fStore.NewString(c.Ordering, false)}, {"Supplement", Num(2)}})}});
    TPDFFontCollectionData& font = LoadOne(Dict({{"Subtype", Name("Type0")}, {"Encoding", Name(c.CMap)},
                                                 {"DescendantFonts", Array({cidFont})}}));
    EXPECT_EQ(font.CIDOfCode(0x41), c.Cid);
    EXPECT_EQ(font.CIDAdvance(0x41), 500);
    EXPECT_EQ(font.CIDAdvance(0x42), 1000);
  }
}

TEST_F(FontCollection, HostileDictionariesGiveOneRecordEach) {
  TPDFIndRef* loop = Ref(50, nullptr);
  fObjects[50] = fStore.NewIndRef(50, 0);  // a reference to itself
  TPDFDictionary* selfType0 = Dict({{"Subtype", Name("Type0")}});
  selfType0->SetValue("DescendantFonts", Array({Ref(51, selfType0)}));
  std::vector<TPDFObject*> fonts = {
      Num(3),
      loop,
      Dict({{"Subtype", Num(1)}, {"BaseFont", Array({})}, {"Encoding", Num(2)}, {"DW", Name("x")}}),
      Dict({{"Subtype", Name("Type1")}, {"FontDescriptor", Array({})}, {"FirstChar", Name("a")},
            {"LastChar", Num(5)}, {"Widths", Dict({})}}),
      Dict({{"Subtype", Name("Type1")}, {"FirstChar", Num(-2147483647.0)}, {"LastChar", Num(1e12)},
            {"Widths", Array({Num(1), Num(2)})}}),
      Dict({{"Subtype", Name("TrueType")}, {"Encoding", Dict({{"Differences", Name("x")}})},
            {"FontDescriptor", Dict({{"Flags", Name("x")}, {"FontFile2", Num(1)}, {"Ascent", Num(1e300)}})}}),
      Dict({{"Subtype", Name("CIDFontType2")}, {"W", Array({Num(-1), Num(5), Num(5)})}, {"CIDToGIDMap", Num(2)},
            {"CIDSystemInfo", Array({})}}),
      Dict({{"Subtype", Name("CIDFontType0")}, {"W", Dict({})}}),
      Dict({{"Subtype", Name("Type0")}, {"DescendantFonts", Name("x")}}),
      Dict({{"Subtype", Name("Type0")}, {"DescendantFonts", Array({loop, loop})}}),
      Dict({{"Subtype", Name("Type3")}, {"FontMatrix", Array({Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)})}}),
      selfType0,
  };
  for (size_t i = 0; i < fonts.size(); ++i) {
    SCOPED_TRACE(i);
    TPDFFontCollectionData& font = LoadOne(fonts[i]);
    EXPECT_GT(font.FontMatrixScale(), 0);
  }
  EXPECT_TRUE(fFonts.Fonts[0]->AnsiText['A'] == "A");  // identity text for a font of nothing
  EXPECT_EQ(fFonts.Fonts[0]->Rasterizer, nullptr);
  EXPECT_EQ(fFonts.Fonts[6]->CIDWidths->Count(), 1);
  EXPECT_TRUE(fFonts.Fonts[8]->IsType0);
  EXPECT_TRUE(fFonts.Fonts.back()->IsType0);
}

// One line of tests/fonts/font-dictionary-facts.py: object number, subtype,
// widths by code (simple fonts) or CID (Type 0).
struct TFontCollectionFontFacts {
  std::string Subtype;
  std::map<int32_t, int32_t> Widths;
};

std::map<int32_t, TFontCollectionFontFacts> FontCollectionFontFacts(const std::string& file) {
  const char* data = std::getenv("ZARVEL_TEST_DATA");
  const std::filesystem::path root = data ? std::filesystem::path(data).parent_path() : std::filesystem::path("tests");
  std::string output;
  EXPECT_EQ(RunTool("/usr/bin/python3 " + ShellQuote((root / "fonts" / "font-dictionary-facts.py").string()) + " " +
                        ShellQuote(file),
                    &output),
            0);
  std::map<int32_t, TFontCollectionFontFacts> facts;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int32_t number = 0;
    std::string baseFont, program, width;
    TFontCollectionFontFacts font;
    words >> number >> font.Subtype >> baseFont >> program;
    while (words >> width) {
      const size_t at = width.find('=');
      font.Widths[std::stoi(width.substr(0, at))] = std::stoi(width.substr(at + 1));
    }
    facts[number] = font;
  }
  return facts;
}

// A file the library writes itself, with an embedded TrueType face, the CJK
// font and a standard font.
std::string LibraryFontsFile(const TTempDir& dir) {
  TPDFDocument document(MakePageTree);
  document.FontListFactory = MakeFontList;
  if (!document.NewDocument()) return {};
  TPDFFontList* fonts = FontListOf(document);
  if (fonts == nullptr || !fonts->AddTrueTypeFont("Arial", true, false, true) || !fonts->AddCJKFont(1) ||
      !fonts->AddStandardFont(9))
    return {};
  std::string saved;
  if (!document.SaveToString(saved)) return {};
  const std::string path = dir.File("library.pdf");
  testing::WriteWholeFile(path, saved);
  return path;
}

TEST(FontCollectionFiles, FontsOfRealFilesAgreeWithTheirDictionaries) {
  if (!HasTool("pango-view") || !HasTool("gs") || !HasTool("qpdf")) GTEST_SKIP() << "pango-view, gs or qpdf missing";
  TTempDir dir;
  const std::string text = dir.File("text.txt");
  testing::WriteWholeFile(text, "office fish Zürich 1234 日本\n");
  const std::string cairo = dir.File("cairo.pdf");
  const std::string ps = dir.File("text.ps");
  testing::WriteWholeFile(ps, "/NimbusRoman-Regular findfont 14 scalefont setfont 72 700 moveto (Roman text) show\n"
                              "/Helvetica findfont 12 scalefont setfont 72 660 moveto (Standard) show showpage\n");
  ASSERT_EQ(RunTool("pango-view --no-display --font='DejaVu Serif 14' --output=" + ShellQuote(cairo) + " " +
                    ShellQuote(text)),
            0);
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(dir.File("gs.pdf")) + " " +
                    ShellQuote(ps)),
            0);
  std::vector<std::string> files{cairo, dir.File("gs.pdf"), LibraryFontsFile(dir)};
  ASSERT_FALSE(files.back().empty());
  // A real manual typeset by pdfTeX (embedded Type 1 subsets), where installed.
  const char* manual = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";
  if (std::filesystem::exists(manual)) files.emplace_back(manual);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::map<int32_t, TFontCollectionFontFacts> facts = FontCollectionFontFacts(file);
    ASSERT_FALSE(facts.empty());
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(ReadWholeFile(file)));
    TPDFFontCollection fonts;
    fonts.LoadFontPrograms = true;
    fonts.OnResolveReference = [&](TPDFObject* ref) {
      auto* r = As<TPDFIndRef>(ref);
      return document.DoResolveObject(r->RefNumber(), r->RefGeneration());
    };
    for (const auto& [number, fact] : facts) {
      SCOPED_TRACE(number);
      fonts.SelectFont(document.Store().NewIndRef(number, 0));
      const TPDFFontCollectionData& font = *fonts.CurrentFont;
      auto* dict = As<TPDFDictionary>(document.DoResolveObject(number, 0));
      ASSERT_NE(dict, nullptr);
      EXPECT_EQ(font.IsType0, dict->GetText("Subtype") == "Type0");
      EXPECT_NE(font.Rasterizer, nullptr);
      // The library's own Japanese font shows UCS-2 codes, not CIDs: the
      // collection measures them with the built-in table of characters.
      if (dict->GetText("BaseFont").starts_with("HeiseiKakuGo-W5")) {
        ASSERT_NE(font.CIDWidths, nullptr);
        EXPECT_GE(font.CIDWidths->IndexOf("CID:65"), 0);  // "A"
        continue;
      }
      for (const auto& [code, width] : fact.Widths) {
        if (font.IsType0) {
          const int32_t at = font.CIDWidths->IndexOf("CID:" + std::to_string(code));
          ASSERT_GE(at, 0) << code;
          EXPECT_EQ(font.CIDWidths->GetInteger(at), width) << code;
        } else {
          // The facts round the file's widths; a file may give 937.5.
          EXPECT_NEAR(font.Widths[static_cast<size_t>(code)], width, 0.5) << code;
        }
      }
      if (fact.Subtype == "TrueType" && font.Rasterizer) {
        auto* truetype = dynamic_cast<TPDFTrueTypeRasterizer2*>(font.Rasterizer.get());
        if (truetype && truetype->Symbolic()) {
          EXPECT_EQ(font.GlyphKeys['a'], "CID:97");
        }
      }
      if (!font.IsType0 && fact.Subtype.starts_with("Type1")) {
        // A subset's program encodes only the glyphs it keeps (its CharSet):
        // without an encoding of the file's own, a code it leaves out has no
        // glyph, not the standard one.
        auto* ref = As<TPDFIndRef>(dict->GetValue("FontDescriptor", false));
        auto* descriptor = ref ? As<TPDFDictionary>(document.DoResolveObject(ref->RefNumber(), ref->RefGeneration()))
                               : nullptr;
        const std::string charSet = descriptor ? descriptor->GetText("CharSet") : std::string();
        const bool keepsR = charSet.empty() || (charSet + "/").find("/R/") != std::string::npos;
        if (keepsR || dict->GetValue("Encoding", false) != nullptr) EXPECT_EQ(font.GlyphKeys['R'], "R");
        else EXPECT_EQ(font.GlyphKeys['R'], ".notdef") << charSet;
      }
    }
    EXPECT_EQ(fonts.Fonts.size(), facts.size());
    EXPECT_EQ(fonts.FontNumbers.size(), facts.size());
  }
}

}  // namespace
}  // namespace zarvel
