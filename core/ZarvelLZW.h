// LZWDecode: the variable-width LZW of PDF streams.
#pragma once

#include "core/ZarvelFlate.h"
#include "core/ZarvelPredictors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

class TPDFLZWDecompressor {
public:
  // Codes packed from the most significant bit of each byte (PDF and TIFF);
  // false reads them from the least significant bit (GIF).
  bool MsbFirst = true;
  // Codes widen one code early, as PDF's default EarlyChange 1 asks. Off
  // after construction: the caller sets it from the filter's parameters.
  bool EarlyChange = false;
  // Width of the first codes; the clear code is 2^(width - 1). Widths 2 to 9
  // keep the codes below the clear code single bytes. With GifTable widths
  // 10 to 12 are read too, as GIF allows: there a code between 255 and the
  // clear code names no byte and ends the data. Other widths decode nothing.
  int32_t InitialWidth = 9;
  // GIF's table rules: a code past the next free code ends the data
  // (only the next free code itself may name the string being built, and
  // not as the first code of the data or after a clear code), and
  // a full table takes no new entries, so codes stay 12 bits wide until a
  // clear code. Off: a full table keeps reusing its last entry, as PDF and
  // TIFF writers expect.
  bool GifTable = false;

  // The decoded bytes, then the predictor of `params` undone. Data without
  // an end code ends with its last complete code; a code that repeats an
  // empty string ends the data there. The output stops at `maxOutput`
  // bytes, before the predictor.
  std::string Decode(std::string_view data, const TPDFPredictorParams& params,
                     size_t maxOutput = kMaxDecodedStreamSize) const;
};

}  // namespace zarvel
