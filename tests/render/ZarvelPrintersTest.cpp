/*
 * Checks how the shared TPrinter::Global selects a queue by index or by name against a private
 * CUPS, and which LastError code each refusal leaves. The printer object outlives each test, so a
 * test reads the list again with Refresh after changing queues and resets any flag it sets.
 */
#include "render/print/ZarvelPrinters.h"

#include <gtest/gtest.h>

#include "tests/support/ZarvelCupsFixture.h"

namespace zarvel {
namespace {

class PrintersTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
  }
  testing::TPrivateCups fCups;
  TPrinter& fPrinter = TPrinter::Global();
};

TEST_F(PrintersTest, WithoutPrintersThereIsNoDefault) {
  fPrinter.Refresh();
  EXPECT_EQ(TPrinter::DefaultDestination(), "");
  // LastError is cleared so the check sees only the code that this call sets.
  fPrinter.LastError.clear();
  // Index -1 asks for the default queue, and the call fails when there is none.
  EXPECT_FALSE(fPrinter.SetPrinterIndex(-1));
  EXPECT_EQ(fPrinter.LastError, TPrinter::kNoDefault);
}

TEST_F(PrintersTest, TheDefaultIsSelectedWhenNoneIs) {
  ASSERT_TRUE(fCups.AddQueue("alpha"));
  ASSERT_TRUE(fCups.AddQueue("beta"));
  ASSERT_TRUE(fCups.SetDefault("beta"));
  fPrinter.Refresh();
  // (A printer selected by an earlier test may follow them.)
  ASSERT_GE(fPrinter.Printers().size(), 2u);
  EXPECT_EQ(fPrinter.Printers()[0], "alpha");
  EXPECT_EQ(fPrinter.Printers()[1], "beta");
  // With -1, the default beta is selected at its place in the list, index 1.
  ASSERT_TRUE(fPrinter.SetPrinterIndex(-1));
  EXPECT_EQ(fPrinter.PrinterIndex(), 1);
  EXPECT_EQ(fPrinter.Device(), "beta");
  EXPECT_EQ(TPrinter::DefaultDestination(), "beta");
}

TEST_F(PrintersTest, SelectionByNameResetsTheSettingsAndKeepsUnknownNames) {
  ASSERT_TRUE(fCups.AddQueue("alpha"));
  fPrinter.Refresh();
  ASSERT_TRUE(fPrinter.SetPrinter("alpha"));
  fPrinter.DevMode()->Copies = 4;
  ASSERT_TRUE(fPrinter.SetPrinter("alpha"));
  // Selecting the same name again starts from fresh settings, so the copies set above are gone.
  EXPECT_EQ(fPrinter.DevMode()->Copies, 0);

  ASSERT_TRUE(fPrinter.SetPrinter("Bürodrucker"));
  EXPECT_EQ(fPrinter.Device(), "Bürodrucker");
  // An unknown name is kept, listed last as the name followed by on and a space.
  EXPECT_EQ(fPrinter.Printers().back(), "Bürodrucker on ");
  // Still listed after the list is read again, while it is selected.
  fPrinter.Refresh();
  EXPECT_EQ(fPrinter.Printers().back(), "Bürodrucker on ");
  EXPECT_EQ(fPrinter.Device(), "Bürodrucker");
}

TEST_F(PrintersTest, IndexesOutOfRangeAndChangesWhilePrintingAreRefused) {
  ASSERT_TRUE(fCups.AddQueue("alpha"));
  fPrinter.Refresh();
  const int32_t count = int32_t(fPrinter.Printers().size());
  EXPECT_FALSE(fPrinter.SetPrinterIndex(count));
  EXPECT_EQ(fPrinter.LastError, TPrinter::kIndexOutOfRange);
  // Besides -1, a negative index is refused.
  EXPECT_FALSE(fPrinter.SetPrinterIndex(-2));
  fPrinter.Printing = true;
  EXPECT_FALSE(fPrinter.SetPrinter("alpha"));
  EXPECT_EQ(fPrinter.LastError, TPrinter::kInProgress);
  // The flag is cleared again because the global printer keeps it for later tests.
  fPrinter.Printing = false;
  EXPECT_TRUE(fPrinter.SetPrinter("alpha"));
}

}  // namespace
}  // namespace zarvel
