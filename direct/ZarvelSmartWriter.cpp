// The direct-access writer.
#include "direct/ZarvelSmartWriter.h"

#include <algorithm>
#include <unordered_map>

#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// The largest value that fits in the ten-digit offset field of a table entry.
constexpr int64_t kMaxTableOffset = 9999999999;

// Pads with leading zeros only: ZeroFilled(42, 10) gives "0000000042", and a longer value is kept
// whole.
std::string ZeroFilled(int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

bool TSmartPDFWriter::Put(std::string_view bytes) {
  // Once a write fails, every later Put writes nothing and returns false.
  if (fFailed) return false;
  if (!fStream.WriteString(bytes)) fFailed = true;
  return !fFailed;
}

bool TSmartPDFWriter::WriteHeader(std::string_view version) {
  std::string header = "%PDF-";
  header += version;
  header += "\n%\xE2\xE3\xCF\xD3\n";
  return Put(header);
}

bool TSmartPDFWriter::WriteObject(int32_t number, int32_t generation, std::string_view text) {
  // The position is relative to the stream; Entries adds baseOffset when it builds the table.
  const int64_t position = fStream.Position();
  std::string head = std::to_string(number);
  head += ' ';
  head += std::to_string(generation);
  head += " obj\n";
  const bool lineEnd = !text.empty() && text.back() == '\n';
  // The Puts stop at the first one that fails, but the object is still recorded below.
  const bool written = Put(head) && Put(text) && (lineEnd || Put("\n")) && Put("endobj\n");
  fNumbers.push_back(number);
  fGenerations.push_back(generation);
  fPositions.push_back(position);
  // The seven bytes are "endobj\n". For example, "12 0 obj\n" (9 bytes) plus "<<>>" (4 bytes) plus
  // a line feed (1) plus 7 gives 21.
  fLengths.push_back(static_cast<int64_t>(head.size() + text.size() + (lineEnd ? 0 : 1) + 7));
  return written;
}

int64_t TSmartPDFWriter::IndexOf(int32_t number) const {
  const auto found = std::find(fNumbers.begin(), fNumbers.end(), number);
  return found == fNumbers.end() ? -1 : found - fNumbers.begin();
}

int64_t TSmartPDFWriter::GetObjectPosition(int32_t number) const {
  const int64_t index = IndexOf(number);
  return index < 0 ? 0 : fPositions[static_cast<size_t>(index)];
}

int64_t TSmartPDFWriter::GetObjectLength(int32_t number) const {
  const int64_t index = IndexOf(number);
  return index < 0 ? 0 : fLengths[static_cast<size_t>(index)];
}

std::string TSmartPDFWriter::Entries(int64_t baseOffset, TTableMode mode, int32_t highest, bool& fits) const {
  // The first object written with each number.
  std::unordered_map<int32_t, size_t> first;
  first.reserve(fNumbers.size());
  // emplace leaves an existing key alone, so the first object written with a number wins.
  for (size_t i = 0; i < fNumbers.size(); ++i) first.emplace(fNumbers[i], i);
  const auto inUse = [&](size_t i) {
    const int64_t offset = baseOffset + fPositions[i];
    // An offset that is negative or longer than ten digits clears fits, but the entry is still
    // built.
    if (offset < 0 || offset > kMaxTableOffset) fits = false;
    return ZeroFilled(offset, 10) + " " + ZeroFilled(fGenerations[i], 5) + " n \n";
  };
  std::string table;
  if (mode == tmFullFile) {
    table += "0 " + std::to_string(highest + 1) + "\n";
    // Free entries chain to the next free number above them, 0 at the end.
    std::vector<int32_t> nextFree(static_cast<size_t>(highest) + 1, 0);
    int32_t next = 0;
    // The loop walks downward, so `next` holds the smallest unused number above n. For example,
    // with 1, 2 and 4 written and highest 4, entry 0 points to 3 and entry 3 points to 0.
    for (int32_t n = highest; n >= 0; --n) {
      nextFree[static_cast<size_t>(n)] = next;
      if (!first.contains(n)) next = n;
    }
    for (int32_t n = 0; n <= highest; ++n) {
      const auto written = first.find(n);
      // Object 0 is always a free entry with generation 65535, even if it was written; every other
      // free entry gets generation 00001.
      if (written != first.end() && n != 0) table += inUse(written->second);
      else table += ZeroFilled(nextFree[static_cast<size_t>(n)], 10) + (n == 0 ? " 65535 f \n" : " 00001 f \n");
    }
    return table;
  }
  // Runs of the numbers written (and 0), found in their sorted list: a file
  // of a few objects with huge numbers costs what it wrote.
  std::vector<int32_t> numbers;
  numbers.reserve(first.size() + 1);
  numbers.push_back(0);
  for (const auto& written : first)
    if (written.first > 0) numbers.push_back(written.first);
  std::sort(numbers.begin(), numbers.end());
  for (size_t start = 0; start < numbers.size();) {
    size_t end = start + 1;
    while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
    table += std::to_string(numbers[start]) + " " + std::to_string(end - start) + "\n";
    for (size_t i = start; i < end; ++i)
      table += numbers[i] == 0 ? std::string("0000000000 65535 f \n") : inUse(first.at(numbers[i]));
    start = end;
  }
  return table;
}

bool TSmartPDFWriter::WriteXRefAndTrailer(TPDFDictionary& trailer, int64_t baseOffset, TTableMode mode) {
  // This is where "xref" will stand in the final file, and it is the value printed after
  // startxref.
  const int64_t xrefPosition = fStream.Position() + baseOffset;
  int32_t highest = 0;
  for (int32_t number : fNumbers) highest = std::max(highest, number);
  bool fits = xrefPosition >= 0;
  const std::string table = Entries(baseOffset, mode, highest, fits);
  // Setting fFailed makes every later Put fail as well.
  if (!fits) {
    fFailed = true;
    return false;
  }
  // Only a full file sets Size, to the highest number plus one.
  if (mode == tmFullFile) trailer.SetValue("Size", trailer.Owner()->NewNumeric(static_cast<double>(highest) + 1));
  std::string text = trailer.Text();
  // A line feed is added if needed so that "startxref" starts on its own line.
  if (text.empty() || text.back() != '\n') text += '\n';
  return Put("xref\n") && Put(table) && Put("trailer\n") && Put(text) &&
         Put("startxref\n" + std::to_string(xrefPosition) + "\n%%EOF\n");
}

}  // namespace zarvel
