// The document-wide resources that drawing refers to by name: graphics
// states for opacity and blend mode, Separation colour spaces, axial shading
// patterns and PostScript XObjects. Each is made once per distinct value; the
// API enters it in the page's resources and has the painter select it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "api/codes/ZarvelCodeValues.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"

namespace zarvel {

namespace {

// Colour components outside 0..1 are clamped, as the painter's colours are;
// NaN is taken as 0.
double Clamp01(double value) {
  // Written as a negated comparison so NaN is caught along with negatives: -0.2 and NaN both give
  // 0, 1.5 gives 1 and 0.3 stays 0.3.
  if (!(value > 0)) return 0;
  return value > 1 ? 1 : value;
}

// Indexed by the blend mode code; each name is the code's name in the list.
constexpr std::string_view kBlendModeNames[] = {
#define ZARVEL_CODE(Value, Name, Meaning) #Name,
#include "api/codes/ZarvelBlendModes.inc"
#undef ZARVEL_CODE
};
// Holds the codes in the same order as kBlendModeNames, so that the check below can tie each
// name's position to its code.
constexpr int32_t kBlendModeCodes[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelBlendModes.inc"
#undef ZARVEL_CODE
};
static_assert(IsConsecutiveFrom(kBlendModeCodes, 0));

// Looks a name up by using the code as its index, which relies on the codes running on from 0
// without gaps.
std::string_view BlendModeName(uint8_t mode) {
  // A code past the end of the list falls back to the first name. For example, with ten names,
  // mode 200 gives entry 0.
  return mode < std::size(kBlendModeNames) ? kBlendModeNames[mode] : kBlendModeNames[0];
}

}  // namespace

// Empties every cache in this file, so after a clear the next request for any opacity, blend mode,
// colour or shader builds a new object. Ids handed out earlier stop resolving once their owner is
// unregistered.
void TPDFDocument::ClearDrawingResources() {
  // Ids of PostScript XObjects, captured pages, tables, fonts, outlines, groups and
  // attached files die with the objects they stand for, and so do the
  // records behind them: a record left over would only grow with each load.
  ObjectHandles().UnregisterOwner(this);
  // The font and image lists are held by pointer and may not exist yet, hence the checks.
  if (fFontList) fFontList->Clear();
  if (fImageList) fImageList->Clear();
  OutlineIds.reset();
  fOptionalContentRecords.clear();
  fEmbeddedFileRecords.clear();
  fPostScriptXObjects.clear();
  fCapturedPages.clear();
  fTables.clear();
  fTransparencies.clear();
  fBlendModes.clear();
  fSeparationColors.clear();
  fShaders.clear();
}

// Each call asks the store for a new reference object to the given number and generation. Nothing
// is shared between calls.
TPDFIndRef* TPDFDocument::ResourceRef(int32_t number, int32_t generation) {
  return fStore->NewIndRef(number, generation);
}

// States are cached by the clamped whole percent, so 150 and 100 share one state. 40 gives 0.4 for
// both ca and CA, so fill and stroke get the same opacity.
TPDFTransparency TPDFDocument::TransparencyState(int32_t opacityPercent) {
  const int32_t opacity = std::clamp(opacityPercent, 0, 100);
  for (const TPDFTransparency& state : fTransparencies)
    if (state.Opacity == opacity) return state;
  TPDFStructure& store = *fStore;
  TPDFDictionary* gs = store.NewDictionary();
  gs->SetValue("Type", store.GetName("ExtGState"));
  gs->SetValue("SMask", store.GetName("None"));
  gs->SetValue("ca", store.NewNumeric(opacity / 100.0));
  gs->SetValue("CA", store.NewNumeric(opacity / 100.0));
  TPDFIndRef* ref = NewObjectRef(gs);
  // The counter goes up only when a new object is made; a cache hit returns early and leaves it
  // alone.
  ++ResourceCounter;
  // The caller gets a copy of the cached record, which holds the resource name plus the object
  // number and generation to enter into page resources.
  TPDFTransparency state{opacity, "ZarvelGS" + NewUniqueId(), ref->RefNumber(), ref->RefGeneration()};
  fTransparencies.push_back(state);
  return state;
}

// Cached by the raw code, not by the written name. Codes 200 and 201 each make their own
// dictionary, yet both name the first blend mode.
TPDFBlendModeGS TPDFDocument::BlendModeState(uint8_t blendMode) {
  for (const TPDFBlendModeGS& state : fBlendModes)
    if (state.BlendMode == blendMode) return state;
  TPDFStructure& store = *fStore;
  TPDFDictionary* gs = store.NewDictionary();
  gs->SetValue("Type", store.GetName("ExtGState"));
  gs->SetValue("BM", store.NewName(BlendModeName(blendMode)));
  TPDFIndRef* ref = NewObjectRef(gs);
  ++ResourceCounter;
  TPDFBlendModeGS state{blendMode, "ZarvelGS" + NewUniqueId(), ref->RefNumber(), ref->RefGeneration()};
  fBlendModes.push_back(state);
  return state;
}

// Returns false for an empty or already known name, so the first colour given for a name wins and
// later values for it are ignored.
bool TPDFDocument::AddSeparationColor(std::string_view colorName, double cyan, double magenta, double yellow,
                                      double black) {
  // An empty name could not be told from the "not found" record.
  if (colorName.empty() || !FindSeparationColor(colorName).ColorName.empty()) return false;
  TPDFStructure& store = *fStore;
  // The tint transform: tint 0 is no ink, tint 1 the full CMYK equivalent.
  TPDFDictionary* function = store.NewDictionary();
  // A type 2 function with N 1 interpolates linearly from C0 to C1. For example, with cyan 1 a
  // tint of 0.5 gives cyan 0.5, and the Range keeps all four outputs within 0..1.
  const double domain[] = {0, 1};
  const double range[] = {0, 1, 0, 1, 0, 1, 0, 1};
  const double c0[] = {0, 0, 0, 0};
  const double c1[] = {Clamp01(cyan), Clamp01(magenta), Clamp01(yellow), Clamp01(black)};
  function->SetValue("FunctionType", store.NewNumeric(2));
  function->SetValue("Domain", store.NewNumberArray(domain));
  function->SetValue("Range", store.NewNumberArray(range));
  function->SetValue("N", store.NewNumeric(1));
  function->SetValue("C0", store.NewNumberArray(c0));
  function->SetValue("C1", store.NewNumberArray(c1));
  // The function is an indirect object of its own, and the colour space array refers to it through
  // functionRef.
  TPDFIndRef* functionRef = NewObjectRef(function);
  TPDFArray* space = store.NewArray();
  space->Add(store.NewName("Separation"));
  space->Add(store.NewName(colorName));
  space->Add(store.NewName("DeviceCMYK"));
  space->Add(functionRef);
  TPDFIndRef* ref = NewObjectRef(space);
  ++ResourceCounter;
  fSeparationColors.push_back(
      {std::string(colorName), "ZarvelCS" + NewUniqueId(), ref->RefNumber(), ref->RefGeneration()});
  return true;
}

// Returns a default record when nothing matches; callers test its ColorName for emptiness, which
// is why empty names are refused when adding.
TPDFSeparationColor TPDFDocument::FindSeparationColor(std::string_view colorName) const {
  for (const TPDFSeparationColor& color : fSeparationColors)
    if (color.ColorName == colorName) return color;
  return {};
}

// Returns null for an empty or taken name. Otherwise fShaders owns the shader, and the returned
// pointer stays valid until the list is cleared, because the unique_ptr's target does not move
// when the vector grows.
TPDFRGBAxialShader* TPDFDocument::NewRGBAxialShader(std::string_view name, bool extend, double startX,
                                                    double startY, double startRed, double startGreen,
                                                    double startBlue, double endX, double endY, double endRed,
                                                    double endGreen, double endBlue) {
  if (name.empty() || FindShader(name) != nullptr) return nullptr;
  auto shader = std::make_unique<TPDFRGBAxialShader>();
  shader->Name = std::string(name);
  shader->StartX = startX;
  shader->StartY = startY;
  shader->StartRed = Clamp01(startRed);
  shader->StartGreen = Clamp01(startGreen);
  shader->StartBlue = Clamp01(startBlue);
  shader->EndX = endX;
  shader->EndY = endY;
  shader->EndRed = Clamp01(endRed);
  shader->EndGreen = Clamp01(endGreen);
  shader->EndBlue = Clamp01(endBlue);
  TPDFStructure& store = *fStore;
  TPDFDictionary* function = store.NewDictionary();
  const double domain[] = {0, 1};
  const double c0[] = {shader->StartRed, shader->StartGreen, shader->StartBlue};
  const double c1[] = {shader->EndRed, shader->EndGreen, shader->EndBlue};
  // The coordinates are used as given, while the colours above are clamped to 0..1.
  const double coords[] = {startX, startY, endX, endY};
  function->SetValue("FunctionType", store.NewNumeric(2));
  function->SetValue("Domain", store.NewNumberArray(domain));
  function->SetValue("C0", store.NewNumberArray(c0));
  function->SetValue("C1", store.NewNumberArray(c1));
  function->SetValue("N", store.NewNumeric(1));
  TPDFIndRef* functionRef = NewObjectRef(function);
  TPDFDictionary* shading = store.NewDictionary();
  shading->SetValue("ShadingType", store.NewNumeric(2));
  shading->SetValue("ColorSpace", store.GetName("DeviceRGB"));
  shading->SetValue("Coords", store.NewNumberArray(coords));
  shading->SetValue("Domain", store.NewNumberArray(domain));
  // Without Extend the shading stops at both end points; with true, true it carries the end
  // colours on past them.
  if (extend) {
    TPDFArray* extendArray = store.NewArray();
    extendArray->Add(store.NewBoolean(true));
    extendArray->Add(store.NewBoolean(true));
    shading->SetValue("Extend", extendArray);
  }
  shading->SetValue("Function", functionRef);
  TPDFDictionary* pattern = store.NewDictionary();
  pattern->SetValue("Type", store.GetName("Pattern"));
  pattern->SetValue("PatternType", store.NewNumeric(2));
  // The shading dictionary is stored directly in the pattern; only the function and the pattern
  // are indirect objects.
  pattern->SetValue("Shading", shading);
  TPDFIndRef* ref = NewObjectRef(pattern);
  ++ResourceCounter;
  shader->ResourceName = "ZarvelShader" + NewUniqueId();
  shader->ObjectNumber = ref->RefNumber();
  shader->Generation = ref->RefGeneration();
  TPDFRGBAxialShader* made = shader.get();
  fShaders.push_back(std::move(shader));
  return made;
}

// Searches from the newest shader back to the oldest, so if a name ever appears twice, the latest
// entry is the one found.
TPDFShader* TPDFDocument::FindShader(std::string_view name) const {
  for (auto it = fShaders.rbegin(); it != fShaders.rend(); ++it)
    if ((*it)->Name == name) return it->get();
  return nullptr;
}

// The handle registry records only a pointer to the record, so the record is kept only when
// registration gives a nonzero id; otherwise it is freed here and the caller gets 0.
int32_t TPDFDocument::NewPostScriptXObject(std::string_view code) {
  TPDFStream* stream = fStore->NewStream(code, true);
  stream->Dictionary()->SetValue("Subtype", fStore->NewName("PS"));
  TPDFIndRef* ref = NewObjectRef(stream);
  auto record = std::make_unique<TPostScriptXObject>(TPostScriptXObject{ref->RefNumber(), ref->RefGeneration()});
  const int32_t id = ObjectHandles().Register(THandleKind::PostScriptXObject, this, record.get());
  if (id != 0) fPostScriptXObjects.push_back(std::move(record));
  return id;
}

TPDFIndRef* TPDFDocument::FindPostScriptXObject(int32_t id) {
  // The lookup checks both the kind and this document as owner, so an id of another kind or from
  // another document gives null.
  const auto* record = ObjectHandles().Find<TPostScriptXObject>(id, THandleKind::PostScriptXObject, this);
  return record != nullptr ? ResourceRef(record->ObjectNumber, record->Generation) : nullptr;
}

}  // namespace zarvel
