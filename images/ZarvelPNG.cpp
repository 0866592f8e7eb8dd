#include "images/ZarvelPNG.h"

#include "core/ZarvelFlate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>

namespace zarvel {

const std::string_view kPNGSignature("\x89PNG\r\n\x1A\n", 8);

namespace {

// PNG allows sizes up to 2^31 - 1 and these depths per colour type.
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;

uint32_t BigEndian32(std::string_view data, size_t at) {
  return (uint32_t{static_cast<uint8_t>(data[at])} << 24) | (uint32_t{static_cast<uint8_t>(data[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(data[at + 2])} << 8) | static_cast<uint8_t>(data[at + 3]);
}

void PutBigEndian32(std::string& out, uint32_t value) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>(value >> 16);
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

uint32_t Channels(uint8_t colorType) {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

bool ValidDepth(uint8_t colorType, uint32_t depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// The part of each pixel that the output keeps: a byte range of the pixel
// (depths of 8 and 16), or the whole pixel for the packed depths.
struct TKeptSamples {
  size_t Offset = 0;
  size_t Bytes = 0;
};

TKeptSamples KeptSamples(uint8_t colorType, uint32_t depth, int32_t alphaOnly) {
  const size_t sample = depth / 8;
  switch (colorType) {
    case 2: return {0, 3 * sample};
    case 4: return {0, sample};
    case 6: return alphaOnly == 1 ? TKeptSamples{3 * sample, sample} : TKeptSamples{0, 3 * sample};
    default: return {0, sample};
  }
}

struct TPass {
  uint32_t X0, Y0, DX, DY;
};

constexpr std::array<TPass, 7> kAdam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
constexpr std::array<TPass, 1> kWholeImage{{{0, 0, 1, 1}}};

uint64_t PassExtent(uint32_t size, uint32_t start, uint32_t step) {
  return size > start ? (uint64_t{size} - start + step - 1) / step : 0;
}

uint64_t RowBytes(uint64_t pixels, uint64_t bitsPerPixel) { return (pixels * bitsPerPixel + 7) / 8; }

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place; `prior` is the row above (zeros first).
void UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t length, size_t distance) {
  switch (filter) {
    case 1:
      for (size_t i = distance; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - distance]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      break;
    case 3:
      for (size_t i = 0; i < length; ++i) {
        const unsigned left = i >= distance ? row[i - distance] : 0;
        row[i] = static_cast<uint8_t>(row[i] + ((left + prior[i]) >> 1));
      }
      break;
    case 4:
      for (size_t i = 0; i < length; ++i) {
        const int left = i >= distance ? row[i - distance] : 0;
        const int upperLeft = i >= distance ? prior[i - distance] : 0;
        row[i] = static_cast<uint8_t>(row[i] + Paeth(left, prior[i], upperLeft));
      }
      break;
    default: break;
  }
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  out += typed;
  PutBigEndian32(out, PngCrc32(typed));
}

}  // namespace

uint32_t PngCrc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void TPNGReader::LoadFromStream(std::string_view data, int32_t alphaOnly) {
  if (data.substr(0, kPNGSignature.size()) != kPNGSignature) return;
  std::string idat;
  ReadChunks(data, idat);
  DecodeImageData(idat, alphaOnly);
}

// Every length is checked against the bytes left: a chunk that runs past
// the end is taken as far as it goes and ends the loop, as a truncated file.
void TPNGReader::ReadChunks(std::string_view data, std::string& idat) {
  size_t at = kPNGSignature.size();
  for (bool first = true; data.size() - at >= 8; first = false) {
    const uint32_t length = BigEndian32(data, at);
    const std::string_view type = data.substr(at + 4, 4);
    at += 8;
    if ((first && type != "IHDR") || type == "IEND") return;
    const size_t left = data.size() - at;
    const bool whole = length <= left && length <= kMaxDimension;
    const std::string_view body = data.substr(at, std::min<size_t>(length, left));
    if (type == "IHDR" && body.size() >= 13) {
      Width = BigEndian32(body, 0);
      Height = BigEndian32(body, 4);
      BitDepth = static_cast<uint8_t>(body[8]);
      ColorType = static_cast<uint8_t>(body[9]);
      CompressionMethod = static_cast<uint8_t>(body[10]);
      FilterMethod = static_cast<uint8_t>(body[11]);
      InterlaceMethod = static_cast<uint8_t>(body[12]);
    } else if (type == "PLTE") {
      Palette = body;
      PaletteCount = static_cast<int32_t>(body.size() / 3);
    } else if (type == "tRNS") {
      Transparency = body;
    } else if (type == "IDAT") {
      idat += body;
    } else if (type == "pHYs" && whole) {
      ReadPhys(body);
    }
    if (!whole) return;
    at += body.size();
    if (data.size() - at < 4) return;
    at += 4;  // the CRC, not verified
  }
}

void TPNGReader::ReadPhys(std::string_view chunk) {
  if (chunk.size() < 9) return;
  const int64_t x = BigEndian32(chunk, 0);
  const int64_t y = BigEndian32(chunk, 4);
  if (chunk[8] == 1) {
    XResolution = static_cast<int32_t>(x * 254 / 10000);
    YResolution = static_cast<int32_t>(y * 254 / 10000);
  } else if (x != 0) {
    // An aspect ratio only: 96 dpi across. Without X there is no ratio,
    // and 96 x 96 stays.
    XResolution = 96;
    YResolution = static_cast<int32_t>(std::min<int64_t>(y * 96 / x, INT32_MAX));
  }
}

void TPNGReader::Fail() {
  Width = 0;
  Height = 0;
  ImageData.clear();
  HasPredictors = false;
}

void TPNGReader::DecodeImageData(std::string_view idat, int32_t alphaOnly) {
  ImageData.clear();
  HasPredictors = false;
  const bool plain = CompressionMethod == 0 && FilterMethod == 0;
  if (Width == 0 || Height == 0 || Width > kMaxDimension || Height > kMaxDimension || idat.empty() || !plain ||
      InterlaceMethod > 1 || !ValidDepth(ColorType, BitDepth) || (ColorType == 3 && PaletteCount == 0))
    return Fail();
  const uint64_t samplesRow = RowBytes(Width, BitDepth);
  const uint64_t outputRow = ColorType == 2 || (ColorType == 6 && alphaOnly != 1) ? 3 * samplesRow : samplesRow;
  if (outputRow > TPDFRaster::kMaxBytes / Height) return Fail();
  // A palette image's transparency is per entry: its alpha plane has a byte
  // a pixel, however few bits the indexes take.
  const bool paletteAlpha = alphaOnly == 1 && ColorType == 3 && !Transparency.empty();
  if (paletteAlpha && Width > TPDFRaster::kMaxBytes / Height) return Fail();
  if ((ColorType == 0 || ColorType == 2) && BitDepth < 16 && InterlaceMethod == 0) {
    HasPredictors = true;
    ImageData = idat;
    return;
  }
  // Inflate no further than the rows need: a bomb stops there.
  const uint64_t bitsPerPixel = uint64_t{Channels(ColorType)} * BitDepth;
  uint64_t needed = 0;
  for (const TPass& pass : InterlaceMethod == 1 ? std::span<const TPass>(kAdam7) : std::span<const TPass>(kWholeImage)) {
    const uint64_t columns = PassExtent(Width, pass.X0, pass.DX);
    if (columns > 0) needed += PassExtent(Height, pass.Y0, pass.DY) * (RowBytes(columns, bitsPerPixel) + 1);
  }
  if (needed > kMaxDecodedStreamSize) return Fail();
  const std::string inflated = DecompressString(idat, static_cast<size_t>(needed));
  if (inflated.size() < needed) return Fail();
  std::string output(static_cast<size_t>(outputRow * Height), '\0');
  if (!Unfilter(inflated, alphaOnly, output)) return Fail();
  if (ColorType == 6 && alphaOnly == 1) ColorType = 0;
  if (paletteAlpha) {
    output = PaletteAlpha(output);
    ColorType = 0;
    BitDepth = 8;
  }
  ImageData = CompressString(output);
  if (ImageData.empty()) Fail();
}

// Undoes the row filters of every pass (distance: one whole pixel, which is
// the same as undoing them on the kept channels alone) and places the kept
// samples of each pixel at its place in the image.
bool TPNGReader::Unfilter(std::string_view inflated, int32_t alphaOnly, std::string& output) const {
  const uint64_t bitsPerPixel = uint64_t{Channels(ColorType)} * BitDepth;
  const size_t distance = static_cast<size_t>(std::max<uint64_t>(bitsPerPixel / 8, 1));
  const size_t outputRow = output.size() / Height;
  const TKeptSamples kept = KeptSamples(ColorType, BitDepth, alphaOnly);
  const bool wholePixel = BitDepth < 8 || (kept.Offset == 0 && kept.Bytes * 8 == bitsPerPixel);
  auto* out = reinterpret_cast<uint8_t*>(output.data());
  const auto* in = reinterpret_cast<const uint8_t*>(inflated.data());
  size_t at = 0;
  const bool interlaced = InterlaceMethod == 1;
  for (const TPass& pass : interlaced ? std::span<const TPass>(kAdam7) : std::span<const TPass>(kWholeImage)) {
    const auto columns = static_cast<size_t>(PassExtent(Width, pass.X0, pass.DX));
    const auto rows = static_cast<size_t>(PassExtent(Height, pass.Y0, pass.DY));
    if (columns == 0 || rows == 0) continue;
    const auto length = static_cast<size_t>(RowBytes(columns, bitsPerPixel));
    std::vector<uint8_t> prior(length, 0);
    std::vector<uint8_t> row(length);
    for (size_t r = 0; r < rows; ++r, at += length + 1) {
      if (at + length + 1 > inflated.size()) return false;
      std::memcpy(row.data(), in + at + 1, length);
      UnfilterRow(in[at], row.data(), prior.data(), length, distance);
      uint8_t* target = out + (pass.Y0 + r * pass.DY) * outputRow;
      if (!interlaced && wholePixel) {
        std::memcpy(target, row.data(), outputRow);
      } else if (BitDepth < 8) {
        const uint32_t mask = (1u << BitDepth) - 1;
        for (size_t i = 0; i < columns; ++i) {
          const size_t from = i * BitDepth;
          const size_t to = (pass.X0 + i * pass.DX) * BitDepth;
          const uint32_t value = (row[from / 8] >> (8 - BitDepth - from % 8)) & mask;
          target[to / 8] = static_cast<uint8_t>(target[to / 8] | (value << (8 - BitDepth - to % 8)));
        }
      } else {
        const size_t step = static_cast<size_t>(bitsPerPixel / 8);
        const uint8_t* from = row.data() + kept.Offset;
        for (size_t i = 0; i < columns; ++i, from += step)
          std::memcpy(target + (pass.X0 + i * pass.DX) * kept.Bytes, from, kept.Bytes);
      }
      prior.swap(row);
    }
  }
  return true;
}

// The alpha of each pixel of unpacked index rows (as Unfilter leaves them:
// each row starts on a byte), from the tRNS entries; indexes past them,
// and past the palette, are opaque.
std::string TPNGReader::PaletteAlpha(std::string_view indexes) const {
  const size_t width = Width;
  const size_t rowBytes = static_cast<size_t>(RowBytes(Width, BitDepth));
  const uint32_t mask = (1u << BitDepth) - 1;
  std::string alpha(width * Height, '\xFF');
  for (size_t y = 0; y < Height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(indexes.data()) + y * rowBytes;
    char* out = alpha.data() + y * width;
    for (size_t x = 0; x < width; ++x) {
      const size_t bit = x * BitDepth;
      const uint32_t index = (row[bit / 8] >> (8 - BitDepth - bit % 8)) & mask;
      if (index < Transparency.size()) out[x] = Transparency[index];
    }
  }
  return alpha;
}

std::string TPNGReader::GetIndexedColorSpace() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "/DeviceRGB " + std::to_string(PaletteCount - 1) + "<";
  for (char byte : Palette) {
    text += kDigits[static_cast<uint8_t>(byte) >> 4];
    text += kDigits[static_cast<uint8_t>(byte) & 15];
  }
  return text + ">";
}

namespace {

enum TRowFilter : uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth };

// The row filters, each a whole row at a time into `out` (`prior` is the
// row above, zeros for the first; `distance` the bytes of one pixel). The
// first pixel, which has no left neighbour, is done apart: the loops over
// the rest have no branch, so the compiler turns them into vector code.
void FilterSub(const uint8_t* row, const uint8_t*, size_t length, size_t distance, uint8_t* out) {
  const size_t head = std::min(distance, length);
  std::memcpy(out, row, head);
  for (size_t i = head; i < length; ++i) out[i] = static_cast<uint8_t>(row[i] - row[i - distance]);
}

void FilterUp(const uint8_t* row, const uint8_t* prior, size_t length, size_t, uint8_t* out) {
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(row[i] - prior[i]);
}

// (a + b) >> 1 without leaving 8 bits: the shared bits plus half the others.
void FilterAverage(const uint8_t* row, const uint8_t* prior, size_t length, size_t distance, uint8_t* out) {
  const size_t head = std::min(distance, length);
  for (size_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(row[i] - (prior[i] >> 1));
  for (size_t i = head; i < length; ++i) {
    const uint8_t left = row[i - distance], up = prior[i];
    out[i] = static_cast<uint8_t>(row[i] - ((left & up) + ((left ^ up) >> 1)));
  }
}

// Without a left neighbour the predictor is the byte above. The distances
// fit 16 bits, which keeps eight of them in a vector register.
void FilterPaeth(const uint8_t* row, const uint8_t* prior, size_t length, size_t distance, uint8_t* out) {
  const size_t head = std::min(distance, length);
  for (size_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(row[i] - prior[i]);
  for (size_t i = head; i < length; ++i) {
    const int16_t left = row[i - distance], up = prior[i], upperLeft = prior[i - distance];
    const auto toUp = static_cast<int16_t>(up - upperLeft), toLeft = static_cast<int16_t>(left - upperLeft);
    const auto toBoth = static_cast<int16_t>(toUp + toLeft);
    const int16_t pa = toUp < 0 ? static_cast<int16_t>(-toUp) : toUp;
    const int16_t pb = toLeft < 0 ? static_cast<int16_t>(-toLeft) : toLeft;
    const int16_t pc = toBoth < 0 ? static_cast<int16_t>(-toBoth) : toBoth;
    const int16_t predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upperLeft;
    out[i] = static_cast<uint8_t>(row[i] - predictor);
  }
}

// The estimate of what a filtered row costs: its bytes taken as signed,
// summed by size. |int8(v)| is the smaller of v and -v in 8 bits (128
// either way), which vector code takes a whole register at a time; the
// 32-bit partial sums cannot overflow in a block of 2^16 bytes.
uint64_t FilterCost(const uint8_t* bytes, size_t length) {
  constexpr size_t kBlock = size_t{1} << 16;
  uint64_t total = 0;
  for (size_t start = 0; start < length; start += kBlock) {
    const size_t end = std::min(length, start + kBlock);
    uint32_t sum = 0;
    for (size_t i = start; i < end; ++i) {
      const uint8_t value = bytes[i], negated = static_cast<uint8_t>(-value);
      sum += value < negated ? value : negated;
    }
    total += sum;
  }
  return total;
}

// A filter must bring the estimate below this share of the unfiltered
// row's to be used. On rendered text the estimate favours filters that
// deflate worse than the plain row (antialiased edges leave residues of
// every value), while on photographs the filters win by far: measured on
// both, this bar keeps the plain rows of text and the filters of images.
constexpr uint64_t kFilterGainPercent = 30;

// Chooses each row's filter by the estimate and keeps the filtered rows
// it tried, so the chosen one is written without filtering again.
class TRowFilterChooser {
public:
  explicit TRowFilterChooser(size_t length) : fLength(length) {
    for (std::vector<uint8_t>& tried : fTried) tried.resize(length);
  }

  // Writes the row into `out` (its filter byte first). A row equal to the
  // one above is all zeros after Up: that common case (margins, blank
  // lines) costs one comparison.
  void FilterRow(const uint8_t* row, const uint8_t* prior, size_t distance, bool first, uint8_t* out) {
    if (!first && std::memcmp(row, prior, fLength) == 0) {
      out[0] = kFilterUp;
      std::memset(out + 1, 0, fLength);
      return;
    }
    TRowFilter best = kFilterNone;
    uint64_t bestCost = FilterCost(row, fLength) * kFilterGainPercent / 100;
    const auto consider = [&](TRowFilter filter, auto apply) {
      uint8_t* tried = fTried[filter - 1].data();
      apply(row, prior, fLength, distance, tried);
      const uint64_t cost = FilterCost(tried, fLength);
      if (cost < bestCost) {
        best = filter;
        bestCost = cost;
      }
    };
    consider(kFilterSub, FilterSub);
    if (!first) {
      consider(kFilterUp, FilterUp);
      consider(kFilterAverage, FilterAverage);
      consider(kFilterPaeth, FilterPaeth);
    }
    out[0] = best;
    std::memcpy(out + 1, best == kFilterNone ? row : fTried[best - 1].data(), fLength);
  }

private:
  size_t fLength;
  // The rows filtered by Sub, Up, Average and Paeth.
  std::array<std::vector<uint8_t>, 4> fTried;
};

// Deflate into a growing string, a row at a time.
class TRowDeflater {
public:
  explicit TRowDeflater(int level) {
    fReady = deflateInit2(&fZ, std::clamp(level, 1, 9), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~TRowDeflater() {
    if (fReady) deflateEnd(&fZ);
  }
  TRowDeflater(const TRowDeflater&) = delete;
  TRowDeflater& operator=(const TRowDeflater&) = delete;

  bool Add(const uint8_t* bytes, size_t count, bool last) {
    if (!fReady) return false;
    fZ.next_in = const_cast<Bytef*>(bytes);
    fZ.avail_in = static_cast<uInt>(count);
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
      if (fZ.avail_out == 0) Grow();
      const int status = deflate(&fZ, flush);
      fProduced = fOut.size() - fZ.avail_out;
      if (status == Z_STREAM_END) return true;
      if (status != Z_OK && status != Z_BUF_ERROR) return false;
      if (fZ.avail_in == 0 && fZ.avail_out != 0 && !last) return true;
    }
  }

  std::string Take() {
    fOut.resize(fProduced);
    return std::move(fOut);
  }

private:
  void Grow() {
    const size_t room = std::max<size_t>(fOut.size() / 2, 1 << 16);
    fOut.resize(fProduced + room);
    fZ.next_out = reinterpret_cast<Bytef*>(fOut.data() + fProduced);
    fZ.avail_out = static_cast<uInt>(room);
  }

  z_stream fZ{};
  bool fReady = false;
  std::string fOut;
  size_t fProduced = 0;
};

// Nearest mask position for an image position: the ends meet the ends.
size_t MaskIndex(size_t position, size_t imageExtent, size_t maskExtent) {
  if (imageExtent <= 1) return maskExtent <= 1 ? position : 0;
  return static_cast<size_t>(uint64_t{position} * (maskExtent - 1) / (imageExtent - 1));
}

}  // namespace

std::string CompressPNGRows(int32_t width, int32_t height, int32_t channels, const TPNGRowSource& rows, int level) {
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)) return {};
  const size_t length = static_cast<size_t>(width) * static_cast<size_t>(channels);
  const auto distance = static_cast<size_t>(channels);
  // The source fills up to four samples a pixel before a row is narrowed.
  const size_t room = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> prior(room, 0), row(room), filtered(length + 1);
  TRowFilterChooser chooser(length);
  TRowDeflater deflater(level);
  for (int32_t y = 0; y < height; ++y) {
    rows(y, row.data());
    chooser.FilterRow(row.data(), prior.data(), distance, y == 0, filtered.data());
    if (!deflater.Add(filtered.data(), filtered.size(), y + 1 == height)) return {};
    prior.swap(row);
  }
  return deflater.Take();
}

TPNGWriter::TPNGWriter(const TPDFRaster& source) : fWidth(source.Width()), fHeight(source.Height()) {
  fRaster = &source;
  if (source.BitsPerPixel() != 24) {
    fConverted = source;
    if (!fConverted.ConvertTo24()) fConverted.Clear();
    fRaster = &fConverted;
    fWidth = fConverted.Width();
    fHeight = fConverted.Height();
  }
  fRows = [this](int32_t y, uint8_t* samples) { ReadRasterRow(y, samples); };
}

TPNGWriter::TPNGWriter(int32_t width, int32_t height, TPNGRowSource rows)
    : fWidth(std::max(width, 0)), fHeight(std::max(height, 0)), fRows(std::move(rows)) {}

void TPNGWriter::ReadRasterRow(int32_t y, uint8_t* samples) const {
  const uint8_t* pixel = fRaster->ScanLine(y);
  for (int32_t x = 0; x < fWidth; ++x, pixel += 3, samples += 3) {
    samples[0] = pixel[2];
    samples[1] = pixel[1];
    samples[2] = pixel[0];
  }
}

// Spreads a row of RGB samples to RGBA in place (from the right end, so
// nothing is overwritten before it is read) with the mask's alpha.
void TPNGWriter::AddAlpha(int32_t y, uint8_t* samples) const {
  const auto width = static_cast<size_t>(fWidth);
  const std::vector<uint8_t>* alphaRow =
      AlphaRows.empty() ? nullptr : &AlphaRows[MaskIndex(static_cast<size_t>(y), static_cast<size_t>(fHeight), AlphaRows.size())];
  for (size_t x = width; x-- > 0;) {
    // An empty mask has no alpha to give: the pixel stays opaque.
    uint8_t alpha = 255;
    if (alphaRow != nullptr && !alphaRow->empty()) alpha = (*alphaRow)[MaskIndex(x, width, alphaRow->size())];
    samples[4 * x + 3] = alpha;
    samples[4 * x + 2] = samples[3 * x + 2];
    samples[4 * x + 1] = samples[3 * x + 1];
    samples[4 * x] = samples[3 * x];
  }
}

std::string TPNGWriter::CompressRows(bool grey) const {
  if (!fRows) return {};
  if (grey)
    return CompressPNGRows(fWidth, fHeight, 1, [this](int32_t y, uint8_t* samples) {
      fRows(y, samples);
      for (int32_t x = 0; x < fWidth; ++x) samples[x] = samples[3 * x];
    });
  if (HasAlpha)
    return CompressPNGRows(fWidth, fHeight, 4, [this](int32_t y, uint8_t* samples) {
      fRows(y, samples);
      AddAlpha(y, samples);
    });
  return CompressPNGRows(fWidth, fHeight, 3, fRows);
}

bool TPNGWriter::AllRowsGrey() const {
  std::vector<uint8_t> row(static_cast<size_t>(fWidth) * 3);
  for (int32_t y = 0; y < fHeight; ++y) {
    fRows(y, row.data());
    for (size_t i = 0; i < row.size(); i += 3)
      if (row[i] != row[i + 1] || row[i] != row[i + 2]) return false;
  }
  return true;
}

void TPNGWriter::SetTransparentColor(uint32_t color) {
  TransparentColor = color;
  HasTransparentColor = true;
}

void TPNGWriter::SetICCProfile(std::string_view profile) { ICCProfile = CompressString(profile); }

void TPNGWriter::SetAlphaMask(const TPDFRaster* mask, bool invert) {
  if (mask == nullptr) return;
  TPDFRaster grey = *mask;
  if (!grey.ConvertTo24()) return;
  AlphaRows.assign(static_cast<size_t>(grey.Height()), std::vector<uint8_t>(static_cast<size_t>(grey.Width())));
  for (int32_t y = 0; y < grey.Height(); ++y) {
    const uint8_t* pixel = grey.ScanLine(y);
    for (int32_t x = 0; x < grey.Width(); ++x, pixel += 3)
      AlphaRows[static_cast<size_t>(y)][static_cast<size_t>(x)] = invert ? static_cast<uint8_t>(~*pixel) : *pixel;
  }
  HasAlpha = true;
}

std::string TPNGWriter::SaveToStream() const {
  std::string out(kPNGSignature);
  std::string header;
  PutBigEndian32(header, static_cast<uint32_t>(fWidth));
  PutBigEndian32(header, static_cast<uint32_t>(fHeight));
  // A picture of greys only (pages of black text) is written as grey
  // samples: a third of the bytes to filter and deflate, the same pixels.
  const bool grey = !HasAlpha && !HasTransparentColor && ICCProfile.empty() && fRows && AllRowsGrey();
  const char colorType = HasAlpha ? 6 : grey ? 0 : 2;
  header += {'\x08', colorType, '\0', '\0', '\0'};
  PutChunk(out, "IHDR", header);
  std::string phys;
  const auto perMeter = static_cast<uint32_t>(int64_t{Resolution} * 10000 / 254 + 1);
  PutBigEndian32(phys, perMeter);
  PutBigEndian32(phys, perMeter);
  phys += '\x01';
  PutChunk(out, "pHYs", phys);
  if (HasTransparentColor) {
    const std::string trns{'\0', static_cast<char>(TransparentColor & 0xFF), '\0',
                           static_cast<char>((TransparentColor >> 8) & 0xFF), '\0',
                           static_cast<char>((TransparentColor >> 16) & 0xFF)};
    PutChunk(out, "tRNS", trns);
  }
  if (!ICCProfile.empty()) PutChunk(out, "iCCP", std::string("ZVXProfile\0\0", 12) + ICCProfile);
  PutChunk(out, "IDAT", CompressRows(grey));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace zarvel
