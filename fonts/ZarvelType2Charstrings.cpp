// Type 2 charstrings (CFF glyphs) into glyph op text: numbers, path and
// hint operators, masks, subroutines with their bias, arithmetic and stack
// operators, the flex family and accented characters built by endchar.
//
// Stems and the pending advance width belong to the glyph being decoded,
// not to a call level: a hintmask inside a subroutine counts the stems the
// glyph declared before the call. An accented character's base and accent
// are glyphs of their own, each with its width and stems.
#include <array>
#include <cmath>
#include <optional>

#include "fonts/ZarvelCharstringText.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {

namespace {


// okInteger writes as an integer, okFixed as a 16.16 number with six decimals, okResult as a
// computed value, and okEmpty, a missing operand, writes nothing.
enum TOperandKind : uint8_t { okInteger, okFixed, okResult, okEmpty };

struct TOperand {
  double Value = 0;
  TOperandKind Kind = okEmpty;

  // Text form for callers that must keep an operand after the stack changes, such as endchar and
  // the flex operators; an empty operand gives empty text.
  std::string Text() const {
    switch (Kind) {
      case okInteger:
        return charstring::IntegerText(static_cast<int64_t>(Value));
      case okFixed:
        return FormatFloatA("0.000000", Value);
      case okResult:
        return charstring::ResultText(Value);
      default:
        return {};
    }
  }
};

// Writes an operand straight into the op text with no intermediate string; EmitOp and Stems use it
// for stack operands.
void AppendOperandText(std::string& out, const TOperand& operand) {
  switch (operand.Kind) {
    case okInteger:
      charstring::AppendInteger(out, static_cast<int64_t>(operand.Value));
      break;
    case okFixed:
      out += FormatFloatA("0.000000", operand.Value);
      break;
    case okResult:
      AppendPDFNumber(out, operand.Value, 6);
      break;
    default:
      break;
  }
}

// An argument of an op line: an operand written straight into the op text,
// or text.
struct TArg {
  // Operand points into the interpreter's stack, so a TArg is valid only until the stack changes;
  // callers emit their line before clearing or pushing.
  const TOperand* Operand = nullptr;
  std::string_view Text;
  TArg(const TOperand& operand) : Operand(&operand) {}
  TArg(std::string_view text) : Text(text) {}
  TArg(const char* text) : Text(text) {}
  TArg(const std::string& text) : Text(text) {}
};

TOperand Integer(double v) { return {v, okInteger}; }
TOperand Result(double v) { return {v, okResult}; }
// The logic and comparison operators push 0 or 1 as integers, so they write as "0" or "1".
TOperand Flag(bool v) { return {v ? 1.0 : 0.0, okInteger}; }

const TGlyphNameMap& StandardGlyphNames() {
  // Built once on first use and shared by every glyph.
  static const TGlyphNameMap names = BuildEncodingGlyphMap(feStandard);
  return names;
}

// The negated test also rejects NaN; a fractional code such as 65.7 truncates to 65, and an
// undefined code gives an empty name, which cancels the composite.
std::string_view StandardGlyphName(double code) {
  if (!(code >= 0 && code <= 255)) return {};
  const std::string& name = StandardGlyphNames()[static_cast<size_t>(code)];
  return name == ".notdef" ? std::string_view() : std::string_view(name);
}

// Subroutine index bias by count: 500 subroutines give 107, so operand -107 calls subroutine 0;
// 2000 give 1131; 40000 give 32768.
int32_t Bias(int32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

class TType2Interpreter {
public:
  TType2Interpreter(TPDFType1Decoder& decoder, std::string& text) : fDecoder(decoder), fText(text) {}

  // A glyph (or one part of an accented character): its own stems and width.
  bool RunGlyph(std::string_view bytes, int32_t depth) {
    // Each glyph part starts with a pending width and no stems; the stack, the transient array and
    // the byte budget carry over.
    fWidthPending = true;
    fStems = 0;
    return Run(bytes, depth);
  }

  // The width operand of the glyph run first (not of an accented
  // character's parts); none when its count showed none.
  std::optional<double> Width() const { return fWidth; }

private:
  // False when a limit stopped the glyph.
  bool Run(std::string_view bytes, int32_t depth) {
    if (depth > kMaxCharstringCallDepth) return false;
    // The budget is shared by the whole glyph, every subroutine call and both composite parts, so
    // a subroutine called over and over stops once the total passes kMaxInterpretedBytes.
    fBudget -= static_cast<int64_t>(bytes.size());
    if (fBudget < 0) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
      const uint8_t v = p[i];
      bool ok = true;
      // Bytes 32..246 are v - 139: 32 gives -107, 139 gives 0, 246 gives 107.
      if (v >= 32 && v <= 246) {
        ok = Push(Integer(v - 139));
      } else if (v >= 247 && v <= 254) {
        // A number cut off by the end of the bytes is dropped; the loop increment then ends the
        // run.
        if (i + 1 >= n) continue;
        const int32_t w = p[++i];
        // 247 followed by 0 gives 108; 254 followed by 255 gives -(3*256) - 255 - 108 = -1131.
        ok = Push(Integer(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108));
      } else if (v == 28) {
        if (i + 2 >= n) continue;
        // A signed big-endian 16-bit integer: bytes 0xFF 0xFF give -1.
        ok = Push(Integer(static_cast<int16_t>(p[i + 1] << 8 | p[i + 2])));
        i += 2;
      } else if (v == 255) {
        if (i + 4 >= n) continue;
        // A 16.16 fixed number: 0x00018000 gives 98304 / 65536 = 1.5.
        const auto fixed = static_cast<int32_t>(uint32_t{p[i + 1]} << 24 | uint32_t{p[i + 2]} << 16 |
                                                uint32_t{p[i + 3]} << 8 | p[i + 4]);
        ok = Push({fixed / 65536.0, okFixed});
        i += 4;
      } else if (v == 12) {
        // An escape byte at the very end of the bytes is ignored.
        if (i + 1 < n) ok = Escape(p[++i], depth);
      } else if (v == 19 || v == 20) {
        // Masks read the mask bytes that follow them; Mask moves i past those bytes.
        Mask(v == 19, p, n, i);
      } else {
        ok = Operator(v, depth);
      }
      if (!ok || fText.size() > kMaxOpTextBytes || fStems > kMaxType2Stems) return false;
    }
    return true;
  }

  void Emit(std::string_view line) {
    fText.append(line);
    fText.push_back('\n');
  }
  // Writes one line, name(args)label: for example "rlineto(10,0) cl".
  void EmitOp(std::string_view name, std::initializer_list<TArg> args, std::string_view label = {}) {
    fText.append(name);
    fText.push_back('(');
    bool first = true;
    for (const TArg& a : args) {
      if (!first) fText.push_back(',');
      first = false;
      if (a.Operand) AppendOperandText(fText, *a.Operand);
      else fText.append(a.Text);
    }
    fText.push_back(')');
    fText.append(label);
    fText.push_back('\n');
  }

  bool Push(const TOperand& operand) {
    // Overflow fails the whole glyph, not just this operator.
    if (fStack.size() >= static_cast<size_t>(kMaxType2Operands)) return false;
    fStack.push_back(operand);
    return true;
  }
  TOperand Pop() {
    // An empty stack yields an okEmpty zero, so operators with too few operands still run and
    // write empty arguments.
    if (fStack.empty()) return {};
    const TOperand top = fStack.back();
    fStack.pop_back();
    return top;
  }
  TArg At(size_t k) const { return k < fStack.size() ? TArg(fStack[k]) : TArg(""); }
  std::string AtText(size_t k) const { return k < fStack.size() ? fStack[k].Text() : std::string(); }
  double ValueAt(size_t k) const { return k < fStack.size() ? fStack[k].Value : 0; }

  // The bottom operand is the advance width when the count has the parity
  // that says so; only the glyph's first stack-clearing operator may have one.
  size_t TakeWidth(bool widthWhenOdd) {
    // rmoveto with 500 10 20 has an odd count, so 500 is the width and the move uses 10,20;
    // hmoveto expects one operand, so an even count carries a width.
    const bool has = fWidthPending && (fStack.size() % 2 == 1) == widthWhenOdd && !fStack.empty();
    fWidthPending = false;
    // Composite parts consume their own width without replacing the glyph's.
    if (has && !fComposing) fWidth = fStack.front().Value;
    return has ? 1 : 0;
  }

  void Stems(std::string_view name, bool fromMask) {
    const size_t first = TakeWidth(true);
    // The implied vstem before a mask writes nothing when no stem operands are left.
    if (fromMask && fStack.size() <= first) {
      fStack.clear();
      return;
    }
    fText.append(name);
    fText.push_back('(');
    for (size_t k = first; k < fStack.size(); ++k) {
      if (k > first) fText.push_back(',');
      AppendOperandText(fText, fStack[k]);
    }
    fText += ")\n";
    // Each pair is one stem, and an odd leftover does not count: six operands after the width add
    // three stems.
    fStems += static_cast<int64_t>((fStack.size() - first) / 2);
    fStack.clear();
  }

  void Mask(bool hint, const uint8_t* p, size_t n, size_t& i) {
    Stems("vstem", true);
    // One bit per stem, rounded up to bytes: 9 stems take 2 bytes. A hintmask with no stems still
    // consumes one byte.
    size_t bytes = static_cast<size_t>((fStems + 7) / 8);
    if (hint && bytes == 0) bytes = 1;
    fText += hint ? "hintmask(" : "cntrmask(";
    for (int64_t stem = 0; stem < fStems; ++stem) {
      // Bits are read most significant first from the bytes after the operator; bytes past the end
      // read as zero.
      const size_t at = i + 1 + static_cast<size_t>(stem / 8);
      const uint8_t byte = at < n ? p[at] : 0;
      if (stem) fText.push_back(',');
      fText.push_back((byte >> (7 - stem % 8)) & 1 ? '1' : '0');
    }
    fText += ")\n";
    // Never moves past the last byte, so the loop increment ends the run: with i = 10, n = 12 and
    // 2 mask bytes, min(2, 1) = 1 and i becomes 11.
    i += std::min(bytes, n - 1 - std::min(i, n - 1));
  }

  void Line(TArg dx, TArg dy, std::string_view label = {}) {
    EmitOp("rlineto", {dx, dy}, label);
  }
  void Curve(const std::array<TArg, 6>& c, std::string_view label) {
    EmitOp("rrcurveto", {c[0], c[1], c[2], c[3], c[4], c[5]}, label);
  }
  std::array<TArg, 6> Six(size_t k) const { return {At(k), At(k + 1), At(k + 2), At(k + 3), At(k + 4), At(k + 5)}; }

  // hlineto with 10 20 30 gives rlineto(10,0), rlineto(0,20), rlineto(30,0).
  void AlternatingLines(bool horizontal) {
    for (size_t k = 0; k < fStack.size(); ++k, horizontal = !horizontal) {
      if (horizontal) Line(At(k), "0");
      else Line("0", At(k));
    }
  }

  // vhcurveto and hvcurveto: four operands a curve, the last taking a fifth.
  void AlternatingCurves(bool vertical, std::string_view prefix) {
    const size_t n = fStack.size();
    for (size_t k = 0; k + 4 <= n; k += 4, vertical = !vertical) {
      // Exactly five operands left means this curve takes the fifth as its final offset.
      const bool last = n - k == 5;
      const TArg final = last ? At(k + 4) : TArg("0");
      std::string label(prefix);
      // The label ends in 1 for a vertical curve, 2 for a horizontal one, 3 or 4 for the same when
      // it is the last with a fifth operand.
      label += static_cast<char>('1' + (vertical ? 0 : 1) + (last ? 2 : 0));
      if (vertical) Curve({"0", At(k), At(k + 1), At(k + 2), At(k + 3), final}, label);
      else Curve({At(k), "0", At(k + 1), At(k + 2), final, At(k + 3)}, label);
    }
  }

  bool CallSubr(bool global, int32_t depth) {
    const TOperand n = Pop();
    // The local count comes from the current Font DICT's subroutines when one is set (0 when its
    // index is out of range), otherwise from the top-level Subrs.
    const int32_t count = global ? fDecoder.GlobalSubrs.Count()
                                 : (fDecoder.CurrentFD >= 0
                                        ? (static_cast<size_t>(fDecoder.CurrentFD) < fDecoder.FDSubrs.size()
                                               ? fDecoder.FDSubrs[static_cast<size_t>(fDecoder.CurrentFD)].Count()
                                               : 0)
                                        : fDecoder.Subrs.Count());
    // Huge, infinite or NaN indexes, and indexes that name no subroutine, are skipped without
    // failing the glyph.
    if (!(std::abs(n.Value) < 1e9)) return true;
    const int32_t index = static_cast<int32_t>(n.Value) + Bias(count);
    const std::string_view subr = global ? fDecoder.GetGlobalSubr(index) : fDecoder.GetLocalSubr(index);
    if (subr.empty()) return true;
    if (depth + 1 > kMaxCharstringCallDepth) return false;
    return Run(subr, depth + 1);
  }

  // Four arguments make an accented character of two standard-encoding
  // glyphs; inside either of those, four arguments are dropped, so
  // composites never nest.
  bool EndChar(int32_t depth) {
    // One operand or five: the first is the width.
    if (TakeWidth(true) == 1) fStack.erase(fStack.begin());
    while (fStack.size() > 4) fStack.erase(fStack.begin());
    bool ok = true;
    if (fStack.size() == 4 && fComposing) fStack.clear();
    if (fStack.size() == 4) {
      fWidthPending = false;
      // adx and ady are kept as text, since the stack is cleared before they are written.
      const std::string adx = AtText(0), ady = AtText(1);
      const std::string_view base = StandardGlyphName(ValueAt(2)), accent = StandardGlyphName(ValueAt(3));
      fStack.clear();
      if (!base.empty() && !accent.empty()) {
        // The lookups of the base and accent reset CurrentFD, so the glyph's own Font DICT is
        // restored for the subroutine calls that follow.
        const int32_t fd = fDecoder.CurrentFD;
        const std::string baseBytes(fDecoder.FindCharString(base));
        const std::string accentBytes(fDecoder.FindCharString(accent));
        fDecoder.CurrentFD = fd;
        if (!baseBytes.empty() && !accentBytes.empty()) {
          if (depth + 1 > kMaxCharstringCallDepth) return false;
          fComposing = true;
          // The text becomes the base's ops and endchar, seac(0,adx,ady), the accent's ops and
          // endchar, then the composite's own endchar.
          ok = RunGlyph(baseBytes, depth + 1);
          fStack.clear();
          EmitOp("seac", {"0", adx, ady});
          // When the base fails, the accent is not run.
          ok = ok && RunGlyph(accentBytes, depth + 1);
          fStack.clear();
          fComposing = false;
        }
      }
    }
    Emit("endchar");
    return ok;
  }

  bool Operator(uint8_t v, int32_t depth) {
    const size_t n = fStack.size();
    switch (v) {
      // hstem and hstemhm both write as hstem; 3 and 23 do the same for vstem.
      case 1: case 18:
        Stems("hstem", false);
        return true;
      case 3: case 23:
        Stems("vstem", false);
        return true;
      case 4: {
        const size_t k = TakeWidth(false);
        std::string dy(1, ' ');  // "rmoveto(0, dy)", the blank as the format writes it
        dy += AtText(k);
        EmitOp("rmoveto", {"0", dy});
        break;
      }
      case 21: {
        const size_t k = TakeWidth(true);
        EmitOp("rmoveto", {At(k), At(k + 1)});
        break;
      }
      case 22: {
        const size_t k = TakeWidth(false);
        EmitOp("rmoveto", {At(k), "0"});
        break;
      }
      case 5:
        // Pairs of operands, each a line; an odd trailing operand is dropped.
        for (size_t k = 0; k + 2 <= n; k += 2) Line(At(k), At(k + 1));
        break;
      case 6: case 7:
        AlternatingLines(v == 6);
        break;
      case 8:
        for (size_t k = 0; k + 6 <= n; k += 6) Curve(Six(k), " rr");
        break;
      case 24: {
        size_t k = 0;
        // With 14 operands, curves use 0..5 and 6..11 and the line uses 12,13; with 8, one curve
        // and then a line from 6,7.
        for (; n >= 8 && k + 8 <= n; k += 6) Curve(Six(k), "");
        Line(At(k), At(k + 1), " cl");
        break;
      }
      case 25: {
        size_t k = 0;
        // With 10 operands, lines use 0,1 and 2,3 and the curve uses 4..9.
        for (; n >= 8 && k + 8 <= n; k += 2) Line(At(k), At(k + 1));
        Curve(Six(k), " lc");
        break;
      }
      case 26: {
        // An odd count puts dx1 of the first curve only at the bottom of the stack; later curves
        // start with a zero dx.
        size_t k = n % 2 == 1 ? 1 : 0;
        TArg dx1 = k ? At(0) : TArg("0");
        for (; k + 4 <= n; k += 4, dx1 = TArg("0")) Curve({dx1, At(k), At(k + 1), At(k + 2), "0", At(k + 3)}, " vv");
        break;
      }
      case 27: {
        size_t k = n % 2 == 1 ? 1 : 0;
        TArg dy1 = k ? At(0) : TArg("0");
        for (; k + 4 <= n; k += 4, dy1 = TArg("0")) Curve({At(k), dy1, At(k + 1), At(k + 2), At(k + 3), "0"}, " hh");
        break;
      }
      case 30: case 31:
        AlternatingCurves(v == 30, v == 30 ? " vh" : " hv");
        break;
      case 10: case 29:
        return CallSubr(v == 29, depth);
      case 11:
        return true;
      case 14:
        return EndChar(depth);
      default:
        // Unknown operators leave a line naming their byte and return before the stack is cleared.
        Emit("Unknown: " + charstring::IntegerText(v));
        return true;
    }
    // Path operators clear the stack.
    fStack.clear();
    return true;
  }

  double Random() {
    // A linear congruential step on the 32-bit seed; 16 of its bits are scaled to [0,1), with 0
    // replaced by 1.
    fSeed = fSeed * 1103515245u + 12345u;
    const double value = static_cast<double>((fSeed >> 8) & 0xFFFF) / 65536.0;
    return value == 0 ? 1 : value;
  }

  bool Flex(uint8_t v) {
    // Operand counts: hflex 7, flex 13, hflex1 9, flex1 11.
    const size_t need = v == 34 ? 7 : v == 35 ? 13 : v == 36 ? 9 : 11;
    std::vector<std::string> a(need);
    for (size_t k = 0; k < need; ++k) a[k] = AtText(k);
    const auto value = [this](size_t k) { return ValueAt(k); };
    if (v == 34) {
      // The second curve's last dy is minus the first curve's dy, so hflex ends at its starting
      // height. 50 sits where flex carries its depth operand.
      const std::string back = charstring::ResultText(-value(2));
      EmitOp("t2flex", {a[0], "0", a[1], a[2], a[3], "0", a[4], "0", a[5], back, a[6], "0", "50"});
    } else if (v == 35) {
      EmitOp("t2flex", {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12]});
    } else if (v == 36) {
      // The last dy is minus the sum of dy1, dy2 and dy5, which brings the curve pair back to its
      // starting height.
      const std::string back = charstring::ResultText(-(value(1) + value(3) + value(7)));
      EmitOp("t2flex", {a[0], a[1], a[2], a[3], a[4], "0", a[5], "0", a[6], a[7], a[8], back, "50"});
    } else {
      // With deltas summing to dx = 100 and dy = 5, the sixth operand is dx6 and dy6 is written as
      // -5; when |dy| is larger, dy6 is the operand and dx6 is -dx.
      double dx = 0, dy = 0;
      for (size_t k = 0; k < 10; k += 2) {
        dx += value(k);
        dy += value(k + 1);
      }
      std::string lastX = a[10], lastY = a[10];
      if (std::abs(dx) > std::abs(dy)) lastY = charstring::ResultText(-dy);
      else lastX = charstring::ResultText(-dx);
      EmitOp("t2flex", {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], lastX, lastY, "50"});
    }
    fStack.clear();
    return true;
  }

  bool Escape(uint8_t v, int32_t /*depth*/) {
    switch (v) {
      case 3: { const TOperand b = Pop(), a = Pop(); return Push(Flag(a.Value != 0 && b.Value != 0)); }
      case 4: { const TOperand b = Pop(), a = Pop(); return Push(Flag(a.Value != 0 || b.Value != 0)); }
      case 5: return Push(Flag(Pop().Value == 0));
      case 9: return Push(Result(std::abs(Pop().Value)));
      case 10: { const TOperand b = Pop(), a = Pop(); return Push(Result(a.Value + b.Value)); }
      case 11: { const TOperand b = Pop(), a = Pop(); return Push(Result(a.Value - b.Value)); }
      // Division by zero pushes 0 and does not fail.
      case 12: { const TOperand b = Pop(), a = Pop(); return Push(Result(b.Value == 0 ? 0 : a.Value / b.Value)); }
      case 14: return Push(Result(-Pop().Value));
      case 15: { const TOperand b = Pop(), a = Pop(); return Push(Flag(a.Value == b.Value)); }
      case 18: Pop(); return true;
      case 20: {
        const TOperand i = Pop(), value = Pop();
        // Out-of-range or NaN indexes store nothing; fractional ones truncate.
        if (i.Value >= 0 && i.Value <= 32) fTransient[static_cast<size_t>(i.Value)] = value;
        return true;
      }
      case 21: {
        const TOperand i = Pop();
        // An out-of-range index pushes nothing.
        if (i.Value >= 0 && i.Value <= 32) return Push(fTransient[static_cast<size_t>(i.Value)]);
        return true;
      }
      case 22: {
        const TOperand w2 = Pop(), w1 = Pop(), s2 = Pop(), s1 = Pop();
        // Pushes s1 when v1 <= v2, otherwise s2.
        return Push(w1.Value <= w2.Value ? s1 : s2);
      }
      case 23: return Push(Result(Random()));
      case 24: { const TOperand b = Pop(), a = Pop(); return Push(Result(a.Value * b.Value)); }
      case 26: { const double a = Pop().Value; return Push(Result(a < 0 ? 0 : std::sqrt(a))); }
      case 27: { const TOperand a = Pop(); return Push(a) && Push(a); }
      case 28: { const TOperand b = Pop(), a = Pop(); return Push(b) && Push(a); }
      case 29: {
        const double i = Pop().Value;
        // An empty stack pushes an empty operand, a negative index copies the top, and an index
        // past the bottom pushes an empty operand.
        if (fStack.empty()) return Push({});
        if (i < 0) return Push(fStack.back());
        if (i >= static_cast<double>(fStack.size())) return Push({});
        return Push(fStack[fStack.size() - 1 - static_cast<size_t>(i)]);
      }
      case 30: {
        const double j = Pop().Value, count = Pop().Value;
        // Stack a b c with count 3 and j 1 becomes c a b; a negative j rolls the other way after
        // wrapping; a bad count or too small a stack leaves it as it is.
        if (count < 1 || count > static_cast<double>(fStack.size()) || fStack.size() < 2 || !std::isfinite(j)) return true;
        const auto span = static_cast<int64_t>(count);
        int64_t shift = static_cast<int64_t>(std::fmod(j, static_cast<double>(span)));
        if (shift < 0) shift += span;
        const auto first = fStack.end() - span;
        std::rotate(first, fStack.end() - shift, fStack.end());
        return true;
      }
      case 34: case 35: case 36: case 37:
        return Flex(v);
      default:
        return true;
    }
  }

  TPDFType1Decoder& fDecoder;
  std::string& fText;  // the op text, one line after another, each ended by "\n"
  std::vector<TOperand> fStack;
  // Slots 0..32 for put and get.
  std::array<TOperand, 33> fTransient{};
  bool fWidthPending = true;
  std::optional<double> fWidth;
  bool fComposing = false;  // inside the base or the accent of an endchar composite
  int64_t fStems = 0;
  int64_t fBudget = kMaxInterpretedBytes;
  uint32_t fSeed = 0x2545F491u;  // the same for every glyph: decoding is deterministic
};

}  // namespace

// Text starts at the origin with a zero width. A limit marks LimitReached but keeps the partial
// text; false only when no charstring is found.
bool TPDFType1Decoder::DecodeType2Text(std::string_view key, std::string& text, std::optional<double>* advance) {
  text = "hsbw(0,0)\n";
  if (advance) advance->reset();
  const std::string_view bytes = FindCharString(key);
  if (bytes.empty()) return false;
  // Kept before running, since an endchar composite looks up other glyphs.
  const int32_t fd = CurrentFD;
  TType2Interpreter interpreter(*this, text);
  if (!interpreter.RunGlyph(bytes, 0)) LimitReached = true;
  // The advance is set even when a limit stopped the glyph.
  if (advance) *advance = Type2Advance(interpreter.Width(), fd);
  return true;
}

std::optional<double> TPDFType1Decoder::Type2Advance(std::optional<double> width, int32_t fd) const {
  // The glyph's Font DICT widths apply when its index is in range, otherwise the top-level ones.
  // Nominal 500 with width operand -20 gives 480 units; no operand gives Default.
  const bool ownDict = fd >= 0 && static_cast<size_t>(fd) < FDPrivateWidths.size();
  const TPrivateWidths& widths = ownDict ? FDPrivateWidths[static_cast<size_t>(fd)] : PrivateWidths;
  const double units = width ? widths.Nominal + *width : widths.Default;
  const double advance = units * MatrixOfFD(fd).a;
  return std::isfinite(advance) ? std::optional<double>(advance) : std::nullopt;
}

bool TPDFType1Decoder::DecodeType2Glyph(std::string_view key) {
  std::string text;
  const bool decoded = DecodeType2Text(key, text);
  // DecodeType2Glyph keeps the op lines in Ops and does not record an advance.
  charstring::SplitOpText(text, Ops);
  return decoded;
}

}  // namespace zarvel
