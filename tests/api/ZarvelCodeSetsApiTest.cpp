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
using zarvel::UnlistedCodes;
using zarvel::testing::BufferArgument;
using zarvel::testing::Result;
using zarvel::testing::TLibrary;

const TCodeSet* CodeSetsApiFindSet(std::string_view name) { return zarvel::FindCodeSet(name); }

// A 2 x 2 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::string SmallBitmap() {
  // Builds the file header, the 40-byte info header and two pixel rows in that order, so the pixel
  // data starts at byte 54.
  std::string bmp = "BM";
  // Appends a 32-bit value low byte first; the shift binds tighter than the mask, so each step
  // keeps byte i of v.
  const auto le32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  const auto le16 = [&bmp](uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  // File size is 70: a 14-byte file header, a 40-byte info header and 16 pixel bytes, which are
  // two rows of 2 x 3 bytes each padded from 6 to 8.
  le32(14 + 40 + 16);
  le32(0);
  // Offset of the pixel data, right after both headers.
  le32(14 + 40);
  le32(40);
  le32(2);
  le32(2);
  // One plane and 24 bits per pixel, followed by compression 0 and the 16-byte image size.
  le16(1);
  le16(24);
  le32(0);
  le32(16);
  le32(2835);
  le32(2835);
  // Palette counts of zero, since a 24-bit image carries no colour table.
  le32(0);
  le32(0);
  // Each row is the 6 bytes of two pixels plus 2 padding bytes, which matches the 16 declared
  // above.
  for (int row = 0; row < 2; ++row) bmp += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
  return bmp;
}

// One export taking the codes of a set: Accepts runs it on a fresh instance
// with one page and tells whether the code was taken.
struct TCodeCase {
  // Looked up through FindCodeSet, and also used as the generated test's name, so it must be
  // unique within kCases.
  std::string_view SetName;
  // When false, only the listed codes are tried and unlisted values are not checked.
  bool OthersRefused;
  // Gets the instance id and one code, and returns true when the export took the code.
  std::function<bool(int32_t id, int32_t code)> Accepts;
};

// A text box counts as drawn on any positive result, while the two exports below must return
// exactly 1.
bool DrawsBox(int32_t id, int32_t code) { return ZarvelDrawTextBox(id, 50, 700, 300, 100, "Boxed", code) > 0; }
bool FitsBox(int32_t id, int32_t code) { return ZarvelFitTextBox(id, 50, 700, 300, 100, "Fitted", code) == 1; }
bool DrawsArc(int32_t id, int32_t code) { return ZarvelDrawTextArc(id, 300, 400, 100, 0, "Arc", code) == 1; }

// The code counts as taken only if the text drawn just before can be found again in the page text
// that the option returns.
bool ReadsPageText(int32_t id, int32_t code) {
  ZarvelDrawText(id, 100, 700, "Readable");
  return Result(id, ZarvelGetPageText(id, code)).find("Readable") != std::string::npos;
}

bool FitsImage(int32_t id, int32_t hAlign, int32_t vAlign, int32_t rotate) {
  const std::string bmp = SmallBitmap();
  // If the bitmap cannot be added, the case reads as a refusal, because there is no image to fit.
  if (ZarvelAddImageFromString(id, BufferArgument(id, bmp), 0) == 0) return false;
  return ZarvelFitImage(id, 100, 700, 200, 100, hAlign, vAlign, rotate) == 1;
}

bool AlignsCell(int32_t id, int32_t code) {
  // Sets the alignment over the range from 1,1 to 2,2, then reads the last cell's integer property
  // back. A code is taken only if the call returns 1 and the cell then holds that same code.
  const int32_t table = ZarvelCreateTable(id, 2, 2);
  return ZarvelSetTableCellAlignment(id, table, 1, 1, 2, 2, code) == 1 &&
         ZarvelGetTableCellIntProperty(id, table, 2, 2, 201) == code;
}

bool SetsTableSide(int32_t id, int32_t code) {
  const int32_t table = ZarvelCreateTable(id, 1, 1);
  // The && stops early, so padding is only tried once the border width has taken the side code.
  // Both must accept it.
  return ZarvelSetTableBorderWidth(id, table, code, 2) == 1 &&
         ZarvelSetTableCellPadding(id, table, 1, 1, 1, 1, code, 3) == 1;
}

bool AddsStandardFont(int32_t id, int32_t code) {
  if (ZarvelAddStandardFont(id, code) == 0) return false;
  // Checks the meaning as well: the name the font reports must match the Meaning of the listed
  // entry that has the same value.
  const TCodeSet* fonts = CodeSetsApiFindSet("StandardFont");
  const auto listed = std::find_if(fonts->Codes.begin(), fonts->Codes.end(),
                                   [code](const TCode& entry) { return entry.Value == code; });
  // The description's name of the font is the one the document gets.
  EXPECT_EQ(Result(id, ZarvelFontName(id)), listed->Meaning);
  return true;
}

// A setter that ignores or changes an unlisted value shows up as a refusal, because the getter
// then reports something other than the code.
bool ReadsBack(int32_t code, const std::function<void(int32_t)>& set, const std::function<int32_t()>& get) {
  set(code);
  return get() == code;
}

// Drawing and annotation families: a shape or arc option is taken when the
// page's content ends in a painting operator, not in the "n" that ends a
// path unpainted.
bool Paints(int32_t id) {
  // Takes the last token of the content stream. For "... re\nf\n", end is the index of 'f' and
  // start is the index of the newline before it, so last is "f". With no separator, start is npos,
  // and npos + 1 wraps to 0, so the whole text is taken.
  const std::string content = Result(id, ZarvelGetPageContent(id));
  const size_t end = content.find_last_not_of(" \n");
  const size_t start = content.find_last_of(" \n", end);
  const std::string last = content.substr(start + 1, end - start);
  return last == "S" || last == "f" || last == "B";
}

// A text each symbology encodes; others get one no type but Interleaved 2
// of 5 takes.
std::string BarcodeText(int32_t type) {
  // The texts match the symbologies by type number. Type 2's text is a 13-digit code with a valid
  // check digit, which BarcodesErrors also relies on. Type 5 and every unlisted type get the
  // default six digits.
  switch (type) {
    case 1: return "ZARVEL-39";
    case 2: return "4006381333931";
    case 3: return "Zarvel 128";
    case 4: return "12345";
    default: return "123456";
  }
}

bool DrawsBarcode(int32_t id, int32_t type, int32_t options, const std::string& text) {
  return ZarvelDrawBarcode(id, 50, 700, 200, 60, text.c_str(), type, options) == 1;
}

// Each entry becomes one instance of CodeSetsApi. CustomDataStorage, CaptureBox and
// Interleaved2of5Option only check their listed codes.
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
       // An encoding needs a font to apply to, so standard font 8 is added first, and a failure to
       // add it also reads as a refusal.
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
    // Drawing and annotation families.
    {"MeasurementUnit", true,
     [](int32_t id, int32_t code) {
       // Takes the width in points before switching units.
       const double points = ZarvelPageWidth(id);
       // With code 0 the width must stay the same; with any other code it must change. An unlisted
       // 7 that leaves the width unchanged gives (true) == (false), so it reads as refused.
       ZarvelSetMeasurementUnits(id, code);
       // Only Points leaves the width in points; an unlisted code means points.
       return (ZarvelPageWidth(id) == points) == (code == 0);
     }},
    {"Origin", true,
     [](int32_t id, int32_t code) {
       return ReadsBack(
           code, [id](int32_t v) { ZarvelSetOrigin(id, v); }, [id] { return ZarvelGetOrigin(id); });
     }},
    {"ShapeDrawOption", true,
     [](int32_t id, int32_t code) { return ZarvelDrawBox(id, 50, 700, 100, 50, code) == 1 && Paints(id); }},
    {"ArcDrawOption", true,
     [](int32_t id, int32_t code) { return ZarvelDrawArc(id, 300, 400, 50, 0, 90, 0, code) == 1 && Paints(id); }},
    {"LineCap", true, [](int32_t id, int32_t code) { return ZarvelSetLineCap(id, code) == 1; }},
    {"LineJoin", true, [](int32_t id, int32_t code) { return ZarvelSetLineJoin(id, code) == 1; }},
    {"BlendMode", true, [](int32_t id, int32_t code) { return ZarvelSetBlendMode(id, code) == 1; }},
    {"GroupColorSpace", true,
     [](int32_t id, int32_t code) { return ZarvelSetPageTransparencyGroup(id, code, 1, 0) == 1; }},
    {"CaptureBox", false,
     [](int32_t id, int32_t code) { return ZarvelNewPage(id) != 0 && ZarvelCapturePageEx(id, 1, code) != 0; }},
    {"BarcodeType", true, [](int32_t id, int32_t code) { return DrawsBarcode(id, code, 0, BarcodeText(code)); }},
    {"EAN13Option", true, [](int32_t id, int32_t code) { return DrawsBarcode(id, 2, code, BarcodeText(2)); }},
    {"Interleaved2of5Option", false,
     [](int32_t id, int32_t code) { return DrawsBarcode(id, 5, code, (code & 1) != 0 ? "12345" : "123456"); }},
    {"DataMatrixSize", true,
     [](int32_t id, int32_t code) { return ZarvelDrawDataMatrixSymbol(id, 50, 700, 2, "Z", 1, code, 0) == 1; }},
};


// Parameterised over kCases; each TCodeCase is one test.
class CodeSetsApi : public ::testing::TestWithParam<TCodeCase> {};

TEST_P(CodeSetsApi, ListedCodesAreTheAcceptedOnes) {
  const TCodeCase& codeCase = GetParam();
  const TCodeSet* set = CodeSetsApiFindSet(codeCase.SetName);
  ASSERT_NE(set, nullptr) << codeCase.SetName;
  // An empty set would pass without checking anything, so it fails here.
  ASSERT_FALSE(set->Codes.empty());
  for (const TCode& code : set->Codes) {
    // A new instance for each code, so an option set by an earlier code cannot affect a later one.
    TLibrary lib;
    EXPECT_TRUE(codeCase.Accepts(lib.Id(), code.Value)) << set->Name << " " << code.Value << " " << code.Name;
  }
  if (!codeCase.OthersRefused) return;
  // Each unlisted value also gets its own fresh instance.
  for (const int32_t value : UnlistedCodes(*set)) {
    TLibrary lib;
    EXPECT_FALSE(codeCase.Accepts(lib.Id(), value)) << set->Name << " takes unlisted " << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, CodeSetsApi, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCodeCase>& info) {
                           // gtest names each instance after its set, so a failure names the set
                           // that broke.
                           return std::string(info.param.SetName);
                         });

// The kind a description gives an added bitmap is the kind the image reports.
TEST(CodeSetsApiMeaning, ImageTypeOfABitmapIsTheListedBitmapCode) {
  const TCodeSet* types = CodeSetsApiFindSet("ImageType");
  ASSERT_NE(types, nullptr);
  // The code is found by its name "Bitmap", so the test follows the listed value wherever it sits
  // in the set.
  const auto bitmap =
      std::find_if(types->Codes.begin(), types->Codes.end(), [](const TCode& code) { return code.Name == "Bitmap"; });
  ASSERT_NE(bitmap, types->Codes.end());
  TLibrary lib;
  const std::string bmp = SmallBitmap();
  ASSERT_NE(ZarvelAddImageFromString(lib.Id(), BufferArgument(lib.Id(), bmp), 0), 0);
  // The image just added from SmallBitmap must report exactly that listed value.
  EXPECT_EQ(ZarvelImageType(lib.Id()), bitmap->Value);
}

// Each cell property code reads the side its name gives: paddings set one
// side at a time come back under that side's code.
TEST(CodeSetsApiMeaning, PaddingPropertiesFollowTheBorderSides) {
  const TCodeSet* sides = CodeSetsApiFindSet("TableBorderSide");
  const TCodeSet* properties = CodeSetsApiFindSet("TableCellDblProperty");
  ASSERT_NE(sides, nullptr);
  ASSERT_NE(properties, nullptr);
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 1, 1);
  for (const TCode& side : sides->Codes) {
    // A side value of 0 is skipped, so each remaining side gets its own padding. Side 2, for
    // example, gets 20.
    if (side.Value == 0) continue;
    // All sides are set before any is read, so a set that wrote over another side would show up as
    // a wrong value below.
    ASSERT_EQ(ZarvelSetTableCellPadding(id, table, 1, 1, 1, 1, side.Value, 10.0 * side.Value), 1);
  }
  for (const TCode& side : sides->Codes) {
    if (side.Value == 0) continue;
    // The property is found by name: a side named N must have a matching "NPadding" entry in
    // TableCellDblProperty.
    const std::string name = std::string(side.Name) + "Padding";
    const auto property = std::find_if(properties->Codes.begin(), properties->Codes.end(),
                                       [&name](const TCode& code) { return code.Name == name; });
    ASSERT_NE(property, properties->Codes.end()) << name;
    EXPECT_DOUBLE_EQ(ZarvelGetTableCellDblProperty(id, table, 1, 1, property->Value), 10.0 * side.Value) << name;
  }
}

// The error codes a refused barcode leaves are the listed ones, by name.
TEST(CodeSetsApiMeaning, BarcodeErrorsAreTheListedCodes) {
  const TCodeSet* errors = CodeSetsApiFindSet("BarcodeError");
  ASSERT_NE(errors, nullptr);
  // Returns -1 for a name not in the set, which fails the comparison unless the engine itself left
  // -1.
  const auto code = [errors](std::string_view name) {
    for (const TCode& entry : errors->Codes)
      if (entry.Name == name) return entry.Value;
    return -1;
  };
  TLibrary lib;
  const int32_t id = lib.Id();
  EXPECT_FALSE(DrawsBarcode(id, 3, 1, "Zarvel"));
  EXPECT_EQ(ZarvelLastErrorCode(id), code("BadOption"));
  // The 'X' makes the text non-numeric.
  EXPECT_FALSE(DrawsBarcode(id, 2, 0, "40063813339X1"));
  EXPECT_EQ(ZarvelLastErrorCode(id), code("EANNotDigits"));
  // The valid text from BarcodeText(2) with its last digit changed from 1 to 2, so only the check
  // digit is wrong.
  EXPECT_FALSE(DrawsBarcode(id, 2, 0, "4006381333932"));
  EXPECT_EQ(ZarvelLastErrorCode(id), code("EANCheckDigit"));
  // This runs after the failures, so it also shows that a successful draw resets the last error to
  // 0.
  EXPECT_TRUE(DrawsBarcode(id, 2, 0, "4006381333931"));
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
}

// Each annotation property named in the lists reads what its name says: a
// note and two links are read back through the tags of their names.
TEST(CodeSetsApiMeaning, AnnotationPropertiesReadWhatTheirNamesSay) {
  const auto tag = [](std::string_view set, std::string_view name) {
    // The set is used without a null check, and a missing name adds a failure and returns -1.
    for (const TCode& entry : CodeSetsApiFindSet(set)->Codes)
      if (entry.Name == name) return entry.Value;
    ADD_FAILURE() << set << " has no " << name;
    return -1;
  };
  const auto text = [&](int32_t id, int32_t index, std::string_view name) {
    return Result(id, ZarvelGetAnnotStrProperty(id, index, tag("AnnotStrProperty", name)));
  };
  const auto number = [&](int32_t id, int32_t index, std::string_view name) {
    return ZarvelGetAnnotDblProperty(id, index, tag("AnnotDblProperty", name));
  };
  const auto whole = [&](int32_t id, int32_t index, std::string_view name) {
    return ZarvelGetAnnotIntProperty(id, index, tag("AnnotIntProperty", name));
  };
  TLibrary lib;
  const int32_t id = lib.Id();
  // The new page is added next to the instance's first page, and it gives the page link below a
  // second page to point to. Annotations are then placed on page 1.
  ASSERT_NE(ZarvelNewPage(id), 0);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  // The colour arguments 0.25, 0.5 and 1 are read back below under Red, Green and Blue.
  ASSERT_EQ(ZarvelAddNoteAnnotation(id, 100, 700, 1, 200, 700, 150, 100, "Author", "Said", 0.25, 0.5, 1, 0), 1);
  ASSERT_EQ(ZarvelAddLinkToWeb(id, 50, 500, 120, 30, "https://example.org/", 0), 1);
  ASSERT_EQ(ZarvelAddLinkToPage(id, 50, 400, 120, 30, 2, 700, 1), 1);
  ASSERT_EQ(ZarvelAnnotationCount(id), 4);  // the note, its popup, two links

  EXPECT_EQ(text(id, 1, "Subtype"), "Text");
  EXPECT_EQ(text(id, 1, "Title"), "Author");
  EXPECT_EQ(text(id, 1, "Contents"), "Said");
  EXPECT_EQ(text(id, 1, "ColorSpace"), "RGB");
  EXPECT_DOUBLE_EQ(number(id, 1, "Red"), 0.25);
  EXPECT_DOUBLE_EQ(number(id, 1, "Green"), 0.5);
  EXPECT_DOUBLE_EQ(number(id, 1, "Blue"), 1);
  EXPECT_EQ(whole(id, 1, "Flags"), 28);
  // The note's popup takes index 2, so the two links are at 3 and 4.
  EXPECT_EQ(text(id, 2, "Subtype"), "Popup");

  EXPECT_EQ(text(id, 3, "Subtype"), "Link");
  EXPECT_EQ(text(id, 3, "Title"), "");  // a link has no author
  EXPECT_EQ(text(id, 3, "ActionType"), "URI");
  EXPECT_EQ(text(id, 3, "URI"), "https://example.org/");
  EXPECT_DOUBLE_EQ(number(id, 3, "Left"), 50);
  // The link was placed at 500 with a height of 30, and its bottom reads 470. So the vertical
  // coordinate given is the top edge, and the bottom is 500 - 30.
  EXPECT_DOUBLE_EQ(number(id, 3, "Bottom"), 470);
  EXPECT_DOUBLE_EQ(number(id, 3, "Width"), 120);
  EXPECT_DOUBLE_EQ(number(id, 3, "Height"), 30);

  EXPECT_EQ(text(id, 4, "ActionType"), "GoTo");
  // Matches the page argument 2 given to ZarvelAddLinkToPage.
  EXPECT_EQ(whole(id, 4, "GoToPage"), 2);
}

}  // namespace
