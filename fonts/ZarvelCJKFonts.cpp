// The library's Japanese font: HeiseiKakuGo-W5 through the CMap
// UniJIS-UCS2-H, never embedded, so that text is shown as UCS-2 codes and
// every reader with Japanese fonts draws it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCMapTables.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

constexpr std::string_view kCJKBaseFont = "HeiseiKakuGo-W5";
constexpr std::string_view kCJKCMap = "UniJIS-UCS2-H";
constexpr std::array<std::string_view, 4> kStyleSuffixes = {"", ",Bold", ",BoldItalic", ",Italic"};
// Panose classification of the face: a sans serif, Japanese.
constexpr std::string_view kPanose{"\x08\x01\x02\x0B\x06\x00\x00\x00\x00\x00\x00\x00", 12};

}  // namespace

bool TPDFFont::MakeCJKFont(int32_t style) {
  // Styles 1 to 4 pick no suffix, Bold, BoldItalic and Italic; any other style is plain. Style 2
  // names the Type 0 font HeiseiKakuGo-W5-UniJIS-UCS2-H,Bold and the CIDFont HeiseiKakuGo-W5,Bold.
  const std::string_view suffix = kStyleSuffixes[static_cast<size_t>(style >= 1 && style <= 4 ? style - 1 : 0)];
  const std::string styledName = std::string(kCJKBaseFont) + std::string(suffix);
  // BaseFont keeps the name without the CMap or the style.
  BaseFont = std::string(kCJKBaseFont);

  FontDict = Structure->NewDictionary();
  FontRef = MakeIndirect(FontDict);
  FontDict->SetValue("Type", Structure->GetName("Font"));
  TPDFDictionary* descendant = Structure->NewDictionary();
  TPDFIndRef* descendantRef = MakeIndirect(descendant);
  // Without a reference, the Type 0 font gets no DescendantFonts entry.
  if (descendantRef) FontDict->SetValue("DescendantFonts", Structure->NewArrayOf(std::vector<TPDFObject*>{descendantRef}));
  FontDict->SetValue("BaseFont",
                     Structure->NewName(std::string(kCJKBaseFont) + "-" + std::string(kCJKCMap) + std::string(suffix)));
  FontDict->SetValue("Subtype", Structure->GetName("Type0"));
  FontDict->SetValue("Encoding", Structure->GetName(kCJKCMap));

  descendant->SetValue("Type", Structure->GetName("Font"));
  // CIDs that the W array leaves out are 1000 units wide.
  descendant->SetValue("DW", Structure->NewNumeric(1000));
  TPDFDictionary* systemInfo = Structure->NewDictionary();
  // Registry, Ordering and Supplement name the Adobe-Japan1 collection at supplement 4, whose CIDs
  // the CMap produces.
  systemInfo->SetValue("Supplement", Structure->NewNumeric(4));
  systemInfo->SetValue("Ordering", Structure->NewString("Japan1", false));
  systemInfo->SetValue("Registry", Structure->NewString("Adobe", false));
  descendant->SetValue("CIDSystemInfo", systemInfo);

  TPDFDictionary* descriptor = Structure->NewDictionary();
  descendant->SetValue("FontDescriptor", descriptor);
  descendant->SetValue("BaseFont", Structure->NewName(styledName));
  descendant->SetValue("Subtype", Structure->GetName("CIDFontType0"));
  descendant->SetValue("W", Structure->ParseObject(HeiseiKakuGoCIDWidths()));

  CJKWidths = std::string(HeiseiKakuGoWidths());

  descriptor->SetValue("Type", Structure->GetName("FontDescriptor"));
  descriptor->SetValue("Ascent", Structure->NewNumeric(752));
  descriptor->SetValue("CapHeight", Structure->NewNumeric(737));
  descriptor->SetValue("Descent", Structure->NewNumeric(-221));
  // Flags 4 sets only the Symbolic bit.
  descriptor->SetValue("Flags", Structure->NewNumeric(4));
  descriptor->SetValue("FontBBox", Structure->NewIntegerArray(std::vector<int32_t>{-92, -250, 1010, 922}));
  descriptor->SetValue("FontName", Structure->NewName(styledName));
  descriptor->SetValue("ItalicAngle", Structure->NewNumeric(0));
  // Bold styles get the heavier stem.
  descriptor->SetValue("StemV", Structure->NewNumeric(suffix.find("Bold") != std::string_view::npos ? 140 : 80));
  descriptor->SetValue("XHeight", Structure->NewNumeric(553));
  TPDFDictionary* styleDict = Structure->NewDictionary();
  styleDict->SetValue("Panose", Structure->NewString(kPanose, true));
  descriptor->SetValue("Style", styleDict);

  // The font's own metrics, for measuring and placing text, are the face's
  // rather than the descriptor's.
  Ascent = 880;
  Descent = -120;
  FontBox = {-92, 922, 1010, -250};
  Kind = TFontKind::CJK;
  // Always succeeds.
  return true;
}

}  // namespace zarvel
