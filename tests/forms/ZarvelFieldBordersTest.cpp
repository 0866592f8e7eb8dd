// Borders and backgrounds of appearances: the inset each style leaves the
// text, and what each style strokes and fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ZarvelPainter.h"
#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

// One widget case holds the keys appended to a 100 x 20 widget's dictionary, the inset
// DrawBorderAndBackground must return, and fragments the painted content must hold. An empty
// Present also requires that no rectangle be painted at all.
struct TBorderCase {
  const char* Name;
  const char* Keys;
  double Inset;
  std::vector<std::string> Present;
};

// Stroked rectangles sit half the line width inside the box: width 2 gives 1 1 98 18 (100 - 2, 20
// - 2) and width 1 gives 0.5 0.5 99 19. The text-field case asks for width 3, yet it strokes at
// 0.5 and returns inset 0. The CMYK bevel fills with each component of 0 0.5 1 0 halved.
TEST(FieldBorders, InsetAndShapesByStyle) {
  const TBorderCase cases[] = {
      {"nothing", "/FT /Ch", 0, {}},
      {"background only", "/FT /Ch /MK << /BG [0.5] >>", 0, {"0.5 0.5 0.5 rg\n", "0 0 100 20 re\nf\n"}},
      {"colour without style draws no line", "/FT /Ch /MK << /BC [1 0 0] >>", 1, {}},
      {"solid", "/FT /Ch /BS << /W 2 /S /S >> /MK << /BC [0 0 0 1] >>", 2,
       {"0 0 0 1 K\n", "2  w", "1 1 98 18 re\nS\n"}},
      {"dashed", "/FT /Ch /BS << /W 1 /S /D /D [3 2] >>", 1, {"[ 3 2 ] 0 d\n", "0.5 0.5 99 19 re\nS\n"}},
      {"underline", "/FT /Ch /BS << /W 2 /S /U >>", 2, {"0 1 m 100 1 l S\n"}},
      {"bevel of width 1 insets by 3", "/FT /Ch /BS << /W 1 /S /B >> /MK << /BG [1 0 0] /BC [0 0 1] >>", 3,
       {"0 0 1 RG\n1 0 0 rg\n", "0 0 100 20 re\nf\n", "0.5 0.5 99 19 re\nS\n",
        "1 1 1 rg\n1 19 m\n99 19 l\n98 18 l\n2 18 l\n2 2 l\n1 1 l\nh\nf\n",
        "0.7 0 0 rg\n1 1 m\n2 2 l\n98 2 l\n98 18 l\n99 19 l\n99 1 l\nh\nf\n"}},
      {"bevel over CMYK halves the background", "/FT /Ch /BS << /W 1 /S /B >> /MK << /BG [0 0.5 1 0] >>", 3,
       {"0 0.25 0.5 0 k\n1 1 m"}},
      {"inset", "/FT /Ch /BS << /W 2 /S /I >>", 6, {"0.5 0.5 0.5 rg\n2 18 m", "0.7 0.7 0.7 rg\n2 2 m"}},
      {"text field: 1 wide, no inset", "/FT /Tx /BS << /W 3 /S /S >> /MK << /BC [0] >>", 0,
       {"0 0 0 RG\n", "0.5 0.5 99 19 re\nS\n"}},
      {"separation border", "/FT /Ch /BS << /W 1 /S /S >> /MK << /BC [0.25] /ZarvelBCColorSpace /CS0 >>", 1,
       {"/CS0 CS 0.25 SCN\n"}},
  };
  // Each case gets a fresh file, so no object or painter state carries between cases.
  for (const TBorderCase& c : cases) {
    TFormFile file;
    file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) /Rect [0 0 100 20] " + std::string(c.Keys) + " >>");
    auto form = file.Form("<< /Fields [5 0 R] >>");
    TPDFPainter painter;
    // The size passed matches the Rect, so the expected coordinates are the Rect's own.
    EXPECT_DOUBLE_EQ(form->GetField(0)->DrawBorderAndBackground(painter, 100, 20), c.Inset) << c.Name;
    const std::string content(painter.Content());
    if (c.Present.empty()) {
      EXPECT_EQ(content.find(" re\n"), std::string::npos) << c.Name << "\n" << content;
    }
    // Each fragment is searched for on its own, so their order in the content is not checked.
    for (const std::string& part : c.Present)
      EXPECT_NE(content.find(part), std::string::npos) << c.Name << ": " << part << "\n" << content;
  }
}

}  // namespace
}  // namespace zarvel
