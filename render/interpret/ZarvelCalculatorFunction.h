// The PostScript calculator function (type 4): its program compiled once
// into procedures of operations, run on a fresh stack for every evaluation.
//
// A procedure met while running is not run: it joins a list of pending
// procedures, from which `if` runs the first and `ifelse` the first or the
// second, the list being emptied each time. Values carry a boolean tag, so
// `not`, `and`, `or` and `xor` of comparisons are logical.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/interpret/ZarvelFunctions.h"

namespace zarvel {

class TPDFCalculatorFunction final : public TPDFFunction {
public:
  static constexpr size_t kMaxProgramBytes = size_t{1} << 20;
  static constexpr size_t kMaxTokens = 65536;
  static constexpr size_t kMaxStackDepth = 100;
  static constexpr int64_t kMaxOperationsPerRun = 100000;
  static constexpr int32_t kMaxNesting = 100;

  enum class TOpCode : uint8_t {
    Number, Boolean, Procedure,
    Add, Sub, Mul, Div, Idiv, Mod, Neg, Abs, Ceiling, Floor, Round, Truncate, Cvi, Cvr, Sqrt, Sin, Cos, Atan,
    Exp, Ln, Log, Eq, Ne, Gt, Ge, Lt, Le, And, Or, Xor, Not, Bitshift, True, False, If, Ifelse, Pop, Exch, Dup,
    Copy, Index, Roll,
  };
  struct TOperation {
    TOpCode Code;
    double Value = 0;        // Number, Boolean
    int32_t Procedure = 0;   // Procedure: index into the procedure table
  };

  // False for a program past the caps; the function then gives zeros.
  TPDFCalculatorFunction(const TPDFDictionary& dict, std::string_view program);

  void Evaluate(std::vector<double>& inputs, std::vector<double>& outputs) const override;
  bool Compiled() const { return fCompiled; }
  // Procedure 0 is the program itself.
  const std::vector<std::vector<TOperation>>& Procedures() const { return fProcedures; }

private:
  bool Compile(std::string_view program);

  std::vector<std::vector<TOperation>> fProcedures;
  bool fCompiled = false;
};

}  // namespace zarvel
