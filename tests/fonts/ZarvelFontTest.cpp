/*
 * Tests TPDFFont on its own: standard-font metrics and the minimal dictionary each standard font
 * gets, width tables built per encoding, CJK width blocks and text marked with a byte-order mark,
 * CID text encoded through the ToUnicode maps, range guards on width tables, kerning pairs,
 * descriptor flags, the encoding and name setters, subset strings and the size of an embedded
 * TrueType program. Some fonts are made through a document's font list using the DocumentFonts
 * fixture. Others are built directly on a bare TPDFStructure, with Kind and the tables set by
 * hand. The last test saves all fourteen standard fonts and reads the file back with the external
 * pdffonts tool.
 */
#include "fonts/ZarvelFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelFontList.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using namespace std::string_literals;

// Keys are collected in the order Pairs() yields them, so comparisons with this vector check order
// as well as membership.
std::vector<std::string> DictionaryKeys(const TPDFDictionary& dictionary) {
  std::vector<std::string> keys;
  for (const TPDFPair& pair : dictionary.Pairs()) keys.push_back(pair.Key->GetValue());
  return keys;
}

class DocumentFonts : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory must be set before NewDocument so that the list exists once the document is
    // built.
    fDocument.FontListFactory = MakeFontList;
    ASSERT_TRUE(fDocument.NewDocument());
    ASSERT_NE(FontListOf(fDocument), nullptr);
  }
  // SetUp has already asserted that the list exists, so this dereference does not check again.
  TPDFFontList& Fonts() { return *FontListOf(fDocument); }
  TPDFDocument fDocument{MakePageTree};
};

// ----------------------------------------------------------- standard fonts

TEST_F(DocumentFonts, StandardFontsCarryTheirTablesAndAMinimalDictionary) {
  struct TCase {
    int32_t Number;
    const char* BaseFont;
    int32_t FirstChar, LastChar;
    bool Encoding;
    int32_t Code, Width;  // one probe of the widths
    int32_t Ascent, Descent;
  };
  // Latin fonts span codes 24..255 with WinAnsiEncoding; Symbol and ZapfDingbats span 32..254 and
  // have no Encoding. An ascent of 0 in a row means the metrics are not checked.
  const TCase cases[] = {
      {0, "Courier", 24, 255, true, 'A', 600, 629, -157},
      {4, "Helvetica", 24, 255, true, 32, 278, 718, -207},
      {4, "Helvetica", 24, 255, true, 160, 278, 718, -207},  // no-break space drawn as space
      {4, "Helvetica", 24, 255, true, 24, 0, 718, -207},
      {8, "Times-Roman", 24, 255, true, 'W', 944, 683, -217},
      {12, "Symbol", 32, 254, false, 32, 250, 0, 0},
      {13, "ZapfDingbats", 32, 254, false, 32, 278, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.BaseFont) + " code " + std::to_string(c.Code));
    TPDFFont* font = Fonts().AddStandardFont(c.Number);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Kind, TFontKind::Standard);
    EXPECT_EQ(font->BaseFont, c.BaseFont);
    EXPECT_EQ(font->FirstChar, c.FirstChar);
    EXPECT_EQ(font->LastChar, c.LastChar);
    // For example, 255 - 24 + 1 gives 232 entries for the Latin fonts, and 254 - 32 + 1 gives 223
    // for the symbolic ones.
    EXPECT_EQ(font->Widths.size(), static_cast<size_t>(c.LastChar - c.FirstChar + 1));
    EXPECT_EQ(font->CharWidth(c.Code), c.Width);
    // Codes just outside the range give width 0 instead of reading past the table.
    EXPECT_EQ(font->CharWidth(c.FirstChar - 1), 0);
    EXPECT_EQ(font->CharWidth(c.LastChar + 1), 0);
    if (c.Ascent != 0) {
      EXPECT_EQ(font->Ascent, c.Ascent);
      EXPECT_EQ(font->Descent, c.Descent);
    }
    // FontBox is llx ury urx lly, turned from the table's llx lly urx ury.
    const std::array<int32_t, 4> box = StandardFontMetrics(c.Number + 1).FontBBox;
    EXPECT_EQ(font->FontBox, (std::array<int32_t, 4>{box[0], box[3], box[2], box[1]}));

    // The dictionary is reached through the registered reference.
    ASSERT_NE(font->FontRef, nullptr);
    auto* dict = As<TPDFDictionary>(font->FontRef->Resolve());
    ASSERT_EQ(dict, font->FontDict);
    std::vector<std::string> keys = {"Type", "Subtype", "BaseFont"};
    if (c.Encoding) keys.push_back("Encoding");
    EXPECT_EQ(DictionaryKeys(*dict), keys);
    EXPECT_EQ(dict->GetText("Type"), "Font");
    EXPECT_EQ(dict->GetText("Subtype"), "Type1");
    EXPECT_EQ(dict->GetText("BaseFont"), c.BaseFont);
    // A missing key reads as an empty string, which is how the symbolic fonts pass here.
    EXPECT_EQ(dict->GetText("Encoding"), c.Encoding ? "WinAnsiEncoding" : "");
  }
}

TEST_F(DocumentFonts, CourierIsMonospacedOverWinAnsi) {
  TPDFFont* font = Fonts().AddStandardFont(0);
  ASSERT_NE(font, nullptr);
  int32_t checked = 0;
  for (const TLatinGlyph& glyph : LatinGlyphNames()) {
    const int32_t code = glyph.Codes[feWinAnsi];
    // WinAnsi codes below 24 lie outside Courier's table, so they are skipped.
    if (code < 24) continue;
    EXPECT_EQ(font->CharWidth(code), 600) << glyph.Name;
    ++checked;
  }
  // Requiring more than 200 checks keeps the loop from passing when it tests nothing.
  EXPECT_GT(checked, 200);
  // Code 160 is checked on its own because it is drawn as a space, not looked up by a glyph name.
  EXPECT_EQ(font->CharWidth(160), 600);
}

TEST_F(DocumentFonts, StandardEncodeTextKeepsOnlyCodesWithWidth) {
  TPDFFont* font = Fonts().AddStandardFont(4);
  ASSERT_NE(font, nullptr);
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string encoded = font->EncodeText(all);
  std::string expected;
  // The expected string is built from CharWidth, so EncodeText must keep exactly the bytes whose
  // width is greater than 0.
  for (int c = 0; c < 256; ++c)
    if (font->CharWidth(c) > 0) expected.push_back(static_cast<char>(c));
  EXPECT_EQ(encoded, expected);
  // Bytes below 32 (24..31 lie in the range but have no glyph) and the
  // WinAnsi holes are dropped; the order of the rest is kept.
  EXPECT_EQ(font->EncodeText("\x01"s + "A\x18 \x1F" + "B\x81\xA0z"), "A B\xA0z");
  // The first byte kept is the space at 32, because codes 0..31 have no width in Helvetica.
  EXPECT_EQ(encoded.front(), ' ');
}

TEST(StandardFontWidths, EncodingsAndIdsOutsideTheTables) {
  // MacRoman draws 202 as a space; WinAnsi draws 160 as one.
  const std::vector<int32_t> mac = TPDFFont::BuildStandardWidths(feMacRoman, sfHelvetica);
  // Each table covers codes 24..255, so code c is found at index c - 24.
  ASSERT_EQ(mac.size(), 232u);
  // Code 202 sits at index 178 and gets the space width of 278.
  EXPECT_EQ(mac[202 - 24], 278);
  EXPECT_EQ(mac['A' - 24], 667);
  const std::vector<int32_t> win = TPDFFont::BuildStandardWidths(feWinAnsi, sfHelvetica);
  EXPECT_EQ(win[160 - 24], 278);
  // Index 0 is code 24, which has no glyph.
  EXPECT_EQ(win[0], 0);
  // Symbol takes its own widths by code whatever the encoding says.
  const std::vector<int32_t> symbol = TPDFFont::BuildStandardWidths(feStandard, sfSymbol);
  EXPECT_EQ(symbol[32 - 24], 250);
  // Code 255 is past Symbol's last code, 254, so its entry stays 0.
  EXPECT_EQ(symbol[255 - 24], 0);
  // Encodings -1 and 4 and font ids 0 and 15 are outside the tables, and each such call still
  // returns 232 zeros.
  for (const auto& [encoding, id] : std::vector<std::pair<int32_t, int32_t>>{{-1, 5}, {4, 5}, {2, 0}, {2, 15}}) {
    const std::vector<int32_t> none = TPDFFont::BuildStandardWidths(encoding, id);
    EXPECT_EQ(none, std::vector<int32_t>(232, 0)) << encoding << " " << id;
  }
  EXPECT_EQ(TPDFFont::LoadSymbolWidths(sfZapfDingbats)[0], 278);
  // LoadSymbolWidths yields 223 entries, codes 32..254, and only the two symbolic fonts fill them;
  // any other font gets all zeros.
  EXPECT_EQ(TPDFFont::LoadSymbolWidths(sfHelvetica), std::vector<int32_t>(223, 0));
}

TEST(StandardFont, BadIdMakesNothing) {
  TPDFStructure store;
  // The callback hands every new object number 7, generation 0, so the reference reads "7 0 R".
  store.OnGetObjectNumber = [](TPDFObject*, int32_t& number, int32_t& generation) {
    number = 7;
    generation = 0;
  };
  // MakeStandardFont takes a font id rather than a list number, so 0 is invalid here even though
  // list number 0 is Courier.
  for (const int32_t id : {0, 15, -1, INT_MAX}) {
    TPDFFont font(store, "F");
    EXPECT_EQ(font.MakeStandardFont("Helvetica", id), nullptr) << id;
    // A rejected id leaves the font untouched: its kind stays None and it has no dictionary.
    EXPECT_EQ(font.Kind, TFontKind::None);
    EXPECT_EQ(font.FontDict, nullptr);
  }
  TPDFFont font(store, "F");
  TPDFIndRef* ref = font.MakeStandardFont("Courier", sfCourier);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->Text(), "7 0 R");
}

// ---------------------------------------------------------------- CJK fonts

// One CJKWidths block: `high`, then big-endian widths for the low bytes given.
std::string CJKBlock(uint8_t high, const std::map<uint8_t, uint16_t>& widths) {
  // The layout is block[0] for the high byte, then for each low byte L the width at 1 + 2L (high
  // byte) and 2 + 2L (low byte). For example, low byte 0x42 with width 900 (0x0384) puts 0x03 at
  // 133 and 0x84 at 134.
  std::string block(kCJKWidthBlockSize, '\0');
  block[0] = static_cast<char>(high);
  for (const auto& [low, width] : widths) {
    block[1 + 2 * low] = static_cast<char>(width >> 8);
    block[2 + 2 * low] = static_cast<char>(width & 0xFF);
  }
  return block;
}

TEST(CJKFont, WidthsComeFromTheFirstMatchingBlock) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  font.Kind = TFontKind::CJK;
  // A second 0x30 block must not be reached, and a cut last block is ignored.
  font.CJKWidths = CJKBlock(0x00, {{0x20, 500}, {0xFF, 321}}) + CJKBlock(0x30, {{0x42, 900}}) +
                   CJKBlock(0x30, {{0x42, 111}, {0x43, 222}}) + CJKBlock(0x4E, {{0x00, 777}}).substr(0, 100);
  struct TCase {
    int32_t Code, Width;
  };
  // Code 32 reads 500 from block 0x00, and 160 also gives 500 because it is drawn as a space. 'A'
  // has a zero entry and falls back to 1000. 0x3042 reads 900 from the first 0x30 block, while
  // 0x3043 gives 1000 because the second block's 222 is never reached. Negative codes and codes
  // above 0xFFFF give 1000.
  const TCase cases[] = {{32, 500},     {160, 500},  {0xFF, 321},  {'A', 1000}, {0x3042, 900}, {0x3043, 1000},
                         {0x4E00, 1000}, {0x9999, 1000}, {-1, 1000}, {0x10020, 1000}, {INT_MIN, 1000}};
  for (const TCase& c : cases) EXPECT_EQ(font.CharWidth(c.Code), c.Width) << std::hex << c.Code;
}

TEST(CJKFont, EncodeTextNeedsAByteOrderMark) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  font.Kind = TFontKind::CJK;
  struct TCase {
    std::string Text, Codes;
  };
  // FE FF text is copied as is after the mark, and FF FE text has each pair swapped. Text with no
  // mark, an empty string or a lone FE gives nothing, and a trailing odd byte is dropped.
  const TCase cases[] = {
      {"\xFE\xFF\x30\x42"s, "\x30\x42"s},
      {"\xFE\xFF"s, ""},
      {"abc", ""},
      {"", ""},
      {"\xFE", ""},
      // Little-endian text comes out in the big-endian order the CMap reads.
      {"\xFF\xFE\x42\x30\x41\x00"s, "\x30\x42\x00\x41"s},
      {"\xFF\xFE\x42\x30\x99"s, "\x30\x42"s},
  };
  for (const TCase& c : cases) EXPECT_EQ(font.EncodeText(c.Text), c.Codes) << testing::Hex(c.Text);
}

TEST(CIDFont, EncodeTextThroughTheToUnicodeMaps) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  for (const TFontKind kind : {TFontKind::CIDType0, TFontKind::CIDType2}) {
    font.Kind = kind;
    // Both maps are cleared each round so the second kind starts from empty maps.
    font.UnicodeKeys.Clear();
    font.CodeStrings.Clear();
    // With empty maps, each byte becomes a zero byte followed by that byte.
    EXPECT_EQ(font.EncodeText("AB"), "\0A\0B"s);
    font.CodeStrings.Add("\x00\x05"s);
    font.CodeStrings.Add("\x00\x07"s);
    font.UnicodeKeys.SetSorted(true);
    font.UnicodeKeys.AddInteger("\0A"s, 1);
    font.UnicodeKeys.AddInteger("\0C"s, 0);
    font.UnicodeKeys.AddInteger("\0D"s, 2);  // names a code string that is not there
    // Each UnicodeKey holds a two-byte code and an index into CodeStrings. 'A' picks index 1
    // ("\x00\x07") and 'C' picks index 0. 'B' has no key and 'D' points past the two strings, so
    // both are dropped.
    EXPECT_EQ(font.EncodeText("ABCD"), "\x00\x07\x00\x05"s);
  }
}

// ------------------------------------------------------------ other lookups

TEST(Font, WidthLookupTrustsOnlyACompleteTable) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  font.Kind = TFontKind::TrueType;
  font.FirstChar = 32;
  font.LastChar = 34;
  font.Widths = {500, 600, 700};
  EXPECT_EQ(font.CharWidth(31), 0);
  EXPECT_EQ(font.CharWidth(32), 500);
  EXPECT_EQ(font.CharWidth(34), 700);
  EXPECT_EQ(font.CharWidth(35), 0);
  // A table shorter or longer than its range, or a range that would
  // overflow, is never read.
  struct TCase {
    int32_t FirstChar, LastChar;
    size_t Count;
  };
  // The rows are: 224 codes with 3 widths, 2 codes with 3 widths, a range too large to count, and
  // an inverted range with an empty table.
  const TCase broken[] = {{32, 255, 3}, {32, 33, 3}, {INT_MIN, INT_MAX, 3}, {40, 10, 0}};
  for (const TCase& c : broken) {
    font.FirstChar = c.FirstChar;
    font.LastChar = c.LastChar;
    font.Widths.assign(c.Count, 500);
    for (const int32_t code : {c.FirstChar, 33, 40, c.LastChar}) EXPECT_EQ(font.CharWidth(code), 0) << code;
    // The string holds codes 33, 40 and 65; with a table that is not trusted, each one is dropped.
    EXPECT_EQ(font.EncodeText("!(A"), "");
    EXPECT_FALSE(font.SetCharWidth(33, 1));
    // A refused SetCharWidth leaves the table exactly as it was.
    EXPECT_EQ(font.Widths, std::vector<int32_t>(c.Count, 500));
  }
}

TEST_F(DocumentFonts, SetCharWidthRefusesCodesOutsideTheRange) {
  TPDFFont* font = Fonts().AddStandardFont(4);
  ASSERT_NE(font, nullptr);
  const std::vector<int32_t> before = font->Widths;
  // Helvetica's table covers 24..255, so each of these codes falls outside it.
  for (const int32_t code : {23, 256, -1, INT_MIN, INT_MAX}) EXPECT_FALSE(font->SetCharWidth(code, 1)) << code;
  EXPECT_EQ(font->Widths, before);
  EXPECT_EQ(font->FontDict->GetValue("Widths"), nullptr);

  // The first change writes the whole table; later ones edit it in place.
  ASSERT_TRUE(font->SetCharWidth('A', 1234));
  EXPECT_EQ(font->CharWidth('A'), 1234);
  // The first change writes FirstChar, LastChar and the whole 232-entry Widths array.
  EXPECT_EQ(font->FontDict->GetInteger("FirstChar", -1), 24);
  EXPECT_EQ(font->FontDict->GetInteger("LastChar", -1), 255);
  auto* widths = font->FontDict->GetValueAs<TPDFArray>("Widths");
  ASSERT_NE(widths, nullptr);
  ASSERT_EQ(widths->Count(), 232);
  EXPECT_EQ(widths->GetItem('A' - 24)->Text(), "1234");
  ASSERT_TRUE(font->SetCharWidth(255, 7));
  // A later change edits the same array object in place and keeps earlier edits.
  EXPECT_EQ(font->FontDict->GetValueAs<TPDFArray>("Widths"), widths);
  EXPECT_EQ(widths->GetItem(255 - 24)->Text(), "7");
  EXPECT_EQ(widths->GetItem('A' - 24)->Text(), "1234");
}

TEST(Font, KerningPairsAreSetReplacedAndFound) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  EXPECT_FALSE(font.HasKerning());
  EXPECT_EQ(font.FindKerningPair('A', 'V'), -1);
  EXPECT_EQ(font.GetKerning('A', 'V'), 0);
  font.SetKerning('A', 'V', -80);
  EXPECT_TRUE(font.HasKerning());
  // Until a pair is set, FindKerningPair gives -1 and GetKerning gives 0.
  EXPECT_EQ(font.GetKerning('A', 'V'), -80);
  ASSERT_EQ(font.KerningPairs.size(), 1u);
  // The key is first << 16 plus second: 65 * 65536 + 86 gives 4259926.
  EXPECT_EQ(font.KerningPairs[0].Key, ('A' << 16) + 'V');
  font.SetKerning('A', 'V', 35);
  font.SetKerning('V', 'A', -10);
  font.SetKerning(255, 0, 5);
  ASSERT_EQ(font.KerningPairs.size(), 3u);
  // Setting an existing pair replaces its value instead of adding a second entry.
  EXPECT_EQ(font.GetKerning('A', 'V'), 35);
  EXPECT_EQ(font.GetKerning('V', 'A'), -10);
  EXPECT_EQ(font.GetKerning(255, 0), 5);
  // Pairs are ordered, so (0, 255) is distinct from (255, 0).
  EXPECT_EQ(font.GetKerning(0, 255), 0);
  EXPECT_EQ(font.FindKerningPair('V', 'A'), 1);
}

TEST(Font, SetFlagsWritesTheDescriptorOnly) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  font.SetFlags(true, true, true, true, true, true, true, true);  // no dictionary: nothing to do
  font.FontDict = store.NewDictionary();
  font.SetFlags(true, false, false, false, false, false, false, false);
  // When there is a dictionary but no descriptor, SetFlags writes nothing.
  EXPECT_EQ(font.FontDict->Count(), 0);
  TPDFDictionary* descriptor = store.NewDictionary();
  font.FontDict->SetValue("FontDescriptor", descriptor);
  struct TCase {
    bool Fixed, Serif, Symbolic, Script, Italic, AllCap, SmallCap, ForceBold;
    int32_t Flags;
  };
  // The bits are fixed 1, serif 2, symbolic 4, script 8, italic 64, all-cap 65536, small-cap
  // 131072 and force-bold 262144, with 32 set whenever symbolic is off. For example, the third row
  // gives 1 + 2 + 8 + 32 = 43.
  const TCase cases[] = {
      {false, false, true, false, true, false, false, false, 68},
      {false, false, false, false, false, false, false, false, 32},
      {true, true, false, true, false, false, false, false, 43},
      {true, true, true, true, true, true, true, true, 1 + 2 + 4 + 8 + 64 + 65536 + 131072 + 262144},
  };
  for (const TCase& c : cases) {
    font.SetFlags(c.Fixed, c.Serif, c.Symbolic, c.Script, c.Italic, c.AllCap, c.SmallCap, c.ForceBold);
    EXPECT_EQ(descriptor->GetInteger("Flags", -1), c.Flags);
  }
  // Only the Flags key is written to the descriptor.
  EXPECT_EQ(DictionaryKeys(*descriptor), std::vector<std::string>{"Flags"});
}

TEST(Font, EncodingAndNameSetters) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  font.SetEncoding("MacRomanEncoding");
  font.SetResourceName("F1");  // without a dictionary both do nothing
  font.FontDict = store.NewDictionary();
  font.FontDict->SetValue("Type", store.GetName("Font"));
  font.SetEncoding("MacRomanEncoding");
  font.SetResourceName("F1");
  font.SetEncoding("WinAnsiEncoding");
  EXPECT_EQ(font.FontDict->GetText("Encoding"), "WinAnsiEncoding");
  EXPECT_EQ(font.FontDict->GetText("Name"), "F1");
  // The setters write /Name into the dictionary but leave the ResourceName field as it was.
  EXPECT_EQ(font.ResourceName, "F");
  font.SetEncoding("");
  // An empty encoding removes the Encoding key, and the other keys keep their order.
  EXPECT_EQ(DictionaryKeys(*font.FontDict), (std::vector<std::string>{"Type", "Name"}));
}

TEST(Font, SubsetStringUsesTheDifferencesGlyphNames) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  // A font that is not a subset passes the text through as bytes; a subset font with no dictionary
  // yields nothing.
  EXPECT_EQ(font.GetSubsetString(u"Ab"), "Ab");
  font.Kind = TFontKind::Subset;
  EXPECT_EQ(font.GetSubsetString(u"Ab"), "");
  font.FontDict = As<TPDFDictionary>(store.ParseObject(
      "<< /Type /Font /Subtype /Type3 /Encoding << /Type /Encoding "
      "/Differences [ 1 /Zarvel0041 /Zarvel00E9 40 /Zarvel3042 /Zarvel0020 ] >> >>"));
  ASSERT_NE(font.FontDict, nullptr);
  // The glyph names carry the code point in hex after the prefix, and Differences numbers them
  // from 1 and again from 40. So A gives 1, é gives 2, U+3042 gives 40 (0x28) and space gives 41
  // (0x29); x and Z are not listed and are dropped.
  EXPECT_EQ(font.GetSubsetString(u"A\u00E9x\u3042 Z"), "\x01\x02\x28\x29");
  // An Encoding without /Type /Encoding is not read.
  font.FontDict = As<TPDFDictionary>(
      store.ParseObject("<< /Encoding << /Differences [ 1 /Zarvel0041 ] >> >>"));
  EXPECT_EQ(font.GetSubsetString(u"A"), "");
}

TEST(Font, EmbeddedTrueTypeSizeIsTheStoredProgramLength) {
  TPDFStructure store;
  TPDFFont font(store, "F");
  EXPECT_EQ(font.EmbeddedTrueTypeSize(), 0);
  const std::string program(3000, 'x');
  TPDFStream* file = store.NewStream(program, true);  // stored compressed
  TPDFDictionary* descriptor = store.NewDictionary();
  descriptor->SetValue("FontFile2", file);
  font.FontDict = store.NewDictionary();
  font.FontDict->SetValue("Subtype", store.GetName("TrueType"));
  font.FontDict->SetValue("FontDescriptor", descriptor);
  // The size is the length of the stored, compressed stream, not the 3000 decoded bytes.
  EXPECT_EQ(font.EmbeddedTrueTypeSize(), static_cast<int64_t>(file->Data().size()));
  EXPECT_LT(font.EmbeddedTrueTypeSize(), 3000);
  font.FontDict->SetValue("Subtype", store.GetName("Type1"));
  // The size is counted only when Subtype is TrueType and the descriptor has a FontFile2.
  EXPECT_EQ(font.EmbeddedTrueTypeSize(), 0);
  font.FontDict->SetValue("Subtype", store.GetName("TrueType"));
  descriptor->Remove("FontFile2");
  EXPECT_EQ(font.EmbeddedTrueTypeSize(), 0);
}

// ------------------------------------------------------------ saved files

TEST(StandardFontFile, AllFourteenShowInPdffonts) {
  // The test is skipped, not failed, on machines without pdffonts.
  if (!testing::HasTool("pdffonts")) GTEST_SKIP() << "pdffonts missing";
  TPDFDocument document(MakePageTree);
  document.FontListFactory = MakeFontList;
  ASSERT_TRUE(document.NewDocument());
  TPDFFontList* fonts = FontListOf(document);
  ASSERT_NE(fonts, nullptr);
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  ASSERT_NE(tree, nullptr);
  tree->SelectPage(1);
  // Base font -> encoding column: the two symbolic fonts have no Encoding and
  // are read with their built-in ones, which pdffonts names after the font.
  std::map<std::string, std::string> expected;
  for (int32_t n = 0; n < 14; ++n) {
    TPDFFont* font = fonts->AddStandardFont(n);
    ASSERT_NE(font, nullptr);
    tree->AddFontResource(font->ResourceName, font->FontRef);
    // The twelve Latin fonts use WinAnsi; for Symbol and ZapfDingbats pdffonts prints the font
    // name as the encoding.
    expected[font->BaseFont] = n < 12 ? "WinAnsi" : font->BaseFont;
  }
  testing::TTempDir dir;
  const std::string path = dir.File("fonts.pdf");
  std::string saved;
  ASSERT_TRUE(document.SaveToString(saved));
  testing::WriteWholeFile(path, saved);
  // The qpdf structure check runs only when qpdf is installed.
  if (testing::HasTool("qpdf")) {
    std::string check;
    EXPECT_EQ(testing::RunTool("qpdf --check " + testing::ShellQuote(path), &check), 0) << check;
  }

  std::string listing;
  ASSERT_EQ(testing::RunTool("pdffonts " + testing::ShellQuote(path), &listing), 0) << listing;
  // name type encoding emb sub uni object ID; "Type 1" is two words.
  std::map<std::string, std::string> found;
  size_t at = 0;
  int32_t line = 0;
  while (at < listing.size()) {
    // When the last line has no newline, find gives npos and min cuts it to the listing's end.
    const size_t end = std::min(listing.find('\n', at), listing.size());
    const std::string row = listing.substr(at, end - at);
    at = end + 1;
    if (++line <= 2) continue;  // header and rule
    const size_t nameEnd = row.find(' ');
    ASSERT_NE(nameEnd, std::string::npos) << row;
    // The type column is "Type 1", two words, so the encoding is the first word after those 7
    // characters.
    const std::string rest = row.substr(row.find_first_not_of(' ', nameEnd));
    ASSERT_EQ(rest.rfind("Type 1 ", 0), 0u) << row;
    const std::string afterType = rest.substr(rest.find_first_not_of(' ', 7));
    found[row.substr(0, nameEnd)] = afterType.substr(0, afterType.find(' '));
    EXPECT_NE(row.find(" no  no  no "), std::string::npos) << row;  // not embedded, no subset, no ToUnicode
  }
  EXPECT_EQ(found, expected) << listing;
}

}  // namespace
}  // namespace zarvel
