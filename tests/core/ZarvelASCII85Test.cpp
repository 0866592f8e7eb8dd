/*
 * Checks ASCII85DecodeString on whole and short groups, on "z", on white space and on the required
 * "~>" marker, and ASCII85EncodeString on zero groups, partial groups and line breaking. A random
 * round trip ties the two functions together. ASCII85EncodeStream is held to rewind its source and
 * to append after what the target already holds. A decode size cap is held to give nothing, not a
 * truncated result, when the output would exceed it.
 */
#include "core/ZarvelASCII85.h"

#include "core/ZarvelStreams.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zarvel {
namespace {

TEST(ZarvelASCII85, DecodesTextEndingWithTheMarker) {
  struct TCase {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"z~>", std::string(4, '\0')},
      {"9jqo^~>", "Man "},
      {"9jqo~>", "Man"},                    // a short group gives one byte less
      {"9jqo^BlbD-BleB1DJ+*+F(f,q~>", "Man is distinguished"},
      {"9jq\no^\r\n Bl\tbD-~>", "Man is d"},  // white space between digits is skipped
      {"9jqo^z~>", std::string("Man \0\0\0\0", 8)},
      {"9~>", ""},                           // one leftover digit gives nothing
      {"~>", ""},
      {"s8W-!~>", "\xff\xff\xff\xff"},
      {"s8W-\"~>", std::string(4, '\0')},     // above 2^32 - 1 counts as zero
      {"z~>\n", std::string(4, '\0')},        // white space after the marker
      {"z~>\r\n \t\f", std::string(4, '\0')},
      {std::string_view("z~>\0", 4), std::string(4, '\0')},
      {"z\n~>", std::string(4, '\0')},        // and before it
  };
  for (const TCase& c : cases) EXPECT_EQ(ASCII85DecodeString(c.text), c.expected) << c.text;
}

TEST(ZarvelASCII85, TextWithoutAnEndMarkerDecodesToNothing) {
  // Without a complete "~>" the whole result is empty, as it is when anything other than white
  // space follows the marker.
  for (std::string_view text : {"z", "9jqo^", "9jqo^~", "9jqo^>", "z~>x", "z~>\nx", "z~ >", ""}) {
    EXPECT_EQ(ASCII85DecodeString(text), "") << text;
  }
}

TEST(ZarvelASCII85, EncodesZeroGroupsAsZAndShortGroupsShort) {
  struct TCase {
    std::string data;
    std::string_view expected;
  } cases[] = {
      {std::string(4, '\0'), "z~>"},
      {std::string(3, '\0'), "!!!!~>"},  // only a whole group becomes "z"
      {"M", "9`~>"},
      {"Man ", "9jqo^~>"},
      {"Man", "9jqo~>"},
      {"", "~>"},
      {"\xff\xff\xff\xff", "s8W-!~>"},
  };
  // The case "M" giving "9`" shows that n bytes of a short group encode as n + 1 digits.
  for (const TCase& c : cases) EXPECT_EQ(ASCII85EncodeString(c.data), c.expected);
}

TEST(ZarvelASCII85, BreaksLinesPastSeventyCharacters) {
  std::string data(400, '\0');
  // Neighbouring bytes differ by 7, so no four-byte group is all zero; every group is therefore
  // five digits and never "z".
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 1);
  const std::string text = ASCII85EncodeString(data);
  size_t start = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    // Each line ends somewhere between 71 and 75 characters, the break coming once a line has
    // passed 70.
    EXPECT_GT(end - start, 70u);
    EXPECT_LE(end - start, 75u);
    start = end + 2;
  }
  // A start past zero proves at least one line break was found.
  EXPECT_GT(start, 0u);
  EXPECT_EQ(text.substr(text.size() - 2), "~>");
  EXPECT_EQ(ASCII85DecodeString(text), data);
}

TEST(ZarvelASCII85, RoundTripsRandomData) {
  std::mt19937 random(21);
  // The step 1 + size / 8 walks through every small size, then grows sparser; about one byte in
  // three is zero, so some groups collapse to "z".
  for (size_t size = 0; size < 300; size += 1 + size / 8) {
    std::string data(size, '\0');
    for (char& c : data) c = random() % 3 == 0 ? '\0' : static_cast<char>(random());
    EXPECT_EQ(ASCII85DecodeString(ASCII85EncodeString(data)), data) << size;
    EXPECT_EQ(ASCII85DecodeString(ASCII85EncodeString(data) + "\r\n"), data) << size;
  }
}

TEST(ZarvelASCII85, EncodeStreamReadsTheWholeSourceFromItsStart) {
  // Longer than one read of the encoder, and not a whole count of groups.
  std::string data(200003, '\0');
  std::mt19937 random(22);
  for (char& c : data) c = static_cast<char>(random());
  TZarvelMemoryStream source(data);
  // The source is left at its end, so the encoder must seek back to its start to read any data.
  source.Seek(0, TSeekOrigin::End);
  TZarvelMemoryStream target;
  // The leading "%" checks that encoding is appended after existing content; substr(1) removes it
  // before comparing.
  target.WriteString("%");
  ASCII85EncodeStream(source, target);
  EXPECT_EQ(target.Data().substr(1), ASCII85EncodeString(data));
  EXPECT_EQ(ASCII85DecodeString(target.Data().substr(1)), data);
}

TEST(ZarvelASCII85, OutputBeyondTheCapGivesNothing) {
  // A thousand "z" decode to exactly 4000 bytes, which a cap of 4000 allows and a cap of 3999
  // refuses outright.
  const std::string text(1000, 'z');
  EXPECT_EQ(ASCII85DecodeString(text + "~>", 4000).size(), 4000u);
  EXPECT_EQ(ASCII85DecodeString(text + "~>", 3999), "");
}

}  // namespace
}  // namespace zarvel
