// Wrapped text, multi-line text and text boxes through the selected
// document: the caller's UTF-8 text is encoded for the selected font piece
// by piece between break strings (the document's line end, or the
// delimiter of multi-line text), which pass through unencoded so that the
// painter breaks lines at them. Wrapped lines handed back are UTF-8 again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelCodePages.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"

namespace zarvel {

namespace {

// The box options the descriptions name, and no others.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// Each entry of the included list expands through ZARVEL_CODE to its Value and a comma, so the
// array holds exactly the listed values in the list's order.
constexpr int32_t kBoxOptions[] = {
#include "api/codes/ZarvelTextBoxOptions.inc"
};
// A separate list from kBoxOptions, so the fit calls accept their own set of options rather than
// the box set.
constexpr int32_t kFitOptions[] = {
#include "api/codes/ZarvelFitTextBoxOptions.inc"
};
#undef ZARVEL_CODE

// Gate for DrawTextBox and DrawRotatedTextBox: if IsListedCode does not accept the options against
// kBoxOptions, they return 0 before anything is measured or drawn.
bool BoxOptions(int32_t options) { return IsListedCode(kBoxOptions, options); }

bool FitOptions(int32_t options) { return IsListedCode(kFitOptions, options); }

using TCodeTable = std::array<char16_t, 256>;

// Code -> Unicode of WinAnsiEncoding; codes it leaves free read as Latin-1,
// the same fallback the encoder uses.
const TCodeTable& WinAnsiCodes() {
  // A function-local static, so the table is built once on the first call and shared by every
  // later decode.
  static const TCodeTable table = [] {
    TCodeTable codes{};
    for (const TLatinGlyph& glyph : LatinGlyphNames()) {
      const int32_t code = glyph.Codes[feWinAnsi];
      // The first glyph that claims a code keeps it; later glyphs with the same code are ignored,
      // and code 0 and codes of 256 or more are skipped.
      if (code > 0 && code < 256 && codes[static_cast<size_t>(code)] == 0) {
        codes[static_cast<size_t>(code)] = glyph.Unicode;
      }
    }
    // Codes that no glyph claims read as Latin-1: an unclaimed 0x41 becomes U+0041. After this
    // loop, only code 0 holds 0, and 0 stands for itself.
    for (size_t code = 0; code < codes.size(); ++code)
      if (codes[code] == 0) codes[code] = static_cast<char16_t>(code);
    return codes;
  }();
  return table;
}

// Each byte becomes one UTF-16 unit through the table before the whole string is converted to
// UTF-8.
std::string DecodeBytes(std::string_view codes, const TCodeTable* table) {
  std::u16string wide;
  wide.reserve(codes.size());
  for (const char c : codes) {
    const auto code = static_cast<uint8_t>(c);
    // A null table, or a zero entry in it, falls back to the byte's own value (Latin-1), so a null
    // code page table still decodes.
    const char16_t unit = table != nullptr && (*table)[code] != 0 ? (*table)[code] : static_cast<char16_t>(code);
    wide.push_back(unit);
  }
  return UnicodeToUtf8(wide);
}

// Reads two-byte big-endian codes: bytes 0x00 0x57 give U+0057 "W".
std::string DecodeWide(std::string_view codes) {
  std::u16string wide;
  wide.reserve(codes.size() / 2);
  // The i + 1 bound drops a lone trailing byte instead of reading past the end.
  for (size_t i = 0; i + 1 < codes.size(); i += 2) {
    wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(codes[i]) << 8 | static_cast<uint8_t>(codes[i + 1])));
  }
  return UnicodeToUtf8(wide);
}

}  // namespace

// ------------------------------------------------------------------ helpers

std::string TZarvel0719::WrapText(std::string_view text, std::string_view breakString) {
  const TPDFFont* font = SelectedFontObject();
  // CJK fonts encode the whole text in one piece, so break strings are encoded with it rather than
  // passed through raw.
  if (font != nullptr && font->Kind == TFontKind::CJK) return EncodeForFont(text);
  std::string prepared;
  prepared.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    // An empty break string skips find, which would otherwise match at pos every time and loop
    // forever; the whole text is then encoded once.
    const size_t at = breakString.empty() ? std::string_view::npos : text.find(breakString, pos);
    if (at == std::string_view::npos) {
      prepared.append(EncodeForFont(text.substr(pos)));
      return prepared;
    }
    // Adjacent break strings add no empty pieces. For "ab\ncd" with "\n", the result is
    // Encode("ab") + "\n" + Encode("cd").
    if (at > pos) prepared.append(EncodeForFont(text.substr(pos, at - pos)));
    prepared.append(breakString);
    pos = at + breakString.size();
  }
}

// Measuring takes the widths drawing takes, so that what it says of a width
// is what drawing at that width does: "W" must fit.
bool TZarvel0719::WideEnough(double width) { return WidthOfW() <= width; }

double TZarvel0719::WidthOfW() {
  // Resets the error code even when it returns 0 for a missing font or painter. A 0 result lets
  // every width of 0 or more pass the checks that use it.
  fLastErrorCode = 0;
  const TPDFFont* font = SelectedFontObject();
  if (font == nullptr) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  // For CJK fonts, "W" is the two-byte code 0x00 0x57; other fonts get whatever the encoder makes
  // of "W".
  const std::string codes = font->Kind == TFontKind::CJK ? std::string("\0W", 2) : EncodeForFont("W");
  // The painter measures in points; the width is turned back into user units so that it compares
  // with the caller's width.
  return PointsToUnits(painter->TextWidth(codes));
}

// The characters the codes of the selected font stand for, as the encoder
// chose them; fonts whose codes it cannot read back give their bytes as
// Latin-1.
std::string TZarvel0719::DecodeForFont(std::string_view codes) {
  const TPDFFont* font = SelectedFontObject();
  // With no font selected, the codes come back unchanged.
  if (font == nullptr) return std::string(codes);
  switch (font->Kind) {
    case TFontKind::CJK: return DecodeWide(codes);
    case TFontKind::Standard:
      // These two standard fonts are read as Latin-1, not through the WinAnsi table.
      if (font->BaseFont == "Symbol" || font->BaseFont == "ZapfDingbats") return DecodeBytes(codes, nullptr);
      return DecodeBytes(codes, &WinAnsiCodes());
    case TFontKind::TrueType:
    case TFontKind::TrueTypeEmbedded:
      // TrueType fonts with code page 0 are read as WinAnsi.
      if (font->CodePage == 0) return DecodeBytes(codes, &WinAnsiCodes());
      return DecodeBytes(codes, CodePageToUnicode(font->CodePage));
    case TFontKind::Type1: {
      // Only an /Encoding name equal to WinAnsiEncoding uses the table; a missing dictionary, a
      // non-name or any other name reads as Latin-1.
      const auto* encoding = font->FontDict != nullptr ? font->FontDict->GetValueAs<TPDFName>("Encoding") : nullptr;
      const bool winAnsi = encoding != nullptr && encoding->GetValue() == "WinAnsiEncoding";
      return DecodeBytes(codes, winAnsi ? &WinAnsiCodes() : nullptr);
    }
    default: return DecodeBytes(codes, nullptr);
  }
}

// ------------------------------------------------------------------ drawing

int32_t TZarvel0719::DrawMultiLineText(double left, double top, std::string_view delimiter, std::string_view text) {
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  // Empty text counts as success (1) without drawing, unlike DrawWrappedText, which returns 0 for
  // it.
  if (text.empty()) return 1;
  // The delimiter serves both as the break string for encoding and as the painter's line break, so
  // the painter finds it in the text unencoded.
  const std::string prepared = WrapText(text, delimiter);
  return Result(painter->DrawMultiLineText(delimiter, prepared, UserToPointsX(left), UserToPointsY(top), 0));
}

int32_t TZarvel0719::DrawWrappedText(double left, double top, double width, std::string_view text) {
  TPDFPainter* painter = TextPainter();
  // The negated comparison also rejects a NaN width, since every comparison with NaN is false.
  if (painter == nullptr || text.empty() || !(WidthOfW() <= width)) return 0;
  // The same line end splits the text for encoding and tells the painter where to break, so the
  // two must agree.
  const std::string& lineEnd = SelectedDoc().LineEnd;
  return Result(painter->DrawWrappedText(WrapText(text, lineEnd), lineEnd, UserToPointsX(left), UserToPointsY(top),
                                         UnitsToPoints(width)));
}

int32_t TZarvel0719::DrawTextBox(double left, double top, double width, double height, std::string_view text,
                                 int32_t options) {
  // Options are checked before width. Empty text is not rejected here and goes to the painter.
  if (!BoxOptions(options) || !(WidthOfW() <= width)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  const std::string& lineEnd = SelectedDoc().LineEnd;
  return painter->DrawTextBox(WrapText(text, lineEnd), options, UserToPointsX(left), UserToPointsY(top),
                              UnitsToPoints(width), UnitsToPoints(height), lineEnd);
}

int32_t TZarvel0719::DrawRotatedTextBox(double left, double top, double width, double height, double angle,
                                        std::string_view text, int32_t options) {
  if (!BoxOptions(options) || !(WidthOfW() <= width)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  const std::string& lineEnd = SelectedDoc().LineEnd;
  // Only positions and sizes are converted to points; the angle goes to the painter unchanged.
  return painter->DrawRotatedTextBox(WrapText(text, lineEnd), options, UserToPointsX(left), UserToPointsY(top),
                                     UnitsToPoints(width), UnitsToPoints(height), angle, lineEnd);
}

int32_t TZarvel0719::FitTextBox(double left, double top, double width, double height, std::string_view text,
                                int32_t options) {
  // Unlike the box calls, the fit calls do not check that "W" fits the width.
  if (!FitOptions(options)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  const std::string& lineEnd = SelectedDoc().LineEnd;
  return Result(painter->FitTextBox(WrapText(text, lineEnd), options, UserToPointsX(left), UserToPointsY(top),
                                    UnitsToPoints(width), UnitsToPoints(height), lineEnd));
}

int32_t TZarvel0719::FitRotatedTextBox(double left, double top, double width, double height, double angle,
                                       std::string_view text, int32_t options) {
  if (!FitOptions(options)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  const std::string& lineEnd = SelectedDoc().LineEnd;
  return Result(painter->FitRotatedTextBox(WrapText(text, lineEnd), options, UserToPointsX(left),
                                           UserToPointsY(top), UnitsToPoints(width), UnitsToPoints(height), angle,
                                           lineEnd));
}

// ---------------------------------------------------------------- measuring

std::string TZarvel0719::WrappedLines(double width, std::string_view delimiter, std::string_view text,
                                      bool withBreaks) {
  // A width too narrow for "W", or a missing painter, gives an empty string.
  if (!WideEnough(width)) return {};
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return {};
  const std::string& lineEnd = SelectedDoc().LineEnd;
  // The painter wraps the encoded text at the width in points and hands back each line as font
  // codes.
  const TPDFWrappedLines wrapped = painter->WrapText(WrapText(text, lineEnd), UnitsToPoints(width), lineEnd);
  std::string out;
  // Each line is decoded back to UTF-8, and the delimiter follows every line, the last included.
  // Lines "ab" and "cd" with "|" give "ab|cd|". With breaks, and "ab" ending at "\n", they give
  // "ab\n|cd|".
  for (size_t i = 0; i < wrapped.Lines.size(); ++i) {
    out.append(DecodeForFont(wrapped.Lines[i]));
    if (withBreaks && wrapped.Flags[i].EndsAtBreak) out.append(lineEnd);
    out.append(delimiter);
  }
  return out;
}

std::string TZarvel0719::GetWrappedText(double width, std::string_view delimiter, std::string_view text) {
  return WrappedLines(width, delimiter, text, false);
}

std::string TZarvel0719::GetWrappedTextBreakString(double width, std::string_view delimiter, std::string_view text) {
  return WrappedLines(width, delimiter, text, true);
}

double TZarvel0719::GetWrappedTextHeight(double width, std::string_view text) {
  // Returns 0 both for a width too narrow for "W" and for a missing painter.
  if (!WideEnough(width)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  const std::string& lineEnd = SelectedDoc().LineEnd;
  return PointsToUnits(painter->GetWrappedTextHeight(WrapText(text, lineEnd), UnitsToPoints(width), lineEnd));
}

int32_t TZarvel0719::GetWrappedTextLineCount(double width, std::string_view text) {
  if (!WideEnough(width)) return 0;
  TPDFPainter* painter = TextPainter();
  if (painter == nullptr) return 0;
  const std::string& lineEnd = SelectedDoc().LineEnd;
  return painter->GetWrappedTextLineCount(WrapText(text, lineEnd), UnitsToPoints(width), lineEnd);
}

int32_t TZarvel0719::SetBreakString(std::string_view newBreakString) {
  // Sets the line end of the selected document only, for all later wrapping and box calls on it.
  // An empty string is accepted, and WrapText then encodes the text whole.
  SelectedDoc().LineEnd = newBreakString;
  return 1;
}

}  // namespace zarvel
