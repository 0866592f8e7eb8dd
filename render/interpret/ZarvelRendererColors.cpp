// Colour spaces reduced to the four working ones, colours as packed RGB and
// as the space and components content set, and the graphics-state resources
// that reach the state.
#include <cmath>
#include <memory>

#include "core/ZarvelStructure.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"
#include "render/interpret/ZarvelSeparation.h"

namespace zarvel {

namespace {

// 0.5 gives nearbyint(127.5) = 128, and 1.2 gives 306, which is clamped to 255.
uint8_t GrayByte(double gray) {
  // Out-of-range components are clamped rather than wrapped.
  const double value = std::nearbyint(gray * 255);
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Set stays false for a space without colours here, so the caller keeps its previous colour.
struct TColorResult {
  bool Set = false;
  uint32_t Color = 0;
  TPDFColorValue Value;
};

}  // namespace

// Maps an operand to one of the working space names. Device names pass through. A resource name is
// looked up in "ColorSpace", where ICCBased goes by Alternate or N and Separation is registered.
// Anything else falls back to DeviceRGB.
std::string TPDFContentRun::SetColorSpace(const std::string& operand) {
  if (operand == "/DeviceRGB" || operand == "/DeviceGray" || operand == "/DeviceCMYK") return operand.substr(1);
  // Missing resources, or an operand with no name after the slash, fall back to DeviceRGB.
  if (fResources == nullptr || operand.size() < 2) return "DeviceRGB";
  auto* spaces = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("ColorSpace")));
  if (spaces == nullptr) return "DeviceRGB";
  TPDFObject* space = fRenderer.ResolveRef(spaces->GetValue(std::string_view(operand).substr(1)));
  if (auto* name = As<TPDFName>(space)) {
    const std::string& value = name->GetValue();
    if (value == "DeviceRGB" || value == "DeviceGray" || value == "DeviceCMYK") return value;
    return "DeviceRGB";
  }
  auto* array = As<TPDFArray>(space);
  if (array == nullptr || array->Count() < 1) return "DeviceRGB";
  auto* family = As<TPDFName>(fRenderer.ResolveRef(array->GetItem(0)));
  if (family == nullptr) return "DeviceRGB";
  if (family->GetValue() == "ICCBased" && array->Count() >= 2) {
    auto* profile = As<TPDFStream>(fRenderer.ResolveRef(array->GetItem(1)));
    if (profile == nullptr || profile->Dictionary() == nullptr) return "DeviceRGB";
    TPDFDictionary* dictionary = profile->Dictionary();
    // The Alternate name is returned as written, without checking that it is one of the three
    // device spaces.
    if (auto* alternate = As<TPDFName>(fRenderer.ResolveRef(dictionary->GetValue("Alternate"))))
      return alternate->GetValue();
    if (auto* n = As<TPDFNumeric>(fRenderer.ResolveRef(dictionary->GetValue("N")))) {
      const double count = n->GetValue();
      // N of 1, 3 or 4 picks the matching device space; any other count gives DeviceRGB.
      if (count == 1) return "DeviceGray";
      if (count == 3) return "DeviceRGB";
      if (count == 4) return "DeviceCMYK";
    }
    return "DeviceRGB";
  }
  if (family->GetValue() == "Separation") {
    auto& colors = fRenderer.SeparationColors;
    // Separations are keyed by the operand text, so one resource name shares a single entry across
    // the page.
    size_t found = colors.size();
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i]->Key == operand) found = i;
    if (found == colors.size()) {
      colors.push_back(std::make_unique<TPDFSeparationSpace>(*array, operand));
      found = colors.size() - 1;
    }
    // The suffix is the index plus one, so the first separation is "Separation1". PopColor relies
    // on this to reject 0.
    return "Separation" + std::to_string(found + 1);
  }
  return "DeviceRGB";
}

// The colour of the working space from the operands on the stack; nothing
// for a space this renderer does not set colours in.
static TColorResult PopColor(TPDFContentRun& run, TPDFRenderer& renderer, const std::string& space) {
  TColorResult result;
  if (space == "DeviceRGB") {
    // Operands were pushed r g b, so they come off in reverse. A missing operand reads as 0.
    const double b = run.PopNumber(), g = run.PopNumber(), r = run.PopNumber();
    result.Color = renderer.ColorManager.RGBToColor({r, g, b});
    result.Value = {space, {r, g, b}};
    result.Set = true;
  } else if (space == "DeviceCMYK") {
    const double k = run.PopNumber(), y = run.PopNumber(), m = run.PopNumber(), c = run.PopNumber();
    result.Color = renderer.ColorManager.RGBToColor(renderer.ColorManager.CMYKToRGB({c, m, y, k}));
    result.Value = {space, {c, m, y, k}};
    result.Set = true;
  } else if (space == "DeviceGray") {
    const double gray = run.PopNumber();
    const uint32_t byte = GrayByte(gray);
    // The gray byte fills all three channels: 0.5 gives 128, packed as 0x808080.
    result.Color = byte | (byte << 8) | (byte << 16);
    result.Value = {space, {gray}};
    result.Set = true;
  } else if (space.starts_with("Separation")) {
    // Reads the number after the ten letters of "Separation": "Separation2" gives 2, which is
    // entry 1. An unknown id pops nothing and sets nothing.
    const int64_t id = std::atoll(space.c_str() + 10);
    if (id < 1 || size_t(id) > renderer.SeparationColors.size()) return result;
    TPDFSeparationSpace& separation = *renderer.SeparationColors[size_t(id - 1)];
    const double tint = run.PopNumber();
    // TintToColor updates the shared space's CurrentColor, which is then copied into the result.
    separation.TintToColor(tint);
    result.Color = separation.CurrentColor;
    result.Value = {space, {tint}, &separation};
    result.Set = true;
  }
  return result;
}

void TPDFContentRun::SetFillColor() {
  const TColorResult color = PopColor(*this, fRenderer, fState.FillColorSpace);
  if (!color.Set) return;
  fState.FillColor = color.Color;
  fState.FillValue = color.Value;
}

void TPDFContentRun::SetStrokeColor() {
  const TColorResult color = PopColor(*this, fRenderer, fState.StrokeColorSpace);
  if (!color.Set) return;
  fState.StrokeColor = color.Color;
  fState.StrokeValue = color.Value;
}

// Only entries that are present and finite change the state. LW alone also reaches the device
// here.
void TPDFContentRun::ApplyExtGState(const std::string& operand) {
  if (fResources == nullptr || operand.size() < 2) return;
  auto* states = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("ExtGState")));
  if (states == nullptr) return;
  auto* state = As<TPDFDictionary>(fRenderer.ResolveRef(states->GetValue(std::string_view(operand).substr(1))));
  if (state == nullptr) return;
  // A dictionary without Type is accepted. One whose Type is anything but ExtGState is ignored.
  if (state->GetValue("Type") != nullptr && state->GetTypeName() != "ExtGState") return;
  auto number = [&](std::string_view key, double& value) {
    auto* numeric = As<TPDFNumeric>(fRenderer.ResolveRef(state->GetValue(key)));
    if (numeric == nullptr || !std::isfinite(numeric->GetValue())) return false;
    value = numeric->GetValue();
    return true;
  };
  double value = 0;
  if (number("LW", value)) {
    fState.LineWidth = value;
    fDevice.SetLineWidth(value);
  }
  // The bound keeps the rounded cap and join values within int32.
  if (number("LC", value) && std::fabs(value) < 1e9) fState.LineCap = static_cast<int32_t>(std::nearbyint(value));
  if (number("LJ", value) && std::fabs(value) < 1e9) fState.LineJoin = static_cast<int32_t>(std::nearbyint(value));
  if (number("ML", value)) fState.MiterLimit = value;
  if (number("CA", value)) fState.StrokeAlpha = value;
  if (number("ca", value)) fState.FillAlpha = value;
  if (auto* font = As<TPDFArray>(fRenderer.ResolveRef(state->GetValue("Font")))) {
    // Font needs exactly a direct reference followed by a direct size.
    auto* reference = font->Count() == 2 ? As<TPDFIndRef>(font->GetItem(0)) : nullptr;
    auto* size = font->Count() == 2 ? As<TPDFNumeric>(font->GetItem(1)) : nullptr;
    if (reference && size) {
      fState.FontName = reference->Text();
      fState.FontReference = reference;
      fState.Tfs = size->GetValue();
    }
  }
  if (auto* dash = As<TPDFArray>(fRenderer.ResolveRef(state->GetValue("D")))) {
    auto* lengths = dash->Count() == 2 ? As<TPDFArray>(fRenderer.ResolveRef(dash->GetItem(0))) : nullptr;
    auto* phase = dash->Count() == 2 ? As<TPDFNumeric>(fRenderer.ResolveRef(dash->GetItem(1))) : nullptr;
    // At most 64 lengths. Items that are not numbers are skipped, and an odd count is doubled: [2
    // 1 4] becomes [2 1 4 2 1 4].
    if (lengths && phase && lengths->Count() <= 64) {
      std::vector<double> dashes;
      for (TPDFObject* item : lengths->Items())
        if (auto* n = As<TPDFNumeric>(fRenderer.ResolveRef(item))) dashes.push_back(n->GetValue());
      // Repeated by index, as "d" does: inserting the array's own range
      // would read it through iterators its growth invalidates.
      for (size_t i = 0, count = dashes.size(); count % 2 == 1 && i < count; ++i) dashes.push_back(dashes[i]);
      fState.DashArray = std::move(dashes);
      fState.DashPhase = phase->GetValue();
    }
  }
}

TPDFObject* TPDFContentRun::LookupInlineColorSpace(std::string_view name) const {
  if (fResources == nullptr) return nullptr;
  auto* spaces = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("ColorSpace")));
  if (spaces == nullptr) return nullptr;
  // The name is accepted with or without its slash.
  if (!name.empty() && name[0] == '/') name.remove_prefix(1);
  return fRenderer.ResolveRef(spaces->GetValue(name));
}

}  // namespace zarvel
