// PDF files written by hand with true offsets, so that each test states the
// exact structure it reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvel::testing {

inline std::string Num(int64_t value) { return std::to_string(value); }

// `value` as at least `width` digits with leading zeros.
inline std::string Padded(int64_t value, size_t width) {
  std::string digits = Num(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// One line of a classic cross-reference table.
struct TXEntry {
  int32_t Number;
  int64_t Offset;
  int32_t Generation;
  char Kind;
};

class TPdfBuilder {
public:
  explicit TPdfBuilder(std::string_view header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") : fText(header) {}

  TPdfBuilder& Object(int32_t number, std::string_view body, int32_t generation = 0) {
    fOffsets[number] = {Size(), generation};
    fText += Num(number) + " " + Num(generation) + " obj\n";
    fText += body;
    fText += "\nendobj\n";
    return *this;
  }
  TPdfBuilder& Raw(std::string_view bytes) {
    fText += bytes;
    return *this;
  }
  int64_t Offset(int32_t number) const { return fOffsets.at(number).first; }
  TXEntry InUse(int32_t number) const {
    const auto& [offset, generation] = fOffsets.at(number);
    return {number, offset, generation, 'n'};
  }
  std::vector<TXEntry> AllInUse() const {
    std::vector<TXEntry> entries;
    for (const auto& [number, place] : fOffsets) entries.push_back({number, place.first, place.second, 'n'});
    return entries;
  }
  // A classic table (entry 0 and one subsection per entry), the trailer with
  // `trailerKeys`, startxref and %%EOF. Returns the table's offset.
  int64_t Table(std::vector<TXEntry> entries, std::string_view trailerKeys) {
    const int64_t at = Size();
    std::sort(entries.begin(), entries.end(),
              [](const TXEntry& a, const TXEntry& b) { return a.Number < b.Number; });
    fText += "xref\n0 1\n0000000000 65535 f \n";
    for (const TXEntry& e : entries) {
      fText += Num(e.Number) + " 1\n" + Padded(e.Offset, 10) + " " + Padded(e.Generation, 5) + " " + e.Kind +
               " \n";
    }
    fText += "trailer\n<< ";
    fText += trailerKeys;
    fText += " >>\nstartxref\n" + Num(at) + "\n%%EOF\n";
    return at;
  }
  // The same with every object written so far in use.
  int64_t Table(std::string_view trailerKeys) { return Table(AllInUse(), trailerKeys); }
  int64_t Size() const { return static_cast<int64_t>(fText.size()); }
  const std::string& Text() const { return fText; }

private:
  std::string fText;
  std::map<int32_t, std::pair<int64_t, int32_t>> fOffsets;
};

}  // namespace zarvel::testing
