// A solid colour painted through a coverage mask straight into a page's
// RGB24 pixels, with the pixels cairo's OVER of the colour through an A8
// mask gives. Only platform/ includes this.
//
// A page of text is some ten thousand glyph masks: blended a pixel at a
// time they were the largest part of drawing it once the masks were cached.
// Four pixels are blended at once here, with SSE2 (every x86-64 has it)
// where the compiler offers it, in the same 8-bit arithmetic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarvel::platform {

// a x b / 255, rounded as pixman rounds, so that a mask painted here gives
// the pixels cairo's own compositing of it would.
inline uint32_t MultiplyUnit(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 0x80;
  return (t + (t >> 8)) >> 8;
}

// The colour as it is painted: each channel already multiplied by the
// alpha, all 0 to 255.
struct TMaskPaint {
  uint32_t Alpha = 255, Red = 0, Green = 0, Blue = 0;
};

// One pixel `d` under coverage `m`: untouched where nothing covers it,
// otherwise the colour over it, opaque.
inline uint32_t BlendMaskPixel(uint32_t d, uint32_t m, const TMaskPaint& paint) {
  if (m == 0) return d;
  const uint32_t keep = 255 - MultiplyUnit(paint.Alpha, m);
  const uint32_t r = MultiplyUnit(paint.Red, m) + MultiplyUnit((d >> 16) & 0xFF, keep);
  const uint32_t g = MultiplyUnit(paint.Green, m) + MultiplyUnit((d >> 8) & 0xFF, keep);
  const uint32_t b = MultiplyUnit(paint.Blue, m) + MultiplyUnit(d & 0xFF, keep);
  return 0xFF000000u | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

namespace blend_detail {

#if defined(__SSE2__)
// MultiplyUnit in each 16-bit lane: every product and sum fits 16 bits.
inline __m128i MultiplyUnits(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels (eight 16-bit channels) under their coverage, one 16-bit
// lane a channel. Lanes covered by nothing come out as they went in: the
// colour's share is 0 and the pixel's share exact.
inline __m128i BlendTwo(__m128i pixels, __m128i coverage, __m128i colour, __m128i alpha) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), MultiplyUnits(alpha, coverage));
  return _mm_add_epi16(MultiplyUnits(colour, coverage), MultiplyUnits(pixels, keep));
}

// Four pixels at `row` under the four coverage bytes of `cover`.
inline void BlendFour(uint32_t* row, uint32_t cover, __m128i colour, __m128i alpha) {
  const __m128i zero = _mm_setzero_si128();
  __m128i spread = _mm_cvtsi32_si128(int(cover));
  spread = _mm_unpacklo_epi8(spread, spread);
  spread = _mm_unpacklo_epi16(spread, spread);  // each pixel's coverage in its four bytes
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  const __m128i low = BlendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(spread, zero), colour, alpha);
  const __m128i high = BlendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(spread, zero), colour, alpha);
  // Saturation is the scalar rule's clamp; covered pixels become opaque.
  const __m128i covered = _mm_andnot_si128(_mm_cmpeq_epi32(spread, zero), _mm_set1_epi32(int(0xFF000000u)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_or_si128(_mm_packus_epi16(low, high), covered));
}
#endif

}  // namespace blend_detail

// `count` pixels of `row` under as many coverage bytes.
inline void BlendMaskRow(uint32_t* row, const uint8_t* coverage, int64_t count, const TMaskPaint& paint) {
  int64_t x = 0;
#if defined(__SSE2__)
  // Channel lanes low byte first: blue, green, red, then the unused byte,
  // which the colour fills as an opaque alpha would.
  const __m128i colour = _mm_set_epi16(255, short(paint.Red), short(paint.Green), short(paint.Blue), 255,
                                       short(paint.Red), short(paint.Green), short(paint.Blue));
  const __m128i alpha = _mm_set1_epi16(short(paint.Alpha));
  // A glyph's stems cover whole pixels: an opaque colour there is the colour.
  const __m128i solid = _mm_set1_epi32(int(0xFF000000u | paint.Red << 16 | paint.Green << 8 | paint.Blue));
  const bool opaque = paint.Alpha == 255;
  for (; x + 4 <= count; x += 4) {
    uint32_t cover = 0;
    std::memcpy(&cover, coverage + x, sizeof cover);
    if (opaque && cover == 0xFFFFFFFFu) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), solid);
    else if (cover != 0) blend_detail::BlendFour(row + x, cover, colour, alpha);
  }
  // The last pixels go through four on the side, the row's end not passed.
  if (x < count) {
    // One to three pixels, spelt out: a loop here became a call to memcpy.
    const int64_t rest = count - x;
    uint32_t pixels[4] = {row[x], rest > 1 ? row[x + 1] : 0, rest > 2 ? row[x + 2] : 0, 0};
    const uint32_t cover = uint32_t(coverage[x]) | (rest > 1 ? uint32_t(coverage[x + 1]) << 8 : 0) |
                           (rest > 2 ? uint32_t(coverage[x + 2]) << 16 : 0);
    if (cover == 0) return;
    blend_detail::BlendFour(pixels, cover, colour, alpha);
    row[x] = pixels[0];
    if (rest > 1) row[x + 1] = pixels[1];
    if (rest > 2) row[x + 2] = pixels[2];
    return;
  }
#endif
  for (; x < count; ++x) row[x] = BlendMaskPixel(row[x], coverage[x], paint);
}

}  // namespace zarvel::platform
