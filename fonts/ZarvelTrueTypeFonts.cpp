// Simple TrueType fonts from installed faces: the font dictionary, its
// descriptor and widths for the face's single-byte codes, WinAnsiEncoding or
// a Windows code page laid over it, the face's kerning pairs and, when asked,
// the font program itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCodePages.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelTrueTypeCollection.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

namespace {

// What a font name asks for: "Arial", "Times New Roman [Bold]", "Arial {1251}".
struct TTrueTypeRequest {
  std::string Face;
  bool Bold = false;
  bool Italic = false;
  bool HasCodePage = false;
  int32_t CodePage = 0;
};

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

TTrueTypeRequest ParseFontName(std::string_view fontName) {
  TTrueTypeRequest request;
  std::string name(fontName);
  const size_t open = name.find('{');
  const size_t close = open == std::string::npos ? std::string::npos : name.find('}', open);
  if (close != std::string::npos) {
    request.HasCodePage = true;
    request.CodePage = StrToIntDefA(std::string_view(name).substr(open + 1, close - open - 1), 0);
    name = std::string(TrimSpaces(std::string_view(name).substr(0, open)));
  }
  struct TStyle {
    std::string_view Suffix;
    bool Bold, Italic;
  };
  for (const TStyle& style : {TStyle{" [Bold]", true, false}, TStyle{" [Italic]", false, true},
                              TStyle{" [BoldItalic]", true, true}}) {
    if (name.size() >= style.Suffix.size() && name.ends_with(style.Suffix)) {
      name.resize(name.size() - style.Suffix.size());
      request.Bold = style.Bold;
      request.Italic = style.Italic;
      break;
    }
  }
  request.Face = std::move(name);
  return request;
}

// "FontName" and "BaseFont": the face name without its spaces, and the style
// when it is bold, italic or both.
std::string PostScriptStyleName(const TTrueTypeRequest& request) {
  std::string name;
  for (char c : request.Face)
    if (c != ' ') name += c;
  if (request.Bold && request.Italic) return name + ",BoldItalic";
  if (request.Bold) return name + ",Bold";
  if (request.Italic) return name + ",Italic";
  return name;
}

// The character each single-byte code shows. WinAnsiEncoding gives codes
// 128..159 the Windows-1252 characters (the euro, quotes, dashes), so they
// are measured as those; its undefined codes stay their own value. A code
// page's code that makes no character alone (a lead byte) has none.
std::vector<char32_t> CodeCharacters(const TTrueTypeRequest& request, int32_t first, int32_t last) {
  const TCodePageToUnicode* table = CodePageToUnicode(request.HasCodePage ? request.CodePage : 1252);
  std::vector<char32_t> characters;
  for (int32_t code = first; code <= last; ++code) {
    char32_t character = static_cast<char32_t>(code);
    if (table != nullptr) {
      const char16_t mapped = (*table)[static_cast<size_t>(code)];
      if (mapped != 0 || request.HasCodePage) character = mapped;
    }
    characters.push_back(character);
  }
  return characters;
}

// The face's kerning pairs between characters that codes of the font show,
// keyed by code pair and with the PDF's sign (positive draws closer).
std::vector<TKerningPair> CodeKerningPairs(const platform::TFontFaceKey& face, const TTrueTypeRequest& request) {
  const std::vector<char32_t> characters = CodeCharacters(request, 0, 255);
  std::vector<std::pair<char32_t, uint32_t>> codeOf;
  for (uint32_t code = 0; code < characters.size(); ++code)
    if (characters[code] != 0) codeOf.emplace_back(characters[code], code);
  std::sort(codeOf.begin(), codeOf.end());
  auto codesOf = [&](char32_t character) {
    return std::equal_range(codeOf.begin(), codeOf.end(), std::make_pair(character, uint32_t{0}),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  std::vector<TKerningPair> pairs;
  for (const platform::TFontKerningPair& pair : platform::FontKerningPairs(face)) {
    const auto [firstBegin, firstEnd] = codesOf(pair.First);
    const auto [secondBegin, secondEnd] = codesOf(pair.Second);
    for (auto first = firstBegin; first != firstEnd; ++first)
      for (auto second = secondBegin; second != secondEnd; ++second)
        pairs.push_back({first->second * 65536 + second->second, -pair.Amount});
  }
  std::sort(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) { return a.Key < b.Key; });
  return pairs;
}

// The face's program as a font file of its own: a collection member is
// written alone, with its own directory, since its tables may lie anywhere
// in the collection, even before its header.
std::string FaceProgram(const platform::TFontFaceKey& face, const platform::TFontProgram& program) {
  if (!program.IsCollection) return program.Bytes;
  return ExtractCollectionFace(program.Bytes, static_cast<uint32_t>(face.Index & 0xFFFF));
}

// Whether a simple font can carry the face's program. A TrueType program
// goes in FontFile2 and a CFF-flavoured OpenType one in FontFile3 under a
// Type 1 font, whose codes reach glyphs by name; CFF outlines keyed by CID
// have no names, and a Type 1 face (not an sfnt) fits neither stream. Such a
// face is named, not embedded, and the reader supplies it.
bool CarriedBySimpleFont(const platform::TFontProgram& program, const platform::TFontFaceMetrics& metrics) {
  switch (program.Kind) {
    case platform::TFontProgramKind::TrueType:
      return true;
    case platform::TFontProgramKind::OpenTypeCff:
      return !metrics.CidKeyed;
    case platform::TFontProgramKind::Other:
      return false;
  }
  return false;
}

// An installed face that matches a request, and its metrics.
struct TTrueTypeFace {
  platform::TFontFaceKey Key;
  platform::TFontFaceMetrics Metrics;
};

std::optional<TTrueTypeFace> MatchTrueTypeFace(const TTrueTypeRequest& request) {
  const int32_t charset = request.HasCodePage ? CodePageCharset(request.CodePage) : 1;
  const std::optional<platform::TFontMatch> match =
      platform::MatchFontFace({request.Face, request.Bold, request.Italic, charset});
  if (!match) return std::nullopt;
  std::optional<platform::TFontFaceMetrics> metrics = platform::FontFaceMetrics(match->Face);
  if (!metrics) return std::nullopt;
  return TTrueTypeFace{match->Face, std::move(*metrics)};
}

// The face's program, when a simple font can carry it.
std::optional<platform::TFontProgram> CarriedProgram(const TTrueTypeFace& face) {
  std::optional<platform::TFontProgram> program = platform::ReadFontProgram(face.Key);
  if (!program || !CarriedBySimpleFont(*program, face.Metrics)) return std::nullopt;
  return program;
}

}  // namespace

bool TPDFFont::MakeTrueTypeFont(std::string_view fontName, bool embed, bool embedRestricted, bool loadKerning) {
  BaseFont = std::string(fontName);
  const TTrueTypeRequest request = ParseFontName(fontName);
  const std::optional<TTrueTypeFace> face = MatchTrueTypeFace(request);
  if (!face) return false;
  if (embed && !face->Metrics.Embeddable && !embedRestricted) return false;

  KerningPairs = loadKerning ? CodeKerningPairs(face->Key, request) : std::vector<TKerningPair>{};
  CodePage = request.HasCodePage ? request.CodePage : 0;
  const std::optional<platform::TFontProgram> program = embed ? CarriedProgram(*face) : std::nullopt;
  const bool cffProgram = program && program->Kind == platform::TFontProgramKind::OpenTypeCff;
  Kind = program ? TFontKind::TrueTypeEmbedded : TFontKind::TrueType;
  TPDFIndRef* programRef = program ? EmbedTrueTypeProgram(face->Key, *program) : nullptr;

  const std::string postScriptName = PostScriptStyleName(request);
  TPDFIndRef* descriptorRef = MakeTrueTypeDescriptor(postScriptName, face->Metrics, programRef, cffProgram);
  CellAscent = face->Metrics.CellAscent;
  CellDescent = face->Metrics.CellDescent;
  MakeTrueTypeDictionary(postScriptName, cffProgram, request.HasCodePage);
  const int32_t first = face->Metrics.FirstChar, last = std::max(face->Metrics.LastChar, first);
  SetTrueTypeWidths(first, last, platform::CharacterAdvances(face->Key, CodeCharacters(request, first, last)));
  if (descriptorRef) FontDict->SetValue("FontDescriptor", descriptorRef);
  FontRef = MakeIndirect(FontDict);
  return true;
}

// The program as a font file stream: FontFile2 for TrueType outlines, an
// OpenType FontFile3 for CFF ones.
TPDFIndRef* TPDFFont::EmbedTrueTypeProgram(const platform::TFontFaceKey& face, const platform::TFontProgram& program) {
  const std::string data = FaceProgram(face, program);
  TPDFStream* stream = Structure->NewStream(data, CompressFontFile);
  if (program.Kind == platform::TFontProgramKind::OpenTypeCff)
    stream->Dictionary()->SetValue("Subtype", Structure->GetName("OpenType"));
  stream->Dictionary()->SetValue("Length1", Structure->NewNumeric(static_cast<double>(data.size())));
  return MakeIndirect(stream);
}

// The descriptor of the face's metrics, which the font keeps too (FontBox,
// Ascent, Descent), pointing at the program when there is one.
TPDFIndRef* TPDFFont::MakeTrueTypeDescriptor(const std::string& postScriptName,
                                             const platform::TFontFaceMetrics& metrics, TPDFIndRef* programRef,
                                             bool cffProgram) {
  TPDFDictionary* descriptor = Structure->NewDictionary();
  descriptor->SetValue("Type", Structure->GetName("FontDescriptor"));
  descriptor->SetValue("FontName", Structure->GetName(postScriptName));
  const platform::TFontBox& box = metrics.FontBox;
  descriptor->SetValue("FontBBox", Structure->NewIntegerArray(std::vector<int32_t>{box.Left, box.Bottom, box.Right, box.Top}));
  FontBox = {box.Left, box.Top, box.Right, box.Bottom};
  descriptor->SetValue("Flags", Structure->NewNumeric((metrics.FixedPitch ? 1 : 0) + (metrics.Symbol ? 4 : 32)));
  descriptor->SetValue("MissingWidth", Structure->NewNumeric(750));
  descriptor->SetValue("StemV", Structure->NewNumeric(0));
  descriptor->SetValue("ItalicAngle", Structure->NewNumeric(metrics.ItalicAngle / 10));
  Ascent = metrics.Ascent;
  Descent = -std::abs(metrics.Descent);
  descriptor->SetValue("CapHeight", Structure->NewNumeric(Ascent));
  descriptor->SetValue("Ascent", Structure->NewNumeric(Ascent));
  descriptor->SetValue("Descent", Structure->NewNumeric(Descent));
  descriptor->SetValue("MaxWidth", Structure->NewNumeric(metrics.MaxWidth));
  descriptor->SetValue("AvgWidth", Structure->NewNumeric(metrics.AverageWidth));
  if (programRef) descriptor->SetValue(cffProgram ? "FontFile3" : "FontFile2", programRef);
  return MakeIndirect(descriptor);
}

// FontDict with its type, name and encoding.
void TPDFFont::MakeTrueTypeDictionary(const std::string& postScriptName, bool cffProgram, bool withCodePage) {
  FontDict = Structure->NewDictionary();
  FontDict->SetValue("Type", Structure->GetName("Font"));
  // An OpenType program with CFF outlines may only stand under a Type 1 font:
  // readers take a TrueType font's program for glyf outlines and refuse it.
  FontDict->SetValue("Subtype", Structure->GetName(cffProgram ? "Type1" : "TrueType"));
  FontDict->SetValue("BaseFont", Structure->GetName(postScriptName));
  SetTrueTypeEncoding(withCodePage);
}

// The codes first..last and their widths, `advances` of the characters they
// show (a code without one is 0 wide).
void TPDFFont::SetTrueTypeWidths(int32_t first, int32_t last, std::vector<int32_t> advances) {
  FirstChar = first;
  LastChar = last;
  FontDict->SetValue("FirstChar", Structure->NewNumeric(FirstChar));
  FontDict->SetValue("LastChar", Structure->NewNumeric(LastChar));
  Widths = std::move(advances);
  Widths.resize(static_cast<size_t>(LastChar - FirstChar + 1), 0);
  FontDict->SetValue("Widths", Structure->NewIntegerArray(Widths));
}

// WinAnsiEncoding; or, for a code page, an encoding dictionary over it with
// the code page's Differences and a ToUnicode map of them, so that readers
// take the text back out in its own characters.
void TPDFFont::SetTrueTypeEncoding(bool withCodePage) {
  if (!withCodePage) {
    FontDict->SetValue("Encoding", Structure->GetName("WinAnsiEncoding"));
    return;
  }
  TPDFDictionary* encoding = Structure->NewDictionary();
  encoding->SetValue("Type", Structure->GetName("Encoding"));
  encoding->SetValue("BaseEncoding", Structure->GetName("WinAnsiEncoding"));
  FontDict->SetValue("Encoding", encoding);
  const std::string_view differencesText = CodePageDifferences(CodePage);
  if (differencesText.empty()) return;
  auto* differences = As<TPDFArray>(Structure->ParseObject(differencesText));
  if (differences == nullptr) return;
  encoding->SetValue("Differences", differences);
  TPDFStream* toUnicode = Structure->NewStream(MakeToUnicodeCMap(*differences), false);
  if (TPDFIndRef* ref = MakeIndirect(toUnicode)) FontDict->SetValue("ToUnicode", ref);
}

}  // namespace zarvel
