/*
 * Compiles the text of a type 4 calculator program into a table of procedures and runs it on a
 * small stack machine for each evaluation. Compile splits the text with NextToken, and turns each
 * `{` into a Procedure operation that names a new table entry, so nested blocks become separate
 * procedures referenced by index. Evaluate builds a TMachine over that shared table, pushes the
 * inputs, runs procedure 0 and pops the outputs. TMachine holds the stack, the pending procedure
 * indices and an operation count. Passing any cap sets its failure flag, and Evaluate then keeps
 * the zeroed outputs.
 */
#include "render/interpret/ZarvelCalculatorFunction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

using TOpCode = TPDFCalculatorFunction::TOpCode;

struct TNamedOp {
  std::string_view Name;
  TOpCode Code;
};

// Compile searches this linearly for an exact match, and a lowercase word not listed here is
// dropped rather than rejected.
constexpr TNamedOp kOperators[] = {
    {"abs", TOpCode::Abs},       {"add", TOpCode::Add},       {"and", TOpCode::And},     {"atan", TOpCode::Atan},
    {"bitshift", TOpCode::Bitshift}, {"ceiling", TOpCode::Ceiling}, {"copy", TOpCode::Copy}, {"cos", TOpCode::Cos},
    {"cvi", TOpCode::Cvi},       {"cvr", TOpCode::Cvr},       {"div", TOpCode::Div},     {"dup", TOpCode::Dup},
    {"eq", TOpCode::Eq},         {"exch", TOpCode::Exch},     {"exp", TOpCode::Exp},     {"false", TOpCode::False},
    {"floor", TOpCode::Floor},   {"ge", TOpCode::Ge},         {"gt", TOpCode::Gt},       {"idiv", TOpCode::Idiv},
    {"if", TOpCode::If},         {"ifelse", TOpCode::Ifelse}, {"index", TOpCode::Index}, {"le", TOpCode::Le},
    {"ln", TOpCode::Ln},         {"log", TOpCode::Log},       {"lt", TOpCode::Lt},       {"mod", TOpCode::Mod},
    {"mul", TOpCode::Mul},       {"ne", TOpCode::Ne},         {"neg", TOpCode::Neg},     {"not", TOpCode::Not},
    {"or", TOpCode::Or},         {"pop", TOpCode::Pop},       {"roll", TOpCode::Roll},   {"round", TOpCode::Round},
    {"sin", TOpCode::Sin},       {"sqrt", TOpCode::Sqrt},     {"sub", TOpCode::Sub},     {"true", TOpCode::True},
    {"truncate", TOpCode::Truncate}, {"xor", TOpCode::Xor},
};

bool IsWhite(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The next token from `at`: a brace alone, or a run up to white space or a
// brace; empty at the end.
std::string_view NextToken(std::string_view text, size_t& at) {
  while (at < text.size() && IsWhite(text[at])) ++at;
  // The empty view marks the end. Any other token has at least one character, so Compile's loop
  // can stop on emptiness.
  if (at >= text.size()) return {};
  const size_t start = at;
  // A brace is always its own token, so "add}" yields "add" and then "}".
  if (text[at] == '{' || text[at] == '}') return text.substr(at++, 1);
  while (at < text.size() && !IsWhite(text[at]) && text[at] != '{' && text[at] != '}') ++at;
  return text.substr(start, at - start);
}

// Booleans keep 1 or 0 in Number, so arithmetic and conditions read them as numbers. The tag
// changes only what not, and, or and xor push.
struct TValue {
  double Number = 0;
  bool Boolean = false;  // a true or false rather than a number
};

// Clamping before the cast keeps it inside the int64 range, and NaN becomes 0.
int64_t ToInteger(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(value, -9.2e18, 9.2e18)));
}

// For example, 3e9 becomes 2147483647 and -0.4 becomes 0.
int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// Every value reaches the stack through this or PushBoolean, so the stack holds only finite
// numbers.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

// One evaluation: the stack, the pending procedures and the budget.
class TMachine {
public:
  explicit TMachine(const std::vector<std::vector<TPDFCalculatorFunction::TOperation>>& procedures)
      : fProcedures(procedures) {}

  bool Run(int32_t procedure, int32_t nesting);
  void Push(TValue value) {
    // On overflow the value is dropped and the run is marked failed.
    if (fStack.size() >= TPDFCalculatorFunction::kMaxStackDepth) fFailed = true;
    else fStack.push_back(value);
  }
  void PushNumber(double value) { Push({Finite(value), false}); }
  void PushBoolean(bool value) { Push({value ? 1.0 : 0.0, true}); }
  TValue Pop() {
    // An empty stack yields a zero number rather than a failure, so "add" on an empty stack pushes
    // 0.
    if (fStack.empty()) return {};
    const TValue top = fStack.back();
    fStack.pop_back();
    return top;
  }
  double PopNumber() { return Pop().Number; }
  int32_t PopInt() { return ToInt32(PopNumber()); }
  bool Failed() const { return fFailed; }
  std::vector<TValue>& Stack() { return fStack; }

private:
  bool Step(const TPDFCalculatorFunction::TOperation& op, int32_t nesting);
  void Arithmetic(TOpCode code);
  void Compare(TOpCode code);
  void Logic(TOpCode code);
  void StackOp(TOpCode code);
  bool Conditional(TOpCode code, int32_t nesting);

  const std::vector<std::vector<TPDFCalculatorFunction::TOperation>>& fProcedures;
  std::vector<TValue> fStack;
  // Procedures met since the last if or ifelse, in order of appearance.
  std::vector<int32_t> fPending;
  // Counted across nested Runs, so the cap bounds the whole evaluation and not each procedure.
  int64_t fOperations = 0;
  bool fFailed = false;
};

bool TMachine::Run(int32_t procedure, int32_t nesting) {
  // Sets the failure flag and returns false.
  if (nesting > TPDFCalculatorFunction::kMaxNesting) return !(fFailed = true);
  for (const auto& op : fProcedures[size_t(procedure)]) {
    // The counter is shared across all nesting levels, so loops of conditionals share one limit.
    if (++fOperations > TPDFCalculatorFunction::kMaxOperationsPerRun) fFailed = true;
    if (fFailed || !Step(op, nesting)) return false;
  }
  return !fFailed;
}

bool TMachine::Step(const TPDFCalculatorFunction::TOperation& op, int32_t nesting) {
  switch (op.Code) {
    case TOpCode::Number: PushNumber(op.Value); return true;
    case TOpCode::Boolean: PushBoolean(op.Value != 0); return true;
    // The procedure is not run here. Conditional takes it from the pending list.
    case TOpCode::Procedure: fPending.push_back(op.Procedure); return true;
    case TOpCode::True: PushBoolean(true); return true;
    case TOpCode::False: PushBoolean(false); return true;
    case TOpCode::If:
    case TOpCode::Ifelse: return Conditional(op.Code, nesting);
    case TOpCode::Eq: case TOpCode::Ne: case TOpCode::Gt: case TOpCode::Ge: case TOpCode::Lt: case TOpCode::Le:
      Compare(op.Code);
      return true;
    case TOpCode::And: case TOpCode::Or: case TOpCode::Xor: case TOpCode::Not: case TOpCode::Bitshift:
      Logic(op.Code);
      return true;
    case TOpCode::Pop: case TOpCode::Exch: case TOpCode::Dup: case TOpCode::Copy: case TOpCode::Index:
    case TOpCode::Roll:
      StackOp(op.Code);
      return true;
    default: Arithmetic(op.Code); return true;
  }
}

// The condition is compared with 1, so true and the number 1 both select the first procedure, and
// any other value, such as 2, counts as false. Swapping empties the pending list before the chosen
// procedure runs, so that procedure collects its own pending list, and unused entries are
// discarded. For example, "x {p} {q} ifelse" has pending [p, q] and runs p when x is true.
bool TMachine::Conditional(TOpCode code, int32_t nesting) {
  const int32_t condition = PopInt();
  std::vector<int32_t> pending;
  std::swap(pending, fPending);
  int32_t chosen = -1;
  if (code == TOpCode::If) {
    if (condition == 1 && !pending.empty()) chosen = pending[0];
  } else if (pending.size() >= 2) {
    chosen = condition == 1 ? pending[0] : pending[1];
  }
  // Running the procedure at nesting + 1 lets deeply nested conditionals reach kMaxNesting. A
  // false `if`, or too few pending procedures, runs nothing and succeeds.
  return chosen < 0 || Run(chosen, nesting + 1);
}

void TMachine::Arithmetic(TOpCode code) {
  // a is the top of the stack and b the value below it. Unary operators return before b is popped.
  // For example, "7 2 sub" pops a=2 and b=7 and pushes 5.
  const double a = PopNumber();
  switch (code) {
    case TOpCode::Neg: PushNumber(-a); return;
    case TOpCode::Abs: PushNumber(std::fabs(a)); return;
    case TOpCode::Ceiling: PushNumber(std::ceil(a)); return;
    case TOpCode::Floor: PushNumber(std::floor(a)); return;
    case TOpCode::Round: PushNumber(std::nearbyint(a)); return;
    case TOpCode::Truncate:
    case TOpCode::Cvi: PushNumber(std::trunc(a)); return;
    case TOpCode::Cvr: PushNumber(a); return;
    case TOpCode::Sqrt: PushNumber(a >= 0 ? std::sqrt(a) : 0); return;
    // Angles are in degrees, so "90 sin" gives 1.
    case TOpCode::Sin: PushNumber(std::sin(a * std::numbers::pi / 180)); return;
    case TOpCode::Cos: PushNumber(std::cos(a * std::numbers::pi / 180)); return;
    case TOpCode::Ln: PushNumber(a > 0 ? std::log(a) : 0); return;
    case TOpCode::Log: PushNumber(a > 0 ? std::log10(a) : 0); return;
    default: break;
  }
  const double b = PopNumber();
  switch (code) {
    case TOpCode::Add: PushNumber(b + a); return;
    case TOpCode::Sub: PushNumber(b - a); return;
    case TOpCode::Mul: PushNumber(b * a); return;
    // Division by zero pushes 0 instead of an infinity.
    case TOpCode::Div: PushNumber(a != 0 ? b / a : 0); return;
    case TOpCode::Idiv:
    case TOpCode::Mod: {
      // Widening to int64 keeps -2147483648 / -1 from overflowing. The quotient and remainder
      // truncate toward zero, so "-7 2 mod" gives -1.
      const int64_t ia = ToInt32(a), ib = ToInt32(b);
      if (ia == 0) return PushNumber(0);
      PushNumber(double(code == TOpCode::Idiv ? ib / ia : ib % ia));
      return;
    }
    // An overflow or NaN from pow becomes 0 in PushNumber.
    case TOpCode::Exp: PushNumber(std::pow(b, a)); return;
    case TOpCode::Atan: {
      if (a == 0 && b == 0) return PushNumber(0);
      // With b as numerator and a as denominator, "-1 0 atan" gives -90 from atan2, which becomes
      // 270. Results lie in [0, 360).
      double degrees = std::atan2(b, a) * 180 / std::numbers::pi;
      if (degrees < 0) degrees += 360;
      PushNumber(degrees >= 360 ? 0 : degrees);
      return;
    }
    default: return;
  }
}

// The second-from-top value is the left operand, so "3 5 lt" pushes true.
void TMachine::Compare(TOpCode code) {
  const double a = PopNumber(), b = PopNumber();
  switch (code) {
    case TOpCode::Eq: PushBoolean(b == a); break;
    case TOpCode::Ne: PushBoolean(b != a); break;
    case TOpCode::Gt: PushBoolean(b > a); break;
    case TOpCode::Ge: PushBoolean(b >= a); break;
    case TOpCode::Lt: PushBoolean(b < a); break;
    default: PushBoolean(b <= a); break;
  }
}

void TMachine::Logic(TOpCode code) {
  const TValue a = Pop();
  if (code == TOpCode::Not) {
    // A boolean is negated logically, while a number gets a bitwise complement, so "5 not" gives
    // -6.
    if (a.Boolean) PushBoolean(a.Number == 0);
    else PushNumber(double(~ToInt32(a.Number)));
    return;
  }
  const TValue b = Pop();
  if (code == TOpCode::Bitshift) {
    const int32_t shift = ToInt32(a.Number);
    // 32-bit integers; a right shift keeps the sign, as PostScript's does.
    const int32_t value = ToInt32(b.Number);
    int32_t result = value;
    // For example, "1 3 bitshift" gives 8 and "-16 -2 bitshift" gives -4. Shifts of 32 or more
    // give 0, or -1 for a negative value shifted right.
    if (shift >= 32) result = 0;
    else if (shift <= -32) result = value < 0 ? -1 : 0;
    else if (shift > 0) result = static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
    else if (shift < 0) result = value >> -shift;
    PushNumber(double(result));
    return;
  }
  const int32_t ia = ToInt32(a.Number), ib = ToInt32(b.Number);
  const int32_t result = code == TOpCode::And ? (ib & ia) : code == TOpCode::Or ? (ib | ia) : (ib ^ ia);
  // The result is boolean only when both operands are, so "true 1 and" pushes the number 1.
  if (a.Boolean && b.Boolean) PushBoolean(result != 0);
  else PushNumber(double(result));
}

// Operands that address below the stack change nothing beyond the popped
// count: no value is invented and none read from outside.
void TMachine::StackOp(TOpCode code) {
  auto& s = fStack;
  switch (code) {
    case TOpCode::Pop: Pop(); return;
    case TOpCode::Exch:
      if (s.size() >= 2) std::swap(s[s.size() - 1], s[s.size() - 2]);
      return;
    case TOpCode::Dup:
      if (!s.empty()) Push(s.back());
      return;
    case TOpCode::Copy: {
      const int64_t k = ToInteger(PopNumber());
      // A count of zero or less, or one larger than the stack, only consumes the count.
      if (k <= 0 || uint64_t(k) > s.size()) return;
      if (s.size() + size_t(k) > TPDFCalculatorFunction::kMaxStackDepth) {
        fFailed = true;
        return;
      }
      // By index: a range of the stack inserted into the stack itself would
      // be read through iterators that the growth invalidates.
      const size_t from = s.size() - size_t(k);
      // end is fixed before the loop, so copies are never copied again. For example, 1 2 3 with "2
      // copy" gives 1 2 3 2 3.
      for (size_t i = from, end = s.size(); i < end; ++i) s.push_back(s[i]);
      return;
    }
    case TOpCode::Index: {
      const int64_t k = ToInteger(PopNumber());
      if (k < 0 || uint64_t(k) >= s.size()) return;
      // "0 index" duplicates the top value.
      Push(s[s.size() - 1 - size_t(k)]);
      return;
    }
    case TOpCode::Roll: {
      const int64_t j = ToInteger(PopNumber());
      const int64_t k = ToInteger(PopNumber());
      if (k <= 0 || uint64_t(k) > s.size()) return;
      // The shift is normalised into [0, k), so j=-1 with k=3 becomes 2. Rotating moves the top
      // `shift` values to the bottom of the window, so a b c with "3 1 roll" gives c a b.
      const int64_t shift = ((j % k) + k) % k;
      std::rotate(s.end() - k, s.end() - shift, s.end());
      return;
    }
    default: return;
  }
}

}  // namespace

TPDFCalculatorFunction::TPDFCalculatorFunction(const TPDFDictionary& dict, std::string_view program)
    : TPDFFunction(dict) {
  // A failed compile leaves the table empty, so Procedures() never exposes a partial program.
  fCompiled = program.size() <= kMaxProgramBytes && Compile(program);
  if (!fCompiled) fProcedures.clear();
}

// Drops leading white space and one opening brace, and cuts everything from the last '}', so the
// body that remains fills procedure 0.
bool TPDFCalculatorFunction::Compile(std::string_view program) {
  size_t first = 0;
  while (first < program.size() && IsWhite(program[first])) ++first;
  program.remove_prefix(first);
  if (!program.empty() && program.front() == '{') program.remove_prefix(1);
  const size_t last = program.rfind('}');
  if (last != std::string_view::npos) program = program.substr(0, last);

  fProcedures.assign(1, {});
  std::vector<int32_t> open{0};  // procedures being collected, innermost last
  size_t at = 0, tokens = 0;
  for (std::string_view token = NextToken(program, at); !token.empty(); token = NextToken(program, at)) {
    if (++tokens > kMaxTokens) return false;
    auto& current = fProcedures[size_t(open.back())];
    if (token == "{") {
      // open includes procedure 0, so at most kMaxNesting braces can be open at once.
      if (open.size() > size_t(kMaxNesting)) return false;
      const int32_t index = static_cast<int32_t>(fProcedures.size());
      // current is written before emplace_back, because that call can reallocate the table and
      // leave the reference dangling.
      current.push_back({TOpCode::Procedure, 0, index});
      fProcedures.emplace_back();
      open.push_back(index);
    } else if (token == "}") {
      if (open.size() > 1) open.pop_back();  // a stray closing brace is skipped
    } else if (token[0] >= 'a' && token[0] <= 'z') {
      const auto* named = std::find_if(std::begin(kOperators), std::end(kOperators),
                                       [token](const TNamedOp& op) { return op.Name == token; });
      if (named != std::end(kOperators)) current.push_back({named->Code});
    } else {
      current.push_back({TOpCode::Number, PDFStrToFloat(token)});
    }
  }
  // Braces still open at the end are accepted, and their procedures simply end there.
  return true;
}

void TPDFCalculatorFunction::Evaluate(std::vector<double>& inputs, std::vector<double>& outputs) const {
  outputs.assign(size_t(fOutputCount), 0.0);
  if (!fCompiled) return;
  TMachine machine(fProcedures);
  // The first input lies deepest on the stack.
  for (const double x : inputs) machine.PushNumber(x);
  if (!machine.Run(0, 0) || machine.Failed()) return;
  // Outputs fill from the last one, which is on top. Values left below are ignored, and missing
  // values pop as 0.
  for (int32_t j = fOutputCount - 1; j >= 0; --j) outputs[size_t(j)] = ClipToRange(j, machine.PopNumber());
}

}  // namespace zarvel
