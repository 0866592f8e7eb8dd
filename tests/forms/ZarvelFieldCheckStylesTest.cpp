// On and off appearances of check boxes and radio widgets: the mark's
// place and shape by style and alignment, and which state names survive.
#include <gtest/gtest.h>

#include <string>

#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

std::string Data(const TPDFDictionary& normal, std::string_view state) {
  const auto* stream = normal.GetValueAs<TPDFStream>(state);
  return stream ? stream->GetDecodedData() : std::string("(none)");
}

struct TStyled {
  bool Built = false;
  std::string Off, On, Box, States;
};

TStyled Style(std::string_view keys, int32_t style, int32_t alignment) {
  TFormFile file;
  file.Object(5, "<< /Type /Annot /Subtype /Widget /T (c) /FT /Btn " + std::string(keys) + " >>");
  for (int32_t number : {7, 8}) {
    TPDFStream* stream = file.store.NewStream("", false);
    stream->SetObjectNumber(number, 0);
    file.objects[number] = stream;
  }
  auto form = file.Form("<< /Fields [5 0 R] >>");
  TPDFField* field = form->GetField(0);
  TStyled styled;
  styled.Built = field->SetCheckStyle(style, alignment);
  const auto* ap = field->Dictionary->GetValueAs<TPDFDictionary>("AP");
  const auto* normal = ap ? ap->GetValueAs<TPDFDictionary>("N") : nullptr;
  if (!normal) return styled;
  for (int32_t i = 0; i < normal->Count(); ++i) styled.States += normal->GetPair(i).Key->GetValue() + " ";
  styled.Off = Data(*normal, "Off");
  const auto on = normal->GetPair(normal->IndexOfKey("Off") == 0 ? 1 : 0);
  if (on.Key) styled.On = Data(*normal, on.Key->GetValue());
  if (const auto* stream = normal->GetValueAs<TPDFStream>("Off")) styled.Box = stream->Dictionary()->GetValue("BBox")->Text();
  if (ap->GetValue("D") || ap->GetValue("R")) styled.States += "(D or R left)";
  return styled;
}

// The mark of every style centred at (35, 5): a 40 x 10 widget aligned right.
TEST(FieldCheckStyles, MarksByStyle) {
  struct TCase {
    int32_t Style;
    const char* Off;   // in the off stream
    const char* Mark;  // what the on stream adds
  };
  const TCase cases[] = {
      {0, "1  w 0 J 0 j\n[] 0 d\n30.5 0.5 9 9 re\nS\n", "0 0 0 RG\n1.4142  w 2 J 0 j\n33 7 m 37 3 l S\n33 3 m 37 7 l S\n"},
      {1, "30.5 0.5 9 9 re\nS\n", "1.4142  w 2 J 0 j\n33 4.5 m\n34 3.5 l\n37 6.5 l\nS\n"},
      {2, "30.5 5 m\n", "0 0 0 rg\n33.2 5 m\n"},
      {3, "0.1098 0.3176 0.5019 RG\n0.9372 0.9372 1 rg\n0.75  w 0 J 0 j\n[] 0 d\n30.375 0.375 9.25 9.25 re\nB\n",
       "0.1294 0.6313 0.1294 rg\n34.1 4.57 m\n37.65 7.65 l\n37.65 5.4 l\n34.2 2.35 l\n32.35 3.9 l\n32.35 6.1 l\nh\nf\n"},
      {4, "30.375 5 m\n", "0.1294 0.6313 0.1294 rg\n33 5 m\n"},
  };
  for (const TCase& c : cases) {
    const TStyled s = Style("/Rect [0 0 40 10]", c.Style, 2);
    ASSERT_TRUE(s.Built) << c.Style;
    EXPECT_EQ(s.States, "Yes Off ") << c.Style;
    EXPECT_EQ(s.Box, "[ 0 0 40 10 ]") << c.Style;
    EXPECT_TRUE(s.Off.starts_with("q ") && s.Off.ends_with(" Q")) << c.Style;
    EXPECT_NE(s.Off.find(c.Off), std::string::npos) << c.Style << "\n" << s.Off;
    EXPECT_EQ(s.Off.find(c.Mark), std::string::npos) << c.Style;
    // The on appearance is the off one with the mark drawn over it.
    EXPECT_EQ(s.On.substr(0, s.Off.size() - 2), s.Off.substr(0, s.Off.size() - 2)) << c.Style;
    EXPECT_NE(s.On.find(c.Mark), std::string::npos) << c.Style << "\n" << s.On;
  }
}

TEST(FieldCheckStyles, AlignmentPlacesTheSquare) {
  EXPECT_NE(Style("/Rect [0 0 40 10]", 0, 0).Off.find("0.5 0.5 9 9 re"), std::string::npos);
  EXPECT_NE(Style("/Rect [0 0 40 10]", 0, 1).Off.find("15.5 0.5 9 9 re"), std::string::npos);
  // A tall widget takes its width as the side; the BBox is rounded.
  const TStyled tall = Style("/Rect [0 0 10.4 40.6]", 0, 0);
  EXPECT_EQ(tall.Box, "[ 0 0 10 41 ]");
  EXPECT_NE(tall.Off.find("0.52 15.62 9.36 9.36 re"), std::string::npos) << tall.Off;
}

TEST(FieldCheckStyles, StateNames) {
  // "On" and "Off" are kept, with their streams; D and R go.
  const TStyled kept = Style("/Rect [0 0 20 20] /AP << /N << /On 7 0 R /Off 8 0 R >> /D << /On 7 0 R >> /R 8 0 R >>", 0, 0);
  EXPECT_TRUE(kept.Built);
  EXPECT_EQ(kept.States, "On Off ");
  EXPECT_NE(kept.On.find(" S\n"), std::string::npos);
  // Three states, or one: fresh "Yes" and "Off".
  EXPECT_EQ(Style("/Rect [0 0 20 20] /AP << /N << /A 7 0 R /B 8 0 R /Off 8 0 R >> >>", 2, 1).States, "Yes Off ");
  EXPECT_EQ(Style("/Rect [0 0 20 20] /AP << /N << /On 7 0 R >> >>", 2, 1).States, "Yes Off ");
  // Two states of which "Off" is not a stream: nothing is built.
  EXPECT_FALSE(Style("/Rect [0 0 20 20] /AP << /N << /On 7 0 R /Off 3 >> >>", 0, 0).Built);
  EXPECT_FALSE(Style("/Rect [0 0 20 20]", 5, 0).Built);
  EXPECT_FALSE(Style("/Rect [0 0 20 20]", 0, 3).Built);
}

}  // namespace
}  // namespace zarvel
