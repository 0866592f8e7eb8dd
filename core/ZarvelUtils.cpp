#include "core/ZarvelUtils.h"

#include "core/ZarvelDigest.h"
#include "core/ZarvelNumbers.h"
#include "platform/ZarvelPlatformRandom.h"
#include "platform/ZarvelPlatformTime.h"

namespace zarvel {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The date-time as a day count from 1899-12-30 with the time of day as the
// fraction, the form the id has always hashed.
double DateTimeSerial(const platform::TZarvelDateTime& t) {
  constexpr int64_t kDays1899To1970 = 25569;
  double days = static_cast<double>(DaysFromCivil(t.Year, t.Month, t.Day) + kDays1899To1970);
  double milliseconds = ((t.Hour * 60.0 + t.Minute) * 60.0 + t.Second) * 1000.0 + t.Millisecond;
  return days + milliseconds / 86400000.0;
}

}  // namespace

std::string NewUniqueId() {
  // The GUID comes from the system's random source, so ids made in the same
  // millisecond, or by processes started at the same time, still differ.
  std::array<uint8_t, 16> guid = platform::NewGuid();
  std::string seed(reinterpret_cast<const char*>(guid.data()), guid.size());
  seed += FloatToStrA(DateTimeSerial(platform::LocalNow()));
  TMD5Digest digest{};
  MD5String(seed, digest);
  std::string hex = MD5DigestToHex(digest);
  hex.resize(8, '0');
  return hex;
}

int32_t PaperSizeIndex(std::string_view name) {
  for (size_t i = 0; i < PaperSizes.size(); ++i) {
    if (PaperSizes[i].Name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace zarvel
