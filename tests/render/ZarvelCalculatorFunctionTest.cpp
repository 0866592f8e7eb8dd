/*
 * Tests PostScript calculator functions (FunctionType 4). Each case builds a function dictionary
 * with Dictionary, compiles it through TFunctionStore::Program, and runs it with Evaluated on a
 * vector of inputs. Programs whose operators PostScript defines are checked against Ghostscript's
 * own stack output when gs is installed. Separate cases pin down the library's own rules: empty or
 * short stacks, division by zero, unknown names, the stack starting empty on each call, limits on
 * hostile programs, and how a program is compiled into procedures.
 */
#include "render/interpret/ZarvelCalculatorFunction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/render/ZarvelFunctionTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Evaluated;
using testing::TFunctionStore;

// Dictionary(1, 2) gives "<< /FunctionType 4 /Domain [ -1000 1000 ] /Range [ -1000000 1000000
// -1000000 1000000 ] >>". The output count sets how many values the function returns.
std::string Dictionary(int inputs, int outputs) {
  std::string text = "<< /FunctionType 4 /Domain [";
  for (int i = 0; i < inputs; ++i) text += " -1000 1000";
  text += " ] /Range [";
  for (int i = 0; i < outputs; ++i) text += " -1000000 1000000";
  return text + " ] >>";
}

struct TProgramCase {
  std::string Inputs;  // PostScript text pushed before the program
  // Must equal the number of values in Inputs, since it sets the Domain size.
  int InputCount;
  std::string Program;
};

// Programs whose every step PostScript defines the same way; rounding of
// exact halves is left out, since the library rounds them to even.
const TProgramCase kPrograms[] = {
    {"0.3 0.7", 2, "{ 2 copy gt { exch } if pop }"},
    {"0.9 0.2", 2, "{ 2 copy gt { exch } if pop }"},
    {"", 0, "{ 1 2 3 3 1 roll }"},
    {"", 0, "{ 1 2 3 4 5 5 -2 roll }"},
    {"", 0, "{ 45 sin 30 cos 270 cos }"},
    {"", 0, "{ 1 1 atan 0 -1 atan -1 -1 atan }"},
    {"", 0, "{ 1 -1 bitshift 1 2 bitshift -8 -1 bitshift }"},
    {"", 0, "{ 2.7 cvi -2.7 cvi 4.7 truncate 3 cvr }"},
    {"", 0, "{ 7 3 idiv -7 3 idiv 7 3 mod -7 3 mod }"},
    {"", 0, "{ 2 3 exp 9 sqrt 100 log 2.718281828 ln }"},
    {"", 0, "{ 1 2 lt not 5 2 eq 5 5 eq and true false or 6 3 xor 12 not }"},
    {"0.3", 1, "{ dup 0.5 gt { 1 sub } { 2 mul } ifelse }"},
    {"0.8", 1, "{ dup 0.5 gt { 1 sub } { 2 mul } ifelse }"},
    {"", 0, "{ 3.6 round -3.4 round 2.5 floor -2.5 ceiling }"},
    {"", 0, "{ 1 2 3 2 copy 4 index }"},
    {"", 0, "{ -5 abs 5 neg 10 3 div 0.5 0.25 sub 3 4 mul 1 2 add }"},
    {"", 0, "{ true { true { 3 } if } if 1 1 ge 2 1 le ne }"},
    {"0.25 0.5 0.75", 3, "{ 3 1 roll 2 index 1 index add }"},
    {"0.6", 1, "{ dup dup mul exch 1 exch sub 2 copy add 3 1 roll }"},
};

// Each case as PostScript prints its stack: one line per case, values
// separated by blanks.
std::vector<std::vector<double>> GhostscriptResults() {
  std::string program;
  for (const TProgramCase& c : kPrograms)
    program += "[ " + c.Inputs + " " + c.Program + " exec ] { ==only ( ) print } forall (\\n) print ";
  std::string output;
  // A failing run returns no results, so the test fails on the size check rather than skipping.
  if (testing::RunTool("gs -q -dNODISPLAY -dBATCH -dNOPAUSE -dNOSAFER -c " + testing::ShellQuote(program) + " quit",
                       &output) != 0)
    return {};
  std::vector<std::vector<double>> results;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<double> values;
    std::istringstream words(line);
    for (std::string word; words >> word;)
      values.push_back(word == "true" ? 1.0 : word == "false" ? 0.0 : std::strtod(word.c_str(), nullptr));
    results.push_back(values);
  }
  return results;
}

TEST(CalculatorFunction, AgreesWithGhostscript) {
  if (!testing::HasTool("gs")) GTEST_SKIP() << "gs missing";
  const auto expected = GhostscriptResults();
  // There must be one output line per program, or the cases would pair with the wrong results.
  ASSERT_EQ(expected.size(), std::size(kPrograms));
  TFunctionStore store;
  for (size_t i = 0; i < expected.size(); ++i) {
    const TProgramCase& c = kPrograms[i];
    // The output count is taken from what Ghostscript left on the stack.
    const auto function = store.Program(Dictionary(c.InputCount, int(expected[i].size())), c.Program);
    ASSERT_NE(function, nullptr) << c.Program;
    std::vector<double> inputs;
    std::istringstream words(c.Inputs);
    for (double v; words >> v;) inputs.push_back(v);
    const std::vector<double> ours = Evaluated(*function, inputs);
    ASSERT_EQ(ours.size(), expected[i].size()) << c.Program;
    // The tolerance absorbs differences in printed precision.
    for (size_t j = 0; j < ours.size(); ++j) EXPECT_NEAR(ours[j], expected[i][j], 1e-5) << c.Program << " #" << j;
  }
}

// Where the library's rules are its own.
TEST(CalculatorFunction, OwnRules) {
  TFunctionStore store;
  const struct {
    const char* Program;
    int Outputs;
    std::vector<double> Inputs, Expected;
  } cases[] = {
      {"{ 2.5 round 3.5 round -2.5 round }", 3, {}, {2, 4, -2}},     // halves to even
      {"{ 1 2 3 3 1 roll }", 3, {}, {3, 1, 2}},
      {"{ 5 copy }", 1, {0.5}, {0.5}},                                 // nothing below the stack
      {"{ 3 index }", 1, {0.5}, {0.5}},
      {"{ 4 1 roll }", 1, {0.5}, {0.5}},
      {"{ 0 1 roll 1 -3 roll }", 1, {0.5}, {0.5}},
      {"{ 1 { 7 } ifelse }", 1, {}, {0}},                              // one pending procedure: nothing runs
      {"{ add mul }", 1, {}, {0}},                                     // an empty stack pops zeros
      {"{ 1 0 div 0 0 idiv 5 0 mod -1 sqrt 0 ln }", 5, {}, {0, 0, 0, 0, 0}},
      {"{ 1 2 gt not 1 2 lt not 1 not }", 3, {}, {1, 0, -2}},          // logical not of comparisons
      {"{ foo 3 }", 1, {}, {3}},                                       // unknown names are passed over
      {"  { 4 } ", 1, {}, {4}},
  };
  // The input count comes from the case's inputs. Expected values are compared exactly, since
  // these rules are the library's own.
  for (const auto& c : cases) {
    const auto function = store.Program(Dictionary(int(c.Inputs.size()), c.Outputs), c.Program);
    ASSERT_NE(function, nullptr) << c.Program;
    EXPECT_EQ(Evaluated(*function, c.Inputs), c.Expected) << c.Program;
  }
}

// Every evaluation starts from an empty stack: values one call leaves
// behind never reach the next.
TEST(CalculatorFunction, EachEvaluationStartsFromAnEmptyStack) {
  TFunctionStore store;
  // With one input, "1 index" reaches below the stack and changes nothing, so 9 is what the
  // function returns.
  const auto function = store.Program(Dictionary(1, 1), "{ 1 index 9 }");
  ASSERT_NE(function, nullptr);
  const auto peek = store.Program(Dictionary(1, 1), "{ 1 index }");
  // If an earlier call had left values below the input, "1 index" would copy one of them and the
  // result would change between these two calls.
  EXPECT_EQ(Evaluated(*peek, {0.25}), std::vector<double>{0.25});
  EXPECT_EQ(Evaluated(*peek, {0.75}), std::vector<double>{0.75});
  EXPECT_EQ(Evaluated(*function, {0.1}), std::vector<double>{9});
  EXPECT_EQ(Evaluated(*function, {0.2}), std::vector<double>{9});
}

TEST(CalculatorFunction, HostileProgramsEndAtOnce) {
  TFunctionStore store;
  // A million tokens are refused when compiling, so Program returns null.
  std::string million = "{";
  for (int i = 0; i < 1000000; ++i) million += " 1";
  million += " }";
  EXPECT_EQ(store.Program(Dictionary(0, 1), million), nullptr);
  std::string deep = "{";
  for (int i = 0; i < 200; ++i) deep += " 1";
  deep += " }";
  // 200 pushes compile, but they overflow the evaluation stack when run, which ends evaluation
  // with a 0 output.
  const auto overflow = store.Program(Dictionary(0, 1), deep);
  ASSERT_NE(overflow, nullptr);
  EXPECT_EQ(Evaluated(*overflow, {}), std::vector<double>{0});
  // 150 nested procedures are too deep to compile.
  std::string nested = "{";
  for (int i = 0; i < 150; ++i) nested += " true {";
  for (int i = 0; i < 150; ++i) nested += " } if";
  EXPECT_EQ(store.Program(Dictionary(0, 1), nested + " }"), nullptr);
}

TEST(CalculatorFunction, CompilesOnce) {
  TFunctionStore store;
  const auto function = store.Program(Dictionary(1, 1), "{ dup 0.5 gt { 1 sub } { 2 mul } ifelse }");
  ASSERT_NE(function, nullptr);
  // The cast holds only because Program returned a calculator function.
  const auto& procedures = static_cast<const TPDFCalculatorFunction&>(*function).Procedures();
  // The outer procedure and the two branch bodies make three procedures.
  ASSERT_EQ(procedures.size(), 3u);
  // Each nested procedure takes one entry in the outer procedure, so the outer one has six
  // entries.
  EXPECT_EQ(procedures[0].size(), 6u);  // dup 0.5 gt {..} {..} ifelse
}

}  // namespace
}  // namespace zarvel
