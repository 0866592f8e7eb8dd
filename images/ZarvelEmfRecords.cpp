// The enhanced-metafile record walk and the record writer.
#include "images/ZarvelEmfRecords.h"

namespace zarvel {

bool IsEmfData(std::string_view bytes) {
  // The view is cut to at most 100 bytes, and Has(0, 100) then demands all of them, so shorter
  // data is never EMF; the signature sits at 40, after type, size, bounds and frame.
  const TEmfRecord header(bytes.substr(0, std::min<size_t>(bytes.size(), 100)));
  return header.Has(0, 100) && header.U32(0) == kEmrHeader && header.U32(40) == kEmfSignature;
}

size_t ForEachEmfRecord(std::string_view bytes, const std::function<void(const TEmfRecord&)>& visit,
                        size_t maxRecords) {
  size_t offset = 0;
  size_t visited = 0;
  // Each step needs 8 bytes for type and size; the size check below keeps offset within the data,
  // so the subtraction cannot wrap.
  while (visited < maxRecords && bytes.size() - offset >= 8) {
    const TEmfRecord head(bytes.substr(offset, 8));
    const uint32_t size = head.U32(4);
    // A size below 8 would never advance, for example 0 would loop forever, so the walk stops
    // there instead.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - offset) break;
    const TEmfRecord record(bytes.substr(offset, size));
    visit(record);
    ++visited;
    // The EOF record is visited and counted before the walk stops.
    if (record.Type() == kEmrEof) break;
    offset += size;
  }
  return visited;
}

void TEmfWriter::Put32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void TEmfWriter::Put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void TEmfWriter::PutFloat(std::string& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  Put32(out, bits);
}

TEmfWriter::TEmfWriter(int32_t width, int32_t height, int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  // A reference device of ten inches: dpi x 10 pixels on 254 millimetres,
  // so one pixel is exactly 1/dpi inch.
  const int32_t devicePixels = dpi * 10;
  const int32_t deviceMillimetres = 254;
  // The frame is in hundredths of a millimetre: 960 pixels at 96 dpi give 960 x 2540 / 96 = 25400,
  // which is 254 mm.
  const int64_t frameRight = static_cast<int64_t>(width) * 2540 / dpi;
  const int64_t frameBottom = static_cast<int64_t>(height) * 2540 / dpi;
  std::string header;
  Put32(header, 0);
  Put32(header, 0);
  // The bounds are inclusive, so they end one pixel short of the size.
  Put32(header, static_cast<uint32_t>(width > 0 ? width - 1 : 0));
  Put32(header, static_cast<uint32_t>(height > 0 ? height - 1 : 0));
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, static_cast<uint32_t>(frameRight));
  Put32(header, static_cast<uint32_t>(frameBottom));
  Put32(header, kEmfSignature);
  Put32(header, 0x10000);  // version
  Put32(header, 0);        // bytes, filled in by Finish
  Put32(header, 0);        // records, filled in by Finish
  Put16(header, 1);        // handles
  Put16(header, 0);
  Put32(header, 0);  // description length
  Put32(header, 0);  // description offset
  Put32(header, 0);  // palette entries
  Put32(header, static_cast<uint32_t>(devicePixels));
  Put32(header, static_cast<uint32_t>(devicePixels));
  Put32(header, static_cast<uint32_t>(deviceMillimetres));
  Put32(header, static_cast<uint32_t>(deviceMillimetres));
  Append(kEmrHeader, header);
}

void TEmfWriter::Append(uint32_t type, std::string_view payload) {
  // Payloads are padded to 4 bytes: 13 bytes become 16, and the record size is 24.
  const size_t padded = (payload.size() + 3) / 4 * 4;
  Put32(fBytes, type);
  Put32(fBytes, static_cast<uint32_t>(8 + padded));
  fBytes.append(payload);
  fBytes.append(padded - payload.size(), '\0');
  ++fRecords;
}

// A raw record still counts toward the header's record total, but it is neither padded nor sized.
void TEmfWriter::AppendRaw(std::string_view bytes) {
  fBytes.append(bytes);
  ++fRecords;
}

void TEmfWriter::SetHandleCount(uint16_t count) {
  std::string value;
  Put16(value, count);
  // The handle count sits at offset 56, after the byte and record totals at 48 and 52.
  fBytes.replace(56, 2, value);
}

std::string TEmfWriter::Finish() {
  if (!fFinished) {
    std::string eof;
    Put32(eof, 0);
    Put32(eof, 0x10);
    // The last field, 20, is the record's own size: 8 bytes of type and size plus these 12.
    Put32(eof, 20);
    Append(kEmrEof, eof);
    fFinished = true;
  }
  // The totals are written into a copy, so calling Finish again gives the same bytes without a
  // second EOF record.
  std::string bytes = fBytes;
  std::string totals;
  Put32(totals, static_cast<uint32_t>(bytes.size()));
  Put32(totals, static_cast<uint32_t>(fRecords));
  bytes.replace(48, 8, totals);
  return bytes;
}

}  // namespace zarvel
