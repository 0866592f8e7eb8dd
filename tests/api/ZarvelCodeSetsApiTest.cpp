// The option codes the header's descriptions list ({SetName} in the export
// table) held against the exports that take them: every listed code is
// accepted, and where a description says the rest are refused, the values
// around and between the listed ones are refused. Some cases also read the
// code's meaning back (the standard font's name, the cell alignment).
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "api/ZarvelCodeSets.h"

namespace {

using zarvel::TCode;
using zarvel::TCodeSet;
using zarvel::testing::BufferArgument;
using zarvel::testing::Result;
using zarvel::testing::TLibrary;

const TCodeSet* FindSet(std::string_view name) {
  for (const TCodeSet& set : zarvel::CodeSets())
    if (set.Name == name) return &set;
  return nullptr;
}

// A 2 x 2 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::string SmallBitmap() {
  std::string bmp = "BM";
  const auto le32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  const auto le16 = [&bmp](uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  le32(14 + 40 + 16);
  le32(0);
  le32(14 + 40);
  le32(40);
  le32(2);
  le32(2);
  le16(1);
  le16(24);
  le32(0);
  le32(16);
  le32(2835);
  le32(2835);
  le32(0);
  le32(0);
  for (int row = 0; row < 2; ++row) bmp += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
  return bmp;
}

// One export taking the codes of a set: Accepts runs it on a fresh instance
// with one page and tells whether the code was taken.
struct TCodeCase {
  std::string_view SetName;
  bool OthersRefused;
  std::function<bool(int32_t id, int32_t code)> Accepts;
};

bool DrawsBox(int32_t id, int32_t code) { return ZarvelDrawTextBox(id, 50, 700, 300, 100, "Boxed", code) > 0; }
bool FitsBox(int32_t id, int32_t code) { return ZarvelFitTextBox(id, 50, 700, 300, 100, "Fitted", code) == 1; }
bool DrawsArc(int32_t id, int32_t code) { return ZarvelDrawTextArc(id, 300, 400, 100, 0, "Arc", code) == 1; }

bool ReadsPageText(int32_t id, int32_t code) {
  ZarvelDrawText(id, 100, 700, "Readable");
  return Result(id, ZarvelGetPageText(id, code)).find("Readable") != std::string::npos;
}

bool FitsImage(int32_t id, int32_t hAlign, int32_t vAlign, int32_t rotate) {
  const std::string bmp = SmallBitmap();
  if (ZarvelAddImageFromString(id, BufferArgument(id, bmp), 0) == 0) return false;
  return ZarvelFitImage(id, 100, 700, 200, 100, hAlign, vAlign, rotate) == 1;
}

bool AlignsCell(int32_t id, int32_t code) {
  const int32_t table = ZarvelCreateTable(id, 2, 2);
  return ZarvelSetTableCellAlignment(id, table, 1, 1, 2, 2, code) == 1 &&
         ZarvelGetTableCellIntProperty(id, table, 2, 2, 201) == code;
}

bool SetsTableSide(int32_t id, int32_t code) {
  const int32_t table = ZarvelCreateTable(id, 1, 1);
  return ZarvelSetTableBorderWidth(id, table, code, 2) == 1 &&
         ZarvelSetTableCellPadding(id, table, 1, 1, 1, 1, code, 3) == 1;
}

bool AddsStandardFont(int32_t id, int32_t code) {
  if (ZarvelAddStandardFont(id, code) == 0) return false;
  const TCodeSet* fonts = FindSet("StandardFont");
  const auto listed = std::find_if(fonts->Codes.begin(), fonts->Codes.end(),
                                   [code](const TCode& entry) { return entry.Value == code; });
  // The description's name of the font is the one the document gets.
  EXPECT_EQ(Result(id, ZarvelFontName(id)), listed->Meaning);
  return true;
}

bool ReadsBack(int32_t code, const std::function<void(int32_t)>& set, const std::function<int32_t()>& get) {
  set(code);
  return get() == code;
}

const TCodeCase kCases[] = {
    {"TextBoxOptions", true, DrawsBox},
    {"FitTextBoxOptions", true, FitsBox},
    {"TextArcOptions", true, DrawsArc},
    {"PageTextOptions", true, ReadsPageText},
    {"StandardFont", true, AddsStandardFont},
    {"CJKFont", true, [](int32_t id, int32_t code) { return ZarvelAddCJKFont(id, code) != 0; }},
    {"Kerning", true, [](int32_t id, int32_t code) { return ZarvelUseKerning(id, code) == 1; }},
    {"FontEncoding", true,
     [](int32_t id, int32_t code) {
       return ZarvelAddStandardFont(id, 8) != 0 && ZarvelSetFontEncoding(id, code) == 1;
     }},
    {"FitImageHAlign", true, [](int32_t id, int32_t code) { return FitsImage(id, code, 0, 0); }},
    {"FitImageVAlign", true, [](int32_t id, int32_t code) { return FitsImage(id, 0, code, 0); }},
    {"FitImageRotate", true, [](int32_t id, int32_t code) { return FitsImage(id, 0, 0, code); }},
    {"TableCellAlignment", true, AlignsCell},
    {"TableBorderSide", true, SetsTableSide},
    {"PageLayout", true,
     [](int32_t id, int32_t code) {
       return ReadsBack(
           code, [id](int32_t v) { ZarvelSetPageLayout(id, v); }, [id] { return ZarvelGetPageLayout(id); });
     }},
    {"PageMode", true,
     [](int32_t id, int32_t code) {
       return ReadsBack(
           code, [id](int32_t v) { ZarvelSetPageMode(id, v); }, [id] { return ZarvelGetPageMode(id); });
     }},
    {"ViewerPreference", true,
     [](int32_t id, int32_t code) {
       return ZarvelSetViewerPreferences(id, code, 1) == 1 && ZarvelGetViewerPreferences(id, code) == 1;
     }},
    {"DestinationType", true,
     [](int32_t id, int32_t code) {
       return ZarvelSetOpenActionDestinationFull(id, 1, 100, code, 10, 20, 30, 40) == 1;
     }},
    {"CustomDataLocation", true,
     [](int32_t id, int32_t code) { return ZarvelStoreCustomDataFromString(id, "ZarvelKey", "value", code, 0) == 1; }},
    {"CustomDataStorage", false,
     [](int32_t id, int32_t code) { return ZarvelStoreCustomDataFromString(id, "ZarvelKey", "value", 2, code) == 1; }},
};

// Values outside the set to try: one below, one above, and the gaps
// between listed codes (a few hundred at most).
std::vector<int32_t> Unlisted(const TCodeSet& set) {
  std::set<int32_t> listed;
  for (const TCode& code : set.Codes) listed.insert(code.Value);
  std::vector<int32_t> values{*listed.begin() - 1, *listed.rbegin() + 1};
  for (int32_t v = *listed.begin(); v < *listed.rbegin() && v < *listed.begin() + 300; ++v)
    if (!listed.contains(v)) values.push_back(v);
  return values;
}

class CodeSetsApi : public ::testing::TestWithParam<TCodeCase> {};

TEST_P(CodeSetsApi, ListedCodesAreTheAcceptedOnes) {
  const TCodeCase& codeCase = GetParam();
  const TCodeSet* set = FindSet(codeCase.SetName);
  ASSERT_NE(set, nullptr) << codeCase.SetName;
  ASSERT_FALSE(set->Codes.empty());
  for (const TCode& code : set->Codes) {
    TLibrary lib;
    EXPECT_TRUE(codeCase.Accepts(lib.Id(), code.Value)) << set->Name << " " << code.Value << " " << code.Name;
  }
  if (!codeCase.OthersRefused) return;
  for (const int32_t value : Unlisted(*set)) {
    TLibrary lib;
    EXPECT_FALSE(codeCase.Accepts(lib.Id(), value)) << set->Name << " takes unlisted " << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, CodeSetsApi, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCodeCase>& info) {
                           return std::string(info.param.SetName);
                         });

// The kind a description gives an added bitmap is the kind the image reports.
TEST(CodeSetsApiMeaning, ImageTypeOfABitmapIsTheListedBitmapCode) {
  const TCodeSet* types = FindSet("ImageType");
  ASSERT_NE(types, nullptr);
  const auto bitmap =
      std::find_if(types->Codes.begin(), types->Codes.end(), [](const TCode& code) { return code.Name == "Bitmap"; });
  ASSERT_NE(bitmap, types->Codes.end());
  TLibrary lib;
  const std::string bmp = SmallBitmap();
  ASSERT_NE(ZarvelAddImageFromString(lib.Id(), BufferArgument(lib.Id(), bmp), 0), 0);
  EXPECT_EQ(ZarvelImageType(lib.Id()), bitmap->Value);
}

// Each cell property code reads the side its name gives: paddings set one
// side at a time come back under that side's code.
TEST(CodeSetsApiMeaning, PaddingPropertiesFollowTheBorderSides) {
  const TCodeSet* sides = FindSet("TableBorderSide");
  const TCodeSet* properties = FindSet("TableCellDblProperty");
  ASSERT_NE(sides, nullptr);
  ASSERT_NE(properties, nullptr);
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 1, 1);
  for (const TCode& side : sides->Codes) {
    if (side.Value == 0) continue;
    ASSERT_EQ(ZarvelSetTableCellPadding(id, table, 1, 1, 1, 1, side.Value, 10.0 * side.Value), 1);
  }
  for (const TCode& side : sides->Codes) {
    if (side.Value == 0) continue;
    const std::string name = std::string(side.Name) + "Padding";
    const auto property = std::find_if(properties->Codes.begin(), properties->Codes.end(),
                                       [&name](const TCode& code) { return code.Name == name; });
    ASSERT_NE(property, properties->Codes.end()) << name;
    EXPECT_DOUBLE_EQ(ZarvelGetTableCellDblProperty(id, table, 1, 1, property->Value), 10.0 * side.Value) << name;
  }
}

}  // namespace
