// Reading one font dictionary into a record of the font collection: the
// encoding's glyph names, the rasterizer (embedded program, installed face or
// Type 3 procedures), the widths and the text of each code.
#include <algorithm>
#include <bitset>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCJKStandIn.h"
#include "fonts/ZarvelCMap.h"
#include "fonts/ZarvelEmbeddedCMap.h"
#include "fonts/ZarvelEmbeddedPrograms.h"
#include "fonts/ZarvelFontCollection.h"
#include "fonts/ZarvelGlyphNameText.h"
#include "fonts/ZarvelType1.h"
#include "fonts/ZarvelType3Fonts.h"

namespace zarvel {

namespace {

constexpr std::string_view kHeiseiKakuGo = "HeiseiKakuGo-W5";
// The Windows character set of Shift-JIS: makes a Japanese face win.
constexpr int32_t kShiftJISCharset = 128;
constexpr int32_t kSymbolCharset = 2;
// A stand-in glyph is narrowed when the width it must fit is below this
// share of its own.
constexpr double kNarrowingFrom = 0.995;
constexpr int32_t kFlagSymbolic = 4;
constexpr size_t kFirstPrintable = 32;

// The encodings a font dictionary may name, by their ids.
constexpr std::array<std::string_view, 5> kEncodingNames = {"StandardEncoding", "MacRomanEncoding",
                                                            "WinAnsiEncoding", "PDFDocEncoding",
                                                            "MacExpertEncoding"};

int32_t EncodingIdOfName(std::string_view name) {
  for (size_t i = 0; i < kEncodingNames.size(); ++i) {
    if (kEncodingNames[i] == name) return static_cast<int32_t>(i);
  }
  return feStandard;
}

bool NamesAnEncoding(std::string_view name) {
  return std::find(kEncodingNames.begin(), kEncodingNames.end(), name) != kEncodingNames.end();
}

int32_t ClampedInt(const TPDFNumeric& number) {
  return static_cast<int32_t>(std::clamp<int64_t>(number.GetInteger(), INT32_MIN, INT32_MAX));
}

// The first character of a text, a surrogate pair joined; 0 for none. A CID's
// text may add a variation selector or a combining mark after it.
char32_t FirstCharacter(std::u16string_view text) {
  if (text.empty()) return 0;
  const char32_t first = text[0];
  if (first >= 0xD800 && first < 0xDC00 && text.size() > 1 && text[1] >= 0xDC00 && text[1] < 0xE000)
    return 0x10000 + ((first - 0xD800) << 10) + (text[1] - 0xDC00);
  return first;
}

// A Type 0 font's Encoding, a CMap's name or an embedded CMap, writes in
// columns.
bool WritesVertically(const TPDFObject* encoding) {
  if (const auto* name = As<TPDFName>(encoding)) return name->GetValue().ends_with("-V");
  const auto* cmap = As<TPDFStream>(encoding);
  const TPDFDictionary* dictionary = cmap ? cmap->Dictionary() : nullptr;
  if (!dictionary) return false;
  if (const auto* mode = As<TPDFNumeric>(dictionary->GetValue("WMode"))) return mode->GetValue() == 1;
  const auto* cmapName = As<TPDFName>(dictionary->GetValue("CMapName"));
  return cmapName && cmapName->GetValue().ends_with("-V");
}

bool IsKnownCMapName(std::string_view name) {
  std::vector<uint16_t> codes;
  return PredefinedCMapDecode(name, {}, codes);
}

// Streams an embedded CMap may build on, one on another: real ones build on
// one at most, and the bound ends a loop of them.
constexpr int32_t kMaxUsedCMapStreams = 4;

// The code of a printable character in two hexadecimal digits after "x",
// as dvipdfmx names the glyphs of bitmap fonts ("x24" for "$").
bool HexNumberedGlyphName(std::string_view name, size_t code) {
  if (name.size() != 3 || name[0] != 'x' || !std::isxdigit(static_cast<unsigned char>(name[1])) ||
      !std::isxdigit(static_cast<unsigned char>(name[2])))
    return false;
  return std::stoul(std::string(name.substr(1)), nullptr, 16) == code;
}

// Names such as "a96" or "g65" that writers of Type 3 fonts give each code:
// one or two letters and the code itself in decimal (or hexadecimal). Codes
// 128-159 keep their C1 characters, as pdftotext gives them.
bool NumberedGlyphName(std::string_view name, size_t code) {
  if (code < 32 || code == 127) return false;
  if (HexNumberedGlyphName(name, code)) return true;
  size_t letters = 0;
  while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters]))) ++letters;
  if (letters == 0 || letters > 2 || letters == name.size()) return false;
  const std::string_view digits = name.substr(letters);
  if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::stoul(std::string(digits)) == code;
}

// The text glyph names give, code by code: Windows bytes and Unicode.
struct TNamesText {
  TGlyphNameMap AnsiText;
  TGlyphCharMap UnicodeText;
};

// A Type 3 glyph is a picture its writer names at will (/BT, /g12,
// /cid65): a printable ASCII code whose name the glyph lists do not know
// reads as that character, as other readers read it. Past ASCII they read
// such codes apart, except where the name is the code's own number (/233):
// then the code is the Latin-1 character.
bool Type3ReadsAsItsCode(std::string_view name, size_t code) {
  if (code >= 32 && code <= 126) return true;
  return code >= 160 && code <= 255 && name == std::to_string(code);
}

TNamesText ReadNamesText(const TGlyphNameMap& names, const TGlyphNameMap& textNames, bool dingbats, bool type3) {
  TNamesText text{GlyphNamesToWinAnsi(names), GlyphNamesToUnicodeChars(names)};
  // Names past the Latin set (Greek letters, math signs, ligatures, "uni"
  // names) read as the glyph lists have them, as other readers show them.
  for (size_t code = 0; code < textNames.size(); ++code) {
    if (std::u16string unicode = GlyphNameText(textNames[code], dingbats); !unicode.empty()) {
      text.UnicodeText[code] = std::move(unicode);
    } else if (text.UnicodeText[code].empty() &&
               (NumberedGlyphName(textNames[code], code) || (type3 && Type3ReadsAsItsCode(textNames[code], code)))) {
      text.UnicodeText[code].assign(1, static_cast<char16_t>(code));
      if (type3 && text.AnsiText[code].empty()) text.AnsiText[code].assign(1, static_cast<char>(code));
    }
  }
  return text;
}

// The fonts of a document mostly share a few sets of names (WinAnsi,
// Standard, the Differences of one subset family), and reading their text
// looks each of 256 names up in the glyph lists three times: the text of the
// last few sets is kept, per thread.
const TNamesText& CachedNamesText(const TGlyphNameMap& names, const std::optional<TGlyphNameMap>& dingbatNames,
                                  bool dingbats, bool type3) {
  struct TEntry {
    TGlyphNameMap Names;
    std::optional<TGlyphNameMap> DingbatNames;
    bool Dingbats = false;
    bool Type3 = false;
    TNamesText Text;
  };
  constexpr size_t kEntries = 8;
  thread_local std::vector<TEntry> entries;
  thread_local size_t next = 0;
  for (const TEntry& entry : entries)
    if (entry.Dingbats == dingbats && entry.Type3 == type3 && entry.Names == names &&
        entry.DingbatNames == dingbatNames)
      return entry.Text;
  TEntry made{names, dingbatNames, dingbats, type3,
              ReadNamesText(names, dingbatNames ? *dingbatNames : names, dingbats, type3)};
  if (entries.size() < kEntries) return entries.emplace_back(std::move(made)).Text;
  TEntry& replaced = entries[next];
  next = (next + 1) % kEntries;
  replaced = std::move(made);
  return replaced.Text;
}

}  // namespace

// The state of one LoadFont call, in the order the dictionary is read.
class TFontLoader {
public:
  TFontLoader(TPDFFontCollection& collection, int32_t nesting) : C(collection), Nesting(nesting) {}
  void Load(TPDFObject* fontObject);

private:
  TPDFObject* Get(std::string_view key) const { return C.ResolveObject(Dict->GetValue(key, false)); }
  template <class T>
  T* GetAs(std::string_view key) const {
    return As<T>(Get(key));
  }
  void ReadCommonKeys();
  void ReadDescriptor(TPDFDictionary* descriptor);
  // The descriptor's embedded program, loaded as the kind its bytes show,
  // whatever key holds it. A program that is empty or cannot be loaded
  // leaves no rasterizer and no Program, as a missing one does: an
  // installed face then stands in.
  void LoadEmbeddedProgram(const TPDFDictionary& descriptor);
  bool LoadProgram(std::string_view key, TPDFObject* value, TPDFStream& stream);
  bool LoadType1Program(TPDFObject* value, TPDFStream& stream);
  bool LoadCFFProgram(TPDFStream& stream, std::string_view program);
  bool LoadTrueTypeProgram(TPDFStream& stream, std::string_view program);
  void UseDecoder(std::unique_ptr<TPDFType1Decoder> decoder, TPDFStream& stream,
                  TPDFFontCollectionData::TProgramFormat format);
  // The rasterizer of HeiseiKakuGo-W5, a font of the Japanese printers, when
  // no program draws it.
  void LoadHeiseiGothic();
  // The program's own encoding where the dictionary names no base
  // encoding (or a name that is none); under a named one, a symbolic font's
  // codes that it leaves unnamed or whose names the program lacks keep the
  // program's glyph of that code.
  void TakeProgramEncoding(TPDFType1Decoder& decoder);
  // The standard ZapfDingbats: glyph names of its own list, keys and widths
  // by the codes of its built-in encoding.
  void UseDingbatsNames();
  void LoadStandardFont();
  void LoadUnembeddedSymbol();
  void LoadType3();
  // Ascent and Descent from a font box's top and bottom while both are 0.
  void HeightFromBox(TPDFArray* box);
  void LoadType0();
  // The CMap of a Type 0 font's Encoding stream: how its codes split, and
  // the CIDs its lines give them.
  void ReadEmbeddedCMap(TPDFFontCodes& codes) const;
  // A CMap stream with the CMap it builds on, a predefined one (named before
  // "usecmap" or by its UseCMap) or another stream; null for no stream.
  std::shared_ptr<TPDFEmbeddedCMap> ReadCMapStream(TPDFObject* value, int32_t depth) const;
  // No embedded program draws the font: it holds none, or the one it holds
  // (`loaded` when it was read) is empty or cannot be loaded. Where programs
  // are not read, one that is held counts as drawing.
  bool WithoutProgram(const TPDFStream* loaded, const TPDFDictionary* descriptor) const;
  // The descriptor of the Type 0 font's one descendant; null without one.
  TPDFDictionary* DescendantDescriptor() const;
  // The descendant has no program of its own, and its CIDs belong to a
  // collection whose characters the library knows, through a CMap it knows.
  bool DrawsCharactersOfCIDs(const TPDFFontCollectionData& record) const;
  // An installed face of the font's script drawing the character of each code.
  std::unique_ptr<TPDFFontRasterizer> CharacterStandIn(const TPDFFontCollectionData& record) const;
  void FallBackToSystemFont();
  void ReadWidths();
  // Without a width list, an embedded Type 1, CFF or TrueType program's
  // own advances; nothing changes for other fonts.
  void TakeProgramWidths();
  void ReadCIDWidths(bool heiseiTable);
  void NarrowStandIn(TPDFFontCollectionData& record) const;
  TPDFFontCollectionData& AppendRecord();
  void SetProgram(TPDFStream* program, TPDFFontCollectionData::TProgramFormat format) {
    Program = program;
    ProgramFormat = program ? format : TPDFFontCollectionData::TProgramFormat::None;
  }
  void SetText(TPDFFontCollectionData& record);
  // The names a symbolic TrueType font's text goes by: its glyphs are found
  // by code through the program's own maps, but its codes read as those of
  // Windows' encoding, or of the Mac's where the dictionary names it (under
  // StandardEncoding, another name or none, Windows' all the same), with
  // the Differences on top.
  TGlyphNameMap SymbolicTextNames() const;
  // Codes below 32 that nothing names show glyphs in such fonts, never
  // control characters: they read as a space, so the words on either side
  // stay apart as other readers keep them.
  void SpacesBelow32(TPDFFontCollectionData& record) const;
  void SetTextOfNames(TPDFFontCollectionData& record);
  std::unique_ptr<TPDFTrueTypeRasterizer2> SystemFont(std::string_view name);
  template <class F>
  bool Framed(TPDFObject* value, TPDFStream& stream, F read) {
    auto* ref = As<TPDFIndRef>(value);
    if (ref && C.OnBeforeStreamRead) C.OnBeforeStreamRead(&stream, ref);
    const bool ok = read();
    if (ref && C.OnAfterStreamRead) C.OnAfterStreamRead(&stream, ref);
    return ok;
  }

  TPDFFontCollection& C;
  const int32_t Nesting;
  TPDFDictionary* Dict = nullptr;
  int32_t ObjectNumber = 0;
  TGlyphNameMap Names = BuildEncodingGlyphMap(feStandard);
  std::string FontName = "Arial";
  std::unique_ptr<TPDFFontRasterizer> Rasterizer;
  TPDFStream* Program = nullptr;
  TPDFFontCollectionData::TProgramFormat ProgramFormat = TPDFFontCollectionData::TProgramFormat::None;
  double Ascent = 0, Descent = 0;
  int32_t Flags = 0;
  // The descriptor's width of codes the width list leaves out.
  double MissingWidth = 0;
  int32_t Standard = 0;
  TGlyphWidthMap Widths{};
  bool ToUnicode = false;
  std::string EncodingName;
  int32_t EncodingId = feStandard;
  const TPDFArray* Differences = nullptr;
  bool HoldDifferences = false;
  std::string Subtype;
  std::unique_ptr<TZarvelStringList> CIDWidths;
  int32_t FirstChar = 0, LastChar = 0;
  std::string CIDToGIDMap, CIDSystemInfo;
  TPDFVerticalMetrics VerticalMetrics;
  // The codes the dictionary's Widths array gives.
  std::bitset<256> GivenWidths;
  // The installed face drawing a font that is not embedded; owned by Rasterizer.
  const TPDFTrueTypeRasterizer2* StandIn = nullptr;
  // The embedded Type 1 or CFF program that was read, when one was.
  TPDFType1Decoder* ProgramDecoder = nullptr;
  // The standard ZapfDingbats' glyph names, which its text goes by.
  std::optional<TGlyphNameMap> DingbatNames;
};

void TPDFFontCollection::LoadFontAt(TPDFObject* fontObject, int32_t nesting) {
  TFontLoader(*this, nesting).Load(fontObject);
}

void TFontLoader::Load(TPDFObject* fontObject) {
  if (auto* ref = As<TPDFIndRef>(fontObject)) ObjectNumber = ref->RefNumber();
  Dict = As<TPDFDictionary>(C.ResolveObject(fontObject));
  if (!Dict) {
    SetText(AppendRecord());
    return;
  }
  ReadCommonKeys();
  if (auto* subtype = GetAs<TPDFName>("Subtype")) Subtype = subtype->GetValue();
  // A Type 0 font inside a Type 0 font (or itself) is read as a plain font.
  if (Subtype == "Type0" && Nesting >= TPDFFontCollection::kMaxTypeNesting) Subtype.clear();
  if (Subtype == "Type1" || Subtype == "MMType1" || Subtype == "CIDFontType0") {
    if (auto* descriptor = GetAs<TPDFDictionary>("FontDescriptor")) {
      ReadDescriptor(descriptor);
      LoadEmbeddedProgram(*descriptor);
      LoadHeiseiGothic();
    } else {
      LoadStandardFont();
      // Symbol's own encoding, not the standard one, is its base when the
      // dictionary names none.
      if (Standard == sfSymbol && EncodingName.empty()) Names = BuildEncodingGlyphMap(feSymbol);
    }
  } else if (Subtype == "TrueType" || Subtype == "CIDFontType2") {
    if (auto* descriptor = GetAs<TPDFDictionary>("FontDescriptor")) {
      ReadDescriptor(descriptor);
      LoadEmbeddedProgram(*descriptor);
    }
  } else if (Subtype == "Type3") {
    LoadType3();
  } else if (Subtype == "Type0") {
    LoadType0();
    return;
  }
  if (Subtype == "Type1" || Subtype == "TrueType") LoadUnembeddedSymbol();
  FallBackToSystemFont();
  if (Differences && !HoldDifferences) ApplyDifferences(Names, Differences);
  if (Standard == sfZapfDingbats) {
    UseDingbatsNames();
  } else if (Standard != 0) {
    StandardGlyphWidths(Standard, Names, Widths);
  }
  if (Subtype == "CIDFontType0" || Subtype == "CIDFontType2") {
    if (auto* info = GetAs<TPDFDictionary>("CIDSystemInfo")) {
      auto text = [&](std::string_view key) {
        auto* s = As<TPDFString>(C.ResolveObject(info->GetValue(key, false)));
        return s ? s->GetValue() : std::string();
      };
      auto* supplement = As<TPDFNumeric>(C.ResolveObject(info->GetValue("Supplement", false)));
      CIDSystemInfo = text("Registry") + "-" + text("Ordering") + "-" +
                      (supplement ? std::to_string(ClampedInt(*supplement)) : std::string());
    }
  }
  ReadWidths();
  TPDFFontCollectionData& record = AppendRecord();
  NarrowStandIn(record);
  SetText(record);
}

void TFontLoader::ReadCommonKeys() {
  const auto* dw = GetAs<TPDFNumeric>("DW");
  Widths.fill(dw && std::isfinite(dw->GetValue()) ? dw->GetValue() : kMissingGlyphWidth);
  if (auto* baseFont = GetAs<TPDFName>("BaseFont")) FontName = baseFont->GetValue();
  TPDFObject* encoding = Get("Encoding");
  if (auto* name = As<TPDFName>(encoding)) {
    EncodingName = name->GetValue();
    EncodingId = EncodingIdOfName(EncodingName);
  } else if (auto* dict = As<TPDFDictionary>(encoding)) {
    if (auto* base = As<TPDFName>(C.ResolveObject(dict->GetValue("BaseEncoding", false)))) {
      EncodingName = base->GetValue();
      EncodingId = EncodingIdOfName(EncodingName);
    }
    Differences = As<TPDFArray>(C.ResolveObject(dict->GetValue("Differences", false)));
  }
  Names = BuildEncodingGlyphMap(EncodingId);
}

void TFontLoader::ReadDescriptor(TPDFDictionary* descriptor) {
  auto number = [&](std::string_view key) {
    return As<TPDFNumeric>(C.ResolveObject(descriptor->GetValue(key, false)));
  };
  if (auto* ascent = number("Ascent")) Ascent = ClampedInt(*ascent);
  if (auto* descent = number("Descent")) Descent = ClampedInt(*descent);
  if (auto* flags = number("Flags")) Flags = ClampedInt(*flags);
  if (auto* missing = number("MissingWidth"); missing && std::isfinite(missing->GetValue()))
    MissingWidth = missing->GetValue();
  // Some writers leave both at 0 (subset fonts of LaTeX): the font's box
  // then gives the height its text stands in.
  HeightFromBox(As<TPDFArray>(C.ResolveObject(descriptor->GetValue("FontBBox", false))));
}

void TFontLoader::HeightFromBox(TPDFArray* box) {
  if (Ascent != 0 || Descent != 0 || !box || box->Count() != 4) return;
  auto* low = As<TPDFNumeric>(C.ResolveObject(box->GetItem(1)));
  auto* high = As<TPDFNumeric>(C.ResolveObject(box->GetItem(3)));
  if (low && high && ClampedInt(*high) > ClampedInt(*low)) {
    Ascent = ClampedInt(*high);
    Descent = ClampedInt(*low);
  }
}

void TFontLoader::LoadEmbeddedProgram(const TPDFDictionary& descriptor) {
  // FontFile3 first, as it wins beside a FontFile; the next key present is
  // tried when one cannot be loaded.
  for (const std::string_view key : {"FontFile3", "FontFile2", "FontFile"}) {
    TPDFObject* value = descriptor.GetValue(key, false);
    auto* stream = As<TPDFStream>(C.ResolveObject(value));
    // A FontFile3 is read even where programs are not: its built-in
    // encoding names the codes, which their text goes by.
    if (!stream || (!C.LoadFontPrograms && key != "FontFile3")) continue;
    if (LoadProgram(key, value, *stream)) return;
  }
}

bool TFontLoader::LoadProgram(std::string_view key, TPDFObject* value, TPDFStream& stream) {
  std::string program;
  Framed(value, stream, [&] {
    program = stream.GetDecodedData();
    return true;
  });
  TEmbeddedProgramKind kind = SniffFontProgram(program);
  if (kind == TEmbeddedProgramKind::Unknown) {
    const auto* dictionary = stream.Dictionary();
    const auto* subtype = dictionary ? As<TPDFName>(C.ResolveObject(dictionary->GetValue("Subtype", false))) : nullptr;
    kind = ProgramKindOfKey(key, subtype ? subtype->GetValue() : std::string());
  }
  switch (kind) {
    case TEmbeddedProgramKind::Type1: return LoadType1Program(value, stream);
    case TEmbeddedProgramKind::CFF: return LoadCFFProgram(stream, program);
    case TEmbeddedProgramKind::OpenTypeCFF: return LoadCFFProgram(stream, OpenTypeCFFTable(program));
    case TEmbeddedProgramKind::TrueType: return LoadTrueTypeProgram(stream, program);
    case TEmbeddedProgramKind::Unknown: return false;
  }
  return false;
}

bool TFontLoader::LoadType1Program(TPDFObject* value, TPDFStream& stream) {
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->OnResolveReference = C.OnResolveReference;
  const bool read = Framed(value, stream, [&] { return decoder->LoadFromFontFile(stream); }) &&
                    decoder->LoadFontProgram() && decoder->PrepareCharStrings();
  if (!read || decoder->CharStrings.Count() == 0) return false;
  UseDecoder(std::move(decoder), stream, TPDFFontCollectionData::TProgramFormat::Type1);
  return true;
}

bool TFontLoader::LoadCFFProgram(TPDFStream& stream, std::string_view program) {
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->OnResolveReference = C.OnResolveReference;
  if (!decoder->ParseTopDICT(program) || decoder->CharStrings.Count() == 0) return false;
  UseDecoder(std::move(decoder), stream, TPDFFontCollectionData::TProgramFormat::CFF);
  return true;
}

void TFontLoader::UseDecoder(std::unique_ptr<TPDFType1Decoder> decoder, TPDFStream& stream,
                             TPDFFontCollectionData::TProgramFormat format) {
  TakeProgramEncoding(*decoder);
  SetProgram(&stream, format);
  ProgramDecoder = decoder.get();
  Rasterizer = std::move(decoder);
}

void TFontLoader::LoadHeiseiGothic() {
  if (Rasterizer || !FontName.starts_with(kHeiseiKakuGo)) return;
  auto gothic = std::make_unique<TPDFSimpleTrueTypeRasterizer>();
  TPDFRasterizerFont& font = gothic->GetFont();
  font.Name = "MS UI Gothic";
  font.Charset = kShiftJISCharset;
  const std::string_view style = std::string_view(FontName).substr(kHeiseiKakuGo.size());
  if (style.starts_with(",Bold")) font.Bold = true;
  if (style.starts_with(",Italic")) font.Italic = true;
  if (style.starts_with(",BoldItalic")) font.Bold = font.Italic = true;
  Rasterizer = std::move(gothic);
}

void TFontLoader::UseDingbatsNames() {
  // A named base encoding means nothing to a font whose glyphs have no
  // Latin names: its own built-in encoding is the base.
  DingbatNames = DingbatsBuiltInEncoding();
  if (Differences) ApplyDifferences(*DingbatNames, Differences);
  // The installed face finds its glyphs by their codes in the built-in
  // encoding, and the standard widths are held by those codes.
  const std::span<const int32_t> byCode = StandardFontWidths(sfZapfDingbats);
  for (size_t code = 0; code < Names.size(); ++code) {
    const int32_t own = DingbatCodeOf((*DingbatNames)[code]);
    Names[code] = own >= 0 ? "CID:" + std::to_string(own) : std::string();
    const int64_t row = int64_t{own} - kCodeWidthFirst;
    if (row >= 0 && row < static_cast<int64_t>(byCode.size()) && byCode[static_cast<size_t>(row)] != 0)
      Widths[code] = byCode[static_cast<size_t>(row)];
  }
}

void TFontLoader::TakeProgramEncoding(TPDFType1Decoder& decoder) {
  TGlyphNameMap own;
  decoder.GetEncoding(own);
  // A name that is no encoding (writers leave /NULL, or the font's own
  // name) is none: the program's encoding holds, as under no name at all.
  if (EncodingName.empty() || !NamesAnEncoding(EncodingName)) {
    Names = own;
    return;
  }
  if (!(Flags & kFlagSymbolic)) return;
  // A code the named encoding leaves unnamed (a bullet at 149 under
  // StandardEncoding) is no glyph of it either, though the program has a
  // ".notdef" of its own.
  for (size_t code = 0; code < Names.size(); ++code) {
    const bool lacking = Names[code] == ".notdef" || decoder.FindCharString(Names[code]).empty();
    if (lacking && !own[code].empty() && own[code] != ".notdef") Names[code] = own[code];
  }
}

std::unique_ptr<TPDFTrueTypeRasterizer2> TFontLoader::SystemFont(std::string_view name) {
  auto rasterizer = std::make_unique<TPDFTrueTypeRasterizer2>();
  C.MapBaseFontName(rasterizer->GetFont(), name, Flags);
  rasterizer->LoadSystemFont();
  StandIn = rasterizer.get();
  return rasterizer;
}

void TFontLoader::LoadStandardFont() {
  Standard = 0;
  const std::string key = FontName + "*";
  for (int32_t i = sfCourier; i <= sfZapfDingbats; ++i) {
    if (StandardFontAliases(i).find(key) != std::string_view::npos) Standard = i;
  }
  if (Standard == 0) return;
  const TStandardFontMetrics metrics = StandardFontMetrics(Standard);
  Ascent = metrics.Ascent;
  Descent = metrics.Descent;
  if (!C.LoadFontPrograms) return;
  if (Standard == sfZapfDingbats) {
    // The installed dingbats face stands in for a built-in program.
    FontName = "TLWDingbats";
    auto rasterizer = std::make_unique<TPDFTrueTypeRasterizer2>();
    rasterizer->GetFont().Name = "D050000L";
    rasterizer->GetFont().Charset = kSymbolCharset;
    rasterizer->LoadSystemFont();
    Rasterizer = std::move(rasterizer);
    return;
  }
  FontName = StandardFontWindowsNames(Standard);
  Rasterizer = SystemFont(FontName);
}

// A font named Symbol that carries no program is the standard Symbol font,
// whatever its subtype, descriptor or style ("Symbol,Italic", as Word names
// it in a TrueType font): its codes go by Symbol's own encoding, not the
// standard Latin one, and the standard font's stand-in draws them.
void TFontLoader::LoadUnembeddedSymbol() {
  if (Standard != 0 || !WithoutProgram(Program, GetAs<TPDFDictionary>("FontDescriptor"))) return;
  const std::string base = FontName.substr(0, FontName.find(','));
  if (base != "Symbol") return;
  FontName = base;
  // Upright, as readers draw the standard Symbol font whatever style its
  // name or flags ask for.
  constexpr int32_t kFlagItalic = 64;
  Flags &= ~kFlagItalic;
  LoadStandardFont();
  if (EncodingName.empty()) Names = BuildEncodingGlyphMap(feSymbol);
}

bool TFontLoader::LoadTrueTypeProgram(TPDFStream& stream, std::string_view program) {
  if (!SfntTablesUsable(program)) return false;
  auto rasterizer = std::make_unique<TPDFTrueTypeRasterizer2>();
  rasterizer->LoadFromString(program);
  rasterizer->SetFontFlags(Flags);
  if (Get("Encoding")) {
    TGlyphNameMap encodingNames = Names;
    if (Differences) ApplyDifferences(encodingNames, Differences);
    rasterizer->SetEncodingNames(encodingNames);
  }
  SetProgram(&stream, TPDFFontCollectionData::TProgramFormat::TrueType);
  if (rasterizer->Symbolic()) {
    ToUnicode = true;
    for (int32_t i = 0; i < 256; ++i) Names[static_cast<size_t>(i)] = "CID:" + std::to_string(i);
    HoldDifferences = true;
  }
  Rasterizer = std::move(rasterizer);
  return true;
}

void TFontLoader::LoadType3() {
  // Its glyphs are its own procedures: no installed face stands in, so
  // its own name goes with its text.
  if (auto* name = GetAs<TPDFName>("Name"))
    FontName = name->GetValue();
  else if (!C.fLoadingResourceName.empty())
    FontName = C.fLoadingResourceName;
  else
    FontName = "Type3";
  if (!C.LoadFontPrograms) return;
  auto rasterizer = std::make_unique<TPDFType3Rasterizer>();
  rasterizer->OnResolveReference = C.OnResolveReference;
  rasterizer->OnBeforeStreamRead = C.OnBeforeStreamRead;
  rasterizer->OnAfterStreamRead = C.OnAfterStreamRead;
  rasterizer->LoadCharProcs(Dict);
  Rasterizer = std::move(rasterizer);
  // A Type 3 font's height is that of its box, in its glyph space.
  HeightFromBox(GetAs<TPDFArray>("FontBBox"));
}

std::shared_ptr<TPDFEmbeddedCMap> TFontLoader::ReadCMapStream(TPDFObject* value, int32_t depth) const {
  auto* stream = As<TPDFStream>(C.ResolveObject(value));
  if (!stream) return nullptr;
  auto cmap = std::make_shared<TPDFEmbeddedCMap>(TPDFEmbeddedCMap::Read(C.ReadStream(value)));
  if (IsKnownCMapName(cmap->UsedName())) return cmap;
  const TPDFDictionary* dictionary = stream->Dictionary();
  TPDFObject* used = dictionary ? dictionary->GetValue("UseCMap", false) : nullptr;
  if (auto* name = As<TPDFName>(C.ResolveObject(used))) {
    if (IsKnownCMapName(name->GetValue())) cmap->UsePredefined(name->GetValue());
  } else if (depth < kMaxUsedCMapStreams) {
    cmap->UseStream(ReadCMapStream(used, depth + 1));
  }
  return cmap;
}

// A CMap written into the file: its own code space splits the codes (with
// the identity's two-byte codes when it builds on Identity), and its lines
// turn them into CIDs. One without lines of its own takes its codes for
// CIDs as the predefined CMap it names or builds on has them, else as the
// identity over two bytes, which is what writers embed; so does one whose
// codes are characters (UniJIS-UCS2-H), which an installed face draws.
void TFontLoader::ReadEmbeddedCMap(TPDFFontCodes& codes) const {
  TPDFObject* value = Dict->GetValue("Encoding", false);
  const std::shared_ptr<TPDFEmbeddedCMap> cmap = ReadCMapStream(value, 0);
  if (!cmap) return;
  const TPDFDictionary* dictionary = As<TPDFStream>(C.ResolveObject(value))->Dictionary();
  auto* name = dictionary ? As<TPDFName>(dictionary->GetValue("CMapName")) : nullptr;
  const std::string& used = cmap->UsedName();
  codes.EncodingName = name && IsKnownCMapName(name->GetValue()) ? name->GetValue()
                       : IsKnownCMapName(used)                  ? used
                                                                : "Identity-H";
  codes.CodeSpace = cmap->CodeSpace();
  if (!codes.CodeSpace.empty() && (used == "Identity-H" || used == "Identity-V"))
    codes.CodeSpace.push_back({2, 0, 0xFFFF});
  if (cmap->MapsCodes() && !PredefinedCMapShowsCharacters(codes.EncodingName)) codes.EmbeddedCMap = cmap;
}

void TFontLoader::LoadType0() {
  TPDFFontCodes cmapCodes;
  if (GetAs<TPDFStream>("Encoding")) {
    ReadEmbeddedCMap(cmapCodes);
    EncodingName = cmapCodes.EncodingName;
  }
  const size_t before = C.Fonts.size();
  auto* descendants = GetAs<TPDFArray>("DescendantFonts");
  if (descendants && descendants->Count() == 1) C.LoadFontAt(descendants->GetItem(0), Nesting + 1);
  // Without one descendant the font still gets a record, empty and drawing nothing.
  if (C.Fonts.size() == before) C.Fonts.push_back(std::make_unique<TPDFFontCollectionData>());
  TPDFFontCollectionData& record = *C.Fonts.back();
  record.IsType0 = true;
  record.EncodingName = EncodingName;
  record.Vertical = WritesVertically(Get("Encoding"));
  record.CodeSpace = std::move(cmapCodes.CodeSpace);
  record.EmbeddedCMap = std::move(cmapCodes.EmbeddedCMap);
  // The codes of a Unicode CMap are characters, which only an installed face
  // can draw (an embedded program would take them for CIDs); so are the
  // CIDs of a known collection when the font has no program of its own.
  const bool characters = PredefinedCMapShowsCharacters(EncodingName);
  const bool heisei = dynamic_cast<TPDFSimpleTrueTypeRasterizer*>(record.Rasterizer.get()) != nullptr;
  if ((characters && !heisei) || DrawsCharactersOfCIDs(record)) {
    record.Rasterizer.reset();
    record.Program = nullptr;
    record.ProgramFormat = TPDFFontCollectionData::TProgramFormat::None;
    // The map numbers the glyphs of the program that is not there.
    record.CIDToGIDMap.clear();
    if (C.LoadFontPrograms) record.Rasterizer = CharacterStandIn(record);
  }
  ToUnicode = true;
  SetText(record);
  // Without a map, each glyph of an embedded TrueType program reads as the
  // character the program's own Unicode map gives it.
  const auto* program = dynamic_cast<const TPDFTrueTypeRasterizer2*>(record.Rasterizer.get());
  const bool embedded = record.ProgramFormat == TPDFFontCollectionData::TProgramFormat::TrueType;
  if (record.ToUnicodeRanges.Empty() && program && embedded)
    record.ProgramCharacters = program->Parser().CharactersOfGlyphs();
  // With none of these to go by (no map, or a map of no text, such as the
  // Identity-H CMap itself where the ToUnicode map belongs; a collection
  // of no known characters; a program without a character map), the codes
  // of an identity CMap read as the characters they are: writers that leave
  // everything else out number their glyphs by Unicode.
  const bool programMap = program && embedded && program->Parser().CmapSubtableCount() > 0;
  const bool identity = (EncodingName == "Identity-H" || EncodingName == "Identity-V") && !record.EmbeddedCMap;
  record.CodesAreCharacters = identity && record.ToUnicodeRanges.Empty() && !programMap &&
                              !PredefinedCollectionKnown(record.CIDSystemInfo);
  // Codes go through the predefined CMap only without a ToUnicode map, as
  // DecodeCharCodes splits them.
  if (record.ToUnicodeRanges.Empty() && !record.CIDSystemInfo.empty())
    record.CodeToCID = PredefinedCodeToCIDCMap(EncodingName);
}

TPDFDictionary* TFontLoader::DescendantDescriptor() const {
  auto* descendants = GetAs<TPDFArray>("DescendantFonts");
  auto* descendant = descendants && descendants->Count() == 1
                         ? As<TPDFDictionary>(C.ResolveObject(descendants->GetItem(0)))
                         : nullptr;
  return descendant ? As<TPDFDictionary>(C.ResolveObject(descendant->GetValue("FontDescriptor", false))) : nullptr;
}

bool TFontLoader::DrawsCharactersOfCIDs(const TPDFFontCollectionData& record) const {
  if (!PredefinedCollectionKnown(record.CIDSystemInfo) || !IsKnownCMapName(EncodingName)) return false;
  return WithoutProgram(record.Program, DescendantDescriptor());
}

bool TFontLoader::WithoutProgram(const TPDFStream* loaded, const TPDFDictionary* descriptor) const {
  if (loaded) return false;
  if (C.LoadFontPrograms || !descriptor) return true;
  for (const std::string_view key : {"FontFile", "FontFile2", "FontFile3"})
    if (As<TPDFStream>(C.ResolveObject(descriptor->GetValue(key, false)))) return false;
  return true;
}

std::unique_ptr<TPDFFontRasterizer> TFontLoader::CharacterStandIn(const TPDFFontCollectionData& record) const {
  TPDFDictionary* descriptor = DescendantDescriptor();
  const auto* flagsValue = descriptor ? As<TPDFNumeric>(C.ResolveObject(descriptor->GetValue("Flags", false))) : nullptr;
  const int32_t flags = flagsValue ? ClampedInt(*flagsValue) : 0;
  // An installed face of the font's own name wins; otherwise one of the
  // script, in the style the descriptor gives.
  TPDFRasterizerFont face;
  C.MapBaseFontName(face, record.FontName, flags);
  const int32_t charset = CJKScriptCharset(record.CIDSystemInfo, EncodingName);
  if (face.Name == "Arial" || face.Name == "Courier" || face.Name == "Times New Roman") {
    const TPDFRasterizerFont script = CJKScriptFace(charset, flags);
    face.Name = script.Name;
  }
  if (charset != 0) face.Charset = charset;
  // The keys carry the code under a Unicode CMap, else its CID.
  auto characterOf = [characters = PredefinedCMapShowsCharacters(EncodingName),
                      collection = record.CIDSystemInfo](uint32_t number) -> char32_t {
    if (characters) return number;
    const char32_t character = FirstCharacter(PredefinedCIDToUnicode(collection, number));
    // CID 0 is the missing glyph, whatever character the table gives it.
    return number == 0 ? 0 : character;
  };
  return std::make_unique<TPDFCharacterStandIn>(face, characterOf, record.Vertical);
}

void TFontLoader::FallBackToSystemFont() {
  if (!C.LoadFontPrograms || Rasterizer) return;
  auto rasterizer = SystemFont(FontName);
  rasterizer->LoadWidthsByName(Names, Widths);
  Rasterizer = std::move(rasterizer);
}

void TFontLoader::ReadCIDWidths(bool heiseiTable) {
  const auto* dw = GetAs<TPDFNumeric>("DW");
  const int32_t defaultWidth = dw ? ClampedInt(*dw) : 1000;
  if (heiseiTable) {
    // One "Default" entry, the font's.
    CIDWidths = LoadHeiseiKakuGoWidths();
    CIDWidths->PutInteger(0, defaultWidth);
  } else {
    CIDWidths = ParseCIDWidths(GetAs<TPDFArray>("W"), defaultWidth, &C);
  }
  VerticalMetrics = TPDFVerticalMetrics::Read(GetAs<TPDFArray>("DW2"), GetAs<TPDFArray>("W2"),
                                              [&](TPDFObject* value) { return C.ResolveObject(value); });
}

void TFontLoader::ReadWidths() {
  if (Subtype == "CIDFontType0") {
    ReadCIDWidths(FontName.starts_with(kHeiseiKakuGo));
    return;
  }
  if (Subtype == "CIDFontType2") {
    ReadCIDWidths(false);
    TPDFObject* map = Dict->GetValue("CIDToGIDMap", false);
    if (As<TPDFStream>(C.ResolveObject(map))) CIDToGIDMap = C.ReadStream(map);
    return;
  }
  const auto* first = GetAs<TPDFNumeric>("FirstChar");
  const auto* last = GetAs<TPDFNumeric>("LastChar");
  auto* widths = GetAs<TPDFArray>("Widths");
  if (first && last) {
    FirstChar = ClampedInt(*first);
    LastChar = std::min(ClampedInt(*last), 255);
  }
  if (!first || !last || !widths) {
    TakeProgramWidths();
    return;
  }
  // The list speaks for every code: those it leaves out advance by the
  // descriptor's MissingWidth, whatever a standard font or an installed
  // face would give them.
  Widths.fill(MissingWidth);
  for (int32_t i = 0; i < widths->Count(); ++i) {
    const int64_t code = int64_t{FirstChar} + i;
    if (code > LastChar) break;
    if (code < 0) continue;
    const auto* width = As<TPDFNumeric>(C.ResolveObject(widths->GetItem(i)));
    const double value = width ? width->GetValue() : 0;
    Widths[static_cast<size_t>(code)] = std::isfinite(value) ? value : 0;
    GivenWidths.set(static_cast<size_t>(code));
  }
}

void TFontLoader::TakeProgramWidths() {
  auto* trueType = ProgramFormat == TPDFFontCollectionData::TProgramFormat::TrueType
                       ? dynamic_cast<const TPDFTrueTypeRasterizer2*>(Rasterizer.get())
                       : nullptr;
  if (trueType && (trueType->Parser().MaxpNumGlyphs() == 0 || trueType->Parser().AdvanceWidths().empty()))
    trueType = nullptr;
  // A Type 1 program's glyphs carry their widths, and so do a CFF
  // program's, or take its Private DICT's default.
  const bool charstrings = ProgramDecoder && (ProgramFormat == TPDFFontCollectionData::TProgramFormat::Type1 ||
                                              ProgramFormat == TPDFFontCollectionData::TProgramFormat::CFF);
  if (!charstrings && !trueType) return;
  // A code whose glyph the program lacks draws its ".notdef", or nothing,
  // and moves on by MissingWidth.
  const auto advanceOf = [&](const std::string& name) -> std::optional<double> {
    if (name.empty() || name == ".notdef") return std::nullopt;
    if (charstrings) return ProgramDecoder->GlyphAdvance(name);
    const int32_t glyph = trueType->GlyphIndexOfKey(name);
    return glyph > 0 ? std::optional<double>(trueType->Parser().GlyphAdvance(glyph)) : std::nullopt;
  };
  for (size_t code = 0; code < Names.size(); ++code) Widths[code] = advanceOf(Names[code]).value_or(MissingWidth);
}

void TFontLoader::NarrowStandIn(TPDFFontCollectionData& record) const {
  // Text set in the real font's widths overlaps when another face draws
  // wider glyphs: each such glyph is squeezed to its width. Narrower glyphs
  // keep their shape.
  if (StandIn == nullptr || record.Rasterizer.get() != StandIn) return;
  for (size_t code = 0; code < GivenWidths.size(); ++code) {
    const double given = record.Widths[code];
    if (!GivenWidths.test(code) || !(given > 0)) continue;
    const double own = StandIn->GlyphAdvanceOfKey(record.GlyphKeys[code]);
    // Half a percent is rounding in the widths, not another face.
    if (given < own * kNarrowingFrom) record.Narrowing[code] = given / own;
  }
}

TPDFFontCollectionData& TFontLoader::AppendRecord() {
  auto record = std::make_unique<TPDFFontCollectionData>();
  record->ObjectNumber = ObjectNumber;
  record->Widths = Widths;
  record->FontName = FontName;
  // A subset that never shows a space leaves its glyph out, while the
  // width list may still give code 32 the width of what the writer's own
  // encoding put there (TeX's visible space, half an em).
  record->SpaceGlyphMissing = ProgramDecoder && ProgramDecoder->FindCharString(Names[32]).empty();
  record->Rasterizer = std::move(Rasterizer);
  record->GlyphKeys = Names;
  record->CIDWidths = std::move(CIDWidths);
  record->IndexCIDWidths();
  record->Ascent = Ascent;
  record->Descent = Descent;
  record->FirstChar = FirstChar;
  record->LastChar = LastChar;
  record->CIDToGIDMap = std::move(CIDToGIDMap);
  record->VerticalMetrics = std::move(VerticalMetrics);
  record->CIDSystemInfo = CIDSystemInfo;
  record->Program = Program;
  record->ProgramFormat = ProgramFormat;
  C.Fonts.push_back(std::move(record));
  return *C.Fonts.back();
}

void TFontLoader::SetTextOfNames(TPDFFontCollectionData& record) {
  const TNamesText& text =
      CachedNamesText(Names, DingbatNames, DingbatNames || IsDingbatsFontName(FontName), Subtype == "Type3");
  record.AnsiText = text.AnsiText;
  record.UnicodeText = text.UnicodeText;
}

TGlyphNameMap TFontLoader::SymbolicTextNames() const {
  TGlyphNameMap names = BuildEncodingGlyphMap(EncodingId == feMacRoman ? feMacRoman : feWinAnsi);
  if (Differences) ApplyDifferences(names, Differences);
  return names;
}

void TFontLoader::SpacesBelow32(TPDFFontCollectionData& record) const {
  for (size_t code = 0; code < kFirstPrintable; ++code) {
    const bool named = !Names[code].empty() && Names[code] != ".notdef";
    if (named || !record.UnicodeText[code].empty()) continue;
    record.UnicodeText[code] = u" ";
    record.AnsiText[code] = " ";
  }
}

void TFontLoader::SetText(TPDFFontCollectionData& record) {
  TPDFObject* toUnicode = Dict ? Dict->GetValue("ToUnicode", false) : nullptr;
  const bool hasMap = As<TPDFStream>(C.ResolveObject(toUnicode)) != nullptr;
  TPDFToUnicode map;
  if (hasMap) map = ParseToUnicodeCMap(C.ReadStream(toUnicode));
  if (ToUnicode && hasMap) {
    record.OneByteCodes = map.OneByteCodes;
    record.ToUnicodeRanges = std::move(map.Ranges);
  }
  if (ToUnicode && HoldDifferences) Names = SymbolicTextNames();
  // The glyph names give every code of a simple font its text first; a map
  // that covers only some codes leaves the others theirs, code by code. A
  // Type 0 font has no glyph names of its own.
  if (!record.IsType0 || !hasMap) SetTextOfNames(record);
  if (hasMap) {
    // The font's own map names the text of its codes best (TeX fonts name
    // ligatures and quotes only there). Simple fonts drawn through their
    // glyph names keep the display characters of those names.
    const TPDFCMap& ranges = ToUnicode ? record.ToUnicodeRanges : map.Ranges;
    const TGlyphCharMap mapped = RangesToUnicodeText(ranges);
    const TGlyphNameMap mappedAnsi = ToUnicode ? RangesToAnsiText(ranges) : TGlyphNameMap{};
    const std::bitset<256> covered = RangesCoverBytes(ranges);
    for (size_t code = 0; code < mapped.size(); ++code) {
      if (!covered.test(code)) continue;
      record.UnicodeText[code] = mapped[code];
      if (ToUnicode) record.AnsiText[code] = mappedAnsi[code];
    }
  }
  if (ToUnicode && HoldDifferences) SpacesBelow32(record);
  // Codes that read as nothing at all read as themselves; glyph names
  // outside the Latin set (dingbats, Greek) have Unicode text only.
  const bool noText = std::all_of(record.AnsiText.begin(), record.AnsiText.end(),
                                  [](const std::string& text) { return text.empty(); }) &&
                      std::all_of(record.UnicodeText.begin(), record.UnicodeText.end(),
                                  [](const std::u16string& text) { return text.empty(); });
  if (!noText) return;
  for (int32_t c = 0; c < 256; ++c) {
    record.AnsiText[static_cast<size_t>(c)] = std::string(1, static_cast<char>(c));
    record.UnicodeText[static_cast<size_t>(c)] = std::u16string(1, static_cast<char16_t>(c));
  }
}

}  // namespace zarvel
