// The form family of the API object, look of a field: DA font, size and
// colour, MK colours, caption, rotation and icons, border style,
// alignment, highlight and optional content. Ranges are checked here; a
// refused call changes nothing.
#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFontList.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// The PDF names written for the codes of the lists the header's
// descriptions name, indexed by the code; each list must run 0, 1, 2... and
// have one name per code.
constexpr std::array<const char*, 5> kBorderStyles = {"S", "D", "B", "I", "U"};
constexpr std::array<const char*, 4> kHighlightModes = {"N", "I", "O", "P"};
constexpr std::array<const char*, 4> kScaleWhen = {"A", "B", "S", "N"};
constexpr std::array<const char*, 2> kScaleTypes = {"A", "P"};
constexpr std::array<const char*, 3> kIconKeys = {"I", "RI", "IX"};

// While defined this way, each included list expands to its values in order, so each array below
// holds the codes of one list.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
constexpr int32_t kBorderStyleCodes[] = {
#include "api/codes/ZarvelFormBorderStyles.inc"
};
constexpr int32_t kHighlightModeCodes[] = {
#include "api/codes/ZarvelFormHighlightModes.inc"
};
constexpr int32_t kIconScaleCodes[] = {
#include "api/codes/ZarvelFormIconScales.inc"
};
constexpr int32_t kIconScaleTypeCodes[] = {
#include "api/codes/ZarvelFormIconScaleTypes.inc"
};
constexpr int32_t kIconTypeCodes[] = {
#include "api/codes/ZarvelFormIconTypes.inc"
};
constexpr int32_t kIconPlacements[] = {
#include "api/codes/ZarvelFormIconPlacements.inc"
};
constexpr int32_t kBorderProperties[] = {
#include "api/codes/ZarvelFormBorderProperties.inc"
};
constexpr int32_t kAlignments[] = {
#include "api/codes/ZarvelFormFieldAlignments.inc"
};
constexpr int32_t kStandardFonts[] = {
#include "api/codes/ZarvelStandardFonts.inc"
};
#undef ZARVEL_CODE
// The form's short font names are indexed by the standard font's number.
static_assert(std::size(kStandardFonts) == std::size(kFormStandardFontNames) &&
              IsConsecutiveFrom(kStandardFonts, 0));

// Holds when the code list runs 0, 1, 2... and has exactly one name per code. A listed code can
// then index the name table directly, as SetFormFieldIcon does with kIconKeys.
template <size_t Codes, size_t Names>
constexpr bool NamesEveryCode(const int32_t (&codes)[Codes], const std::array<const char*, Names>&) {
  return Codes == Names && IsConsecutiveFrom(codes, 0);
}
static_assert(NamesEveryCode(kBorderStyleCodes, kBorderStyles));
static_assert(NamesEveryCode(kHighlightModeCodes, kHighlightModes));
static_assert(NamesEveryCode(kIconScaleCodes, kScaleWhen));
static_assert(NamesEveryCode(kIconScaleTypeCodes, kScaleTypes));
static_assert(NamesEveryCode(kIconTypeCodes, kIconKeys));

// Each value must lie in 0..1, ends included, and NaN fails both comparisons and is refused.
bool UnitRange(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return v >= 0.0 && v <= 1.0; });
}

// An index outside the table is not refused but gives the first name, so Pick(kBorderStyles, 9)
// yields "S".
template <size_t N>
const char* Pick(const std::array<const char*, N>& names, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(N) ? names[static_cast<size_t>(index)] : names[0];
}

}  // namespace

#define ZARVEL_ANY_FIELD(failure)               \
  std::unique_ptr<TPDFField> temporary;         \
  TPDFField* field = AnyField(index, temporary); \
  if (!field) return failure

// Finds the named separation colour and enters its colour space in the form's resources under the
// colour's resource name. An empty string means the colour or the form is missing, and every
// caller treats it as a refusal.
std::string TZarvel0719::FormSeparation(std::string_view colorName) {
  TPDFDocument& pdf = SelectedDoc();
  const TPDFSeparationColor color = pdf.FindSeparationColor(colorName);
  TPDFForm* form = SelectedForm();
  if (color.ResourceName.empty() || !form) return {};
  form->AddColorSpace(color.ResourceName, pdf.Store().NewIndRef(color.ObjectNumber, color.Generation));
  return color.ResourceName;
}

// ------------------------------------------------------------------ fonts

std::string TZarvel0719::GetFormFieldFontName(int32_t index) {
  ZARVEL_ANY_FIELD(std::string());
  return field->GetFontName();
}

int32_t TZarvel0719::SetFormFieldFont(int32_t index, int32_t fontIndex) {
  ZARVEL_ANY_FIELD(0);
  // SelectedForm is not null once AnyField has found a field. The font index is checked 1-based
  // against the form's fonts and passed to SetFont unchanged.
  if (fontIndex < 1 || fontIndex > SelectedForm()->FormFontCount()) return 0;
  field->SetFont(fontIndex);
  return 1;
}

int32_t TZarvel0719::SetFormFieldStandardFont(int32_t index, int32_t standardFontID) {
  ZARVEL_ANY_FIELD(0);
  // Only a listed code is accepted, and the static_assert above makes it a valid index into
  // kFormStandardFontNames.
  if (!IsListedCode(kStandardFonts, standardFontID)) return 0;
  field->SetStandardFont(standardFontID);
  // The resource is entered in "DR" now, so that viewers find it.
  SelectedForm()->GetFontResource(kFormStandardFontNames[standardFontID]);
  return 1;
}

double TZarvel0719::GetFormFieldTextSize(int32_t index) {
  ZARVEL_ANY_FIELD(0.0);
  return field->GetTextSize();
}

int32_t TZarvel0719::SetFormFieldTextSize(int32_t index, double newTextSize) {
  ZARVEL_ANY_FIELD(0);
  // Infinite, NaN and negative sizes are refused, while zero is passed on.
  if (!std::isfinite(newTextSize) || newTextSize < 0) return 0;
  TPDFForm* form = SelectedForm();
  // A form without fonts gets the Helv resource before the size is set.
  if (form->FormFontCount() == 0) form->GetFontResource("Helv");
  field->SetTextSize(newTextSize);
  return 1;
}

// ----------------------------------------------------------- text colour

double TZarvel0719::GetFormFieldColor(int32_t index, int32_t colorComponent) {
  ZARVEL_ANY_FIELD(0.0);
  return field->GetColor(colorComponent);
}

int32_t TZarvel0719::SetFormFieldColor(int32_t index, double red, double green, double blue) {
  ZARVEL_ANY_FIELD(0);
  // All three components must lie in 0..1, or nothing changes.
  if (!UnitRange({red, green, blue})) return 0;
  field->SetColor(red, green, blue);
  return 1;
}

int32_t TZarvel0719::SetFormFieldColorCMYK(int32_t index, double c, double m, double y, double k) {
  ZARVEL_ANY_FIELD(0);
  if (!UnitRange({c, m, y, k})) return 0;
  field->SetColorCMYK(c, m, y, k);
  return 1;
}

int32_t TZarvel0719::SetFormFieldColorSep(int32_t index, std::string_view colorName, double tint) {
  ZARVEL_ANY_FIELD(0);
  if (!UnitRange({tint})) return 0;
  // The colour space is entered in the form before the field is touched. A colour that is not
  // found stops the call with nothing written to the field.
  const std::string resource = FormSeparation(colorName);
  if (resource.empty()) return 0;
  field->SetColorSep(resource, tint);
  return 1;
}

// ------------------------------------------------------------ MK colours

double TZarvel0719::GetFormFieldBackgroundColor(int32_t index, int32_t colorComponent) {
  ZARVEL_ANY_FIELD(0.0);
  // BG and BC are the MK keys read for background and border, and the component number is passed
  // through unchanged.
  return field->GetMKColor("BG", colorComponent);
}

double TZarvel0719::GetFormFieldBorderColor(int32_t index, int32_t colorComponent) {
  ZARVEL_ANY_FIELD(0.0);
  return field->GetMKColor("BC", colorComponent);
}

// The border and background setters take the components unchecked. The RGB and CMYK forms reach
// the same SetMKColor and are told apart only by how many values the list holds.
int32_t TZarvel0719::SetFormFieldBackgroundColor(int32_t index, double red, double green, double blue) {
  ZARVEL_ANY_FIELD(0);
  field->SetMKColor("BG", {red, green, blue});
  return 1;
}

int32_t TZarvel0719::SetFormFieldBorderColor(int32_t index, double red, double green, double blue) {
  ZARVEL_ANY_FIELD(0);
  field->SetMKColor("BC", {red, green, blue});
  return 1;
}

int32_t TZarvel0719::SetFormFieldBackgroundColorCMYK(int32_t index, double c, double m, double y, double k) {
  ZARVEL_ANY_FIELD(0);
  field->SetMKColor("BG", {c, m, y, k});
  return 1;
}

// Runs the change rule as every other colour setter does.
int32_t TZarvel0719::SetFormFieldBorderColorCMYK(int32_t index, double c, double m, double y, double k) {
  ZARVEL_ANY_FIELD(0);
  field->SetMKColor("BC", {c, m, y, k});
  return 1;
}

// The tint goes on without the 0..1 check SetFormFieldColorSep applies. Beyond a missing field,
// only a missing colour or form refuses the call.
int32_t TZarvel0719::SetFormFieldBackgroundColorSep(int32_t index, std::string_view colorName, double tint) {
  ZARVEL_ANY_FIELD(0);
  const std::string resource = FormSeparation(colorName);
  if (resource.empty()) return 0;
  field->SetMKColorSep("BG", resource, tint);
  return 1;
}

int32_t TZarvel0719::SetFormFieldBorderColorSep(int32_t index, std::string_view colorName, double tint) {
  ZARVEL_ANY_FIELD(0);
  const std::string resource = FormSeparation(colorName);
  if (resource.empty()) return 0;
  field->SetMKColorSep("BC", resource, tint);
  return 1;
}

// ------------------------------------------------- caption, rotation, icons

std::string TZarvel0719::GetFormFieldCaption(int32_t index) {
  ZARVEL_ANY_FIELD(std::string());
  return UnicodeToUtf8(field->GetCaption());
}

int32_t TZarvel0719::SetFormFieldCaption(int32_t index, std::string_view newCaption) {
  ZARVEL_ANY_FIELD(0);
  field->SetCaption(Utf8ToUnicode(newCaption));
  return 1;
}

int32_t TZarvel0719::GetFormFieldRotation(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetRotation();
}

int32_t TZarvel0719::SetFormFieldRotation(int32_t index, int32_t angle) {
  ZARVEL_ANY_FIELD(0);
  // Any multiple of 90 passes, negatives and values past 360 included, so -90 and 450 both reach
  // SetRotation.
  if (angle % 90 != 0) return 0;
  field->SetRotation(angle);
  return 1;
}

int32_t TZarvel0719::SetFormFieldIcon(int32_t index, int32_t iconType, int32_t captureID) {
  ZARVEL_ANY_FIELD(0);
  TPDFDocument& pdf = SelectedDoc();
  const TPDFCapturedPage* captured = pdf.FindCapturedPage(captureID);
  // The capture must exist and the icon type must be a listed code. As the codes run from 0 with
  // one key each, type 1 writes under kIconKeys[1], RI.
  if (!captured || !IsListedCode(kIconTypeCodes, iconType)) return 0;
  field->SetIcon(kIconKeys[static_cast<size_t>(iconType)],
                 pdf.Store().NewIndRef(captured->ObjectNumber, captured->Generation));
  return 1;
}

int32_t TZarvel0719::SetFormFieldIconStyle(int32_t index, int32_t placement, int32_t scale, int32_t scaleType,
                                           int32_t horizontalShift, int32_t verticalShift) {
  ZARVEL_ANY_FIELD(0);
  // An unlisted placement is not refused but replaced by the first listed one, and scale codes
  // fall back through Pick.
  const int32_t tp = IsListedCode(kIconPlacements, placement) ? placement : kIconPlacements[0];
  // The shifts are clamped to 0..100 and turned into fractions, so 25 gives 0.25, 150 gives 1.0
  // and -5 gives 0.0.
  field->SetIconStyle(tp, Pick(kScaleWhen, scale), Pick(kScaleTypes, scaleType), std::clamp(horizontalShift, 0, 100) / 100.0,
                      std::clamp(verticalShift, 0, 100) / 100.0);
  return 1;
}

// ---------------------------------------------------------------- border

int32_t TZarvel0719::GetFormFieldBorderStyle(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  // The stored style name is mapped back to its code by its position in kBorderStyles. An unknown
  // name answers 0, the same as the first style.
  const std::string style = field->GetBorderStyle();
  for (size_t i = 0; i < kBorderStyles.size(); ++i)
    if (style == kBorderStyles[i]) return static_cast<int32_t>(i);
  return 0;
}

// Arguments in the catalog's order: width, style, dash on, dash off.
int32_t TZarvel0719::SetFormFieldBorderStyle(int32_t index, double borderWidth, int32_t borderStyle, double dashOn,
                                             double dashOff) {
  ZARVEL_ANY_FIELD(0);
  // A non-finite width or dash length is refused. An unknown style code falls back through Pick,
  // and all lengths are converted from units to points.
  if (!std::isfinite(borderWidth) || !std::isfinite(dashOn) || !std::isfinite(dashOff)) return 0;
  field->SetBorderStyle(Pick(kBorderStyles, borderStyle), UnitsToPoints(borderWidth), UnitsToPoints(dashOn),
                        UnitsToPoints(dashOff));
  return 1;
}

double TZarvel0719::GetFormFieldBorderProperty(int32_t index, int32_t propKey) {
  ZARVEL_ANY_FIELD(0.0);
  // Only a listed property code is read. The getter is given the code less one, and its answer in
  // points is converted to units.
  if (!IsListedCode(kBorderProperties, propKey)) return 0.0;
  return PointsToUnits(field->GetBorderProperty(propKey - 1));
}

// ------------------------------------------------------------------ others

int32_t TZarvel0719::GetFormFieldAlignment(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetAlignment();
}

int32_t TZarvel0719::SetFormFieldAlignment(int32_t index, int32_t alignment) {
  ZARVEL_ANY_FIELD(0);
  // An unlisted alignment is refused rather than replaced.
  if (!IsListedCode(kAlignments, alignment)) return 0;
  field->SetAlignment(alignment);
  return 1;
}

int32_t TZarvel0719::SetFormFieldHighlightMode(int32_t index, int32_t newMode) {
  ZARVEL_ANY_FIELD(0);
  // An unknown mode is not refused, and Pick writes the first highlight name.
  field->SetHighlightMode(Pick(kHighlightModes, newMode));
  return 1;
}

int32_t TZarvel0719::SetFormFieldOptional(int32_t index, int32_t optionalContentGroupID) {
  ZARVEL_ANY_FIELD(0);
  // The group is looked up by its ID in the selected document, and an unknown ID refuses the call.
  TPDFIndRef* group = SelectedDoc().FindOptionalContentGroup(optionalContentGroupID);
  if (!group) return 0;
  field->SetOptional(group);
  return 1;
}

#undef ZARVEL_ANY_FIELD

}  // namespace zarvel
