// Normal appearances: the content written for the edge cases of layout
// (automatic size, comb and password, rotation, bevelled borders, line
// breaks, the code page), and the appearance left alone when it cannot be
// built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

constexpr const char* kAcroForm = "<< /Fields [5 0 R] /DR << /Font << /Helv 6 0 R >> >> /DA (/Helv 0 Tf 0 g) >>";

// A form whose one field is object 5 with `keys`; its AP N content after
// UpdateAppearanceStream, "" when none was written.
struct TBuilt {
  bool Updated = false;
  std::string Content;
  std::string BBox;
};

TBuilt Build(std::string_view keys, std::string_view acroForm = kAcroForm) {
  TFormFile file;
  file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) " + std::string(keys) + " >>")
      .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  auto form = file.Form(acroForm);
  TBuilt built;
  TPDFField* field = form->GetField(0);
  built.Updated = field->UpdateAppearanceStream();
  const auto* ap = field->Dictionary->GetValueAs<TPDFDictionary>("AP");
  const auto* n = ap ? ap->GetValueAs<TPDFStream>("N") : nullptr;
  if (n) {
    built.Content = n->GetDecodedData();
    built.BBox = n->Dictionary()->GetValue("BBox")->Text();
  }
  return built;
}

struct TLayoutCase {
  const char* Name;
  const char* Keys;
  std::vector<std::string> Present;
  std::vector<std::string> Absent;
};

TEST(FieldAppearanceStreams, Layout) {
  const TLayoutCase cases[] = {
      // Size 0 in a field 20 high starts from 16 and is fitted to the
      // 16-point box: Helvetica's box is 1.156 em tall.
      {"automatic size", "/FT /Tx /Rect [0 0 200 20] /V (ab)", {"/Helv 13.84 Tf", "1 0 0 1 2 21.1135 Tm\n15.999 TL\n(ab)'"},
       {}},
      {"given size, one line", "/FT /Tx /Rect [0 0 100 20] /V (ab) /DA (/Helv 10 Tf 0.5 g)",
       {"0.5 g\n", "1 0 0 1 2 6.29 Tm\n(ab)Tj"}, {}},
      {"comb draws MaxLen cells", "/FT /Tx /Rect [0 0 200 20] /V (abcde) /Ff 16777216 /MaxLen 5 /DA (/Helv 10 Tf 0 0 1 rg)",
       {"1 0 0 1 18.82 6.47 Tm\n(a)Tj", "1 0 0 1 97.5 6.47 Tm\n(c)Tj", "1 0 0 1 175.62 6.47 Tm\n(e)Tj", "0 0 1 rg"},
       {"(abcde)"}},
      {"comb with password is one masked line",
       "/FT /Tx /Rect [0 0 200 20] /V (abcde) /Ff 16785408 /MaxLen 5 /DA (/Helv 10 Tf 0 0 1 rg)",
       {"1 0 0 1 2 6.29 Tm\n(*****)Tj"}, {"abcde", "(a)"}},
      {"R 90 turns about the width and swaps the box", "/FT /Tx /Rect [0 0 20 100] /V (ab) /MK << /R 90 >>",
       {"q 0 1 -1 0  20 0 cm\n", "/Helv 13.84 Tf"}, {}},
      {"R 270 turns about the height", "/FT /Tx /Rect [0 0 20 100] /V (ab) /MK << /R 270 >> /DA (/Helv 10 Tf 0 g)",
       {"0 -1 1 0  0 100 cm\n"}, {}},
      // The border's inset (see the border tests) moves the text.
      {"bevel of width 1 insets the text by 3",
       "/FT /Ch /Rect [0 0 100 20] /V (ab) /DA (/Helv 10 Tf 0 g) /BS << /W 1 /S /B >> /MK << /BG [1 0 0] >>",
       {"0 0 100 20 re\nf\n", "1 0 0 1 5 6.29 Tm\n(ab)Tj"}, {}},
      {"a text field's border leaves no inset",
       "/FT /Tx /Rect [0 0 100 20] /V (ab) /DA (/Helv 10 Tf 0 g) /BS << /W 3 /S /S >> /MK << /BC [0] >>",
       {"0.5 0.5 99 19 re\nS\n", "1 0 0 1 2 6.29 Tm"}, {}},
      {"multiline breaks at line ends", "/FT /Tx /Rect [0 0 100 40] /V (a\\r\\nb) /Ff 4096 /DA (/Helv 10 Tf 0 g)",
       {"1 0 0 1 2 38 Tm\n11.56 TL\n(a)'\n(b)'\n"}, {}},
      {"Windows-1252, other characters as ?", "/FT /Tx /Rect [0 0 100 20] /V <FEFF20AC03A900E9> /DA (/Helv 10 Tf 0 g)",
       {"(\x80?\xE9)Tj"}, {}},
      {"push button caption centred whatever Q",
       "/FT /Btn /Ff 65536 /Rect [0 0 100 20] /Q 2 /MK << /CA (Go) >> /DA (/Helv 10 Tf 0 g)", {"(Go)Tj"}, {}},
      {"CMYK text", "/FT /Tx /Rect [0 0 100 20] /V (a) /DA (/Helv 10 Tf 0 1 0 0 k)", {"0 1 0 0 k\n"}, {}},
  };
  for (const TLayoutCase& c : cases) {
    const TBuilt built = Build(c.Keys);
    EXPECT_TRUE(built.Updated) << c.Name;
    EXPECT_TRUE(built.Content.starts_with("/Tx BMC q ")) << c.Name << "\n" << built.Content;
    EXPECT_TRUE(built.Content.ends_with(" Q EMC")) << c.Name << "\n" << built.Content;
    for (const std::string& part : c.Present)
      EXPECT_NE(built.Content.find(part), std::string::npos) << c.Name << ": " << part << "\n" << built.Content;
    for (const std::string& part : c.Absent)
      EXPECT_EQ(built.Content.find(part), std::string::npos) << c.Name << ": " << part << "\n" << built.Content;
  }
}

TEST(FieldAppearanceStreams, CentredAndRightAlignedText) {
  // "ab" in Helvetica 10 is 11.12 wide.
  EXPECT_NE(Build("/FT /Tx /Rect [0 0 100 20] /V (ab) /Q 1 /DA (/Helv 10 Tf 0 g)").Content.find("1 0 0 1 44.44 6.29 Tm"),
            std::string::npos);
  EXPECT_NE(Build("/FT /Tx /Rect [0 0 100 20] /V (ab) /Q 2 /DA (/Helv 10 Tf 0 g)").Content.find("1 0 0 1 86.88 6.29 Tm"),
            std::string::npos);
}

TEST(FieldAppearanceStreams, StreamKeepsTheUnturnedBoxAndSharesTheResources) {
  TFormFile file;
  file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) /FT /Tx /Rect [10 10 30 110] /V (x) /MK << /R 90 >> >>")
      .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  auto form = file.Form(kAcroForm);
  TPDFField* field = form->GetField(0);
  ASSERT_TRUE(field->UpdateAppearanceStream());
  TPDFIndRef* ref = field->GetNormalAppearanceRef();
  ASSERT_NE(ref, nullptr);
  const auto* stream = As<TPDFStream>(ref->Resolve());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Dictionary()->GetValue("BBox")->Text(), "[ 0 0 20 100 ]");
  EXPECT_EQ(stream->Dictionary()->GetValue("Subtype")->Text(), "/Form");
  EXPECT_EQ(stream->Dictionary()->GetValue("Filter")->Text(), "/FlateDecode");
  // DR became one indirect object that every appearance refers to.
  const TPDFObject* resources = stream->Dictionary()->GetValue("Resources");
  ASSERT_NE(As<TPDFIndRef>(resources), nullptr);
  EXPECT_EQ(resources->Text(), file.acroForm->GetValue("DR")->Text());
  // Built again, the same stream is reused.
  ASSERT_TRUE(field->UpdateAppearanceStream());
  EXPECT_EQ(field->GetNormalAppearanceRef()->Text(), ref->Text());
}

TEST(FieldAppearanceStreams, UnbuildableAppearanceIsLeftAsItWas) {
  const std::string old = "/AP << /N 9 0 R >>";
  struct TCase {
    const char* Name;
    const char* Keys;
    const char* AcroForm;
  };
  const TCase cases[] = {
      {"no DR", "/FT /Tx /Rect [0 0 100 20] /V (a)", "<< /Fields [5 0 R] /DA (/Helv 0 Tf 0 g) >>"},
      {"DA font not in DR", "/FT /Tx /Rect [0 0 100 20] /V (a) /DA (/Nope 10 Tf 0 g)", kAcroForm},
      {"no width", "/FT /Tx /Rect [0 0 0 20] /V (a)", kAcroForm},
      {"check box", "/FT /Btn /Rect [0 0 20 20] /V /Yes", kAcroForm},
  };
  for (const TCase& c : cases) {
    TFormFile file;
    file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) " + std::string(c.Keys) + " " + old + " >>")
        .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    TPDFStream* previous = file.store.NewStream("old", false);
    previous->SetObjectNumber(9, 0);
    file.objects[9] = previous;
    auto form = file.Form(c.AcroForm);
    EXPECT_FALSE(form->GetField(0)->UpdateAppearanceStream()) << c.Name;
    const auto* ap = As<TPDFDictionary>(file.objects[5])->GetValueAs<TPDFDictionary>("AP");
    ASSERT_NE(ap, nullptr) << c.Name;
    EXPECT_EQ(ap->Count(), 1) << c.Name;
    EXPECT_EQ(ap->GetValue("N")->Text(), "9 0 R") << c.Name;
    EXPECT_EQ(previous->GetDecodedData(), "old") << c.Name;
  }
}

// With NeedAppearances false the change rule rebuilds the appearance.
TEST(FieldAppearanceStreams, ChangeRuleRebuildsWhenViewersAreNotAsked) {
  TFormFile file;
  file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) /FT /Tx /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>")
      .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  auto form = file.Form("<< /Fields [5 0 R] /NeedAppearances false /DR << /Font << /Helv 6 0 R >> >> >>");
  TPDFField* field = form->GetField(0);
  field->SetValue(u"new");
  TPDFIndRef* ref = field->GetNormalAppearanceRef();
  ASSERT_NE(ref, nullptr);
  EXPECT_NE(As<TPDFStream>(ref->Resolve())->GetDecodedData().find("(new)Tj"), std::string::npos);
}

}  // namespace
}  // namespace zarvel
