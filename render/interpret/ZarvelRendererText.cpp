// Text showing: glyph outlines from the font's rasterizer gathered into one
// path per show operation on the device's glyph canvas and painted by the
// render mode, Type 3 glyph procedures run as nested content, and the shown
// text handed as runs to devices that collect it.
#include <cmath>
#include <optional>
#include <string>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "fonts/ZarvelType3Fonts.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"

namespace zarvel {

namespace {

// Glyph outlines kept for the clip that text in modes 4 to 7 sets at ET.
class TClipRecorder final : public TPDFGenericCanvas {
public:
  explicit TClipRecorder(TPDFGenericShape& shape) : fShape(shape) {}
  void BeginPath() override {}
  void MoveTo(double x, double y) override { fShape.AddMoveTo(x, y); }
  void LineTo(double x, double y) override { fShape.AddLineTo(x, y); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    fShape.AddCurveTo(x1, y1, x2, y2, x3, y3);
  }
  void QuadCurveTo(double cx, double cy, double x, double y) override { fShape.AddQuadCurveTo(cx, cy, x, y); }
  void ClosePath() override { fShape.AddClosePath(); }
  void StrokePath() override {}
  void FillPath() override {}
  void FillStrokePath() override {}
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}

private:
  TPDFGenericShape& fShape;
};

// The path content was building, held aside by the device while text draws
// its own and taken up again however the text's drawing ends.
class TPathHold {
public:
  TPathHold(TPDFRenderDevice& device, bool hold) : fDevice(hold ? &device : nullptr) {
    if (fDevice) fDevice->HoldPath();
  }
  ~TPathHold() {
    if (fDevice) fDevice->ResumePath();
  }
  TPathHold(const TPathHold&) = delete;
  TPathHold& operator=(const TPathHold&) = delete;

private:
  TPDFRenderDevice* fDevice;
};

double CIDWidth(const TPDFFontCollectionData& font, uint32_t cid, double k) {
  const std::optional<int32_t> width = font.CIDWidthEntry(cid);
  return width ? double(*width) : k;
}

TPDFMatrix NarrowedMatrix(const TPDFMatrix& glyphMatrix, double narrowing) {
  return MatrixMultiply(TPDFMatrix{narrowing, 0, 0, 1, 0, 0}, glyphMatrix);
}

}  // namespace

bool TPDFContentRun::DispatchText(const std::string& t) {
  if (t.empty() || (t[0] != 'T' && t != "BT" && t != "ET" && t != "'" && t != "\"")) return false;
  return DispatchTextState(t) || DispatchTextShow(t);
}

// The text object, the font, the line matrix and the spacings.
bool TPDFContentRun::DispatchTextState(const std::string& t) {
  TPDFGraphicsState& s = fState;
  if (t == "BT") {
    s.Tm = kIdentityMatrix;
    s.Tlm = kIdentityMatrix;
    fTextClip.Clear();
    fTextClipPending = false;
  } else if (t == "ET") {
    ApplyTextClip();
  } else if (t == "Tf") {
    s.Tfs = PopNumber();
    s.FontName = PopString();
    s.FontReference = nullptr;
    SelectFont();
  } else if (t == "Tm") {
    s.Tm = s.Tlm = PopMatrix();
  } else if (t == "Td" || t == "TD") {
    const double ty = PopNumber(), tx = PopNumber();
    if (t == "TD") s.TL = -ty;
    s.Tlm = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, tx, ty}, s.Tlm);
    s.Tm = s.Tlm;
  } else if (t == "T*") {
    NextTextLine();
  } else if (t == "Tz") {
    s.Tz = PopNumber();
  } else if (t == "Ts") {
    s.Ts = PopNumber();
  } else if (t == "Tc") {
    s.Tc = PopNumber();
  } else if (t == "Tw") {
    s.Tw = PopNumber();
  } else if (t == "TL") {
    s.TL = PopNumber();
  } else if (t == "Tr") {
    s.Tr = NearestInteger(PopNumber());
  } else {
    return false;
  }
  return true;
}

bool TPDFContentRun::DispatchTextShow(const std::string& t) {
  if (t == "Tj") {
    ShowText(1);
  } else if (t == "TJ") {
    ShowTextArray();
  } else if (t == "'") {
    NextTextLine();
    ShowText(1);
  } else if (t == "\"") {
    std::string shown = PopString();
    fState.Tc = PopNumber();
    fState.Tw = PopNumber();
    NextTextLine();
    fOperands.push_back(std::move(shown));
    ShowText(1);
  } else {
    return false;
  }
  return true;
}

void TPDFContentRun::NextTextLine() {
  fState.Tlm = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, 0, -fState.TL}, fState.Tlm);
  fState.Tm = fState.Tlm;
}

// The array's items, set beside the stack as it was read, become the
// operands shown; without an array, or with an empty one, the show has no
// operands but still paints.
void TPDFContentRun::ShowTextArray() {
  if (fOperands.empty() || fOperands.back() != "[" || fShowCount <= 0) {
    ShowText(0);
    return;
  }
  fOperands.pop_back();
  const int32_t count = static_cast<int32_t>(fArrayItems.size());
  for (std::string& item : fArrayItems) fOperands.push_back(std::move(item));
  fArrayItems.clear();
  ShowText(count);
}

// One show operation: its font and the matrix that places its glyphs, fixed
// before the first glyph, and the pen position along the line.
struct TPDFContentRun::TTextShow {
  TPDFFontCollectionData& Font;
  TPDFFontRasterizer* Rasterizer;
  TPDFType3Rasterizer* Type3;
  TPDFGenericCanvas* Target;
  TPDFGenericCanvas& Clip;
  TPDFMatrix GlyphMatrix;
  // Glyph-space units to one text-space unit: a thousand for the font
  // programs, whatever the font matrix makes of one for Type 3 fonts.
  // Spacing and moves are in text space; only glyph widths are not.
  double K = 1000;
  // The font size with its sign: spacings, TJ numbers and the rise are
  // text-space lengths, which reach glyph space through it.
  double Tfs = 0;
  double Rise = 0;
  bool Collecting = false;
  bool Drawing = false;
  bool Clipping = false;
  // The font sets its glyphs in columns: the pen moves down, along Y.
  bool Vertical = false;
  // The pen, in text-space units times K.
  double X = 0, Y = 0;
};

void TPDFContentRun::ShowText(int32_t count) {
  if (count < 0) count = 0;
  if (size_t(count) > fOperands.size()) count = static_cast<int32_t>(fOperands.size());
  std::vector<std::string> shown(fOperands.end() - count, fOperands.end());
  fOperands.resize(fOperands.size() - size_t(count));

  // A path begun before the text object is painted after it.
  const TPathHold hold(fDevice, fPathStarted);
  TPDFGenericCanvas* target = fDevice.GlyphCanvas();
  if (target) target->BeginPath();
  TPDFFontCollectionData* font = fRenderer.FontCollection ? fRenderer.FontCollection->CurrentFont : nullptr;
  if (fState.Tfs != 0 && font != nullptr) {
    const TPDFMatrix saved = fRenderer.CurrentMatrix;
    TClipRecorder clip(fTextClip);
    TTextShow show = BeginShow(*font, target, clip);
    for (const std::string& operand : shown) {
      if (Failed()) break;
      ShowOperand(show, operand);
    }
    // The pen is in glyph space: the matrix moves by its image in text
    // space, where the glyphs were placed. Horizontal scaling narrows what
    // goes across, not what goes down.
    const double advance = show.X / show.K * fState.EmAlong();
    const double down = show.Y / show.K * show.Tfs;
    if (std::isfinite(advance) && std::isfinite(down))
      fState.Tm = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, advance, down}, fState.Tm);
    fRenderer.CurrentMatrix = saved;
  }
  fShowCount = 0;
  PaintText();
}

// Settles the show's glyph matrix (left as the current matrix until the
// show ends) and tells the device a show begins.
TPDFContentRun::TTextShow TPDFContentRun::BeginShow(TPDFFontCollectionData& font, TPDFGenericCanvas* target,
                                                    TPDFGenericCanvas& clip) {
  TPDFFontRasterizer* rasterizer = font.Rasterizer.get();
  auto* type3 = dynamic_cast<TPDFType3Rasterizer*>(rasterizer);
  if (rasterizer) rasterizer->RenderMode = fState.Tr;
  fDevice.BeginTextShow(fState, fRenderer.CurrentMatrix);
  TPDFMatrix& current = fRenderer.CurrentMatrix;
  current = MatrixMultiply(fState.Tm, current);
  TTextShow show{font, rasterizer, type3, target, clip, {}};
  // What the glyph matrix divides the font size by: the font matrix
  // itself scales a Type 3 glyph.
  double em = 1000;
  if (type3) {
    show.K = type3->UnitsPerTextUnit();
    em = 1;
    current = MatrixMultiply(type3->FontMatrix, current);
    type3->FillColor = fState.FillColor;
  }
  show.Tfs = fState.Tfs;
  current = MatrixMultiply(TPDFMatrix{fState.EmAlong() / em, 0, 0, fState.Tfs / em, 0, 0}, current);
  show.GlyphMatrix = current;
  show.Rise = fState.Ts * show.K / show.Tfs;
  show.Vertical = font.IsType0 && font.Vertical && !type3;
  // A device that collects the text hears it as runs, not as painting;
  // text that hidden optional content keeps off the page is no page text.
  show.Collecting = fDevice.CollectsText() && fVisible;
  if (show.Collecting) fDevice.BeginTextRuns(TextRunStyle(show));
  show.Drawing = !show.Collecting && fVisible && rasterizer != nullptr;
  show.Clipping = show.Drawing && !type3 && fState.Tr >= 4 && fState.Tr <= 7;
  return show;
}

TPDFTextRunStyle TPDFContentRun::TextRunStyle(const TTextShow& show) const {
  const TPDFFontCollectionData& font = show.Font;
  const TPDFPoint o = MatrixTransformPoint(show.GlyphMatrix, {0, 0});
  const TPDFPoint up = MatrixTransformPoint(show.GlyphMatrix, {0, show.K});
  TPDFTextRunStyle style;
  style.FillColor = fState.FillColor;
  style.FontName = font.FontName;
  style.CharSpacing = fState.Tc * show.K / show.Tfs;
  if (show.Vertical) {
    // A column is a line running down: its glyphs, an em wide and centred
    // on the pen, are measured along it from the show's start, and the
    // character spacing takes the pen back up.
    style.GlyphMatrix = MatrixMultiply(TPDFMatrix{0, -1, 1, 0, 0, 0}, show.GlyphMatrix);
    style.Size = std::hypot(show.GlyphMatrix.a, show.GlyphMatrix.b) * show.K;
    style.Y = -show.K / 2;
    style.Height = show.K;
    style.CharSpacing = -style.CharSpacing;
    return style;
  }
  style.GlyphMatrix = show.GlyphMatrix;
  style.Size = std::hypot(up.x - o.x, up.y - o.y);
  style.Y = show.Rise + font.Descent;
  style.Rise = show.Rise;
  style.Height = font.Ascent - font.Descent;
  // A width list that leaves out code 32 says nothing of a space glyph, nor
  // does one whose program lacks that glyph.
  const bool listed = font.LastChar == 0 || (font.FirstChar <= 32 && 32 <= font.LastChar);
  if (!font.IsType0 && font.UnicodeText[32] == u" " && listed && !font.SpaceGlyphMissing)
    style.SpaceWidth = font.Widths[32] / (show.Rasterizer ? font.FontMatrixScale() : 1);
  return style;
}

// One operand of a show: a string of codes, or a TJ number moving the pen.
void TPDFContentRun::ShowOperand(TTextShow& show, const std::string& operand) {
  if (operand.empty() || (operand[0] != '(' && operand[0] != '<')) {
    const double adjustment = PDFStrToFloat(operand);
    // Down a column a number moves the pen further down.
    if (std::isfinite(adjustment)) (show.Vertical ? show.Y : show.X) -= adjustment * show.K / 1000;
    return;
  }
  const std::string bytes = operand[0] == '(' ? UnescapeLiteralString(operand) : DecodeHexString(operand);
  if (show.Collecting) fDevice.TextStringStart(show.Vertical ? -show.Y : show.X);
  const TPDFFontCollectionData& font = show.Font;
  if (!font.IsType0) {
    const double scale = show.Rasterizer ? font.FontMatrixScale() : 1;
    for (unsigned char c : bytes) {
      if (Failed()) break;
      double w = font.Widths[c] / scale + fState.Tc * show.K / show.Tfs;
      if (c == 32) w += fState.Tw * show.K / show.Tfs;
      ShowGlyph(show, c, font.GlyphKeys[c], w, font.Narrowing[c]);
    }
  } else {
    const bool spaceIsOneByte = font.SpaceIsOneByte();
    for (const uint32_t code : fRenderer.FontCollection->DecodeCharCodes(bytes)) {
      if (Failed()) break;
      const std::string key = "GID:" + std::to_string(font.GlyphOfCID(code));
      if (show.Vertical) {
        ShowVerticalGlyph(show, code, key, CIDWidth(font, code, show.K));
        continue;
      }
      double w = CIDWidth(font, code, show.K) + fState.Tc * show.K / show.Tfs;
      // Word spacing belongs to the one-byte code 32, never to a
      // two-byte code that happens to be 32.
      if (code == 32 && spaceIsOneByte) w += fState.Tw * show.K / show.Tfs;
      ShowGlyph(show, static_cast<int32_t>(code), key, w, 1);
    }
  }
  if (show.Collecting) fDevice.TextStringEnd(show.Vertical ? -show.Y : show.X);
}

void TPDFContentRun::ShowGlyph(TTextShow& show, int32_t code, const std::string& key, double width,
                               double narrowing) {
  if (show.Drawing) DrawShownGlyph(show, code, key, show.X, show.Rise, narrowing);
  if (show.Collecting) fDevice.TextGlyph(fRenderer.FontCollection->CharCodeToUnicode(code), show.X, width);
  show.X += width;
}

// The advance down a column is the glyph's own (negative) plus the
// spacings, which take it back up as they widen a line.
void TPDFContentRun::ShowVerticalGlyph(TTextShow& show, uint32_t code, const std::string& key, double width) {
  const TVerticalMetric metric = show.Font.VerticalMetrics.Of(show.Font.CIDOfCode(code), width);
  double advance = metric.Advance + fState.Tc * show.K / show.Tfs;
  if (code == 32 && show.Font.SpaceIsOneByte()) advance += fState.Tw * show.K / show.Tfs;
  const auto bits = static_cast<int32_t>(code);
  if (show.Drawing) DrawShownGlyph(show, bits, key, -metric.OriginX, show.Y - metric.OriginY + show.Rise, 1);
  if (show.Collecting) fDevice.TextGlyph(fRenderer.FontCollection->CharCodeToUnicode(bits), -show.Y, -advance);
  show.Y += advance;
}

void TPDFContentRun::DrawShownGlyph(TTextShow& show, int32_t code, const std::string& key, double x, double y,
                                    double narrowing) {
  // A narrowed glyph is drawn through its own matrix, its origin where the
  // others' would be.
  const TPDFMatrix m = narrowing == 1 ? show.GlyphMatrix : NarrowedMatrix(show.GlyphMatrix, narrowing);
  const double at = x / narrowing;
  // Glyph procedures paint for themselves: the invisible modes skip them.
  if (show.Type3 && fState.Tr != 3 && fState.Tr != 7) {
    RunType3Glyph(key, x, y);
  } else if (show.Target && !fDevice.ShowGlyphAsText({fRenderer.FontCollection, &show.Font, key, code, m, at, y})) {
    show.Rasterizer->DrawGlyph(*show.Target, m, at, y, key);
  }
  if (show.Clipping) show.Rasterizer->DrawGlyph(show.Clip, m, at, y, key);
}

void TPDFContentRun::PaintText() {
  // The clip of modes 4 to 7 joins every show of the text object and is
  // set at its end.
  if (fState.Tr >= 4 && fState.Tr <= 7) fTextClipPending = true;
  fDevice.PaintText(fState, fRenderer.CurrentMatrix);
}

void TPDFContentRun::RunType3Glyph(const std::string& glyphKey, double x, double rise) {
  TPDFFontCollection& fonts = *fRenderer.FontCollection;
  TPDFFontCollectionData* font = fonts.CurrentFont;
  auto* type3 = font ? dynamic_cast<TPDFType3Rasterizer*>(font->Rasterizer.get()) : nullptr;
  if (type3 == nullptr) return;
  const std::string procedure = type3->GetCharProc(glyphKey);
  if (procedure.empty()) return;
  std::string refusal;
  if (!fRenderer.EnterNested(type3->FontDict, refusal)) {
    Fail(refusal);
    return;
  }
  const int32_t fontNumber = font->ObjectNumber;
  SaveGraphicsState();
  TPDFDictionary* savedResources = fRenderer.Resources;
  fRenderer.Resources = fResources;
  const TPDFMatrix saved = fRenderer.CurrentMatrix;
  const TPDFMatrix place{1, 0, 0, 1, x, rise};
  fRenderer.CurrentMatrix = MatrixMultiply(place, saved);
  // A device that keeps the matrix takes the glyph's and hears the
  // procedure in glyph space.
  if (fDevice.BeginType3Glyph(fRenderer.CurrentMatrix)) fRenderer.CurrentMatrix = kIdentityMatrix;
  const TPDFGraphicsState* inherited = fRenderer.InheritedState();
  fRenderer.SetInheritedState(&fState);
  fRenderer.ProcessContent(fDevice, type3->FontDict, nullptr, procedure);
  fRenderer.SetInheritedState(inherited);
  fDevice.EndType3Glyph();
  fRenderer.LeaveNested(type3->FontDict);
  fRenderer.CurrentMatrix = saved;
  fRenderer.Resources = savedResources;
  RestoreGraphicsState();
  fonts.SelectFontByNumber(fontNumber);
}

void TPDFContentRun::ApplyTextClip() {
  if (!fTextClipPending) return;
  fTextClipPending = false;
  {
    const TPathHold hold(fDevice, fPathStarted);
    fDevice.ClipToText(fTextClip);
  }
  fTextClip.Clear();
}

}  // namespace zarvel
