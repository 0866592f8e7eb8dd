// Edits of a written image's dictionary: colour-key masks, stencil and
// soft masks, inversion through the decode array and optional content. The
// samples are never touched.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZarvelStructure.h"
#include "images/ZarvelImage.h"

namespace zarvel {

namespace {

// Maps a 0-to-1 colour value to a 0-to-255 key level. Zero, negatives and NaN give 0, and values
// above 1 give 255. Under the default rounding mode, 0.5 becomes 127.5, which rounds to 128, and
// 0.1 becomes 25.5, which rounds to 26.
int32_t KeyLevel(double value) {
  if (!(value > 0)) return 0;  // NaN too
  if (value > 1) value = 1;
  return static_cast<int32_t>(std::nearbyint(value * 255));  // halves to even
}

// Empty when ColorSpace is absent or not a name, such as an array colour space.
std::string ColorSpaceName(const TPDFDictionary& dictionary) {
  const auto* name = dictionary.GetValueAs<TPDFName>("ColorSpace");
  return name ? name->GetValue() : std::string();
}

bool IsTrue(const TPDFDictionary& dictionary, std::string_view key) {
  const auto* flag = dictionary.GetValueAs<TPDFBoolean>(key);
  return flag && flag->GetValue();
}

// Any other space gives 0, which Reverse takes as a refusal.
int32_t ComponentsOf(const std::string& colorSpace) {
  if (colorSpace == "DeviceGray") return 1;
  if (colorSpace == "DeviceRGB") return 3;
  if (colorSpace == "DeviceCMYK") return 4;
  return 0;
}

}  // namespace

void TPDFImage::SetColorKeyMask(double lowRed, double lowGreen, double lowBlue, double highRed, double highGreen,
                                double highBlue) {
  if (!fDictionary) return;
  // The Mask array wants a low and high pair per component, so the levels are interleaved by
  // channel. A red range of 0 to 0.1 starts the array with 0 26.
  const std::array<int32_t, 6> values{KeyLevel(lowRed),   KeyLevel(highRed),  KeyLevel(lowGreen),
                                      KeyLevel(highGreen), KeyLevel(lowBlue), KeyLevel(highBlue)};
  // Replaces any Mask entry already there, including a stencil reference set by SetMaskRef.
  fDictionary->SetValue("Mask", fStore->NewIntegerArray(values));
}

void TPDFImage::SetColorKeyMaskCMYK(double lowCyan, double lowMagenta, double lowYellow, double lowBlack,
                                    double highCyan, double highMagenta, double highYellow, double highBlack) {
  if (!fDictionary) return;
  // The same low and high pairs, for the four inks in CMYK order.
  const std::array<int32_t, 8> values{KeyLevel(lowCyan),   KeyLevel(highCyan),   KeyLevel(lowMagenta),
                                      KeyLevel(highMagenta), KeyLevel(lowYellow), KeyLevel(highYellow),
                                      KeyLevel(lowBlack),  KeyLevel(highBlack)};
  fDictionary->SetValue("Mask", fStore->NewIntegerArray(values));
}

int32_t TPDFImage::GetMaskKind() const {
  if (!fDictionary) return 0;
  const TPDFDictionary& d = *fDictionary;
  // An image that already has a mask is not counted as a mask itself.
  if (d.GetValue("Mask") || d.GetValue("SMask")) return 0;
  // A stencil qualifies only with 1 bit or no bit depth given, a decode array that is absent or
  // plain 0 1 or 1 0, and no colour space.
  if (IsTrue(d, "ImageMask")) {
    const auto* bits = d.GetValueAs<TPDFNumeric>("BitsPerComponent");
    if (bits && bits->GetInteger() != 1) return 0;
    if (const auto* decode = d.GetValueAs<TPDFArray>("Decode")) {
      const std::string text = decode->Text();
      if (text != "[ 0 1 ]" && text != "[ 1 0 ]") return 0;
    }
    return d.GetValueAs<TPDFName>("ColorSpace") ? 0 : 1;
  }
  // Any unmasked DeviceGray image qualifies as a soft-mask source, whatever its bit depth.
  return ColorSpaceName(d) == "DeviceGray" ? 2 : 0;
}

bool TPDFImage::SetMaskRef(int32_t number, int32_t generation, int32_t kind) {
  if (!fDictionary || (kind != 1 && kind != 2)) return false;
  // Only the chosen key is set, and the other is left as it was. ClearMask removes both.
  fDictionary->SetValue(kind == 1 ? "Mask" : "SMask", fStore->NewIndRef(number, generation));
  return true;
}

void TPDFImage::ClearMask() {
  if (!fDictionary) return;
  fDictionary->DeleteKey("Mask");
  fDictionary->DeleteKey("SMask");
}

bool TPDFImage::MakeImageMask(int32_t mode) {
  if (!fDictionary) return false;
  TPDFDictionary& d = *fDictionary;
  const auto* bitsValue = d.GetValueAs<TPDFNumeric>("BitsPerComponent");
  const int32_t bits = bitsValue ? bitsValue->GetInteger() : 0;
  std::string colorSpace = ColorSpaceName(d);
  // An existing stencil counts as a one-bit grey image.
  if (IsTrue(d, "ImageMask") && colorSpace.empty() && bits == 1) {
    d.SetValue("ColorSpace", fStore->GetName("DeviceGray"));
    colorSpace = "DeviceGray";
  }
  if (colorSpace != "DeviceGray") return false;
  // A stencil needs exactly one bit per sample. ColorSpace is dropped because a stencil carries
  // none. The masks are cleared because GetMaskKind counts no image that has one.
  if (mode == 1 && bits == 1) {
    d.SetValue("ImageMask", fStore->NewBoolean(true));
    d.DeleteKey("ColorSpace");
    ClearMask();
    return true;
  }
  // A soft-mask source may have any bit depth. ImageMask is set to false rather than deleted.
  if (mode == 2) {
    d.SetValue("ImageMask", fStore->NewBoolean(false));
    ClearMask();
    return true;
  }
  return false;
}

bool TPDFImage::Reverse(bool reset) {
  if (!fDictionary) return false;
  TPDFDictionary& d = *fDictionary;
  // Reports true even when there was no Decode entry to remove.
  if (reset) {
    d.DeleteKey("Decode");
    return true;
  }
  auto* decode = d.GetValueAs<TPDFArray>("Decode");
  std::string colorSpace = ColorSpaceName(d);
  // A stencil with a decode array counts as one grey component. A stencil without one has no
  // colour space, so it gets 0 components and is refused.
  if (decode && IsTrue(d, "ImageMask")) colorSpace = "DeviceGray";
  const int32_t components = ComponentsOf(colorSpace);
  if (components == 0) return false;
  // With no decode array, the inverted default is written. For RGB that is [ 1 0 1 0 1 0 ].
  if (!decode) {
    std::string text = "[";
    for (int32_t i = 0; i < components; ++i) text += " 1 0";
    d.SetValue("Decode", fStore->ParseObject(text + " ]"));
    return true;
  }
  // Two entries per component, each 0 or 1 once references are resolved.
  if (decode->Count() != 2 * components) return false;
  std::vector<double> values;
  for (int32_t i = 0; i < decode->Count(); ++i) {
    const auto* number = As<TPDFNumeric>(Resolved(decode->GetItem(i)));
    if (!number || (number->GetValue() != 0 && number->GetValue() != 1)) return false;
    values.push_back(number->GetValue());
  }
  // Every pair the same way round: all [0 1] or all [1 0].
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] != values[i % 2]) return false;
  // Arrays like [ 0 0 0 0 ] pass the pair check but are refused here.
  if (values[0] == values[1]) return false;
  std::string text = "[";
  // Flips the direction. [ 0 1 0 1 ] becomes [ 1 0 1 0 ], and the reverse.
  for (int32_t i = 0; i < components; ++i) text += values[0] == 1 ? " 0 1" : " 1 0";
  d.SetValue("Decode", fStore->ParseObject(text + " ]"));
  return true;
}

void TPDFImage::SetOptionalContent(TPDFIndRef* group) {
  if (!fDictionary || !group) return;
  // A null group leaves OC unchanged. Otherwise a new reference to the group's numbers is stored,
  // not the pointer passed in.
  fDictionary->SetValue("OC", fStore->NewIndRef(group->RefNumber(), group->RefGeneration()));
}

}  // namespace zarvel
