#include "platform/ZarvelPlatformFonts.h"

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

using zarvel::testing::HasTool;
using zarvel::testing::RunTool;

// fc-list reads the same fontconfig setup, so both must name the same
// families: the first family name of every font, unescaped.
TEST(PlatformFonts, FamiliesAreThoseFcListReports) {
  const std::vector<std::string> families = InstalledFontFamilyNames();
  const std::set<std::string> ours(families.begin(), families.end());
  // Debian's fonts-dejavu-core is among the build's packages.
  EXPECT_TRUE(ours.count("DejaVu Sans")) << "families found: " << ours.size();
  for (const std::string& family : families) EXPECT_FALSE(family.empty());
  if (!HasTool("fc-list")) GTEST_SKIP() << "fc-list is not installed";
  std::string listed;
  ASSERT_EQ(RunTool("fc-list --format '%{family[0]}\\n'", &listed), 0);
  std::set<std::string> theirs;
  std::istringstream lines(listed);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) theirs.insert(line);
  }
  EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace zarvel::platform
