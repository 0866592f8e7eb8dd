// Drawing through the selected document's page tree: paths, shapes, colours,
// line style, scale and precision, and the content-stream layers of the
// current page. Measurements arrive in the document's units and origin and
// reach the painter as points.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStrings.h"

namespace zarvel {

namespace {

// Each entry of the included list defines a kDraw constant named after it, e.g. kDrawOutline,
// which the aliases below take.
#define ZARVEL_CODE(Value, Name, Meaning) constexpr int32_t kDraw##Name = Value;
#include "api/codes/ZarvelArcDrawOptions.inc"
#undef ZARVEL_CODE
constexpr int32_t kStroke = kDrawOutline;
constexpr int32_t kFill = kDrawFill;
constexpr int32_t kFillStroke = kDrawFillOutline;
constexpr int32_t kFillStrokeClose = kDrawFillOutlineClosed;

// The same macro now expands each entry to its bare value, so each array holds its codes in file
// order.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// The shapes take the first arc options, the ones that leave the outline open.
constexpr int32_t kShapeOptions[] = {
#include "api/codes/ZarvelShapeDrawOptions.inc"
};
constexpr int32_t kLineCaps[] = {
#include "api/codes/ZarvelLineCaps.inc"
};
constexpr int32_t kLineJoins[] = {
#include "api/codes/ZarvelLineJoins.inc"
};
#undef ZARVEL_CODE
// Compilation fails unless the shape codes run consecutively from kStroke with kFillStroke + 1
// entries, which keeps the closed variant out of kShapeOptions.
static_assert(IsConsecutiveFrom(kShapeOptions, kStroke) && std::size(kShapeOptions) == kFillStroke + 1);

// These accept kFillStrokeClose, unlike PathFills and PathStrokes. Only the arc methods use them
// directly, so only arcs honour the closing option.
bool Fills(int32_t options) { return options == kFill || options == kFillStroke || options == kFillStrokeClose; }
bool Strokes(int32_t options) {
  return options == kStroke || options == kFillStroke || options == kFillStrokeClose;
}

// The path painters take only 0..2: other codes paint nothing.
bool PathFills(int32_t options) { return IsListedCode(kShapeOptions, options) && Fills(options); }
bool PathStrokes(int32_t options) { return IsListedCode(kShapeOptions, options) && Strokes(options); }

}  // namespace

// Null when the selected document has no page tree; every drawing call checks for that and returns
// 0.
TPDFPainter* TZarvel0719::SelectedPainter() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? &tree->Painter() : nullptr;
}

// ---------------------------------------------------------------------- paths

int32_t TZarvel0719::StartPath(double x, double y) {
  TPDFPainter* painter = SelectedPainter();
  // Coordinates go through UserToPointsX and UserToPointsY, which apply the document's units and
  // origin; lengths elsewhere go through UnitsToPoints only.
  return Result(painter && painter->StartPath(UserToPointsX(x), UserToPointsY(y)));
}

int32_t TZarvel0719::MovePath(double x, double y) {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->MovePath(UserToPointsX(x), UserToPointsY(y)));
}

int32_t TZarvel0719::AddLineToPath(double x, double y) {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->LineTo(UserToPointsX(x), UserToPointsY(y)));
}

int32_t TZarvel0719::AddCurveToPath(double x1, double y1, double x2, double y2, double x3, double y3) {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->CurveTo(UserToPointsX(x1), UserToPointsY(y1), UserToPointsX(x2),
                                            UserToPointsY(y2), UserToPointsX(x3), UserToPointsY(y3)));
}

// A zero sweep, or a current point on the centre, has no arc to add: the
// painter refuses both, and so does the export.
int32_t TZarvel0719::AddArcToPath(double centerX, double centerY, double totalAngle) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter || totalAngle == 0) return 0;
  return Result(painter->AddArcToPath(UserToPointsX(centerX), UserToPointsY(centerY), totalAngle));
}

int32_t TZarvel0719::ClosePath() {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  // Returns 1 whenever there is a painter; ClosePath gives no result to check.
  painter->ClosePath();
  return 1;
}

int32_t TZarvel0719::DrawPath(int32_t pathFillMode) {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->DrawPath(PathFills(pathFillMode), PathStrokes(pathFillMode)));
}

int32_t TZarvel0719::DrawPathEvenOdd(int32_t pathFillMode) {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->DrawPathEvenOdd(PathFills(pathFillMode), PathStrokes(pathFillMode)));
}

int32_t TZarvel0719::SetClippingPath() {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->SetClippingPath());
}

int32_t TZarvel0719::SetClippingPathEvenOdd() {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->SetClippingPathEvenOdd());
}

// --------------------------------------------------------------------- shapes

int32_t TZarvel0719::DrawLine(double startX, double startY, double endX, double endY) {
  TPDFPainter* painter = SelectedPainter();
  return Result(painter && painter->DrawLine(UserToPointsX(startX), UserToPointsY(startY), UserToPointsX(endX),
                                             UserToPointsY(endY)));
}

int32_t TZarvel0719::DrawBox(double left, double top, double width, double height, int32_t drawOptions) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  // left and top are positions and take the origin; width and height are lengths and are only
  // scaled, so a box keeps its size whatever the origin.
  return Result(painter->DrawBox(UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width),
                                 UnitsToPoints(height), PathFills(drawOptions), PathStrokes(drawOptions)));
}

int32_t TZarvel0719::DrawRoundedBox(double left, double top, double width, double height, double radius,
                                    int32_t drawOptions) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  const double r = UnitsToPoints(radius);
  // A zero radius is refused here, before the painter is reached.
  if (r == 0) return 0;
  return Result(painter->DrawRoundedBox(UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width),
                                        UnitsToPoints(height), r, PathFills(drawOptions), PathStrokes(drawOptions)));
}

int32_t TZarvel0719::DrawCircle(double x, double y, double radius, int32_t drawOptions) {
  TPDFPainter* painter = SelectedPainter();
  const double r = UnitsToPoints(radius);
  if (!painter || r == 0) return 0;
  return Result(painter->DrawCircle(UserToPointsX(x), UserToPointsY(y), r, PathFills(drawOptions),
                                    PathStrokes(drawOptions)));
}

int32_t TZarvel0719::DrawEllipse(double x, double y, double width, double height, int32_t drawOptions) {
  TPDFPainter* painter = SelectedPainter();
  const double w = UnitsToPoints(width);
  const double h = UnitsToPoints(height);
  // Either axis at zero would make a flat ellipse and is refused.
  if (!painter || w == 0 || h == 0) return 0;
  return Result(painter->DrawEllipse(UserToPointsX(x), UserToPointsY(y), w, h, PathFills(drawOptions),
                                     PathStrokes(drawOptions)));
}

int32_t TZarvel0719::DrawArc(double x, double y, double radius, double startAngle, double endAngle, int32_t pie,
                             int32_t drawOptions) {
  TPDFPainter* painter = SelectedPainter();
  const double sweep = endAngle - startAngle;
  // Written as a negated comparison so a NaN sweep is refused along with one beyond a full turn.
  // Start 10 and end 400 give 390 and return 0; start 0 and end -90 give -90 and draw.
  if (!painter || !(std::fabs(sweep) <= 360) || sweep == 0) return 0;
  const double r = UnitsToPoints(radius);
  if (r == 0) return 0;
  // Only pie equal to 1 draws a pie; any other value draws the plain arc. kFillStrokeClose also
  // asks the painter to close the outline.
  return Result(painter->DrawArc(UserToPointsX(x), UserToPointsY(y), r, startAngle, endAngle, pie == 1,
                                 Fills(drawOptions), Strokes(drawOptions), drawOptions == kFillStrokeClose));
}

int32_t TZarvel0719::DrawEllipticArc(double x, double y, double width, double height, double startAngle,
                                     double endAngle, int32_t pie, int32_t drawOptions) {
  TPDFPainter* painter = SelectedPainter();
  const double sweep = endAngle - startAngle;
  if (!painter || !(std::fabs(sweep) <= 360) || sweep == 0) return 0;
  const double w = UnitsToPoints(width);
  const double h = UnitsToPoints(height);
  // Either axis at zero is refused, as for DrawEllipse.
  if (w == 0 || h == 0) return 0;
  return Result(painter->DrawEllipticArc(UserToPointsX(x), UserToPointsY(y), w, h, startAngle, endAngle, pie == 1,
                                         Fills(drawOptions), Strokes(drawOptions), drawOptions == kFillStrokeClose));
}

// ------------------------------------------------------------ colours, lines

int32_t TZarvel0719::SetFillColor(double red, double green, double blue) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  painter->SetFillColor(red, green, blue);
  // Only the fill-colour calls set FillColorChosen on the selected document; line colours leave it
  // as it is.
  Selected().FillColorChosen = true;
  return 1;
}

int32_t TZarvel0719::SetFillColorCMYK(double cyan, double magenta, double yellow, double black) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  painter->SetFillColorCMYK(cyan, magenta, yellow, black);
  Selected().FillColorChosen = true;
  return 1;
}

int32_t TZarvel0719::SetLineColor(double red, double green, double blue) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  painter->SetLineColor(red, green, blue);
  return 1;
}

int32_t TZarvel0719::SetLineColorCMYK(double cyan, double magenta, double yellow, double black) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  painter->SetLineColorCMYK(cyan, magenta, yellow, black);
  return 1;
}

// A negative width is no width PDF defines; it is refused, not made 0, which
// would draw the thinnest line instead of what was asked.
int32_t TZarvel0719::SetLineWidth(double lineWidth) {
  TPDFPainter* painter = SelectedPainter();
  // isfinite also turns away NaN and infinities.
  if (!painter || !std::isfinite(lineWidth) || lineWidth < 0) return 0;
  painter->SetLineWidth(UnitsToPoints(lineWidth));
  return 1;
}

int32_t TZarvel0719::SetLineCap(int32_t lineCap) {
  TPDFPainter* painter = SelectedPainter();
  // Only codes from the line-cap list reach the painter; any other code returns 0 and leaves the
  // style unchanged.
  if (!painter || !IsListedCode(kLineCaps, lineCap)) return 0;
  painter->SetLineCap(lineCap);
  return 1;
}

int32_t TZarvel0719::SetLineJoin(int32_t lineJoin) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter || !IsListedCode(kLineJoins, lineJoin)) return 0;
  painter->SetLineJoin(lineJoin);
  return 1;
}

int32_t TZarvel0719::SetLineDash(double dashLength, double noDashLength) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  // Both lengths are scaled and passed on unchecked, unlike the items of a custom dash.
  painter->SetLineDash(UnitsToPoints(dashLength), UnitsToPoints(noDashLength));
  return 1;
}

// "3,2" with phase 0 becomes "[ 3.0000 2.0000 ] 0.0000": items up to the
// first that is not above zero. The count of items is bounded by the text.
int32_t TZarvel0719::SetCustomLineDash(std::string_view dashPattern, double dashPhase) {
  TPDFPainter* painter = SelectedPainter();
  if (!painter) return 0;
  // Numbers are written at the painter's current precision, so SetPrecision also changes the text
  // of later dashes.
  const int32_t decimals = painter->Precision();
  std::string text = "[ ";
  bool any = false;
  std::string_view rest = dashPattern;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string item = TrimA(rest.substr(0, comma));
    // The text after the comma is kept for the next pass. With no comma the loop ends after this
    // item, and "3," ends after 3.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const double value = PDFStrToFloat(item);
    // The first item that does not parse above zero ends the pattern, so "3,0,2" keeps only 3.
    if (!(value > 0)) break;
    text += PDFFloatToStr(0, decimals, UnitsToPoints(value));
    text += ' ';
    any = true;
  }
  // Nothing reaches the painter unless at least one item was kept.
  if (!any) return 0;
  text += "] ";
  text += PDFFloatToStr(0, decimals, UnitsToPoints(dashPhase));
  painter->SetCustomLineDash(text);
  return 1;
}

// ------------------------------------------------------ scale and precision

int32_t TZarvel0719::GetOrigin() {
  return SelectedDoc().Origin;
}

int32_t TZarvel0719::MultiplyScale(double multiplier) {
  // A multiplier of 2 on a factor of 1 gives 0.5. A multiplier of 0 gives an infinite factor;
  // infinity, NaN and a result of 0 are all refused, so the factor stays usable.
  const double factor = SelectedDoc().UnitsFactor / multiplier;
  if (!std::isfinite(factor) || factor == 0.0) return 0;
  SelectedDoc().UnitsFactor = factor;
  return 1;
}

int32_t TZarvel0719::SetPrecision(int32_t precision) {
  if (precision < TPDFPainter::kMinPrecision || precision > TPDFPainter::kMaxPrecision) return 0;
  // The store's precision changes even when no page is open; the painter, if there is one, gets
  // the same value.
  SelectedDoc().Store().SetPrecision(precision);
  if (TPDFPainter* painter = SelectedPainter()) painter->SetPrecision(precision);
  return 1;
}

// --------------------------------------------------------------------- layers

int32_t TZarvel0719::LayerCount() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree ? tree->LayerCount() : 0;
}

int32_t TZarvel0719::SelectLayer(int32_t layerNumber) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  tree->SelectLayer(layerNumber);
  // Success is judged by reading the selected layer back, so a number the tree did not take
  // returns 0.
  return Result(tree->SelectedLayer() == layerNumber);
}

int32_t TZarvel0719::NewLayer() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree ? tree->NewLayer() : 0;
}

int32_t TZarvel0719::DeleteLayer() {
  TPDFPageTree* tree = SelectedPageTree();
  // A page's last layer is never deleted.
  if (!tree || tree->LayerCount() < 2) return 0;
  return Result(tree->DeleteLayer());
}

int32_t TZarvel0719::MoveLayer(int32_t fromLayer, int32_t toLayer) {
  TPDFPageTree* tree = SelectedPageTree();
  return Result(tree && tree->MoveLayer(fromLayer, toLayer));
}

int32_t TZarvel0719::CombineLayers() {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree || !tree->CombineLayers()) return 0;
  // After a successful combine the current page is selected again; a failed combine leaves it
  // alone.
  tree->SelectPage(tree->CurrentPageNumber());
  return 1;
}

int32_t TZarvel0719::EditableLayer() {
  TPDFPageTree* tree = SelectedPageTree();
  return Result(tree && tree->LayerEditable());
}

int32_t TZarvel0719::LayerSafe() {
  TPDFPageTree* tree = SelectedPageTree();
  return Result(tree && tree->LayerSafe());
}

int32_t TZarvel0719::BeginPageUpdate() {
  // Always 1, even when there is no painter.
  if (TPDFPainter* painter = SelectedPainter()) painter->BeginPageUpdate();
  return 1;
}

int32_t TZarvel0719::EndPageUpdate() {
  if (TPDFPainter* painter = SelectedPainter()) painter->EndPageUpdate();
  return 1;
}

}  // namespace zarvel
