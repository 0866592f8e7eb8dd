#include "images/ZarvelTIFF.h"

#include "core/ZarvelFlate.h"
#include "core/ZarvelLZW.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace zarvel {

namespace {

enum : uint16_t {
  kTagImageWidth = 256,
  kTagImageLength = 257,
  kTagBitsPerSample = 258,
  kTagCompression = 259,
  kTagPhotometric = 262,
  kTagFillOrder = 266,
  kTagStripOffsets = 273,
  kTagSamplesPerPixel = 277,
  kTagRowsPerStrip = 278,
  kTagStripByteCounts = 279,
  kTagXResolution = 282,
  kTagYResolution = 283,
  kTagPlanarConfiguration = 284,
  kTagT4Options = 292,
  kTagTileWidth = 322,
  kTagTileLength = 323,
  kTagTileOffsets = 324,
  kTagTileByteCounts = 325,
  kTagResolutionUnit = 296,
  kTagPredictor = 317,
  kTagColorMap = 320,
};

constexpr uint32_t kEntrySize = 12;

// One directory entry: where its 12 bytes start, and what they say.
struct TTIFFEntry {
  uint16_t Tag = 0;
  uint16_t Type = 0;
  uint32_t Count = 0;
  size_t Position = 0;
};

// Bytes of one value of a field type; 0 for types this reader never reads.
uint32_t TypeSize(uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

// Reads numbers in the file's byte order, every read checked against the end.
class TTIFFBytes {
public:
  TTIFFBytes(std::string_view data, bool bigEndian) : fData(data), fBigEndian(bigEndian) {}

  size_t Size() const { return fData.size(); }
  std::string_view Data() const { return fData; }

  bool Fits(uint64_t position, uint64_t length) const {
    return position <= fData.size() && length <= fData.size() - position;
  }

  std::optional<uint32_t> Read(uint64_t position, uint32_t length) const {
    if (!Fits(position, length)) return std::nullopt;
    uint32_t value = 0;
    for (uint32_t i = 0; i < length; ++i) {
      const auto byte = static_cast<uint8_t>(fData[static_cast<size_t>(position) + (fBigEndian ? i : length - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }
  std::optional<uint32_t> Read16(uint64_t position) const { return Read(position, 2); }
  std::optional<uint32_t> Read32(uint64_t position) const { return Read(position, 4); }

  TTIFFEntry Entry(size_t position) const {
    return {static_cast<uint16_t>(*Read16(position)), static_cast<uint16_t>(*Read16(position + 2)),
            *Read32(position + 4), position};
  }

  // Where the values of an entry lie: in its last four bytes when they fit
  // there, else at the offset those bytes hold. Nothing when the values (count
  // x size, in 64 bits) run past the end of the data.
  std::optional<uint64_t> ValuesAt(const TTIFFEntry& entry) const {
    const uint64_t size = TypeSize(entry.Type);
    if (size == 0) return std::nullopt;
    const uint64_t total = size * entry.Count;
    const uint64_t position = total <= 4 ? entry.Position + 8 : *Read32(entry.Position + 8);
    if (!Fits(position, total)) return std::nullopt;
    return position;
  }

  // Value `index` of a BYTE, SHORT or LONG entry, read by its type.
  std::optional<uint32_t> Value(const TTIFFEntry& entry, uint32_t index = 0) const {
    const uint32_t size = TypeSize(entry.Type);
    if (index >= entry.Count || (entry.Type != 1 && entry.Type != 3 && entry.Type != 4)) return std::nullopt;
    const std::optional<uint64_t> values = ValuesAt(entry);
    if (!values) return std::nullopt;
    return Read(*values + uint64_t{index} * size, size);
  }

private:
  std::string_view fData;
  bool fBigEndian;
};

// The directory offsets of the chain: each offset once (a chain that loops
// ends where it comes back), at most kMaxPages of them, and none whose count
// lies outside the data. A directory of no entries ends the chain.
std::vector<uint32_t> DirectoryChain(const TTIFFBytes& bytes) {
  std::vector<uint32_t> chain;
  std::unordered_set<uint32_t> visited;
  std::optional<uint32_t> offset = bytes.Read32(4);
  while (offset && *offset != 0 && chain.size() < TPDFTIFF::kMaxPages && visited.insert(*offset).second) {
    const std::optional<uint32_t> count = bytes.Read16(*offset);
    if (!count) break;
    chain.push_back(*offset);
    if (*count == 0) break;
    offset = bytes.Read32(uint64_t{*offset} + 2 + uint64_t{kEntrySize} * *count);
  }
  return chain;
}

uint8_t CompressionCode(uint32_t value) {
  switch (value) {
    case 1: return kTIFFUncompressed;
    case 3: return kTIFFGroup3OneD;
    case 4: return kTIFFGroup4;
    case 5: return kTIFFLZW;
    // Adobe's Deflate code and the older one libtiff still reads.
    case 8: case 32946: return kTIFFDeflate;
    case 32773: return kTIFFPackBits;
    default: return kTIFFUnsupported;
  }
}

// Rounds to the nearest integer, halves to even, whatever the FPU's mode.
uint32_t RoundHalfEven(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return UINT32_MAX;
  const double floor = std::floor(value);
  const double fraction = value - floor;
  auto result = static_cast<uint32_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1u) != 0)) ++result;
  return result;
}

// What the strips of all pages may still take from a hostile file.
struct TStripBudget {
  size_t Strips = 0;
  size_t Bytes = 0;
};

class TDirectoryReader {
public:
  TDirectoryReader(const TTIFFBytes& bytes, TStripBudget& budget) : fBytes(bytes), fBudget(budget) {}

  TTIFFPage Read(uint32_t offset) {
    TTIFFPage page;
    const uint32_t count = *fBytes.Read16(offset);
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t position = uint64_t{offset} + 2 + uint64_t{kEntrySize} * i;
      if (!fBytes.Fits(position, kEntrySize)) break;
      Take(fBytes.Entry(static_cast<size_t>(position)), page);
    }
    if (fT4Options && (*fT4Options & 1u) != 0 && page.Compression == kTIFFGroup3OneD) page.Compression = kTIFFGroup3TwoD;
    ReadStrips(page);
    ReadResolution(page);
    ReadColorMap(page);
    if (page.BitsPerSample > 32) page.BitsPerSample = 0;
    if (page.BitsPerSample == 0 && page.Compression == kTIFFPackBits) page.BitsPerSample = 1;
    return page;
  }

private:
  void Take(const TTIFFEntry& entry, TTIFFPage& page) {
    const std::optional<uint32_t> value = fBytes.Value(entry);
    switch (entry.Tag) {
      case kTagImageWidth: if (value) page.Width = *value; break;
      case kTagImageLength: if (value) page.Height = *value; break;
      case kTagBitsPerSample: if (value) page.BitsPerSample = *value; break;
      case kTagCompression: if (value) page.Compression = CompressionCode(*value); break;
      case kTagPhotometric:
        if (value) {
          page.BlackIsZero = *value == 1;
          page.Photometric = static_cast<uint8_t>(*value & 0xFFu);
        }
        break;
      case kTagFillOrder: if (value) page.FillOrder = *value; break;
      case kTagSamplesPerPixel: if (value) page.SamplesPerPixel = *value; break;
      case kTagRowsPerStrip: if (value) page.RowsPerStrip = *value; break;
      case kTagPlanarConfiguration: if (value) page.PlanarConfiguration = *value; break;
      case kTagT4Options: fT4Options = value; if (value) page.T4Options = *value; break;
      case kTagResolutionUnit: if (value) fResolutionUnit = *value; break;
      case kTagPredictor: if (value) page.Predictor = *value; break;
      case kTagStripOffsets: fOffsets = entry; break;
      case kTagStripByteCounts: fCounts = entry; break;
      case kTagXResolution: fXResolution = entry; break;
      case kTagYResolution: fYResolution = entry; break;
      case kTagColorMap: fColorMap = entry; break;
      case kTagTileWidth: case kTagTileLength: case kTagTileOffsets: case kTagTileByteCounts: page.Tiled = true; break;
      default: break;
    }
  }

  // Strip i is the data from offset i of length count i, clipped to the data;
  // arrays that do not lie inside the data give no strips at all.
  void ReadStrips(TTIFFPage& page) {
    if (!fOffsets || !fCounts || fOffsets->Count != fCounts->Count || fOffsets->Count == 0) return;
    if (!fBytes.ValuesAt(*fOffsets) || !fBytes.ValuesAt(*fCounts)) return;
    const uint32_t count = fOffsets->Count;
    if (count > TPDFTIFF::kMaxStrips - fBudget.Strips) return;
    fBudget.Strips += count;
    page.Strips.resize(count);
    const size_t byteLimit = fBytes.Size() + TPDFTIFF::kExtraStripBytes;
    for (uint32_t i = 0; i < count; ++i) {
      const std::optional<uint32_t> offset = fBytes.Value(*fOffsets, i);
      const std::optional<uint32_t> length = fBytes.Value(*fCounts, i);
      if (!offset || !length || *offset >= fBytes.Size()) continue;
      const size_t taken = std::min<size_t>({*length, fBytes.Size() - *offset, byteLimit - fBudget.Bytes});
      page.Strips[i] = std::string(fBytes.Data().substr(*offset, taken));
      fBudget.Bytes += taken;
    }
  }

  std::optional<double> Rational(const std::optional<TTIFFEntry>& entry) const {
    if (!entry || entry->Type != 5 || entry->Count == 0) return std::nullopt;
    const std::optional<uint64_t> at = fBytes.ValuesAt(*entry);
    if (!at) return std::nullopt;
    const uint32_t numerator = *fBytes.Read32(*at);
    const uint32_t denominator = *fBytes.Read32(*at + 4);
    if (denominator == 0) return std::nullopt;
    const double value = static_cast<double>(numerator) / denominator;
    return fResolutionUnit == 3 ? value * 2.54 : value;
  }

  void ReadResolution(TTIFFPage& page) const {
    if (!fXResolution || !fYResolution) return;
    if (const std::optional<double> x = Rational(fXResolution)) page.XResolution = RoundHalfEven(*x);
    if (const std::optional<double> y = Rational(fYResolution)) page.YResolution = RoundHalfEven(*y);
  }

  void ReadColorMap(TTIFFPage& page) const {
    if (!fColorMap || fColorMap->Type != 3 || page.BitsPerSample == 0 || page.BitsPerSample > 8) return;
    const uint32_t count = 3u << page.BitsPerSample;
    if (fColorMap->Count != count || !fBytes.ValuesAt(*fColorMap)) return;
    page.ColorMap.resize(count);
    for (uint32_t i = 0; i < count; ++i) page.ColorMap[i] = static_cast<uint16_t>(*fBytes.Value(*fColorMap, i));
  }

  const TTIFFBytes& fBytes;
  TStripBudget& fBudget;
  std::optional<TTIFFEntry> fOffsets, fCounts, fXResolution, fYResolution, fColorMap;
  std::optional<uint32_t> fT4Options;
  uint32_t fResolutionUnit = 2;
};

// How the rows of a page land in the bitmap.
struct TRowLayout {
  int32_t BitsPerPixel = 0;
  uint32_t Samples = 1;  // bytes of one pixel for 8-bit samples
  uint64_t RowBytes = 0;
  bool Cmyk = false;
};

// The layouts both decoders read: one 1- or 8-bit sample, or three or four
// 8-bit samples stored pixel by pixel.
std::optional<TRowLayout> LayoutOf(const TTIFFPage& page) {
  if (page.Width == 0 || page.Height == 0 || page.Width > INT32_MAX || page.Height > INT32_MAX) return std::nullopt;
  if (!page.StripLayout()) return std::nullopt;
  TRowLayout layout;
  layout.Samples = page.SamplesPerPixel;
  layout.Cmyk = page.Photometric == 5;
  if (page.BitsPerSample == 1 && page.SamplesPerPixel == 1) {
    layout.BitsPerPixel = 1;
    layout.RowBytes = (uint64_t{page.Width} + 7) / 8;
    return layout;
  }
  if (page.BitsPerSample != 8) return std::nullopt;
  switch (page.SamplesPerPixel) {
    case 1: layout.BitsPerPixel = 8; break;
    case 3: layout.BitsPerPixel = 24; break;
    case 4: layout.BitsPerPixel = 32; break;
    default: return std::nullopt;
  }
  layout.RowBytes = uint64_t{page.Width} * layout.Samples;
  return layout;
}

// Copies one row of file samples into the bitmap: R, G, B become B, G, R
// and R, G, B, A become B, G, R, A; CMYK pixels are stored reversed.
void StoreRow(const uint8_t* source, uint8_t* target, const TRowLayout& layout, uint32_t width) {
  if (layout.BitsPerPixel <= 8) {
    std::copy_n(source, layout.RowBytes, target);
    return;
  }
  const uint32_t samples = layout.Samples;
  for (uint32_t x = 0; x < width; ++x, source += samples, target += samples) {
    target[0] = source[2];
    target[1] = source[1];
    target[2] = source[0];
    if (samples == 4) {
      if (layout.Cmyk) {
        target[0] = source[3];
        target[1] = source[2];
        target[2] = source[1];
        target[3] = source[0];
      } else {
        target[3] = source[3];
      }
    }
  }
}

// Undoes horizontal differencing of 8-bit samples in place (sums wrap).
void UndoHorizontalPredictor(uint8_t* row, uint64_t rowBytes, uint32_t samples) {
  for (uint64_t i = samples; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - samples]);
}

// Draws a page strip by strip: `decode` gives the bytes of a strip's `rows`
// rows (`need` bytes), padded by their shortfall with 0xFF, as a view of the
// strip itself or of `scratch`. A strip that is missing reads as all 0xFF.
template <typename Decode>
bool DrawStrips(const TTIFFPage& page, const TRowLayout& layout, TPDFRaster& bitmap, Decode decode) {
  if (!bitmap.Resize(static_cast<int32_t>(page.Width), static_cast<int32_t>(page.Height), layout.BitsPerPixel)) return false;
  const uint32_t stripRows = std::max<uint32_t>(page.StripRows(), 1);
  std::string scratch;
  for (uint64_t strip = 0, first = 0; first < page.Height; ++strip, first += stripRows) {
    const auto rows = static_cast<uint32_t>(std::min<uint64_t>(stripRows, page.Height - first));
    const uint64_t need = layout.RowBytes * rows;
    std::string_view data;
    if (strip < page.Strips.size()) {
      data = decode(page.Strips[strip], need, scratch);
    } else {
      scratch.assign(static_cast<size_t>(need), '\xFF');
      data = scratch;
    }
    const auto* source = reinterpret_cast<const uint8_t*>(data.data());
    for (uint32_t row = 0; row < rows; ++row, source += layout.RowBytes) {
      StoreRow(source, bitmap.ScanLine(static_cast<int32_t>(first + row)), layout, page.Width);
    }
  }
  return true;
}

// `bytes` cut or padded with 0xFF to `need` bytes, in `scratch` unless the
// bytes are long enough as they are.
std::string_view Padded(std::string_view bytes, uint64_t need, std::string& scratch) {
  if (bytes.size() >= need) return bytes.substr(0, static_cast<size_t>(need));
  if (bytes.data() != scratch.data()) scratch.assign(bytes);
  scratch.append(static_cast<size_t>(need) - scratch.size(), '\xFF');
  return scratch;
}

}  // namespace

uint32_t TTIFFPage::StripRows() const {
  if (RowsPerStrip == 0) return Height;
  return std::min(RowsPerStrip, Height);
}

bool TTIFFPage::StripLayout() const { return !Tiled && (SamplesPerPixel <= 1 || PlanarConfiguration == 1); }

void TPDFTIFF::LoadFromString(std::string_view data) {
  Valid = false;
  PageCount = 0;
  Pages.clear();
  if (data.size() < 8) return;
  const bool little = data.substr(0, 2) == "II";
  if (!little && data.substr(0, 2) != "MM") return;
  const TTIFFBytes bytes(data, !little);
  Valid = *bytes.Read16(2) == 42;
  if (!Valid) return;
  TStripBudget budget;
  for (uint32_t offset : DirectoryChain(bytes)) Pages.push_back(TDirectoryReader(bytes, budget).Read(offset));
  PageCount = static_cast<uint16_t>(Pages.size());
}

void TPDFTIFF::GetPage(int32_t index, TTIFFPage& page) const {
  if (const TTIFFPage* found = PageAt(index)) page = *found;
}

bool TPDFTIFF::DecodeUncompressedPage(int32_t index) {
  Bitmap.Clear();
  const TTIFFPage* page = PageAt(index);
  if (page == nullptr) return false;
  const std::optional<TRowLayout> layout = LayoutOf(*page);
  if (!layout) return false;
  return DrawStrips(*page, *layout, Bitmap, [](const std::string& strip, uint64_t need, std::string& scratch) {
    return Padded(strip, need, scratch);
  });
}

// One sample of other than 8 bits is refused: the coded rows are read as bytes.
bool TPDFTIFF::DecodeCodedPage(int32_t index,
                               const std::function<std::string(const std::string&, size_t)>& inflate) {
  Bitmap.Clear();
  const TTIFFPage* page = PageAt(index);
  if (page == nullptr || page->BitsPerSample != 8) return false;
  const std::optional<TRowLayout> layout = LayoutOf(*page);
  if (!layout || (page->Predictor != 1 && page->Predictor != 2)) return false;
  const bool predicted = page->Predictor == 2;
  return DrawStrips(*page, *layout, Bitmap, [&](const std::string& strip, uint64_t need, std::string& scratch) {
    scratch = inflate(strip, static_cast<size_t>(need));
    const std::string_view rows = Padded(scratch, need, scratch);
    if (predicted) {
      auto* row = reinterpret_cast<uint8_t*>(scratch.data());
      for (uint64_t at = 0; at < need; at += layout->RowBytes, row += layout->RowBytes) {
        UndoHorizontalPredictor(row, layout->RowBytes, layout->Samples);
      }
    }
    return rows;
  });
}

bool TPDFTIFF::DecodeLZWPage(int32_t index) {
  TPDFLZWDecompressor lzw;
  lzw.MsbFirst = true;
  lzw.EarlyChange = true;
  lzw.InitialWidth = 9;
  return DecodeCodedPage(index, [&](const std::string& strip, size_t need) {
    return lzw.Decode(strip, TPDFPredictorParams{}, need);
  });
}

// Each strip is a zlib stream of its own; inflating stops at the strip's
// rows, so a strip that inflates to far more costs no more than they do.
bool TPDFTIFF::DecodeDeflatePage(int32_t index) {
  return DecodeCodedPage(index, [](const std::string& strip, size_t need) { return DecompressString(strip, need); });
}

const TTIFFPage* TPDFTIFF::PageAt(int32_t index) const {
  if (index < 1 || index > PageCount) return nullptr;
  return &Pages[static_cast<size_t>(index - 1)];
}

}  // namespace zarvel
