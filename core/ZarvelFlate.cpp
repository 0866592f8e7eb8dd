#include "core/ZarvelFlate.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace zarvel {

namespace {

// zlib counts its buffers in 32-bit units: larger buffers go through in pieces.
constexpr size_t kZlibPiece = size_t{1} << 30;
// First output buffer of inflate when the input is tiny; the buffer then
// doubles, so a bomb costs memory only as fast as it really inflates.
constexpr size_t kFirstInflateOutput = 4096;

uInt Piece(size_t count) { return static_cast<uInt>(std::min(count, kZlibPiece)); }

// Hands zlib the next piece of the input once it has used up the last one.
void FeedInput(z_stream& z, std::string_view data, size_t& fed) {
  if (z.avail_in != 0 || fed >= data.size()) return;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
  z.avail_in = Piece(data.size() - fed);
  fed += z.avail_in;
}

// Points zlib at the free part of `out`; false when `out` is full and may not grow.
bool OfferOutput(z_stream& z, std::string& out, size_t produced, size_t limit) {
  if (produced == out.size()) {
    if (out.size() >= limit) return false;
    out.resize(std::min(limit, std::max(out.size() * 2, kFirstInflateOutput)));
  }
  z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
  z.avail_out = Piece(out.size() - produced);
  return true;
}

void FitResult(std::string& out, size_t produced) {
  out.resize(produced);
  // Doubling may leave up to half the buffer unused; give large slack back.
  if (out.capacity() - produced > produced / 4 + kFirstInflateOutput) out.shrink_to_fit();
}

// Runs inflate over `data` into `out`, counting the bytes produced in
// `produced`, which stays valid whatever fault ends the run (a failed
// allocation included).
void RunInflate(z_stream& z, std::string_view data, std::string& out, size_t maxOutput,
                size_t& produced) {
  size_t fed = 0;
  for (;;) {
    FeedInput(z, data, fed);
    if (!OfferOutput(z, out, produced, maxOutput)) break;
    const uInt room = z.avail_out;
    const int status = inflate(&z, Z_NO_FLUSH);
    produced += room - z.avail_out;
    if (status == Z_STREAM_END) break;  // whatever follows the stream is ignored
    if (status == Z_OK) continue;
    if (status == Z_BUF_ERROR && z.avail_out == 0) continue;  // room ran out: grow
    // A data fault, a preset dictionary, memory, or input ending mid-stream:
    // what inflated before the fault stands.
    break;
  }
}

}  // namespace

std::string CompressString(std::string_view data) {
  std::string out;
  if (data.empty()) return out;
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return out;
  size_t fed = 0;
  size_t produced = 0;
  bool finished = false;
  try {
    out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
    for (;;) {
      FeedInput(z, data, fed);
      if (!OfferOutput(z, out, produced, out.max_size())) break;
      const int flush = fed == data.size() ? Z_FINISH : Z_NO_FLUSH;
      const uInt room = z.avail_out;
      const int status = deflate(&z, flush);
      produced += room - z.avail_out;
      if (status == Z_STREAM_END) {
        finished = true;
        break;
      }
      if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_out == 0)) break;
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  deflateEnd(&z);
  if (!finished) return {};
  FitResult(out, produced);
  return out;
}

std::string DecompressString(std::string_view data, size_t maxOutput) {
  std::string out;
  if (data.empty() || maxOutput == 0) return out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  size_t produced = 0;
  try {
    // A first guess from the input size saves most regrowth of ordinary data.
    const size_t guess = data.size() < maxOutput / 4 ? data.size() * 4 : maxOutput;
    out.resize(std::min(maxOutput, std::max(guess, kFirstInflateOutput)));
    RunInflate(z, data, out, maxOutput, produced);
  } catch (const std::bad_alloc&) {
    // A failed growth leaves the buffer and what it holds as they were.
  } catch (const std::length_error&) {
  }
  inflateEnd(&z);
  FitResult(out, produced);
  return out;
}

}  // namespace zarvel
