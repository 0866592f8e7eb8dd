// Normal appearances: the content written for the edge cases of layout
// (automatic size, comb and password, rotation, bevelled borders, line
// breaks), the value in the codes of the font's own encoding, Helvetica
// for a field whose font cannot be had, and the appearance left alone when
// it cannot be built.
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

constexpr const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

TBuilt Build(std::string_view keys, std::string_view acroForm = kAcroForm, std::string_view font = kHelvetica) {
  TFormFile file;
  file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) " + std::string(keys) + " >>").Object(6, font);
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

// The value is written in the codes of the DR font's own encoding; what
// the font cannot show is left out of the appearance, never out of V.
TEST(FieldAppearanceStreams, ValueInTheFontsOwnCodes) {
  struct TCase {
    const char* Name;
    const char* Font;
    const char* Keys;
    std::string Present;
  };
  // "Zoë 42 €" and "€", line end, "ë".
  const std::string value = "/V <FEFF005A006F00EB002000340032002020AC>";
  const std::string lines = "/V <FEFF20AC000D000A00EB> /Ff 4096";
  const std::string pdfDoc =
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [128 /bullet 160 /Euro 235 "
      "/edieresis] >> >>";
  const TCase cases[] = {
      {"WinAnsiEncoding", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       "/V <FEFF20AC03A900E9>", "(\x80\xE9)Tj"},
      {"StandardEncoding of a standard font", kHelvetica, value.c_str(), "(Zo 42 )Tj"},
      {"PDFDocEncoding Differences", pdfDoc.c_str(), value.c_str(), "(Zo\xEB 42 \xA0)Tj"},
      {"lines keep their breaks", pdfDoc.c_str(), lines.c_str(), "(\xA0)'\n(\xEB)'"},
      {"MacRomanEncoding TrueType",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /MacRomanEncoding /FirstChar 32 /LastChar 255 "
       "/Widths [500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 "
       "500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 "
       "500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 "
       "500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 "
       "500 500 500 500 500 500 500 500 500 500 500 500] /FontDescriptor << /Flags 32 /Ascent 900 /Descent -200 "
       "/FontBBox [0 -200 1000 900] >> >>",
       value.c_str(), "(Zo\x91 42 )Tj"},
  };
  for (const TCase& c : cases) {
    TFormFile file;
    file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) /FT /Tx /Rect [0 0 200 40] /DA (/Helv 10 Tf 0 g) " +
                       std::string(c.Keys) + " >>")
        .Object(6, c.Font);
    auto form = file.Form(kAcroForm);
    TPDFField* field = form->GetField(0);
    const std::string before = file.Key(5, "V");
    ASSERT_TRUE(field->UpdateAppearanceStream()) << c.Name;
    const auto* n = field->Dictionary->GetValueAs<TPDFDictionary>("AP")->GetValueAs<TPDFStream>("N");
    ASSERT_NE(n, nullptr) << c.Name;
    const std::string content = n->GetDecodedData();
    EXPECT_NE(content.find(c.Present), std::string::npos) << c.Name << "\n" << content;
    EXPECT_EQ(file.Key(5, "V"), before) << c.Name;
  }
}

// Comb cells are laid out by the widths of the codes drawn: a Euro at A0
// through Differences is as wide as the digits, so both cells centre alike.
TEST(FieldAppearanceStreams, CombCellsUseTheWidthsOfTheCodes) {
  const TBuilt built =
      Build("/FT /Tx /Rect [0 0 100 20] /V <FEFF20AC0034> /Ff 16777216 /MaxLen 2 /DA (/Helv 10 Tf 0 g)", kAcroForm,
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [160 /Euro] >> >>");
  ASSERT_TRUE(built.Updated);
  EXPECT_NE(built.Content.find("1 0 0 1 23.22 6.47 Tm\n(\xA0)Tj"), std::string::npos) << built.Content;
  EXPECT_NE(built.Content.find("1 0 0 1 71.22 6.47 Tm\n(4)Tj"), std::string::npos) << built.Content;
}

// Readers show a field whose font cannot be had in Helvetica: so does the
// appearance, with Helvetica entered in DR under "Helv" (or the next free
// name when "Helv" holds no font). The field's DA is left as it is.
TEST(FieldAppearanceStreams, MissingFontFallsBackToHelvetica) {
  struct TCase {
    const char* Name;
    const char* DA;
    const char* AcroForm;
    const char* Resource;  // the name the appearance uses
    int32_t FontsAfter;    // DR fonts after the update
    bool Made;             // a Helvetica of our own, over WinAnsiEncoding
  };
  const TCase cases[] = {
      {"DA names no font", "(0 0 1 rg)", "<< /Fields [5 0 R] /DR << /Font << /F1 7 0 R >> >> >>", "Helv", 2, true},
      {"font missing from DR", "(/Nope 10 Tf 0 g)", "<< /Fields [5 0 R] /DR << /Font << /F1 7 0 R >> >> >>", "Helv",
       2, true},
      {"DR without fonts", "(/Arial 10 Tf 0 g)", "<< /Fields [5 0 R] /DR << >> >>", "Helv", 1, true},
      {"no DR", "(/Helv 10 Tf 0 g)", "<< /Fields [5 0 R] >>", "Helv", 1, true},
      {"DR's Helv is no font", "(/Helv 10 Tf 0 g)", "<< /Fields [5 0 R] /DR << /Font << /Helv 99 0 R >> >> >>",
       "Helv1", 2, true},
      // DR's own Helv, without Encoding: StandardEncoding has no e-dieresis.
      {"DR's Helv serves", "(/Nope 10 Tf 0 g)", kAcroForm, "Helv", 1, false},
  };
  for (const TCase& c : cases) {
    TFormFile file;
    file.Object(5, "<< /Type /Annot /Subtype /Widget /T (f) /FT /Tx /Rect [0 0 100 20] /V <FEFF005A006F00EB> /DA " +
                       std::string(c.DA) + " /AP << /N 9 0 R >> >>")
        .Object(6, kHelvetica)
        .Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    TPDFStream* previous = file.store.NewStream("(OLD) Tj", false);
    previous->SetObjectNumber(9, 0);
    file.objects[9] = previous;
    auto form = file.Form(c.AcroForm);
    TPDFField* field = form->GetField(0);
    ASSERT_TRUE(field->UpdateAppearanceStream()) << c.Name;
    const std::string content = previous->GetDecodedData();
    EXPECT_EQ(content.find("OLD"), std::string::npos) << c.Name;
    EXPECT_NE(content.find("/" + std::string(c.Resource) + " "), std::string::npos) << c.Name << "\n" << content;
    EXPECT_NE(content.find(c.Made ? "(Zo\xEB)" : "(Zo)"), std::string::npos) << c.Name << "\n" << content;
    EXPECT_EQ(file.Key(5, "DA"), c.DA) << c.Name;
    EXPECT_EQ(file.Key(5, "V"), "<FEFF005A006F00EB>") << c.Name;
    EXPECT_EQ(form->FormFontCount(), c.FontsAfter) << c.Name;
    EXPECT_EQ(form->GetFormFontBaseFont(c.Resource), "Helvetica") << c.Name;
    TPDFIndRef* ref = form->GetFontResource(c.Resource);
    ASSERT_NE(ref, nullptr) << c.Name;
    if (c.Made) {
      EXPECT_EQ(As<TPDFDictionary>(ref->Resolve())->GetValue("Encoding")->Text(), "/WinAnsiEncoding");
    }
    // Drawn again the same font serves.
    ASSERT_TRUE(field->UpdateAppearanceStream()) << c.Name;
    EXPECT_EQ(form->FormFontCount(), c.FontsAfter) << c.Name;
  }
}

TEST(FieldAppearanceStreams, UnbuildableAppearanceIsLeftAsItWas) {
  const std::string old = "/AP << /N 9 0 R >>";
  struct TCase {
    const char* Name;
    const char* Keys;
    const char* AcroForm;
  };
  const TCase cases[] = {
      {"no width", "/FT /Tx /Rect [0 0 0 20] /V (a)", kAcroForm},
      {"check box", "/FT /Btn /Rect [0 0 20 20] /V /Yes", kAcroForm},
      // A signer's visible mark is not drawn over for a font it never uses.
      {"signature without its font", "/FT /Sig /Rect [0 0 100 20] /DA (/Nope 10 Tf 0 g)", kAcroForm},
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
