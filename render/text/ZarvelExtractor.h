// The text extractor: the text of one page read straight from its content,
// without rendering, as plain text (mode 0) or as simple records with
// position, colour, size and font (mode 2). Word and line breaks are guessed
// from the moves between strings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fonts/ZarvelFontConst.h"
#include "render/devices/ZarvelTextState.h"
#include "render/text/ZarvelPageBounds.h"

namespace zarvel {

class TPDFDictionary;
class TPDFFontCollection;
struct TPDFFontCollectionData;
class TPDFObject;
class TPDFOptionalContentRule;
class TPDFStructure;

class TPDFExtractor {
public:
  static constexpr int32_t kPlainText = 0;
  static constexpr int32_t kRecords = 2;
  // Characters one extraction gathers at most; the rest of the page is left.
  static constexpr size_t kDefaultMaxTextLength = 16 * 1024 * 1024;
  // Form XObjects are read where they are drawn, nested this deep at most
  // and this many times per extraction.
  static constexpr int32_t kMaxFormDepth = 8;
  static constexpr int32_t kMaxFormCalls = 4096;

  TPDFExtractor(TPDFDictionary* resources, TPDFFontCollection* fontCollection);

  // Mode 0 or 2; any other mode gives an empty text. A token that cannot be
  // handled ends the reading with the text gathered so far.
  std::u16string Extract(std::string_view content, int32_t mode);

  std::string Colour;  // "#RRGGBB" of the fill
  TPDFDictionary* Resources;
  TPDFStructure* Store = nullptr;
  // Resolves references for a caller that reads objects its own way; the
  // object model's own resolution otherwise.
  std::function<TPDFObject*(TPDFObject* reference)> OnResolve;
  TPDFFontCollection* FontCollection;
  TPDFDictionary* FontDict = nullptr;
  TGlyphNameMap GlyphMap;
  size_t MaxTextLength = kDefaultMaxTextLength;
  // Glyphs that lie wholly outside these bounds (page space) add no text,
  // and a string that shows none of its glyphs no record; none are
  // dropped without bounds.
  std::optional<TPageBounds> Bounds;
  // Text in optional content this rule hides from view adds nothing, as
  // the renderer leaves it out of the picture; none is hidden without one.
  const TPDFOptionalContentRule* OptionalContent = nullptr;

private:
  struct TState;
  struct TSavedState;

  TPDFObject* Resolve(TPDFObject* value) const;
  // The BaseFont of the font resource `name`, cached by name.
  std::string BaseFontOf(const std::string& name);
  void SelectFont(TState& state, std::string_view resourceName);
  void TakeCurrentFont(TState& state) const;
  // The default width and the standard names of no font.
  void TakeNoFont(TState& state) const;
  // What q saves and Q puts back; the font goes back into the collection.
  TSavedState SaveState(const TState& state) const;
  void RestoreState(TState& state, const TSavedState& saved) const;
  void ChooseSpaceCode(TState& state) const;
  double TextWidth(const TState& state, std::string_view bytes) const;
  // The advance of the last glyph of `bytes`, with its spacings.
  double LastGlyphAdvance(const TState& state, std::string_view bytes) const;
  // Character spacing sets letters further apart than half a space.
  bool LetterSpaced(const TState& state) const;
  // The text of the glyphs of `bytes` that show, shown from the current x.
  std::u16string ShownText(TState& state, std::string_view bytes) const;
  static bool ShowsNothing(const TState& state);
  // DecodeLetters of the glyphs of `bytes` that lie on the page, shown
  // from the current x.
  std::u16string DecodeSpacedText(TState& state, std::string_view bytes) const;
  // DecodeText with a space between letters set apart by character spacing.
  std::u16string DecodeLetters(const TState& state, std::string_view bytes) const;
  // The text of the glyphs of a string that crosses the page's edge.
  std::u16string DecodeOnPage(const TState& state, std::string_view bytes, const TPDFMatrix& matrix,
                              double start) const;
  // The bottom and top of the current font's glyphs, in text space.
  void GlyphHeight(const TState& state, double& bottom, double& top) const;
  std::u16string DecodeText(std::string_view bytes) const;
  bool Composite() const;
  bool WritesVertically() const;
  // The accent glyph that ended the last string shown, waiting for a letter
  // moved back under it (TeX raises the accents of capitals with a move of
  // their own): in the array's text or, once the array is shown, the
  // page's.
  struct TWaitingAccent {
    char16_t Accent = 0;  // combining form
    char16_t Glyph = 0;   // the glyph's own text
    double X = 0, Y = 0, Width = 0;
    size_t At = 0;
    bool InArray = false;
  };
  void WaitForLetter(TState& state, std::string_view bytes, const std::u16string& shown) const;
  void PlaceWaitingAccent(TState& state, std::string_view bytes, std::u16string& text) const;
  bool MovesUnderAccent(const TState& state) const;
  // Reads a "[" array up to its "]", collecting its text and moving x.
  void ReadArray(TState& state);
  static void DiscardArray(TState& state);
  void ShowString(TState& state, std::u16string text, double x);
  void HandleToken(TState& state, std::string_view token, int32_t depth);
  // Each false when the token is none of theirs.
  bool TakeOperand(TState& state, std::string_view token);
  bool HandleTextOperator(TState& state, std::string_view token);
  // Marked content, the fill colour, saved matrices, forms and inline images.
  void HandleGraphicsOperator(TState& state, std::string_view token, int32_t depth);
  // T* and the line move of ' and ".
  static void NextLine(TState& state);
  void ShowLastString(TState& state, std::string_view op);
  // BDC (with its tag and property list) and BMC; EMC. An ActualText in an
  // inline property list replaces the plain text its sequence shows; an
  // optional-content group the rule hides hides the text of its sequence.
  void BeginMarkedContent(TState& state, std::string_view tag, std::string_view properties);
  void EndMarkedContent(TState& state);
  void MoveText(TState& state, std::string_view op);
  // The moves since the last text shown, judged when the next text shows.
  void JudgeMove(TState& state);
  // The pen where the text just shown ends: the moves after it are judged
  // from there.
  static void EndShownText(TState& state);
  // Where Td, TD or Tm puts the line start and the pen.
  void PlaceTextLine(TState& state, std::string_view op);
  // The space or line breaks that the moves since the last text shown
  // leave in plain text; `spacing` is the character spacing after its last
  // glyph, which a move back by as much takes back.
  void BreakForMove(TState& state, bool byTm, double spacing);
  // How far a move may go forward (HalfSpace) or back (BackLimit) and stay
  // inside the word, for the larger of the two text sizes (Size).
  struct TMoveLimits {
    double Size = 0;
    double HalfSpace = 0;
    double BackLimit = 0;
  };
  static TMoveLimits MoveLimits(const TState& state, double dy);
  // Half the current font's space, in the units of x.
  static double HalfSpace(const TState& state);
  static bool BacksOverText(const TState& state, double n);
  // The scale of x that a Tm sets, when it neither turns nor skews.
  static void TakeTextScale(TState& state);
  static TPDFPoint LineDirection(const TState& state);
  static void TurnPen(TState& state, const TPDFPoint& direction);
  void SetColour(const TState& state, std::string_view op);
  void RunTokens(TState& state, int32_t depth);
  // The pen, placed in the space of `from`, in that of the current matrix.
  static void RebasePen(TState& state, const TPDFMatrix& from);
  // The text of the form XObject `name` of the current resources.
  void ShowForm(TState& state, std::string_view name, int32_t depth);

  // BaseFont names by resources and font name.
  std::unordered_map<std::string, std::string> fBaseFonts;
  int32_t fFormCalls = 0;
};

// The clean-up after extraction: blank lines between breaks reduced, zeros
// made spaces, spaces cut at both ends.
std::u16string TidyExtractedText(std::u16string text);

}  // namespace zarvel
