// The "sh" operator: an axial shading painted over the current clip as bands
// across its axis, each filled in the colour its function gives at the
// band's middle, with the ends extended where the shading says. Other
// shading types paint nothing yet.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ZarvelStructure.h"
#include "render/interpret/ZarvelFunctions.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"

namespace zarvel {

namespace {

// A band a pixel wide, up to this many: more show no step a reader sees.
constexpr int32_t kMaxBands = 512;

// An axial shading read from its dictionary, ready to give colours.
struct TAxialShading {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  double T0 = 0, T1 = 1;
  bool ExtendStart = false, ExtendEnd = false;
  std::string Space;  // DeviceGray, DeviceRGB or DeviceCMYK
  std::vector<std::unique_ptr<TPDFFunction>> Functions;
};

uint8_t ColorByte(double value) {
  const double byte = std::nearbyint(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0) * 255);
  return static_cast<uint8_t>(byte);
}

// The device space a shading's colour space comes down to; "" for one this
// renderer does not shade in.
std::string ShadingSpace(TPDFRenderer& renderer, TPDFObject* value) {
  value = renderer.ResolveRef(value);
  if (auto* name = As<TPDFName>(value)) {
    const std::string& space = name->GetValue();
    return space == "DeviceGray" || space == "DeviceRGB" || space == "DeviceCMYK" ? space : "";
  }
  auto* array = As<TPDFArray>(value);
  if (array == nullptr || array->Count() != 2) return "";
  auto* family = As<TPDFName>(renderer.ResolveRef(array->GetItem(0)));
  auto* profile = As<TPDFStream>(renderer.ResolveRef(array->GetItem(1)));
  if (family == nullptr || family->GetValue() != "ICCBased" || profile == nullptr || !profile->Dictionary()) return "";
  auto* n = As<TPDFNumeric>(renderer.ResolveRef(profile->Dictionary()->GetValue("N")));
  const double count = n ? n->GetValue() : 0;
  return count == 1 ? "DeviceGray" : count == 3 ? "DeviceRGB" : count == 4 ? "DeviceCMYK" : "";
}

size_t ComponentCount(const std::string& space) { return space == "DeviceGray" ? 1 : space == "DeviceRGB" ? 3 : 4; }

// The shading, or false when it is not an axial one this renderer can paint.
bool ReadAxialShading(TPDFRenderer& renderer, TPDFDictionary& dictionary, TAxialShading& shading) {
  auto* type = As<TPDFNumeric>(renderer.ResolveRef(dictionary.GetValue("ShadingType")));
  if (type == nullptr || type->GetValue() != 2) return false;
  const std::vector<double> coords = ReadNumberArray(dictionary, "Coords");
  if (coords.size() != 4 || !std::all_of(coords.begin(), coords.end(), [](double v) { return std::isfinite(v); }))
    return false;
  shading.X0 = coords[0], shading.Y0 = coords[1], shading.X1 = coords[2], shading.Y1 = coords[3];
  const std::vector<double> domain = ReadNumberArray(dictionary, "Domain");
  if (domain.size() == 2 && std::isfinite(domain[0]) && std::isfinite(domain[1]))
    shading.T0 = domain[0], shading.T1 = domain[1];
  auto* extendArray = As<TPDFArray>(renderer.ResolveRef(dictionary.GetValue("Extend")));
  if (extendArray != nullptr && extendArray->Count() == 2) {
    auto* start = As<TPDFBoolean>(renderer.ResolveRef(extendArray->GetItem(0)));
    auto* end = As<TPDFBoolean>(renderer.ResolveRef(extendArray->GetItem(1)));
    shading.ExtendStart = start && start->GetValue();
    shading.ExtendEnd = end && end->GetValue();
  }
  shading.Space = ShadingSpace(renderer, dictionary.GetValue("ColorSpace"));
  if (shading.Space.empty()) return false;
  TPDFObject* function = renderer.ResolveRef(dictionary.GetValue("Function"));
  if (auto* list = As<TPDFArray>(function)) {
    for (TPDFObject* item : list->Items()) shading.Functions.push_back(CreatePDFFunction(renderer.ResolveRef(item)));
  } else {
    shading.Functions.push_back(CreatePDFFunction(function));
  }
  size_t outputs = 0;
  for (const auto& f : shading.Functions) {
    if (!f || f->InputCount() != 1) return false;
    outputs += size_t(f->OutputCount());
  }
  return outputs == ComponentCount(shading.Space);
}

// The packed colour the shading gives at parameter t.
uint32_t ColorAt(TPDFRenderer& renderer, const TAxialShading& shading, double t) {
  std::vector<double> components, inputs, outputs;
  for (const auto& function : shading.Functions) {
    inputs.assign(1, t);
    function->Evaluate(inputs, outputs);
    components.insert(components.end(), outputs.begin(), outputs.end());
  }
  components.resize(ComponentCount(shading.Space), 0);
  if (shading.Space == "DeviceGray") {
    const uint32_t byte = ColorByte(components[0]);
    return byte | (byte << 8) | (byte << 16);
  }
  if (shading.Space == "DeviceRGB") return renderer.ColorManager.RGBToColor({components[0], components[1], components[2]});
  return renderer.ColorManager.RGBToColor(
      renderer.ColorManager.CMYKToRGB({components[0], components[1], components[2], components[3]}));
}

// How far from (x, y) in user space the corners of the output lie, at most:
// bands that long cover whatever the clip leaves.
double ReachOfOutput(const TPDFRenderer& renderer, const TPDFMatrix& m, double x, double y) {
  const double determinant = m.a * m.d - m.b * m.c;
  if (!(std::fabs(determinant) > 1e-12) || !std::isfinite(determinant)) return 0;
  double reach = 0;
  const double corners[4][2] = {{0, 0},
                                {double(renderer.OutputWidth), 0},
                                {0, double(renderer.OutputHeight)},
                                {double(renderer.OutputWidth), double(renderer.OutputHeight)}};
  for (const auto& corner : corners) {
    const double dx = corner[0] - m.e, dy = corner[1] - m.f;
    const double ux = (dx * m.d - dy * m.c) / determinant, uy = (dy * m.a - dx * m.b) / determinant;
    reach = std::max(reach, std::hypot(ux - x, uy - y));
  }
  return std::isfinite(reach) ? reach : 0;
}

}  // namespace

void TPDFContentRun::PaintShading(const std::string& operand) {
  // A device that keeps the matrix itself would need the bands in its own
  // terms: it is left without them.
  if (!fVisible || fResources == nullptr || operand.size() < 2 || fDevice.KeepsMatrix()) return;
  auto* shadings = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("Shading")));
  if (shadings == nullptr) return;
  TPDFObject* value = fRenderer.ResolveRef(shadings->GetValue(std::string_view(operand).substr(1)));
  TPDFDictionary* dictionary = As<TPDFDictionary>(value);
  if (auto* stream = As<TPDFStream>(value)) dictionary = stream->Dictionary();
  TAxialShading shading;
  if (dictionary == nullptr || !ReadAxialShading(fRenderer, *dictionary, shading)) return;

  const TPDFMatrix& m = fRenderer.CurrentMatrix;
  const double length = std::hypot(shading.X1 - shading.X0, shading.Y1 - shading.Y0);
  const double reach = ReachOfOutput(fRenderer, m, shading.X0, shading.Y0) + length;
  if (!(length > 0) || !(reach > 0) || !std::isfinite(length) || !std::isfinite(reach)) return;
  // Along the axis (u) and across it (n), in user space.
  const double ux = (shading.X1 - shading.X0) / length, uy = (shading.Y1 - shading.Y0) / length;
  const double nx = -uy, ny = ux;
  const TPDFPoint axisOnOutput = {(shading.X1 - shading.X0) * m.a + (shading.Y1 - shading.Y0) * m.c,
                                  (shading.X1 - shading.X0) * m.b + (shading.Y1 - shading.Y0) * m.d};
  const int32_t bands =
      std::clamp(int32_t(std::ceil(std::min(std::hypot(axisOnOutput.x, axisOnOutput.y), 1e6))), 1, kMaxBands);

  TPDFGraphicsState state = fState;
  TPDFPathPaint paint;
  paint.Fill = true;
  // From `from` to `to` along the axis, in the colour at parameter t.
  const auto band = [&](double from, double to, double t) {
    state.FillColor = ColorAt(fRenderer, shading, t);
    const double x0 = shading.X0 + ux * from, y0 = shading.Y0 + uy * from;
    const double x1 = shading.X0 + ux * to, y1 = shading.Y0 + uy * to;
    fDevice.BeginPath();
    fDevice.MoveTo(x0 + nx * reach, y0 + ny * reach, m);
    fDevice.LineTo(x1 + nx * reach, y1 + ny * reach, m);
    fDevice.LineTo(x1 - nx * reach, y1 - ny * reach, m);
    fDevice.LineTo(x0 - nx * reach, y0 - ny * reach, m);
    fDevice.ClosePath();
    fDevice.PaintPath(paint, state, m);
  };
  if (shading.ExtendStart) band(-reach, 0, shading.T0);
  const double step = length / bands;
  for (int32_t i = 0; i < bands; ++i) {
    const double t = shading.T0 + (shading.T1 - shading.T0) * (i + 0.5) / bands;
    // Each band reaches two bands on, which cover it: the background does
    // not show through the anti-aliased edges of bands, on a slanted axis
    // neither.
    band(step * i, std::min(length, step * (i + 3)), t);
  }
  if (shading.ExtendEnd) band(length, reach, shading.T1);
}

}  // namespace zarvel
