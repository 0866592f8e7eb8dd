// Rows of a page surface's pixels as three bytes a pixel: the 24-bit
// samples BMP files, rasters and PNG rows take. Only platform/ includes this.
//
// A page is some two million pixels; read out a byte at a time it took a
// fifth of the time of drawing a page of text. Four pixels are packed at
// once here, with SSE2 (every x86-64 has it) where the compiler offers it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarvel::platform {

namespace packed_detail {

// A pixel's red and blue exchanged: 0x??RRGGBB becomes 0x00BBGGRR.
inline uint32_t RedFirst(uint32_t pixel) { return __builtin_bswap32(pixel) >> 8; }

template <bool kRedFirst>
inline void PackPixel(uint32_t pixel, uint8_t* out) {
  const uint32_t p = kRedFirst ? RedFirst(pixel) : pixel;
  out[0] = static_cast<uint8_t>(p);
  out[1] = static_cast<uint8_t>(p >> 8);
  out[2] = static_cast<uint8_t>(p >> 16);
}

#if defined(__SSE2__)
// Four pixels to twelve bytes, written as sixteen: the four after them are
// the next pixels' place, which the caller leaves room for.
template <bool kRedFirst>
inline void PackFour(const uint32_t* source, uint8_t* out) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  if constexpr (kRedFirst) {
    const __m128i green = _mm_and_si128(v, _mm_set1_epi32(0x0000FF00));
    const __m128i red = _mm_and_si128(_mm_srli_epi32(v, 16), _mm_set1_epi32(0xFF));
    const __m128i blue = _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xFF)), 16);
    v = _mm_or_si128(_mm_or_si128(red, green), blue);
  }
  // Each half's two pixels side by side in its low six bytes...
  const __m128i low = _mm_and_si128(v, _mm_set1_epi64x(0xFFFFFF));
  const __m128i high = _mm_and_si128(_mm_srli_epi64(v, 8), _mm_set1_epi64x(0xFFFFFF000000));
  const __m128i pairs = _mm_or_si128(low, high);
  // ...then the upper half's six bytes moved down next to the lower half's.
  const __m128i first = _mm_and_si128(pairs, _mm_set_epi64x(0, 0xFFFFFFFFFFFF));
  const __m128i second = _mm_and_si128(_mm_srli_si128(pairs, 2), _mm_set_epi64x(0xFFFFFFFF, 0xFFFF000000000000));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(first, second));
}
#endif

}  // namespace packed_detail

// `width` pixels (0x??RRGGBB words, the top byte not read) into 3 x width
// bytes at `out`, blue first (BMP's order) or red first. Nothing past
// those bytes is written, and nothing past a pixel before it is read: `out`
// may be the pixels' own memory, or memory before them.
template <bool kRedFirst>
inline void PackRow(const uint32_t* source, int32_t width, uint8_t* out) {
  static_assert(std::endian::native == std::endian::little, "pixels are words laid out low byte first");
  int32_t x = 0;
#if defined(__SSE2__)
  // Sixteen bytes are stored for twelve: two more pixels must follow.
  for (; x + 6 <= width; x += 4, out += 12) packed_detail::PackFour<kRedFirst>(source + x, out);
#endif
  for (; x < width; ++x, out += 3) packed_detail::PackPixel<kRedFirst>(source[x], out);
}

}  // namespace zarvel::platform
