// The style stack of markup layout, its colours and the saved state that
// carries it into the next box.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "content/ZarvelHTMLRender.h"
#include "core/ZarvelNumbers.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

constexpr std::string_view kStackOpen = "<stack><!--";
constexpr std::string_view kStackEnd = "--></stack>";
// The fields add up as 8+8+8+8+1+8 = 41 characters, so the size must be written in exactly 8.
constexpr size_t kEntryLength = 41;  // font 8, size 8, colour 8, background 8, decoration 1, flags 8
// The letters are indexed by value: decorations 0 to 4 as N, U, D, S, O and alignments 0 to 5 as
// L, C, R, J, F, T.
constexpr std::string_view kDecorationLetters = "NUDSO";
constexpr std::string_view kAlignmentLetters = "LCRJFT";
constexpr std::string_view kBlackForm = "##000000";

int32_t HexDigit(char c) {
  // Returns -1 for a byte that is no hexadecimal digit; both cases are accepted.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pair of hexadecimal digits; 0 when either is no digit.
int32_t HexPair(std::string_view text, size_t at) {
  // The caller must keep at + 1 inside the text. "7F" gives 127 and "7G" gives 0.
  const int32_t high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
  return high < 0 || low < 0 ? 0 : high * 16 + low;
}

uint32_t ReadHex(std::string_view text) {
  // Any non-digit makes the whole value 0, so a blank-padded field reads 0 while "0000001A" reads
  // 26. An empty text also reads 0.
  uint32_t value = 0;
  for (const char c : text) {
    const int32_t digit = HexDigit(c);
    if (digit < 0) return 0;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

std::string Hex8(uint32_t value) {
  char text[9];
  // Writes eight upper-case digits with zero padding, so 26 becomes 0000001A.
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

namespace {

// A looked-up colour in the form it is kept in: upper-case digits, a digit
// pair that is no number read as 00; any length but 8 is black.
std::string LookedUpColorForm(std::string_view text) {
  // RGB keeps its ## and three pairs; any other 8-character text is read as four CMYK pairs. Each
  // pair goes through Hex8 and keeps its last two digits, which upper-cases it, so "##ff80zz"
  // becomes "##FF8000".
  if (text.size() != 8) return std::string(kBlackForm);
  const bool rgb = text.starts_with("##");
  std::string form = rgb ? "##" : "";
  for (size_t at = rgb ? 2 : 0; at < 8; at += 2) {
    const std::string pair = Hex8(static_cast<uint32_t>(HexPair(text, at)));
    form.append(pair, 6, 2);
  }
  return form;
}

}  // namespace

std::string HTMLColorForm(std::string_view value) {
  std::string text(value);
  // A single leading # is doubled before the lookup, so #ff0000 becomes ##ff0000 and then
  // ##FF0000. A colour name comes back from the lookup already in ## form.
  if (!text.empty() && text.front() == '#') text.insert(0, "#");
  return LookedUpColorForm(HTMLColorLookup(text));
}

// ------------------------------------------------------------------ colours

namespace {

template <class Rgb, class Cmyk>
void ApplyColorForm(std::string_view form, Rgb rgb, Cmyk cmyk) {
  // Components are pairs divided by 255, so FF gives 1.0 and 80 about 0.502. Any form that is not
  // 8 long, an empty background included, sets black.
  if (form.size() != 8) {
    rgb(0.0, 0.0, 0.0);
  } else if (form.starts_with("##")) {
    rgb(HexPair(form, 2) / 255.0, HexPair(form, 4) / 255.0, HexPair(form, 6) / 255.0);
  } else {
    cmyk(HexPair(form, 0) / 255.0, HexPair(form, 2) / 255.0, HexPair(form, 4) / 255.0, HexPair(form, 6) / 255.0);
  }
}

}  // namespace

void THTMLRenderer::ApplyTextColor(std::string_view form) {
  ApplyColorForm(
      form, [this](double r, double g, double b) { fPainter.SetTextColor(r, g, b); },
      [this](double c, double m, double y, double k) { fPainter.SetTextColorCMYK(c, m, y, k); });
}

void THTMLRenderer::ApplyFillColor(std::string_view form) {
  ApplyColorForm(
      form, [this](double r, double g, double b) { fPainter.SetFillColor(r, g, b); },
      [this](double c, double m, double y, double k) { fPainter.SetFillColorCMYK(c, m, y, k); });
}

void THTMLRenderer::ApplyLineColor(std::string_view form) {
  ApplyColorForm(
      form, [this](double r, double g, double b) { fPainter.SetLineColor(r, g, b); },
      [this](double c, double m, double y, double k) { fPainter.SetLineColorCMYK(c, m, y, k); });
}

// -------------------------------------------------------------------- stack

void THTMLRenderer::SelectFont(const TPainterFont& font, double size) {
  // A size that is not finite or not above 0 becomes 1, and one above 1000 becomes 1000. The
  // painter gets the clamped size.
  if (!std::isfinite(size) || size <= 0) size = 1;
  if (size > kMaxSize) size = kMaxSize;
  fFont = font;
  fPainter.SetFontState(font, size);
}

void THTMLRenderer::PushStyle(THTMLStackItem item) {
  // Past 1024 entries a push is only counted. PopStyle uses up these counts before it pops, so the
  // closing tags of uncounted pushes do not remove stored entries.
  if (fStack.size() >= kMaxStackDepth) {
    ++fUncountedPushes;
    return;
  }
  fStack.push_back(std::move(item));
}

void THTMLRenderer::PopStyle() {
  // The bottom entry is never popped. After any pop, even a counted one, the painter's font,
  // colours and running flags are set again from the top, which undoes what a span or font tag
  // set.
  if (fUncountedPushes > 0) {
    --fUncountedPushes;
  } else if (fStack.size() > 1) {
    fStack.pop_back();
  }
  const THTMLStackItem& top = Top();
  SelectFont(top.Font, top.Size);
  ApplyTextColor(top.Colour);
  ApplyFillColor(top.Background);
  fRunningFlags = top.Flags;
}

TPainterFont THTMLRenderer::ResolveFont(int32_t id) const {
  // Id 0 never matches. The four settings fonts are tried before the settings' ResolveFont
  // callback, and a callback result with no Font falls back to the normal font.
  if (fSettings == nullptr) return TPainterFont{};
  const TMarkupSettings& s = *fSettings;
  for (const TPainterFont* font : {&s.NormalFont, &s.BoldFont, &s.ItalicFont, &s.BoldItalicFont})
    if (font->Id == id && id != 0) return *font;
  TPainterFont found;
  if (id != 0 && s.ResolveFont && s.ResolveFont(id, found) && found.Font != nullptr) return found;
  return s.NormalFont;
}

// -------------------------------------------------------------- saved state

std::string THTMLRenderer::StackToText() const {
  std::string text(kStackOpen);
  // Line spacing and links are not written, so a continued text does not keep them.
  text.append(PDFFloatToStr(8, 0, static_cast<double>(fStack.size())));
  for (const THTMLStackItem& item : fStack) {
    // The id is written as its 32-bit pattern in 8 digits, and TextToStack reads it back into an
    // int32_t.
    text.append(Hex8(static_cast<uint32_t>(item.Font.Id)));
    text.append(PDFFloatToStr(8, 3, item.Size));
    text.append(item.Colour.size() == 8 ? item.Colour : std::string(kBlackForm));
    // A background that is not 8 long is written as 8 blanks, which TextToStack trims to empty and
    // reads as no background.
    text.append(item.Background.size() == 8 ? item.Background : std::string(8, ' '));
    // A decoration or alignment out of range is written as the first letter of its table, N or L.
    text.push_back(kDecorationLetters[item.Decoration < kDecorationLetters.size() ? item.Decoration : 0]);
    text.append(Hex8(item.Flags));
  }
  text.push_back(kAlignmentLetters[fAlignment < kAlignmentLetters.size() ? fAlignment : 0]);
  text.append(kStackEnd);
  return text;
}

bool THTMLRenderer::TextToStack(std::string_view text) {
  bool wide = false;
  const size_t length = THTMLParser::SavedStateLength(text, &wide);
  if (length == 0) return false;
  std::string state;
  if (wide) {
    state.reserve(length / 2);
    // Wide state keeps the second byte of each two-byte unit, starting at byte 1.
    for (size_t i = 1; i < length; i += 2) state.push_back(text[i]);
  } else {
    state.assign(text.substr(0, length));
  }
  const size_t end = state.find(kStackEnd, kStackOpen.size());
  // Without the end marker the stack stays untouched and false is returned.
  if (end == std::string::npos) return false;
  std::string_view body = std::string_view(state).substr(kStackOpen.size(), end - kStackOpen.size());
  // The count is read but not trusted: entries are read while they remain.
  body.remove_prefix(std::min<size_t>(8, body.size()));
  bool first = true;
  // Entries are read while 41 characters remain, and what is left after them is the alignment
  // letter. Two entries followed by "J" give a stack of two with justified alignment.
  while (body.size() >= kEntryLength) {
    THTMLStackItem item;
    item.Font = ResolveFont(static_cast<int32_t>(ReadHex(body.substr(0, 8))));
    const double size = PDFStrToFloat(Trimmed(body.substr(8, 8)));
    // A size that is not finite or not above 0 becomes 1, and one above 1000 is capped.
    item.Size = std::isfinite(size) && size > 0 ? std::min(size, kMaxSize) : 1;
    item.Colour = LookedUpColorForm(Trimmed(body.substr(16, 8)));
    const std::string background = Trimmed(body.substr(24, 8));
    // A background field of blanks trims to empty and means none.
    item.Background = background.empty() ? std::string() : LookedUpColorForm(background);
    const size_t decoration = kDecorationLetters.find(body[32]);
    item.Decoration = static_cast<uint8_t>(decoration == std::string_view::npos ? 0 : decoration);
    // Only flags 1, 2 and 4 are kept.
    item.Flags = ReadHex(body.substr(33, 8)) & 7u;
    body.remove_prefix(kEntryLength);
    // The bottom entry takes the place of the first, so a text flowed through
    // many boxes keeps one stack of its own depth.
    if (first && !fStack.empty()) {
      fStack.front() = std::move(item);
    } else {
      PushStyle(std::move(item));
    }
    first = false;
  }
  if (!body.empty()) {
    // An unknown letter leaves the alignment as it is.
    const size_t alignment = kAlignmentLetters.find(body.front());
    if (alignment != std::string_view::npos) fAlignment = static_cast<uint8_t>(alignment);
  }
  // The running flags come from the restored top, so superscript, subscript and a rounded
  // background carry into the next box.
  fRunningFlags = Top().Flags;
  return true;
}

}  // namespace zarvel
