// XObjects: forms interpreted in place and clipped to their box (translucent
// transparency groups on a layer of their own); images decoded once (when
// the device wants their pixels), cached by reference and handed to the
// device; inline images; shadings, which paint nothing.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType3Fonts.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"
#include "render/interpret/ZarvelSeparation.h"

namespace zarvel {

namespace {

bool NumbersOf(TPDFRenderer& renderer, TPDFObject* value, int32_t count, double* into) {
  auto* array = As<TPDFArray>(renderer.ResolveRef(value));
  if (array == nullptr || array->Count() != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto* number = As<TPDFNumeric>(renderer.ResolveRef(array->GetItem(i)));
    if (number == nullptr || !std::isfinite(number->GetValue())) return false;
    into[i] = number->GetValue();
  }
  return true;
}

std::string ReferenceText(const TPDFIndRef* reference) {
  if (reference == nullptr) return {};
  std::string text = reference->Text();
  for (char& c : text)
    if (c == ' ') c = '.';
  return text;
}

void ConfigureDecoder(TPDFRenderer& renderer, TPDFImageDecoder& decoder, uint32_t fillColor) {
  decoder.SetColorManager(&renderer.ColorManager);
  if (renderer.OnResolveReference) {
    TResolveReferenceEvent resolve = renderer.OnResolveReference;
    decoder.OnResolveReference = [resolve](TPDFIndRef& reference) { return resolve(&reference); };
  }
  decoder.SetFillColor(fillColor);
  decoder.OnSeparationTints = [](const TPDFArray& space, std::vector<TRasterColor>& tints) {
    TPDFSeparationSpace separation(space, {});
    if (separation.TintTransform() == nullptr) return false;
    tints.resize(256);
    for (size_t level = 0; level < tints.size(); ++level) {
      separation.TintToColor(double(level) / 255);
      const uint32_t color = separation.CurrentColor;
      tints[level] = {uint8_t(color & 0xFF), uint8_t(color >> 8 & 0xFF), uint8_t(color >> 16 & 0xFF)};
    }
    return true;
  };
}

bool IsTransparencyGroup(TPDFRenderer& renderer, TPDFDictionary& form) {
  auto* group = As<TPDFDictionary>(renderer.ResolveRef(form.GetValue("Group")));
  auto* kind = group ? As<TPDFName>(renderer.ResolveRef(group->GetValue("S"))) : nullptr;
  return kind != nullptr && kind->GetValue() == "Transparency";
}

}  // namespace

void TPDFContentRun::DoXObject(const std::string& operand) {
  if (!fVisible || fResources == nullptr || operand.size() < 2 || operand[0] != '/') return;
  auto* xobjects = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("XObject")));
  if (xobjects == nullptr) return;
  TPDFObject* value = xobjects->GetValue(std::string_view(operand).substr(1));
  auto* reference = As<TPDFIndRef>(value);
  auto* stream = As<TPDFStream>(fRenderer.ResolveRef(value));
  if (stream == nullptr || stream->Dictionary() == nullptr) return;
  TPDFDictionary& dictionary = *stream->Dictionary();
  auto* subtype = As<TPDFName>(fRenderer.ResolveRef(dictionary.GetValue("Subtype")));
  if (subtype == nullptr) return;
  // An XObject may belong to optional content of its own.
  if (fRenderer.GroupVisibility(dictionary.GetValue("OC")) == 0) return;
  if (subtype->GetValue() == "Form") DrawForm(*stream, reference);
  else if (subtype->GetValue() == "Image") DrawImage(*stream, reference, operand);
}

void TPDFContentRun::DrawForm(TPDFStream& form, TPDFIndRef* reference) {
  TPDFDictionary& dictionary = *form.Dictionary();
  double m[6];
  TPDFMatrix matrix;
  if (NumbersOf(fRenderer, dictionary.GetValue("Matrix"), 6, m)) matrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
  double box[4];
  const bool hasBox = NumbersOf(fRenderer, dictionary.GetValue("BBox"), 4, box);
  const TPDFMatrix placed = MatrixMultiply(matrix, fRenderer.CurrentMatrix);
  if (!fDevice.KeepsMatrix()) fRenderer.CurrentMatrix = placed;
  fDevice.BeginForm(matrix, hasBox ? box : nullptr, placed);
  // A translucent transparency group is drawn whole on a layer of its own
  // (as large as the clip its box just made), from alphas of 1, and the
  // layer laid on at the fill alpha: where its shapes overlap, the one on
  // top hides the other, as in any reader (not each shape at the alpha,
  // which would darken the overlaps, nor opaque when the group sets its own
  // alpha of 1, as office suites' and cairo's groups do).
  const double groupAlpha = fState.FillAlpha;
  const bool layered = groupAlpha < 1 && IsTransparencyGroup(fRenderer, dictionary) && fDevice.BeginGroup();
  std::string refusal;
  if (fRenderer.EnterNested(&form, refusal)) {
    std::optional<TPDFGraphicsState> groupState;
    if (layered) {
      groupState = fState;
      groupState->FillAlpha = groupState->StrokeAlpha = 1;
    }
    fRenderer.Resources = fResources;
    const TPDFGraphicsState* inherited = fRenderer.InheritedState();
    fRenderer.SetInheritedState(groupState ? &*groupState : &fState);
    fRenderer.ProcessContent(fDevice, &form, reference, {});
    fRenderer.SetInheritedState(inherited);
    fRenderer.LeaveNested(&form);
  } else {
    Fail(refusal);
  }
  if (layered) fDevice.EndGroup(groupAlpha);
}

// An image whose dictionary promises more pixels than a page may have is
// not decoded at all: no placement could show more of it than that.
static bool ImageSizeAcceptable(TPDFRenderer& renderer, TPDFDictionary& dictionary) {
  auto* width = As<TPDFNumeric>(renderer.ResolveRef(dictionary.GetValue("Width")));
  auto* height = As<TPDFNumeric>(renderer.ResolveRef(dictionary.GetValue("Height")));
  if (width == nullptr || height == nullptr) return false;
  const double w = width->GetValue(), h = height->GetValue();
  return w >= 1 && h >= 1 && w * h <= double(TPDFRenderer::kMaxImagePixels);
}

void TPDFContentRun::DrawImage(TPDFStream& image, TPDFIndRef* reference, const std::string& operand) {
  if (!ImageSizeAcceptable(fRenderer, *image.Dictionary())) {
    fRenderer.NoteUndrawnImage(operand + " promises more pixels than a page may have");
    return;
  }
  const TPDFMatrix& m = fRenderer.CurrentMatrix;
  const TPDFPoint ul = T(0, 1), ur = T(1, 1), lr = T(1, 0), ll = T(0, 0);
  const std::string referenceText = ReferenceText(reference);
  TPDFImagePlacement placement;
  placement.Matrix = m;
  placement.UpperLeft = ul, placement.UpperRight = ur, placement.LowerRight = lr, placement.LowerLeft = ll;
  placement.Name = operand;
  placement.Reference = referenceText;
  const TPDFRenderDevice::TImageUse use = fDevice.ImageUse();
  if (use == TPDFRenderDevice::TImageUse::Placement) {
    fDevice.DrawImage(nullptr, placement);
    return;
  }
  const uint64_t key =
      reference ? (uint64_t(uint32_t(reference->RefGeneration())) << 32) | uint32_t(reference->RefNumber()) : 0;
  TPDFImageDecoder* decoder = reference ? fRenderer.CachedImage(key) : nullptr;
  // A stencil mask is decoded in the fill colour: in another colour it is
  // decoded again for this placement, the cached one kept for its own.
  const bool recolouredStencil = decoder && decoder->MaskKind == 1 && decoder->FillColor != fState.FillColor;
  if (recolouredStencil) decoder = nullptr;
  std::unique_ptr<TPDFImageDecoder> uncached;
  if (decoder == nullptr) {
    auto fresh = std::make_unique<TPDFImageDecoder>();
    fresh->DisplayWidth = std::fabs(ul.x - ur.x) / fRenderer.Resolution;
    fresh->DisplayHeight = std::fabs(ul.y - ll.y) / fRenderer.Resolution;
    fresh->PlacedPixelWidth = std::hypot(ur.x - ul.x, ur.y - ul.y);
    fresh->PlacedPixelHeight = std::hypot(ll.x - ul.x, ll.y - ul.y);
    fresh->KeepFaxData = use == TPDFRenderDevice::TImageUse::PixelsAndFiles;
    ConfigureDecoder(fRenderer, *fresh, fState.FillColor);
    if (reference && fRenderer.OnBeforeStreamData) fRenderer.OnBeforeStreamData(&image, reference);
    fresh->SetImage(&image);
    if (reference && fRenderer.OnAfterStreamData) fRenderer.OnAfterStreamData(&image, reference);
    if (reference && !recolouredStencil) {
      decoder = fRenderer.CacheImage(key, reference, std::move(fresh));
    } else {
      uncached = std::move(fresh);
      decoder = uncached.get();
    }
  }
  if (!decoder->Decoded && !decoder->Refusal.empty()) fRenderer.NoteUndrawnImage(operand + ": " + decoder->Refusal);
  fDevice.BeginImage(fState);
  fDevice.DrawImage(decoder, placement);
}

void TPDFContentRun::InlineImage() {
  TPDFInlineImage record;
  const size_t start = fPosition;
  size_t position = fPosition;
  const bool parsed =
      TPDFImageDecoder::ParseInlineImage(fContent, position, record, fResources, fRenderer.OnResolveReference);
  // Reading always moves forward, whether or not the image was read.
  if (position > fPosition) fPosition = position;
  if (!parsed) {
    // Without a reader the data is passed over to its "EI".
    if (position <= fPosition) fPosition = SkipInlineImage(fContent, fPosition);
    return;
  }
  // A device that takes placements only has no use for the pixels.
  if (fDevice.ImageUse() == TPDFRenderDevice::TImageUse::Placement || !fVisible) return;
  // What decides the pixels besides the image's own text: the resources its
  // colour space is named in, and the fill colour a stencil mask paints in.
  const std::string_view source = std::string_view(fContent).substr(start, fPosition - start);
  std::string key;
  TPDFRenderer::TInlineImage image;
  if (source.size() <= TPDFRenderer::kMaxCachedInlineImage) {
    key = std::to_string(reinterpret_cast<uintptr_t>(fResources)) + ' ' + std::to_string(fState.FillColor) + ' ';
    key += source;
    image = fRenderer.CachedInlineImage(key);
  }
  std::unique_ptr<TPDFImageDecoder> fresh;
  if (image.Decoder == nullptr) {
    record.ColorSpaceObject = LookupInlineColorSpace(record.ColorSpace);
    fresh = std::make_unique<TPDFImageDecoder>();
    ConfigureDecoder(fRenderer, *fresh, fState.FillColor);
    fresh->SetInlineImage(record);
    image = key.empty() ? TPDFRenderer::TInlineImage{fresh.get(), fRenderer.NewInlineImageSerial()}
                        : fRenderer.CacheInlineImage(std::move(key), std::move(fresh));
  }
  fDevice.BeginImage(fState);
  fDevice.DrawInlineImage(*image.Decoder, fRenderer.CurrentMatrix, image.Serial);
}

void TPDFContentRun::PaintShading(const std::string& /*operand*/) {
  // Shadings are not drawn: the rest of the page is.
}

}  // namespace zarvel
