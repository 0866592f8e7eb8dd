// Markup layout: a stack of text styles driven by the tags, lines filled word
// by word in a column and broken at blanks (or inside a word wider than the
// column), each finished line handed to the line output, and a height limit
// after which the text left over is returned with its style state saved in
// front of it. The same pass measures: nothing is written then, but heights,
// the widest line and the line count come out the same.
//
// Elements and the words of a run are made as layout reaches them, widths add
// up word by word and a full box stops the walk, so flowing a text box by box
// costs each box its own lines plus one copy of the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelHTMLParser.h"
#include "content/ZarvelPainter.h"

namespace zarvel {

// One entry of the style stack. Colours are kept in their looked-up form of
// exactly 8 characters ("##" and six hexadecimal digits for RGB, eight for
// CMYK); a background is that or empty for none.
struct THTMLStackItem {
  TPainterFont Font;
  double Size = 10;
  std::string Colour = "##000000";
  std::string Background;
  uint8_t Decoration = 0;  // 0 none, 1 underline, 2 double, 3 strike-through, 4 overline
  uint32_t Flags = 0;      // 1 rounded background, 2 superscript, 4 subscript
  double LineSpacing = 0;
  std::shared_ptr<const std::string> Link;  // empty for none
};

// One run of text in one style on a line, in font codes.
struct THTMLTextBlock {
  TPainterFont Font;
  double Size = 10;
  std::string Text;
  double X = 0, Y = 0, Width = 0;
  std::string Colour;
  uint8_t Decoration = 0;
  std::string Background;
  uint32_t Flags = 0;
  double LineSpacing = 0;
  bool Hyphen = false;
  std::shared_ptr<const std::string> Link;
};

// The 8-character form a colour value is kept and drawn in: names and
// "#rrggbb" as "##RRGGBB", eight digits as CMYK; anything else is black.
std::string HTMLColorForm(std::string_view value);

class THTMLRenderer {
public:
  // Deeper pushes are counted, not stored, so closing tags still pair up.
  static constexpr size_t kMaxStackDepth = 1024;
  static constexpr double kMaxSize = 1000;  // points, for sizes and spacing from markup
  static constexpr double kNoLimit = 999999;

  explicit THTMLRenderer(TPDFPainter& painter);

  // Lays out `text` in the column of the settings. Returns the height taken;
  // `rest` (when given) receives the text that did not fit, empty when all
  // of it did.
  double Render(std::string_view text, const TMarkupSettings& settings, std::string* rest, double maxHeight,
                bool measureOnly);

  double MeasuredWidth() const { return fMeasuredWidth; }
  int32_t LineCount() const { return fLineCount; }
  double LastLineDescent() const { return fLastLineDescent; }

  // The saved state: "<stack><!--", the entry count in 8 digits, each entry
  // (font handle id, size, colour, background, decoration, flags) in fixed
  // widths, the alignment letter, "--></stack>".
  std::string StackToText() const;
  // Reads such a text (8-bit or UTF-16BE at the start of `text`) onto the
  // stack; the entry count is not trusted, entries are read while
  // characters remain. False when `text` carries none.
  bool TextToStack(std::string_view text);

  // For tests: the stack and the render state.
  const std::vector<THTMLStackItem>& Stack() const { return fStack; }
  uint8_t Alignment() const { return fAlignment; }

private:
  // The walk (ZarvelHTMLRender.cpp, ZarvelHTMLWords.cpp).
  void HandleTag(const THTMLElement& tag);
  void HandleFontTag(const THTMLElement& tag);
  void HandleEmphasis(bool bold, THTMLStackItem item);
  void HandleSpan(const THTMLElement& tag, THTMLStackItem item);
  static uint8_t UnderlineStyleOf(const THTMLElement& tag);
  void BeginParagraph(const THTMLElement& tag);
  void HandleBreak(const THTMLElement& tag);
  void BeginList(uint8_t kind);
  void EndList();
  void HandleWords(const THTMLElement& run);
  bool NextLineFits() const;
  double LineStart() const { return fSettings->Left + fIndent; }
  double LineEnd() const { return fSettings->Left + fSettings->Width; }
  THTMLTextBlock MakeBlock(std::string text, double width) const;
  // Closes a line that a word overflowed: the block before the word, the
  // line output and the box check. False when the box is full.
  bool BreakLine(THTMLTextBlock block);
  // The longest start of `word` (UTF-8, whole characters) whose codes fit
  // in `room`; with `atLeastOne` one character even when it does not fit.
  struct TWordFit {
    size_t Bytes = 0;
    std::string Codes;
    double Width = 0;
  };
  TWordFit FitWord(std::string_view word, double room, bool atLeastOne) const;
  // The steps of HandleWords, with the line and the word in hand.
  struct TLineInHand;
  struct THeldWord;
  void TakeWord(THTMLWordCursor& cursor, THeldWord& held, bool firstOfRun, const TLineInHand& line) const;
  // The word's codes and width; for a long word only as much of it as fits
  // `room`. `fits` tells whether the whole word fits.
  TWordFit MeasureWord(std::string_view word, double room, bool& fits) const;
  // Ends the line the word overflowed: before the word, or, for a word
  // alone at the start of a line, inside it (the rest stays in hand).
  // False when the box is full.
  bool EndOverflowedLine(TLineInHand& line, THeldWord& held, TWordFit word);
  // The box is full: the rest of the word in hand and the run's words after
  // it are kept as markup for the next box.
  void KeepRestOfRun(const THeldWord& held, THTMLWordCursor& cursor);
  std::string ToSource(std::string_view utf8) const;
  std::string WordToUtf8(std::string item) const;

  // Style stack (ZarvelHTMLStack.cpp).
  void ApplyTextColor(std::string_view form);
  void ApplyFillColor(std::string_view form);
  void ApplyLineColor(std::string_view form);
  void SelectFont(const TPainterFont& font, double size);
  void PushStyle(THTMLStackItem item);
  void PopStyle();
  const THTMLStackItem& Top() const { return fStack.back(); }
  TPainterFont ResolveFont(int32_t id) const;

  // Line output (ZarvelHTMLLines.cpp).
  struct TLineMeasure {
    double Height = 0;
    double Descent = 0;
    double Width = 0;
  };
  // Where the next run starts, and the word and character spacing that
  // justify the line.
  struct TLineSpacing {
    double Offset = 0;
    double Word = 0;
    double Char = 0;
  };
  void OutputLine();
  void AppendPendingHyphen();
  TLineMeasure MeasureLine();
  TLineSpacing JustifyLine(double lineWidth) const;
  void OutputBlock(const THTMLTextBlock& block, const TLineMeasure& line, TLineSpacing& spacing);
  void DrawListMark(const THTMLTextBlock& block, double x, double baseline);
  void AddPageLink(const THTMLTextBlock& block, double left, double width, double height);
  bool IsWide(const TPainterFont& font) const;
  std::string Encode(const TPainterFont& font, std::string_view text) const;

  TPDFPainter& fPainter;
  const TMarkupSettings* fSettings = nullptr;
  THTMLParser fParser;
  double fMeasuredWidth = 0;
  int32_t fLineCount = 0;
  double fLastLineDescent = 0;

  // Render state.
  std::vector<THTMLStackItem> fStack;
  size_t fUncountedPushes = 0;
  uint8_t fAlignment = 0;  // 0 left, 1 centre, 2 right, 3 justified, 4 forced, 5 with the last line
  double fPenX = 0, fPenY = 0, fIndent = 0;
  uint8_t fListKind = 0;  // 0 none, 1 numbered, 2 bulleted
  int32_t fItemNumber = 0;
  bool fItemMarkPending = false;
  bool fFirstParagraph = true;
  bool fAfterParagraphTag = false;
  uint32_t fRunningFlags = 0;
  std::vector<THTMLTextBlock> fLine;
  bool fMeasureOnly = false;
  double fMaxHeight = kNoLimit;
  std::string_view fText;
  TPainterFont fFont;  // the font selected last (the painter keeps no resource name apart)
  bool fPreviousWasBreak = false;
  bool fFull = false;
  std::string fRest;  // the words of the run that did not fit
};

}  // namespace zarvel
