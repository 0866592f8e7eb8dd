// Clock and time zone.
#pragma once

#include <cstdint>

namespace zarvel::platform {

// A broken-down calendar time; Month and Day count from 1.
struct TZarvelDateTime {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

TZarvelDateTime LocalNow();
TZarvelDateTime UtcNow();
// Minutes to add to UTC to get local time now (+600 for UTC+10).
int32_t LocalUtcOffsetMinutes();
// Milliseconds since 1970-01-01 UTC.
int64_t UnixMillisecondsNow();
// The same count for a calendar time read as UTC, or as local time.
int64_t UtcToUnixMilliseconds(const TZarvelDateTime& time);
int64_t LocalToUnixMilliseconds(const TZarvelDateTime& time);

}  // namespace zarvel::platform
