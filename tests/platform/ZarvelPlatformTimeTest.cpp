/*
 * Tests conversion between calendar fields and Unix milliseconds in UTC and local time, and checks
 * that the clock readers agree with each other. Local-time cases run inside a TTimeZoneScope,
 * which holds a POSIX TZ string for the scope's lifetime, so each zone must be set before its
 * conversions run. The zones cover a whole-hour east offset, a half-hour west offset and a
 * rule-based daylight-saving zone. Far-off years must give an ordered result rather than wrapping.
 */
#include "platform/ZarvelPlatformTime.h"
#include "tests/support/ZarvelTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvel::platform {
namespace {

using zarvel::testing::TTimeZoneScope;

// Arguments follow the aggregate order of TZarvelDateTime's fields; the millisecond defaults to
// zero.
TZarvelDateTime Make(int year, int month, int day, int hour, int minute, int second,
                     int millisecond = 0) {
  return {year, month, day, hour, minute, second, millisecond};
}

TEST(PlatformTime, UtcCalendarToUnixMilliseconds) {
  EXPECT_EQ(UtcToUnixMilliseconds(Make(1970, 1, 1, 0, 0, 0)), 0);
  // 2010-01-01 is 1262304000 s; adding 108 days and 5.5 hours gives 1271655000 s, and with 250 ms
  // that is 1271655000250.
  EXPECT_EQ(UtcToUnixMilliseconds(Make(2010, 4, 19, 5, 30, 0, 250)), 1271655000250);
  // One second before the epoch must come out negative rather than clamped to zero.
  EXPECT_EQ(UtcToUnixMilliseconds(Make(1969, 12, 31, 23, 59, 59)), -1000);
  // Fields past their range carry, as the C library normalises them.
  EXPECT_EQ(UtcToUnixMilliseconds(Make(2000, 13, 1, 0, 0, 0)), 978307200000);
  // Hour 24 of 2000-12-31 rolls into 2001-01-01 00:00, the same instant as month 13 of 2000.
  EXPECT_EQ(UtcToUnixMilliseconds(Make(2000, 12, 31, 24, 0, 0)), 978307200000);
}

TEST(PlatformTime, FixedZoneOffset) {
  TTimeZoneScope zone("AEST-10");
  // A POSIX TZ offset is west-positive, so "-10" means ten hours east, which is +600 minutes.
  EXPECT_EQ(LocalUtcOffsetMinutes(), 600);
  // 15:30:00.250 at UTC+10 is 05:30:00.250 UTC, the same instant checked in the UTC test.
  EXPECT_EQ(LocalToUnixMilliseconds(Make(2010, 4, 19, 15, 30, 0, 250)), 1271655000250);
  const int64_t local = LocalToUnixMilliseconds(LocalNow());
  const int64_t utc = UtcToUnixMilliseconds(UtcNow());
  // Both reads happen back to back, so their conversions must land within two seconds of each
  // other.
  EXPECT_LT(std::llabs(local - utc), 2000);
}

TEST(PlatformTime, NegativeHalfHourZone) {
  TTimeZoneScope zone("ABC5:30");
  EXPECT_EQ(LocalUtcOffsetMinutes(), -330);
  // Local midnight at UTC-5:30 is 05:30 UTC, which is 330 * 60 * 1000 = 19800000 ms after the
  // epoch.
  EXPECT_EQ(LocalToUnixMilliseconds(Make(1970, 1, 1, 0, 0, 0)), 330 * 60 * 1000);
}

TEST(PlatformTime, DaylightSavingDecidedByTheDate) {
  TTimeZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(LocalToUnixMilliseconds(Make(2010, 1, 15, 7, 0, 0)), 1263556800000);  // UTC-5
  EXPECT_EQ(LocalToUnixMilliseconds(Make(2010, 7, 1, 8, 0, 0)), 1277985600000);   // UTC-4
}

TEST(PlatformTime, ClocksAgree) {
  // UtcNow is bracketed by two raw reads, so it must keep its milliseconds; truncating to whole
  // seconds could put it below the first read.
  const int64_t before = UnixMillisecondsNow();
  const TZarvelDateTime utc = UtcNow();
  const int64_t after = UnixMillisecondsNow();
  const int64_t read = UtcToUnixMilliseconds(utc);
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
  EXPECT_GE(utc.Year, 2020);
  EXPECT_GE(utc.Millisecond, 0);
  EXPECT_LT(utc.Millisecond, 1000);
}

TEST(PlatformTime, FarYearsSaturateInsteadOfOverflowing) {
  // Year two billion is past what int64 milliseconds can hold, so the result only stays above year
  // 3000 if it clamps instead of wrapping.
  const int64_t far = UtcToUnixMilliseconds(Make(2000000000, 1, 1, 0, 0, 0));
  EXPECT_GT(far, UtcToUnixMilliseconds(Make(3000, 1, 1, 0, 0, 0)));
  (void)UtcToUnixMilliseconds(Make(-2147483647, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace zarvel::platform
