// DA edits and reads: font, size and colour words, whole-word operators and
// the last colour operator deciding.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

// One DA edit: the field starts with Before, Edit runs on it, and After is what
// GetDefaultAppearance must then return.
struct TDaCase {
  const char* Name;
  const char* Before;  // the field's DA, "" for none
  std::function<void(TPDFField&)> Edit;
  const char* After;
};

TEST(FieldAppearance, Edits) {
  const TDaCase cases[] = {
      {"red over gray", "/Helv 0 Tf 0 g", [](TPDFField& f) { f.SetColor(1, 0, 0); }, "/Helv 0 Tf 1 0 0 rg"},
      {"rgb thirds", "/Helv 12 Tf 0 0 0 rg", [](TPDFField& f) { f.SetColor(1, 0.5, 0.3333333); },
       "/Helv 12 Tf 1 0.5 0.333 rg"},
      {"cmyk over rgb", "/Helv 12 Tf 0 0 0 rg", [](TPDFField& f) { f.SetColorCMYK(0, 1, 0, 0.25); },
       "/Helv 12 Tf 0 1 0 0.25 k"},
      {"separation", "/Helv 12 Tf 0 g", [](TPDFField& f) { f.SetColorSep("CS0", 0.5); },
       "/Helv 12 Tf /CS0 cs 0.5 scn"},
      {"separation replaced", "/Helv 12 Tf /CS0 cs 0.5 scn", [](TPDFField& f) { f.SetColor(0, 0, 1); },
       "/Helv 12 Tf 0 0 1 rg"},
      {"colour on empty DA", "", [](TPDFField& f) { f.SetColor(0, 1, 0); }, "/F1 0 Tf 0 1 0 rg"},
      {"size replaced", "/Helv 0 Tf 0 g", [](TPDFField& f) { f.SetTextSize(12.5); }, "/Helv 12.5 Tf 0 g"},
      {"size on empty DA", "", [](TPDFField& f) { f.SetTextSize(12); }, "/F1 12 Tf 0 0 0 rg"},
      {"size without Tf", "0 g", [](TPDFField& f) { f.SetTextSize(9); }, "0 g /F1 9 Tf"},
      {"font replaced", "/Helv 10 Tf 0 g", [](TPDFField& f) { f.SetFont(2); }, "/F2 10 Tf 0 g"},
      {"font without Tf", "0 g", [](TPDFField& f) { f.SetFont(1); }, "0 g /F1 0 Tf"},
      {"font on empty DA", "", [](TPDFField& f) { f.SetFont(1); }, "/F1 0 Tf 0 0 0 rg"},
      {"standard font", "/F1 8 Tf 0 g", [](TPDFField& f) { f.SetStandardFont(13); }, "/ZaDb 8 Tf 0 g"},
      {"standard font out of range", "/F1 8 Tf 0 g", [](TPDFField& f) { f.SetStandardFont(99); },
       "/Helv 8 Tf 0 g"},
      // A font resource named like an operator's letters is no colour.
      {"font named Book", "/Book 9 Tf 0 g", [](TPDFField& f) { f.SetColor(1, 1, 1); }, "/Book 9 Tf 1 1 1 rg"},
  };
  for (const TDaCase& c : cases) {
    TFormFile file;
    // The /DA key is written only when Before is non-empty, so the empty cases test a field with
    // no DA at all.
    file.Object(5, std::string("<< /T (t) /FT /Tx ") + (*c.Before ? std::string("/DA (") + c.Before + ")" : "") +
                       " >>")
        .Object(6, "<< /Type /Font /BaseFont /Helvetica >>")
        .Object(7, "<< /Type /Font /BaseFont /Courier >>");
    // DR names Helvetica F1 and Courier F2; SetFont(n) writes /Fn, and an empty DA gets /F1 with
    // size 0 and black rg.
    auto form = file.Form("<< /Fields [5 0 R] /DR << /Font << /F1 6 0 R /F2 7 0 R >> >> >>");
    TPDFField* field = form->GetField(0);
    c.Edit(*field);
    // The cases show values written to at most three decimals (0.3333333 becomes 0.333), and a new
    // colour operator replacing the old one whatever its kind.
    EXPECT_EQ(field->GetDefaultAppearance(), c.After) << c.Name;
  }
}

struct TReadCase {
  const char* Da;
  double Size;
  const char* Font;
  const char* Space;
  // GetColor(1) and GetColor(2) are the first two components; gray and separation repeat their one
  // value in both.
  double C1, C2;
};

TEST(FieldAppearance, Reads) {
  const TReadCase cases[] = {
      {"/Helv 12 Tf 1 0.5 0 rg", 12, "Helv", "DeviceRGB", 1, 0.5},
      {"/Helv 12 Tf 0.1 0.2 0.3 0.4 k", 12, "Helv", "DeviceCMYK", 0.1, 0.2},
      {"/Helv 0 Tf 0.5 g", 0, "Helv", "DeviceGray", 0.5, 0.5},
      {"/Helv 7 Tf /CS1 cs 0.25 scn", 7, "Helv", "Separation: /CS1", 0.25, 0.25},
      // The last colour operator decides; /Regular and /Book are names.
      {"0 g /Regular 9 Tf 1 0 0 rg", 9, "Regular", "DeviceRGB", 1, 0},
      {"/Book 9 Tf", 9, "Book", "", 0, 0},
      {"", 0, "", "", 0, 0},
      {"garbage Tf", 0, "", "", 0, 0},
  };
  for (const TReadCase& c : cases) {
    TFormFile file;
    file.Object(5, std::string("<< /T (t) /FT /Tx /DA (") + c.Da + ") >>");
    // The form has no DR, so the reads rest on the DA text alone.
    auto form = file.Form("<< /Fields [5 0 R] >>");
    const TPDFField* field = form->GetField(0);
    EXPECT_EQ(field->GetTextSize(), c.Size) << c.Da;
    EXPECT_EQ(field->GetFontResourceName(), c.Font) << c.Da;
    // The space is named by the last colour operator in DA; DA with no colour operator, or none
    // parseable, reports an empty space and zero components.
    EXPECT_EQ(field->GetTextColorSpace(), c.Space) << c.Da;
    EXPECT_DOUBLE_EQ(field->GetColor(1), c.C1) << c.Da;
    EXPECT_DOUBLE_EQ(field->GetColor(2), c.C2) << c.Da;
  }
}

TEST(FieldAppearance, InheritedDAIsReadButWrittenToTheFieldOnly) {
  TFormFile file;
  // The kid, object 5, has no DA of its own and inherits from its parent, object 4.
  file.Object(4, "<< /T (p) /Kids [5 0 R] /DA (/Helv 11 Tf 0 g) >>").Object(5, "<< /T (k) /FT /Tx /Parent 4 0 R >>");
  auto form = file.Form("<< /Fields [4 0 R] /DA (/Cour 5 Tf 0 g) >>");
  TPDFField* kid = form->GetField(1);
  // The parent's size 11 is read, not the form-level size 5.
  EXPECT_EQ(kid->GetTextSize(), 11);
  kid->SetTextSize(14);
  // The edit is written as a DA on the kid, built from the inherited text; the parent and the form
  // keep theirs.
  EXPECT_EQ(file.Key(5, "DA"), "(/Helv 14 Tf 0 g)");
  EXPECT_EQ(file.Key(4, "DA"), "(/Helv 11 Tf 0 g)");
  EXPECT_EQ(file.acroForm->GetValue("DA")->Text(), "(/Cour 5 Tf 0 g)");
}

TEST(FieldAppearance, StandardNamesMissingFromDRAreMadeAndEntered) {
  TFormFile file;
  file.Object(5, "<< /T (t) /FT /Tx /DA (/ZaDb 0 Tf 0 g) >>").Object(9, "<< /Type /Font /BaseFont /ZapfDingbats >>");
  auto form = file.Form("<< /Fields [5 0 R] >>");
  int32_t asked = -1;
  // With no DR, ZaDb is not found, and the form asks this callback for standard font 13, the same
  // index SetStandardFont(13) maps to ZaDb.
  form->OnAddStandardFont = [&](int32_t index) {
    asked = index;
    return file.store.NewIndRef(9, 0);
  };
  ASSERT_NE(form->GetField(0)->GetFontResource(), nullptr);
  EXPECT_EQ(asked, 13);
  // The returned reference is entered in DR under the name the DA used.
  EXPECT_EQ(form->GetFormFontBaseFont("ZaDb"), "ZapfDingbats");
  // A name that is no standard font is not made, so the lookup stays null.
  EXPECT_EQ(form->GetFontResource("Nothing"), nullptr);
}

}  // namespace
}  // namespace zarvel
