// Values by type, radio and check-box states, choice selections, the change
// rule and the actions of a field.
#include <gtest/gtest.h>

#include <string>

#include "tests/forms/ZarvelFormFile.h"

namespace zarvel {
namespace {

using testing::TFormFile;

// A radio group (4) with widgets 5 (state A) and 6 (states B and, in its
// down appearance, A), a check box 7, a choice 8 with options.
void Fill(TFormFile& file, const std::string& choiceFlags) {
  file.Object(4, "<< /T (r) /FT /Btn /Ff 32768 /Kids [5 0 R 6 0 R] /V /Off >>")
      .Object(5, "<< /Parent 4 0 R /AS /Off /AP << /N << /A 10 0 R /Off 10 0 R >> >> >>")
      .Object(6, "<< /Parent 4 0 R /AS /Off /AP << /N << /B 10 0 R >> /D << /A 10 0 R >> >> >>")
      .Object(7, "<< /T (c) /FT /Btn /AP << /N << /Yes 10 0 R /Off 10 0 R >> >> >>")
      .Object(8, "<< /T (ch) /FT /Ch /Ff " + choiceFlags + " /Opt [(One) [(two) (Two)] (Three)] >>")
      .Object(10, "<< >>");
}

TEST(FieldValues, RadioStatesGoToEveryKidThatHasThem) {
  TFormFile file;
  Fill(file, "0");
  auto form = file.Form("<< /Fields [4 0 R 7 0 R 8 0 R] >>");
  TPDFField* radio = form->GetField(0);
  ASSERT_EQ(radio->GetSubCount(), 3);
  EXPECT_EQ(radio->GetSubName(1), "A");
  EXPECT_EQ(radio->GetSubKidIndex(1), 0);
  EXPECT_EQ(radio->GetSubName(2), "B");
  EXPECT_EQ(radio->GetSubKidIndex(2), 1);
  radio->SetValue(u"A");
  EXPECT_EQ(file.Key(5, "AS"), "/A");
  EXPECT_EQ(file.Key(6, "AS"), "/A");  // its D appearance holds A
  EXPECT_EQ(file.Key(4, "V"), "/A");
  EXPECT_EQ(file.Key(4, "AS"), "/A");
  radio->SetValue(u"B");
  EXPECT_EQ(file.Key(5, "AS"), "/Off");
  EXPECT_EQ(file.Key(6, "AS"), "/B");
  EXPECT_EQ(radio->GetValue(), u"B");
  // A check box without V reads Off.
  EXPECT_EQ(form->GetField(1)->GetValue(), u"Off");
}

struct TChoiceCase {
  const char* Name;
  const char* Flags;
  const char16_t* First;
  const char16_t* Second;
  const char* V;
  const char* I;
};

TEST(FieldValues, ChoiceSelections) {
  const TChoiceCase cases[] = {
      {"single", "0", u"Three", u"two", "(two)", "[ 1 ]"},
      // Typed in another case, the option is stored as the option spells it.
      {"single, folded case", "0", u"three", nullptr, "(Three)", "[ 2 ]"},
      {"single, a pair's export text", "0", u"TWO", nullptr, "(two)", "[ 1 ]"},
      {"multi-select keeps duplicates", "2097152", u"One", u"One", "[ (One) (One) ]", "[ 0 0 ]"},
      {"multi-select, folded case", "2097152", u"one", u"THREE", "[ (One) (Three) ]", "[ 0 2 ]"},
      {"editable, folded case", "393216", u"tHREE", nullptr, "(Three)", "[ 2 ]"},
      {"no option", "0", u"Zero", nullptr, "", ""},
      {"no option, editable", "262144", u"Zero", nullptr, "(Zero)", ""},
  };
  for (const TChoiceCase& c : cases) {
    TFormFile file;
    Fill(file, c.Flags);
    auto form = file.Form("<< /Fields [8 0 R] >>");
    TPDFField* choice = form->GetField(0);
    choice->SetValue(c.First);
    if (c.Second) choice->SetValue(c.Second);
    EXPECT_EQ(file.Key(8, "V"), c.V) << c.Name;
    EXPECT_EQ(file.Key(8, "I"), c.I) << c.Name;
  }
}

// Options that differ only in case: the one spelled as typed wins.
TEST(FieldValues, ChoiceTakesTheExactSpellingBeforeAnotherCase) {
  TFormFile file;
  file.Object(8, "<< /T (ch) /FT /Ch /Ff 0 /Opt [(a) (A)] >>");
  auto form = file.Form("<< /Fields [8 0 R] >>");
  TPDFField* choice = form->GetField(0);
  choice->SetValue(u"A");
  EXPECT_EQ(file.Key(8, "V"), "(A)");
  EXPECT_EQ(file.Key(8, "I"), "[ 1 ]");
  choice->SetValue(u"a");
  EXPECT_EQ(file.Key(8, "V"), "(a)");
  EXPECT_EQ(file.Key(8, "I"), "[ 0 ]");
}

TEST(FieldValues, DefaultValueTouchesDVOnly) {
  TFormFile file;
  Fill(file, "0");
  auto form = file.Form("<< /Fields [4 0 R 8 0 R] >>");
  form->GetField(0)->SetValue(u"A");
  form->GetField(1)->SetValue(u"One");
  form->GetField(0)->SetDefaultValue(u"B");
  form->GetField(1)->SetDefaultValue(u"Nothing");
  EXPECT_EQ(file.Key(5, "AS"), "/A");
  EXPECT_EQ(file.Key(4, "DV"), "/B");
  EXPECT_EQ(file.Key(8, "V"), "(One)");
  EXPECT_EQ(file.Key(8, "I"), "[ 0 ]");
  EXPECT_EQ(file.Key(8, "DV"), "(Nothing)");
}

TEST(FieldValues, ChangeRule) {
  TFormFile file;
  file.Object(5, "<< /T (t) /FT /Tx /AP << /N 10 0 R >> >>")
      .Object(6, "<< /T (c) /FT /Btn /AP << /N << /Yes 10 0 R >> >> >>")
      .Object(7, "<< /T (u) /FT /Tx /AP << /N 10 0 R >> >>")
      .Object(10, "<< >>");
  auto form = file.Form("<< /Fields [5 0 R 6 0 R 7 0 R] >>");
  form->GetField(0)->SetValue(u"x");
  EXPECT_EQ(file.acroForm->GetValue("NeedAppearances")->Text(), "true");
  EXPECT_EQ(file.Key(5, "AP"), "");
  form->GetField(1)->SetValue(u"Yes");
  EXPECT_NE(file.Key(6, "AP"), "");
  // While the library is asked to draw, appearances stay until it does.
  form->SetNeedAppearances(false);
  form->GetField(2)->SetValue(u"y");
  EXPECT_NE(file.Key(7, "AP"), "");
}

// In a form that has not said, an edit asks viewers to draw only when it
// took the field's appearance away; buttons with states and nodes keep
// theirs, and writing the flag for them would have viewers redraw them.
TEST(FieldValues, ChangeRuleAsksViewersOnlyForAppearancesItRemoved) {
  struct TCase {
    const char* Name;
    const char* Field;
    const char16_t* Value;
    bool Asks;
  };
  const TCase cases[] = {
      {"text", "/FT /Tx", u"x", true},
      {"push button", "/FT /Btn /Ff 65536", u"x", true},
      {"choice", "/FT /Ch /Opt [(a)]", u"a", true},
      {"signature", "/FT /Sig", u"x", true},
      {"check box", "/FT /Btn", u"Yes", false},
      {"radio group", "/FT /Btn /Ff 32768 /Kids [6 0 R]", u"Yes", false},
      {"node", "/Kids [6 0 R]", u"x", false},
      {"no type", "", u"x", false},
  };
  for (const TCase& c : cases) {
    TFormFile file;
    file.Object(5, std::string("<< /T (f) ") + c.Field + " /AP << /N << /Yes 10 0 R >> >> >>")
        .Object(6, "<< /Parent 5 0 R /FT /Tx /AP << /N << /Yes 10 0 R >> >> >>")
        .Object(10, "<< >>");
    auto form = file.Form("<< /Fields [5 0 R] >>");
    form->GetField(0)->SetValue(c.Value);
    form->GetField(0)->SetAnnotFlags(4);
    std::string need;
    form->GetNeedAppearances(need);
    EXPECT_EQ(need, c.Asks ? "true" : "") << c.Name;
    EXPECT_EQ(file.Key(5, "AP").empty(), c.Asks) << c.Name;
  }
}

TEST(FieldValues, ScriptsAndLinks) {
  TFormFile file;
  file.Object(5, "<< /T (t) /FT /Tx >>");
  auto form = file.Form("<< /Fields [5 0 R] >>");
  TPDFField* field = form->GetField(0);
  field->SetJavaScriptAction("U", u"app.alert(1)", 0);
  field->SetJavaScriptAction("K", u"k()", 2);
  EXPECT_EQ(field->GetJavaScript("U"), u"app.alert(1)");  // stored in A
  EXPECT_EQ(field->GetJavaScript("K"), u"k()");           // a Flate stream
  EXPECT_NE(file.Key(5, "A"), "");
  field->SetWebLinkAction("U", "https://example.org/");
  EXPECT_EQ(field->GetWebLink("U"), "https://example.org/");
  EXPECT_EQ(field->GetWebLink("X"), "");
}

TEST(FieldValues, MaxLenCutsTheValue) {
  TFormFile file;
  file.Object(5, "<< /T (t) /FT /Tx /V (abcdef) >>");
  auto form = file.Form("<< /Fields [5 0 R] >>");
  form->GetField(0)->SetMaxLen(3);
  EXPECT_EQ(form->GetField(0)->GetValue(), u"abc");
  EXPECT_EQ(form->GetField(0)->GetMaxLen(), 3);
}

TEST(FieldValues, RemovingAppearancesEndsOnKidsLoops) {
  TFormFile file;
  file.Object(4, "<< /T (a) /Kids [5 0 R] /AP << >> >>").Object(5, "<< /T (b) /FT /Tx /Kids [4 0 R] /AP << >> >>");
  auto form = file.Form("<< /Fields [4 0 R] >>");
  form->GetField(0)->RemoveAppearanceStream();
  EXPECT_EQ(file.Key(4, "AP"), "");
  EXPECT_EQ(file.Key(5, "AP"), "");
}

}  // namespace
}  // namespace zarvel
