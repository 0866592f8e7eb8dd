// Type 1 charstrings into glyph op text: the number encodings, the
// operators, Subrs calls, flex and hint replacement through the OtherSubrs,
// and accented characters built with seac.
//
// The operand stack is the op text itself: a number is appended as a line
// and an operator takes its operands back from the end, so operands that no
// operator takes stay behind as bare number lines.
#include <array>

#include "fonts/ZarvelCharstringText.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {

namespace {

using charstring::IntegerOf;
using charstring::IntegerText;
using charstring::OpLine;

// Built once on first use and shared by every later call, so the standard encoding map is not
// rebuilt for each seac.
const TGlyphNameMap& StandardGlyphNames() {
  static const TGlyphNameMap names = BuildEncodingGlyphMap(feStandard);
  return names;
}

// The glyph of a standard code, empty when the code has none.
std::string_view StandardGlyphName(int32_t code) {
  // Codes outside 0..255 give no glyph instead of indexing past the map, since seac operands can
  // be any integer.
  if (code < 0 || code > 255) return {};
  const std::string& name = StandardGlyphNames()[static_cast<size_t>(code)];
  return name == ".notdef" ? std::string_view() : std::string_view(name);
}

// Converts one glyph's decrypted charstring into op lines in the decoder's Ops. One instance
// serves a glyph with all its Subrs and seac parts, so the budget, the written byte count, the
// flex state and the OtherSubr results are shared across nested Run calls.
class TType1Interpreter {
public:
  TType1Interpreter(TPDFType1Decoder& decoder) : fDecoder(decoder), fOps(decoder.Ops) {}

  // False when a limit stopped the glyph.
  bool Run(std::string_view bytes, int32_t depth) {
    if (depth > kMaxCharstringCallDepth) return false;
    // Every charstring run, including Subrs and seac parts, draws on one budget, so repeated Subr
    // calls stop the glyph once their total size passes kMaxInterpretedBytes.
    fBudget -= static_cast<int64_t>(bytes.size());
    if (fBudget < 0) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
      const uint8_t v = p[i];
      // One-byte numbers: 139 pushes 0, 32 pushes -107 and 246 pushes 107.
      if (v >= 32 && v <= 246) {
        Push(v - 139);
      } else if (v >= 247 && v <= 250) {
        // Two-byte positives 108..1131: 247,0 gives 108, and 250,255 gives 3*256+255+108 = 1131. A
        // lead byte at the end of the data pushes nothing.
        if (i + 1 < n) Push((v - 247) * 256 + p[++i] + 108);
      } else if (v >= 251 && v <= 254) {
        // The negative mirror: 251,0 gives -108, and 254,255 gives -1131.
        if (i + 1 < n) Push(-(v - 251) * 256 - p[++i] - 108);
      } else if (v == 255) {
        // A big-endian 32-bit two's complement integer, so 255 followed by four 0xFF bytes pushes
        // -1. With fewer than four bytes left, the 255 is skipped and the remaining bytes are read
        // as codes of their own.
        if (i + 4 < n) {
          const uint32_t u = uint32_t{p[i + 1]} << 24 | uint32_t{p[i + 2]} << 16 | uint32_t{p[i + 3]} << 8 | p[i + 4];
          Push(static_cast<int32_t>(u));
          i += 4;
        }
      } else if (v == 12) {
        // A 12 takes the next byte as an escape operator code. A 12 that is the last byte does
        // nothing.
        if (i + 1 < n && !Escape(p[++i], depth)) return false;
      } else if (!Operator(v, depth)) {
        return false;
      }
      // Checked after each code, and fWritten also counts lines that were later popped, so text
      // that is pushed and taken back still uses up the limit.
      if (fWritten > kMaxOpTextBytes) return false;
    }
    return true;
  }

private:
  void Push(int64_t value) { Append(IntegerText(value)); }
  void Append(std::string line) {
    // One byte per line is counted on top of the line's text.
    fWritten += line.size() + 1;
    fOps.push_back(std::move(line));
  }

  std::string Pop() {
    // An empty stack yields empty text as the operand rather than stopping the glyph.
    if (fOps.empty()) return {};
    std::string top = std::move(fOps.back());
    fOps.pop_back();
    return top;
  }

  void Move(const std::string& dx, const std::string& dy) {
    // While OtherSubr 1 has started a flex, moves are stored as the flex points at the index that
    // OtherSubr 2 advances. The seventh move lands at index 6 and its OtherSubr 2 makes the count
    // 7, which OtherSubr 0 requires.
    if (fFlex && fFlexCount >= 0 && fFlexCount <= 6) {
      fFlexX[static_cast<size_t>(fFlexCount)] = dx;
      fFlexY[static_cast<size_t>(fFlexCount)] = dy;
      return;
    }
    Append(OpLine("rmoveto", {dx, dy}));
  }

  bool CallSubr(int32_t n, int32_t depth) {
    const std::string_view subr = fDecoder.Type1Subr(n);
    // An unknown Subr number is skipped and the glyph goes on.
    if (subr.empty()) return true;
    // Checked before decrypting, so a call that is too deep costs no work.
    if (depth + 1 > kMaxCharstringCallDepth) return false;
    std::string plain;
    fDecoder.DecryptCharstring(subr, plain);
    // The Subr runs in place, with its numbers and operators sharing the caller's stack.
    return Run(plain, depth + 1);
  }

  bool Operator(uint8_t v, int32_t depth) {
    switch (v) {
      case 1: case 3: {
        const std::string d = Pop(), s = Pop();
        Append(OpLine(v == 1 ? "hstem" : "vstem", {s, d}));
        return true;
      }
      case 4: {
        const std::string dy = Pop();
        Move("0", dy);
        return true;
      }
      case 5: {
        const std::string dy = Pop(), dx = Pop();
        Append(OpLine("rlineto", {dx, dy}));
        return true;
      }
      case 6: {
        const std::string dx = Pop();
        Append(OpLine("rlineto", {dx, "0"}));
        return true;
      }
      case 7: {
        const std::string dy = Pop();
        Append(OpLine("rlineto", {"0", dy}));
        return true;
      }
      case 8: {
        std::array<std::string, 6> a;
        // Filled from the end, so a[0] is the first operand pushed.
        for (size_t k = 6; k-- > 0;) a[k] = Pop();
        Append(OpLine("rrcurveto", {a[0], a[1], a[2], a[3], a[4], a[5]}, " rr"));
        return true;
      }
      case 9:
        Append("closepath");
        return true;
      case 10:
        return CallSubr(IntegerOf(Pop()), depth);
      case 13: {
        const std::string wx = Pop(), sbx = Pop();
        Append(OpLine("hsbw", {sbx, wx}));
        return true;
      }
      case 14:
        Append("endchar");
        return true;
      case 21: {
        const std::string dy = Pop(), dx = Pop();
        Move(dx, dy);
        return true;
      }
      case 22: {
        const std::string dx = Pop();
        Move(dx, "0");
        return true;
      }
      // The vhcurveto and hvcurveto operators are both expanded to rrcurveto with zero deltas,
      // tagged so the two kinds stay distinguishable.
      case 30: {
        const std::string dx3 = Pop(), dy2 = Pop(), dx2 = Pop(), dy1 = Pop();
        Append(OpLine("rrcurveto", {"0", dy1, dx2, dy2, dx3, "0"}, " vh"));
        return true;
      }
      case 31: {
        const std::string dy3 = Pop(), dy2 = Pop(), dx2 = Pop(), dx1 = Pop();
        Append(OpLine("rrcurveto", {dx1, "0", dx2, dy2, "0", dy3}, " hv"));
        return true;
      }
      // Reaching the end of a Subr's bytes ends its Run, so return needs no action.
      default:
        return true;  // 11 (return) and the codes without a meaning
    }
  }

  bool Escape(uint8_t v, int32_t depth) {
    switch (v) {
      case 0:
        Append("dotsection");
        return true;
      case 1:
        Append("vstem3");
        return true;
      case 2:
        Append("hstem3");
        return true;
      case 6:
        return Seac(depth);
      case 7: {
        const std::string wy = Pop(), wx = Pop(), sby = Pop(), sbx = Pop();
        Append(OpLine("sbw", {sbx, sby, wx, wy}));
        return true;
      }
      case 12: {
        // Divides the second value by the top one; a zero divisor yields 0, so 10 0 div gives 0.
        const double b = charstring::NumberOf(Pop()), a = charstring::NumberOf(Pop());
        Append(charstring::ResultText(b == 0 ? 0 : a / b));
        return true;
      }
      case 16:
        CallOtherSubr();
        return true;
      case 17:
        // Takes the latest OtherSubr result. With none left, as after an unknown OtherSubr number,
        // the result is 0.
        if (fResults.empty()) {
          Append("0");
        } else {
          Append(std::move(fResults.back()));
          fResults.pop_back();
        }
        return true;
      case 33: {
        const std::string y = Pop(), x = Pop();
        Append(OpLine("setcurrentpoint", {x, y}));
        return true;
      }
      default:
        return true;
    }
  }

  void CallOtherSubr() {
    // Only case 0 pops its arguments. For the other numbers the arguments stay behind as bare
    // number lines.
    const int32_t number = IntegerOf(Pop());
    Pop();  // the argument count
    switch (number) {
      case 0: {
        std::string endY = Pop(), endX = Pop();
        Pop();  // the flex height: curves are always drawn as curves
        // Only a complete flex of seven points is written. Otherwise the points are dropped and
        // the state is reset.
        if (fFlexCount == 7) {
          const auto& x = fFlexX;
          const auto& y = fFlexY;
          Append(OpLine("flex", {x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], x[4], y[4], x[5], y[5],
                                         x[6], y[6]}));
        }
        fFlex = false;
        fFlexCount = 0;
        // endX is stored last so the first pop after callothersubr takes it; setcurrentpoint then
        // pops endY and endX back in their pushed order.
        fResults.push_back(std::move(endY));
        fResults.push_back(std::move(endX));
        break;
      }
      case 1:
        fFlex = true;
        fFlexCount = 0;
        break;
      case 2:
        if (fFlexCount < INT32_MAX) ++fFlexCount;
        break;
      case 3:
        // Leaves 3 for the pop that follows the hint replacement call.
        fResults.emplace_back("3");
        break;
      default:
        break;
    }
  }

  // The base and the accent are plain glyphs: a seac met inside either is
  // dropped, so composites never nest.
  bool Seac(int32_t depth) {
    // Operands in pushed order are asb adx ady bchar achar.
    const int32_t achar = IntegerOf(Pop()), bchar = IntegerOf(Pop());
    const std::string ady = Pop(), adx = Pop(), asb = Pop();
    const std::string_view baseName = StandardGlyphName(bchar), accentName = StandardGlyphName(achar);
    // A nested seac, or a code without a standard glyph, drops the composite with its operands
    // already popped.
    if (fComposing || baseName.empty() || accentName.empty()) return true;
    if (depth + 1 > kMaxCharstringCallDepth) return false;
    std::string base, accent;
    fDecoder.DecryptCharstring(fDecoder.FindCharString(baseName), base);
    fDecoder.DecryptCharstring(fDecoder.FindCharString(accentName), accent);
    fComposing = true;
    // The base runs first; the seac line then separates it from the accent and carries the
    // accent's offset.
    bool ok = Run(base, depth + 1);
    if (ok) {
      Append(OpLine("seac", {asb, adx, ady}));
      ok = Run(accent, depth + 1);
    }
    // Cleared even when a run stopped early, so no later glyph drawn by this interpreter is
    // treated as a part.
    fComposing = false;
    return ok;
  }

  TPDFType1Decoder& fDecoder;
  std::vector<std::string>& fOps;
  std::vector<std::string> fResults;  // the OtherSubr results that pop takes
  bool fFlex = false;
  bool fComposing = false;  // inside the base or the accent of a seac
  int32_t fFlexCount = 0;
  // Operand text of the seven flex moves, the first at index 0.
  std::array<std::string, 7> fFlexX, fFlexY;
  int64_t fBudget = kMaxInterpretedBytes;
  size_t fWritten = 0;  // bytes of op text appended, lines taken back included
};

}  // namespace

std::string TPDFType1Decoder::GetSubr(int32_t n) const {
  std::string plain;
  // Returns empty text for an unknown number.
  DecryptCharstring(Type1Subr(n), plain);
  return plain;
}

std::string_view TPDFType1Decoder::Type1Subr(int32_t n) const {
  const auto found = fSubrOfNumber.find(n);
  return found == fSubrOfNumber.end() ? std::string_view() : Subrs.GetString(found->second);
}

void TPDFType1Decoder::AddType1Subr(std::string_view bytes, int32_t number) {
  // A negative number becomes the current count, so after three Subrs it becomes 3. A repeated
  // number overwrites the earlier mapping.
  if (number < 0) number = Subrs.Count();
  fSubrOfNumber[number] = Subrs.AddInteger(bytes, number);
}

bool TPDFType1Decoder::DecodeType1Glyph(std::string_view key) {
  // Each glyph starts from an empty stack.
  Ops.clear();
  std::string plain;
  DecryptCharstring(FindCharString(key), plain);
  // False only when no plain bytes are left; a charstring no longer than lenIV also decrypts to
  // nothing.
  if (plain.empty()) return false;
  TType1Interpreter interpreter(*this);
  // A glyph stopped by a limit still returns true with its partial ops kept; only LimitReached
  // tells the caller.
  if (!interpreter.Run(plain, 0)) LimitReached = true;
  return true;
}

}  // namespace zarvel
