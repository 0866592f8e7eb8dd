// The cross-reference reader: classic tables, cross-reference streams and the
// chain of sections that "Prev" and "XRefStm" link together.
#include "core/ZarvelXRef.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

constexpr size_t npos = std::string::npos;

// "%%EOF" is looked for only this near the end, and the startxref digits only
// this far before it.
constexpr int64_t kTailWindow = 1024;
constexpr int64_t kStartXRefWindow = 5000;
// A section offset is often a few bytes off (a line end counted twice, a
// missing header byte), so the keyword is looked for around it.
constexpr int64_t kSectionLead = 10;
constexpr int64_t kSectionWindow = 40;
// Some writers' offsets point into the white space or comment lines before
// the keyword, a few dozen bytes early: that much is passed over forward.
constexpr int64_t kLeadingBlankWindow = 256;
// A comment line inside a table is passed over; a longer one ends the table.
constexpr size_t kMaxTableComment = 1024;
constexpr int64_t kSubsectionHeaderSize = 20;
constexpr int64_t kTrailerWindow = 2048;
constexpr int64_t kStreamDictionaryWindow = 20480;
// The fixed part of a classic entry: 10 offset digits, a blank, 5 generation
// digits, a blank and the kind byte. Its line end varies between writers.
constexpr size_t kEntryBody = 18;
// Forward reads go through pieces of this size, so that a count read from
// the file never sizes an allocation.
constexpr int64_t kReadChunk = 64 * 1024;
// Files have one section per incremental update; this is far beyond any real
// one and bounds a hostile chain whose offsets never repeat.
constexpr int32_t kMaxSections = 10000;
// Fields of a stream row are read into 64 bits; wider ones cannot be held.
constexpr int64_t kMaxFieldWidth = 8;
// Sections of a real file do not overlap, so reading entries and searching
// for "trailer" cover each byte about once. Hostile sections that overlap
// (every one reading on to the file's end) stop when a walk has scanned
// twice the file and this much more.
constexpr int64_t kScanSlack = 1 << 20;
// Cross-reference stream data is a few bytes per object; this bounds the
// inflating done by one walk when many dictionaries share one bomb.
constexpr int64_t kMaxDecodedPerWalk = int64_t{1} << 30;

constexpr int64_t kMaxObjectNumber = std::numeric_limits<int32_t>::max();

// What a section that was read says about the rest of the chain.
struct TSectionLinks {
  bool HasPrev = false;
  int64_t Prev = 0;
  bool HasXRefStm = false;
  int64_t XRefStm = 0;
};

struct TXRefRange {
  int64_t First = 0;
  int64_t Count = 0;
};

// The value as an integer when it is a number given directly; references
// are not followed, as the file's objects are not known yet.
bool IntegerValue(const TPDFObject* obj, int64_t& value) {
  const auto* number = As<TPDFNumeric>(obj);
  if (number) value = number->GetInteger();
  return number != nullptr;
}

int64_t IntegerOr(const TPDFObject* obj, int64_t defaultValue) {
  int64_t value = defaultValue;
  return IntegerValue(obj, value) ? value : defaultValue;
}

void Report(const TPDFXRefReader::TSectionHandler& handler, int64_t offset) {
  if (handler) handler(offset);
}

// Reads forward through the stream in bounded pieces.
class TForwardCursor {
public:
  // `expected` is how many bytes the caller thinks it needs: the first read
  // takes about that much, later ones whole pieces.
  TForwardCursor(TPDFXRefReader& reader, int64_t position, int64_t expected)
      : fReader(reader), fBase(position), fPiece(std::clamp<int64_t>(expected, 64, kReadChunk)) {}

  // True when `count` bytes are there to look at.
  bool Have(size_t count) {
    if (fText.size() - fIndex >= count) return true;
    fBase += static_cast<int64_t>(fIndex);
    fIndex = 0;
    fText = fReader.ReadRange(fBase, std::max(static_cast<int64_t>(count), fPiece));
    fPiece = kReadChunk;
    return fText.size() >= count;
  }
  std::string_view View(size_t count) const { return std::string_view(fText).substr(fIndex, count); }
  char Front() const { return fText[fIndex]; }
  void Advance(size_t count) { fIndex += count; }
  int64_t Position() const { return fBase + static_cast<int64_t>(fIndex); }

private:
  TPDFXRefReader& fReader;
  int64_t fBase;
  int64_t fPiece;
  std::string fText;
  size_t fIndex = 0;
};

// Position of the first `word` at or after `position`, or -1. Every byte
// passed over is taken from `scanLeft`; -1 too when that runs out.
// The word is usually a few bytes away, so the pieces start small and grow.
int64_t FindForward(TPDFXRefReader& reader, int64_t position, std::string_view word, int64_t& scanLeft) {
  for (int64_t pieceSize = 256; scanLeft > 0; pieceSize = std::min(2 * pieceSize, kReadChunk)) {
    const std::string piece = reader.ReadRange(position, pieceSize);
    if (piece.size() < word.size()) return -1;
    const size_t found = piece.find(word);
    if (found != npos) {
      scanLeft -= static_cast<int64_t>(found);
      return position + static_cast<int64_t>(found);
    }
    if (static_cast<int64_t>(piece.size()) < pieceSize) return -1;
    // Overlap the pieces so that a word cut by the boundary is still seen.
    const auto step = static_cast<int64_t>(piece.size() - (word.size() - 1));
    position += step;
    scanLeft -= step;
  }
  return -1;
}

// ---------------------------------------------------------------- classic

// Moves the cursor past comment lines (and the line ends after them). A
// writer's remark between entries is no entry: read as one it would shift
// every number after it, or end the table early.
void SkipCommentLines(TForwardCursor& cursor) {
  while (cursor.Have(1) && cursor.Front() == '%') {
    size_t skipped = 0;
    while (cursor.Have(1) && cursor.Front() != '\n' && cursor.Front() != '\r' && skipped < kMaxTableComment) {
      cursor.Advance(1);
      ++skipped;
    }
    if (skipped >= kMaxTableComment) return;
    while (cursor.Have(1) && IsPDFWhiteSpace(cursor.Front())) cursor.Advance(1);
  }
}

// Reads "first count" of a subsection header and the step to its first
// entry. False when the table ends here: a comment, the trailer, digits
// missing from the header's bytes, or a count of 0.
bool ParseSubsectionHeader(std::string_view header, int64_t& first, int64_t& count, size_t& entryStart) {
  if (header.substr(0, 3).find('%') != npos || header.find("trailer") != npos) return false;
  size_t i = 0;
  const auto skipNonDigits = [&] {
    while (i < header.size() && !IsPDFDigit(header[i])) ++i;
  };
  const auto digitRun = [&](int64_t& value) {
    const size_t start = i;
    while (i < header.size() && IsPDFDigit(header[i])) ++i;
    value = StrToInt64DefA(header.substr(start, i - start), -1);
    return i > start;
  };
  skipNonDigits();
  if (!digitRun(first)) return false;
  skipNonDigits();
  if (!digitRun(count)) return false;
  skipNonDigits();
  if (i >= header.size()) return false;
  entryStart = i;
  return first >= 0 && count > 0;
}

constexpr bool IsEntryLineEnd(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// Reports the entries of one subsection and moves `position` past them.
// A count larger than the entries present reads on until the stream ends:
// the trailer search that follows then fails. False when the walk's scan
// allowance ran out first.
bool ReadSubsectionEntries(TPDFXRefReader& reader, int64_t& position, int64_t first, int64_t count,
                           int64_t& scanLeft) {
  const int64_t expected = count < kReadChunk ? count * 20 + 32 : kReadChunk;
  const int64_t limit = position + scanLeft;
  TForwardCursor cursor(reader, position, expected);
  for (int64_t i = 0; i < count; ++i) {
    SkipCommentLines(cursor);
    if (cursor.Position() > limit) {
      scanLeft = 0;
      return false;
    }
    if (!cursor.Have(kEntryBody)) break;
    const std::string_view entry = cursor.View(kEntryBody);
    const int64_t offset = StrToInt64DefA(entry.substr(0, 10), 0);
    const int64_t generation = StrToInt64DefA(entry.substr(11, 5), 0);
    if (reader.OnEntry && first <= kMaxObjectNumber - i)
      reader.OnEntry(static_cast<int32_t>(first + i), offset, generation, entry[17]);
    // Writers end the 20-byte lines with " \n", " \r" or "\r\n", and some
    // with a single line feed or with more blanks: skip whatever is there.
    cursor.Advance(kEntryBody);
    while (cursor.Have(1) && IsEntryLineEnd(cursor.Front())) cursor.Advance(1);
  }
  scanLeft -= cursor.Position() - position;
  position = cursor.Position();
  return true;
}

bool ReadTrailer(TPDFXRefReader& reader, int64_t position, TSectionLinks& links) {
  const std::string text = reader.ReadRange(position, kTrailerWindow);
  const std::string_view rest = std::string_view(text).substr(std::min<size_t>(text.size(), 7));
  if (rest.find("<<") == npos || rest.find(">>") == npos) return false;
  TPDFStructure store;
  const auto* trailer = As<TPDFDictionary>(store.ParseObject(rest));
  if (!trailer) return false;
  if (reader.OnTrailer) reader.OnTrailer(trailer->Text());
  links.HasXRefStm = IntegerValue(trailer->GetValue("XRefStm"), links.XRefStm);
  links.HasPrev = IntegerValue(trailer->GetValue("Prev"), links.Prev);
  return true;
}

// A classic table whose first subsection header starts at `position`.
bool ReadClassicTable(TPDFXRefReader& reader, int64_t position, int64_t& scanLeft, TSectionLinks& links) {
  for (;;) {
    TForwardCursor cursor(reader, position, kSubsectionHeaderSize);
    while (cursor.Have(1) && IsPDFWhiteSpace(cursor.Front())) cursor.Advance(1);
    SkipCommentLines(cursor);
    scanLeft -= cursor.Position() - position;
    position = cursor.Position();
    if (scanLeft <= 0) return false;
    const std::string header = reader.ReadRange(position, kSubsectionHeaderSize);
    int64_t first = 0;
    int64_t count = 0;
    size_t entryStart = 0;
    if (!ParseSubsectionHeader(header, first, count, entryStart)) break;
    position += static_cast<int64_t>(entryStart);
    if (!ReadSubsectionEntries(reader, position, first, count, scanLeft)) return false;
  }
  const int64_t trailer = FindForward(reader, position, "trailer", scanLeft);
  return trailer >= 0 && ReadTrailer(reader, trailer, links);
}

// ----------------------------------------------------------------- stream

std::vector<TXRefRange> ReadIndex(const TPDFDictionary& dictionary, int64_t size) {
  std::vector<TXRefRange> ranges;
  const auto* index = As<TPDFArray>(dictionary.GetValue("Index"));
  if (!index) {
    ranges.push_back({0, size});
    return ranges;
  }
  for (int32_t i = 0; i + 1 < index->Count(); i += 2)
    ranges.push_back({IntegerOr(index->GetItem(i), 0), IntegerOr(index->GetItem(i + 1), 0)});
  return ranges;
}

// The encoded data of the stream whose dictionary was parsed from `text`
// (read at `position`), or empty when it cannot be located.
std::string ReadRawStreamData(TPDFXRefReader& reader, const TPDFDictionary& dictionary,
                              std::string_view text, int64_t position, size_t consumed) {
  // The first "stream" after the dictionary's own text: any ">>" before it
  // closes the dictionary or one nested in it and cannot move it.
  const size_t keyword = text.find("stream", consumed);
  if (keyword == npos) return {};
  size_t i = keyword + 6;
  while (i < text.size() && (text[i] == 0 || text[i] == 9 || text[i] == 12 || text[i] == ' ')) ++i;
  const int64_t lineEnd = position + static_cast<int64_t>(i);
  const std::string eol = reader.ReadRange(lineEnd, 2);
  int64_t dataStart = lineEnd;
  if (eol.starts_with("\r\n")) dataStart += 2;
  else if (eol.starts_with('\r') || eol.starts_with('\n')) dataStart += 1;
  else return {};
  int64_t length = 0;
  if (!IntegerValue(dictionary.GetValue("Length"), length)) return {};
  return reader.ReadRange(dataStart, length);
}

uint64_t ReadField(std::string_view row, size_t& at, int64_t width, uint64_t defaultValue) {
  if (width == 0) return defaultValue;
  uint64_t value = 0;
  for (int64_t k = 0; k < width; ++k) value = (value << 8) | static_cast<uint8_t>(row[at++]);
  return value;
}

int64_t ClampField(uint64_t value) {
  return static_cast<int64_t>(std::min<uint64_t>(value, std::numeric_limits<int64_t>::max()));
}

void ReportRow(TPDFXRefReader& reader, int64_t number, uint64_t type, uint64_t field2, uint64_t field3) {
  if (!reader.OnEntry || number < 0 || number > kMaxObjectNumber) return;
  char kind = xkUnknown;
  if (type == 0) kind = xkFree;
  else if (type == 1) kind = xkInUse;
  else if (type == 2) kind = xkCompressed;
  if (kind == xkUnknown) field2 = field3 = 0;
  reader.OnEntry(static_cast<int32_t>(number), ClampField(field2), ClampField(field3), kind);
}

// Reports the rows of decoded data. Every row consumes its bytes, so the
// counts of "Index" or "Size" cannot drive the loop past the data's end.
void ReportRows(TPDFXRefReader& reader, std::string_view data, const std::vector<TXRefRange>& ranges,
                const int64_t (&widths)[3]) {
  const auto rowSize = static_cast<size_t>(widths[0] + widths[1] + widths[2]);
  // Rows of no bytes would say nothing about any object, however many.
  if (rowSize == 0) return;
  size_t at = 0;
  for (const TXRefRange& range : ranges) {
    for (int64_t k = 0; k < range.Count; ++k) {
      if (data.size() - at < rowSize) return;
      const uint64_t type = ReadField(data, at, widths[0], 1);
      const uint64_t field2 = ReadField(data, at, widths[1], 0);
      const uint64_t field3 = ReadField(data, at, widths[2], 0);
      // Numbers outside the 32-bit range still consume their rows, so
      // that the ranges after them stay aligned.
      const bool inRange = range.First >= 0 && range.First <= kMaxObjectNumber - k;
      ReportRow(reader, inRange ? range.First + k : -1, type, field2, field3);
    }
  }
}

// Reads the widths of "W"; false when a width is negative or too wide to be
// held, which fails the section: its rows cannot be told apart.
bool ReadWidths(const TPDFArray& w, int64_t (&widths)[3]) {
  for (int32_t i = 0; i < 3; ++i) {
    widths[i] = IntegerOr(w.GetItem(i), 0);
    if (widths[i] < 0 || widths[i] > kMaxFieldWidth) return false;
  }
  return true;
}

// A cross-reference stream whose dictionary starts at `position`.
bool ReadXRefStreamSection(TPDFXRefReader& reader, int64_t position, int64_t& decodedLeft,
                           TSectionLinks& links) {
  const std::string text = reader.ReadRange(position, kStreamDictionaryWindow);
  TPDFStructure store;
  int32_t consumed = 0;
  auto* dictionary = As<TPDFDictionary>(ParsePDFObjectAt(store, text, consumed));
  int64_t size = 0;
  if (!dictionary || dictionary->GetTypeName() != "XRef" || !IntegerValue(dictionary->GetValue("Size"), size))
    return false;
  const std::vector<TXRefRange> ranges = ReadIndex(*dictionary, size);
  const int64_t prev = IntegerOr(dictionary->GetValue("Prev"), 0);
  const auto* w = As<TPDFArray>(dictionary->GetValue("W"));
  if (w && w->Count() >= 3) {
    int64_t widths[3] = {};
    if (!ReadWidths(*w, widths)) return false;
    std::string raw = ReadRawStreamData(reader, *dictionary, text, position, static_cast<size_t>(consumed));
    if (!raw.empty()) {
      if (decodedLeft <= 0) return false;
      const TPDFStream* stream = store.NewStreamWith(dictionary, std::move(raw));
      const std::string data = stream->GetDecodedData();
      decodedLeft -= static_cast<int64_t>(data.size());
      ReportRows(reader, data, ranges, widths);
    }
  }
  if (reader.OnTrailer) reader.OnTrailer(dictionary->Text());
  links.HasPrev = prev > 0;
  links.Prev = prev;
  return true;
}

}  // namespace

// ----------------------------------------------------------------- reader

std::string TPDFXRefReader::ReadRange(int64_t start, int64_t count) {
  start = std::max<int64_t>(start, 0);
  const int64_t size = fStream.Size();
  if (count <= 0 || start >= size) return {};
  count = std::min(count, size - start);
  if (fStream.Seek(start, TSeekOrigin::Beginning) != start) return {};
  return fStream.ReadString(count);
}

int64_t TPDFXRefReader::FindStartXRef() {
  const int64_t tailStart = std::max<int64_t>(0, fStream.Size() - kTailWindow);
  const std::string tail = ReadRange(tailStart, kTailWindow);
  const size_t eof = tail.rfind("%%EOF");
  if (eof == npos) return 0;
  // The offset is the digit run that ends before the last "%%EOF"; the
  // "startxref" keyword before it is not required.
  const int64_t eofAt = tailStart + static_cast<int64_t>(eof);
  const int64_t textStart = std::max<int64_t>(0, eofAt - kStartXRefWindow);
  const std::string text = ReadRange(textStart, eofAt - textStart);
  size_t end = text.size();
  while (end > 0 && IsPDFWhiteSpace(text[end - 1])) --end;
  size_t begin = end;
  while (begin > 0 && IsPDFDigit(text[begin - 1])) --begin;
  return StrToInt64DefA(std::string_view(text).substr(begin, end - begin), 0);
}

namespace {

enum class TSectionKind { None, Table, Stream };

// Tells from the bytes around an offset what kind of section starts there,
// and where its reader begins.
TSectionKind ClassifySection(std::string_view window, int64_t windowStart, int64_t& position) {
  const size_t txref = window.find("txref");
  size_t xref = window.find("xref");
  const size_t obj = window.find(" obj");
  // An offset that points at "startxref" must not pass for a table.
  if (xref != npos && txref != npos && xref == txref + 1) xref = npos;
  if (xref == npos && obj != npos) {
    position = windowStart + static_cast<int64_t>(obj) + 4;
    return TSectionKind::Stream;
  }
  if (xref != npos && (obj == npos || obj > xref)) {
    position = windowStart + static_cast<int64_t>(xref) + 4;
    return TSectionKind::Table;
  }
  return TSectionKind::None;
}

enum class TSectionResult { Failed, Read, AlreadyRead };

// What the sections of one walk share, so that sections which overlap in a
// hostile file cannot multiply the work.
struct TWalk {
  std::unordered_set<int64_t> Starts;  // where the sections read begin
  int64_t ScanLeft = 0;
  int64_t DecodedLeft = kMaxDecodedPerWalk;
};

// The window starts `lead` bytes before the offset.
TSectionKind ClassifySectionAt(TPDFXRefReader& reader, int64_t offset, int64_t lead, int64_t& position) {
  const int64_t windowStart = std::max<int64_t>(0, offset - lead);
  const std::string window = reader.ReadRange(windowStart, kSectionWindow);
  return ClassifySection(window, windowStart, position);
}

// The offset of the first byte at or after `offset` that is neither white
// space nor part of a comment line.
int64_t SkipLeadingBlank(TPDFXRefReader& reader, int64_t offset) {
  const std::string text = reader.ReadRange(offset, kLeadingBlankWindow);
  return offset + static_cast<int64_t>(SkipPDFBlankAndComments(text, 0));
}

// The section found from `keyword` begins right there: "xref", or "N G obj"
// with nothing but digits and blanks before " obj".
bool StartsAtKeyword(TPDFXRefReader& reader, TSectionKind kind, int64_t keyword, int64_t position) {
  if (kind == TSectionKind::Table) return position == keyword + 4;
  if (kind != TSectionKind::Stream || position - 4 < keyword) return false;
  const std::string header = reader.ReadRange(keyword, position - 4 - keyword);
  return std::all_of(header.begin(), header.end(), [](char c) { return IsPDFDigit(c) || IsPDFWhiteSpace(c); });
}

TSectionResult ReadClassified(TPDFXRefReader& reader, TSectionKind kind, int64_t position, TWalk& walk,
                              TSectionLinks& links) {
  // Offsets a few bytes apart lead to the same keyword: reading that
  // section again would only repeat it, and could loop.
  if (!walk.Starts.insert(position).second) return TSectionResult::AlreadyRead;
  const bool read = kind == TSectionKind::Table ? ReadClassicTable(reader, position, walk.ScanLeft, links)
                                                : ReadXRefStreamSection(reader, position, walk.DecodedLeft, links);
  if (read) return TSectionResult::Read;
  walk.Starts.erase(position);
  return TSectionResult::Failed;
}

TSectionResult ReadSection(TPDFXRefReader& reader, int64_t offset, TWalk& walk, TSectionLinks& links) {
  int64_t position = 0;
  TSectionKind kind = TSectionKind::None;
  // An offset written early leads through white space and comment lines to
  // the keyword, which must then start right there: the bytes before it
  // (a comment's words) say nothing.
  const int64_t keyword = SkipLeadingBlank(reader, offset);
  if (keyword != offset) {
    kind = ClassifySectionAt(reader, keyword, 0, position);
    if (!StartsAtKeyword(reader, kind, keyword, position)) kind = TSectionKind::None;
  }
  if (kind == TSectionKind::None) kind = ClassifySectionAt(reader, offset, kSectionLead, position);
  const int64_t tried = kind == TSectionKind::None ? -1 : position;
  if (kind != TSectionKind::None) {
    const TSectionResult result = ReadClassified(reader, kind, position, walk, links);
    if (result != TSectionResult::Failed) return result;
  }
  // Bytes added after the header line leave the offset early by more than
  // the window reaches, or with a short object's header in it: the section
  // starts on one of the next lines, each tried in turn.
  const std::string window = reader.ReadRange(offset, kEarlyOffsetLead + kSectionWindow);
  for (size_t line = SectionLineStart(window); line != npos; line = SectionLineStart(window, line)) {
    const int64_t start = offset + static_cast<int64_t>(line);
    kind = ClassifySectionAt(reader, start, 0, position);
    if (position == tried || !StartsAtKeyword(reader, kind, start, position)) continue;
    const TSectionResult result = ReadClassified(reader, kind, position, walk, links);
    if (result != TSectionResult::Failed) return result;
  }
  return TSectionResult::Failed;
}

}  // namespace

// The chain is walked with an explicit stack rather than by recursion, so
// that a hostile file with thousands of sections cannot exhaust the call
// stack. Each stack element is one chain of "Prev" links: the bottom one
// starts at the given offset and decides the result; one pushed above it for
// an "XRefStm" is read to its end before its classic section's "Prev" is
// followed, and its failure does not count.
bool TPDFXRefReader::ReadXRef(int64_t offset) {
  struct TChain {
    std::vector<int64_t> Sections;  // read so far, oldest last
    int64_t Next = 0;
    bool Pending = true;
  };
  fVisited.clear();
  TWalk walk;
  walk.ScanLeft = 2 * std::max<int64_t>(fStream.Size(), 0) + kScanSlack;
  std::vector<TChain> chains(1);
  chains.back().Next = offset;
  bool result = true;
  int32_t budget = kMaxSections;
  while (!chains.empty()) {
    TChain& chain = chains.back();
    const int64_t at = chain.Next;
    // An offset read before ends its chain well: what lies beyond it has
    // been reported already, and reading it again would loop.
    if (!chain.Pending || fVisited.contains(at)) {
      chains.pop_back();
      continue;
    }
    chain.Pending = false;
    TSectionResult section = TSectionResult::Failed;
    TSectionLinks links;
    // A negative offset is not announced: the owner takes negative values as
    // the failure of the section at the opposite offset.
    if (at >= 0 && budget > 0) {
      --budget;
      fVisited.insert(at);
      Report(OnSection, at);
      chain.Sections.push_back(at);
      section = ReadSection(*this, at, walk, links);
    }
    if (section == TSectionResult::AlreadyRead) {
      chains.pop_back();
      continue;
    }
    if (section == TSectionResult::Failed) {
      // A failed section fails every section whose "Prev" led to it.
      for (auto it = chain.Sections.rbegin(); it != chain.Sections.rend(); ++it) Report(OnSection, -*it);
      if (chains.size() == 1) result = false;
      chains.pop_back();
      continue;
    }
    chain.Pending = links.HasPrev;
    chain.Next = links.Prev;
    if (links.HasXRefStm) {
      fHasXRefStm = true;
      TChain side;
      side.Next = links.XRefStm;
      chains.push_back(std::move(side));  // `chain` is not used after this
    }
  }
  return result;
}

}  // namespace zarvel
