// Document and page selection, the units and origin of the caller's
// measurements, and the conversions every family that takes measurements uses.
#include <cmath>
#include <iterator>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelHandles.h"

namespace zarvel {

namespace {

// User units per PDF point, indexed by the unit code: points, millimetres
// (25.4 / 72), inches (1 / 72).
constexpr double kUnitsFactors[] = {1.0, 0.3527777777777778, 0.013888888888888888};

#define ZARVEL_CODE(Value, Name, Meaning) Value,
constexpr int32_t kUnitCodes[] = {
#include "api/codes/ZarvelMeasurementUnits.inc"
};
constexpr int32_t kOriginCodes[] = {
#include "api/codes/ZarvelOrigins.inc"
};
#undef ZARVEL_CODE
static_assert(IsConsecutiveFrom(kUnitCodes, 0) && std::size(kUnitCodes) == std::size(kUnitsFactors));

#define ZARVEL_CODE(Value, Name, Meaning) constexpr int32_t kOrigin##Name = Value;
#include "api/codes/ZarvelOrigins.inc"
#undef ZARVEL_CODE

bool CountsFromRight(int32_t origin) {
  return origin == kOriginTopRight || origin == kOriginBottomRight;
}

bool CountsFromTop(int32_t origin) {
  return origin == kOriginTopLeft || origin == kOriginTopRight;
}

}  // namespace

// ------------------------------------------------------------------ documents

TZarvelOpenDocument* TZarvel0719::FindDocument(int32_t documentID) {
  if (documentID == 0) return nullptr;
  return ObjectHandles().Find<TZarvelOpenDocument>(documentID, THandleKind::Document, this);
}

int32_t TZarvel0719::SelectDocument(int32_t documentID) {
  TZarvelOpenDocument* document = FindDocument(documentID);
  if (document == nullptr) return 0;
  fSelected = document;
  // Each open document keeps its own selected font and text size; the
  // selected image is the document's first.
  SelectFirstImage();
  return 1;
}

int32_t TZarvel0719::SelectedDocument() {
  return fSelected->Id;
}

int32_t TZarvel0719::DocumentCount() {
  return static_cast<int32_t>(fDocuments.size());
}

int32_t TZarvel0719::GetDocumentID(int32_t index) {
  if (index < 1 || static_cast<size_t>(index) > fDocuments.size()) return 0;
  return fDocuments[static_cast<size_t>(index) - 1]->Id;
}

// ---------------------------------------------------------------------- pages

TPDFPageTree* TZarvel0719::SelectedPageTree() {
  return dynamic_cast<TPDFPageTree*>(SelectedDoc().PageTree());
}

int32_t TZarvel0719::SelectPage(int32_t pageNumber) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  tree->SelectPage(pageNumber);
  // The painter starts afresh on the new page; the selected font and text
  // size come back with the next text (TextPainter).
  return tree->CurrentPageNumber() == pageNumber ? 1 : 0;
}

int32_t TZarvel0719::SelectedPage() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? tree->CurrentPageNumber() : 0;
}

int32_t TZarvel0719::PageCount() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? tree->PageCount() : 0;
}

double TZarvel0719::CurrentPageWidthPoints() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? tree->GetPageWidth() : 0.0;
}

double TZarvel0719::CurrentPageHeightPoints() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? tree->GetPageHeight() : 0.0;
}

double TZarvel0719::PageWidth() {
  return PointsToUnits(CurrentPageWidthPoints());
}

double TZarvel0719::PageHeight() {
  return PointsToUnits(CurrentPageHeightPoints());
}

// ----------------------------------------------------------- units and origin

int32_t TZarvel0719::SetMeasurementUnits(int32_t units) {
  if (!IsListedCode(kUnitCodes, units)) units = 0;
  SelectedDoc().UnitsFactor = kUnitsFactors[units];
  return 1;
}

int32_t TZarvel0719::SetScale(double scale) {
  // Every conversion divides by the factor: a zero, infinite or NaN factor
  // would turn all later measurements into infinities.
  const double factor = 1.0 / scale;
  if (!std::isfinite(factor) || factor == 0.0) return 0;
  SelectedDoc().UnitsFactor = factor;
  return 1;
}

int32_t TZarvel0719::SetOrigin(int32_t origin) {
  if (!IsListedCode(kOriginCodes, origin)) origin = kOriginBottomLeft;
  SelectedDoc().Origin = origin;
  return 1;
}

double TZarvel0719::UnitsToPoints(double value) {
  return value / SelectedDoc().UnitsFactor;
}

double TZarvel0719::UserToPointsX(double x) {
  const double points = UnitsToPoints(x);
  return CountsFromRight(SelectedDoc().Origin) ? CurrentPageWidthPoints() - points : points;
}

double TZarvel0719::UserToPointsY(double y) {
  const double points = UnitsToPoints(y);
  return CountsFromTop(SelectedDoc().Origin) ? CurrentPageHeightPoints() - points : points;
}

double TZarvel0719::UserToPointsYOnPage(double y, int32_t page) {
  const double points = UnitsToPoints(y);
  if (!CountsFromTop(SelectedDoc().Origin)) return points;
  TPDFPageTree* tree = SelectedPageTree();
  return tree != nullptr ? tree->PageHeightOf(page) - points : -points;
}

double TZarvel0719::PointsToUnits(double value) {
  return value * SelectedDoc().UnitsFactor;
}

double TZarvel0719::PointsToUserX(double x) {
  const double units = PointsToUnits(x);
  return CountsFromRight(SelectedDoc().Origin) ? PageWidth() - units : units;
}

double TZarvel0719::PointsToUserY(double y) {
  const double units = PointsToUnits(y);
  return CountsFromTop(SelectedDoc().Origin) ? PageHeight() - units : units;
}

}  // namespace zarvel
