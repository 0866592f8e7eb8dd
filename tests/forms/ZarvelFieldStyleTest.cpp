// Flags, visibility, comb, rectangles and the MK and BS dictionaries.
#include <gtest/gtest.h>

#include <string>

#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

// One call of SetVisibilityFlags: the starting F text, the two arguments, the F text expected
// after, and what GetVisible and GetPrintable then read.
struct TVisibilityCase {
  const char* F;  // "" for none
  bool Visible, Printable;
  const char* After;
  bool ReadVisible, ReadPrintable;
};

// F is treated as bits. 4 with (false, true) becomes 36, adding 32. 2 with (true, true) becomes 4,
// clearing 2 and adding 4. No F with (false, false) becomes 34. 129 becomes 165, keeping 128 and
// 1.
TEST(FieldStyle, VisibilityBits) {
  const TVisibilityCase cases[] = {
      {"4", false, true, "36", false, true},  // print and no-view, hidden cleared
      {"4", true, false, "0", true, false},
      {"", false, false, "34", false, false},
      {"2", true, true, "4", true, true},
      {"129", false, true, "165", false, true},  // other bits kept
  };
  for (const TVisibilityCase& c : cases) {
    TFormFile file;
    // F is written only when the case gives one, so the setter has to create the key when it is
    // missing.
    file.Object(5, std::string("<< /T (t) /FT /Tx ") + (*c.F ? std::string("/F ") + c.F : "") + " >>");
    auto form = file.Form("<< /Fields [5 0 R] >>");
    TPDFField* field = form->GetField(0);
    field->SetVisibilityFlags(c.Visible, c.Printable);
    EXPECT_EQ(file.Key(5, "F"), c.After) << c.F;
    EXPECT_EQ(field->GetVisible(), c.ReadVisible) << c.F;
    EXPECT_EQ(field->GetPrintable(), c.ReadPrintable) << c.F;
  }
}

TEST(FieldStyle, CombAndTextFlags) {
  TFormFile file;
  file.Object(4, "<< /T (p) /Kids [5 0 R] /Ff 4096 >>")
      .Object(5, "<< /T (t) /FT /Tx /Parent 4 0 R /Ff 2164260864 >>");  // comb and the top bit
  auto form = file.Form("<< /Fields [4 0 R] >>");
  // Index 1 is the kid, since the parent is listed first.
  TPDFField* field = form->GetField(1);
  EXPECT_TRUE(field->GetComb());
  field->SetComb(false);
  EXPECT_EQ(file.Key(5, "Ff"), "0");
  EXPECT_FALSE(field->GetTextFlag(13));  // multiline is the parent's: not read
  field->SetTextFlags(true, false, false, true, false, true);
  // The first, fourth and sixth arguments set 0x1000, 0x400000 and 0x1000000.
  EXPECT_EQ(file.Key(5, "Ff"), std::to_string(0x1000 | 0x400000 | 0x1000000));
  EXPECT_TRUE(field->GetTextFlag(25));
  // Other types keep their flags.
  TPDFField* node = form->GetField(0);
  // Field 4 has no FT, so SetTextFlags leaves its Ff as it was.
  node->SetTextFlags(false, false, false, false, false, false);
  EXPECT_EQ(file.Key(4, "Ff"), "4096");
}

TEST(FieldStyle, RectIsNormalisedWhenRead) {
  struct TCase {
    const char* Rect;
    double Left, Top, Width, Height;
  };
  // Left is the smaller x and Top the larger y, whichever corners come first. A two-number array
  // reads as 0, 5, 5, 5, and a non-array as all zeros.
  for (const TCase& c : {TCase{"[10 20 110 70]", 10, 70, 100, 50}, TCase{"[110 70 10 20]", 10, 70, 100, 50},
                         TCase{"[10 70 110 20]", 10, 70, 100, 50}, TCase{"[5 5]", 0, 5, 5, 5},
                         TCase{"(no)", 0, 0, 0, 0}}) {
    TFormFile file;
    file.Object(5, std::string("<< /T (t) /FT /Tx /Rect ") + c.Rect + " >>");
    auto form = file.Form("<< /Fields [5 0 R] >>");
    const TPDFField* field = form->GetField(0);
    EXPECT_EQ(field->Left, c.Left) << c.Rect;
    EXPECT_EQ(field->Top, c.Top) << c.Rect;
    EXPECT_EQ(field->Width, c.Width) << c.Rect;
    EXPECT_EQ(field->Height, c.Height) << c.Rect;
  }
}

TEST(FieldStyle, MKAndBorder) {
  TFormFile file;
  file.Object(5, "<< /T (t) /FT /Tx >>");
  auto form = file.Form("<< /Fields [5 0 R] >>");
  TPDFField* field = form->GetField(0);
  field->SetMKColor("BC", {0, 0, 0, 1});
  field->SetMKColorSep("BG", "CS0", 0.5);
  field->SetRotation(-90);
  field->SetCaption(u"Go");
  // Colour components are counted from 1: index 4 of the four-part BC is its last, and index 5,
  // past the end, reads 0.
  EXPECT_EQ(field->GetMKColor("BC", 4), 1);
  EXPECT_EQ(field->GetMKColor("BC", 5), 0);
  EXPECT_EQ(field->GetMKColor("BG", 1), 0.5);
  EXPECT_EQ(field->GetMKEntry("ZarvelBGColorSpace")->Text(), "/CS0");
  EXPECT_EQ(field->GetRotation(), -90);
  EXPECT_EQ(field->GetCaption(), u"Go");
  field->SetBorderStyle("D", 2, 3, 1);
  EXPECT_EQ(field->GetBorderStyle(), "D");
  EXPECT_EQ(field->GetBorderProperty(1), 3);
  field->SetBorderStyle("U", 1, 3, 1);
  EXPECT_EQ(field->GetBorderProperty(1), 0);  // D is dropped with the style
  EXPECT_EQ(field->GetBorderProperty(0), 1);
}

}  // namespace
}  // namespace zarvel
