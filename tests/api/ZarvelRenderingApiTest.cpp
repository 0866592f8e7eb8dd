// The drawing settings exports.
#include <gtest/gtest.h>

#include <zarvel.h>
#include "tests/api/ZarvelApiTestSupport.h"

namespace zarvel {
namespace {

using testing::TLibrary;

TEST(RenderingApi, OptionsTakeZeroOrOneForTheThreeKnownIds) {
  TLibrary library;
  const int32_t id = library.Id();
  const struct {
    int32_t Option, Value, Result;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 0}, {1, -1, 0}, {3, 1, 0}, {-1, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ZarvelSetGDIPlusOptions(id, c.Option, c.Value), c.Result) << c.Option << " " << c.Value;
}

TEST(RenderingApi, FileNameIsKeptOnlyWhenTheFileExists) {
  TLibrary library;
  testing::TTempDir dir;
  const std::string present = dir.File("gdiplus.dll");
  testing::WriteWholeFile(present, "not a library");
  EXPECT_EQ(ZarvelSetGDIPlusFileName(library.Id(), present.c_str()), 1);
  EXPECT_EQ(ZarvelSetGDIPlusFileName(library.Id(), dir.File("missing.dll").c_str()), 0);
  EXPECT_EQ(ZarvelSetGDIPlusFileName(library.Id(), ""), 0);
}

}  // namespace
}  // namespace zarvel
