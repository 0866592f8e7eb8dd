#include "fonts/ZarvelTrueTypeGlyphs.h"

#include <vector>

#include "fonts/ZarvelSfntReader.h"

namespace zarvel {

namespace {

// Simple-glyph flag bits.
constexpr uint8_t kRepeatFlag = 8;
constexpr uint8_t kXShortVector = 2, kXSameOrPositive = 16;
constexpr uint8_t kYShortVector = 4, kYSameOrPositive = 32;

// Composite-component flag bits.
constexpr uint16_t kArgsAreWords = 1;
constexpr uint16_t kHaveScale = 8;
constexpr uint16_t kMoreComponents = 32;
constexpr uint16_t kHaveXYScale = 64;
constexpr uint16_t kHaveTwoByTwo = 128;

// Coordinate bytes a flag stands for on each axis: 1 for a short vector,
// 0 for a repeated value, 2 for a 16-bit delta.
constexpr uint64_t AxisBytes(uint8_t flag, uint8_t shortBit, uint8_t sameBit) {
  return flag & shortBit ? 1 : flag & sameBit ? 0 : 2;
}

// One axis of coordinates, whose length the caller has checked. Deltas add up
// modulo 2^32: a damaged glyph may sum past the range of int32_t, which must
// not be undefined behaviour.
template <class Member>
const unsigned char* ReadCoordinates(const unsigned char* at, TPDFTTglyfTable& glyph, Member member, uint8_t shortBit,
                                     uint8_t sameBit) {
  uint32_t value = 0;
  const size_t count = glyph.Points.size();
  const uint8_t* flags = glyph.Flags.data();
  TPDFTTPoint* points = glyph.Points.data();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t flag = flags[i];
    if (flag & shortBit) {
      const uint32_t delta = *at++;
      value = flag & sameBit ? value + delta : value - delta;
    } else if (!(flag & sameBit)) {
      value += static_cast<uint32_t>(static_cast<int16_t>(at[0] << 8 | at[1]));
      at += 2;
    }
    points[i].*member = static_cast<int32_t>(value);
  }
  return at;
}

// Flags with their repeats expanded, counting the coordinate bytes they
// call for on the way; false when the bytes run out first.
bool ReadFlags(TSfntReader& reader, std::vector<uint8_t>& flags, uint64_t& coordinateBytes) {
  const std::string_view rest = reader.Rest();
  const auto* at = reinterpret_cast<const unsigned char*>(rest.data());
  const unsigned char* end = at + rest.size();
  const size_t count = flags.size();
  uint64_t bytes = 0;
  for (size_t i = 0; i < count;) {
    if (at == end) return false;
    const uint8_t flag = *at++;
    const uint64_t perPoint =
        AxisBytes(flag, kXShortVector, kXSameOrPositive) + AxisBytes(flag, kYShortVector, kYSameOrPositive);
    const size_t first = i;
    flags[i++] = flag;
    if (flag & kRepeatFlag) {
      if (at == end) return false;
      for (uint32_t repeat = *at++; repeat > 0 && i < count; --repeat) flags[i++] = flag;
    }
    bytes += perPoint * (i - first);
  }
  reader.Skip(static_cast<uint64_t>(at - reinterpret_cast<const unsigned char*>(rest.data())));
  coordinateBytes = bytes;
  return true;
}

bool ReadSimpleGlyph(TSfntReader& reader, TPDFTTglyfTable& glyph, TGlyphPointBudget& budget) {
  const auto contours = static_cast<uint32_t>(glyph.NumberOfContours);
  if (uint64_t{contours} * 2 > reader.Remaining()) return false;
  glyph.EndPtsOfContours.resize(contours);
  for (uint16_t& endPoint : glyph.EndPtsOfContours) endPoint = reader.U16();
  reader.Skip(reader.U16());  // instructions
  const uint32_t pointCount = uint32_t{glyph.EndPtsOfContours.back()} + 1;
  // Each flag byte with its repeat count covers at most 256 points.
  if (reader.Overrun() || pointCount > reader.Remaining() * 128 || !budget.Take(pointCount)) return false;
  glyph.Flags.resize(pointCount);
  uint64_t coordinateBytes = 0;
  if (!ReadFlags(reader, glyph.Flags, coordinateBytes) || coordinateBytes > reader.Remaining()) return false;
  glyph.Points.resize(pointCount);
  const auto* at = reinterpret_cast<const unsigned char*>(reader.Rest().data());
  at = ReadCoordinates(at, glyph, &TPDFTTPoint::X, kXShortVector, kXSameOrPositive);
  ReadCoordinates(at, glyph, &TPDFTTPoint::Y, kYShortVector, kYSameOrPositive);
  return true;
}

// Each component takes at least six bytes, so the glyph's range bounds the
// loop; a list that runs out of bytes before its last component is damage.
bool ReadCompositeGlyph(TSfntReader& reader, TPDFTTglyfTable& glyph) {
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
    glyph.Components.push_back(component);
  } while (flags & kMoreComponents);
  return true;
}

}  // namespace

bool ReadGlyphRecord(std::string_view bytes, TPDFTTglyfTable& glyph, TGlyphPointBudget& budget) {
  TSfntReader reader(bytes);
  glyph.NumberOfContours = reader.S16();
  glyph.XMin = reader.S16();
  glyph.YMin = reader.S16();
  glyph.XMax = reader.S16();
  glyph.YMax = reader.S16();
  const bool read = !reader.Overrun() && (glyph.NumberOfContours > 0 ? ReadSimpleGlyph(reader, glyph, budget)
                                                                     : ReadCompositeGlyph(reader, glyph));
  if (!read) glyph = TPDFTTglyfTable();
  return read;
}

}  // namespace zarvel
