#include "core/ZarvelASCIIHex.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvel {
namespace {

TEST(ZarvelASCIIHex, DecodesPairsOfDigits) {
  struct TCase {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"48656C6C6F>", "Hello"},
      {"48656c6C6f>", "Hello"},                    // either case
      {"48656C6C6F", "Hello"},                     // the end marker left out
      {"", ""},
      {">", ""},
      {"4 8\r\n65\t6C\f6C 6F >", "Hello"},         // white space anywhere, even inside a pair
      {std::string_view("48\0" "65>", 5), "He"},  // NUL is white space too
      {"486>", "H`"},                              // an odd last digit counts as followed by 0
      {"486", "H`"},
      {"48 6 >", "H`"},
      {"4865>6C6C", "He"},                         // nothing after the marker is read
      {"48>>", "H"},
      {"00FF7f>", std::string("\0\xff\x7f", 3)},
  };
  for (const TCase& c : cases) EXPECT_EQ(ASCIIHexDecodeString(c.text), c.expected) << c.text;
}

TEST(ZarvelASCIIHex, DamageKeepsTheBytesBeforeIt) {
  struct TCase {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"4865G6C6C>", "He"},
      {"486G6C>", "H"},  // the digit waiting for its partner goes with the damage
      {"Z>", ""},
      {"48~>", "H"},
      {"48 65 x", "He"},
      {"48\x80" "65", "H"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ASCIIHexDecodeString(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace zarvel
