// Pages of Japanese, Chinese and Korean text in CID fonts that are not
// embedded, one per encoding writers use: the Unicode CMaps, Shift-JIS, GBK,
// Big Five, UHC and the CIDs themselves. Readers draw them from installed
// faces of each script; the rendering and the page-text tests judge them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel::testing {

struct TCJKFontPage {
  const char* Name;
  const char* BaseFont;
  const char* CMap;
  const char* Ordering;
  int32_t Flags;   // the descriptor's: 2 serif, 4 symbolic
  const char* W;   // the descendant's widths, by CID
  const char* Shown;  // the text in hexadecimal, in the CMap's codes
};

// The half-width Latin CIDs of each collection are half an em wide, as the
// fonts' own "W" arrays give them; a code read as a CID would take 1000.
inline const std::vector<TCJKFontPage>& CJKFontPages() {
  static const std::vector<TCJKFontPage> pages = {
      {"japan1-ucs2", "Ryumin-Light", "UniJIS-UCS2-H", "Japan1", 6, "", "65e5672c8a9e306e30c630ad30b930c8"},
      {"japan1-rksj", "GothicBBB-Medium", "90ms-RKSJ-H", "Japan1", 4, "/W [231 632 500]", "834a83698abf8e9a414243"},
      {"gb1-ucs2", "STSong-Light", "UniGB-UCS2-H", "GB1", 6, "", "4e2d65877b804f5365875b57"},
      {"gb1-gbk", "STSong-Light", "GBK-EUC-H", "GB1", 6, "/W [814 939 500]", "bcf2cce5d6d0cec447424b"},
      {"cns1-ucs2", "MSungStd-Light", "UniCNS-UCS2-H", "CNS1", 6, "", "4e2d65877e419ad465875b57"},
      {"cns1-b5pc", "MSungStd-Light", "B5pc-H", "CNS1", 6, "", "c163c5e9a4a4a4e5"},
      {"korea1-ucs2", "HYSMyeongJo-Medium", "UniKS-UCS2-H", "Korea1", 6, "", "d55cad6dc5b40020d14dc2a4d2b8"},
      {"korea1-uhc", "HYGoThic-Medium", "KSCms-UHC-H", "Korea1", 4, "", "c7d1b1db20b9aebcad"},
      {"korea1-identity", "HYGoThic-Medium", "Identity-H", "Korea1", 4, "", "0ce004d6"},
      // Set in columns, with punctuation that has vertical forms.
      {"japan1-ucs2-vertical", "Ryumin-Light", "UniJIS-UCS2-V", "Japan1", 6, "", "65e5672c30013002672c"},
      {"gb1-ucs2-vertical", "STSong-Light", "UniGB-UCS2-V", "GB1", 6, "", "4e2d6587300165875b57"},
      {"cns1-ucs2-vertical", "MSungStd-Light", "UniCNS-UCS2-V", "CNS1", 6, "", "4e2d65877e41"},
      {"korea1-ucs2-vertical", "HYSMyeongJo-Medium", "UniKS-UCS2-V", "Korea1", 6, "", "d55cad6d"},
  };
  return pages;
}

// A document of the pages given, each 320 x 60 points with its line of text
// at 24 points; a column of vertical writing on a page 60 x 320.
inline std::string CJKFontDocument(const std::vector<TCJKFontPage>& pages) {
  TPdfBuilder pdf;
  const auto count = static_cast<int32_t>(pages.size());
  std::string kids;
  for (int32_t i = 0; i < count; ++i) kids += Num(int64_t(3 + 5 * i)) + " 0 R ";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + Num(int64_t(count)) + " >>");
  for (int32_t i = 0; i < count; ++i) {
    const TCJKFontPage& page = pages[size_t(i)];
    const int32_t at = 3 + 5 * i;
    const bool vertical = std::string_view(page.CMap).ends_with("-V");
    const std::string content =
        std::string("BT /F1 24 Tf ") + (vertical ? "30 300" : "10 20") + " Td <" + page.Shown + "> Tj ET";
    pdf.Object(at, std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") +
                       (vertical ? "[0 0 60 320]" : "[0 0 320 60]") + " /Resources << /Font << /F1 " +
                       Num(int64_t(at + 2)) + " 0 R >> >> /Contents " + Num(int64_t(at + 1)) + " 0 R >>");
    pdf.Object(at + 1, "<< /Length " + Num(int64_t(content.size())) + " >>\nstream\n" + content + "\nendstream");
    pdf.Object(at + 2, "<< /Type /Font /Subtype /Type0 /BaseFont /" + std::string(page.BaseFont) + "-" + page.CMap +
                           " /Encoding /" + page.CMap + " /DescendantFonts [" + Num(int64_t(at + 3)) + " 0 R] >>");
    pdf.Object(at + 3, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + std::string(page.BaseFont) +
                           " /CIDSystemInfo << /Registry (Adobe) /Ordering (" + page.Ordering +
                           ") /Supplement 2 >> /FontDescriptor " + Num(int64_t(at + 4)) + " 0 R /DW 1000 " + page.W +
                           " >>");
    pdf.Object(at + 4, "<< /Type /FontDescriptor /FontName /" + std::string(page.BaseFont) + " /Flags " +
                           Num(int64_t(page.Flags)) +
                           " /FontBBox [0 -141 1000 859] /ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 700 "
                           "/StemV 80 >>");
  }
  pdf.Table("/Size " + Num(int64_t(3 + 5 * count)) + " /Root 1 0 R");
  return pdf.Text();
}

}  // namespace zarvel::testing
