/*
 * Maps a tint of a Separation colour space through its tint transform into the alternate space,
 * giving a packed RGB value and a PostScript colour command. The constructor reads the colorant
 * name, reduces the alternate space to a family name and builds the transform. TintToColor serves
 * each tint from a cache keyed by the tint's bit pattern and calls Convert only on a miss. Convert
 * writes CurrentColor and CurrentCommand, which the cache then stores and replays.
 */
#include "render/interpret/ZarvelSeparation.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ZarvelStructure.h"
#include "render/devices/ZarvelPSFormat.h"

namespace zarvel {

namespace {

// NaN becomes 0 so that Byte and the CMYK arithmetic never see it; other values are clamped to
// 0..1.
double Unit(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

uint32_t Byte(double unit) { return static_cast<uint32_t>(std::nearbyint(255 * Unit(unit))); }

// Red sits in the low byte and blue in bits 16-23; for example (1, 0.5, 0) gives 255 | 128 << 8 =
// 0x80FF.
uint32_t Pack(double red, double green, double blue) { return Byte(red) | Byte(green) << 8 | Byte(blue) << 16; }

// Reduces an alternate-space entry to a family name. A name stands as it is, and an array gives
// its first name. An ICCBased array gives its profile's Alternate name or, failing that, the
// family implied by N of 1, 3 or 4. The result is empty when nothing usable is found.
std::string AlternateOf(TPDFObject* value) {
  TPDFObject* alternate = Resolved(value);
  if (const auto* name = As<TPDFName>(alternate)) return name->GetValue();
  const auto* array = As<TPDFArray>(alternate);
  if (!array || array->Count() < 1) return {};
  const auto* first = ResolvedAs<TPDFName>(array->GetItem(0));
  if (!first) return {};
  std::string space = first->GetValue();
  if (space != "ICCBased" || array->Count() < 2) return space;
  const auto* profile = ResolvedAs<TPDFStream>(array->GetItem(1));
  if (!profile || !profile->Dictionary()) return space;
  if (const auto* named = profile->Dictionary()->GetValueAs<TPDFName>("Alternate")) return named->GetValue();
  switch (profile->Dictionary()->GetInteger("N", 0)) {
    case 1: return "DeviceGray";
    case 3: return "DeviceRGB";
    case 4: return "DeviceCMYK";
    default: return space;
  }
}

// The name as PostScript string text can carry it without escapes: the
// trailer of an EPS page reads the name up to its first ")".
std::string StringSafe(const std::string& name) {
  std::string safe;
  for (const char c : name)
    if (c != '(' && c != ')' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) safe.push_back(c);
  return safe;
}

}  // namespace

// Each element is read only if present, so a short array leaves ColorantName and AlternateSpace
// empty and no transform.
TPDFSeparationSpace::TPDFSeparationSpace(const TPDFArray& colorSpace, std::string key) : Key(std::move(key)) {
  if (colorSpace.Count() >= 2)
    if (const auto* name = ResolvedAs<TPDFName>(colorSpace.GetItem(1))) ColorantName = name->GetValue();
  if (colorSpace.Count() >= 3) AlternateSpace = AlternateOf(colorSpace.GetItem(2));
  if (colorSpace.Count() >= 4) fTintTransform = CreatePDFFunction(colorSpace.GetItem(3));
}

void TPDFSeparationSpace::TintToColor(double tint) {
  // Keying by bits makes 0.0 and -0.0 separate entries and lets NaN tints with the same bits hit
  // the cache.
  const uint64_t bits = std::bit_cast<uint64_t>(tint);
  if (const auto hit = fCache.find(bits); hit != fCache.end()) {
    CurrentColor = hit->second.first;
    CurrentCommand = hit->second.second;
    return;
  }
  Convert(tint);
  // When the cache is full, all of it is dropped rather than one entry evicted.
  if (fCache.size() >= kMaxCachedTints) fCache.clear();
  fCache.emplace(bits, std::make_pair(CurrentColor, CurrentCommand));
}

void TPDFSeparationSpace::Convert(double tint) {
  // Black and the mid-grey command stay when the transform is missing, takes other than one input,
  // or its output size does not match the alternate space.
  CurrentColor = 0;
  CurrentCommand = "0.5 setgray";
  if (!fTintTransform || fTintTransform->InputCount() != 1) return;
  std::vector<double> in{tint}, out;
  fTintTransform->Evaluate(in, out);
  ++fEvaluations;
  const bool rgb = AlternateSpace == "DeviceRGB" || AlternateSpace == "CalRGB" || AlternateSpace == "ICCBased";
  const bool gray = AlternateSpace == "DeviceGray" || AlternateSpace == "CalGray";
  if (out.size() == 4 && AlternateSpace == "DeviceCMYK") {
    const double c = Unit(out[0]), m = Unit(out[1]), y = Unit(out[2]), k = Unit(out[3]);
    // Each component is 1 - min(1, ink(1-k)+k); cyan 0.5 with k 0.2 gives 1 - 0.6 = 0.4 red, which
    // is byte 102.
    CurrentColor = Pack(1 - std::min(1.0, c * (1 - k) + k), 1 - std::min(1.0, m * (1 - k) + k),
                        1 - std::min(1.0, y * (1 - k) + k));
    // The transform at full tint gives the colorant's CMYK equivalent for findcmykcustomcolor,
    // padded with zeros to four inks; the actual tint goes to setcustomcolor.
    std::vector<double> full{1.0}, inks;
    fTintTransform->Evaluate(full, inks);
    inks.resize(4, 0.0);
    CurrentCommand.clear();
    for (const double ink : inks) CurrentCommand += FormatRealForPS(Unit(ink));
    CurrentCommand.push_back('(');
    CurrentCommand.append(StringSafe(ColorantName));
    CurrentCommand.append(") findcmykcustomcolor ");
    CurrentCommand.append(FormatRealForPS(Unit(tint)));
    CurrentCommand.append("setcustomcolor");
  } else if (out.size() == 3 && rgb) {
    CurrentColor = Pack(out[0], out[1], out[2]);
    CurrentCommand.clear();
    for (int c = 0; c < 3; ++c) CurrentCommand.append(FormatRealForPS(Unit(out[size_t(c)])));
    CurrentCommand.append("setrgbcolor");
  } else if (out.size() == 1 && gray) {
    CurrentColor = Pack(out[0], out[0], out[0]);
    CurrentCommand = FormatRealForPS(Unit(out[0]));
    CurrentCommand.append("setgray");
  }
}

}  // namespace zarvel
