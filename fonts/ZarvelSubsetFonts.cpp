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

// A character's glyph procedure: its advance and box set by d1, then the
// outline (none for a character the face has no outline for).
struct TGlyphProcedure {
  std::string Content;
  int32_t Advance = 0;
  TBox Box;
};

TGlyphProcedure DrawGlyphProcedure(TGlyphPathWriter& writer, const platform::TFontFaceKey& face, char16_t unit) {
  TGlyphProcedure glyph;
  const std::optional<platform::TGlyphOutline> outline = platform::CharacterOutline(face, unit);
  if (outline) {
    glyph.Box = DrawOutline(writer, *outline);
    glyph.Advance = static_cast<int32_t>(std::nearbyint(outline->Advance));
  } else {
    glyph.Advance = std::max(platform::CharacterAdvance(face, unit), 0);
  }
  // A glyph without points (a space) keeps the box's start corners.
  glyph.Content = std::to_string(glyph.Advance) + " 0 " + std::to_string(glyph.Box.Left) + " " +
                  std::to_string(glyph.Box.Bottom) + " " + std::to_string(glyph.Box.Right) + " " +
                  std::to_string(glyph.Box.Top) + " d1\n";
  if (outline) glyph.Content += writer.Content();
  return glyph;
}

// The codes of a subset font: each glyph's name and width at its code.
class TSubsetCodes {
public:
  // A taken code passes the glyph to the highest free code; with every code
  // taken it keeps its procedure but gets no code.
  void Place(char16_t unit, const std::string& name, int32_t advance) {
    int32_t code = PreferredCode(unit);
    if (!fNames[size_t(code)].empty()) {
      code = 255;
      while (code >= 1 && !fNames[size_t(code)].empty()) --code;
      if (code == 0) return;
    }
    fNames[size_t(code)] = name;
    fWidths[size_t(code)] = advance;
  }

  // The range from the first code used to the last (0..0 with none).
  int32_t First() const {
    int32_t first = 0;
    while (first < 255 && fNames[size_t(first)].empty()) ++first;
    return first;
  }
  int32_t Last() const {
    const int32_t first = First();
    int32_t last = 255;
    while (last > first && fNames[size_t(last)].empty()) --last;
    return last;
  }
  std::vector<int32_t> Widths() const { return {fWidths.begin() + First(), fWidths.begin() + Last() + 1}; }

  // The Differences encoding naming each code's glyph.
  TPDFDictionary* Encoding(TPDFStructure& structure) const {
    TPDFDictionary* encoding = structure.NewDictionary();
    encoding->SetValue("Type", structure.GetName("Encoding"));
    TPDFArray* differences = structure.NewArray();
    encoding->SetValue("Differences", differences);
    const int32_t first = First(), last = Last();
    for (int32_t code = first; code <= last; ++code) {
      if (fNames[size_t(code)].empty()) continue;
      if (code == first || fNames[size_t(code - 1)].empty()) differences->Add(structure.NewNumeric(code));
      differences->Add(structure.NewName(fNames[size_t(code)]));
    }
    return encoding;
  }

  // The bfchar entries of the ToUnicode map: each code to the character
  // its glyph's name ends in.
  std::vector<std::string> ToUnicodeEntries() const {
    std::vector<std::string> entries;
    const int32_t first = First(), last = Last();
    for (int32_t code = first; code <= last; ++code) {
      const std::string& name = fNames[size_t(code)];
      if (name.empty()) continue;
      entries.push_back("<" + HexDigits(static_cast<uint32_t>(code), 2) + "> <" + name.substr(6) + ">\n");
    }
    return entries;
  }

private:
  std::array<std::string, 256> fNames;
  std::array<int32_t, 256> fWidths{};
};

// The ToUnicode stream of the entries, a CMap of one-byte codes.
TPDFStream* NewToUnicodeStream(TPDFStructure& structure, const std::vector<std::string>& entries) {
  TPDFStream* toUnicode = structure.NewStream(ToUnicodeCMap(entries), true);
  TPDFDictionary* cmapDict = toUnicode->Dictionary();
  cmapDict->SetValue("Type", structure.GetName("CMap"));
  cmapDict->SetValue("CMapName", structure.GetName("Adobe--000"));
  TPDFDictionary* systemInfo = structure.NewDictionary();
  systemInfo->SetValue("Registry", structure.NewString("Adobe", false));
  systemInfo->SetValue("Ordering", structure.NewString("", false));
  systemInfo->SetValue("Supplement", structure.NewNumeric(0));
  cmapDict->SetValue("CIDSystemInfo", systemInfo);
  cmapDict->SetValue("WMode", structure.NewNumeric(0));
  return toUnicode;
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
  TSubsetCodes codes;
  TBox fontBox;
  for (const char16_t unit : chars) {
    std::unique_ptr<TGlyphPathWriter> writer = NewGlyphPathWriter();
    const TGlyphProcedure glyph = DrawGlyphProcedure(*writer, face, unit);
    fontBox.Widen(glyph.Box);
    const std::string name = "Zarvel" + HexDigits(unit, 4);
    if (TPDFIndRef* ref = MakeIndirect(Structure->NewStream(glyph.Content, true))) charProcs->SetValue(name, ref);
    codes.Place(unit, name, glyph.Advance);
  }
  FirstChar = codes.First(), LastChar = codes.Last();
  Widths = codes.Widths();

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
  FontDict->SetValue("Encoding", codes.Encoding(*Structure));
  FontDict->SetValue("CharProcs", charProcs);
  FontDict->SetValue("FirstChar", Structure->NewNumeric(FirstChar));
  FontDict->SetValue("LastChar", Structure->NewNumeric(LastChar));
  FontDict->SetValue("Widths", Structure->NewIntegerArray(Widths));
  if (TPDFIndRef* ref = MakeIndirect(NewToUnicodeStream(*Structure, codes.ToUnicodeEntries())))
    FontDict->SetValue("ToUnicode", ref);
  FontRef = MakeIndirect(FontDict);
  return true;
}

}  // namespace zarvel
