// A one-page PDF file whose content stream is the fuzz input, for the
// content targets: the page's resources hold one of each kind a content
// stream names (simple, composite and Type 3 fonts, a form and an image
// XObject, a graphics state, colour spaces, a pattern, a shading and an
// optional content group), so that mutations of names reach each path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel::fuzz {

// A stream object: the dictionary's entries and the data, its length added.
inline std::string StreamObject(std::string_view entries, std::string_view data) {
  return "<< " + std::string(entries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) +
         "\nendstream";
}

inline std::string PageWithContent(std::string_view content) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [12 0 R] /D << /OFF [12 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources 5 0 R >>",
      StreamObject("", content),
      "<< /Font << /F1 6 0 R /F2 7 0 R /F3 9 0 R >> /XObject << /Fm1 10 0 R /Im1 11 0 R >>"
      " /ExtGState << /G1 << /CA 0.5 /ca 0.5 /LW 2 /D [[3 1] 0] /SMask /None /BM /Multiply >> >>"
      " /ColorSpace << /CS1 /DeviceRGB /CS2 [/Indexed /DeviceRGB 1 <000000FFFFFF>]"
      " /CS3 [/Separation /Spot /DeviceCMYK 13 0 R] /CS4 [/ICCBased 14 0 R] /CS5 [/Pattern /DeviceRGB] >>"
      " /Pattern << /P1 << /PatternType 2 /Shading 15 0 R >> /P2 16 0 R >> /Shading << /Sh1 15 0 R >>"
      " /Properties << /OC1 12 0 R >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiKakuGo-W5 /Encoding /Identity-H /DescendantFonts [8 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiKakuGo-W5"
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 5 >> /DW 1000 /W [1 [500 600] 10 20 700] >>",
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] /FirstChar 65 /LastChar 66"
      " /Widths [10 10] /Encoding << /Differences [65 /a /b] >> /CharProcs << /a 17 0 R /b 18 0 R >> >>",
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 m 10 10 l S"),
      StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   std::string_view("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)),
      "<< /Type /OCG /Name (Layer) >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>",
      StreamObject("/N 3 /Alternate /DeviceRGB", ""),
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1]"
      " /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >>",
      StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>",
                   "0 0 2 2 re f"),
      StreamObject("", "10 0 0 0 10 10 d1 0 0 5 5 re f"),
      StreamObject("", "10 0 d0 0 0 m 10 10 l S"),
  };
  testing::TPdfBuilder file("%PDF-1.7\n");
  for (size_t i = 0; i < objects.size(); ++i) file.Object(static_cast<int32_t>(i + 1), objects[i]);
  file.Table("/Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R");
  return file.Text();
}

}  // namespace zarvel::fuzz
