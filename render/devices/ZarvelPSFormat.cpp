/*
 * Formats reals for PostScript output: PDFFloatToStr gives three or four decimals, then Trimmed
 * drops trailing zeros and a bare point, and appends the separating blank.
 */
#include "render/devices/ZarvelPSFormat.h"

#include <string_view>

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

std::string Trimmed(const std::string& full) {
  size_t end = full.size();
  // Zeros are stripped only after a point, so "100" keeps its zeros.
  if (full.find('.') != std::string::npos) {
    while (end > 0 && full[end - 1] == '0') --end;
    if (end > 0 && full[end - 1] == '.') --end;
  }
  const std::string_view kept(full.data(), end);
  std::string text;
  // A negative value cut to zeros, such as "-0.000", trims to "-0" and is written as "0".
  if (kept.empty() || kept == "-0") text.push_back('0');
  else text.append(kept);
  text.push_back(' ');
  return text;
}

}  // namespace

std::string FormatRealForPS(double value) { return Trimmed(PDFFloatToStr(0, 3, value)); }

std::string FormatEPSNumber(double value) { return Trimmed(PDFFloatToStr(0, 4, value)); }

}  // namespace zarvel
