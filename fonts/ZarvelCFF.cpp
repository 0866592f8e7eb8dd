// Loading of CFF fonts (name-keyed and CID-keyed): the header, the INDEXes,
// each DICT turned into PDF dictionary text and parsed by the decoder's own
// store, the charset, the encoding, FDSelect and the subroutines.
//
// Every offset and length read from the font is checked against the data
// before it is used: an INDEX whose offsets do not start at 1, go backwards
// or point past the data reads as empty, and so do tables out of range.
#include <algorithm>
#include <cmath>
#include <span>

#include "core/ZarvelMatrix.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelCFFTables.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {

// The reader of one CFF font into the decoder's fields.
class TCFFReader {
public:
  // The reader holds only a view of the font bytes, and every object ReadIndex returns is a view
  // into them, so the bytes must stay alive while the reader is in use.
  TCFFReader(TPDFType1Decoder& decoder, std::string_view data) : fD(decoder), fData(data) {}

  // Reads the header size, then the Name, Top DICT, String and Global Subr INDEXes in that fixed
  // order, each starting where the one before ended, and then turns each Top DICT into the
  // decoder's fields. It returns false only for data that begins with the OpenType tag.
  bool Read();

  // The objects of the INDEX at `at`; `at` moves past it. A damaged INDEX
  // reads as empty and moves `at` to the end of the data, since nothing
  // after it can be found.
  std::vector<std::string_view> ReadIndex(size_t& at) const;

private:
  // A big-endian unsigned number of `size` bytes (1 to 4) at `at`, or 0 when any byte lies past
  // the data; bytes 0x01 0x02 with size 2 give 258. A 0 from a short read looks like a stored 0,
  // so callers check the bounds themselves where that matters.
  uint32_t Card(size_t at, size_t size) const {
    if (at > fData.size() || size > fData.size() - at) return 0;
    uint32_t v = 0;
    for (size_t k = 0; k < size; ++k) v = v << 8 | static_cast<uint8_t>(fData[at + k]);
    return v;
  }
  // A non-negative offset inside the data, or -1.
  int64_t OffsetValue(TPDFDictionary* dict, std::string_view key) const {
    // A key that is absent or not a number gives -1, the same as an offset that is negative or at
    // or past the end of the data.
    auto* number = dict->GetValueAs<TPDFNumeric>(key, false);
    if (!number) return -1;
    const int64_t v = number->GetInteger();
    return v >= 0 && static_cast<uint64_t>(v) < fData.size() ? v : -1;
  }
  TPDFDictionary* ParseDict(std::string_view data, int32_t mode) {
    // Mode 0 reads with the Top DICT key table, which Top DICTs and Font DICTs share; mode 1 reads
    // with the Private DICT table. Callers take a null result as no DICT.
    return As<TPDFDictionary>(fD.Structure->ParseObject(fD.BuildType1Font(data, mode)));
  }
  // On success, sets `offset` to where the Private DICT starts, which its Subrs offset counts
  // from; on failure, `offset` is left unchanged and null comes back.
  TPDFDictionary* ParsePrivateDICT(TPDFDictionary* dict, size_t& offset);
  // The local subroutines and glyph widths of a Top DICT's or Font DICT's
  // Private DICT; a DICT without one leaves both as they were.
  void ReadPrivateOf(TPDFDictionary* dict, TZarvelStringList& subrs, TPDFType1Decoder::TPrivateWidths& widths);
  void ReadTopDict(std::string_view topData);
  void ReadCharset(size_t at);
  void SetPredefinedCharset(int64_t id);
  void ReadEncoding(size_t at);
  void SetPredefinedEncoding(int64_t id);
  void ReadFDSelect(size_t at);
  // `outer`: the Top DICT's own matrix, which each Font DICT's maps into.
  void ReadFDArray(size_t at, const TPDFMatrix& outer);
  void AddGlyph(std::string_view name, std::string_view charString) {
    // Names and charstrings are added in pairs, so glyph i has its name and its charstring at the
    // same index of the two lists.
    fD.GlyphNames.Add(name);
    fD.CharStrings.Add(charString);
  }

  TPDFType1Decoder& fD;
  std::string_view fData;
  // The CharStrings INDEX of the last Top DICT that had one; a later Top DICT without its own
  // keeps these glyphs. The charset readers take their glyph count from it.
  std::vector<std::string_view> fCharStrings;
};

std::vector<std::string_view> TCFFReader::ReadIndex(size_t& at) const {
  std::vector<std::string_view> objects;
  // The layout is a 2-byte count, a 1-byte offset size, count + 1 offsets counted from 1, then the
  // object data. With count 2, offSize 1 and offsets 1, 4, 6, the data starts 6 bytes after `at`,
  // the objects are 3 and 2 bytes long, and `at` ends 5 bytes past the data start.
  const uint32_t count = Card(at, 2);
  // Card gives 0 for a count it cannot read, so the bounds are checked before a 0 count is taken
  // as an empty INDEX.
  if (at + 2 > fData.size()) {
    at = fData.size();
    return objects;
  }
  if (count == 0) {
    // An empty INDEX is only its count, with no offset size or offsets.
    at += 2;
    return objects;
  }
  const uint32_t offSize = Card(at + 2, 1);
  const size_t offsets = at + 3;
  const size_t dataStart = offsets + (size_t{count} + 1) * offSize;
  const auto fail = [&]() {
    at = fData.size();
    return std::vector<std::string_view>();
  };
  // offSize is checked before dataStart is used; a count below 65536 times at most 4 bytes cannot
  // overflow.
  if (offSize < 1 || offSize > 4 || dataStart > fData.size()) return fail();
  // Offset o ends its object at dataStart + o - 1, so every offset minus one must stay within
  // `room`.
  const size_t room = fData.size() - dataStart;
  objects.reserve(count);
  uint32_t previous = Card(offsets, offSize);
  if (previous != 1) return fail();
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t next = Card(offsets + i * offSize, offSize);
    // Equal offsets give an empty object; a smaller offset than the one before reads as damage.
    if (next < previous || next - 1 > room) return fail();
    objects.push_back(fData.substr(dataStart + previous - 1, next - previous));
    previous = next;
  }
  // The last offset marks the end of the last object, where the next structure starts.
  at = dataStart + previous - 1;
  return objects;
}

bool TCFFReader::Read() {
  // Set on the shared structure before any DICT text is parsed.
  fD.Structure->NumberFormat = "0.00000000";
  fD.Structure->Decimals = 8;
  if (fData.size() >= 4 && fData.substr(0, 4) == "OTTO") return false;
  // The header size is the byte at offset 2; taking at least 4 skips the 4-byte header even when
  // that byte is smaller or cannot be read.
  size_t at = std::max<size_t>(4, Card(2, 1));
  const std::vector<std::string_view> names = ReadIndex(at);
  const std::vector<std::string_view> topDicts = ReadIndex(at);
  // The strings must be stored before the Top DICTs are parsed, because BuildType1Font turns SID
  // operands into text through CFFStringName, which reads them.
  for (std::string_view s : ReadIndex(at)) fD.fStrings.emplace_back(s);
  // The global subroutines of an earlier font are dropped before this font's are added.
  fD.GlobalSubrs.Clear();
  for (std::string_view s : ReadIndex(at)) fD.GlobalSubrs.Add(s);
  for (std::string_view top : topDicts) ReadTopDict(top);
  // Called once every Top DICT has filled the glyph lists.
  fD.IndexGlyphNames();
  return true;
}

void TCFFReader::ReadTopDict(std::string_view topData) {
  TPDFDictionary* dict = ParseDict(topData, 0);
  if (!dict) return;
  // An ROS entry makes the font CID-keyed, which changes how the charset names glyphs and turns on
  // FDSelect and FDArray.
  fD.CIDKeyed = dict->IndexOfKey("ROS") >= 0;
  // A Top DICT without a matrix of its own adds none to its Font DICTs'.
  TPDFMatrix outer = kIdentityMatrix;
  if (auto matrix = TPDFType1Decoder::ProgramMatrix(dict->GetValueAs<TPDFArray>("FontMatrix", false))) {
    fD.FontMatrix = *matrix;
    const TPDFMatrix& m = *matrix;
    // The Top DICT's matrix scaled down by 1000: [1 0 0 1 0 0] gives [0.001 0 0 0.001 0 0].
    outer = TPDFMatrix{m.a / 1000, m.b / 1000, m.c / 1000, m.d / 1000, m.e / 1000, m.f / 1000};
  }
  if (const int64_t at = OffsetValue(dict, "CharStrings"); at >= 0) {
    size_t position = static_cast<size_t>(at);
    fCharStrings = ReadIndex(position);
  }
  // The charset and encoding name glyphs, so they are read only when charstrings exist. The
  // charset goes first because ReadEncoding looks up names in the glyph list it fills.
  if (!fCharStrings.empty()) {
    auto* charset = dict->GetValueAs<TPDFNumeric>("charset", false);
    // An absent charset means 0, the predefined ISOAdobe set; 1 and 2 are the Expert sets, and any
    // larger value inside the data is an offset.
    const int64_t charsetId = charset ? charset->GetInteger() : 0;
    if (charsetId >= 0 && charsetId <= 2) SetPredefinedCharset(charsetId);
    else if (charsetId > 2 && static_cast<uint64_t>(charsetId) < fData.size()) ReadCharset(static_cast<size_t>(charsetId));
    auto* encoding = dict->GetValueAs<TPDFNumeric>("Encoding", false);
    // An absent Encoding means 0, the Standard encoding; 1 is Expert, and larger values inside the
    // data are offsets.
    const int64_t encodingId = encoding ? encoding->GetInteger() : 0;
    if (encodingId >= 0 && encodingId <= 1) SetPredefinedEncoding(encodingId);
    else if (encodingId > 1 && static_cast<uint64_t>(encodingId) < fData.size()) ReadEncoding(static_cast<size_t>(encodingId));
  }
  fD.CharstringType = 2;
  if (fD.CIDKeyed) {
    // FDSelect is sized by the glyph count, so it needs the charset read above.
    if (const int64_t at = OffsetValue(dict, "FDSelect"); at >= 0) ReadFDSelect(static_cast<size_t>(at));
    if (const int64_t at = OffsetValue(dict, "FDArray"); at >= 0) ReadFDArray(static_cast<size_t>(at), outer);
  }
  // A Top DICT without a Private DICT leaves Subrs and the widths as they were.
  ReadPrivateOf(dict, fD.Subrs, fD.PrivateWidths);
}

TPDFDictionary* TCFFReader::ParsePrivateDICT(TPDFDictionary* dict, size_t& offset) {
  auto* pair = dict->GetValueAs<TPDFArray>("Private", false);
  // The Private entry is [size offset], as BuildType1Font writes it; any other shape means no
  // Private DICT.
  if (!pair || pair->Count() != 2) return nullptr;
  auto* size = As<TPDFNumeric>(pair->GetItem(0));
  auto* at = As<TPDFNumeric>(pair->GetItem(1));
  if (!size || !at) return nullptr;
  const int64_t length = size->GetInteger(), start = at->GetInteger();
  // Comparing length with the room after start avoids the overflow of start + length; [45 1200]
  // needs at least 1245 bytes of data.
  if (length < 0 || start < 0 || static_cast<uint64_t>(start) > fData.size() ||
      static_cast<uint64_t>(length) > fData.size() - static_cast<uint64_t>(start)) {
    return nullptr;
  }
  offset = static_cast<size_t>(start);
  return ParseDict(fData.substr(offset, static_cast<size_t>(length)), 1);
}

void TCFFReader::ReadPrivateOf(TPDFDictionary* dict, TZarvelStringList& subrs,
                               TPDFType1Decoder::TPrivateWidths& widths) {
  size_t privateAt = 0;
  TPDFDictionary* priv = ParsePrivateDICT(dict, privateAt);
  if (!priv) return;
  // A missing or non-finite width reads as 0.
  const auto width = [priv](std::string_view key) {
    const auto* number = priv->GetValueAs<TPDFNumeric>(key, false);
    return number && std::isfinite(number->GetValue()) ? number->GetValue() : 0.0;
  };
  // The widths are set before the Subrs check, so a Private DICT without Subrs still gives them.
  widths = {width("defaultWidthX"), width("nominalWidthX")};
  auto* subrsAt = priv->GetValueAs<TPDFNumeric>("Subrs", false);
  if (!subrsAt) return;
  const int64_t relative = subrsAt->GetInteger();
  // The Subrs offset counts from the Private DICT's start and must land inside the data; otherwise
  // `subrs` keeps its earlier contents.
  if (relative < 0 || static_cast<uint64_t>(relative) >= fData.size() - privateAt) return;
  size_t at = privateAt + static_cast<size_t>(relative);
  // Cleared only once the Subrs offset is valid; a damaged INDEX then leaves the list empty.
  subrs.Clear();
  for (std::string_view s : ReadIndex(at)) subrs.Add(s);
}

void TCFFReader::ReadFDArray(size_t at, const TPDFMatrix& outer) {
  const std::vector<std::string_view> fontDicts = ReadIndex(at);
  // The per-FD lists are sized to the number of Font DICTs so that GetLocalSubr can index them by
  // FD. A Font DICT that does not parse keeps empty subrs, no matrix and zero widths.
  fD.FDSubrs.clear();
  fD.FDSubrs.resize(fontDicts.size());
  fD.FDMatrices.assign(fontDicts.size(), std::nullopt);
  fD.FDPrivateWidths.assign(fontDicts.size(), {});
  for (size_t i = 0; i < fontDicts.size(); ++i) {
    TPDFDictionary* dict = ParseDict(fontDicts[i], 0);
    if (!dict) continue;
    ReadPrivateOf(dict, fD.FDSubrs[i], fD.FDPrivateWidths[i]);
    // A Font DICT's glyphs go through its matrix, then through the Top
    // DICT's: writers put [0.001 0 0 0.001 0 0] in either one and the
    // identity in the other, and a glyph is drawn at the product's size.
    if (auto matrix = TPDFType1Decoder::ProgramMatrix(dict->GetValueAs<TPDFArray>("FontMatrix", false)))
      fD.FDMatrices[i] = MatrixMultiply(*matrix, outer);
  }
}

void TCFFReader::ReadCharset(size_t at) {
  const size_t count = fCharStrings.size();
  // Glyph 0 is never listed and keeps 0; so do glyphs that lie past the end of the data.
  std::vector<int32_t> values(count, 0);
  const uint32_t format = Card(at, 1);
  size_t p = at + 1;
  if (format == 0) {
    // Format 0 lists one 2-byte SID (a CID in a CID-keyed font) for each glyph from glyph 1.
    for (size_t glyph = 1; glyph < count && p + 2 <= fData.size(); ++glyph, p += 2) values[glyph] = static_cast<int32_t>(Card(p, 2));
  } else if (format == 1 || format == 2) {
    // Formats 1 and 2 give ranges of a 2-byte first value and a count of further glyphs, 1 byte
    // long in format 1 and 2 bytes in format 2. First 100 with 2 left gives glyphs 1, 2 and 3 the
    // values 100, 101 and 102.
    const size_t leftSize = format == 1 ? 1 : 2;
    for (size_t glyph = 1; glyph < count && p + 2 + leftSize <= fData.size(); p += 2 + leftSize) {
      const uint32_t first = Card(p, 2), left = Card(p + 2, leftSize);
      for (uint32_t k = 0; k <= left && glyph < count; ++k) values[glyph++] = static_cast<int32_t>(first + k);
    }
  }
  // The glyph lists are rebuilt from scratch, so a later Top DICT replaces an earlier one's
  // glyphs.
  fD.GlyphNames.Clear();
  fD.CharStrings.Clear();
  for (size_t glyph = 0; glyph < count; ++glyph) {
    // CID-keyed glyphs are named by their CID, as in CID:100; others take the SID's string, which
    // is empty for an unknown SID.
    if (fD.CIDKeyed) AddGlyph("CID:" + std::to_string(values[glyph]), fCharStrings[glyph]);
    else AddGlyph(fD.CFFStringName(values[glyph]), fCharStrings[glyph]);
  }
}

void TCFFReader::SetPredefinedCharset(int64_t id) {
  fD.GlyphNames.Clear();
  fD.CharStrings.Clear();
  // Glyph 0 is .notdef with an empty charstring, not the font's own glyph 0.
  AddGlyph(".notdef", {});
  // ISOAdobe names glyph n by SID n; the Expert sets list their SIDs, and
  // glyphs past a list's end have no name.
  const std::span<const uint16_t> sids = id == 1   ? std::span<const uint16_t>(CFFExpertCharset)
                                         : id == 2 ? std::span<const uint16_t>(CFFExpertSubsetCharset)
                                                   : std::span<const uint16_t>();
  for (size_t glyph = 1; glyph < fCharStrings.size(); ++glyph) {
    // Expert glyphs past a list's end are not added at all, so both glyph lists stop there.
    if (id == 0) AddGlyph(fD.CFFStringName(static_cast<int32_t>(glyph)), fCharStrings[glyph]);
    else if (glyph < sids.size()) AddGlyph(fD.CFFStringName(sids[glyph]), fCharStrings[glyph]);
  }
}

void TCFFReader::ReadEncoding(size_t at) {
  // Every code starts as .notdef, so codes the encoding does not list stay unmapped.
  for (std::string& name : fD.Encoding) name = ".notdef";
  // The low 7 bits give the format; the high bit says a supplement follows.
  const uint32_t format = Card(at, 1) & 0x7F;
  const bool supplemented = (Card(at, 1) & 0x80) != 0;
  const auto glyphName = [this](size_t glyph) -> std::string {
    return glyph < static_cast<size_t>(fD.GlyphNames.Count()) ? fD.GlyphNames.GetString(static_cast<int32_t>(glyph))
                                                              : std::string(".notdef");
  };
  if (format == 0) {
    // Format 0 has a count, then one code per glyph from glyph 1; codes for glyphs past the glyph
    // list are skipped.
    const uint32_t count = Card(at + 1, 1);
    for (uint32_t k = 1; k <= count && at + 1 + k < fData.size(); ++k) {
      const uint32_t code = Card(at + 1 + k, 1);
      if (k < static_cast<uint32_t>(fD.GlyphNames.Count())) fD.Encoding[code] = glyphName(k);
    }
  } else if (format == 1) {
    const uint32_t ranges = Card(at + 1, 1);
    // Format 1 has ranges of a first code and a count of further codes, with glyph numbers running
    // on across ranges. A range at 65 with 2 left gives codes 65, 66 and 67 to glyphs 1, 2 and 3;
    // codes above 255 are skipped.
    size_t glyph = 1;
    for (uint32_t r = 0; r < ranges && at + 3 + 2 * r < fData.size(); ++r) {
      const uint32_t first = Card(at + 2 + 2 * r, 1), left = Card(at + 3 + 2 * r, 1);
      for (uint32_t k = 0; k <= left; ++k, ++glyph) {
        if (first + k <= 255 && glyph < static_cast<size_t>(fD.GlyphNames.Count())) fD.Encoding[first + k] = glyphName(glyph);
      }
    }
  }
  if (!supplemented || format > 1) return;
  // The supplement gives further codes to glyphs already named (a space at
  // 32 and 160), each by the glyph's string.
  const size_t end = at + 2 + (format == 0 ? Card(at + 1, 1) : 2 * size_t{Card(at + 1, 1)});
  const uint32_t count = Card(end, 1);
  // Each entry is a 1-byte code and a 2-byte SID; the bound keeps all three bytes of entry k
  // inside the data.
  for (uint32_t k = 0; k < count && end + 4 + 3 * size_t{k} <= fData.size(); ++k) {
    const size_t entry = end + 1 + 3 * size_t{k};
    std::string name = fD.CFFStringName(static_cast<int32_t>(Card(entry + 1, 2)));
    // A SID that names no string leaves the code's earlier name.
    if (!name.empty()) fD.Encoding[Card(entry, 1)] = std::move(name);
  }
}

void TCFFReader::SetPredefinedEncoding(int64_t id) {
  // Any id other than 1 takes the Standard table.
  const std::array<uint16_t, 256>& sids = id == 1 ? CFFExpertEncoding : CFFStandardEncoding;
  for (size_t code = 0; code < 256; ++code) fD.Encoding[code] = fD.CFFStringName(sids[code]);
}

void TCFFReader::ReadFDSelect(size_t at) {
  // One FD index per glyph, 0 for glyphs the data does not cover.
  const size_t count = static_cast<size_t>(fD.GlyphNames.Count());
  fD.FDSelect.assign(count, 0);
  const uint32_t format = Card(at, 1);
  if (format == 0) {
    for (size_t glyph = 0; glyph < count && at + 1 + glyph < fData.size(); ++glyph) fD.FDSelect[glyph] = static_cast<int32_t>(Card(at + 1 + glyph, 1));
  } else if (format == 3) {
    // Format 3 has a 2-byte range count, then ranges of a 2-byte first glyph and a 1-byte FD, then
    // a 2-byte sentinel. Each range runs up to the next range's first glyph, hence the 5-byte
    // bound. Ranges 0 with FD 0 and 10 with FD 1, then sentinel 20, put glyphs 0 to 9 in FD 0 and
    // 10 to 19 in FD 1.
    const uint32_t ranges = Card(at + 1, 2);
    for (uint32_t r = 0; r < ranges && at + 3 + 3 * r + 5 <= fData.size(); ++r) {
      const size_t range = at + 3 + 3 * r;
      const uint32_t first = Card(range, 2), fd = Card(range + 2, 1), next = Card(range + 3, 2);
      for (size_t glyph = first; glyph < next && glyph < count; ++glyph) fD.FDSelect[glyph] = static_cast<int32_t>(fd);
    }
  }
}

bool TPDFType1Decoder::LoadCFF(TPDFStream& stream) { return ParseTopDICT(stream.GetDecodedData()); }

// Each call reads with a new reader, so only the decoder's fields carry over between calls.
bool TPDFType1Decoder::ParseTopDICT(std::string_view data) { return TCFFReader(*this, data).Read(); }

// SIDs below kCFFStandardStringCount name standard strings; higher ones index the String INDEX, so
// kCFFStandardStringCount + 2 names its third entry. Any other SID gives an empty name.
std::string TPDFType1Decoder::CFFStringName(int32_t sid) const {
  if (sid >= 0 && sid < kCFFStandardStringCount) return std::string(CFFStandardStrings[static_cast<size_t>(sid)]);
  const int64_t index = int64_t{sid} - kCFFStandardStringCount;
  if (index >= 0 && static_cast<uint64_t>(index) < fStrings.size()) return fStrings[static_cast<size_t>(index)];
  return {};
}

std::string_view TPDFType1Decoder::GetLocalSubr(int32_t index) const {
  const TZarvelStringList* list = &Subrs;
  // A non-negative CurrentFD picks that Font DICT's subrs, and an FD past the FDArray gives none;
  // a negative CurrentFD uses the Top DICT's Subrs.
  if (CurrentFD >= 0) {
    if (static_cast<size_t>(CurrentFD) >= FDSubrs.size()) return {};
    list = &FDSubrs[static_cast<size_t>(CurrentFD)];
  }
  if (index < 0 || index >= list->Count()) return {};
  return list->GetString(index);
}

std::string_view TPDFType1Decoder::GetGlobalSubr(int32_t index) const {
  // An index out of range gives an empty view.
  if (index < 0 || index >= GlobalSubrs.Count()) return {};
  return GlobalSubrs.GetString(index);
}

}  // namespace zarvel
