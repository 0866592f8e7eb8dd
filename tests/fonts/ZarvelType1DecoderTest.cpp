// Loading of Type 1 programs: segments, tokenizer, clear-text dictionary,
// eexec, Subrs and CharStrings; every glyph of the URW base-35 fonts and of
// the FontFile programs Ghostscript embeds drawn the same as FreeType reads them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <map>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType1.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace type1_decoder_test {

using namespace zarvel::testing;

// The fixed system folder the URW test reads; the test skips when the package is absent.
const char* const kUrwType1Dir = "/usr/share/fonts/type1/urw-base35";

// Names must be longer than the suffix, so a file named only ".t1" is skipped; an unreadable
// folder gives an empty list; sorting keeps the order of reported failures fixed.
std::vector<std::string> FilesEndingWith(const std::string& dir, std::string_view suffix) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > suffix.size() && name.ends_with(suffix)) files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A .t1 file (binary eexec part) cut the way a PDF FontFile holds it.
TType1FontFile SplitFontFile(const std::string& bytes) {
  // Without "eexec" all three parts stay empty.
  TType1FontFile file;
  size_t clearEnd = bytes.find("eexec");
  if (clearEnd == std::string::npos) return file;
  clearEnd += 5;
  while (clearEnd < bytes.size() && (bytes[clearEnd] == '\r' || bytes[clearEnd] == '\n')) ++clearEnd;
  // The cipher ends at the first run of 64 '0' characters, or at the end of the data if there is
  // none.
  const size_t zeros = bytes.find(std::string(64, '0'), clearEnd);
  size_t cipherEnd = zeros == std::string::npos ? bytes.size() : zeros;
  while (cipherEnd > clearEnd && (bytes[cipherEnd - 1] == '\r' || bytes[cipherEnd - 1] == '\n')) --cipherEnd;
  file.Clear = bytes.substr(0, clearEnd);
  file.Cipher = bytes.substr(clearEnd, cipherEnd - clearEnd);
  file.Trailer = bytes.substr(cipherEnd);
  return file;
}

// The three loads run in this order, each building on the last; their results are not checked
// here.
std::unique_ptr<TPDFType1Decoder> LoadType1(TPDFStream& stream) {
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->LoadFromFontFile(stream);
  decoder->LoadFontProgram();
  decoder->PrepareCharStrings();
  return decoder;
}

std::unique_ptr<TPDFType1Decoder> LoadType1(const TType1FontFile& file) {
  // The store owns the stream, so the whole load must finish inside this call, before the store is
  // destroyed.
  TPDFStructure store;
  TPDFStream* stream = MakeFontFileStream(store, file);
  return LoadType1(*stream);
}

TEST(Type1Decoder, EveryGlyphOfTheUrwFontsMatchesFreeType) {
  const std::vector<std::string> fonts = FilesEndingWith(kUrwType1Dir, ".t1");
  if (!testing::HasPackageFile(kUrwType1Dir, "fonts-urw-base35") || fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  int32_t total = 0;
  for (const std::string& path : fonts) {
    const std::string bytes = ReadWholeFile(path);
    const TType1FontFile file = SplitFontFile(bytes);
    auto decoder = LoadType1(file);
    EXPECT_GT(decoder->GlyphNames.Count(), 100) << path;
    int32_t count = 0;
    const std::vector<std::string> failures = CompareAllGlyphs(*decoder, bytes, false, count);
    EXPECT_TRUE(failures.empty()) << path << "\n" << ::testing::PrintToString(failures);
    // Every glyph name must have been compared, not only those that loaded.
    EXPECT_EQ(count, decoder->GlyphNames.Count()) << path;
    total += count;
  }
  // More than 10500 glyphs across the 35 fonts.
  EXPECT_GT(total, 35 * 300);
  std::printf("%d glyphs\n", total);
}

TEST(Type1Decoder, EveryGlyphOfTheFontFilesGhostscriptEmbedsMatchesFreeType) {
  const std::vector<TEmbeddedProgram>& programs = GhostscriptPrograms(false);
  if (programs.empty()) GTEST_SKIP() << "Ghostscript is not installed";
  // One embedded program is expected per URW .t1 file.
  EXPECT_EQ(programs.size(), FilesEndingWith(kUrwType1Dir, ".t1").size());
  for (const TEmbeddedProgram& program : programs) {
    TPDFStructure store;
    // The three lengths come from Ghostscript's own embedding, so the segment cutting is tested on
    // real writer output.
    TPDFStream* stream = MakeFontFileStream(store, program.Data, program.Length1, program.Length2, program.Length3);
    TPDFType1Decoder decoder;
    EXPECT_TRUE(decoder.LoadFromFontFile(*stream)) << program.FontName;
    EXPECT_TRUE(decoder.LoadFontProgram()) << program.FontName;
    decoder.PrepareCharStrings();
    int32_t count = 0;
    const std::vector<std::string> failures = CompareAllGlyphs(decoder, program.Data, false, count);
    EXPECT_TRUE(failures.empty()) << program.FontName << "\n" << ::testing::PrintToString(failures);
    EXPECT_GT(count, 150) << program.FontName;
  }
}

std::string N(int32_t v) { return T1Num(v); }
std::string Op(int32_t op) { return T1Op(op); }
const std::string kGlyph = N(0) + N(500) + Op(13) + N(10) + N(0) + Op(21) + N(5) + Op(6) + Op(9) + Op(14);

TType1FontSpec Spec(std::vector<std::pair<std::string, std::string>> charStrings, std::vector<std::string> subrs = {},
                    std::string clearExtra = {}) {
  TType1FontSpec spec;
  spec.CharStrings = std::move(charStrings);
  spec.Subrs = std::move(subrs);
  spec.ClearExtra = std::move(clearExtra);
  return spec;
}

TEST(Type1Decoder, SegmentsAreCutByTheirLengths) {
  const TType1FontFile file = MakeType1Font(Spec({{"a", kGlyph}}));
  const std::string all = file.Clear + file.Cipher + file.Trailer;
  // Lengths are PDF numbers, so the cases give them as doubles, which also lets them go far past
  // any size_t offset.
  const auto l1 = static_cast<double>(file.Clear.size()), l2 = static_cast<double>(file.Cipher.size());
  struct TCase {
    const char* Name;
    std::string Data;
    double Length1, Length2, Length3;
    bool Result;
    // The expected trailer length: zero wherever the stated lengths could not be used.
    size_t Segment3;
  } cases[] = {
      {"true lengths", all, l1, l2, static_cast<double>(file.Trailer.size()), true, file.Trailer.size()},
      {"Length3 0", file.Clear + file.Cipher, l1, l2, 0, true, 0},
      // Lengths past the data are forgiven where "eexec" shows the parts.
      {"Length3 past the data", file.Clear + file.Cipher, l1, l2, 532, true, 0},
      {"Length2 past the data", all, l1, 1e12, 0, true, 0},
      {"Length1 past the data", all, 1e9, 10, 10, true, 0},
      {"all three past the data", all, 163312838540, 12838540, 540, true, 0},
      {"past a text without eexec", file.Clear.substr(0, 60), 1e9, 10, 10, false, 0},
      {"nothing after eexec", file.Clear, 1e9, 10, 10, false, 0},
  };
  // Each case checks the load result and the trailer length.
  for (const TCase& c : cases) {
    TPDFStructure store;
    TPDFStream* stream = MakeFontFileStream(store, c.Data, c.Length1, c.Length2, c.Length3);
    TPDFType1Decoder decoder;
    EXPECT_EQ(decoder.LoadFromFontFile(*stream), c.Result) << c.Name;
    EXPECT_EQ(decoder.Segment3.size(), c.Segment3) << c.Name;
    // However large the stated lengths, the three segments together never exceed the data.
    EXPECT_LE(decoder.Segment1.size() + decoder.Segment2.size() + decoder.Segment3.size(), c.Data.size()) << c.Name;
    // The later steps still run after a failed load, to show they handle empty segments.
    decoder.LoadFontProgram();
    decoder.PrepareCharStrings();
    if (c.Result) {
      EXPECT_EQ(decoder.GlyphNames.Count(), 1) << c.Name;
    }
  }
  // A missing Length3 loads like 0; a missing Length2 assigns nothing.
  TPDFStructure store;
  // Only Length1 and Length2 are set; Length3 is left out.
  TPDFStream* noLength3 = store.NewStream(file.Clear + file.Cipher, false);
  noLength3->Dictionary()->SetValue("Length1", store.NewNumeric(l1));
  noLength3->Dictionary()->SetValue("Length2", store.NewNumeric(l2));
  TPDFType1Decoder decoder;
  EXPECT_TRUE(decoder.LoadFromFontFile(*noLength3));
  EXPECT_TRUE(decoder.Segment3.empty());
  // A name where a number is needed makes the load fail and leaves Segment1 empty.
  noLength3->Dictionary()->SetValue("Length2", store.NewName("x"));
  TPDFType1Decoder other;
  EXPECT_FALSE(other.LoadFromFontFile(*noLength3));
  EXPECT_TRUE(other.Segment1.empty());
}

// Writers that rewrote the clear text's line ends left Length1 off by as
// many bytes: the clear text still ends after "eexec" and its white space.
TEST(Type1Decoder, TheClearTextEndsAtEexecWhereverLength1Says) {
  const TType1FontFile file = MakeType1Font(Spec({{"a", kGlyph}}));
  std::string crOnly = file.Clear;
  // Every LF becomes CR, so the clear text's line ends differ from what the cipher follows.
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  for (const std::string& clear : {file.Clear, crOnly}) {
    // offBy moves bytes between Length1 and Length2 while their sum stays the same: at -3, Length1
    // is three bytes short, yet Segment1 must still end after "eexec" and its white space.
    for (const int32_t offBy : {0, -1, -3, -30, 2, 9}) {
      const std::string all = clear + file.Cipher + file.Trailer;
      TPDFStructure store;
      TPDFStream* stream = MakeFontFileStream(store, all, static_cast<double>(clear.size()) + offBy,
                                              static_cast<double>(file.Cipher.size()) - offBy,
                                              static_cast<double>(file.Trailer.size()));
      TPDFType1Decoder decoder;
      EXPECT_TRUE(decoder.LoadFromFontFile(*stream)) << offBy;
      EXPECT_EQ(decoder.Segment1, clear) << offBy;
      EXPECT_EQ(decoder.Segment2, file.Cipher) << offBy;
      ASSERT_TRUE(decoder.LoadFontProgram()) << offBy;
      decoder.PrepareCharStrings();
      EXPECT_EQ(decoder.GlyphNames.Count(), 1) << offBy;
    }
  }
}

TEST(Type1Decoder, LengthsThroughReferencesAreResolvedByTheCallback) {
  const TType1FontFile file = MakeType1Font(Spec({{"a", kGlyph}}));
  TPDFStructure store;
  TPDFStream* stream = MakeFontFileStream(store, file);
  // Length1 becomes an indirect reference, so the decoder can only get the number through
  // OnResolveReference.
  stream->Dictionary()->SetValue("Length1", store.NewIndRef(7, 0));
  TPDFNumeric* length1 = store.NewNumeric(static_cast<double>(file.Clear.size()));
  TPDFType1Decoder decoder;
  // Only object 7 resolves; any other reference gives null.
  decoder.OnResolveReference = [&](TPDFObject* ref) -> TPDFObject* {
    return As<TPDFIndRef>(ref)->RefNumber() == 7 ? length1 : nullptr;
  };
  EXPECT_TRUE(decoder.LoadFromFontFile(*stream));
  EXPECT_EQ(decoder.Segment1, file.Clear);
}

TEST(Type1Decoder, ProceduresNamedDashBarReadLikeRD) {
  // Glyph "b" differs from "a" by a trailing number, so the check at index 1 shows the right
  // charstring was read.
  TType1FontSpec named = Spec({{"a", kGlyph}, {"b", kGlyph + N(1)}}, {N(3) + Op(11)});
  TType1FontSpec dashed = named;
  dashed.RD = "-|";
  dashed.ND = "|-";
  dashed.NP = "|";
  auto plain = LoadType1Font(MakeType1Font(named));
  auto dash = LoadType1Font(MakeType1Font(dashed));
  EXPECT_EQ(dash->RDName, "-|");
  EXPECT_EQ(dash->NDName, "|-");
  EXPECT_EQ(dash->NPName, "|");
  EXPECT_EQ(plain->RDName, "RD");
  ASSERT_EQ(dash->GlyphNames.Count(), 2);
  ASSERT_EQ(dash->Subrs.Count(), 1);
  EXPECT_EQ(dash->GlyphNames.GetString(1), "b");
  // The same charstring bytes and Subr must come out whatever names the procedures have.
  EXPECT_EQ(dash->CharStrings.GetString(1), plain->CharStrings.GetString(1));
  EXPECT_EQ(dash->GetSubr(0), plain->GetSubr(0));
  EXPECT_EQ(dash->GetSubr(0), N(3) + Op(11));
}

// A charstring calls the entry its "dup" put at that index, whatever the
// file order: subset writers (cairo) keep 0..4 and then "dup 9".
TEST(Type1Decoder, SubrsAreFoundByTheIndexTheirDupNames) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Numbers;
    int32_t Called;
    const char* Drawn;  // empty: nothing
  };
  // Numbers are the two dup indices written, Called is the index glyph "a" calls, and Drawn is the
  // expected op text.
  const TCase cases[] = {
      {"in order", {0, 1}, 1, "rlineto(2,2)"},
      {"reversed", {5, 0}, 0, "rlineto(2,2)"},
      {"past the count", {0, 9}, 9, "rlineto(2,2)"},
      {"a gap is no entry", {0, 9}, 1, ""},
      {"the later of two wins", {3, 3}, 3, "rlineto(2,2)"},
  };
  for (const TCase& c : cases) {
    // The first Subr draws 1,1 and the second 2,2, so the op text shows which entry a call
    // reached.
    TType1FontSpec spec = Spec({{"a", N(c.Called) + Op(10)}}, {N(1) + N(1) + Op(5) + Op(11), N(2) + N(2) + Op(5) + Op(11)});
    spec.SubrNumbers = c.Numbers;
    auto font = LoadType1Font(MakeType1Font(spec));
    font->DecodeGlyph("a");
    const std::vector<std::string> expected = *c.Drawn ? std::vector<std::string>{c.Drawn} : std::vector<std::string>{};
    EXPECT_EQ(font->Ops, expected) << c.Name;
    // The second Subr keeps the index its dup named, not its place in the file.
    EXPECT_EQ(font->Subrs.GetInteger(1), c.Numbers[1]) << c.Name;
  }
}

// Fonts of the old resolution test hold a second Subrs array that only a
// PostScript interpreter would choose: the first array's entries are the
// ones called, and an index only the later array has is no entry.
TEST(Type1Decoder, ASecondSubrsArrayIsReadPast) {
  const std::string line1 = N(1) + N(1) + Op(5) + Op(11), line2 = N(2) + N(2) + Op(5) + Op(11);
  const std::string line3 = N(3) + N(3) + Op(5) + Op(11);
  struct TCase {
    int32_t Called;
    const char* Drawn;  // empty: nothing
  };
  // Calling 0 or 1 reaches the first array; calling 2 exists only in the later array, so nothing
  // is drawn.
  for (const TCase& c : {TCase{0, "rlineto(1,1)"}, TCase{1, "rlineto(2,2)"}, TCase{2, ""}}) {
    TType1FontSpec spec = Spec({{"a", N(c.Called) + Op(10)}}, {line1, line2});
    spec.LaterSubrs = {line3, line3, line3};
    auto font = LoadType1Font(MakeType1Font(spec));
    // The later array's three entries are never added.
    EXPECT_EQ(font->Subrs.Count(), 2) << c.Called;
    ASSERT_EQ(font->GlyphNames.Count(), 1) << c.Called;
    font->DecodeGlyph("a");
    const std::vector<std::string> expected = *c.Drawn ? std::vector<std::string>{c.Drawn} : std::vector<std::string>{};
    EXPECT_EQ(font->Ops, expected) << c.Called;
  }
}

TEST(Type1Decoder, AGlyphCountOfZeroOrNotANumberTakesEveryGlyph) {
  for (const char* count : {"0", "x", "1"}) {
    TType1FontSpec spec = Spec({{"a", kGlyph}, {"b", kGlyph}, {"c", kGlyph}});
    spec.CharStringCount = count;
    auto font = LoadType1Font(MakeType1Font(spec));
    // A count of "0" or "x" still reads all three glyphs; "1" reads only the first.
    EXPECT_EQ(font->GlyphNames.Count(), std::string_view(count) == "1" ? 1 : 3) << count;
  }
}

TEST(Type1Decoder, ClearTextEncodingAndFontDirectoryTest) {
  struct TCase {
    const char* Name;
    std::string Extra;
    std::map<int32_t, std::string> Codes;
  } cases[] = {
      {"standard", "", {{65, "A"}, {32, "space"}, {0, ".notdef"}}},
      {"array",
       "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 65 /Bee put\ndup 300 /Far put\n"
       "dup -1 /Below put\nreadonly def\n",
       // Codes the array leaves out stay .notdef: no standard name (a space
       // at 32) is a glyph the program encodes.
       {{65, "Bee"}, {66, ".notdef"}, {44, ".notdef"}, {32, ".notdef"}}},
  };
  // Each case adds its own clear-text extra to the same one-glyph font.
  for (const TCase& c : cases) {
    auto font = LoadType1Font(MakeType1Font(Spec({{"a", kGlyph}}, {}, c.Extra)));
    for (const auto& [code, name] : c.Codes) EXPECT_EQ(font->Encoding[static_cast<size_t>(code)], name) << c.Name << " " << code;
    std::array<std::string, 256> names;
    // GetEncoding must fill exactly the names held in Encoding.
    font->GetEncoding(names);
    EXPECT_EQ(names, font->Encoding);
  }
  // A clear text that tests FontDirectory before its dict parses as without the test.
  TType1FontFile file = MakeType1Font(Spec({{"a", kGlyph}}));
  // The FontDirectory test goes just before the font dictionary begins.
  file.Clear.insert(file.Clear.find("11 dict begin"),
                    "FontDirectory/Test known{/Test findfont dup/UniqueID known{dup/UniqueID get 5 eq exch/FontType get 1 eq and}"
                    "{pop false}ifelse {save true}{false}ifelse}{false}ifelse\n");
  auto font = LoadType1Font(file);
  EXPECT_EQ(font->FontDict->GetText("FontName"), "Test");
  ASSERT_NE(font->FontBBox, nullptr);
  EXPECT_EQ(font->FontBBox->Count(), 4);
  EXPECT_EQ(font->GlyphNames.Count(), 1);
}

TEST(Type1Decoder, TokenizerReadsEachKindOfToken) {
  TPDFType1Decoder decoder;
  std::vector<std::string> tokens;
  // Expected: the comment dropped, the string kept with its nested parentheses and escape, the hex
  // string given without its brackets, and the executable name dict read as "/ps:dict".
  decoder.ParsePrivate("%comment\r\n[ -12 .5 3.25 (a(b)c\\)) <41 42> /Name{dict}]% tail", tokens);
  EXPECT_EQ(tokens, (std::vector<std::string>{"[", "-12", ".5", "3.25", "(a(b)c\\))", "41 42", "/Name", "{", "/ps:dict",
                                               "}", "]"}));
  tokens.clear();
  // A string with no closing parenthesis is dropped, leaving only the name before it.
  decoder.ParsePrivate("/a (unbalanced", tokens);
  EXPECT_EQ(tokens, std::vector<std::string>{"/a"});
}

TEST(Type1Decoder, HostileProgramsLoadWithoutHarm) {
  const TType1FontFile good = MakeType1Font(Spec({{"a", kGlyph}}, {N(1) + Op(11)}));
  std::string plain;
  // The good cipher decrypted with four leading bytes dropped, as the base for the damaged
  // variants.
  TPDFType1Decoder::DecryptEexec(55665, 4, plain, good.Cipher);
  // Re-enciphers a plain text with the same key and count of 4, without its first four bytes.
  const auto encrypt = [](const std::string& text) { return Type1Encrypt(55665, text.substr(4), 4); };
  std::string countPastEnd = plain;
  // Glyph "a" claims a charstring far longer than the data holds.
  countPastEnd.replace(countPastEnd.find("/a "), 3, "/a 99999999 ");
  const std::string cases[] = {
      "", "ab", encrypt(plain.substr(0, plain.size() / 2)), encrypt(countPastEnd),
      encrypt("    /Subrs 1 array dup 0 -5 RD xyz NP /CharStrings 1 dict dup begin /a 2147483647 RD x ND end"),
  };
  for (const std::string& cipher : cases) {
    TType1FontFile file = good;
    file.Cipher = cipher;
    auto font = LoadType1Font(file);
    // Nothing is expected of the outlines: each glyph that did load is drawn only to show that
    // loading and drawing return.
    for (int32_t i = 0; i < font->GlyphNames.Count(); ++i) {
      TRecordingCanvas canvas;
      font->DrawGlyph(canvas, TPDFMatrix{}, 0, 0, font->GlyphNames.GetString(i));
    }
  }
  std::string empty;
  TPDFType1Decoder::DecryptEexec(55665, 4, empty, "eexec");
  EXPECT_TRUE(empty.empty());
  // Clear texts of many "dict" tokens without "begin" and many encodings
  // without "def", and a private part whose procedure name is one long run:
  // each rewritten and read in one pass, so these end at once.
  TType1FontFile manyDicts = good, manyEncodings = good, longName = good;
  std::string dicts;
  for (int32_t i = 0; i < 100000; ++i) dicts += "1 dict ";
  manyDicts.Clear.insert(0, dicts);
  for (int32_t i = 0; i < 50000; ++i) manyEncodings.Clear += "/Encoding 1 array dup ";
  std::string name(200000, 'a');
  longName.Cipher = Type1Encrypt(55665, "/Private /" + name + "{string currentfile exch readstring pop} " + name, 4);
  for (const TType1FontFile* file : {&manyDicts, &manyEncodings, &longName}) {
    auto font = LoadType1Font(*file);
    // Even with a 200000-byte procedure name, RDName holds at most 64 bytes.
    EXPECT_LE(font->RDName.size(), 64u);
  }
}

}  // namespace type1_decoder_test
}  // namespace
}  // namespace zarvel
