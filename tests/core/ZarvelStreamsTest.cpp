/*
 * Tests the in-memory byte stream: reads, writes, seeks, resizing and taking the contents out,
 * plus the helper that touches buffer pages before a large copy. Seek returns the new position, or
 * -1 with the position left unchanged. Positions past the end are allowed, and writing there fills
 * the gap with zero bytes.
 */
#include "core/ZarvelStreams.h"

#include <string>

#include "core/ZarvelPrefault.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

// "Hello, world" is 12 bytes, so -5 from End lands at 7. Reading 3 bytes moves to 10, and -3 from
// Current goes back to 7, where "W" overwrites 'w' without growing the stream. Reading at the end,
// a negative count and an empty write all return 0.
TEST(MemoryStream, ReadsWritesAndSeeks) {
  TZarvelMemoryStream stream;
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_TRUE(stream.WriteString("Hello, world"));
  EXPECT_EQ(stream.Position(), 12);
  EXPECT_EQ(stream.Seek(-5, TSeekOrigin::End), 7);
  EXPECT_EQ(stream.ReadString(3), "wor");
  EXPECT_EQ(stream.Seek(-3, TSeekOrigin::Current), 7);
  EXPECT_EQ(stream.Write("W", 1), 1);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadString(), "Hello, World");
  char buffer[4];
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  EXPECT_EQ(stream.Read(buffer, -1), 0);
  EXPECT_EQ(stream.Write(buffer, 0), 0);
  EXPECT_TRUE(stream.WriteString(""));
}

TEST(MemoryStream, BadSeeksLeaveThePositionAlone) {
  TZarvelMemoryStream stream(std::string("abcdef"));
  stream.SetPosition(2);
  // -1 from Beginning, -7 from the End of 6 bytes (which gives -1), and INT64_MAX added to
  // position 2 (which would overflow) are all refused.
  EXPECT_EQ(stream.Seek(-1, TSeekOrigin::Beginning), -1);
  EXPECT_EQ(stream.Seek(-7, TSeekOrigin::End), -1);
  EXPECT_EQ(stream.Seek(INT64_MAX, TSeekOrigin::Current), -1);
  EXPECT_EQ(stream.Position(), 2);
}

TEST(MemoryStream, WritingPastTheEndFillsWithZeros) {
  TZarvelMemoryStream stream(std::string("ab"));
  EXPECT_EQ(stream.Seek(5, TSeekOrigin::Beginning), 5);
  char buffer[1];
  // Reading past the end gives 0 bytes. Writing there fills bytes 2 to 4 with zeros and puts 'z'
  // at 5.
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.Write("z", 1), 1);
  EXPECT_EQ(stream.Data(), std::string("ab\0\0\0z", 6));
  // A position near the top of the range cannot be written at.
  stream.Seek(INT64_MAX - 1, TSeekOrigin::Beginning);
  // INT64_MAX - 1 plus 3 bytes would pass the int64 limit, so nothing is written and the size
  // stays 6.
  EXPECT_EQ(stream.Write("xyz", 3), 0);
  EXPECT_EQ(stream.Size(), 6);
}

TEST(MemoryStream, SetSizeClipsThePosition) {
  TZarvelMemoryStream stream(std::string("abcdef"));
  stream.Seek(0, TSeekOrigin::End);
  // Shrinking to 3 pulls the end position of 6 back to 3. Growing to 5 then zero-fills and leaves
  // position 1 alone.
  EXPECT_TRUE(stream.SetSize(3));
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(stream.Data(), "abc");
  stream.SetPosition(1);
  EXPECT_TRUE(stream.SetSize(5));
  EXPECT_EQ(stream.Position(), 1);
  EXPECT_EQ(stream.Data(), std::string("abc\0\0", 5));
  EXPECT_FALSE(stream.SetSize(-1));
  EXPECT_EQ(stream.Size(), 5);
}

TEST(MemoryStream, ReadStringIsBoundedByTheData) {
  TZarvelMemoryStream stream(std::string(200000, 'q'));
  stream.SetPosition(199990);
  // A count far beyond the data costs only what the stream holds.
  EXPECT_EQ(stream.ReadString(INT64_MAX), std::string(10, 'q'));
  stream.SetPosition(1000);
  EXPECT_EQ(stream.ReadString(70000).size(), 70000u);
  // Position 71000 remains after the two reads, so 129000 bytes are left.
  EXPECT_EQ(stream.ReadString().size(), 200000u - 71000u);
  EXPECT_EQ(stream.ReadString(), "");
  stream.Seek(10, TSeekOrigin::End);
  EXPECT_EQ(stream.ReadString(), "");
}

TEST(MemoryStream, LargeWholeReadsKeepEveryByte) {
  // Past kMinPrefaultBytes the result's pages are asked for before the copy.
  std::string data(3 * kMinPrefaultBytes + 123, '\0');
  // i * 131 % 251 gives each offset a different byte from its neighbours, so a copy that drops or
  // shifts a page would show up. Starting at 7 keeps the read off a page boundary.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251);
  TZarvelMemoryStream stream{std::string(data)};
  stream.SetPosition(7);
  EXPECT_EQ(stream.ReadString(), data.substr(7));
}

TEST(Prefault, LeavesTheBytesAsTheyAre) {
  std::string buffer(2 * kMinPrefaultBytes + 5000, '\0');
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(i % 253);
  const std::string before = buffer;
  // Ranges that start and end inside pages, too small ones, and none.
  PrefaultForWrite(buffer.data() + 3, buffer.size() - 10);
  PrefaultForWrite(buffer.data() + 1, kMinPrefaultBytes - 1);
  PrefaultForWrite(nullptr, buffer.size());
  EXPECT_EQ(buffer, before);
}

TEST(MemoryStream, TakeDataEmptiesTheStream) {
  TZarvelMemoryStream stream(std::string("abc"));
  stream.SetPosition(2);
  EXPECT_EQ(stream.TakeData(), "abc");
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

}  // namespace
}  // namespace zarvel
