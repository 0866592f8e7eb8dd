// Type 1 fonts from a PFM file and the PFB file beside it: the program is
// embedded whole as "FontFile", the widths and metrics come from the PFM.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelFiles.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelType1Files.h"

namespace zarvel {

namespace {

// Bit values of the font descriptor's Flags entry; DescriptorFlags sets exactly one of Symbolic
// and Nonsymbolic and adds the others as the PFM says.
constexpr int32_t kFlagFixedPitch = 1;
constexpr int32_t kFlagSerif = 2;
constexpr int32_t kFlagSymbolic = 4;
constexpr int32_t kFlagScript = 8;
constexpr int32_t kFlagNonsymbolic = 32;
constexpr int32_t kFlagItalic = 64;

// A program whose built-in encoding puts a glyph where StandardEncoding has
// another one (or none) draws its own character set: WinAnsiEncoding laid
// over it would pick the wrong glyphs.
bool HasOwnCharacterSet(const TPFBProgram& program) {
  // Only the clear-text part before the encrypted section is scanned; substr clamps a Length1
  // beyond the data to the whole data.
  const std::string_view clearText = std::string_view(program.Data).substr(0, static_cast<size_t>(program.Length1));
  const TGlyphNameMap builtIn = Type1BuiltInEncoding(clearText);
  const TGlyphNameMap standard = BuildEncodingGlyphMap(feStandard);
  // Codes the program leaves as .notdef do not count. A built-in encoding naming only "A" at 65,
  // as StandardEncoding does, keeps the font nonsymbolic; "alpha" at 97 makes it symbolic.
  for (size_t code = 0; code < builtIn.size(); ++code)
    if (builtIn[code] != ".notdef" && builtIn[code] != standard[code]) return true;
  return false;
}

int32_t DescriptorFlags(const TPFMInfo& metrics, bool symbolic) {
  // A fixed-pitch italic nonsymbolic font gives 32 | 1 | 64 = 97.
  int32_t flags = symbolic ? kFlagSymbolic : kFlagNonsymbolic;
  if (metrics.FixedPitch) flags |= kFlagFixedPitch;
  if (metrics.Serif) flags |= kFlagSerif;
  if (metrics.Script) flags |= kFlagScript;
  if (metrics.Italic) flags |= kFlagItalic;
  return flags;
}

}  // namespace

bool TPDFFont::MakeType1Font(std::u16string_view metricsFileName) {
  // The program must sit beside the metrics file under the same name with ".pfb"; if either file
  // is absent, no font is made.
  const std::u16string programFileName = WideChangeFileExt(metricsFileName, u".pfb");
  if (!WideFileExists(metricsFileName) || !WideFileExists(programFileName)) return false;
  TPFMInfo metrics;
  ReadPFMFile(metricsFileName, metrics);  // a failed header leaves zero metrics, and the font is still made
  TPFBProgram program;
  // Without a single segment there is no program to embed.
  if (!ReadPFBFile(programFileName, program) || program.Data.empty()) return false;

  // The name from the program's clear text wins; the PFM face name is used only when the program
  // gives none.
  BaseFont = program.FontName.empty() ? metrics.FaceName : program.FontName;
  FirstChar = metrics.FirstChar;
  LastChar = metrics.LastChar;

  // All segment data goes into one stream, and the three lengths let a reader split it back into
  // clear text, encrypted part and trailer.
  TPDFStream* stream = Structure->NewStream(program.Data, CompressFontFile);
  TPDFDictionary* streamDictionary = stream->Dictionary();
  streamDictionary->SetValue("Length1", Structure->NewNumeric(static_cast<double>(program.Length1)));
  streamDictionary->SetValue("Length2", Structure->NewNumeric(static_cast<double>(program.Length2)));
  streamDictionary->SetValue("Length3", Structure->NewNumeric(static_cast<double>(program.Length3)));
  // FontFile is left out of the descriptor below when this reference is null.
  TPDFIndRef* programRef = MakeIndirect(stream);
  // A symbolic PFM or a built-in encoding that departs from StandardEncoding makes the font
  // symbolic, which also leaves out the WinAnsiEncoding entry below.
  const bool symbolic = metrics.Symbolic || HasOwnCharacterSet(program);

  TPDFDictionary* descriptor = Structure->NewDictionary();
  descriptor->SetValue("Type", Structure->GetName("FontDescriptor"));
  descriptor->SetValue("FontName", Structure->GetName(BaseFont));
  descriptor->SetValue("FontBBox",
                       Structure->NewIntegerArray(std::vector<int32_t>{program.Llx, program.Lly, program.Urx, program.Ury}));
  descriptor->SetValue("Flags", Structure->NewNumeric(DescriptorFlags(metrics, symbolic)));
  descriptor->SetValue("MissingWidth", Structure->NewNumeric(750));
  descriptor->SetValue("StemV", Structure->NewNumeric(0));
  descriptor->SetValue("ItalicAngle", Structure->NewNumeric(metrics.ItalicAngle));
  descriptor->SetValue("CapHeight", Structure->NewNumeric(metrics.CapHeight));
  descriptor->SetValue("Ascent", Structure->NewNumeric(metrics.Ascent));
  descriptor->SetValue("Descent", Structure->NewNumeric(metrics.Descent));
  descriptor->SetValue("MaxWidth", Structure->NewNumeric(metrics.MaxWidth));
  descriptor->SetValue("AvgWidth", Structure->NewNumeric(metrics.AvgWidth));
  if (programRef) descriptor->SetValue("FontFile", programRef);
  TPDFIndRef* descriptorRef = MakeIndirect(descriptor);

  FontDict = Structure->NewDictionary();
  FontDict->SetValue("Type", Structure->GetName("Font"));
  FontDict->SetValue("Subtype", Structure->GetName("Type1"));
  FontDict->SetValue("BaseFont", Structure->GetName(BaseFont));
  if (!symbolic) FontDict->SetValue("Encoding", Structure->GetName("WinAnsiEncoding"));
  FontDict->SetValue("FirstChar", Structure->NewNumeric(FirstChar));
  FontDict->SetValue("LastChar", Structure->NewNumeric(LastChar));
  // Widths has one entry per code FirstChar..LastChar; when the PFM header failed, both are zero
  // and the array is empty.
  Widths = metrics.Widths;
  FontDict->SetValue("Widths", Structure->NewIntegerArray(Widths));
  if (descriptorRef) FontDict->SetValue("FontDescriptor", descriptorRef);

  Kind = TFontKind::Type1;
  Ascent = metrics.Ascent;
  Descent = metrics.Descent;
  // FontBox takes the corners in a different order from FontBBox: low x, high y, high x, low y.
  FontBox = {program.Llx, program.Ury, program.Urx, program.Lly};
  FontRef = MakeIndirect(FontDict);
  return true;
}

}  // namespace zarvel
