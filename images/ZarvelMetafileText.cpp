// Metafile font and text records: fonts made from installed faces, their
// selection, and text runs placed by alignment, escapement and advances.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ZarvelUnicode.h"
#include "core/ZarvelUtils.h"
#include "fonts/ZarvelCodePages.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"
#include "images/ZarvelMetafile.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
// ETO_OPAQUE among a text record's options.
constexpr uint32_t kOpaqueRectangle = 0x2;

// Windows-1252, the code page text records are narrowed to.
char ToCodePage1252(char16_t c) {
  static const std::map<char16_t, char> reverse = [] {
    std::map<char16_t, char> map;
    if (const TCodePageToUnicode* table = CodePageToUnicode(1252))
      for (int code = 255; code >= 0; --code) map[(*table)[static_cast<size_t>(code)]] = static_cast<char>(code);
    return map;
  }();
  if (c < 0x80) return static_cast<char>(c);
  const auto found = reverse.find(c);
  return found != reverse.end() ? found->second : '?';
}

std::string NarrowTo1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += ToCodePage1252(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The name the font maker reads: it takes one style suffix.
std::string MakerName(std::string_view name) {
  std::string maker(name);
  const std::string both = " [Bold] [Italic]";
  if (maker.ends_with(both)) maker.replace(maker.size() - both.size(), both.size(), " [BoldItalic]");
  return maker;
}

// Symbol, a face every system has in one layout, is drawn with PDF's
// standard Symbol font: its built-in encoding puts each code where the
// Windows face has it (A is Alpha) and every reader has it, while an
// installed stand-in became a Latin-encoded TrueType font whose codes
// readers drew as Latin letters, or not at all.
bool IsSymbolFace(std::string_view name) {
  return EqualNoCase(name.substr(0, name.find(" [")), "Symbol");
}

std::u16string ReadUtf16(const TEmfRecord& record, size_t offset, size_t count) {
  std::u16string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) text += static_cast<char16_t>(record.U16(offset + 2 * i));
  return text;
}

}  // namespace

std::vector<std::string>& TPDFMetafile::InstalledFonts() {
  if (!fInstalledFonts) fInstalledFonts = platform::InstalledFontFamilyNames();
  return *fInstalledFonts;
}

// Installed: a family fontconfig lists, or one its configuration gives a
// metric-compatible stand-in for (Arial, Times New Roman, Courier New).
bool TPDFMetafile::IsInstalled(std::string_view face) {
  const auto cached = fInstalledCache.find(face);
  if (cached != fInstalledCache.end()) return cached->second;
  bool installed = false;
  for (const std::string& family : InstalledFonts())
    if (EqualNoCase(family, face)) installed = true;
  if (!installed) {
    const auto match = platform::MatchFontFace({std::string(face), false, false, 1});
    installed = match && match->Exact;
  }
  fInstalledCache.emplace(std::string(face), installed);
  return installed;
}

std::optional<size_t> TPDFMetafile::FindFont(std::string_view name) const {
  for (size_t i = 0; i < fLists->Fonts.size(); ++i)
    if (fLists->Fonts[i].Name == name) return i;
  return std::nullopt;
}

std::optional<size_t> TPDFMetafile::MakeFont(std::string_view name) {
  auto font = std::make_unique<TPDFFont>(*fStructure, "ZarvelF" + NewUniqueId());
  const bool made = IsSymbolFace(name) ? font->MakeStandardFont("Symbol", sfSymbol) != nullptr
                                       : font->MakeTrueTypeFont(MakerName(name), false, true, false);
  if (!made) return std::nullopt;
  fLists->Fonts.push_back({std::string(name), std::move(font)});
  return fLists->Fonts.size() - 1;
}

const TMetafileFont* TPDFMetafile::CurrentFont() const {
  return fCurrentFont && *fCurrentFont < fLists->Fonts.size() ? &fLists->Fonts[*fCurrentFont] : nullptr;
}

// The em a logical font's height gives under the mapping in force. As on
// Windows, a negative height is the em itself and a positive one the whole
// character cell, ascent and descent together.
double TPDFMetafile::FontSize(const TPDFFont& font, double height) const {
  const double size = ScaleLength(std::round(std::fabs(height)));
  return height > 0 && font.CellHeight() > 0 ? size * 1000 / font.CellHeight() : size;
}

void TPDFMetafile::SetPainterFont(size_t index, double height) {
  if (index >= fLists->Fonts.size()) return;
  const TMetafileFont& font = fLists->Fonts[index];
  fFontHeight = height;
  fPainter.SetFontState({font.Font.get(), 0, font.Font->ResourceName}, FontSize(*font.Font, height));
}

// EXTCREATEFONTINDIRECTW: index 8, then LOGFONTW: height 12, escapement 20,
// weight 28, italic 32, underline 33, character set 35, face 40.
void TPDFMetafile::DoCreateFont(const TEmfRecord& record) {
  if (!record.Has(0, 104)) return Log(" damaged font");
  std::u16string wide = ReadUtf16(record, 40, 32);
  wide.resize(std::min(wide.size(), wide.find(u'\0')));
  // Compared as UTF-8, so faces outside Latin-1 keep their names.
  const std::string face = UnicodeToUtf8(wide);
  std::string name = IsSymbolFace(face) ? "Symbol" : IsInstalled(face) && !face.empty() ? face : "Arial";
  if (record.I32(28) >= 600) name += " [Bold]";
  if (record.U8(32) != 0) name += " [Italic]";
  if (!FindFont(name)) MakeFont(name);
  const int32_t height = record.I32(12);
  AddOrReplace(fFontTable, record.U32(8),
               name + "|" + (record.U8(33) != 0 ? "T" : "F") + "|" + std::to_string(height) + "|" +
                   (record.U8(35) == 2 ? "1" : "0") + "|" + std::to_string(record.I32(20)));
}

void TPDFMetafile::SelectFontEntry(const std::string& text) {
  // Its own fields are strings: strtol and strtod need their ends.
  std::vector<std::string> fields;
  for (std::string_view field : EntryFields(text)) fields.emplace_back(field);
  if (fields.size() < 5) return;
  fFontUnderline = fields[1] == "T";
  fFontSymbol = fields[3] != "0";
  fFontEscapement = static_cast<int32_t>(std::strtol(fields[4].c_str(), nullptr, 10));
  const double height = std::strtod(fields[2].c_str(), nullptr);
  std::optional<size_t> font = FindFont(fields[0]);
  if (!font && !fLists->Fonts.empty()) font = 0;
  if (!font) return;
  fCurrentFont = font;
  SetPainterFont(*font, height);
}

void TPDFMetafile::SelectFont(std::string_view face, bool bold, double height, bool italic) {
  std::string name(face);
  if (bold) name += " [Bold]";
  if (italic) name += " [Italic]";
  std::optional<size_t> font = FindFont(name);
  if (!font) {
    font = MakeFont(name);
    // A face the maker cannot make falls back to the first font there is,
    // or to none.
    if (!font && !fLists->Fonts.empty()) font = 0;
    if (!font) return;
    AddOrReplace(fFontTable, 0, name + "|0|" + std::to_string(height) + "|0|0");
  }
  fCurrentFont = font;
  SetPainterFont(*font, height);
}

// Glyph indices back to the characters they show, through the face's
// character map over Windows-1252.
std::string TPDFMetafile::GlyphsToText(std::u16string_view glyphs) {
  const TMetafileFont* font = CurrentFont();
  if (font == nullptr) return {};
  auto& codes = fGlyphCodes[font->Font.get()];
  if (codes.empty()) {
    const std::string& name = font->Name;
    const bool bold = name.find(" [Bold]") != std::string::npos;
    const bool italic = name.find(" [Italic]") != std::string::npos;
    std::string face = name.substr(0, name.find(" ["));
    const auto match = platform::MatchFontFace({face, bold, italic, 1});
    const TCodePageToUnicode* table = CodePageToUnicode(1252);
    if (match && table)
      for (int code = 255; code >= 32; --code) {
        const uint32_t glyph = platform::GlyphIndexOfCharacter(match->Face, (*table)[static_cast<size_t>(code)]);
        if (glyph != 0) codes[glyph] = static_cast<char>(code);
      }
    codes[0] = '?';  // built once, even for a face without a map
  }
  std::string text;
  for (char16_t g : glyphs) {
    const auto found = codes.find(g);
    text += found != codes.end() && g != 0 ? found->second : '?';
  }
  return text;
}

// One EMRTEXT at `at` (the reference point); the string and advance offsets
// count from the record's start.
void TPDFMetafile::TextEntry(const TEmfRecord& record, size_t at, bool wide) {
  const int32_t x = record.I32(at), y = record.I32(at + 4);
  const int64_t count = record.U32(at + 8);
  const uint32_t stringOffset = record.U32(at + 12), options = record.U32(at + 16);
  const uint32_t advanceOffset = record.U32(at + 36);
  if ((options & kOpaqueRectangle) != 0) FillOpaqueRectangle(record, at + 20);
  if (count <= 0) return;
  if (!record.HasArray(stringOffset, count, wide ? 2 : 1)) return Log(" damaged text");
  std::vector<double> advances;
  if (advanceOffset != 0 && UseCharacterAdvances == 1) {
    if (!record.HasArray(advanceOffset, count, 4)) return Log(" damaged text");
    advances.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
      advances.push_back(ScaleLength(record.I32(advanceOffset + 4 * static_cast<size_t>(i))));
  }
  const bool glyphIndices = (options & 0x10) != 0;
  std::string text;
  if (!wide) {
    text = std::string(record.Slice(stringOffset, static_cast<size_t>(count)));
    if (glyphIndices) {
      std::u16string glyphs(text.begin(), text.end());
      for (size_t i = 0; i < text.size(); ++i) glyphs[i] = static_cast<uint8_t>(text[i]);
      text = GlyphsToText(glyphs);
    }
  } else {
    const std::u16string chars = ReadUtf16(record, stringOffset, static_cast<size_t>(count));
    if (glyphIndices)
      text = GlyphsToText(chars);
    else if (fFontSymbol)
      for (char16_t c : chars) text += static_cast<char>(c & 0xFF);
    else
      text = NarrowTo1252(chars);
  }
  OutputText(x, y, advances, text);
}

// EXTTEXTOUTA/W: the EMRTEXT starts at 36. A record without characters
// still fills its opaque rectangle.
void TPDFMetafile::DoExtTextOut(const TEmfRecord& record, bool wide) {
  if (!record.Has(0, 76)) return Log(" damaged text");
  if (!wide && !fCurrentFont) SelectFont("Ms Sans Serif", false, -8, false);
  const int32_t count = record.I32(44);
  if (count < 0) return;
  if (count > 0 && !fCurrentFont) SelectFont("Ms Sans Serif", false, -8, false);
  TextEntry(record, 36, wide);
}

void TPDFMetafile::DoPolyTextOut(const TEmfRecord& record, bool wide) {
  if (!record.Has(0, 40)) return Log(" damaged text");
  if (!fCurrentFont) SelectFont("Ms Sans Serif", false, -8, false);
  const int64_t strings = record.I32(36);
  if (!record.HasArray(40, strings, 40)) return Log(" damaged text");
  for (int64_t i = 0; i < strings; ++i) TextEntry(record, 40 + static_cast<size_t>(i) * 40, wide);
  Log(wide ? " EMR_POLYTEXTOUTW to be verified" : " EMR_POLYTEXTOUTA to be verified");
}

// SMALLTEXTOUT: x 8, y 12, count 16, options 20; the text at 52, or at 36
// without the clip rectangle (option 0x100).
void TPDFMetafile::DoSmallTextOut(const TEmfRecord& record) {
  if (!record.Has(0, 36)) return Log(" damaged text");
  const int64_t count = record.U32(16);
  const uint32_t options = record.U32(20);
  const bool hasRectangle = (options & 0x100) == 0;
  if (hasRectangle && (options & kOpaqueRectangle) != 0) FillOpaqueRectangle(record, 36);
  if (count == 0) return;
  const size_t at = hasRectangle ? 52 : 36;
  const bool bytes = (options & 0x200) != 0;
  if (!record.HasArray(at, count, bytes ? 1 : 2)) return Log(" damaged text");
  const std::string text = bytes ? std::string(record.Slice(at, static_cast<size_t>(count)))
                                 : NarrowTo1252(ReadUtf16(record, at, static_cast<size_t>(count)));
  OutputText(record.I32(8), record.I32(12), {}, text);
}

// GDI paints the rectangle before the text, in either background mode:
// records with no characters at all are how programs paint solid cells and
// page backgrounds. Inside a path bracket nothing is painted.
void TPDFMetafile::FillOpaqueRectangle(const TEmfRecord& record, size_t at) {
  if (fInPath || !record.Has(at, 16)) return;
  const double left = record.I32(at), top = record.I32(at + 4);
  const double right = record.I32(at + 8), bottom = record.I32(at + 12);
  if (left == right || top == bottom) return;
  const std::string before = fPainter.FillColorText();
  const auto rgb = ColorComponents(fBackgroundColor);
  fPainter.SetFillColor(rgb[0], rgb[1], rgb[2]);
  if (Turned()) {
    fPainter.DiscardPath();
    AddBoxToPath(left, top, right, bottom);
    fPainter.DrawPath(true, false);
  } else {
    fPainter.DrawBox(TransformX(left, top), TransformY(left, top), ScaleWidth(right - left), ScaleHeight(bottom - top),
                     true, false);
  }
  fPainter.SetFillColorText(before);
}

double TPDFMetafile::TextAngle() const {
  if (!Turned()) return fFontEscapement;
  // The escapement's direction in logical space (y runs down there), mapped.
  const double e = fFontEscapement / 10.0 / kDegreesPerRadian;
  const double dx = std::cos(e), dy = -std::sin(e);
  return std::atan2(dx * fMatrix.M12 + dy * fMatrix.M22, dx * fMatrix.M11 + dy * fMatrix.M21) * kDegreesPerRadian * 10;
}

void TPDFMetafile::OutputText(int32_t x, int32_t y, std::span<const double> advances, std::string_view text) {
  if (text.empty()) return;
  RefreshTextFont();
  const std::string replacedTextColor = SetTextRenderMode();
  SetTextBackground();
  SetTextUnderline();
  // TA_UPDATECP: the text starts at the current position, not the record's
  // reference point, and moves it past its end.
  const bool fromCurrentPoint = (fTextAlign & 1) != 0;
  if (fromCurrentPoint) {
    x = fCurrentPointLogical[0];
    y = fCurrentPointLogical[1];
  }
  const int32_t alignment = (fTextAlign & 6) == 6 ? 1 : (fTextAlign & 2) == 2 ? 2 : 0;
  if (fPainter.TextState().TextAlignment != alignment) fPainter.SetTextAlignment(alignment);
  const double drop = BaselineDrop();
  const double angle = TextAngle();
  const double turn = angle / 10 / kDegreesPerRadian;
  const TPoint anchor = Map(x, y);
  fPainter.DrawAngledText(text, anchor.X + drop * std::sin(turn), anchor.Y - drop * std::cos(turn), angle, advances);
  if (fromCurrentPoint) MoveCurrentPointPast(x, y, text);
  if (!replacedTextColor.empty())
    fPainter.SetTextColorText(replacedTextColor, fPainter.TextState().UnderlineColorText);
}

// A font's height is in the logical units of the moment the text is drawn:
// a world transform set after the font was selected counts.
void TPDFMetafile::RefreshTextFont() {
  const TMetafileFont* font = CurrentFont();
  if (font == nullptr) return;
  const double size = FontSize(*font->Font, fFontHeight);
  if (fPainter.TextState().Font != font->Font.get() ||
      (std::isfinite(size) && size > 0 && size != fPainter.TextState().FontSize))
    SetPainterFont(*fCurrentFont, fFontHeight);
}

// Only a filled and stroked run changes the text colour: the colour it
// replaced is returned, to be put back afterwards (empty when none was).
// Setters are called only for values that change, since each call has the
// painter write its operator again.
std::string TPDFMetafile::SetTextRenderMode() {
  std::string replaced;
  int32_t mode = 0;
  if (fInPath) {
    if (fPenOn && fBrushOn) {
      mode = 2;
      replaced = fPainter.TextState().TextColorText;
      const auto rgb = ColorComponents(fBrushColor);
      fPainter.SetTextColor(rgb[0], rgb[1], rgb[2]);
    } else if (fPenOn) {
      mode = 1;
    }
  }
  if (mode != fTextRenderMode) {
    fTextRenderMode = mode;
    fPainter.SetTextMode(mode);
  }
  return replaced;
}

// An opaque background (OPAQUE) highlights the run in the background
// colour; otherwise the highlight is off and the fill is the brush's.
void TPDFMetafile::SetTextBackground() {
  if (fPainter.TextState().Font == nullptr) return;
  if (fBackgroundMode == 2) {
    fPainter.SetTextHighlightStyle(1);
    const auto rgb = ColorComponents(fBackgroundColor);
    fPainter.SetTextHighlightColor(rgb[0], rgb[1], rgb[2]);
    return;
  }
  if (fTextFillColor != fBrushColor || fPainter.FillColorText() != fTextFillText) {
    const auto rgb = ColorComponents(fBrushColor);
    fPainter.SetFillColor(rgb[0], rgb[1], rgb[2]);
    fTextFillColor = fBrushColor;
    fTextFillText = fPainter.FillColorText();
  }
  if (fPainter.TextState().HighlightStyle != 0) fPainter.SetTextHighlightStyle(0);
}

void TPDFMetafile::SetTextUnderline() {
  const int32_t underline = fFontUnderline ? 1 : 0;
  if (fPainter.TextState().UnderlineStyle != underline) fPainter.SetTextUnderlineStyle(underline);
}

// How far the baseline lies below the reference point, measured across the
// text (it turns with the text): none for TA_BASELINE; for TA_BOTTOM and
// TA_TOP the point is the bottom or the top of the character cell, so the
// baseline lies its descent above it or its ascent below it. A font without
// a cell of its own takes its typographic ascent and descent.
double TPDFMetafile::BaselineDrop() {
  if ((fTextAlign & 24) == 24) return 0;
  const TPDFFont* font = fPainter.TextState().Font;
  const double em = fPainter.TextState().FontSize / 1000;
  const bool hasCell = font != nullptr && font->CellHeight() > 0;
  if ((fTextAlign & 8) == 8) return hasCell ? -font->CellDescent * em : fPainter.GetTextDescent();
  return hasCell ? font->CellAscent * em : fPainter.GetTextAscent();
}

void TPDFMetafile::MoveCurrentPointPast(int32_t x, int32_t y, std::string_view text) {
  const double unit = ScaleLength(1);
  const double advance = unit != 0 ? std::round(fPainter.TextWidth(text) / unit) : 0;
  fCurrentPointLogical = {static_cast<int32_t>(std::clamp<double>(x + advance, INT32_MIN, INT32_MAX)), y};
  fCurrentPoint = {TransformX(x, y), TransformY(x, y)};
}

}  // namespace zarvel
