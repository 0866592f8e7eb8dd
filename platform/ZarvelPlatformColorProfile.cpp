#include "platform/ZarvelPlatformColorProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zarvel::platform {

namespace {

// Little CMS reports damaged profiles through a logger; a bad profile is an
// ordinary result here, never a message on the console.
void QuietLogger(cmsContext, cmsUInt32Number, const char*) {}

cmsColorSpaceSignature SpaceOf(TProfileInput input) {
  switch (input) {
    case TProfileInput::Gray: return cmsSigGrayData;
    case TProfileInput::BGR: return cmsSigRgbData;
    case TProfileInput::CMYK: return cmsSigCmykData;
  }
  return cmsSigRgbData;
}

cmsUInt32Number FormatOf(TProfileInput input) {
  switch (input) {
    case TProfileInput::Gray: return TYPE_GRAY_8;
    case TProfileInput::BGR: return TYPE_BGR_8;
    case TProfileInput::CMYK: return TYPE_CMYK_8;
  }
  return TYPE_BGR_8;
}

}  // namespace

struct TColorProfileTransform::TState {
  cmsContext Context = nullptr;
  cmsHTRANSFORM Transform = nullptr;
  ~TState() {
    if (Transform) cmsDeleteTransform(Transform);
    if (Context) cmsDeleteContext(Context);
  }
};

TColorProfileTransform::TColorProfileTransform(std::unique_ptr<TState> state, TProfileInput input)
    : fState(std::move(state)), fInput(input) {}

TColorProfileTransform::~TColorProfileTransform() = default;

std::unique_ptr<TColorProfileTransform> TColorProfileTransform::Create(std::string_view profile,
                                                                       TProfileInput input) {
  if (profile.empty() || profile.size() > kMaxProfileBytes) return nullptr;
  auto state = std::make_unique<TState>();
  // One context for each transform: decoders on several threads never share
  // the library's global state.
  state->Context = cmsCreateContext(nullptr, nullptr);
  if (!state->Context) return nullptr;
  cmsSetLogErrorHandlerTHR(state->Context, QuietLogger);
  cmsHPROFILE source = cmsOpenProfileFromMemTHR(state->Context, profile.data(),
                                                static_cast<cmsUInt32Number>(profile.size()));
  if (!source) return nullptr;
  cmsHPROFILE target = cmsCreate_sRGBProfileTHR(state->Context);
  // Relative colorimetric with black point compensation: what PDF readers
  // use for images by default, so that a print profile's black stays black.
  if (target && cmsGetColorSpace(source) == SpaceOf(input)) {
    state->Transform = cmsCreateTransformTHR(state->Context, source, FormatOf(input), target, TYPE_BGR_8,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
  }
  cmsCloseProfile(source);
  if (target) cmsCloseProfile(target);
  if (!state->Transform) return nullptr;
  return std::unique_ptr<TColorProfileTransform>(new TColorProfileTransform(std::move(state), input));
}

std::shared_ptr<const TColorProfileTransform> TColorProfileTransform::Shared(std::string_view profile,
                                                                            TProfileInput input) {
  struct TEntry {
    std::string Profile;
    TProfileInput Input;
    std::shared_ptr<const TColorProfileTransform> Transform;  // null: the profile does not build
  };
  // Per thread: a transform keeps a one-pixel cache that threads must not
  // share. Most recently used first.
  thread_local std::vector<TEntry> entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->Input != input || it->Profile != profile) continue;
    std::rotate(entries.begin(), it, it + 1);
    return entries.front().Transform;
  }
  std::shared_ptr<const TColorProfileTransform> transform = Create(profile, input);
  if (profile.size() > kMaxSharedProfileBytes) return transform;
  if (entries.size() >= kSharedTransforms) entries.pop_back();
  entries.insert(entries.begin(), TEntry{std::string(profile), input, transform});
  return transform;
}

void TColorProfileTransform::Convert(const uint8_t* in, uint8_t* out, size_t pixels) const {
  // Little CMS counts pixels in 32 bits.
  constexpr size_t kStep = size_t{1} << 24;
  const size_t inBytes = fInput == TProfileInput::Gray ? 1 : fInput == TProfileInput::BGR ? 3 : 4;
  while (pixels > 0) {
    const size_t count = pixels < kStep ? pixels : kStep;
    cmsDoTransform(fState->Transform, in, out, static_cast<cmsUInt32Number>(count));
    in += count * inBytes;
    out += count * 3;
    pixels -= count;
  }
}

}  // namespace zarvel::platform
