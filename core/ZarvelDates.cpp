#include "core/ZarvelDates.h"

#include <charconv>
#include <climits>
#include <cstdlib>

namespace zarvel {

namespace {

using platform::TZarvelDateTime;

constexpr int64_t kMinutesPerDay = 24 * 60;

constexpr std::string_view kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kLongMonthNames[12] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view kLongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a % b < 0) != (b < 0) ? 1 : 0);
}

// Days from 1970-01-01 in the proleptic Gregorian calendar; the month may lie
// outside 1..12 and the day outside the month, and carry into the next unit.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year += FloorDiv(month - 1, 12);
  month -= 12 * FloorDiv(month - 1, 12);
  if (month <= 2)
    --year;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + (day - 1);
}

void CivilFromDays(int64_t days, TZarvelDateTime& value) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  value.Year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  value.Month = static_cast<int>(month);
  value.Day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
}

// `value` moved by `minutes`, carrying into hours, days, months and years.
TZarvelDateTime AddMinutes(const TZarvelDateTime& value, int64_t minutes) {
  const int64_t total = DaysFromCivil(value.Year, value.Month, value.Day) * kMinutesPerDay +
                        int64_t{value.Hour} * 60 + value.Minute + minutes;
  const int64_t days = FloorDiv(total, kMinutesPerDay);
  const int64_t minuteOfDay = total - days * kMinutesPerDay;
  TZarvelDateTime result = value;
  CivilFromDays(days, result);
  result.Hour = static_cast<int>(minuteOfDay / 60);
  result.Minute = static_cast<int>(minuteOfDay % 60);
  return result;
}

int DayOfWeek(const TZarvelDateTime& value) {
  // 1970-01-01 was a Thursday.
  const int64_t fromSunday = DaysFromCivil(value.Year, value.Month, value.Day) + 4;
  return static_cast<int>(fromSunday - 7 * FloorDiv(fromSunday, 7));
}

// `value` in decimal with at least `width` digits, zero-padded.
void AppendNumber(std::string& text, int64_t value, int width) {
  char digits[24];
  const auto magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  if (value < 0)
    text += '-';
  for (auto count = end - digits; count < width; ++count)
    text += '0';
  text.append(digits, end);
}

// How many times the character at `at` repeats from there on.
size_t PatternRunLength(std::string_view pattern, size_t at) {
  size_t count = 1;
  while (at + count < pattern.size() && pattern[at + count] == pattern[at])
    ++count;
  return count;
}

// The field a run of `starter` stands for, as its upper-case letter. An "M"
// whose last letter before it was an "H" is minutes ("N"), as in "hh:mm";
// `lastLetter` is updated for the runs after this one.
char PatternFieldLetter(char starter, char& lastLetter) {
  char letter = starter >= 'a' && starter <= 'z' ? static_cast<char>(starter - 32) : starter;
  if (letter >= 'A' && letter <= 'Z') {
    if (letter == 'M' && lastLetter == 'H')
      letter = 'N';
    lastLetter = letter;
  }
  return letter;
}

// Appends the text between the quote at `at` and the next one like it
// (each quote character of a run opens its own literal; an unclosed one
// runs to the end); the index after the closing quote.
size_t AppendQuotedPatternText(std::string& text, std::string_view pattern, size_t at) {
  const size_t close = pattern.find(pattern[at], at + 1);
  const size_t end = close == std::string_view::npos ? pattern.size() : close;
  text.append(pattern.substr(at + 1, end - at - 1));
  return close == std::string_view::npos ? end : end + 1;
}

void AppendYearField(std::string& text, size_t count, const TZarvelDateTime& value) {
  if (count <= 2)
    AppendNumber(text, std::llabs(int64_t{value.Year}) % 100, 2);
  else
    AppendNumber(text, value.Year, 4);
}

// The month's number, or its English name; a month outside 1..12 has none.
void AppendMonthField(std::string& text, size_t count, const TZarvelDateTime& value) {
  if (count <= 2)
    AppendNumber(text, value.Month, static_cast<int>(count));
  else if (value.Month >= 1 && value.Month <= 12)
    text += (count == 3 ? kShortMonthNames : kLongMonthNames)[value.Month - 1];
}

// The day of the month, or the English name of the day of the week.
void AppendDayField(std::string& text, size_t count, const TZarvelDateTime& value) {
  if (count <= 2)
    AppendNumber(text, value.Day, static_cast<int>(count));
  else
    text += (count == 3 ? kShortDayNames : kLongDayNames)[DayOfWeek(value)];
}

// Hours, minutes or seconds: one digit or more, or two padded.
void AppendClockField(std::string& text, size_t count, int value) {
  AppendNumber(text, value, count >= 2 ? 2 : 1);
}

// One run of `count` pattern characters `starter`, standing for `letter`'s
// field; a character that names no field is copied as it is.
void AppendPatternField(std::string& text, char letter, char starter, size_t count, const TZarvelDateTime& value) {
  switch (letter) {
    case 'Y': return AppendYearField(text, count, value);
    case 'M': return AppendMonthField(text, count, value);
    case 'D': return AppendDayField(text, count, value);
    case 'H': return AppendClockField(text, count, value.Hour);
    case 'N': return AppendClockField(text, count, value.Minute);
    case 'S': return AppendClockField(text, count, value.Second);
    case 'Z': return AppendNumber(text, value.Millisecond, count >= 3 ? 3 : static_cast<int>(count));
    default: text.append(count, starter);
  }
}

}  // namespace

std::string FormatPDFDate(const TZarvelDateTime& value, int32_t offsetMinutes) {
  std::string text = "D:";
  AppendNumber(text, value.Year, 4);
  AppendNumber(text, value.Month, 2);
  AppendNumber(text, value.Day, 2);
  AppendNumber(text, value.Hour, 2);
  AppendNumber(text, value.Minute, 2);
  AppendNumber(text, value.Second, 2);
  if (offsetMinutes == 0)
    return text + 'Z';
  const int64_t magnitude = std::llabs(int64_t{offsetMinutes});
  text += offsetMinutes < 0 ? '-' : '+';
  AppendNumber(text, magnitude / 60, 2);
  text += '\'';
  AppendNumber(text, magnitude % 60, 2);
  text += '\'';
  return text;
}

void DateTimeToPDFDate(bool fromUtc, std::string& text, const TZarvelDateTime& value) {
  const int32_t offset = platform::LocalUtcOffsetMinutes();
  text = FormatPDFDate(fromUtc ? AddMinutes(value, offset) : value, offset);
}

void PDFDateNow(std::string& text) {
  text = FormatPDFDate(platform::LocalNow(), platform::LocalUtcOffsetMinutes());
}

std::string FormatDateTimeA(std::string_view pattern, const TZarvelDateTime& value) {
  std::string text;
  char lastLetter = '\0';
  size_t at = 0;
  while (at < pattern.size()) {
    const char starter = pattern[at];
    if (starter == '"' || starter == '\'') {
      at = AppendQuotedPatternText(text, pattern, at);
      continue;
    }
    const size_t count = PatternRunLength(pattern, at);
    AppendPatternField(text, PatternFieldLetter(starter, lastLetter), starter, count, value);
    at += count;
  }
  return text;
}

int64_t MillisecondsSinceSystemTime(const TZarvelDateTime& time, bool isUtc) {
  const int64_t then =
      isUtc ? platform::UtcToUnixMilliseconds(time) : platform::LocalToUnixMilliseconds(time);
  int64_t elapsed = 0;
  if (__builtin_sub_overflow(platform::UnixMillisecondsNow(), then, &elapsed))
    return then < 0 ? INT64_MAX : INT64_MIN;
  return elapsed;
}

}  // namespace zarvel
