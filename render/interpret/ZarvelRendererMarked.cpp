// Marked content and the optional content it hides (the rule of which
// shows, ZarvelOptionalContentRule.h, is here too), and the annotations whose
// appearances are drawn over the page.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/ZarvelContentTokens.h"
#include "core/ZarvelStructure.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"

namespace zarvel {

namespace {

// Decides whether optional content shows, and draws the annotation appearances over a page.
// ReadDefaults must run before any visibility query; it replaces the rule's state with the
// document's default configuration. GroupVisibility and MarkedContentVisibility answer 1 for
// shown, 0 for hidden and -1 when nothing decides. TPDFContentRun keeps a stack of the visibility
// in force before each open marked sequence, restores it when the sequence ends, and may open an
// ActualText span on the device. DrawPageAnnotations filters the page's annotations by flags and
// group, and DrawAnnotation fits each normal appearance into its Rect and runs it as nested
// content.
bool Lists(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Four finite numbers, each maybe through a reference, as readers take a
// Rect or BBox.
bool FourNumbers(const TPDFRenderer& renderer, TPDFArray* array, double v[4]) {
  // Exactly four entries are required; one non-numeric or non-finite entry rejects the whole
  // array, and v may already be partly written when false returns.
  if (array == nullptr || array->Count() != 4) return false;
  for (int32_t i = 0; i < 4; ++i) {
    auto* number = As<TPDFNumeric>(renderer.ResolveRef(array->GetItem(i)));
    if (number == nullptr || !std::isfinite(number->GetValue())) return false;
    v[i] = number->GetValue();
  }
  return true;
}

}  // namespace

// Only references go through the resolver, using the installed fResolve when set and otherwise the
// reference's own Resolve; direct values come back unchanged.
TPDFObject* TPDFOptionalContentRule::Resolve(TPDFObject* value) const {
  auto* reference = As<TPDFIndRef>(value);
  if (reference == nullptr) return value;
  return fResolve ? fResolve(value) : reference->Resolve();
}

void TPDFOptionalContentRule::ReadDefaults(TPDFObject* properties, TResolveReferenceEvent resolve) {
  // The old lists and base state are cleared, so a repeated call never mixes two configurations;
  // without a D dictionary every group stays on by default.
  fResolve = std::move(resolve);
  fGroupsOn.clear();
  fGroupsOff.clear();
  fBaseStateOff = false;
  auto* dictionary = As<TPDFDictionary>(Resolve(properties));
  auto* defaults = dictionary ? As<TPDFDictionary>(Resolve(dictionary->GetValue("D"))) : nullptr;
  if (defaults == nullptr) return;
  if (auto* base = As<TPDFName>(Resolve(defaults->GetValue("BaseState"))))
    fBaseStateOff = base->GetValue() == "OFF";
  auto read = [&](std::string_view key, std::vector<std::string>& into) {
    auto* list = As<TPDFArray>(Resolve(defaults->GetValue(key)));
    if (list == nullptr) return;
    // Only references are recorded, compared later by their Text(); direct entries in ON or OFF
    // are ignored.
    for (TPDFObject* item : list->Items())
      if (As<TPDFIndRef>(item)) into.push_back(item->Text());
  };
  read("ON", fGroupsOn);
  read("OFF", fGroupsOff);
}

// A non-reference is never off by default. Example: with BaseState OFF and ON [5 0 R], 5 0 R is on
// and 6 0 R is off; with no BaseState, only groups listed in OFF are off.
bool TPDFOptionalContentRule::GroupOffByDefault(const TPDFObject* groupReference) const {
  if (As<TPDFIndRef>(groupReference) == nullptr) return false;
  const std::string text = groupReference->Text();
  if (fBaseStateOff) return !Lists(fGroupsOn, text);
  return Lists(fGroupsOff, text);
}

int32_t TPDFOptionalContentRule::GroupVisibility(TPDFObject* reference, TRenderUsage usage) const {
  auto* group = As<TPDFDictionary>(Resolve(reference));
  if (group == nullptr) return -1;
  if (group->GetTypeName() == "OCMD") {
    TPDFObject* groups = Resolve(group->GetValue("OCGs"));
    std::vector<TPDFObject*> members;
    if (auto* list = As<TPDFArray>(groups)) {
      // No more than kMaxMembershipGroups members are counted.
      for (int32_t i = 0; i < list->Count() && i < kMaxMembershipGroups; ++i) members.push_back(list->GetItem(i));
    } else if (As<TPDFDictionary>(groups)) {
      // The unresolved value is kept so GroupOffByDefault can match its reference text; a direct
      // dictionary is not a reference, so it counts as on.
      members.push_back(group->GetValue("OCGs"));
    }
    if (members.empty()) return -1;
    int32_t on = 0;
    // Example: three members with one off gives on=2 and all=3, so AllOn yields 0, AnyOff 1,
    // AllOff 0 and the default AnyOn 1. The bool results convert to 1 or 0, and membership
    // dictionaries never consult Usage.
    for (TPDFObject* member : members) on += GroupOffByDefault(member) ? 0 : 1;
    auto* policy = As<TPDFName>(Resolve(group->GetValue("P")));
    const std::string p = policy ? policy->GetValue() : "AnyOn";
    const int32_t all = static_cast<int32_t>(members.size());
    if (p == "AllOn") return on == all;
    if (p == "AnyOff") return on < all;
    if (p == "AllOff") return on == 0;
    return on > 0;
  }
  // A plain group that is on by default returns -1, so it decides nothing unless a usage state is
  // found.
  int32_t visibility = GroupOffByDefault(reference) ? 0 : -1;
  // The usage of the page's purpose has the last word.
  const std::string purpose = usage == TRenderUsage::Print ? "Print" : "View";
  auto* usages = As<TPDFDictionary>(Resolve(group->GetValue("Usage")));
  auto* entry = usages ? As<TPDFDictionary>(Resolve(usages->GetValue(purpose))) : nullptr;
  auto* state = entry ? As<TPDFName>(Resolve(entry->GetValue(purpose + "State"))) : nullptr;
  // The state for the renderer's purpose overrides the default. Example: a group off by default
  // whose Usage View entry has ViewState ON gives 1 when viewing.
  if (state) visibility = state->GetValue() != "OFF";
  return visibility;
}

int32_t TPDFOptionalContentRule::MarkedContentVisibility(TPDFDictionary* resources, std::string_view tag,
                                                         std::string_view properties, TRenderUsage usage) const {
  // Only the OC tag with a named property, such as "/Name", qualifies; inline dictionaries and
  // other tags give -1. substr(1) drops the slash before the lookup.
  if (tag != "/OC" || resources == nullptr || properties.size() < 2 || properties[0] != '/') return -1;
  auto* list = As<TPDFDictionary>(Resolve(resources->GetValue("Properties")));
  if (list == nullptr) return -1;
  return GroupVisibility(list->GetValue(properties.substr(1)), usage);
}

// This passes the document's OCProperties and the reference resolver; it must run before any
// visibility query.
void TPDFRenderer::ReadOptionalContentDefaults() { fOptionalContent.ReadDefaults(OCProperties, OnResolveReference); }

bool TPDFRenderer::GroupOffByDefault(const TPDFObject* groupReference) const {
  return fOptionalContent.GroupOffByDefault(groupReference);
}

int32_t TPDFRenderer::GroupVisibility(TPDFObject* reference) {
  return fOptionalContent.GroupVisibility(reference, fUsage);
}

void TPDFContentRun::BeginMarkedContent(const std::string& tag, const std::string& properties) {
  // The visibility is pushed before it can change, so EndMarkedContent can restore the enclosing
  // value however deep the nesting goes.
  fMarked.push_back(fVisible);
  // A span opens only when none is open, the device collects text and the properties are written
  // inline; fActualDepth records this sequence's index on the stack.
  if (fActualDepth < 0 && fDevice.CollectsText() && properties.starts_with("<<")) {
    if (const std::optional<std::u16string> actual = ActualTextOf(properties)) {
      fDevice.BeginActualText(*actual);
      fActualDepth = static_cast<int64_t>(fMarked.size()) - 1;
    }
  }
  const int32_t visibility =
      fRenderer.OptionalContent().MarkedContentVisibility(fResources, tag, properties, fRenderer.Usage());
  // A result of -1 leaves the inherited visibility in place.
  if (visibility >= 0) fVisible = visibility == 1;
}

void TPDFContentRun::EndMarkedContent() {
  // An end with no open sequence resets to visible instead of popping an empty stack.
  if (fMarked.empty()) {
    fVisible = true;
    return;
  }
  // Only the end of the sequence that opened the span closes it.
  if (fActualDepth == static_cast<int64_t>(fMarked.size()) - 1) {
    fDevice.EndActualText();
    fActualDepth = -1;
  }
  fVisible = fMarked.back();
  fMarked.pop_back();
}

void TPDFRenderer::DrawPageAnnotations(TPDFRenderDevice& device) {
  auto* page = As<TPDFDictionary>(PageDictionary);
  auto* annotations = page ? As<TPDFArray>(ResolveRef(page->GetValue("Annots"))) : nullptr;
  if (annotations == nullptr) return;
  // Annotations written in the array itself are drawn as those referenced.
  for (TPDFObject* item : annotations->Items()) {
    auto* annotation = As<TPDFDictionary>(ResolveRef(item));
    if (annotation == nullptr) continue;
    auto* flagsValue = As<TPDFNumeric>(ResolveRef(annotation->GetValue("F")));
    const double flagsNumber = flagsValue ? flagsValue->GetValue() : 0;
    // A non-finite value, or one at or beyond 1e15 in magnitude, counts as no flags, which keeps
    // the int64 cast in range.
    const int64_t flags = std::isfinite(flagsNumber) && std::fabs(flagsNumber) < 1e15 ? int64_t(flagsNumber) : 0;
    // The bits are Hidden (2), Print (4) and NoView (32). Example: F=4 is drawn for both print and
    // view, while F=0 is viewed but not printed.
    const bool drawn = fUsage == TRenderUsage::Print ? (flags & 2) == 0 && (flags & 4) != 0
                                                             : (flags & 2) == 0 && (flags & 32) == 0;
    // An annotation in a hidden optional-content group is not drawn either.
    if (drawn && GroupVisibility(annotation->GetValue("OC")) != 0) DrawAnnotation(device, *annotation);
  }
}

namespace {

struct TAppearance {
  TPDFStream* Stream = nullptr;
  // The stream's reference, handed to the stream-data events around the
  // reading of its data; nullptr for a direct stream.
  TPDFIndRef* Reference = nullptr;
};

// The normal appearance: the stream itself, or the one of its states that
// the annotation's AS names.
TAppearance NormalAppearance(const TPDFRenderer& renderer, TPDFDictionary& annotation) {
  auto* appearances = As<TPDFDictionary>(renderer.ResolveRef(annotation.GetValue("AP")));
  if (appearances == nullptr) return {};
  TPDFObject* normal = appearances->GetValue("N");
  // The reference to N is kept before resolving; when N is a state dictionary, it is replaced by
  // the reference of the chosen state.
  TAppearance chosen{nullptr, As<TPDFIndRef>(normal)};
  normal = renderer.ResolveRef(normal);
  chosen.Stream = As<TPDFStream>(normal);
  if (auto* states = As<TPDFDictionary>(normal)) {
    auto* state = As<TPDFName>(renderer.ResolveRef(annotation.GetValue("AS")));
    // An annotation with appearance states but no AS draws nothing.
    if (state == nullptr) return {};
    TPDFObject* named = states->GetValue(state->GetValue());
    chosen.Reference = As<TPDFIndRef>(named);
    chosen.Stream = As<TPDFStream>(renderer.ResolveRef(named));
  }
  return chosen;
}

// The form's Matrix when it holds six finite numbers; the identity otherwise.
TPDFMatrix AppearanceMatrix(const TPDFRenderer& renderer, TPDFDictionary& form) {
  auto* m = As<TPDFArray>(renderer.ResolveRef(form.GetValue("Matrix")));
  if (m == nullptr || m->Count() != 6) return {};
  double v[6];
  for (int32_t i = 0; i < 6; ++i) {
    auto* n = As<TPDFNumeric>(renderer.ResolveRef(m->GetItem(i)));
    if (n == nullptr || !std::isfinite(n->GetValue())) return {};
    v[i] = n->GetValue();
  }
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// The box through the appearance's matrix, then fitted into Rect: the
// matrix from form space to the page.
TPDFMatrix FitBoxIntoRect(const TPDFMatrix& matrix, const double box[4], const double rect[4]) {
  // Example with the identity matrix, BBox [0 0 10 20] and Rect [100 200 120 210]: sx=2, sy=0.5
  // and the offset is (100,200), so (0,0) maps to (100,200) and (10,20) to (120,210).
  const TPDFPoint corners[4] = {MatrixTransformPoint(matrix, {box[0], box[1]}),
                                MatrixTransformPoint(matrix, {box[2], box[1]}),
                                MatrixTransformPoint(matrix, {box[2], box[3]}),
                                MatrixTransformPoint(matrix, {box[0], box[3]})};
  double left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
  for (const TPDFPoint& p : corners) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
  // Taking the smaller coordinates accepts a Rect whose corners are given in either order.
  const double rectLeft = std::min(rect[0], rect[2]), rectBottom = std::min(rect[1], rect[3]);
  // A box that is flat along one axis keeps scale 1 on that axis instead of dividing by zero.
  const double sx = right > left ? std::fabs(rect[2] - rect[0]) / (right - left) : 1;
  const double sy = top > bottom ? std::fabs(rect[3] - rect[1]) / (top - bottom) : 1;
  const TPDFMatrix fit{sx, 0, 0, sy, rectLeft - left * sx, rectBottom - bottom * sy};
  // The appearance's own matrix comes first and the fit second, so the fit works on the corners
  // that matrix produced.
  return MatrixMultiply(matrix, fit);
}

}  // namespace

void TPDFRenderer::DrawAnnotation(TPDFRenderDevice& device, TPDFDictionary& annotation) {
  double rect[4];
  // An annotation without a valid Rect, normal appearance stream or BBox is skipped without an
  // error.
  if (!FourNumbers(*this, As<TPDFArray>(ResolveRef(annotation.GetValue("Rect"))), rect)) return;
  const TAppearance appearance = NormalAppearance(*this, annotation);
  if (appearance.Stream == nullptr || appearance.Stream->Dictionary() == nullptr) return;
  TPDFDictionary& form = *appearance.Stream->Dictionary();
  double box[4];
  if (!FourNumbers(*this, As<TPDFArray>(ResolveRef(form.GetValue("BBox"))), box)) return;
  const TPDFMatrix boxToPage = FitBoxIntoRect(AppearanceMatrix(*this, form), box, rect);

  const TPDFMatrix saved = CurrentMatrix;
  TPDFDictionary* savedResources = Resources;
  std::string refusal;
  // A refusal sets LastError and returns before the matrix or resources change, so nothing needs
  // restoring.
  if (!EnterNested(appearance.Stream, refusal)) {
    LastError = "Rendering exception: " + refusal;
    return;
  }
  // The box-to-page matrix composes onto the page's current matrix, so the appearance follows any
  // page transform already in force.
  CurrentMatrix = MatrixMultiply(boxToPage, saved);
  device.BeginAnnotation(boxToPage, CurrentMatrix, box);
  // The appearance reads the page's resources where it has none, and starts
  // from a fresh graphics state, not the page's.
  auto* page = As<TPDFDictionary>(PageDictionary);
  Resources = page ? As<TPDFDictionary>(FindInheritedAttribute(page, "Resources")) : nullptr;
  const TPDFGraphicsState* inherited = fInheritedState;
  fInheritedState = nullptr;
  ProcessContent(device, appearance.Stream, appearance.Reference, {});
  // The previous inherited state, resources and matrix are put back in the reverse order they were
  // replaced, and the device span closes before the nesting is left.
  fInheritedState = inherited;
  device.EndAnnotation();
  LeaveNested(appearance.Stream);
  Resources = savedResources;
  CurrentMatrix = saved;
}

}  // namespace zarvel
