// The text state: the part of the graphics state that Tf, Tc, Tw, Tz, TL,
// Ts and Tr set. "q" saves it with the rest of the graphics state and "Q"
// puts it back, font included; the text and line matrices are not part of
// it. The renderer and the page-text reader both keep one, so that text is
// read where it is drawn.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace zarvel {

class TPDFIndRef;

struct TPDFTextState {
  double Tfs = 12;  // font size
  double Tz = 100;  // horizontal scaling, in percent
  double Tc = 0, Tw = 0, TL = 0, Ts = 0;
  int32_t Tr = 0;
  // The resource name Tf gave, with its "/".
  std::string FontName;
  // The font an ExtGState's /Font chose; nil after Tf names one. Kept as the
  // document's own reference so that selecting it allocates nothing in the
  // store, which threads rendering other pages share.
  TPDFIndRef* FontReference = nullptr;

  double HorizontalScale() const { return Tz / 100; }
  // How far, in text space, a glyph `width` thousandths of an em wide moves
  // the text matrix with the spacings that follow it. The size's sign flips
  // the glyphs, not the direction they advance in.
  double Advance(double width, bool wordSpace) const {
    return (width / 1000 * std::fabs(Tfs) + Tc + (wordSpace ? Tw : 0)) * HorizontalScale();
  }
  // The move, in text space, of a number of a TJ array.
  double Adjustment(double number) const { return -number / 1000 * std::fabs(Tfs) * HorizontalScale(); }
};

}  // namespace zarvel
