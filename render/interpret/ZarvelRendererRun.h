// One interpretation of one content stream: the operand and state stacks,
// the marked-content stack and the visibility they decide, and the steps the
// operators take. The renderer makes one per ProcessContent call; nested
// content (forms, glyph procedures, appearances) gets a run of its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelGenericCanvas.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

// The integer nearest to `value`, halves to even; 0 past the 32-bit range.
inline int32_t NearestInteger(double value) {
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<int32_t>(std::nearbyint(value));
}

class TPDFContentRun {
public:
  TPDFContentRun(TPDFRenderer& renderer, TPDFRenderDevice& device, TPDFDictionary* resources, std::string content);

  // Interprets the whole content; false with Error() set when it stopped.
  bool Run();
  // Closes the states the content left saved.
  void Unwind();
  const std::string& Error() const { return fError; }
  // 1-based index of the byte after the token being executed.
  size_t TokenPosition() const { return fPosition + 1; }

  // ---- Tokens and operands (ZarvelRendererContent.cpp)
  std::string NextToken();
  double PopNumber();
  std::string PopString();
  size_t OperandCount() const { return fOperands.size(); }
  // Stops the interpretation with `message`.
  void Fail(std::string message);
  bool Failed() const { return !fError.empty(); }

  TPDFGraphicsState& State() { return fState; }
  bool Visible() const { return fVisible; }
  TPDFDictionary* Resources() const { return fResources; }

  // ---- Graphics state (ZarvelRendererContent.cpp)
  void SaveGraphicsState();
  void RestoreGraphicsState();
  void SelectFont();

  // ---- Colours (ZarvelRendererColors.cpp)
  std::string SetColorSpace(const std::string& operand);
  void SetFillColor();
  void SetStrokeColor();
  void ApplyExtGState(const std::string& operand);
  TPDFObject* LookupInlineColorSpace(std::string_view name) const;

  // ---- Marked and optional content (ZarvelRendererMarked.cpp)
  void BeginMarkedContent(const std::string& tag, const std::string& properties);
  void EndMarkedContent();

  // ---- XObjects and images (ZarvelRendererXObjects.cpp)
  void DoXObject(const std::string& operand);
  void DrawForm(TPDFStream& form, TPDFIndRef* reference);
  void DrawImage(TPDFStream& image, TPDFIndRef* reference, const std::string& operand);
  void InlineImage();
  void PaintShading(const std::string& operand);

  // ---- Text (ZarvelRendererText.cpp)
  void ShowText(int32_t count);
  // Paints the outlines one show gathered, as the render mode says.
  void PaintText();
  // At the end of a text object: the outlines shown in the clipping modes
  // become the clip.
  void ApplyTextClip();

private:
  void Dispatch(const std::string& token);
  bool DispatchPath(const std::string& token);
  bool DispatchState(const std::string& token);
  bool DispatchText(const std::string& token);
  bool DispatchTextState(const std::string& token);
  bool DispatchTextShow(const std::string& token);
  bool DispatchOther(const std::string& token);
  void Paint(bool close, bool fill, bool stroke, uint8_t rule);
  void MoveTo(double x, double y);
  void StartPath();
  void SetDash();
  void ConcatMatrix(const TPDFMatrix& m);
  TPDFPoint T(double x, double y) const;
  TPDFMatrix PopMatrix();
  void ReadArrayOperands();
  // T*, and the line move of ' and ".
  void NextTextLine();
  // TJ: shows the items of the array operand.
  void ShowTextArray();
  // Runs the procedure of a Type 3 glyph placed at (x, rise) in glyph space.
  void RunType3Glyph(const std::string& glyphKey, double x, double rise);
  struct TTextShow;
  TTextShow BeginShow(TPDFFontCollectionData& font, TPDFGenericCanvas* target, TPDFGenericCanvas& clip);
  TPDFTextRunStyle TextRunStyle(const TTextShow& show) const;
  void ShowOperand(TTextShow& show, const std::string& operand);
  void ShowGlyph(TTextShow& show, int32_t code, const std::string& key, double width, double narrowing);
  // A glyph of a font set in columns: placed by its position vector and
  // moving the pen down.
  void ShowVerticalGlyph(TTextShow& show, uint32_t code, const std::string& key, double width);
  // Draws a glyph whose origin lies at (x, y) in glyph space.
  void DrawShownGlyph(TTextShow& show, int32_t code, const std::string& key, double x, double y, double narrowing);

  TPDFRenderer& fRenderer;
  TPDFRenderDevice& fDevice;
  TPDFDictionary* fResources;
  std::string fContent;
  size_t fPosition = 0;  // 0-based index of the next byte
  std::vector<std::string> fOperands;
  std::vector<std::string> fArrayItems;  // of the last array operand
  TPDFGraphicsState fState;
  std::vector<TPDFGraphicsState> fSaved;
  int32_t fShowCount = 0;
  bool fVisible = true;
  // The content is a Type 3 glyph that began with d1: a shape the text's
  // fill colour paints, fills and strokes alike, whose own colour operators
  // count for nothing.
  bool fColourFixed = false;
  bool fPathStarted = false;
  std::vector<bool> fMarked;  // visibility before each open sequence
  // The open sequence that began the device's ActualText span, counted
  // from the outermost; -1 when none is open.
  int64_t fActualDepth = -1;
  std::string fError;
  TPDFGenericShape fTextClip;  // output space
  bool fTextClipPending = false;
};

}  // namespace zarvel
