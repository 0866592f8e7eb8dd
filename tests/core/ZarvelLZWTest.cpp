#include "core/ZarvelLZW.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zarvel {
namespace {

constexpr uint32_t kClear = 256;
constexpr uint32_t kEod = 257;

// Packs codes at the widths a PDF LZW decoder expects: 9 bits after a clear,
// one bit more whenever the table reaches 511, 1023 and 2047 entries (one code
// later without early change), never more than 12.
class TCodePacker {
public:
  TCodePacker(bool earlyChange, bool msbFirst) : fEarlyChange(earlyChange), fMsbFirst(msbFirst) {}

  void Write(uint32_t code) {
    for (int i = 0; i < fWidth; ++i) {
      const int bit = fMsbFirst ? (code >> (fWidth - 1 - i)) & 1 : (code >> i) & 1;
      if (fBits % 8 == 0) fBytes.push_back(0);
      if (bit) fBytes.back() = static_cast<char>(fBytes.back() | (fMsbFirst ? 0x80 >> (fBits % 8) : 1 << (fBits % 8)));
      ++fBits;
    }
    if (code == kClear) {
      // A clear before the first code only opens the data; a later one
      // empties the table, and the next code fills the end code's slot.
      if (fCount++ > 0) {
        fWidth = 9;
        fNextCode = 257;
        fFirst = false;
      }
      return;
    }
    ++fCount;
    // The very first code of the data (after any leading clears) adds no entry.
    if (fFirst) {
      fFirst = false;
      return;
    }
    if (fNextCode == (1u << fWidth) - (fEarlyChange ? 2 : 1) && fWidth < 12) ++fWidth;
    if (fNextCode < 4095) ++fNextCode;
  }
  uint32_t NextCode() const { return fNextCode; }
  const std::string& Bytes() const { return fBytes; }

private:
  bool fEarlyChange;
  bool fMsbFirst;
  int fWidth = 9;
  uint32_t fNextCode = 258;
  bool fFirst = true;
  size_t fCount = 0;
  uint64_t fBits = 0;
  std::string fBytes;
};

std::string Pack(const std::vector<uint32_t>& codes, bool earlyChange = true, bool msbFirst = true) {
  TCodePacker packer(earlyChange, msbFirst);
  for (uint32_t code : codes) packer.Write(code);
  return packer.Bytes();
}

// A plain LZW encoder as PDF writers make it: a clear code first, a clear
// again before the table runs out, the end code last.
std::vector<uint32_t> Encode(std::string_view data) {
  std::map<std::string, uint32_t> table;
  uint32_t next = 258;
  auto reset = [&] {
    table.clear();
    for (uint32_t i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
    next = 258;
  };
  reset();
  std::vector<uint32_t> codes{kClear};
  std::string w;
  for (char c : data) {
    if (table.count(w + c)) {
      w += c;
      continue;
    }
    codes.push_back(table[w]);
    table[w + c] = next++;
    if (next == 4000) {
      codes.push_back(kClear);
      reset();
    }
    w = std::string(1, c);
  }
  if (!w.empty()) codes.push_back(table[w]);
  codes.push_back(kEod);
  return codes;
}

// The decoder with a table of whole strings, for comparison with the
// decoder under test on any input, garbage included.
std::string ReferenceDecode(std::string_view data, bool earlyChange) {
  uint64_t bitPos = 0;
  int width = 9;
  auto read = [&](uint32_t& code) {
    if (bitPos + width > data.size() * 8) return false;
    code = 0;
    for (int i = 0; i < width; ++i, ++bitPos)
      code = code << 1 | ((static_cast<uint8_t>(data[bitPos / 8]) >> (7 - bitPos % 8)) & 1);
    return true;
  };
  std::vector<std::string> table(4096);
  for (int i = 0; i < 256; ++i) table[i] = std::string(1, static_cast<char>(i));
  uint32_t next = 258;
  auto limit = [&] { return (1u << width) - (earlyChange ? 2 : 1); };
  std::string out;
  uint32_t code = kEod;
  if (!read(code)) return out;
  if (code == kClear && !read(code)) return out;
  if (code == kEod) return out;
  std::string previous = table[code];
  out += previous;
  while (read(code) && code != kEod) {
    if (code == kClear) {
      width = 9;
      next = 257;
      continue;
    }
    std::string current;
    if (code < next) {
      current = table[code];
      if (!current.empty()) table[next] = previous + current[0];
    } else {
      if (previous.empty()) break;
      current = previous + previous[0];
      table[next] = current;
    }
    out += current;
    previous = current;
    if (next == limit() && width < 12) ++width;
    if (next < 4095) ++next;
  }
  return out;
}

// Equality without printing megabytes of output on failure.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                     << ", first difference at " << i;
}

std::string Decode(std::string_view data, bool earlyChange = true, size_t maxOutput = kMaxDecodedStreamSize,
                   const TPDFPredictorParams& params = {}) {
  TPDFLZWDecompressor decoder;
  decoder.EarlyChange = earlyChange;
  return decoder.Decode(data, params, maxOutput);
}

std::string LZWSampleText(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    const int choice = static_cast<int>(random() % 4);
    text += choice == 0 ? "0 0 m 10 10 l S\n" : choice == 1 ? "BT (Hello) Tj ET\n" : std::string(1, static_cast<char>(random()));
  }
  return text;
}

TEST(ZarvelLZW, DecodesTheClassicExample) {
  // 45 45 45 45 45 65 45 45 45 66 is coded 256 45 258 258 65 259 66 257.
  const std::string data("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9);
  const std::string expected("\x2d\x2d\x2d\x2d\x2d\x41\x2d\x2d\x2d\x42", 10);
  EXPECT_EQ(Pack({kClear, 45, 258, 258, 65, 259, 66, kEod}), data);
  EXPECT_EQ(Decode(data), expected);
}

TEST(ZarvelLZW, ALeadingClearCodeChangesNothing) {
  const std::vector<uint32_t> body{45, 258, 258, 65, 259, 66, kEod};
  std::vector<uint32_t> withClear{kClear};
  withClear.insert(withClear.end(), body.begin(), body.end());
  EXPECT_EQ(Decode(Pack(body)), Decode(Pack(withClear)));
  EXPECT_EQ(Decode(Pack(body)), "-----A---B");
}

TEST(ZarvelLZW, RoundTripsThroughEveryCodeWidthAndClears) {
  for (size_t size : {0, 1, 2, 600, 5000, 60000}) {
    const std::string text = LZWSampleText(size, static_cast<uint32_t>(size));
    for (bool early : {true, false}) {
      EXPECT_TRUE(SameBytes(Decode(Pack(Encode(text), early), early), text)) << size << " early " << early;
    }
  }
}

TEST(ZarvelLZW, EarlyChangeDecidesWhereCodesWiden) {
  const std::string text = LZWSampleText(20000, 3);
  const std::string late = Pack(Encode(text), false);
  EXPECT_TRUE(SameBytes(Decode(late, false), text));
  EXPECT_FALSE(SameBytes(Decode(late, true), text));
}

TEST(ZarvelLZW, LeastSignificantBitFirstCodes) {
  const std::string text = LZWSampleText(8000, 4);
  TPDFLZWDecompressor decoder;
  decoder.MsbFirst = false;
  decoder.EarlyChange = true;
  EXPECT_TRUE(SameBytes(decoder.Decode(Pack(Encode(text), true, false), {}), text));
}

TEST(ZarvelLZW, DataWithoutAnEndCodeEndsWithItsLastCode) {
  EXPECT_EQ(Decode(Pack({kClear, 45, 258, 258, 65, 259, 66})), "-----A---B");
  EXPECT_EQ(Decode(""), "");
  EXPECT_EQ(Decode(std::string(1, '\x80')), "");  // fewer bits than one code
  EXPECT_EQ(Decode(Pack({kEod, 65})), "");
}

TEST(ZarvelLZW, MatchesTheWholeStringTableOnAnyInput) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string data;
    const bool early = round % 3 != 0;
    if (round % 2 == 0) {
      data.resize(random() % 3000);
      for (char& c : data) c = static_cast<char>(random());
    } else {
      // Codes a decoder must handle: repeats of the newest entry, codes far
      // past the table, clears mid-table, and runs that fill the table to
      // its last entry, which is then reused.
      TCodePacker packer(early, true);
      const int count = static_cast<int>(random() % 9000);
      const uint32_t clears = round % 4 == 1 ? 0 : 3;  // per thousand codes
      for (int i = 0; i < count; ++i) {
        const uint32_t roll = random() % 1000;
        uint32_t code = roll < clears ? kClear : roll < 400 ? random() % 256 : 258 + random() % (packer.NextCode() - 255);
        if (code == kEod) code = 65;
        code = std::min<uint32_t>(code, 4095);
        packer.Write(code);
      }
      data = packer.Bytes();
    }
    ASSERT_TRUE(SameBytes(Decode(data, early), ReferenceDecode(data, early))) << "round " << round;
  }
}

TEST(ZarvelLZW, ABombStopsAtTheCap) {
  // Each code repeats the newest string with one byte more; once the table is
  // full its last entry keeps growing, so the output grows quadratically.
  TCodePacker packer(true, true);
  packer.Write(65);
  for (int i = 0; i < 20000; ++i) packer.Write(packer.NextCode());
  const std::string capped = Decode(packer.Bytes(), true, 1 << 20);
  EXPECT_TRUE(SameBytes(capped, std::string(1 << 20, 'A')));
  EXPECT_EQ(Decode(packer.Bytes(), true, 0), "");
}

TEST(ZarvelLZW, GarbageStaysWithinTheCap) {
  std::mt19937 random(6);
  for (int round = 0; round < 50; ++round) {
    std::string data(20000, '\0');
    for (char& c : data) c = static_cast<char>(random());
    EXPECT_LE(Decode(data, true, 5000).size(), 5000u);
  }
}

TEST(ZarvelLZW, UndoesPredictorsLikeFlate) {
  TPDFPredictorParams png;
  png.Predictor = 12;
  png.Columns = 3;
  const std::string rows("\x02\x01\x02\x03\x02\x01\x01\x01", 8);
  EXPECT_EQ(Decode(Pack(Encode(rows)), true, kMaxDecodedStreamSize, png), std::string("\x01\x02\x03\x02\x03\x04", 6));

  // TIFF predictor 2 works per colour component, not byte by byte.
  TPDFPredictorParams tiff;
  tiff.Predictor = 2;
  tiff.Colors = 3;
  tiff.Columns = 2;
  const std::string pixels("\x0a\x14\x1e\x01\x02\x03", 6);
  EXPECT_EQ(Decode(Pack(Encode(pixels)), true, kMaxDecodedStreamSize, tiff), std::string("\x0a\x14\x1e\x0b\x16\x21", 6));
}

TEST(ZarvelLZW, WidthsThatCannotHoldBytesDecodeNothing) {
  const std::string data = Pack(Encode("abcabc"));
  TPDFLZWDecompressor decoder;
  for (int32_t width : {0, 1, 10, 12, -5}) {
    decoder.InitialWidth = width;
    EXPECT_EQ(decoder.Decode(data, {}), "") << width;
  }
}

// GIF allows first codes up to 12 bits wide (minimum code size 11): the
// clear code is then 2048 and the table starts at 2050, so every code of
// this data is 12 bits. Codes between 255 and the clear code name no byte.
TEST(ZarvelLZW, GifTableReadsFirstCodesUpToTwelveBits) {
  const auto pack12 = [](std::initializer_list<uint32_t> codes) {
    std::string bytes;
    uint32_t bits = 0, count = 0;
    for (const uint32_t code : codes) {
      bits |= code << count;
      for (count += 12; count >= 8; count -= 8, bits >>= 8) bytes += static_cast<char>(bits & 0xFF);
    }
    if (count > 0) bytes += static_cast<char>(bits);
    return bytes;
  };
  TPDFLZWDecompressor gif;
  gif.MsbFirst = false;
  gif.GifTable = true;
  gif.InitialWidth = 12;
  EXPECT_EQ(gif.Decode(pack12({2048, 'A', 'B', 2050, 2051, 2049}), {}), "ABABBA");
  EXPECT_EQ(gif.Decode(pack12({2048, 'A', 300, 'B', 2049}), {}), "A");
  EXPECT_EQ(gif.Decode(pack12({2048, 511, 'B', 2049}), {}), "");
  gif.InitialWidth = 13;
  EXPECT_EQ(gif.Decode(pack12({2048, 'A', 2049}), {}), "");
}

TEST(ZarvelLZW, GifTableEndsAtACodePastTheNextFreeOne) {
  // After "A" and "B" the next free code is 259: 259 may name "BB", 300 is broken.
  const std::string broken = Pack({kClear, 'A', 'B', 300, 'C', kEod}, false, false);
  const std::string kwkwk = Pack({kClear, 'A', 'B', 259, 'C', kEod}, false, false);
  TPDFLZWDecompressor gif;
  gif.MsbFirst = false;
  gif.GifTable = true;
  EXPECT_EQ(gif.Decode(broken, {}), "AB");
  EXPECT_EQ(gif.Decode(kwkwk, {}), "ABBBC");
}

TEST(ZarvelLZW, GifTableKeepsAFullTableUntilAClear) {
  // 3,839 literals fill codes 258 to 4095; code 4095 is then "the 3,838th
  // literal and the first byte of the last one" for good: a literal after
  // the table is full adds nothing, and the codes stay 12 bits wide.
  std::vector<uint32_t> codes{kClear};
  std::string expected;
  for (uint32_t i = 0; i < 3839; ++i) {
    codes.push_back('a' + i % 26);
    expected += static_cast<char>('a' + i % 26);
  }
  const std::string entry4095 = expected.substr(3837, 2);
  for (uint32_t code : {uint32_t{'Z'}, uint32_t{4095}, uint32_t{'Y'}, kEod}) codes.push_back(code);
  expected += "Z" + entry4095 + "Y";
  TPDFLZWDecompressor gif;
  gif.MsbFirst = false;
  gif.GifTable = true;
  EXPECT_EQ(gif.Decode(Pack(codes, false, false), {}), expected);
}

}  // namespace
}  // namespace zarvel
