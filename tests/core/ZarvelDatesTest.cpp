#include "core/ZarvelDates.h"
#include "tests/support/ZarvelTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvel {
namespace {

using platform::TZarvelDateTime;

using zarvel::testing::TTimeZoneScope;

TZarvelDateTime Make(int year, int month, int day, int hour, int minute, int second,
                     int millisecond = 0) {
  return {year, month, day, hour, minute, second, millisecond};
}

TEST(PDFDates, FormatWithFixedOffset) {
  struct TCase {
    TZarvelDateTime Value;
    int32_t Offset;
    const char* Expected;
  };
  const TCase cases[] = {
      {Make(2010, 4, 19, 15, 30, 0), 600, "D:20100419153000+10'00'"},
      {Make(2010, 4, 19, 15, 30, 0), 0, "D:20100419153000Z"},
      {Make(2010, 4, 19, 15, 30, 0), -330, "D:20100419153000-05'30'"},
      {Make(1999, 12, 31, 23, 59, 59, 999), 345, "D:19991231235959+05'45'"},
      {Make(987, 1, 2, 3, 4, 5), -720, "D:09870102030405-12'00'"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatPDFDate(c.Value, c.Offset), c.Expected);
}

TEST(PDFDates, LocalZoneOfTheMachine) {
  std::string text;
  {
    TTimeZoneScope zone("AEST-10");
    DateTimeToPDFDate(false, text, Make(2010, 4, 19, 15, 30, 0));
    EXPECT_EQ(text, "D:20100419153000+10'00'");
    DateTimeToPDFDate(true, text, Make(2010, 4, 19, 5, 30, 0));
    EXPECT_EQ(text, "D:20100419153000+10'00'");
    // Moving to local time carries through the end of the year.
    DateTimeToPDFDate(true, text, Make(2010, 12, 31, 20, 15, 7));
    EXPECT_EQ(text, "D:20110101061507+10'00'");
  }
  {
    TTimeZoneScope zone("UTC0");
    DateTimeToPDFDate(true, text, Make(2010, 4, 19, 15, 30, 0));
    EXPECT_EQ(text, "D:20100419153000Z");
  }
  {
    TTimeZoneScope zone("ABC5:30");
    // Back across a leap day.
    DateTimeToPDFDate(true, text, Make(2012, 3, 1, 2, 0, 0));
    EXPECT_EQ(text, "D:20120229203000-05'30'");
    DateTimeToPDFDate(true, text, Make(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(text, "D:19991231183000-05'30'");
  }
}

TEST(PDFDates, Now) {
  TTimeZoneScope zone("IST-5:30");
  std::string text;
  PDFDateNow(text);
  ASSERT_EQ(text.size(), 23u) << text;
  EXPECT_EQ(text.substr(0, 4), "D:20");
  EXPECT_EQ(text.find_first_not_of("0123456789", 2), 16u);
  EXPECT_EQ(text.substr(16), "+05'30'");
  const std::string expected = FormatPDFDate(platform::LocalNow(), 330);
  // Equal unless the hour turned between the two calls.
  EXPECT_EQ(text.substr(0, 14), expected.substr(0, 14));
}

TEST(PDFDates, FormatDateTimeA) {
  struct TCase {
    const char* Pattern;
    const char* Expected;
  };
  const TZarvelDateTime value = Make(2010, 4, 9, 5, 3, 7, 45);
  const TCase cases[] = {
      {"yyyy/mm/dd hh:mm:ss", "2010/04/09 05:03:07"},
      {"yy-m-d h:n:s.zzz", "10-4-9 5:3:7.045"},
      {"YYYYMMDDHHNNSS", "20100409050307"},
      {"hh:mm", "05:03"},
      {"hhxmm", "05x04"},  // a letter between: month again
      {"dd 'of' mmmm yyyy", "09 of April 2010"},
      {"ddd dddd mmm", "Fri Friday Apr"},
      {"\"hh:mm\" hh", "hh:mm 05"},
      {"z zz zzzz", "45 45 045"},
      {"'unterminated", "unterminated"},
      {"", ""},
      {"#.,;", "#.,;"},
      // Runs longer than a field's widest form take that form once.
      {"yyy y yyyyy", "2010 10 2010"},
      {"mmmmm ddddd", "April Friday"},
      {"hhh:nnn:sss", "05:03:07"},
      // Only the first "m" after an "h" is minutes; quoted text between
      // them is no letter, any other letter is.
      {"hh:mm:mm", "05:03:04"},
      {"H:M", "5:3"},
      {"h'x'm", "5x3"},
      {"hqm", "5q4"},
      // Each quote of a run opens its own literal, even an empty one.
      {"'a''b'", "ab"},
      {"''x", "x"},
      {"\"it's\"", "it's"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatDateTimeA(c.Pattern, value), c.Expected) << c.Pattern;
}

// Fields outside their usual ranges are written as numbers, never as an
// index into the name tables.
TEST(PDFDates, FormatDateTimeAOutOfRangeFields) {
  struct TCase {
    TZarvelDateTime Value;
    const char* Pattern;
    const char* Expected;
  };
  const TCase cases[] = {
      {Make(-44, 3, 15, 0, 0, 0), "yy yyyy", "44 -0044"},
      {Make(5, 3, 15, 0, 0, 0), "y yyyy", "05 0005"},
      {Make(2010, 13, 1, 0, 0, 0), "m mm [mmm] [mmmm]", "13 13 [] []"},
      {Make(2010, 0, 1, 0, 0, 0), "mm [mmm]", "00 []"},
      {Make(2010, 1, 1, 0, 0, 0, 7), "z zz zzz", "7 07 007"},
      {Make(2010, 1, 1, 0, 0, 0, 1234), "zzz", "1234"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatDateTimeA(c.Pattern, c.Value), c.Expected) << c.Pattern;
}

TEST(PDFDates, MillisecondsSinceSystemTime) {
  TTimeZoneScope zone("AEST-10");
  const int64_t sinceUtc = MillisecondsSinceSystemTime(platform::UtcNow(), true);
  EXPECT_GE(sinceUtc, 0);
  EXPECT_LT(sinceUtc, 2000);
  const int64_t sinceLocal = MillisecondsSinceSystemTime(platform::LocalNow(), false);
  EXPECT_GE(sinceLocal, 0);
  EXPECT_LT(sinceLocal, 2000);
  // Local time read as UTC lies ten hours in the future.
  const int64_t misread = MillisecondsSinceSystemTime(platform::LocalNow(), true);
  EXPECT_NEAR(static_cast<double>(misread), -36000000.0, 2000.0);
  EXPECT_EQ(MillisecondsSinceSystemTime(Make(-2147483647, 1, 1, 0, 0, 0), true), INT64_MAX);
}

}  // namespace
}  // namespace zarvel
