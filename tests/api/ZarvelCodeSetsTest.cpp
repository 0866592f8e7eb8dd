// The code sets that descriptions name ({RenderFormat}, ...) held against
// themselves and against what the built library accepts.
#include "api/ZarvelCodeSets.h"

#include <gtest/gtest.h>
#include <zarvel.h>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using namespace zarvel;

const TCodeSet& FindSet(std::string_view name) {
  if (const TCodeSet* set = FindCodeSet(name)) return *set;
  throw std::runtime_error("no code set " + std::string(name));
}

TEST(CodeSets, AnUnknownNameIsRefused) {
  EXPECT_THROW(ExpandCodeSets("options: {NoSuchSet}."), std::runtime_error);
  EXPECT_THROW(ExpandCodeSets("{RenderFormat} and {renderformat}"), std::runtime_error);
  EXPECT_THROW(ExpandCodeSets("{}"), std::runtime_error);
  // Text without a set, or with a brace left open, stays as it is.
  EXPECT_EQ(ExpandCodeSets("plain text"), "plain text");
  EXPECT_EQ(ExpandCodeSets("a { b"), "a { b");
}

TEST(CodeSets, ExpandToValueAndNameWithTheMeaningWhereItSaysMore) {
  const std::string text = ExpandCodeSets("format: {RenderFormat}.");
  EXPECT_TRUE(text.starts_with("format: 0 BMP (Windows bitmap), 1 JPEG, ")) << text;
  EXPECT_NE(text.find(", 5 PNG, "), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(".")) << text;
}

TEST(CodeSets, NamesAndValuesAreUniqueInEachSet) {
  std::set<std::string_view> setNames;
  for (const TCodeSet& set : CodeSets()) {
    EXPECT_TRUE(setNames.insert(set.Name).second) << set.Name;
    EXPECT_FALSE(set.Codes.empty()) << set.Name;
    std::set<int32_t> values;
    std::set<std::string_view> names;
    for (const TCode& code : set.Codes) {
      EXPECT_TRUE(values.insert(code.Value).second) << set.Name << " repeats " << code.Value;
      EXPECT_TRUE(names.insert(code.Name).second) << set.Name << " repeats " << code.Name;
      EXPECT_FALSE(code.Meaning.empty()) << set.Name << " " << code.Name;
    }
  }
}

// An export that takes a set's codes, asked whether it accepts a value; each
// runs on a fresh instance, whose blank document has one page.
struct TAcceptanceCase {
  std::string_view Set;
  bool (*Accepts)(int32_t id, int32_t value);
};

const TAcceptanceCase kAcceptanceCases[] = {
    {"RenderFormat",
     [](int32_t id, int32_t value) {
       ZarvelRenderPageToString(id, 10, 1, value);
       return ZarvelStringResultLength(id) > 0;
     }},
    {"KeyStrength",
     [](int32_t id, int32_t value) {
       const int32_t permissions = ZarvelEncodePermissions(id, 1, 1, 1, 1, 1, 1, 1, 1);
       return ZarvelEncrypt(id, "owner", "", value, permissions) == 1;
     }},
    {"DrawingOption", [](int32_t id, int32_t value) { return ZarvelSetGDIPlusOptions(id, value, 1) == 1; }},
    {"PageBox", [](int32_t id, int32_t value) { return ZarvelSetPageBox(id, value, 0, 100, 50, 50) == 1; }},
    {"PageLabelStyle", [](int32_t id, int32_t value) { return ZarvelAddPageLabels(id, 1, value, 1, "p") == 1; }},
};

// The engine takes exactly the listed codes: each is accepted, and the
// values just beside the list are refused.
TEST(CodeSets, TheEngineAcceptsExactlyTheListedCodes) {
  for (const TAcceptanceCase& test : kAcceptanceCases) {
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    const auto accepts = [&test](int32_t value) {
      const int32_t id = ZarvelCreateLibrary();
      EXPECT_EQ(ZarvelPageCount(id), 1);
      const bool accepted = test.Accepts(id, value);
      ZarvelReleaseLibrary(id);
      return accepted;
    };
    for (const TCode& code : FindSet(test.Set).Codes) {
      EXPECT_TRUE(accepts(code.Value)) << test.Set << " " << code.Name;
      lowest = std::min(lowest, code.Value);
      highest = std::max(highest, code.Value);
    }
    for (const int32_t outside : {lowest - 1, highest + 1}) EXPECT_FALSE(accepts(outside)) << test.Set << " " << outside;
  }
}

// The codes the engine leaves are the listed ones: a refused key strength
// reads as the file operations' BadStrength, and a missing file for direct
// access as FileNotFound.
TEST(CodeSets, LeftErrorCodesAreListed) {
  const auto value = [](std::string_view set, std::string_view name) {
    for (const TCode& code : FindSet(set).Codes)
      if (code.Name == name) return code.Value;
    return -1;
  };
  zarvel::testing::TTempDir dir;
  const int32_t id = ZarvelCreateLibrary();
  const std::string input = dir.File("in.pdf"), output = dir.File("out.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, input.c_str()), 1);
  const int32_t permissions = ZarvelEncodePermissions(id, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(ZarvelEncryptFile(id, input.c_str(), output.c_str(), "o", "", 3, permissions), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), value("FileOpError", "BadStrength"));
  EXPECT_EQ(ZarvelEncryptFile(id, input.c_str(), output.c_str(), "o", "", 0, 5), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), value("FileOpError", "BadPermissions"));
  EXPECT_EQ(ZarvelDAOpenFile(id, dir.File("missing.pdf").c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), value("DirectOpenError", "FileNotFound"));
  EXPECT_EQ(ZarvelSignFile(id, input.c_str(), "", "", output.c_str(), dir.File("none.pfx").c_str(), "", "", "", ""),
            value("SignResult", "NoFieldName"));
  ZarvelReleaseLibrary(id);
}

}  // namespace
