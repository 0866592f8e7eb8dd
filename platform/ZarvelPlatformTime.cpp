#include "platform/ZarvelPlatformTime.h"

#include <climits>
#include <ctime>

namespace zarvel::platform {

namespace {

struct TInstant {
  time_t Seconds = 0;
  int Millisecond = 0;
};

TInstant Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {now.tv_sec, static_cast<int>(now.tv_nsec / 1000000)};
}

TZarvelDateTime FromTm(const tm& parts, int millisecond) {
  TZarvelDateTime result;
  result.Year = parts.tm_year + 1900;
  result.Month = parts.tm_mon + 1;
  result.Day = parts.tm_mday;
  result.Hour = parts.tm_hour;
  result.Minute = parts.tm_min;
  result.Second = parts.tm_sec;
  result.Millisecond = millisecond;
  return result;
}

// False when the year does not fit tm_year; the other fields go to the
// library as they are, which normalises them (month 13 is January next year).
bool ToTm(const TZarvelDateTime& time, tm& parts) {
  if (time.Year < INT_MIN + 1900)
    return false;
  parts = tm{};
  parts.tm_year = time.Year - 1900;
  parts.tm_mon = time.Month - 1;
  parts.tm_mday = time.Day;
  parts.tm_hour = time.Hour;
  parts.tm_min = time.Minute;
  parts.tm_sec = time.Second;
  return true;
}

// Seconds and milliseconds as one count, saturated instead of overflowing
// for calendar times far outside any file's lifetime.
int64_t ToMilliseconds(time_t seconds, int millisecond) {
  int64_t result = 0;
  if (__builtin_mul_overflow(static_cast<int64_t>(seconds), int64_t{1000}, &result) ||
      __builtin_add_overflow(result, int64_t{millisecond}, &result))
    return seconds < 0 ? INT64_MIN : INT64_MAX;
  return result;
}

}  // namespace

TZarvelDateTime LocalNow() {
  const TInstant now = Now();
  tm parts{};
  if (localtime_r(&now.Seconds, &parts) == nullptr)
    return UtcNow();
  return FromTm(parts, now.Millisecond);
}

TZarvelDateTime UtcNow() {
  const TInstant now = Now();
  tm parts{};
  if (gmtime_r(&now.Seconds, &parts) == nullptr)
    return TZarvelDateTime{};
  return FromTm(parts, now.Millisecond);
}

int32_t LocalUtcOffsetMinutes() {
  const time_t now = time(nullptr);
  tm parts{};
  if (localtime_r(&now, &parts) == nullptr)
    return 0;
  return static_cast<int32_t>(parts.tm_gmtoff / 60);
}

int64_t UnixMillisecondsNow() {
  const TInstant now = Now();
  return ToMilliseconds(now.Seconds, now.Millisecond);
}

int64_t UtcToUnixMilliseconds(const TZarvelDateTime& time) {
  tm parts{};
  if (!ToTm(time, parts))
    return INT64_MIN;
  return ToMilliseconds(timegm(&parts), time.Millisecond);
}

int64_t LocalToUnixMilliseconds(const TZarvelDateTime& time) {
  tm parts{};
  if (!ToTm(time, parts))
    return INT64_MIN;
  // Let the zone rules decide whether daylight saving applies at that date.
  parts.tm_isdst = -1;
  return ToMilliseconds(mktime(&parts), time.Millisecond);
}

}  // namespace zarvel::platform
