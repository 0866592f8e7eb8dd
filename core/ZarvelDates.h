// PDF date strings and the date-time formatting the engine uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ZarvelPlatformTime.h"

namespace zarvel {

// "D:" yyyymmddhhmmss followed by "Z" for a zero offset, else the offset from
// UTC as +hh'mm' or -hh'mm'.
std::string FormatPDFDate(const platform::TZarvelDateTime& value, int32_t offsetMinutes);

// The PDF date of `value` with the machine's current UTC offset; when
// `fromUtc`, `value` is UTC and is first moved to local time by that offset.
void DateTimeToPDFDate(bool fromUtc, std::string& text, const platform::TZarvelDateTime& value);
// The PDF date of the current local time.
void PDFDateNow(std::string& text);

// `value` written by pattern letters, in either case: yyyy (yyy and more) or
// yy (and y) for the year; m, mm, mmm, mmmm for the month (number, padded
// number, English short and long name); d, dd, ddd, dddd likewise for the day;
// h, hh; n, nn; s, ss; z, zzz (milliseconds). An "m" that follows an "h" (with
// only non-letters between) stands for minutes. Text in double or single
// quotes is copied without its quotes; every other character is copied as it
// is, so "/" and ":" do not follow the user's locale.
std::string FormatDateTimeA(std::string_view pattern, const platform::TZarvelDateTime& value);

// Whole milliseconds from `time` (UTC when `isUtc`, else local time) to now.
int64_t MillisecondsSinceSystemTime(const platform::TZarvelDateTime& time, bool isUtc);

}  // namespace zarvel
