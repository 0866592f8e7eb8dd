// Colour correction through an embedded ICC profile, over Little CMS 2:
// samples described by the profile become sRGB, as screens and the other
// PDF readers show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zarvel::platform {

enum class TProfileInput : uint8_t {
  Gray,  // one byte a pixel
  BGR,   // blue, green, red: the library's 24-bit raster rows
  CMYK,  // cyan, magenta, yellow, black; 0 is no ink
};

class TColorProfileTransform {
public:
  // Profiles larger than this are not read: real ones stay far below.
  static constexpr size_t kMaxProfileBytes = size_t{16} << 20;
  // Shared keeps this many transforms a thread, of profiles no larger than
  // kMaxSharedProfileBytes (the bytes are kept to compare).
  static constexpr size_t kSharedTransforms = 4;
  static constexpr size_t kMaxSharedProfileBytes = size_t{256} << 10;

  ~TColorProfileTransform();
  TColorProfileTransform(const TColorProfileTransform&) = delete;
  TColorProfileTransform& operator=(const TColorProfileTransform&) = delete;

  // nullptr when the profile does not parse, is not a device profile of the
  // input's colour space, or no transform to sRGB can be built: the caller
  // then keeps its own conversion.
  static std::unique_ptr<TColorProfileTransform> Create(std::string_view profile, TProfileInput input);
  // The same, built once for each of the last few profiles a thread asked
  // for: building a transform costs more than converting a page-sized image
  // through it, and the images of a document mostly share one or two
  // profiles. The result is for the calling thread only.
  static std::shared_ptr<const TColorProfileTransform> Shared(std::string_view profile, TProfileInput input);

  TProfileInput Input() const { return fInput; }
  // `pixels` pixels of the input form to blue, green, red bytes; `in` and
  // `out` may be the same buffer only for BGR input.
  void Convert(const uint8_t* in, uint8_t* out, size_t pixels) const;

private:
  struct TState;
  TColorProfileTransform(std::unique_ptr<TState> state, TProfileInput input);
  std::unique_ptr<TState> fState;
  TProfileInput fInput;
};

}  // namespace zarvel::platform
