// The API object from inside: the measurement helpers that the families call,
// the per-document model behind them, and options no export reads back yet.
#include "api/Zarvel0719.h"

#include <gtest/gtest.h>

#include "core/ZarvelHandles.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"

namespace {

using namespace zarvel;

// Page size in points that the expectations assume for a document the API makes; any origin other
// than 0 measures y, and for 2 and 3 also x, back from these edges.
constexpr double kWidth = 612;
constexpr double kHeight = 792;

TEST(Measurement, OriginCornersMoveCoordinatesNotLengths) {
  struct TCase {
    int32_t Origin;
    double X0, Y0;  // points for a user (0, 0)
    double X10, Y20;  // points for a user (10, 20) in millimetres
  };
  // Points per millimetre: 1 divided by millimetres per point, so 10 mm is 10 * mm, about 28.35
  // points.
  const double mm = 1 / 0.3527777777777778;
  // Origin 1 flips only y, 2 flips both axes and 3 flips only x. For origin 2, user (10, 20) in
  // millimetres gives x = 612 - 28.35 = 583.65 and y = 792 - 56.69 = 735.31.
  const TCase cases[] = {
      {0, 0, 0, 10 * mm, 20 * mm},
      {1, 0, kHeight, 10 * mm, kHeight - 20 * mm},
      {2, kWidth, kHeight, kWidth - 10 * mm, kHeight - 20 * mm},
      {3, kWidth, 0, kWidth - 10 * mm, 20 * mm},
  };
  TZarvel0719 api;
  for (const TCase& test : cases) {
    // Each pass goes back to units 0 because the pass before left the document in millimetres.
    ASSERT_EQ(api.SetMeasurementUnits(0), 1);
    ASSERT_EQ(api.SetOrigin(test.Origin), 1);
    EXPECT_EQ(api.SelectedDoc().Origin, test.Origin);
    EXPECT_DOUBLE_EQ(api.UserToPointsX(0), test.X0) << test.Origin;
    EXPECT_DOUBLE_EQ(api.UserToPointsY(0), test.Y0) << test.Origin;
    ASSERT_EQ(api.SetMeasurementUnits(1), 1);
    EXPECT_DOUBLE_EQ(api.UserToPointsX(10), test.X10) << test.Origin;
    EXPECT_DOUBLE_EQ(api.UserToPointsY(20), test.Y20) << test.Origin;
    // UnitsToPoints scales a length but ignores the origin, so 10 mm comes to 10 * mm points for
    // every corner.
    EXPECT_DOUBLE_EQ(api.UnitsToPoints(10), 10 * mm) << test.Origin;
    // And back to the caller's measurements.
    EXPECT_NEAR(api.PointsToUserX(test.X10), 10, 1e-9) << test.Origin;
    EXPECT_NEAR(api.PointsToUserY(test.Y20), 20, 1e-9) << test.Origin;
    EXPECT_NEAR(api.PointsToUnits(10 * mm), 10, 1e-9) << test.Origin;
  }
}

TEST(Measurement, UnknownOriginIsBottomLeft) {
  TZarvel0719 api;
  // Values outside 0 to 3 still return 1 but store 0.
  for (int32_t origin : {-1, 4, INT32_MAX}) {
    // Origin 2 is set first, so a stored 0 can only come from the call with the unknown value.
    api.SetOrigin(2);
    EXPECT_EQ(api.SetOrigin(origin), 1);
    EXPECT_EQ(api.SelectedDoc().Origin, 0) << origin;
    EXPECT_EQ(api.UserToPointsY(0), 0) << origin;
  }
}

TEST(Measurement, EachDocumentKeepsItsUnitsAndOrigin) {
  TZarvel0719 api;
  const int32_t first = api.SelectedDocument();
  // NewDocument also selects the new document, so the scale and origin below change only the
  // second one.
  const int32_t second = api.NewDocument();
  api.SetScale(2);
  api.SetOrigin(1);
  ASSERT_EQ(api.SelectDocument(first), 1);
  EXPECT_EQ(api.SelectedDoc().UnitsFactor, 1.0);
  EXPECT_EQ(api.UserToPointsY(0), 0);
  ASSERT_EQ(api.SelectDocument(second), 1);
  // Scale 2 is kept as a factor of 0.5. User 100 then becomes 100 / 0.5 = 200 points, and with the
  // top-left origin y = 792 - 200 = 592.
  EXPECT_EQ(api.SelectedDoc().UnitsFactor, 0.5);
  EXPECT_EQ(api.UserToPointsY(0), kHeight);
  EXPECT_EQ(api.UserToPointsY(100), kHeight - 200);
}

TEST(Options, CompatibilityTokensAreKeptOnce) {
  TZarvel0719 api;
  // A token that was never set reads false.
  EXPECT_FALSE(api.CompatibilityOption(100));
  api.SetCompatibility(100, 1);
  // Setting 100 twice and clearing it once turns it off, so a token is kept once, not counted.
  api.SetCompatibility(100, 1);
  api.SetCompatibility(150, 1);
  EXPECT_TRUE(api.CompatibilityOption(100));
  api.SetCompatibility(100, 0);
  EXPECT_FALSE(api.CompatibilityOption(100));
  EXPECT_TRUE(api.CompatibilityOption(150));
  // Token 99 still reads false after being set to 1.
  api.SetCompatibility(99, 1);
  EXPECT_FALSE(api.CompatibilityOption(99));
}

TEST(Options, CompressFontsIsKeptPerDocumentAndReachesNewFonts) {
  TZarvel0719 api;
  const int32_t first = api.SelectedDocument();
  EXPECT_EQ(api.SelectedDoc().CompressFonts, 0);
  ASSERT_EQ(api.CompressFonts(1), 1);
  // Each of these values returns 0 and leaves the stored 1 unchanged.
  for (const int32_t refused : {2, -1, INT32_MAX}) {
    EXPECT_EQ(api.CompressFonts(refused), 0) << refused;
    EXPECT_EQ(api.SelectedDoc().CompressFonts, 1) << refused;
  }
  // Every document the API makes holds a font list; the makers of fonts
  // that embed a program read the setting from it.
  TPDFFontList* fonts = FontListOf(api.SelectedDoc());
  ASSERT_NE(fonts, nullptr);
  // A font made with true copies the document's setting at the moment it is made.
  EXPECT_TRUE(fonts->NewFont(true)->CompressFontFile);
  api.NewDocument();
  EXPECT_EQ(api.SelectedDoc().CompressFonts, 0);
  ASSERT_NE(FontListOf(api.SelectedDoc()), nullptr);
  // The second document starts at 0, and fonts made in it do not compress.
  EXPECT_FALSE(FontListOf(api.SelectedDoc())->NewFont(true)->CompressFontFile);
  ASSERT_EQ(api.CompressFonts(0), 1);
  ASSERT_EQ(api.SelectDocument(first), 1);
  // Setting 0 in the second document left the first one's 1 alone.
  EXPECT_EQ(api.SelectedDoc().CompressFonts, 1);
}

TEST(Documents, IdsAreGivenBackWithTheDocuments) {
  // The handle count is read first, so the checks count only the handles this test makes.
  const size_t before = ObjectHandles().LiveCount();
  {
    TZarvel0719 api;
    const int32_t second = api.NewDocument();
    api.NewDocument();
    // The constructor's own document plus two new ones make three handles.
    EXPECT_EQ(ObjectHandles().LiveCount(), before + 3);
    EXPECT_EQ(api.RemoveDocument(second), 1);
    // Removing a document gives its handle back, and its id is no longer found.
    EXPECT_EQ(ObjectHandles().LiveCount(), before + 2);
    EXPECT_EQ(api.FindDocument(second), nullptr);
  }
  // The destructor releases every document that is still held.
  EXPECT_EQ(ObjectHandles().LiveCount(), before);
}

TEST(Documents, AnotherObjectsDocumentIsNotFound) {
  TZarvel0719 one;
  TZarvel0719 other;
  // FindDocument looks only among this object's own documents, even though the id is a live
  // handle.
  EXPECT_EQ(one.FindDocument(other.SelectedDocument()), nullptr);
  EXPECT_EQ(&one.Selected(), one.FindDocument(one.SelectedDocument()));
}

// The drawing settings start with all three flags set; an option is set
// only by 0 or 1 and for its own id.
TEST(DrawingSettings, OptionsSetTheirOwnFlagOnly) {
  TZarvel0719 api;
  EXPECT_TRUE(api.GDIPlusSettings.UseGdiPlus && api.GDIPlusSettings.AntiAlias && api.GDIPlusSettings.ExtraOption);
  EXPECT_EQ(api.GDIPlusSettings.FileName, u"gdiplus.dll");
  // A value other than 0 or 1 returns 0 and leaves the flag as it was.
  EXPECT_EQ(api.SetGDIPlusOptions(1, 2), 0);
  EXPECT_TRUE(api.GDIPlusSettings.AntiAlias);
  // Option ids 1, 0 and 2 reach AntiAlias, UseGdiPlus and ExtraOption in turn; each call leaves
  // the other flags alone.
  EXPECT_EQ(api.SetGDIPlusOptions(1, 0), 1);
  EXPECT_FALSE(api.GDIPlusSettings.AntiAlias);
  EXPECT_TRUE(api.GDIPlusSettings.UseGdiPlus && api.GDIPlusSettings.ExtraOption);
  EXPECT_EQ(api.SetGDIPlusOptions(0, 0), 1);
  EXPECT_FALSE(api.GDIPlusSettings.UseGdiPlus);
  EXPECT_EQ(api.SetGDIPlusOptions(2, 0), 1);
  EXPECT_FALSE(api.GDIPlusSettings.ExtraOption);
  // A path that names no file is refused, and the stored name stays.
  EXPECT_EQ(api.SetGDIPlusFileName("/no/such/file.dll"), 0);
  EXPECT_EQ(api.GDIPlusSettings.FileName, u"gdiplus.dll");
}

}  // namespace
