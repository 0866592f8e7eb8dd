// The content-stream painter: the one writer of page-content operators.
//
// Pages, form appearances, table cells, barcodes, converted metafiles and the
// glyph procedures of subsetted fonts are all drawn through a TPDFPainter. It
// appends operator text to one growing buffer and remembers the graphics and
// text state it has set (colours, line style, dash, font, text parameters) as
// ready operator text, which it writes only when an operation needs it and it
// changed since it was last written. After each drawing operation the owner is
// handed the whole text through a callback (the page tree stores it in the
// selected content stream of the selected page); other owners read it with
// GetContent.
//
// Content text is byte-exact: every operand is followed by one blank, every
// operator line by a line feed, and numbers carry the painter's count of
// decimals (2..8, default 4), cut rather than rounded, without trailing zeros.
// No NaN or infinity ever reaches the text: geometry that would produce one is
// refused (the operation returns false and writes nothing), and the number
// writer itself writes such a value as 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelCapturedPage.h"

namespace zarvel {

class TPDFFont;
class TPDFPlacedImage;

// The remembered items, in the order of the painter's "changed" flags. A set
// flag means the item's operator text must be written before the next
// operation that depends on it.
enum class TPainterState : uint8_t {
  TextMode,
  Font,
  TextColor,
  FillColor,
  LineColor,
  LineStyle,
  Dash,
  Scaling,
  Rise,
  Spacing,
};
inline constexpr size_t kPainterStateCount = 10;

// A font as the painter knows it: the object (owned by its document), the
// handle callers hold for it and the name it is listed under in the page
// resources. The painter writes "/" + resource name in its font operator and
// keeps the handle, never the address, in its settings text.
struct TPainterFont {
  TPDFFont* Font = nullptr;
  int32_t Id = 0;
  std::string ResourceName;
};

// The text state the painter keeps for its text operations: values and their
// ready operator texts. The text drawing operations read and change it; the
// painter core resets it, saves and restores it.
struct TPainterTextState {
  TPDFFont* Font = nullptr;
  int32_t FontId = 0;
  double FontSize = 0;
  uint8_t TextAlignment = 0;   // 0 left, 1 centre, 2 right, 3..5 justified forms
  double LineSpacing = 0;      // extra space between text lines
  uint8_t UnderlineStyle = 0;  // 0 none, 1 underline, 2 double, 3 strike-through, 4 overline
  uint8_t HighlightStyle = 0;  // 0 none, 1 box, 2 rounded box
  double WordSpacing = 0;      // "Tw"
  double CharSpacing = 0;      // "Tc"
  double HorizontalScaling = 100;  // percent, "Tz"
  double TextRise = 0;             // "Ts"
  // Where the next appended text goes: one-line text drawing leaves the end
  // of the text it drew here.
  double PendingTextOffset = 0;
  double PendingTextY = 0;
  bool KerningEnabled = false;
  double UnderlineDashOn = 0;  // in multiples of the underline width; 0, 0 is solid
  double UnderlineDashOff = 0;
  double UnderlineWidth = 0;
  double UnderlineOffset = 0;
  int32_t TextMode = 0;  // "Tr", 0..7

  std::string FontText;  // "/" + resource name + " " + size + "Tf"
  std::string TextColorText = "0 0 0 rg";
  std::string ScalingText = "100 Tz";
  std::string RiseText = "0 Ts";
  std::string SpacingText = "0 Tw 0 Tc";
  std::string HighlightColorText = "0.5 0.5 0.5 rg";
  std::string UnderlineColorText = "0 0 0 RG";
  // The fonts and settings of markup text join here with the markup layout.
};

// A named snapshot of the text state (a document keeps a list of them for
// its callers). Plain values only: the font is held by its handle, and the
// colours, dash and line width as the painter's ready operator texts.
struct TPainterStyle {
  std::string Name;
  int32_t FontId = 0;
  double FontSize = 0;
  std::string TextColorText;
  uint8_t TextAlignment = 0;
  double HorizontalScaling = 100;
  double CharSpacing = 0;
  double WordSpacing = 0;
  double LineSpacing = 0;
  uint8_t UnderlineStyle = 0;
  uint8_t HighlightStyle = 0;
  std::string HighlightColorText;
  std::string UnderlineColorText;
  double UnderlineDashOn = 0;
  double UnderlineDashOff = 0;
  int32_t TextMode = 0;
  std::string LineColorText;
  double LineWidth = 1;
  std::string DashText;
  double TextRise = 0;
  double UnderlineWidth = 0;
  double UnderlineOffset = 0;
  bool KerningEnabled = false;

  bool operator==(const TPainterStyle&) const = default;
};

// What wrapping learnt about each line it made.
struct TPDFTextBlockFlag {
  int32_t WordCount = 0;     // blanks of the line plus one
  bool EndsAtBreak = false;  // closed by the break string
  bool SplitWord = false;    // the head of a word cut because it did not fit
  bool operator==(const TPDFTextBlockFlag&) const = default;
};
using TPDFTextBlockFlags = std::vector<TPDFTextBlockFlag>;

// Wrapped text: the lines in the font's codes, blanks between the words of a
// line collapsed to one, and a record for each.
struct TPDFWrappedLines {
  std::vector<std::string> Lines;
  TPDFTextBlockFlags Flags;
};

// ---- Markup text: what the markup operations of the painter are given.

// Where markup links go: the page tree that owns the painter sets both.
// PageHeight gives the current page's height in points; AddLinkToPage adds a
// link to page `page` (1-based) at the rectangle given (points, page space,
// `top` the upper edge) with `destTop` the destination's top.
struct TMarkupLinkHook {
  std::function<double()> PageHeight;
  std::function<bool(int32_t page, int32_t options, double destTop, double left, double top, double width,
                     double height)>
      AddLinkToPage;
};

// The fonts, tag definitions and geometry of markup text. Encode turns a
// word of the caller's text (UTF-8) into the codes of a font, as one line of
// text is encoded; without it the bytes are the codes. ResolveFont finds the
// font of a handle id a saved state names (and enters it in the page).
struct TMarkupSettings {
  using TEncoder = std::function<std::string(const TPainterFont& font, std::string_view text)>;
  TPainterFont NormalFont, BoldFont, ItalicFont, BoldItalicFont;
  double Top = 0, Left = 0, Width = 0, LineSpacing = 0;
  std::vector<std::pair<std::string, std::string>> Pairs;
  TEncoder Encode;
  std::function<bool(int32_t id, TPainterFont& font)> ResolveFont;
  TMarkupLinkHook Links;
};

class TPDFPainter {
public:
  // Hands the content to the owner after a drawing operation.
  using TOwnerCallback = std::function<void(TPDFPainter& painter)>;
  // Finds the font of a handle for RestoreSettings; false when there is none.
  using TFontResolver = std::function<bool(int32_t id, TPainterFont& font)>;

  static constexpr int32_t kMinPrecision = 2;
  static constexpr int32_t kMaxPrecision = 8;
  static constexpr int32_t kDefaultPrecision = 4;
  // Sweeps beyond this many degrees are refused: they only wind over the same
  // curve again, and each 90 degrees is one more curve written.
  static constexpr double kMaxSweep = 3600;

  // `owner` is only kept to identify the painter's owner; it is not owned.
  explicit TPDFPainter(const void* owner = nullptr);
  TPDFPainter(const TPDFPainter&) = delete;
  TPDFPainter& operator=(const TPDFPainter&) = delete;

  TOwnerCallback OwnerCallback;
  TFontResolver OnResolveFont;

  const void* Owner() const { return fOwner; }
  int32_t Precision() const { return fPrecision; }
  // Kept within 2..8.
  void SetPrecision(int32_t decimals);

  // ---- Core: content, numbers, strings, owner (ZarvelPainter.cpp)

  // Puts every remembered text except the font operator back to its default,
  // drops the font, empties the content, marks all state changed, ends any
  // update bracket and notifies the owner. Line width, cap, join and the path
  // buffer are kept.
  void Reset();
  // Appends the bytes and, unless `separator` is '\0', that one byte.
  void WriteText(std::string_view text, char separator = '\0');
  // The number text of `value` and one blank.
  void WriteNumber(double value);
  std::string NumberToText(double value) const;
  void AppendNumberText(std::string& out, double value) const;
  // "(" + escaped text + ")" + operator + line feed.
  void WriteString(std::string_view text, std::string_view op);
  // The whole content, always ending with a line feed.
  std::string GetContent() const;
  // The content as written, without a copy.
  std::string_view Content() const { return fContent; }
  // Replaces the content (a blank is added after text that does not end in
  // one). Remembered state and flags are untouched.
  void SetContent(std::string_view text);

  void BeginPageUpdate() { fUpdateSuppressed = true; }
  // Ends the bracket and hands the content over once.
  void EndPageUpdate();
  bool UpdateSuppressed() const { return fUpdateSuppressed; }
  // Calls the owner unless updates are suppressed.
  void NotifyOwner();

  void InvalidateState() { fChanged.fill(true); }
  bool IsChanged(TPainterState item) const { return fChanged[static_cast<size_t>(item)]; }

  // The text and font settings as 24 TAB-terminated fields.
  std::string SaveSettings() const;
  // Reads such a text back and marks all state changed. False, with nothing
  // changed, when the text holds fewer than 24 TAB-terminated fields.
  bool RestoreSettings(std::string_view text);

  // Ready operator texts from style records and appearances; nothing is
  // written. The text colour takes the fill form for text and the stroke
  // form for its underlines.
  void SetTextColorText(std::string_view fillText, std::string_view strokeText);
  void SetTextHighlightColorText(std::string_view text) { fText.HighlightColorText = text; }
  void SetTextUnderlineColorText(std::string_view text) { fText.UnderlineColorText = text; }
  void SetFillColorText(std::string_view text);
  void SetLineColorText(std::string_view text);
  void SetLineDashText(std::string_view text);

  // Stores the font and size (a size of 0 or less, or not finite, becomes 1),
  // sets the underline width to 6.25 % of the size and its offset to 0,
  // prepares the font operator (empty without a resource name) and marks the
  // font and both colours changed.
  void SetFontState(const TPainterFont& font, double size);

  const TPainterTextState& TextState() const { return fText; }
  const std::string& FillColorText() const { return fFillColorText; }
  const std::string& LineColorText() const { return fLineColorText; }
  const std::string& LineStyleText() const { return fLineStyleText; }
  const std::string& DashText() const { return fDashText; }
  double GetLineWidth() const { return fLineWidth; }
  int32_t LineCap() const { return fLineCap; }
  int32_t LineJoin() const { return fLineJoin; }

  // ---- Paths and shapes (ZarvelPainterPaths.cpp)
  //
  // Coordinates are points, y upwards. Path lines collect in the path buffer
  // and reach the content only when the path is painted or clips. The path
  // builders return false, adding nothing, for a coordinate that is not
  // finite; the shapes return false, writing nothing, when an input is not
  // finite or the shape's arithmetic would divide by zero or overflow.

  bool StartPath(double x, double y);  // drops any unpainted path first
  bool MovePath(double x, double y);
  bool LineTo(double x, double y);
  bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();       // "h", only on an open path
  void EndPathNoPaint();  // "n", only on an open path
  void DiscardPath();     // drops the unpainted path, writing nothing
  // Appends an arc around (cx, cy) from the current point, `sweep` degrees
  // clockwise. Refused for a zero sweep, a sweep beyond kMaxSweep or a current
  // point on the centre.
  bool AddArcToPath(double cx, double cy, double sweep);

  // Paint the open path; false (nothing written, flags kept) without one.
  bool DrawPath(bool fill, bool stroke);
  bool DrawPathEvenOdd(bool fill, bool stroke);
  // Use the open path as clipping path ("W n" / "W* n").
  bool SetClippingPath();
  bool SetClippingPathEvenOdd();
  // Clips to the open path and keeps it open, to be painted again once the
  // clip is restored; shapes drawn in between must not use the path
  // builders, which would drop it.
  bool ClipToPathKeepingIt(bool evenOdd);

  bool DrawLine(double x1, double y1, double x2, double y2);
  bool DrawBox(double left, double top, double width, double height, bool fill, bool stroke);
  bool DrawCircle(double x, double y, double radius, bool fill, bool stroke);
  bool DrawEllipse(double x, double y, double width, double height, bool fill, bool stroke);
  // One radius, not limited.
  bool DrawRoundedBox(double left, double top, double width, double height, double radius, bool fill,
                      bool stroke);
  // Radii limited to half the sides. Calls the owner callback even inside an
  // update bracket.
  bool DrawRoundRect(double left, double top, double width, double height, double radiusX, double radiusY,
                     bool fill, bool stroke);
  // Angles in degrees clockwise from the top. Refused when start and end are
  // equal, the radius is 0 or the sweep exceeds kMaxSweep.
  bool DrawArc(double x, double y, double radius, double startAngle, double endAngle, bool pie, bool fill,
               bool stroke, bool close);
  // Refused also for a width of 0 (the height is scaled by height / width).
  bool DrawEllipticArc(double x, double y, double width, double height, double startAngle, double endAngle,
                       bool pie, bool fill, bool stroke, bool close);

  bool PathOpen() const { return fPathOpen; }
  double CurrentX() const { return fCurrentX; }
  double CurrentY() const { return fCurrentY; }
  // The path lines not yet painted, each ending in a line feed.
  std::string_view PathBuffer() const { return fPathBuffer; }

  // ---- Colours and graphics state (ZarvelPainterColors.cpp)
  //
  // The setters store ready operator text and mark it changed; nothing is
  // written until a drawing operation needs it. RGB and CMYK components are
  // clamped to 0..1 (a NaN component counts as 0).

  void SetFillColor(double red, double green, double blue);
  void SetLineColor(double red, double green, double blue);
  void SetFillColorCMYK(double cyan, double magenta, double yellow, double black);
  void SetLineColorCMYK(double cyan, double magenta, double yellow, double black);
  void SetFillColorSep(std::string_view colorSpace, double tint);
  void SetLineColorSep(std::string_view colorSpace, double tint);
  void SetFillShader(std::string_view pattern);
  void SetLineShader(std::string_view pattern);
  // A width that is negative or not finite is ignored.
  void SetLineWidth(double width);
  // Codes PDF does not define (outside 0..2) become 0.
  void SetLineCap(int32_t cap);
  void SetLineJoin(int32_t join);
  // Solid when either length is below 0.1 (or not finite).
  void SetLineDash(double dash, double gap);
  // `text` is a ready dash array and phase, such as "[2 1] 0".
  void SetCustomLineDash(std::string_view text);

  // Written at once:
  void SetExtGState(std::string_view name);  // "/name gs"
  void SaveState();                           // "q"
  void LoadState();                           // "Q"; all state marked changed
  // "cm" rotating by `angle` degrees counter-clockwise with the origin moved
  // to (x, y). False, writing nothing, for an input that is not finite.
  bool RotateAt(double x, double y, double angle);

  // ---- XObjects (ZarvelPainterXObjects.cpp)
  //
  // Each writes one "q ... Q" group; the XObject must already be in the
  // page's resources under its name. False, writing nothing, for an input
  // that is not finite or a captured page without width or height.

  // Scales the captured page's box onto the rectangle and moves its corner
  // to (left, top - height).
  bool DrawCapturedPage(const TPDFCapturedPage& page, double left, double top, double width, double height);
  // Places the form's own origin at (x, y), scaled to width x height and
  // turned `angle` degrees counter-clockwise about that point.
  bool DrawRotatedCapturedPage(const TPDFCapturedPage& page, double x, double y, double width, double height,
                               double angle);

  // ---- Images (ZarvelPainterImages.cpp)
  //
  // Each writes one "q ... Q" group placing the image's XObject, which must
  // already be in the page's resources. A stencil image drawn after a new
  // fill colour gets that colour inside the group. False, writing nothing,
  // for an input that is not finite or a zero width or height.

  // Top-left corner at (left, top).
  bool DrawImage(const TPDFPlacedImage& image, double left, double top, double width, double height);
  // (x, y) is the lower-left corner of the unrotated image and the centre of
  // the turn by `angle` degrees counter-clockwise.
  bool DrawRotatedImage(const TPDFPlacedImage& image, double x, double y, double width, double height,
                        double angle);
  // Sheared by the two factors; calls the owner callback even inside an
  // update bracket. Also false when the shear is singular.
  bool DrawImageSkewed(const TPDFPlacedImage& image, double x, double y, double width, double height,
                       double shear1, double shear2);

  // ---- Text state, measuring and one-line text (ZarvelPainterText.cpp)
  //
  // The setters store a value and its ready operator text and mark it
  // changed; nothing is written until text is drawn. Values that are not
  // finite are ignored, so no text state can carry one into the content.

  void SetTextColor(double red, double green, double blue);
  void SetTextColorCMYK(double cyan, double magenta, double yellow, double black);
  void SetTextColorSep(std::string_view colorSpace, double tint);
  void SetTextShader(std::string_view pattern);
  void SetTextHighlightColor(double red, double green, double blue);
  void SetTextHighlightColorCMYK(double cyan, double magenta, double yellow, double black);
  void SetTextHighlightColorSep(std::string_view colorSpace, double tint);
  void SetTextUnderlineColor(double red, double green, double blue);
  void SetTextUnderlineColorCMYK(double cyan, double magenta, double yellow, double black);
  void SetTextUnderlineColorSep(std::string_view colorSpace, double tint);
  // In multiples of the underline width; either 0 draws a solid line.
  void SetTextUnderlineDash(double on, double off);
  void SetTextUnderlineWidth(double width);
  void SetTextUnderlineOffset(double offset);
  // Modes outside 0..7 become 0.
  void SetTextMode(int32_t mode);
  int32_t GetTextMode() const { return fText.TextMode; }
  void SetTextSpacing(double spacing);  // between lines; no operator
  void SetTextWordSpacing(double spacing);
  void SetTextCharSpacing(double spacing);
  void SetTextScaling(double percent);
  void SetTextRise(double rise);
  // Codes out of range (alignment 0..5, underline 0..4, highlight 0..2) become 0.
  void SetTextAlignment(int32_t alignment);
  void SetTextUnderlineStyle(int32_t style);
  void SetTextHighlightStyle(int32_t style);
  void SetKerningEnabled(bool enabled) { fText.KerningEnabled = enabled; }
  // Decoration and spacing back to their defaults, marked changed; the font,
  // size, underline width and offset stay.
  void ClearTextFormatting();
  // Every text and line default (width 1, cap and join 0), nothing marked
  // changed.
  void ResetTextState() { ResetRememberedState(); }
  // Opens a text object, or continues the one just closed when nothing was
  // written after its "ET".
  void BeginText();

  // Widths in points of encoded text (two bytes per code for a CJK font),
  // trailing character spacing included; 0 without a font.
  double TextWidth(std::string_view text) const;
  double GetTextAscent() const;
  double GetTextDescent() const;
  double GetTextHeight() const;
  // Edge 1 left, 2 top, 3 right, 4 bottom; 0 for any other edge.
  double GetTextBound(int32_t edge) const;
  // Blanks plus one.
  static int32_t CountWords(std::string_view text);
  // Two-byte blanks (00 20); an odd trailing byte is ignored.
  static int32_t CountWideSpaces(std::string_view text);

  // The one-line drawers return false, writing nothing, without a font or for
  // a position, angle or measure that is not finite.
  bool DrawText(std::string_view text, double x, double y);
  // At the end of the last text drawn, left-aligned.
  bool AppendText(std::string_view text);
  void AppendSpace(double amount);
  // Turned `angle` degrees counter-clockwise about (x, y).
  bool DrawRotatedText(std::string_view text, double x, double y, double angle);
  // Characters one by one on a circle around (x, y), centred at `angle`
  // degrees clockwise from the top; side 1 runs inside, upright at the
  // bottom. Refused also for a radius of 0.
  bool DrawTextArc(std::string_view text, int32_t side, double x, double y, double radius, double angle);
  // `angle` in tenths of a degree; `advances` one per byte (bytes without one
  // advance by their width).
  bool DrawAngledText(std::string_view text, double x, double y, double angle,
                      std::span<const double> advances);

  // ---- Wrapped text (ZarvelPainterWrap.cpp)
  //
  // Text is in the selected font's codes (two bytes per code for a CJK font,
  // whose blank is 00 20 and whose break string is the caller's with a zero
  // byte before each of its bytes; blanks and break strings of two-byte text
  // count only on code boundaries). Lines break at the break string, else at
  // blanks, and a word wider than the column is cut between characters; a
  // line always takes at least one character. An empty break string breaks
  // nothing. Widths are in points.

  // At most `maxLines` lines (the walk stops there).
  TPDFWrappedLines WrapText(std::string_view text, double width, std::string_view breakString,
                            size_t maxLines = SIZE_MAX) const;
  // Every line followed by the separator (two-byte form for two-byte text).
  std::string GetWrappedText(std::string_view text, std::string_view separator, double width,
                             std::string_view breakString) const;
  // Every line, then the break string where the line ended at one, then the
  // separator; both as given, also for two-byte text.
  std::string GetWrappedTextBreakString(std::string_view text, std::string_view separator, double width,
                                        std::string_view breakString) const;
  // Lines x text height + gaps x line spacing.
  double GetWrappedTextHeight(std::string_view text, double width, std::string_view breakString) const;
  int32_t GetWrappedTextLineCount(std::string_view text, double width, std::string_view breakString) const;
  // A column with its left edge at x and the first baseline at y, aligned,
  // justified, highlighted and underlined as the text state says. False,
  // writing nothing, without a font or for a number that is not finite.
  bool DrawWrappedText(std::string_view text, std::string_view breakString, double x, double y, double width);
  // The break string in the form the selected font's text uses.
  std::string TextFormOf(std::string_view breakString) const;

  // ---- Multi-line text, text boxes, fitting, comb text (ZarvelPainterTextBoxes.cpp)
  //
  // Box options: vertical alignment 0 centre, 1 top, 2 bottom; 3..5 the same
  // with only the first line; fitting also takes these plus 100, which
  // refuses a size at which a word had to be cut. Left, top is the box's
  // upper left corner. All return false (or 0 lines), writing nothing, for a
  // number that is not finite or without a font.

  // Lines split at the break string, the first baseline at y; x is the left
  // end, the centre (alignment 1) or the right end (alignment 2) of the
  // lines. `width` only justifies (0 justifies nothing); `flags` may be
  // shorter than the lines.
  bool DrawTextLines(std::string_view breakString, std::string_view text, double x, double y,
                     const TPDFTextBlockFlags& flags, double width);
  bool DrawMultiLineText(std::string_view breakString, std::string_view text, double x, double y, double width);
  // The number of lines kept in the box.
  int32_t DrawTextBox(std::string_view text, int32_t options, double left, double top, double width, double height,
                      std::string_view breakString);
  // The largest size, to 0.01 point and at most the current one, at which
  // the text fits; the current size is selected again afterwards.
  bool FitTextBox(std::string_view text, int32_t options, double left, double top, double width, double height,
                  std::string_view breakString);
  // The box turned `angle` degrees counter-clockwise about its upper left corner.
  int32_t DrawRotatedTextBox(std::string_view text, int32_t options, double left, double top, double width,
                             double height, double angle, std::string_view breakString);
  bool FitRotatedTextBox(std::string_view text, int32_t options, double left, double top, double width,
                         double height, double angle, std::string_view breakString);
  // One character (one code of two-byte text) centred in each of `cells`
  // equal cells across the box, shrunk to the cell's height where needed.
  bool DrawCombText(std::string_view text, int32_t cells, double left, double top, double width, double height);

  // The current text state under `name`.
  TPainterStyle SaveStyle(std::string_view name) const;
  // Sets every value of `style` through the setters, with `font` (the
  // style's font, looked up by the caller; it enters it in the page). The
  // line colour, width and dash come back only for the modes that stroke.
  void ApplyStyle(const TPainterStyle& style, const TPainterFont& font);

  double PendingTextOffset() const { return fText.PendingTextOffset; }
  double PendingTextY() const { return fText.PendingTextY; }

  // ---- Barcodes (ZarvelPainterBarcodes.cpp)
  //
  // Both return false, writing nothing, for a text their encoder refuses or
  // an input that is not finite.

  // A one-dimensional symbol (type codes of content/ZarvelBarcode.h) filling
  // the box whose top-left corner is (left, top), in one "q ... Q" group in
  // the current fill colour. Rotation 1 turns it 90 degrees clockwise, 2
  // anticlockwise, 3 upside down, within the same box. Options: EAN-13 1
  // long guard bars, 2 also the digits, 3 also the ">" mark; Interleaved 2
  // of 5 2 or 3 bearer bars. `reduceBars` draws each bar 10 % narrower.
  bool DrawBarcode(std::string_view text, int32_t barcodeType, double left, double top, double width, double height,
                   int32_t options, uint8_t rotation, bool reduceBars);
  // A Data Matrix symbol (size 0 automatic, 1..30) with its top-left quiet
  // module at (x, y): white background, black modules. The fill colour is
  // written again before the next fill.
  bool DrawDataMatrixSymbol(std::string_view text, double x, double y, double moduleSize, int32_t symbolSize);

  // ---- Markup text (ZarvelPainterMarkup.cpp, layout in ZarvelHTMLRender.h)
  //
  // Lengths are points in page space; `text` is markup (UTF-8, or UTF-16BE
  // after FE FF). The four fonts must be set first. Non-finite geometry draws
  // and measures nothing.

  TMarkupSettings MarkupSettings;
  void SetHTMLNormalFont(const TPainterFont& font) { MarkupSettings.NormalFont = font; }
  void SetHTMLBoldFont(const TPainterFont& font) { MarkupSettings.BoldFont = font; }
  void SetHTMLItalicFont(const TPainterFont& font) { MarkupSettings.ItalicFont = font; }
  void SetHTMLBoldItalicFont(const TPainterFont& font) { MarkupSettings.BoldItalicFont = font; }
  // The tag definitions, replacing those given before.
  void SetHTMLSettingPairs(std::vector<std::pair<std::string, std::string>> pairs) {
    MarkupSettings.Pairs = std::move(pairs);
  }
  void AddHTMLSettingPair(std::string_view name, std::string_view value) {
    MarkupSettings.Pairs.emplace_back(std::string(name), std::string(value));
  }
  bool DrawHTMLText(double x, double y, double width, std::string_view text);
  // What did not fit in the box (with its style state in front), empty when
  // all of it did; a height below 0.1 is no limit.
  std::string DrawHTMLTextBox(double x, double y, double width, double height, std::string_view text);
  double GetHTMLTextHeight(double width, std::string_view text);
  double GetHTMLTextWidth(double width, std::string_view text);
  int32_t GetHTMLTextLineCount(double width, std::string_view text);
  double GetHTMLTextBoxHeight(double width, double height, std::string_view text);
  double GetHTMLTextTotalHeight(double width, std::string_view text);

private:
  struct TArcFrame;
  void WriteImageFill(const TPDFPlacedImage& image);

  // True when every value is a finite number.
  static bool AllFinite(std::initializer_list<double> values);
  void MarkChanged(TPainterState item) { fChanged[static_cast<size_t>(item)] = true; }
  void ClearChanged(TPainterState item) { fChanged[static_cast<size_t>(item)] = false; }
  void ResetRememberedState();
  // The text of `item` and a line feed, when its flag is set.
  void WriteIfChanged(TPainterState item, const std::string& text);
  void WriteStateLine(const std::string& text) { WriteText(text, '\n'); }
  void RebuildLineStyle();
  // Takes a line style text back, with the width, cap and join it writes, so
  // that the next setter rebuilds the same style.
  void ReadLineStyle(std::string_view text);
  void AppendColor(std::string& out, std::initializer_list<double> components, std::string_view op) const;

  void AppendPathNumbers(std::initializer_list<double> values, std::string_view op);
  void WriteNumbers(std::initializer_list<double> values, std::string_view op);
  bool PaintPath(bool fill, bool stroke, bool evenOdd);
  bool ClipPath(std::string_view op);
  void WritePaintOperator(bool fill, bool stroke, bool evenOdd);
  // After a shape: the state it wrote counts as written, and the owner hears of it.
  void FinishShape(bool lineState, bool fillState);
  void WriteShapeState(bool lineColor, bool fillColor, bool lineStyle, bool dash);
  bool AddArcCurves(const TArcFrame& frame, double start, double sweep);
  bool BuildArc(const TArcFrame& frame, double start, double end, bool pie, bool fill, bool stroke, bool close);
  void WriteRoundedOutline(double left, double top, double width, double height, double rx, double ry);
  void WriteEllipseOutline(double x, double y, double rx, double ry);

  struct TTextPlacement;
  bool IsWideFont() const;
  void RebuildSpacingText();
  void WritePendingTextState();
  void ClearTextFlags();
  double VisibleWidth(std::string_view text) const;
  double AdvanceOf(std::string_view text, size_t index, std::span<const double> advances) const;
  bool PlaceText(std::string_view text, double x, double y, double decoratedWidth, TTextPlacement& place) const;
  void DrawHighlight(const TTextPlacement& place);
  void WriteTextOperators(std::string_view text);
  void DrawUnderline(const TTextPlacement& place);
  bool DrawTextCore(std::string_view text, double x, double y);
  bool DrawRotatedCore(std::string_view text, double x, double y, double angle);
  void WriteTurn(double x, double y, double angle);
  void WriteUnturn(double x, double y, double angle);

  // Wrapped text and boxes.
  struct TWidthSums;
  class TWrapWalker;
  class TLineWrap;
  struct TLineColumn;
  TWidthSums MeasureSums(std::string_view text, double limit, const TWidthSums& start) const;
  double WidthOfSums(const TWidthSums& sums) const;
  bool LineJustified(const TLineColumn& column, size_t line) const;
  double ColumnLineLeft(const TLineColumn& column, double lineWidth) const;
  bool DrawLineColumn(const TLineColumn& column);
  void WriteColumnText(const TLineColumn& column, std::span<const double> widths);
  void WriteColumnHighlights(const TLineColumn& column, std::span<const double> widths);
  void WriteColumnUnderlines(const TLineColumn& column, std::span<const double> widths);
  int32_t DrawBoxCore(std::string_view text, int32_t options, double left, double top, double width, double height,
                      std::string_view breakString);
  bool FitBoxCore(std::string_view text, int32_t options, double left, double top, double width, double height,
                  std::string_view breakString);
  void SelectFontSize(double size);

  std::string fContent;
  std::string fPathBuffer;
  const void* fOwner;
  TPainterTextState fText;
  std::string fFillColorText = "1 1 1 rg";
  std::string fLineColorText = "0 0 0 RG";
  std::string fLineStyleText = "1 w";
  std::string fDashText = "[] 0 d";
  double fCurrentX = 0;
  double fCurrentY = 0;
  double fLineWidth = 1.0;
  int32_t fLineCap = 0;
  int32_t fLineJoin = 0;
  int32_t fPrecision = kDefaultPrecision;
  std::array<bool, kPainterStateCount> fChanged{};
  bool fPathOpen = false;
  bool fUpdateSuppressed = false;
};

}  // namespace zarvel
