// A driver for hostile-input runs of the TrueType parser: it reads each font
// named on the command line (a .ttf, or a .ttc whose faces it also takes out
// one by one) and touches every glyph, every character map and every glyph
// name, then reads the directory again for a collection face cut at its
// header and rebased.
//
// Not part of the build and not a test, like ZarvelFuzzDriver.cpp: a crash, a
// sanitizer report, a hang or a memory blow-up is the finding; the harness
// (tools/fuzz/ZarvelFuzz.py --mode=truetype) runs it once per case with a time
// and memory limit. Build it against the sanitizer build of the engine:
//
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -I. tools/fuzz/ZarvelFontFuzzDriver.cpp
//       build/sanitize/libzarvel_engine.a -lcrypto -lz -lfontconfig -lfreetype -o build/sanitize/zarvel_font_fuzz
//
// The first argument may be --mode=truetype (the harness passes its mode on).
// With --mode=cmap each file is read as a binary CMap instead: every code of
// its sections looked up, and the file's bytes decoded as shown strings of
// every predefined CMap. --write-cmap-seeds DIR writes the built-in tables
// there as seeds. With --mode=tounicode each file is the text of a ToUnicode
// CMap, read and asked for every code, its byte tables built and its own
// bytes split into codes, both as a Type 0 font and as a simple one. With
// --mode=type1 each file is a Type 1 font file (.t1 with a binary or
// hexadecimal eexec part), loaded as a FontFile with its true segment lengths
// and with lying ones; with --mode=cff each file is a bare CFF font (name- or
// CID-keyed). Every glyph is then drawn, with the keys of the standard codes
// and "GID:" keys besides. With --mode=collection each file is a PDF file: every
// font dictionary in it is loaded into a font collection, programs included,
// and every code of every font is decoded, turned into text and drawn.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCMap.h"
#include "fonts/ZarvelCMapTables.h"
#include "fonts/ZarvelFontCollection.h"
#include "fonts/ZarvelTrueTypeCollection.h"
#include "fonts/ZarvelToUnicode.h"
#include "fonts/ZarvelTrueTypeParser.h"
#include "fonts/ZarvelType1.h"
#include "tools/fuzz/ZarvelFuzzFonts.h"

namespace {

using namespace zarvel;

uint64_t Touch(const TPDFTrueTypeParser& parser) {
  uint64_t sum = parser.GetHeader().UnitsPerEm + parser.Hhea().Ascender;
  for (const TPDFTTDirectoryEntry& entry : parser.Directory()) sum += entry.Offset + parser.FindTable(entry.TagText);
  for (int32_t i = -1; i <= parser.GlyphCount(); ++i) {
    const TPDFTTGlyphView glyph = parser.Glyph(i);
    for (const TPDFTTPoint& point : glyph.Points) sum += static_cast<uint32_t>(point.X ^ point.Y);
    for (uint8_t flag : glyph.Flags) sum += flag;
    for (uint16_t end : glyph.EndPtsOfContours) sum += end;
    for (const TPDFTTComponent& component : glyph.Components) sum += component.GlyphIndex + parser.Glyph(component.GlyphIndex).Points.size();
    sum += static_cast<uint32_t>(parser.GlyphAdvance(i));
  }
  for (int32_t i = -1; i <= parser.CmapSubtableCount(); ++i) {
    const TPDFTTEncodingRecord& record = parser.CmapSubtable(i);
    sum += parser.FindCmapSubtable(record.PlatformID, record.EncodingID);
    for (size_t k = 0; k < record.Codes.size(); ++k) sum += record.Codes[k] ^ record.Glyphs[k];
  }
  for (int32_t i = -1; i <= parser.GlyphNameCount(); ++i) sum += parser.GlyphIndexByName(parser.GlyphName(i));
  return sum;
}

uint64_t RunCase(const std::string& bytes) {
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  uint64_t sum = Touch(parser);
  const std::vector<uint32_t> faces = CollectionFaceOffsets(bytes);
  for (uint32_t face = 0; face < faces.size() && face < 16; ++face) {
    TPDFTrueTypeParser faceParser;
    faceParser.LoadFromString(ExtractCollectionFace(bytes, face));
    sum += Touch(faceParser);
    if (faces[face] >= bytes.size()) continue;
    std::string cut = bytes.substr(faces[face]);
    TPDFTrueTypeParser rebaser;
    rebaser.RebaseTableOffsets(cut, faces[face]);
    TPDFTrueTypeParser based;
    based.SetBaseOffset(faces[face]);
    based.LoadFromString(cut);
    sum += Touch(based);
  }
  return sum;
}

uint64_t RunCMapCase(const std::string& bytes) {
  TZarvelCMap cmap;
  TZarvelMemoryStream stream(bytes);
  uint64_t sum = cmap.LoadFromStream(stream) ? 1 : 0;
  for (const auto& section : cmap.Sections()) {
    for (uint32_t code : section->Codes()) {
      for (uint32_t length = 0; length <= 4; ++length) sum += cmap.GetValue(length, code) + cmap.GetText(length, code).size();
      sum += cmap.HasCode(section->CodeLength(), code + 1);
    }
  }
  for (const char* name : {"Identity-H", "90ms-RKSJ-H", "90msp-RKSJ-H", "UniJIS-UCS2-H", "Other"}) {
    std::vector<uint16_t> codes;
    PredefinedCMapDecode(name, bytes, codes);
    for (uint16_t code : codes) sum += PredefinedCMapToUnicode(name, "Adobe-Japan1-6", code).size();
  }
  return sum;
}

void WriteCMapSeeds(const std::string& folder) {
  const std::pair<const char*, std::string_view> tables[] = {
      {"japan1-unicode.cmap", AdobeJapan1UnicodeTable()},
      {"90ms-rksj-h.cmap", RKSJ90msTable()},
      {"90msp-rksj-h.cmap", RKSJ90mspTable()}};
  for (const auto& [name, data] : tables) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
}

uint64_t RunToUnicodeCase(const std::string& bytes) {
  static const std::vector<int32_t> kEveryCode = [] {
    std::vector<int32_t> codes;
    for (int32_t code = -1; code <= 0x10000; ++code) codes.push_back(code);
    return codes;
  }();
  return fuzz::ExerciseToUnicode(bytes, kEveryCode, bytes);
}

uint64_t DrawEveryGlyph(TPDFType1Decoder& decoder) {
  fuzz::TSumCanvas canvas;
  const TPDFMatrix matrix{0.01, 0, 0, 0.01, 1, 2};
  for (int32_t i = 0; i < decoder.GlyphNames.Count() && i < 70000; ++i) {
    const std::string key = decoder.GlyphNames.GetString(i);
    decoder.DrawGlyph(canvas, matrix, 0, 0, key);
    decoder.DrawGlyph(canvas, matrix, 3, 4, key);
  }
  for (const std::string& name : decoder.Encoding) decoder.DrawGlyph(canvas, matrix, 0, 0, name);
  for (int32_t gid = 0; gid < 300; ++gid) decoder.DrawGlyph(canvas, matrix, 0, 0, "GID:" + std::to_string(gid));
  return canvas.Sum + static_cast<uint64_t>(decoder.GetFontMatrixScale());
}

uint64_t RunType1Case(const std::string& bytes) {
  uint64_t sum = 0;
  fuzz::ForEachType1Load(bytes, true, [&sum](TPDFType1Decoder& decoder) { sum += DrawEveryGlyph(decoder); });
  return sum;
}

// Every font dictionary of the file through the collection, and every code
// of each drawn, decoded and turned into text.
uint64_t RunCollectionCase(const std::string& bytes) {
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(bytes)) return 0;
  TPDFFontCollection collection;
  collection.LoadFontPrograms = true;
  TPDFStructure& store = document.Store();
  fuzz::TSumCanvas canvas;
  const TPDFMatrix matrix{0.01, 0, 0, 0.01, 1, 2};
  std::string shown;
  for (int32_t code = 0; code < 256; ++code) shown.push_back(static_cast<char>(code));
  for (int32_t i = 0; i < document.GetObjectCount() && i < 5000; ++i) {
    TPDFIndObj* object = document.GetIndObj(i);
    auto* font = object ? As<TPDFDictionary>(object->GetObject()) : nullptr;
    if (font == nullptr || font->GetTypeName() != "Font") continue;
    collection.SelectFont(store.NewIndRef(object->ObjectNumber, object->Generation));
    TPDFFontCollectionData* record = collection.CurrentFont;
    if (record == nullptr) continue;
    for (const uint32_t code : collection.DecodeCharCodes(shown)) {
      canvas.Sum += collection.CharCodeToUnicode(code).size();
      if (record->Rasterizer) {
        record->Rasterizer->DrawGlyph(canvas, matrix, 0, 0, "CID:" + std::to_string(code));
        record->Rasterizer->DrawGlyph(canvas, matrix, 0, 0, record->GlyphKeys[code & 0xFF]);
      }
    }
    canvas.Sum += static_cast<uint64_t>(record->FontMatrixScale()) + record->GlyphOfCID(7);
  }
  return canvas.Sum;
}

uint64_t RunCFFCase(const std::string& bytes) {
  TPDFType1Decoder decoder;
  decoder.ParseTopDICT(bytes);
  return DrawEveryGlyph(decoder);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  uint64_t (*run)(const std::string&) = RunCase;
  if (argc > 2 && std::string_view(argv[1]) == "--write-cmap-seeds") {
    WriteCMapSeeds(argv[2]);
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]).starts_with("--mode=")) {
    first = 2;
    if (std::string_view(argv[1]) == "--mode=cmap") run = RunCMapCase;
    if (std::string_view(argv[1]) == "--mode=tounicode") run = RunToUnicodeCase;
    if (std::string_view(argv[1]) == "--mode=type1") run = RunType1Case;
    if (std::string_view(argv[1]) == "--mode=cff") run = RunCFFCase;
    if (std::string_view(argv[1]) == "--mode=collection") run = RunCollectionCase;
  }
  uint64_t sum = 0;
  for (int i = first; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sum += run(bytes);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(sum & 0xFF));
  return 0;
}
