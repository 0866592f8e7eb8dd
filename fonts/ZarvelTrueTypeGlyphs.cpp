#include "fonts/ZarvelTrueTypeGlyphs.h"

#include <vector>

#include "fonts/ZarvelSfntReader.h"

namespace zarvel {

namespace {

// Simple-glyph flag bits.
constexpr uint8_t kRepeatFlag = 8;

// Composite-component flag bits.
constexpr uint16_t kArgsAreWords = 1;
constexpr uint16_t kHaveScale = 8;
constexpr uint16_t kMoreComponents = 32;
constexpr uint16_t kHaveXYScale = 64;
constexpr uint16_t kHaveTwoByTwo = 128;

// What a flag says of one axis, as its short-vector bit plus twice its
// same-or-positive bit: 0 a 16-bit delta, 1 a byte subtracted, 2 the previous
// value again, 3 a byte added.
constexpr uint32_t XKind(uint8_t flag) { return (flag >> 1 & 1) | (flag >> 3 & 2); }
constexpr uint32_t YKind(uint8_t flag) { return (flag >> 2 & 1) | (flag >> 4 & 2); }
// Coordinate bytes of each kind.
constexpr uint8_t kKindBytes[4] = {2, 1, 0, 1};

// One coordinate delta, moving `at` past its bytes. Without branches: real
// glyphs mix the kinds too irregularly for a branch predictor, and decoding
// spends most of its time here. It reads two bytes whatever the kind, so
// `at` must be two bytes before the end of the data.
inline uint32_t PaddedDelta(uint32_t kind, const unsigned char*& at) {
  const uint32_t first = at[0];
  const auto word = static_cast<uint32_t>(static_cast<int16_t>(first << 8 | at[1]));
  const uint32_t isWord = 0u - uint32_t{kind == 0};
  const uint32_t isByte = 0u - (kind & 1);
  const uint32_t negative = 0u - uint32_t{kind == 1};
  at += kKindBytes[kind];
  return (word & isWord) | (((first ^ negative) - negative) & isByte);
}

// The same, reading only the delta's own bytes: for the last points of a
// glyph that ends the data.
inline uint32_t Delta(uint32_t kind, const unsigned char*& at) {
  switch (kind) {
    case 0: {
      const auto word = static_cast<uint32_t>(static_cast<int16_t>(at[0] << 8 | at[1]));
      at += 2;
      return word;
    }
    case 1:
      return 0u - *at++;
    case 3:
      return *at++;
    default:
      return 0;
  }
}

// Both axes in one pass, the y bytes starting where the x bytes end; the
// caller has checked that the data holds them all. Deltas add up modulo
// 2^32: a damaged glyph may sum past the range of int32_t, which must not be
// undefined behaviour.
void ReadCoordinates(const unsigned char* xAt, const unsigned char* yAt, const unsigned char* end,
                     const uint8_t* flags, TPDFTTPoint* points, size_t count) {
  uint32_t x = 0, y = 0;
  size_t i = 0;
  // x bytes come before y bytes, so two bytes left after yAt cover both.
  for (; i < count && end - yAt >= 2; ++i) {
    x += PaddedDelta(XKind(flags[i]), xAt);
    y += PaddedDelta(YKind(flags[i]), yAt);
    points[i] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  for (; i < count; ++i) {
    x += Delta(XKind(flags[i]), xAt);
    y += Delta(YKind(flags[i]), yAt);
    points[i] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
}

// Flags with their repeats expanded, counting the coordinate bytes of each
// axis on the way; false when the bytes run out first.
bool ReadFlags(TSfntReader& reader, uint8_t* flags, size_t count, uint64_t& xBytes, uint64_t& yBytes) {
  const std::string_view rest = reader.Rest();
  const auto* start = reinterpret_cast<const unsigned char*>(rest.data());
  const unsigned char* at = start;
  const unsigned char* end = at + rest.size();
  uint64_t x = 0, y = 0;
  for (size_t i = 0; i < count;) {
    if (at == end) return false;
    const uint8_t flag = *at++;
    const size_t first = i;
    flags[i++] = flag;
    if (flag & kRepeatFlag) {
      if (at == end) return false;
      for (uint32_t repeat = *at++; repeat > 0 && i < count; --repeat) flags[i++] = flag;
    }
    x += kKindBytes[XKind(flag)] * (i - first);
    y += kKindBytes[YKind(flag)] * (i - first);
  }
  reader.Skip(static_cast<uint64_t>(at - start));
  xBytes = x;
  yBytes = y;
  return true;
}

uint16_t WordAt(const unsigned char* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

bool ReadSimpleGlyph(TSfntReader& reader, uint32_t contours, TPDFTTGlyphStore& store,
                     TPDFTTGlyphStore::TRecord& record, TGlyphPointBudget& budget) {
  if (uint64_t{contours} * 2 > reader.Remaining()) return false;
  const auto* ends = reinterpret_cast<const unsigned char*>(reader.Rest().data());
  const size_t firstEnd = store.EndPoints.size();
  store.EndPoints.resize(firstEnd + contours);
  uint16_t* endPoints = store.EndPoints.data() + firstEnd;
  for (uint32_t k = 0; k < contours; ++k) endPoints[k] = WordAt(ends + 2 * k);
  reader.Skip(uint64_t{contours} * 2);
  reader.Skip(reader.U16());  // instructions
  const uint32_t pointCount = uint32_t{endPoints[contours - 1]} + 1;
  // Each flag byte with its repeat count covers at most 256 points.
  if (reader.Overrun() || pointCount > reader.Remaining() * 128 || !budget.Take(pointCount)) return false;
  const size_t firstPoint = store.Points.size();
  store.Flags.resize(firstPoint + pointCount);
  uint8_t* flags = store.Flags.data() + firstPoint;
  uint64_t xBytes = 0, yBytes = 0;
  if (!ReadFlags(reader, flags, pointCount, xBytes, yBytes) || xBytes + yBytes > reader.Remaining()) return false;
  store.Points.resize(firstPoint + pointCount);
  const std::string_view rest = reader.Rest();
  const auto* xAt = reinterpret_cast<const unsigned char*>(rest.data());
  ReadCoordinates(xAt, xAt + xBytes, xAt + rest.size(), flags, store.Points.data() + firstPoint, pointCount);
  record.PointCount = pointCount;
  return true;
}

// Each component takes at least six bytes, so the glyph's range bounds the
// loop; a list that runs out of bytes before its last component is damage.
bool ReadCompositeGlyph(TSfntReader& reader, TPDFTTGlyphStore& store, TPDFTTGlyphStore::TRecord& record) {
  uint16_t flags = 0;
  do {
    TPDFTTComponent component;
    flags = reader.U16();
    component.Flags = flags;
    component.GlyphIndex = reader.U16();
    if (flags & kArgsAreWords) {
      component.Argument1 = reader.S16();
      component.Argument2 = reader.S16();
    } else {
      component.Argument1 = reader.S8();
      component.Argument2 = reader.S8();
    }
    if (flags & kHaveScale) {
      component.A = component.D = reader.F2Dot14();
    } else if (flags & kHaveXYScale) {
      component.A = reader.F2Dot14();
      component.D = reader.F2Dot14();
    } else if (flags & kHaveTwoByTwo) {
      component.A = reader.F2Dot14();
      component.B = reader.F2Dot14();
      component.C = reader.F2Dot14();
      component.D = reader.F2Dot14();
    }
    if (reader.Overrun()) return false;
    store.Components.push_back(component);
    ++record.ComponentCount;
  } while (flags & kMoreComponents);
  return true;
}

}  // namespace

bool ReadGlyphRecord(std::string_view bytes, TPDFTTGlyphStore& store, TPDFTTGlyphStore::TRecord& record,
                     TGlyphPointBudget& budget) {
  TSfntReader reader(bytes);
  record = TPDFTTGlyphStore::TRecord();
  const int16_t contours = reader.S16();
  record.XMin = reader.S16();
  record.YMin = reader.S16();
  record.XMax = reader.S16();
  record.YMax = reader.S16();
  const size_t endPoints = store.EndPoints.size(), points = store.Points.size(), components = store.Components.size();
  record.FirstEndPoint = static_cast<uint32_t>(endPoints);
  record.FirstPoint = static_cast<uint32_t>(points);
  record.FirstComponent = static_cast<uint32_t>(components);
  const bool read = !reader.Overrun() && (contours > 0 ? ReadSimpleGlyph(reader, contours, store, record, budget)
                                                       : ReadCompositeGlyph(reader, store, record));
  if (!read) {
    store.EndPoints.resize(endPoints);
    store.Flags.resize(points);
    store.Points.resize(points);
    store.Components.resize(components);
    record = TPDFTTGlyphStore::TRecord();
    return false;
  }
  record.NumberOfContours = contours;
  return true;
}

}  // namespace zarvel
