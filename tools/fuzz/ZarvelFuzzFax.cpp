// CCITT fax data: the first byte chooses the coding (its value modulo 3:
// T.6, T.4 one-dimensional, T.4 two-dimensional), then by its bits byte
// alignment (4), bit order (8), colours (16) and a row count (32); the second
// byte the width (a base width by its low 3 bits plus its high 5 bits); the
// rest is the coded data.
#include "images/ZarvelCCITT.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Fax)(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 14)) return;
  const uint8_t mode = data[0];
  TCCITTParams params;
  params.K = static_cast<int32_t>(mode % 3) - 1;  // -1 T.6, 0 T.4, 1 T.4 two-dimensional
  params.EncodedByteAlign = (mode & 4) != 0;
  params.LsbFirst = (mode & 8) != 0;
  params.BlackIsZero = (mode & 16) != 0;
  params.Rows = (mode & 32) != 0 ? 0 : 64;
  const int32_t widths[] = {1728, 1, 8, 13, 64, 255, 2560, 4000};
  params.Columns = widths[data[1] & 7] + (data[1] >> 3);
  const std::string_view coded(reinterpret_cast<const char*>(data) + 2, size - 2);
  fuzz::Sink(fuzz::TouchRaster(DecodeCCITT(coded, params)));
}
