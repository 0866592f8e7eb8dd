// The text state: the part of the graphics state that Tf, Tc, Tw, Tz, TL,
// Ts and Tr set. "q" saves it with the rest of the graphics state and "Q"
// puts it back, font included; the text and line matrices are not part of
// it. The renderer and the page-text reader both keep one, so that text is
// read where it is drawn.
#pragma once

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
  // One em along the line, in text space: the size times the scaling, each
  // with its sign. A negative size turns the glyphs half a turn and a
  // negative scaling mirrors them; either sets the line running back, and
  // the two together cancel (writers pair -100 Tz with a negative size under
  // a matrix flipped upside down, and the text stands upright, reading on).
  double EmAlong() const { return Tfs * HorizontalScale(); }
  // How far, in text space, a glyph `width` thousandths of an em wide moves
  // the text matrix with the spacings that follow it. The spacings are
  // text-space lengths of their own: the size's sign does not turn them.
  double Advance(double width, bool wordSpace) const {
    return width / 1000 * EmAlong() + (Tc + (wordSpace ? Tw : 0)) * HorizontalScale();
  }
  // The move, in text space, of a number of a TJ array.
  double Adjustment(double number) const { return -number / 1000 * EmAlong(); }
};

}  // namespace zarvel
