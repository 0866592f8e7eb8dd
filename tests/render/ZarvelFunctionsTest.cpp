/*
 * Tests CreatePDFFunction and the Evaluate of the functions it builds for sampled (type 0),
 * exponential (type 2) and stitching (type 3) dictionaries parsed through TFunctionStore. Each
 * test builds a function from PDF text, expects null where a dictionary is refused, and compares
 * the outputs of Evaluated with values worked out by hand. Hostile sizes, reference loops and
 * subfunctions that cannot be built are expected to give zeros or null.
 */
#include "render/interpret/ZarvelFunctions.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/render/ZarvelFunctionTestSupport.h"

namespace zarvel {
namespace {

using testing::Evaluated;
using testing::TFunctionStore;
using TValues = std::vector<double>;

// A one-input ramp of two 8-bit samples; it needs stream data, so building it from a bare
// dictionary gives null.
constexpr char kRamp[] = "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>";

// Between two samples the value is interpolated, as PDF defines: 0.3 lies
// 30% of the way from 00 to FF.
TEST(SampledFunction, InterpolatesBetweenSamples) {
  TFunctionStore store;
  const auto ramp = CreatePDFFunction(store.Stream(kRamp, std::string("\x00\xFF", 2)));
  ASSERT_NE(ramp, nullptr);
  const struct {
    double In, Out;
  } cases[] = {{0.3, 0.3}, {0.5, 0.5}, {0.7, 0.7}, {0, 0}, {1, 1}, {-3, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Evaluated(*ramp, {c.In})[0], c.Out, 1e-12) << c.In;
  std::vector<double> inputs{2.0}, outputs;
  ramp->Evaluate(inputs, outputs);
  EXPECT_EQ(outputs, std::vector<double>{1.0});
  // Evaluate clamps the input vector itself, so 2.0 comes back as 1.0.
  EXPECT_EQ(inputs, std::vector<double>{1.0});
}

TEST(SampledFunction, InterpolatesAcrossTwoInputsAndEveryWidth) {
  TFunctionStore store;
  const auto grid = CreatePDFFunction(store.Stream(
      "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8 >>",
      std::string("\x00\xFF\xFF\x00", 4)));
  ASSERT_NE(grid, nullptr);
  // With the first input varying fastest, {1, 0} reads the second sample; at the centre the four
  // corners average to 0.5.
  EXPECT_NEAR(Evaluated(*grid, {0.5, 0.5})[0], 0.5, 1e-12);
  EXPECT_NEAR(Evaluated(*grid, {1, 0})[0], 1.0, 1e-12);
  EXPECT_NEAR(Evaluated(*grid, {0.25, 0})[0], 0.25, 1e-12);

  const struct {
    int Bits;
    std::string Data;  // the samples 0 and all ones
  } widths[] = {{1, "\x40"}, {2, "\x30"}, {4, "\x0F"}, {12, std::string("\x00\x0F\xFF", 3)},
                {16, std::string("\x00\x00\xFF\xFF", 4)}, {24, std::string("\x00\x00\x00\xFF\xFF\xFF", 6)},
                {32, std::string(4, '\0') + std::string(4, '\xFF')}};
  for (const auto& w : widths) {
    const auto f = CreatePDFFunction(store.Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                                                  "/BitsPerSample " + std::to_string(w.Bits) + " >>",
                                                  w.Data));
    ASSERT_NE(f, nullptr) << w.Bits;
    EXPECT_NEAR(Evaluated(*f, {1})[0], 1.0, 1e-12) << w.Bits;
    // 0.75 lies three quarters of the way from 0 to the maximum at every width; the looser
    // tolerance allows for rounding at the wide widths.
    EXPECT_NEAR(Evaluated(*f, {0.75})[0], 0.75, 1e-9) << w.Bits;
  }
}

// Hostile tables: a promise of 2^31 samples with no data, bit widths that
// are not PDF's, intervals with equal ends.
TEST(SampledFunction, HostileEntriesAreBoundedOrRefused) {
  TFunctionStore store;
  // The sample count here, (2^31 − 1)², cannot fit in 32 bits, and only one byte of data is given;
  // the function is still built.
  const auto huge = CreatePDFFunction(
      store.Stream("<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1] /Size [2147483647 2147483647] "
                   "/BitsPerSample 32 >>",
                   "\xFF"));
  ASSERT_NE(huge, nullptr);
  // Samples past the data read as 0 for both outputs.
  EXPECT_EQ(Evaluated(*huge, {0.99, 0.99}), (TValues{0.0, 0.0}));
  for (const char* bits : {"0", "3", "64", "-8"}) {
    EXPECT_EQ(CreatePDFFunction(store.Stream(
                  std::string("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample ") + bits + " >>",
                  "\x00\xFF")),
              nullptr)
        << bits;
  }
  const auto flat = CreatePDFFunction(store.Stream(
      "<< /FunctionType 0 /Domain [0.5 0.5] /Range [0 1] /Size [2] /BitsPerSample 8 >>", std::string("\x80\xFF", 2)));
  ASSERT_NE(flat, nullptr);
  // With equal domain ends, 0.5 maps to the first sample, 128 of 255, without dividing by zero.
  EXPECT_NEAR(Evaluated(*flat, {0.5})[0], 128 / 255.0, 1e-12);
  std::string many = "<< /FunctionType 0 /Domain [";
  for (int i = 0; i < 33; ++i) many += "0 1 ";
  many += "] /Range [0 1] /Size [2] /BitsPerSample 8 >>";
  // 33 domain pairs with no data are refused.
  EXPECT_EQ(CreatePDFFunction(store.Stream(many, "")), nullptr);
}

TEST(ExponentialFunction, Table) {
  TFunctionStore store;
  const auto identity = store.Function("<< /FunctionType 2 /Domain [0 1] >>");
  ASSERT_NE(identity, nullptr);
  // With no C0, C1 or N, the function passes 0.4 through unchanged.
  EXPECT_EQ(Evaluated(*identity, {0.4}), (TValues{0.4}));
  const auto square = store.Function("<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 2 >>");
  ASSERT_NE(square, nullptr);
  // x^N = 0.25, so each output is C0 + 0.25 × (C1 − C0): 1 − 0.25 = 0.75, 0 and 0.25.
  EXPECT_EQ(Evaluated(*square, {0.5}), (TValues{0.75, 0, 0.25}));
  // C1 shorter than C0: the missing ends count as 1.
  const auto ragged = store.Function("<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [0.5] /N 1 >>");
  ASSERT_NE(ragged, nullptr);
  EXPECT_EQ(Evaluated(*ragged, {1}), (TValues{0.5, 1}));
  const auto root = store.Function("<< /FunctionType 2 /Domain [-1 1] /N 0.5 >>");
  EXPECT_EQ(Evaluated(*root, {-1}), (TValues{0.0}));  // NaN becomes 0
}

// Bounds 0.5 splits [0, 1] into two subdomains, and Encode maps each onto [0, 1]. 0.25 encodes to
// 0.5 and gives 0.5; 0.75 encodes to 0.5 in the second part and gives 10.5; 0.5 itself falls in
// the second part; -1 and 2 are clamped.
TEST(StitchingFunction, ChoosesTheSubdomainAndEncodes) {
  TFunctionStore store;
  const auto stitched = store.Function(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [11] /N 1 >>] >>");
  ASSERT_NE(stitched, nullptr);
  const struct {
    double In, Out;
  } cases[] = {{0.25, 0.5}, {0.5, 10.0}, {1.0, 11.0}, {0.75, 10.5}, {-1, 0}, {2, 11}};
  for (const auto& c : cases) EXPECT_NEAR(Evaluated(*stitched, {c.In})[0], c.Out, 1e-12) << c.In;
  // A last subdomain with equal ends gives its low encoding, no division.
  const auto pinched = store.Function(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [1] /Encode [0 1 0.25 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] >> << /FunctionType 2 /Domain [0 1] >>] >>");
  // Bounds [1] leaves the last subdomain [1, 1], so input 1 takes the low encoding, 0.25.
  EXPECT_EQ(Evaluated(*pinched, {1}), (TValues{0.25}));
}

// A stitching function that holds itself, directly or through another, is
// cut where it comes round again; a subfunction that cannot be built gives
// zeros.
TEST(StitchingFunction, SelfContainingAndMissingSubfunctionsEndAtOnce) {
  TFunctionStore store;
  TPDFObject* self =
      store.Object("<< /FunctionType 3 /Domain [0 1] /Range [0 1 0 1] /Encode [0 1] /Functions [1 0 R] >>");
  store.Number(1, self);
  const auto looped = CreatePDFFunction(self);
  ASSERT_NE(looped, nullptr);
  // Object 1 lists itself through "1 0 R"; evaluation gives one zero for each range pair.
  EXPECT_EQ(Evaluated(*looped, {0.5}), (TValues{0.0, 0.0}));

  TPDFObject* a = store.Object("<< /FunctionType 3 /Domain [0 1] /Range [0 1] /Functions [3 0 R] >>");
  TPDFObject* b = store.Object("<< /FunctionType 3 /Domain [0 1] /Range [0 1] /Functions [2 0 R] >>");
  store.Number(2, a);
  store.Number(3, b);
  // a and b refer to each other through numbers 2 and 3.
  const auto pair = CreatePDFFunction(a);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(Evaluated(*pair, {0.5}), (TValues{0.0}));

  const auto missing =
      store.Function("<< /FunctionType 3 /Domain [0 1] /Range [0 1] /Functions [ 9 0 R << /FunctionType 7 >> ] /Bounds [0.5] >>");
  ASSERT_NE(missing, nullptr);
  // Number 9 is never registered and type 7 is unknown; 0.2 falls in the first subdomain and gives
  // 0.
  EXPECT_EQ(Evaluated(*missing, {0.2}), (TValues{0.0}));
}

TEST(CreatePDFFunction, UnknownTypesAndObjectsGiveNothing) {
  TFunctionStore store;
  // Types 1 and 5 and a missing FunctionType are refused, and so are objects that are not
  // dictionaries.
  for (const char* text : {"<< /FunctionType 1 /Domain [0 1] >>", "<< /FunctionType 5 /Domain [0 1] >>",
                           "<< /Domain [0 1] >>", "[ 1 2 ]", "42"})
    EXPECT_EQ(store.Function(text), nullptr) << text;
  EXPECT_EQ(CreatePDFFunction(nullptr), nullptr);
  // Types 0 and 4 need their stream.
  EXPECT_EQ(store.Function(kRamp), nullptr);
  EXPECT_EQ(store.Function("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>"), nullptr);
}

}  // namespace
}  // namespace zarvel
