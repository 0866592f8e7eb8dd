/*
 * Formats reals for PostScript and EPS output. The text from PDFFloatToStr loses its trailing
 * fractional zeros and a bare point, "-0" or an empty result becomes "0", and a separating space
 * is appended; for example "2.500" becomes "2.5 ".
 */
#include "render/ZarvelPSFormat.h"

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

std::string Trimmed(std::string text) {
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text == "-0" || text.empty()) text = "0";
  return text + ' ';
}

}  // namespace

std::string FormatRealForPS(double value) { return Trimmed(PDFFloatToStr(0, 3, value)); }

std::string FormatEPSNumber(double value) { return Trimmed(PDFFloatToStr(0, 4, value)); }

}  // namespace zarvel
