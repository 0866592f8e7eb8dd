#include "platform/ZarvelPlatformColorProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

// Ghostscript's own profiles: real ones nobody here wrote.
const std::string kProfiles = "/usr/share/color/icc/ghostscript/";

std::string Profile(const std::string& name) {
  if (!zarvel::testing::HasPackageFile(kProfiles + name, "ghostscript")) return {};
  return zarvel::testing::ReadWholeFile(kProfiles + name);
}

TEST(ColorProfile, ProfilesBecomeTransformsOnlyForTheirOwnSpace) {
  const std::string srgb = Profile("srgb.icc"), gray = Profile("sgray.icc"), cmyk = Profile("default_cmyk.icc");
  if (srgb.empty() || gray.empty() || cmyk.empty()) GTEST_SKIP() << "Ghostscript's ICC profiles missing";
  EXPECT_NE(TColorProfileTransform::Create(srgb, TProfileInput::BGR), nullptr);
  EXPECT_NE(TColorProfileTransform::Create(gray, TProfileInput::Gray), nullptr);
  EXPECT_NE(TColorProfileTransform::Create(cmyk, TProfileInput::CMYK), nullptr);
  EXPECT_EQ(TColorProfileTransform::Create(gray, TProfileInput::BGR), nullptr);
  EXPECT_EQ(TColorProfileTransform::Create(srgb, TProfileInput::CMYK), nullptr);
  EXPECT_EQ(TColorProfileTransform::Create("", TProfileInput::BGR), nullptr);
  EXPECT_EQ(TColorProfileTransform::Create("acspnot a profile at all", TProfileInput::BGR), nullptr);
  // A damaged profile: the header of a real one, its tags cut off.
  EXPECT_EQ(TColorProfileTransform::Create(srgb.substr(0, 200), TProfileInput::BGR), nullptr);
}

TEST(ColorProfile, SrgbIsKeptAndWiderSpacesAreMapped) {
  const std::string srgb = Profile("srgb.icc"), wide = Profile("a98.icc"), cmyk = Profile("default_cmyk.icc");
  if (srgb.empty() || wide.empty() || cmyk.empty()) GTEST_SKIP() << "Ghostscript's ICC profiles missing";
  const std::vector<uint8_t> bgr = {0, 0, 255, 0, 255, 0, 128, 128, 128};
  std::vector<uint8_t> out(bgr.size());
  TColorProfileTransform::Create(srgb, TProfileInput::BGR)->Convert(bgr.data(), out.data(), 3);
  for (size_t i = 0; i < bgr.size(); ++i) EXPECT_NEAR(out[i], bgr[i], 3) << i;
  // Adobe RGB's green lies outside sRGB: it clips to full green with red
  // and blue at zero, while its mid grey stays grey.
  TColorProfileTransform::Create(wide, TProfileInput::BGR)->Convert(bgr.data(), out.data(), 3);
  EXPECT_GT(out[4], 250);
  EXPECT_LT(out[3] + out[5], 10);
  EXPECT_NEAR(out[6], out[7], 2);
  EXPECT_NEAR(out[7], out[8], 2);
  // No ink is paper white; full black ink is near black.
  const std::vector<uint8_t> inks = {0, 0, 0, 0, 0, 0, 0, 255};
  TColorProfileTransform::Create(cmyk, TProfileInput::CMYK)->Convert(inks.data(), out.data(), 2);
  EXPECT_GT(out[0] + out[1] + out[2], 3 * 245);
  EXPECT_LT(out[3] + out[4] + out[5], 3 * 80);
}

TEST(ColorProfile, SharedTransformsAreKeptPerProfileInputAndThread) {
  const std::string srgb = Profile("srgb.icc"), wide = Profile("a98.icc"), gray = Profile("sgray.icc"),
                    cmyk = Profile("default_cmyk.icc");
  if (srgb.empty() || wide.empty() || gray.empty() || cmyk.empty()) GTEST_SKIP() << "Ghostscript's ICC profiles missing";
  const auto first = TColorProfileTransform::Shared(srgb, TProfileInput::BGR);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TColorProfileTransform::Shared(srgb, TProfileInput::BGR), first);
  // A profile for another space stays refused when asked again.
  EXPECT_EQ(TColorProfileTransform::Shared(gray, TProfileInput::BGR), nullptr);
  EXPECT_EQ(TColorProfileTransform::Shared(gray, TProfileInput::BGR), nullptr);
  // The bytes are compared, not only their length: one changed byte of the
  // profile's ID is another profile.
  std::string changed = srgb;
  changed[99] = static_cast<char>(changed[99] ^ 1);
  const auto other = TColorProfileTransform::Shared(changed, TProfileInput::BGR);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  // A shared transform converts as one of its own does.
  const std::vector<uint8_t> bgr = {0, 0, 255, 0, 255, 0, 128, 128, 128};
  std::vector<uint8_t> shared(bgr.size()), own(bgr.size());
  TColorProfileTransform::Shared(wide, TProfileInput::BGR)->Convert(bgr.data(), shared.data(), 3);
  TColorProfileTransform::Create(wide, TProfileInput::BGR)->Convert(bgr.data(), own.data(), 3);
  EXPECT_EQ(shared, own);
  // Another thread builds its own.
  std::shared_ptr<const TColorProfileTransform> fromThread;
  std::thread([&] { fromThread = TColorProfileTransform::Shared(srgb, TProfileInput::BGR); }).join();
  ASSERT_NE(fromThread, nullptr);
  EXPECT_NE(fromThread, first);
  // Once as many other profiles have been asked for as are kept, the
  // oldest is built again.
  const std::pair<const std::string*, TProfileInput> others[] = {
      {&cmyk, TProfileInput::CMYK}, {&gray, TProfileInput::Gray}, {&wide, TProfileInput::BGR}, {&changed, TProfileInput::BGR}};
  static_assert(std::size(others) == TColorProfileTransform::kSharedTransforms);
  for (const auto& [profile, input] : others) EXPECT_NE(TColorProfileTransform::Shared(*profile, input), nullptr);
  const auto again = TColorProfileTransform::Shared(srgb, TProfileInput::BGR);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);
}

}  // namespace
}  // namespace zarvel::platform
