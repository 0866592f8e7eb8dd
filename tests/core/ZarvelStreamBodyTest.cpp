/*
 * Checks FindStreamBody from offset 4, just past the dictionary. The Length callback is used only
 * when endstream follows that many bytes; otherwise the data runs up to endstream.
 */
#include "core/ZarvelStreamBody.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvel {
namespace {

TEST(StreamBodyTest, ByLengthWhenEndstreamFollowsElseUpToEndstream) {
  struct TCase {
    std::string Text;
    int64_t Length;  // -1: none
    bool Found;
    std::string Data;
  };
  // Nothing is found when other text precedes stream, when no line end follows stream, or when
  // endstream is missing.
  const TCase cases[] = {
      {"<<>> stream\r\nabc\r\nendstream", 3, true, "abc"},
      {"<<>>\nstream\nabcdef\nendstream", 3, true, "abcdef"},  // a lying Length
      {"<<>>\nstream\nabc\nendstream", -1, true, "abc"},
      {"<<>>\nstream \t\nab\nendstream", 2, true, "ab"},
      {"<<>>\nstreamabc\nendstream", 3, false, ""},
      {"<<>> x stream\nabc\nendstream", 3, false, ""},
      {"<<>>\nstream\nabc", 3, false, ""},
  };
  for (const TCase& c : cases) {
    std::string_view data;
    const auto length = [&](int64_t& value) {
      value = c.Length;
      return c.Length >= 0;
    };
    EXPECT_EQ(FindStreamBody(c.Text, 4, length, data), c.Found) << c.Text;
    if (c.Found) {
      EXPECT_EQ(data, c.Data) << c.Text;
    }
  }
}

}  // namespace
}  // namespace zarvel
