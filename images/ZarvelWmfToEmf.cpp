// The WMF-to-EMF record translator.
#include "images/ZarvelWmfToEmf.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "fonts/ZarvelCodePages.h"
#include "images/ZarvelEmfRecords.h"

namespace zarvel {

namespace {

using W = TEmfWriter;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// Object tables larger than this are refused: a WMF names objects by 16-bit
// slots, and a hostile header must not make us allocate more.
constexpr uint32_t kMaxObjects = 65535;
// EXTTEXTOUT options: the rectangle is filled in the background colour
// (ETO_OPAQUE) or clips the text (ETO_CLIPPED); either puts it in the record.
constexpr uint16_t kOpaqueRectangle = 0x2;
constexpr uint16_t kClippedRectangle = 0x4;

// A text record's rectangle: left, top, right, bottom.
using TTextRectangle = std::array<int32_t, 4>;

// One WMF record: size in 16-bit words at 0, function at 4, parameters from 6.
class TWmfRecord {
public:
  explicit TWmfRecord(std::string_view bytes) : fRecord(bytes) {}
  uint16_t Function() const { return fRecord.U16(4); }
  // Parameter word `i` (from 0).
  int16_t Word(size_t i) const { return fRecord.I16(6 + 2 * i); }
  uint16_t UWord(size_t i) const { return fRecord.U16(6 + 2 * i); }
  uint32_t DWord(size_t i) const { return fRecord.U32(6 + 2 * i); }
  bool HasWords(size_t count) const { return fRecord.Has(6, 2 * count); }
  std::string_view From(size_t word) const {
    return 6 + 2 * word <= fRecord.Size() ? fRecord.Bytes().substr(6 + 2 * word) : std::string_view();
  }

private:
  TEmfRecord fRecord;
};

char16_t FromCodePage1252(uint8_t c) {
  const TCodePageToUnicode* table = CodePageToUnicode(1252);
  return table != nullptr ? (*table)[c] : c;
}

void PutBounds(std::string& out) {
  for (int i = 0; i < 4; ++i) W::Put32(out, 0);
}

// A packed DIB's info block size: header, bit-field masks and colour table.
size_t DibInfoSize(std::string_view dib) {
  const TEmfRecord header(dib);
  const uint32_t size = header.U32(0);
  if (size == 12) {
    const uint16_t bits = header.U16(10);
    return 12 + (bits <= 8 ? (size_t{1} << bits) * 3 : 0);
  }
  if (size < 40 || size > dib.size()) return 0;
  const uint16_t bits = header.U16(14);
  const uint32_t compression = header.U32(16);
  uint64_t colors = header.U32(32);
  if (colors == 0 && bits <= 8) colors = uint64_t{1} << bits;
  if (colors > 256 && bits <= 8) colors = 256;
  size_t masks = (size == 40 && (compression == 3 || compression == 6)) ? (compression == 3 ? 12 : 16) : 0;
  const uint64_t total = size + masks + colors * 4;
  return total <= dib.size() ? static_cast<size_t>(total) : 0;
}

class TTranslator {
public:
  TTranslator(TEmfWriter& writer, TWmfTranslation& result, uint32_t objects)
      : fWriter(writer), fResult(result), fSlots(objects, false) {}

  void Record(const TWmfRecord& r, size_t number);

private:
  void Log(size_t number, uint16_t function) {
    fResult.Log.push_back(std::to_string(number) + " WMF function 0x" + Hex(function));
  }
  static std::string Hex(uint16_t value) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
  }
  // The lowest free slot, taken; -1 when the table is full.
  int32_t TakeSlot() {
    const auto free = std::find(fSlots.begin(), fSlots.end(), false);
    if (free == fSlots.end()) return -1;
    *free = true;
    return static_cast<int32_t>(free - fSlots.begin());
  }
  void Emit(uint32_t type, std::initializer_list<int32_t> values) {
    std::string payload;
    for (int32_t v : values) W::Put32(payload, static_cast<uint32_t>(v));
    fWriter.Append(type, payload);
  }
  // An EMF record of the first `count` parameter words, last first: WMF
  // lists coordinates backwards (y before x, bottom right before top left).
  void EmitReversedWords(uint32_t type, const TWmfRecord& r, size_t count) {
    std::string payload;
    for (size_t i = count; i-- > 0;) W::Put32(payload, static_cast<uint32_t>(int32_t{r.Word(i)}));
    fWriter.Append(type, payload);
  }
  void Points16(uint32_t type, const TWmfRecord& r, size_t number);
  void PolyPolygon(const TWmfRecord& r, size_t number);
  void Pen(const TWmfRecord& r);
  void Brush(const TWmfRecord& r);
  void Font(const TWmfRecord& r);
  void PatternBrush();
  void HoldSlot(size_t number, uint16_t function);
  void SelectObject(const TWmfRecord& r);
  void DeleteObject(const TWmfRecord& r);
  void Text(int32_t x, int32_t y, std::string_view bytes, std::string_view dx, uint32_t options,
            const TTextRectangle& rectangle);
  void TextOut(const TWmfRecord& r, size_t number);
  void ExtTextOut(const TWmfRecord& r, size_t number);
  void Blit(const TWmfRecord& r, size_t number, uint16_t function);

  TEmfWriter& fWriter;
  TWmfTranslation& fResult;
  std::vector<bool> fSlots;
};

void TTranslator::Points16(uint32_t type, const TWmfRecord& r, size_t number) {
  const int16_t count = r.Word(0);
  if (count < 0 || !r.HasWords(1 + 2 * static_cast<size_t>(count))) return Log(number, r.Function());
  std::string payload;
  PutBounds(payload);
  W::Put32(payload, static_cast<uint32_t>(count));
  payload.append(r.From(1).substr(0, 4 * static_cast<size_t>(count)));
  fWriter.Append(type, payload);
}

void TTranslator::PolyPolygon(const TWmfRecord& r, size_t number) {
  const int16_t polys = r.Word(0);
  if (polys < 0 || !r.HasWords(1 + static_cast<size_t>(polys))) return Log(number, r.Function());
  uint64_t total = 0;
  for (int i = 0; i < polys; ++i) total += r.UWord(1 + static_cast<size_t>(i));
  if (!r.HasWords(1 + static_cast<size_t>(polys) + 2 * total)) return Log(number, r.Function());
  std::string payload;
  PutBounds(payload);
  W::Put32(payload, static_cast<uint32_t>(polys));
  W::Put32(payload, static_cast<uint32_t>(total));
  for (int i = 0; i < polys; ++i) W::Put32(payload, r.UWord(1 + static_cast<size_t>(i)));
  payload.append(r.From(1 + static_cast<size_t>(polys)).substr(0, 4 * total));
  fWriter.Append(91, payload);
}

void TTranslator::Pen(const TWmfRecord& r) {
  const int32_t slot = TakeSlot();
  if (slot < 0) return;
  Emit(38, {slot + 1, r.UWord(0), r.Word(1), r.Word(2), static_cast<int32_t>(r.DWord(3))});
}

void TTranslator::Brush(const TWmfRecord& r) {
  const int32_t slot = TakeSlot();
  if (slot < 0) return;
  Emit(39, {slot + 1, r.UWord(0), static_cast<int32_t>(r.DWord(1)), r.UWord(3)});
}

// CREATEFONTINDIRECT: height, width, escapement, orientation, weight
// (words), italic, underline, strike-out, character set, four more bytes,
// then the face in the code page's bytes.
void TTranslator::Font(const TWmfRecord& r) {
  const int32_t slot = TakeSlot();
  if (slot < 0) return;
  std::string payload;
  W::Put32(payload, static_cast<uint32_t>(slot + 1));
  for (size_t i = 0; i < 5; ++i) W::Put32(payload, static_cast<uint32_t>(static_cast<int32_t>(r.Word(i))));
  const std::string_view bytes = r.From(5);
  for (size_t i = 0; i < 8; ++i) payload += i < bytes.size() ? bytes[i] : '\0';
  for (size_t i = 0; i < 32; ++i) {
    const uint8_t c = 8 + i < bytes.size() ? static_cast<uint8_t>(bytes[8 + i]) : 0;
    W::Put16(payload, c == 0 ? 0 : FromCodePage1252(c));
  }
  fWriter.Append(82, payload);
}

// The pattern's bitmap is not carried over, but the brush still takes its
// slot, so that the file's later slot numbers keep meaning the same objects.
void TTranslator::PatternBrush() {
  const int32_t slot = TakeSlot();
  if (slot >= 0) Emit(94, {slot + 1, 0, 0, 0, 0, 0});
}

// Palettes and regions hold a slot and draw nothing.
void TTranslator::HoldSlot(size_t number, uint16_t function) {
  TakeSlot();
  Log(number, function);
}

void TTranslator::SelectObject(const TWmfRecord& r) {
  if (r.UWord(0) < fSlots.size()) Emit(37, {r.UWord(0) + 1});
}

void TTranslator::DeleteObject(const TWmfRecord& r) {
  if (r.UWord(0) >= fSlots.size()) return;
  fSlots[r.UWord(0)] = false;
  Emit(40, {r.UWord(0) + 1});
}

// An EXTTEXTOUTW with the characters widened from Windows-1252.
void TTranslator::Text(int32_t x, int32_t y, std::string_view bytes, std::string_view dx, uint32_t options,
                       const TTextRectangle& rectangle) {
  std::string payload;
  PutBounds(payload);
  W::Put32(payload, 1);  // graphics mode
  W::PutFloat(payload, 1);
  W::PutFloat(payload, 1);
  const size_t count = bytes.size();
  const size_t stringAt = 76;
  const size_t dxAt = stringAt + (count * 2 + 3) / 4 * 4;
  W::Put32(payload, static_cast<uint32_t>(x));
  W::Put32(payload, static_cast<uint32_t>(y));
  W::Put32(payload, static_cast<uint32_t>(count));
  W::Put32(payload, static_cast<uint32_t>(stringAt));
  W::Put32(payload, options & ~0x10u);
  for (int32_t side : rectangle) W::Put32(payload, static_cast<uint32_t>(side));
  const bool hasAdvances = count > 0 && dx.size() >= count * 2;
  W::Put32(payload, hasAdvances ? static_cast<uint32_t>(dxAt) : 0);
  for (char c : bytes) W::Put16(payload, FromCodePage1252(static_cast<uint8_t>(c)));
  payload.append(dxAt - stringAt - count * 2, '\0');
  if (hasAdvances) {
    const TEmfRecord advances(dx);
    for (size_t i = 0; i < count; ++i) W::Put32(payload, static_cast<uint32_t>(static_cast<int32_t>(advances.I16(2 * i))));
  }
  fWriter.Append(84, payload);
}

void TTranslator::TextOut(const TWmfRecord& r, size_t number) {
  const int16_t length = r.Word(0);
  const size_t words = (static_cast<size_t>(std::max<int16_t>(length, 0)) + 1) / 2;
  if (length <= 0 || !r.HasWords(1 + words + 2)) return Log(number, r.Function());
  Text(r.Word(1 + words + 1), r.Word(1 + words), r.From(1).substr(0, static_cast<size_t>(length)), {}, 0, {});
}

// EXTTEXTOUT: y, x, count, options, the rectangle (left, top, right,
// bottom, in that order, unlike the shape records) when an option asks for
// it, the string padded to a word, then the advances. A record of no
// characters still paints its opaque rectangle: programs fill cells and
// backgrounds that way.
void TTranslator::ExtTextOut(const TWmfRecord& r, size_t number) {
  const int16_t length = r.Word(2);
  const uint16_t options = r.UWord(3);
  const bool hasRectangle = (options & (kOpaqueRectangle | kClippedRectangle)) != 0;
  const size_t start = 4 + (hasRectangle ? 4 : 0);
  const bool paints = length > 0 || (length == 0 && (options & kOpaqueRectangle) != 0);
  if (!paints || !r.HasWords(start + (static_cast<size_t>(length) + 1) / 2)) return Log(number, r.Function());
  TTextRectangle rectangle{};
  if (hasRectangle) rectangle = {r.Word(4), r.Word(5), r.Word(6), r.Word(7)};
  const std::string_view text = r.From(start).substr(0, static_cast<size_t>(length));
  const std::string_view dx = r.From(start + (static_cast<size_t>(length) + 1) / 2);
  Text(r.Word(1), r.Word(0), text, dx, options, rectangle);
}

// DIBBITBLT, DIBSTRETCHBLT and STRETCHDIB as EMR_STRETCHBLT (source y from
// the top) or EMR_STRETCHDIBITS (from the bottom of a bottom-up DIB).
void TTranslator::Blit(const TWmfRecord& r, size_t number, uint16_t function) {
  const uint32_t rop = r.DWord(0);
  int32_t srcH, srcW, srcY, srcX, destH, destW, destY, destX;
  size_t dibWord;
  if (function == 0x0940) {  // DIBBITBLT: ySrc, xSrc, height, width, yDest, xDest
    srcY = r.Word(2), srcX = r.Word(3), destH = srcH = r.Word(4), destW = srcW = r.Word(5);
    destY = r.Word(6), destX = r.Word(7), dibWord = 8;
  } else {
    const size_t base = function == 0x0F43 ? 3 : 2;  // STRETCHDIB carries the colour usage first
    srcH = r.Word(base), srcW = r.Word(base + 1), srcY = r.Word(base + 2), srcX = r.Word(base + 3);
    destH = r.Word(base + 4), destW = r.Word(base + 5), destY = r.Word(base + 6), destX = r.Word(base + 7);
    dibWord = base + 8;
  }
  const std::string_view dib = r.From(dibWord);
  const size_t infoSize = DibInfoSize(dib);
  // A header whose colour table runs past the record is logged, not read.
  if (infoSize == 0 || infoSize > dib.size()) return Log(number, function);
  const std::string_view info = dib.substr(0, infoSize), bits = dib.substr(infoSize);
  std::string payload;
  PutBounds(payload);
  if (function == 0x0F43) {
    const uint32_t infoAt = 80;
    for (int32_t v : {destX, destY, srcX, srcY, srcW, srcH}) W::Put32(payload, static_cast<uint32_t>(v));
    W::Put32(payload, infoAt);
    W::Put32(payload, static_cast<uint32_t>(info.size()));
    W::Put32(payload, static_cast<uint32_t>(infoAt + (info.size() + 3) / 4 * 4));
    W::Put32(payload, static_cast<uint32_t>(bits.size()));
    W::Put32(payload, 0);
    W::Put32(payload, rop);
    W::Put32(payload, static_cast<uint32_t>(destW));
    W::Put32(payload, static_cast<uint32_t>(destH));
  } else {
    const uint32_t infoAt = 108;
    for (int32_t v : {destX, destY, destW, destH}) W::Put32(payload, static_cast<uint32_t>(v));
    W::Put32(payload, rop);
    W::Put32(payload, static_cast<uint32_t>(srcX));
    W::Put32(payload, static_cast<uint32_t>(srcY));
    W::PutFloat(payload, 1);
    for (int i = 0; i < 2; ++i) W::PutFloat(payload, 0);
    W::PutFloat(payload, 1);
    for (int i = 0; i < 2; ++i) W::PutFloat(payload, 0);
    W::Put32(payload, 0);
    W::Put32(payload, 0);
    W::Put32(payload, infoAt);
    W::Put32(payload, static_cast<uint32_t>(info.size()));
    W::Put32(payload, static_cast<uint32_t>(infoAt + (info.size() + 3) / 4 * 4));
    W::Put32(payload, static_cast<uint32_t>(bits.size()));
    W::Put32(payload, static_cast<uint32_t>(srcW));
    W::Put32(payload, static_cast<uint32_t>(srcH));
  }
  payload.append(info);
  payload.append((4 - info.size() % 4) % 4, '\0');
  payload.append(bits);
  fWriter.Append(function == 0x0F43 ? 81 : 77, payload);
}

void TTranslator::Record(const TWmfRecord& r, size_t number) {
  const uint16_t f = r.Function();
  switch (f) {
    case 0x020B: EmitReversedWords(10, r, 2); break;  // SETWINDOWORG
    case 0x020C: EmitReversedWords(9, r, 2); break;   // SETWINDOWEXT
    case 0x020D: EmitReversedWords(12, r, 2); break;  // SETVIEWPORTORG
    case 0x020E: EmitReversedWords(11, r, 2); break;  // SETVIEWPORTEXT
    case 0x0410: EmitReversedWords(32, r, 4); break;  // SCALEWINDOWEXT
    case 0x0412: EmitReversedWords(31, r, 4); break;  // SCALEVIEWPORTEXT
    case 0x0103: Emit(17, {r.UWord(0)}); break;       // SETMAPMODE
    case 0x0102: Emit(18, {r.UWord(0)}); break;       // SETBKMODE
    case 0x0106: Emit(19, {r.UWord(0)}); break;       // SETPOLYFILLMODE
    case 0x012E: Emit(22, {r.UWord(0)}); break;       // SETTEXTALIGN
    case 0x0201: Emit(25, {static_cast<int32_t>(r.DWord(0))}); break;  // SETBKCOLOR
    case 0x0209: Emit(24, {static_cast<int32_t>(r.DWord(0))}); break;  // SETTEXTCOLOR
    case 0x0214: EmitReversedWords(27, r, 2); break;  // MOVETO
    case 0x0213: EmitReversedWords(54, r, 2); break;  // LINETO
    case 0x041B: EmitReversedWords(43, r, 4); break;  // RECTANGLE
    case 0x0418: EmitReversedWords(42, r, 4); break;  // ELLIPSE
    case 0x061C: EmitReversedWords(44, r, 6); break;  // ROUNDRECT
    case 0x0817: EmitReversedWords(45, r, 8); break;  // ARC
    case 0x081A: EmitReversedWords(47, r, 8); break;  // PIE
    case 0x0830: EmitReversedWords(46, r, 8); break;  // CHORD
    case 0x041F: Emit(15, {r.Word(3), r.Word(2), static_cast<int32_t>(r.DWord(0))}); break;  // SETPIXEL
    case 0x0416: EmitReversedWords(30, r, 4); break;  // INTERSECTCLIPRECT
    case 0x0324: Points16(86, r, number); break;      // POLYGON
    case 0x0325: Points16(87, r, number); break;      // POLYLINE
    case 0x0538: PolyPolygon(r, number); break;
    case 0x001E: Emit(33, {}); break;                 // SAVEDC
    case 0x0127: Emit(34, {r.Word(0)}); break;        // RESTOREDC
    case 0x02FA: Pen(r); break;
    case 0x02FC: Brush(r); break;
    case 0x02FB: Font(r); break;
    case 0x0142:                                      // DIBCREATEPATTERNBRUSH
    case 0x01F9: PatternBrush(); break;               // CREATEPATTERNBRUSH
    case 0x00F7:                                      // CREATEPALETTE
    case 0x06FF: HoldSlot(number, f); break;          // CREATEREGION
    case 0x012D: SelectObject(r); break;
    case 0x01F0: DeleteObject(r); break;
    case 0x0521: TextOut(r, number); break;
    case 0x0A32: ExtTextOut(r, number); break;
    case 0x0940:                                      // DIBBITBLT
    case 0x0B41:                                      // DIBSTRETCHBLT
    case 0x0F43: Blit(r, number, f); break;           // STRETCHDIB
    case 0x0104:
    case 0x0107:
    case 0x0234:
    case 0x0035: break;  // raster-op mode, stretch mode, palettes: nothing to draw
    default: Log(number, f); break;
  }
}

}  // namespace

bool IsPlaceableWmf(std::string_view bytes) {
  if (bytes.size() < 22) return false;
  const TEmfRecord header(bytes.substr(0, 22));
  if (header.U32(0) != kPlaceableKey) return false;
  uint16_t sum = 0;
  for (size_t i = 0; i < 10; ++i) sum ^= header.U16(2 * i);
  return sum == header.U16(20);
}

std::optional<TWmfTranslation> TranslateWmfToEmf(std::string_view bytes) {
  if (!IsPlaceableWmf(bytes)) return std::nullopt;
  const TEmfRecord placeable(bytes.substr(0, 22));
  const int32_t left = placeable.I16(6), top = placeable.I16(8), right = placeable.I16(10), bottom = placeable.I16(12);
  const int32_t inch = placeable.U16(14);
  if (inch == 0 || right == left || bottom == top || bytes.size() < 40) return std::nullopt;
  const TEmfRecord header(bytes.substr(22, 18));
  const uint16_t headerWords = header.U16(2);
  if (headerWords != 9) return std::nullopt;
  const uint32_t objects = std::min<uint32_t>(header.U16(10), kMaxObjects);

  TWmfTranslation result;
  const int64_t boxW = std::abs(right - left), boxH = std::abs(bottom - top);
  result.Width = static_cast<int32_t>(boxW * 96 / inch);
  result.Height = static_cast<int32_t>(boxH * 96 / inch);
  TEmfWriter writer(std::max(result.Width, 1), std::max(result.Height, 1), 96);
  TTranslator translator(writer, result, objects);
  // Logical units of the box onto the reference device's pixels; the file's
  // own window records then redefine the window as they would on screen.
  auto emit = [&writer](uint32_t type, std::initializer_list<int32_t> values) {
    std::string payload;
    for (int32_t v : values) W::Put32(payload, static_cast<uint32_t>(v));
    writer.Append(type, payload);
  };
  emit(17, {8});
  emit(10, {left, top});
  emit(9, {right - left, bottom - top});
  emit(12, {0, 0});
  emit(11, {result.Width * (right > left ? 1 : -1), result.Height * (bottom > top ? 1 : -1)});

  size_t offset = 22 + 18;
  size_t number = 1;
  while (bytes.size() - offset >= 6) {
    const TEmfRecord head(bytes.substr(offset, 6));
    const uint64_t size = uint64_t{head.U32(0)} * 2;
    if (size < 6 || size > bytes.size() - offset) {
      result.Log.push_back(std::to_string(number) + " WMF record does not fit");
      break;
    }
    const TWmfRecord record(bytes.substr(offset, static_cast<size_t>(size)));
    if (record.Function() == 0) break;  // META_EOF
    translator.Record(record, ++number);
    offset += static_cast<size_t>(size);
  }
  result.Emf = writer.Finish();
  return result;
}

}  // namespace zarvel
