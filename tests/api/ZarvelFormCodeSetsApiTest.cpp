// The form family's code sets ({FormFieldType}, {FormBorderStyle}, ... in
// the export table) held against the exports that take or give them: each
// listed code does what its name says, and where a description says other
// codes are refused or read as another, they are.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "api/ZarvelCodeSets.h"

namespace {

using zarvel::TCode;
using zarvel::TCodeSet;
using zarvel::UnlistedCodes;
using zarvel::testing::Result;
using zarvel::testing::TLibrary;

const TCodeSet& Set(std::string_view name) {
  if (const TCodeSet* set = zarvel::FindCodeSet(name)) return *set;
  ADD_FAILURE() << "no code set " << name;
  static const TCodeSet kEmpty{};
  return kEmpty;
}

int32_t Code(std::string_view set, std::string_view name) {
  for (const TCode& code : Set(set).Codes)
    if (code.Name == name) return code.Value;
  ADD_FAILURE() << set << " has no " << name;
  return -1;
}


// A text field 200 x 20 points on the selected page of a fresh instance.
int32_t TextField(int32_t id) {
  const int32_t field = ZarvelNewFormField(id, "text", Code("FormFieldType", "Text"));
  EXPECT_EQ(ZarvelSetFormFieldBounds(id, field, 100, 700, 200, 20), 1);
  return field;
}

TEST(FormCodeSets, NewFieldsReportTheTypeTheyWereMadeAs) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t node = Code("FormFieldType", "Node");
  for (const TCode& type : Set("FormFieldType").Codes) {
    if (type.Value == Code("FormFieldType", "Other")) continue;
    const int32_t field = ZarvelNewFormField(id, std::string(type.Name).c_str(), type.Value);
    ASSERT_GT(field, 0) << type.Name;
    EXPECT_EQ(ZarvelGetFormFieldType(id, field), type.Value) << type.Name;
  }
  // A node is one from the start, before and after its first kid.
  const int32_t parent = ZarvelNewFormField(id, "parent", node);
  EXPECT_EQ(ZarvelGetFormFieldType(id, parent), node);
  ASSERT_GT(ZarvelNewChildFormField(id, parent, "kid", Code("FormFieldType", "Text")), 0);
  EXPECT_EQ(ZarvelGetFormFieldType(id, parent), node);
  for (const int32_t value : UnlistedCodes(Set("FormFieldType")))
    EXPECT_EQ(ZarvelNewFormField(id, "x", value), 0) << value;
  EXPECT_EQ(ZarvelNewFormField(id, "x", Code("FormFieldType", "Other")), 0);
}

// Each text switch reads the field flag of its name, and only that one.
TEST(FormCodeSets, TextSwitchesReadTheFieldFlagsOfTheirNames) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  const TCodeSet& switches = Set("FormTextFlag");
  for (const TCode& on : switches.Codes) {
    ASSERT_EQ(ZarvelSetFormFieldFlags(id, field, Code("FormFieldFlag", on.Name)), 1);
    for (const TCode& asked : switches.Codes)
      EXPECT_EQ(ZarvelGetFormFieldTextFlags(id, field, asked.Value), asked.Value == on.Value ? 1 : 0)
          << on.Name << " set, " << asked.Name << " read";
  }
  ASSERT_EQ(ZarvelSetFormFieldFlags(id, field, -1), 1);
  for (const int32_t value : UnlistedCodes(switches))
    EXPECT_EQ(ZarvelGetFormFieldTextFlags(id, field, value), 0) << value;
}

// SetFormFieldTextFlags takes its five switches in the order of the list
// (multiline, password, file select, do not spell check, do not scroll):
// switch k alone on sets the flag GetFormFieldTextFlags reads for k, and
// 1 on the last two turns spell checking and scrolling off.
TEST(FormCodeSets, TextSwitchesAreSetInTheOrderOfTheirList) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  const TCodeSet& switches = Set("FormTextFlag");
  const int32_t comb = Code("FormTextFlag", "Comb");
  for (const TCode& on : switches.Codes) {
    if (on.Value == comb) continue;  // not one of the setter's switches
    int32_t args[5] = {0, 0, 0, 0, 0};
    ASSERT_GE(on.Value, 1);
    ASSERT_LE(on.Value, 5);
    args[on.Value - 1] = 1;
    ASSERT_EQ(ZarvelSetFormFieldTextFlags(id, field, args[0], args[1], args[2], args[3], args[4]), 1);
    EXPECT_EQ(ZarvelGetFormFieldFlags(id, field), Code("FormFieldFlag", on.Name)) << on.Name;
    for (const TCode& asked : switches.Codes)
      EXPECT_EQ(ZarvelGetFormFieldTextFlags(id, field, asked.Value), asked.Value == on.Value ? 1 : 0)
          << on.Name << " set, " << asked.Name << " read";
  }
  EXPECT_EQ(Code("FormFieldFlag", "DoNotSpellCheck"), 1 << 22);
  EXPECT_EQ(Code("FormFieldFlag", "DoNotScroll"), 1 << 23);
}

TEST(FormCodeSets, FieldFlagsTheFormActsOnAreTheListedBits) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  const int32_t flags = Code("FormFieldFlag", "ReadOnly") | Code("FormFieldFlag", "Combo") |
                        Code("FormFieldFlag", "Comb");
  ASSERT_EQ(ZarvelSetFormFieldFlags(id, field, flags), 1);
  EXPECT_EQ(ZarvelGetFormFieldFlags(id, field), flags);
  EXPECT_EQ(ZarvelGetFormFieldReadOnly(id, field), 1);
  EXPECT_EQ(ZarvelGetFormFieldChoiceType(id, field), 2);
  EXPECT_EQ(ZarvelGetFormFieldComb(id, field), 1);
}

// Shown on screen and printed as the group note's reading of the widget's
// annotation flags says: Hidden and NoView hide it, Print prints it.
TEST(FormCodeSets, AnnotationFlagsDecideVisibleAndPrintable) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  const int32_t hidden = Code("FormAnnotFlag", "Hidden"), print = Code("FormAnnotFlag", "Print");
  const int32_t noView = Code("FormAnnotFlag", "NoView");
  for (const TCode& flag : Set("FormAnnotFlag").Codes) {
    ASSERT_EQ(ZarvelSetFormFieldAnnotFlags(id, field, flag.Value), 1);
    EXPECT_EQ(ZarvelGetFormFieldAnnotFlags(id, field), flag.Value);
    EXPECT_EQ(ZarvelGetFormFieldVisible(id, field), flag.Value == hidden || flag.Value == noView ? 0 : 1) << flag.Name;
    EXPECT_EQ(ZarvelGetFormFieldPrintable(id, field), flag.Value == print ? 1 : 0) << flag.Name;
  }
  // The switches change these three bits and keep the others.
  const int32_t locked = Code("FormAnnotFlag", "Locked");
  ASSERT_EQ(ZarvelSetFormFieldAnnotFlags(id, field, locked), 1);
  ASSERT_EQ(ZarvelSetFormFieldVisible(id, field, 0), 1);
  ASSERT_EQ(ZarvelSetFormFieldPrintable(id, field, 0), 1);
  EXPECT_EQ(ZarvelGetFormFieldAnnotFlags(id, field), locked | hidden | noView);
  ASSERT_EQ(ZarvelSetFormFieldPrintable(id, field, 1), 1);
  EXPECT_EQ(ZarvelGetFormFieldAnnotFlags(id, field), locked | print | noView);
  EXPECT_EQ(ZarvelGetFormFieldPrintable(id, field), 1);
}

TEST(FormCodeSets, AlignmentsAreTakenAndReadBackOthersRefused) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  for (const TCode& alignment : Set("FormFieldAlignment").Codes) {
    EXPECT_EQ(ZarvelSetFormFieldAlignment(id, field, alignment.Value), 1) << alignment.Name;
    EXPECT_EQ(ZarvelGetFormFieldAlignment(id, field), alignment.Value) << alignment.Name;
  }
  for (const int32_t value : UnlistedCodes(Set("FormFieldAlignment")))
    EXPECT_EQ(ZarvelSetFormFieldAlignment(id, field, value), 0) << value;
}

// The PDF name a code's meaning ends in: "dashed, D" gives "D".
std::string WrittenName(const TCode& code) { return std::string(code.Meaning.substr(code.Meaning.rfind(", ") + 2)); }

// The saved document of an instance.
std::string Saved(int32_t id) { return Result(id, ZarvelSaveToString(id)); }

// Styles are written as the names their meanings give and read back as set;
// a code outside the list is written as the first.
TEST(FormCodeSets, BorderStylesReadBackOthersAreSolid) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  for (const TCode& style : Set("FormBorderStyle").Codes) {
    ASSERT_EQ(ZarvelSetFormFieldBorderStyle(id, field, 2, style.Value, 3, 4), 1);
    EXPECT_EQ(ZarvelGetFormFieldBorderStyle(id, field), style.Value) << style.Name;
    EXPECT_NE(Saved(id).find("/S /" + WrittenName(style) + "\n"), std::string::npos) << style.Name;
  }
  for (const int32_t value : UnlistedCodes(Set("FormBorderStyle"))) {
    ASSERT_EQ(ZarvelSetFormFieldBorderStyle(id, field, 2, value, 3, 4), 1);
    EXPECT_EQ(ZarvelGetFormFieldBorderStyle(id, field), Code("FormBorderStyle", "Solid")) << value;
  }
}

// Highlight modes and the icon's scaling are written as the names their
// meanings give; other codes as the first.
TEST(FormCodeSets, HighlightAndIconScalingWriteTheNamesOfTheirMeanings) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t button = ZarvelNewFormField(id, "button", Code("FormFieldType", "PushButton"));
  for (const TCode& mode : Set("FormHighlightMode").Codes) {
    ASSERT_EQ(ZarvelSetFormFieldHighlightMode(id, button, mode.Value), 1);
    EXPECT_NE(Saved(id).find("/H /" + WrittenName(mode) + "\n"), std::string::npos) << mode.Name;
  }
  ASSERT_EQ(ZarvelSetFormFieldHighlightMode(id, button, UnlistedCodes(Set("FormHighlightMode")).back()), 1);
  EXPECT_NE(Saved(id).find("/H /" + WrittenName(Set("FormHighlightMode").Codes.front()) + "\n"), std::string::npos);
  for (const TCode& scale : Set("FormIconScale").Codes)
    for (const TCode& type : Set("FormIconScaleType").Codes) {
      ASSERT_EQ(ZarvelSetFormFieldIconStyle(id, button, 0, scale.Value, type.Value, 50, 50), 1);
      const std::string saved = Saved(id);
      EXPECT_NE(saved.find("/SW /" + WrittenName(scale) + "\n"), std::string::npos) << scale.Name;
      EXPECT_NE(saved.find("/S /" + WrittenName(type) + "\n"), std::string::npos) << type.Name;
    }
}

TEST(FormCodeSets, BorderPropertiesAndEdgesReadTheValuesOfTheirNames) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  ASSERT_EQ(ZarvelSetFormFieldBorderStyle(id, field, 2, Code("FormBorderStyle", "Dashed"), 3, 4), 1);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBorderProperty(id, field, Code("FormBorderProperty", "Width")), 2);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBorderProperty(id, field, Code("FormBorderProperty", "DashOn")), 3);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBorderProperty(id, field, Code("FormBorderProperty", "DashOff")), 4);
  for (const int32_t value : UnlistedCodes(Set("FormBorderProperty")))
    EXPECT_EQ(ZarvelGetFormFieldBorderProperty(id, field, value), 0.0) << value;

  ASSERT_EQ(ZarvelSetFormFieldBounds(id, field, 10, 700, 30, 40), 1);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, Code("FormFieldEdge", "Left")), 10);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, Code("FormFieldEdge", "Top")), 700);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, Code("FormFieldEdge", "Width")), 30);
  EXPECT_DOUBLE_EQ(ZarvelGetFormFieldBound(id, field, Code("FormFieldEdge", "Height")), 40);
  for (const int32_t value : UnlistedCodes(Set("FormFieldEdge")))
    EXPECT_EQ(ZarvelGetFormFieldBound(id, field, value), 0.0) << value;
}

// A field given a standard font by number shows the font the list names.
TEST(FormCodeSets, StandardFontsGiveTheFontsTheirNumbersName) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t field = TextField(id);
  for (const TCode& font : Set("StandardFont").Codes) {
    ASSERT_EQ(ZarvelSetFormFieldStandardFont(id, field, font.Value), 1) << font.Name;
    EXPECT_EQ(Result(id, ZarvelGetFormFieldFontName(id, field)), font.Meaning);
  }
  for (const int32_t value : UnlistedCodes(Set("StandardFont")))
    EXPECT_EQ(ZarvelSetFormFieldStandardFont(id, field, value), 0) << value;
}

TEST(FormCodeSets, CheckStylesAndPositionsAreTakenOthersRefused) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t box = ZarvelNewFormField(id, "box", Code("FormFieldType", "CheckBox"));
  ASSERT_EQ(ZarvelSetFormFieldBounds(id, box, 100, 700, 20, 20), 1);
  const int32_t firstPosition = Set("FormCheckPosition").Codes.front().Value;
  const int32_t firstStyle = Set("FormCheckStyle").Codes.front().Value;
  for (const TCode& style : Set("FormCheckStyle").Codes)
    for (const TCode& position : Set("FormCheckPosition").Codes)
      EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, box, style.Value, position.Value), 1)
          << style.Name << " " << position.Name;
  for (const int32_t value : UnlistedCodes(Set("FormCheckStyle")))
    EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, box, value, firstPosition), 0) << value;
  for (const int32_t value : UnlistedCodes(Set("FormCheckPosition")))
    EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, box, firstStyle, value), 0) << value;
}

TEST(FormCodeSets, IconTypesAreTakenOthersRefused) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelNewPage(id), 2);
  const int32_t captured = ZarvelCapturePage(id, 2);
  ASSERT_NE(captured, 0);
  const int32_t button = ZarvelNewFormField(id, "button", Code("FormFieldType", "PushButton"));
  for (const TCode& icon : Set("FormIconType").Codes)
    EXPECT_EQ(ZarvelSetFormFieldIcon(id, button, icon.Value, captured), 1) << icon.Name;
  for (const int32_t value : UnlistedCodes(Set("FormIconType")))
    EXPECT_EQ(ZarvelSetFormFieldIcon(id, button, value, captured), 0) << value;
}

// The XFA codes write the attribute values their names are, into a template
// packet given to a new form.
TEST(FormCodeSets, XFACodesWriteTheValuesTheirNamesAre) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_GT(ZarvelNewFormField(id, "acro", Code("FormFieldType", "Text")), 0);
  const std::string xfaTemplate =
      "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\">"
      "<field name=\"f1\"><ui><textEdit/></ui></field></subform></template>";
  ASSERT_EQ(ZarvelSetXFAFormFieldValue(id, "setxfa:template", xfaTemplate.c_str()), 1);
  const auto written = [id] { return Result(id, ZarvelGetXFAFormFieldValue(id, "getxfa:template")); };
  for (const TCode& access : Set("XFAAccess").Codes) {
    ASSERT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.f1", access.Value), 1) << access.Name;
    EXPECT_NE(written().find("access=\"" + std::string(access.Name) + "\""), std::string::npos) << written();
  }
  for (const TCode& presence : Set("XFAPresence").Codes) {
    ASSERT_EQ(ZarvelSetXFAFormFieldBorderPresence(id, "form1.f1", presence.Value), 1) << presence.Name;
    EXPECT_NE(written().find("presence=\"" + std::string(presence.Name) + "\""), std::string::npos) << written();
  }
  const std::string before = written();
  for (const int32_t value : UnlistedCodes(Set("XFAAccess")))
    EXPECT_EQ(ZarvelSetXFAFormFieldAccess(id, "form1.f1", value), 0) << value;
  for (const int32_t value : UnlistedCodes(Set("XFAPresence")))
    EXPECT_EQ(ZarvelSetXFAFormFieldBorderPresence(id, "form1.f1", value), 0) << value;
  EXPECT_EQ(written(), before);
}

}  // namespace
