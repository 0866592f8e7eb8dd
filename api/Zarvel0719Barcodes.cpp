// Barcodes through the selected document: the checks of the caller's text,
// type and options with their error codes, units, and the painter's settings
// kept across the call.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelBarcode.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"

namespace zarvel {

namespace {

constexpr int32_t kReduceBarsOption = 10;
#define ZARVEL_CODE(Value, Name, Meaning) constexpr int32_t kError##Name = Value;
#include "api/codes/ZarvelBarcodeErrors.inc"
#undef ZARVEL_CODE
// Interleaved 2 of 5 options: bits that add a check digit and bearer bars.
#define ZARVEL_CODE(Value, Name, Meaning) constexpr int32_t kI2of5##Name = Value;
#include "api/codes/ZarvelInterleaved2of5Options.inc"
#undef ZARVEL_CODE
constexpr int32_t kAddCheckDigit = kI2of5CheckDigit;
constexpr int32_t kI2of5AllBits = kI2of5CheckDigit | kI2of5BearerBars;
constexpr int32_t kEAN13Options[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelEAN13Options.inc"
#undef ZARVEL_CODE
};
// Data Matrix sizes callers may fix; 0 chooses.
constexpr int32_t kDataMatrixSizes[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelDataMatrixSizes.inc"
#undef ZARVEL_CODE
};
// GetBarcodeWidth checks texts as no drawing option would.
constexpr int32_t kMeasuring = -1;

// The painter's text settings go back as they were on every way out, so the
// size and alignment of the EAN-13 digits do not outlive the call.
class TSettingsKeeper {
public:
  explicit TSettingsKeeper(TPDFPainter& painter) : fPainter(painter), fSettings(painter.SaveSettings()) {}
  ~TSettingsKeeper() { fPainter.RestoreSettings(fSettings); }
  TSettingsKeeper(const TSettingsKeeper&) = delete;
  TSettingsKeeper& operator=(const TSettingsKeeper&) = delete;

private:
  TPDFPainter& fPainter;
  std::string fSettings;
};

bool OptionAllowed(int32_t barcode, int32_t options) {
  switch (barcode) {
    case kBarcodeCode39:
    case kBarcodeCode128:
    case kBarcodePostnet: return options == 0;
    case kBarcodeEAN13: return IsListedCode(kEAN13Options, options);
    case kBarcodeInterleaved2of5: return options >= 0 && (options & ~kI2of5AllBits) == 0;
    default: return false;
  }
}

// Strips a rotation suffix: 1 "/RC" clockwise, 2 "/RA" anticlockwise, 3
// "/RU" upside down, 0 without one.
uint8_t TakeRotation(std::string_view& text) {
  static constexpr std::string_view kSuffixes[] = {"/RC", "/RA", "/RU"};
  for (uint8_t i = 0; i < 3; ++i) {
    if (text.ends_with(kSuffixes[i])) {
      text.remove_suffix(3);
      return static_cast<uint8_t>(i + 1);
    }
  }
  return 0;
}

// The text the encoder is given, or nothing when the symbology cannot carry
// the caller's text; EAN-13 texts also leave an error code.
std::optional<std::string> SymbolText(int32_t barcode, int32_t options, std::string_view text, int32_t& errorCode) {
  switch (barcode) {
    case kBarcodeCode39:
      if (!IsCode39Text(text)) return std::nullopt;
      return std::string(text);
    case kBarcodeEAN13:
      if (text.size() != 13) return std::nullopt;
      if (!IsDigitText(text)) {
        errorCode = kErrorEANNotDigits;
        return std::nullopt;
      }
      if (EAN13CheckDigit(text) != text[12] - '0') {
        errorCode = kErrorEANCheckDigit;
        return std::nullopt;
      }
      return std::string(text);
    case kBarcodeCode128:
      for (char c : text)
        if (c < 32 || c > 126) return std::nullopt;
      return std::string(text);
    case kBarcodePostnet: {
      std::string digits = KeepDigits(text);
      if (digits.size() != 5 && digits.size() != 9 && digits.size() != 11) return std::nullopt;
      return digits;
    }
    case kBarcodeInterleaved2of5: {
      std::string digits = KeepDigits(text);
      const bool odd = digits.size() % 2 != 0;
      const bool addCheck = options == kMeasuring ? odd : (options & kAddCheckDigit) != 0;
      if (addCheck != odd || (!odd && digits.size() < 2)) return std::nullopt;
      if (addCheck) digits.push_back(static_cast<char>('0' + Interleaved2of5CheckDigit(digits)));
      return digits;
    }
    default: return std::nullopt;
  }
}

}  // namespace

int32_t TZarvel0719::DrawBarcode(double left, double top, double width, double height, std::string_view text,
                                 int32_t barcode, int32_t options) {
  fLastErrorCode = 0;
  const bool reduceBars = options >= kReduceBarsOption;
  if (reduceBars) options -= kReduceBarsOption;
  const uint8_t rotation = TakeRotation(text);
  TPDFPainter* painter = TextPainter();  // adds Helvetica to a document without fonts
  if (painter == nullptr) return 0;
  const TSettingsKeeper keeper(*painter);
  if (!Selected().FillColorChosen) painter->SetFillColor(0, 0, 0);
  if (!OptionAllowed(barcode, options)) {
    fLastErrorCode = kErrorBadOption;
    return 0;
  }
  int32_t errorCode = 0;
  const std::optional<std::string> symbolText = SymbolText(barcode, options, text, errorCode);
  fLastErrorCode = errorCode;
  if (!symbolText) return 0;
  const bool drawn = painter->DrawBarcode(*symbolText, barcode, UserToPointsX(left), UserToPointsY(top),
                                          UnitsToPoints(width), UnitsToPoints(height), options, rotation, reduceBars);
  return drawn ? 1 : 0;
}

double TZarvel0719::GetBarcodeWidth(double nominalWidth, std::string_view text, int32_t barcode) {
  int32_t errorCode = 0;
  const std::optional<std::string> symbolText = SymbolText(barcode, kMeasuring, text, errorCode);
  if (errorCode != 0) fLastErrorCode = errorCode;
  if (!symbolText) return 0;
  TBarArray bars;
  const int32_t total = EncodeBarcode(barcode, *symbolText, bars);
  double divisor = 1;
  if (barcode == kBarcodeCode39) divisor = 4;
  if (barcode == kBarcodeInterleaved2of5) divisor = 2;
  // Already in the caller's units: the nominal width is one of theirs.
  const double result = total * nominalWidth / divisor;
  return std::isfinite(result) ? result : 0;
}

int32_t TZarvel0719::DrawDataMatrixSymbol(double left, double top, double moduleSize, std::string_view text,
                                          int32_t encoding, int32_t symbolSize, int32_t options) {
  if (SelectedFontObject() == nullptr) AddStandardFont(kHelvetica);
  // Size 30 (144 x 144) is reached only by the automatic choice.
  if (encoding != 1 || !IsListedCode(kDataMatrixSizes, symbolSize) || options != 0) return 0;
  TPDFPainter* painter = SelectedPainter();
  if (painter == nullptr) return 0;
  const TSettingsKeeper keeper(*painter);
  const bool drawn =
      painter->DrawDataMatrixSymbol(text, UserToPointsX(left), UserToPointsY(top), UnitsToPoints(moduleSize), symbolSize);
  return drawn ? 1 : 0;
}

}  // namespace zarvel
