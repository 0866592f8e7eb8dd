// The judge checks of the test support: a judge that cannot do its work
// skips quietly on a developer's machine, and fails the test, naming the
// package to install, where ZARVEL_REQUIRE_JUDGES=1 (as in CI).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {
namespace {

// Sets an environment variable for one scope.
class TEnvironmentScope {
public:
  TEnvironmentScope(const char* name, const std::string& value) : fName(name) {
    if (const char* old = std::getenv(name)) fOld = old;
    setenv(name, value.c_str(), 1);
  }
  ~TEnvironmentScope() {
    if (fOld) {
      setenv(fName, fOld->c_str(), 1);
    } else {
      unsetenv(fName);
    }
  }
  TEnvironmentScope(const TEnvironmentScope&) = delete;
  TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

private:
  const char* fName;
  std::optional<std::string> fOld;
};

struct TMissingJudge {
  const char* What;
  std::function<bool()> Check;
  const char* Package;  // named in the failure
};

class MissingJudge : public ::testing::TestWithParam<TMissingJudge> {
protected:
  // Every program hidden: PATH is an empty folder.
  TTempDir fEmpty;
  TEnvironmentScope fPath{"PATH", fEmpty.Path()};
};

TEST_P(MissingJudge, FailsNamingItsPackageWhenJudgesAreRequired) {
  TEnvironmentScope required("ZARVEL_REQUIRE_JUDGES", "1");
  bool present = true;
  EXPECT_NONFATAL_FAILURE(present = GetParam().Check(), GetParam().Package);
  EXPECT_FALSE(present);
}

TEST_P(MissingJudge, OnlySkipsOtherwise) {
  TEnvironmentScope notRequired("ZARVEL_REQUIRE_JUDGES", "0");
  EXPECT_FALSE(GetParam().Check());
}

INSTANTIATE_TEST_SUITE_P(
    Judges, MissingJudge,
    ::testing::Values(TMissingJudge{"pdftoppm", [] { return HasTool("pdftoppm"); }, "poppler-utils"},
                      TMissingJudge{"cupsd", [] { return HasTool("/nonexistent/sbin/cupsd"); }, "cups-daemon"},
                      TMissingJudge{"WMF", [] { return HasImageMagickFormat("WMF"); }, "libmagickcore-6.q16-6-extra"},
                      TMissingJudge{"module", [] { return HasPythonModule("zarvel_no_such_module"); }, "ZarvelJudges.inc"},
                      TMissingJudge{"file", [] { return HasPackageFile("/nonexistent/refman.pdf", "r-doc-pdf"); },
                                    "r-doc-pdf"}),
    [](const ::testing::TestParamInfo<TMissingJudge>& info) { return std::string(info.param.What); });

// A judge that is there passes without a word, required or not.
TEST(Judges, APresentJudgePasses) {
  TEnvironmentScope required("ZARVEL_REQUIRE_JUDGES", "1");
  EXPECT_TRUE(HasTool("sh"));
}

// A path put in for one placeholder may hold the letters of another (a
// temporary folder named .../zarvel-test-hZMINF): it stays as it is, and
// the filling ends.
TEST(FillCommand, PutsEachValueInOnce) {
  EXPECT_EQ(FillCommand("convert IN -depth 8 PNG8:OUT && tiffcp OUT.t PPM",
                        {{"IN", "/t/OUT-IN"}, {"PPM", "/t/p.ppm"}, {"OUT", "/t/IN-OUT"}}),
            "convert /t/OUT-IN -depth 8 PNG8:/t/IN-OUT && tiffcp /t/IN-OUT.t /t/p.ppm");
  EXPECT_EQ(FillCommand("gs -sOutputFile=OUT IN", {{"IN", "in.pdf"}, {"OUT", "out.pdf"}}), "gs -sOutputFile=out.pdf in.pdf");
  const std::string quoted = ShellQuote("/tmp/IN it's OUT/a.tif");
  EXPECT_EQ(FillCommand("tiffcp " + quoted + " OUT", {{"IN", "x"}, {"OUT", "b.tif"}}), "tiffcp " + quoted + " b.tif");
  EXPECT_EQ(FillCommand("echo 'IN", {{"IN", "x"}}), "echo 'IN") << "an unclosed quote runs to the end";
}

}  // namespace
}  // namespace zarvel::testing
