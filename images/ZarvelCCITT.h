// The fax decoder: CCITT T.4 one-dimensional (Modified Huffman with end-of-
// line codes), T.4 two-dimensional (Modified READ) and T.6 (Group 4) data
// into a 1-bit raster.
//
// Damaged data never stops the decoder with an error: the first line that
// does not decode ends the image, and that line and every line below stay
// white. Runs that reach past the columns are cut at the last column.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <string_view>

namespace zarvel {

struct TCCITTParams {
  // Below 0 T.6; 0 T.4 one-dimensional; above 0 T.4 with two-dimensional
  // lines, each line's end-of-line code followed by a bit that says which.
  int32_t K = 0;
  int32_t Columns = 1728;
  int32_t Rows = 0;
  // Each line starts on a byte boundary (T.6 and T.4 without end-of-line
  // codes); with them, fill bits end each end-of-line code on one.
  bool EncodedByteAlign = false;
  // Bits are packed from the least significant bit of each byte (TIFF
  // FillOrder 2).
  bool LsbFirst = false;
  // The palette: black runs are 1 bits in the raster; with BlackIsZero
  // (TIFF Photometric 1) index 0 is black and 1 white, else the reverse.
  bool BlackIsZero = false;
};

// A 1-bit raster of Columns x Rows; empty when either is not positive or the
// raster does not fit.
TPDFRaster DecodeCCITT(std::string_view data, const TCCITTParams& params);

}  // namespace zarvel
