// Subset fonts: the characters a caller names, each a Type 3 glyph procedure
// drawn from the outline of an installed face, with widths, a Differences
// encoding and a ToUnicode map so that text comes back out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelGlyphPathWriter.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string HexDigits(uint32_t value, int32_t digits) {
  std::string text;
  for (int32_t shift = (digits - 1) * 4; shift >= 0; shift -= 4) text.push_back(kHexDigits[(value >> shift) & 0xF]);
  return text;
}

// llx, lly, urx, ury; starts inverted at (1000, 1000, 0, 0) as the glyph and
// font boxes always have, so a box is never smaller than that corner.
struct TBox {
  int32_t Left = 1000, Bottom = 1000, Right = 0, Top = 0;
  void Widen(const platform::TOutlinePoint& p) {
    const auto x = static_cast<int32_t>(std::nearbyint(p.X));
    const auto y = static_cast<int32_t>(std::nearbyint(p.Y));
    Left = std::min(Left, x), Bottom = std::min(Bottom, y);
    Right = std::max(Right, x), Top = std::max(Top, y);
  }
  void Widen(const TBox& other) {
    Left = std::min(Left, other.Left), Bottom = std::min(Bottom, other.Bottom);
    Right = std::max(Right, other.Right), Top = std::max(Top, other.Top);
  }
};

struct TSubsetRequest {
  std::string Face;
  bool Bold = false, Italic = false;
};

TSubsetRequest ParseSubsetName(std::string_view fontName) {
  TSubsetRequest request{std::string(fontName)};
  struct TStyle {
    std::string_view Suffix;
    bool Bold, Italic;
  };
  for (const TStyle& style : {TStyle{" [Bold]", true, false}, TStyle{" [Italic]", false, true},
                              TStyle{" [BoldItalic]", true, true}}) {
    if (!request.Face.ends_with(style.Suffix)) continue;
    request.Face.resize(request.Face.size() - style.Suffix.size());
    request.Bold = style.Bold, request.Italic = style.Italic;
    break;
  }
  return request;
}

// The code a character asks for: its byte in the Windows-1252 system code
// page when it is Latin-1 (the C1 controls have none there and become "?",
// as Windows converts them), else 255.
int32_t PreferredCode(char16_t unit) {
  if (unit > 255) return 255;
  if (unit >= 0x80 && unit <= 0x9F) return '?';
  return unit;
}

// Writes the outline through the path writer and returns its box. A
// quadratic segment is raised to the cubic that draws the same curve.
TBox DrawOutline(TGlyphPathWriter& writer, const platform::TGlyphOutline& outline) {
  TBox box;
  bool first = true;
  for (const platform::TOutlineContour& contour : outline.Contours) {
    if (first)
      writer.StartPath(contour.Start.X, contour.Start.Y);
    else
      writer.MovePath(contour.Start.X, contour.Start.Y);
    first = false;
    box.Widen(contour.Start);
    platform::TOutlinePoint current = contour.Start;
    for (const platform::TOutlineSegment& segment : contour.Segments) {
      const platform::TOutlinePoint& end = segment.End;
      switch (segment.Kind) {
        case platform::TOutlineSegmentKind::Line:
          writer.LineTo(end.X, end.Y);
          break;
        case platform::TOutlineSegmentKind::Quadratic: {
          const platform::TOutlinePoint& q = segment.Control1;
          writer.CurveTo(current.X + 2.0 / 3.0 * (q.X - current.X), current.Y + 2.0 / 3.0 * (q.Y - current.Y),
                         end.X + 2.0 / 3.0 * (q.X - end.X), end.Y + 2.0 / 3.0 * (q.Y - end.Y), end.X, end.Y);
          break;
        }
        case platform::TOutlineSegmentKind::Cubic:
          writer.CurveTo(segment.Control1.X, segment.Control1.Y, segment.Control2.X, segment.Control2.Y, end.X,
                         end.Y);
          break;
      }
      box.Widen(end);
      current = end;
    }
    writer.ClosePath();
  }
  writer.FillPath();
  return box;
}

std::string ToUnicodeHeader() {
  return "%!PS-Adobe-3.0 Resource-CMap\r"
         "/CIDInit /ProcSet findresource begin\n"
         "12 dict begin\n"
         "\n"
         "begincmap\n"
         "/CIDSystemInfo 3 dict dup begin\n"
         "/Registry (Adobe) def\n"
         "/Ordering () def\n"
         "/Supplement 0 def\n"
         "end def\n"
         "\n"
         "/CMapName /Adobe--000 def\n"
         "/CMapType 2 def\n"
         "\n"
         "/WMode 0 def\n"
         "\n"
         "1 begincodespacerange\n"
         "<00> <FF>\n"
         "endcodespacerange\n";
}

// The bfchar entries in sections of at most 50, then the trailer.
std::string ToUnicodeCMap(const std::vector<std::string>& entries) {
  constexpr size_t kSection = 50;
  std::string text = ToUnicodeHeader();
  for (size_t start = 0; start < entries.size(); start += kSection) {
    const size_t count = std::min(kSection, entries.size() - start);
    text += std::to_string(count) + " beginbfchar\n";
    for (size_t i = start; i < start + count; ++i) text += entries[i];
    text += "endbfchar\n";
  }
  text += "\nendcmap\nCMapName currentdict /CMap\ndefineresource pop\nend\nend";
  return text;
}

}  // namespace

bool TPDFFont::MakeSubsettedFont(std::string_view fontName, uint8_t charSet, std::u16string_view chars) {
  const TSubsetRequest request = ParseSubsetName(fontName);
  const std::optional<platform::TFontMatch> match =
      platform::MatchFontFace({request.Face, request.Bold, request.Italic, charSet});
  if (!match) return false;
  const platform::TFontFaceKey& face = match->Face;
  if (!NewGlyphPathWriter()) return false;

  TPDFDictionary* charProcs = Structure->NewDictionary();
  std::array<std::string, 256> names;
  std::array<int32_t, 256> widths{};
  TBox fontBox;
  for (const char16_t unit : chars) {
    std::unique_ptr<TGlyphPathWriter> writer = NewGlyphPathWriter();
    const std::optional<platform::TGlyphOutline> outline = platform::CharacterOutline(face, unit);
    TBox glyphBox;
    int32_t advance = 0;
    if (outline) {
      glyphBox = DrawOutline(*writer, *outline);
      advance = static_cast<int32_t>(std::nearbyint(outline->Advance));
    } else {
      advance = std::max(platform::CharacterAdvance(face, unit), 0);
    }
    fontBox.Widen(glyphBox);
    std::string procedure = std::to_string(advance) + " 0 " + std::to_string(glyphBox.Left) + " " +
                            std::to_string(glyphBox.Bottom) + " " + std::to_string(glyphBox.Right) + " " +
                            std::to_string(glyphBox.Top) + " d1\n";
    if (outline) procedure += writer->Content();
    const std::string name = "Zarvel" + HexDigits(unit, 4);
    if (TPDFIndRef* ref = MakeIndirect(Structure->NewStream(procedure, true))) charProcs->SetValue(name, ref);

    // A taken code passes the glyph to the highest free code; with every
    // code taken it keeps its procedure but gets no code.
    int32_t code = PreferredCode(unit);
    if (!names[static_cast<size_t>(code)].empty()) {
      code = 255;
      while (code >= 1 && !names[static_cast<size_t>(code)].empty()) --code;
      if (code == 0) code = -1;
    }
    if (code >= 0) {
      names[static_cast<size_t>(code)] = name;
      widths[static_cast<size_t>(code)] = advance;
    }
  }

  int32_t first = 0;
  while (first < 255 && names[static_cast<size_t>(first)].empty()) ++first;
  int32_t last = 255;
  while (last > first && names[static_cast<size_t>(last)].empty()) --last;
  FirstChar = first, LastChar = last;
  Widths.assign(widths.begin() + first, widths.begin() + last + 1);

  TPDFDictionary* encoding = Structure->NewDictionary();
  encoding->SetValue("Type", Structure->GetName("Encoding"));
  TPDFArray* differences = Structure->NewArray();
  encoding->SetValue("Differences", differences);
  std::vector<std::string> entries;
  for (int32_t code = first; code <= last; ++code) {
    const std::string& name = names[static_cast<size_t>(code)];
    if (name.empty()) continue;
    if (code == first || names[static_cast<size_t>(code - 1)].empty()) differences->Add(Structure->NewNumeric(code));
    differences->Add(Structure->NewName(name));
    std::string entry(1, '<');
    entry += HexDigits(static_cast<uint32_t>(code), 2);
    entry += "> <";
    entry.append(name, 6);
    entry += ">\n";
    entries.push_back(std::move(entry));
  }

  Kind = TFontKind::Subset;
  BaseFont = std::string(fontName);
  if (const std::optional<platform::TFontFaceMetrics> metrics = platform::FontFaceMetrics(face)) {
    Ascent = metrics->Ascent;
    Descent = -std::abs(metrics->Descent);
  }
  FontBox = {fontBox.Left, fontBox.Top, fontBox.Right, fontBox.Bottom};

  FontDict = Structure->NewDictionary();
  FontDict->SetValue("Type", Structure->GetName("Font"));
  FontDict->SetValue("Subtype", Structure->GetName("Type3"));
  FontDict->SetValue("FontBBox", Structure->NewIntegerArray(std::vector<int32_t>{fontBox.Left, fontBox.Bottom,
                                                                                  fontBox.Right, fontBox.Top}));
  TPDFArray* fontMatrix = Structure->NewArray();
  for (const double value : {0.001, 0.0, 0.0, 0.001, 0.0, 0.0}) fontMatrix->Add(Structure->NewNumeric(value));
  FontDict->SetValue("FontMatrix", fontMatrix);
  FontDict->SetValue("Encoding", encoding);
  FontDict->SetValue("CharProcs", charProcs);
  FontDict->SetValue("FirstChar", Structure->NewNumeric(FirstChar));
  FontDict->SetValue("LastChar", Structure->NewNumeric(LastChar));
  FontDict->SetValue("Widths", Structure->NewIntegerArray(Widths));

  TPDFStream* toUnicode = Structure->NewStream(ToUnicodeCMap(entries), true);
  TPDFDictionary* cmapDict = toUnicode->Dictionary();
  cmapDict->SetValue("Type", Structure->GetName("CMap"));
  cmapDict->SetValue("CMapName", Structure->GetName("Adobe--000"));
  TPDFDictionary* systemInfo = Structure->NewDictionary();
  systemInfo->SetValue("Registry", Structure->NewString("Adobe", false));
  systemInfo->SetValue("Ordering", Structure->NewString("", false));
  systemInfo->SetValue("Supplement", Structure->NewNumeric(0));
  cmapDict->SetValue("CIDSystemInfo", systemInfo);
  cmapDict->SetValue("WMode", Structure->NewNumeric(0));
  if (TPDFIndRef* ref = MakeIndirect(toUnicode)) FontDict->SetValue("ToUnicode", ref);
  FontRef = MakeIndirect(FontDict);
  return true;
}

}  // namespace zarvel
