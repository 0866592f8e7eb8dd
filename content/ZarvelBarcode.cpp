// The published tables of Code 39, Interleaved 2 of 5, EAN-13, Code 128 and
// POSTNET, and the encoders that walk a text through them.
#include "content/ZarvelBarcode.h"

#include <algorithm>
#include <array>

namespace zarvel {

namespace {

// Code 39: the 44 characters and their nine elements, bar first, 1 = wide.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
// Indexed in the same order as kCode39Chars. Each pattern has nine elements, and three of them are
// wide.
constexpr std::array<std::string_view, 44> kCode39Patterns = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010010100",
    "010101000", "010100010", "010001010", "000101010"};
// Element widths are in symbology units: a wide element is three times a narrow one, and the gap
// is the space between characters.
constexpr int32_t kCode39Narrow = 4;
constexpr int32_t kCode39Wide = 12;
constexpr int32_t kCode39Gap = 5;

// Interleaved 2 of 5 and POSTNET share the two-of-five digit patterns in
// different orders: 1 marks a wide element, or a tall POSTNET bar.
constexpr std::array<std::string_view, 10> kInterleavedPatterns = {"00110", "10001", "01001", "11000", "00101",
                                                                   "10100", "01100", "00011", "10010", "01010"};
// Each POSTNET digit has exactly two tall bars among its five.
constexpr std::array<std::string_view, 10> kPostnetPatterns = {"11000", "00011", "00101", "00110", "01001",
                                                               "01010", "01100", "10001", "10010", "10100"};
// A wide element is 2.5 times a narrow one.
constexpr int32_t kInterleavedNarrow = 2;
constexpr int32_t kInterleavedWide = 5;

// EAN-13: module widths of set A (space first); set C has the same widths
// starting with a bar, and set B is set A's widths reversed.
constexpr std::array<std::string_view, 10> kEANSetA = {"3211", "2221", "2122", "1411", "1132",
                                                       "1231", "1114", "1312", "1213", "3112"};
// Indexed by the first digit, which has no bars of its own. It picks set A or set B for each of
// the six left-half digits. For example, a leading 5 gives "ABBAAB".
constexpr std::array<std::string_view, 10> kEANParity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                         "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Code 128: module widths of values 0..106, bar first; Stop has a final bar.
constexpr std::array<std::string_view, 107> kCode128Patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// Symbol values of the switch, start and stop codes, indexes into kCode128Patterns.
constexpr int32_t kCode128CodeC = 99;
constexpr int32_t kCode128CodeB = 100;
constexpr int32_t kCode128StartB = 104;
constexpr int32_t kCode128StartC = 105;
constexpr int32_t kCode128Stop = 106;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int32_t DigitValue(char c) { return c - '0'; }

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Makes every rejection leave an empty list and a 0 result, as the header promises.
int32_t Fail(TBarArray& bars) {
  bars.clear();
  return 0;
}

int32_t SumOfWidths(const TBarArray& bars) {
  int32_t total = 0;
  for (const TBarElement& e : bars) total += e.Width;
  return total;
}

// Elements alternating from a bar (or from a space), widths read from digits.
void AppendWidths(std::string_view widths, bool barFirst, TBarArray& bars) {
  // Each character is a single digit giving one width, so the tables can hold widths as text.
  bool bar = barFirst;
  for (char w : widths) {
    bars.push_back({DigitValue(w), bar});
    bar = !bar;
  }
}

// Reversing set A's widths gives set B.
std::string ReversedWidths(std::string_view widths) { return {widths.rbegin(), widths.rend()}; }

// Code 128 symbols with their running checksum: the start symbol counts
// once, each later one times its position.
struct TCode128Writer {
  TBarArray& Bars;
  int32_t Checksum = 0;
  int32_t Weight = 0;

  void Add(int32_t value) {
    // The weight is 1 for both the start symbol and the first data symbol, then 2, 3 and so on.
    // For example, StartB (104) followed by 'A' (33) gives (104 + 33) % 103 = 34.
    Checksum = (Checksum + value * (Weight == 0 ? 1 : Weight)) % 103;
    ++Weight;
    AppendWidths(kCode128Patterns[static_cast<size_t>(value)], true, Bars);
  }
};

// Digits at `from`, counting no further than `limit` of them.
size_t CountLeadingDigits(std::string_view text, size_t from, size_t limit) {
  size_t count = 0;
  while (from + count < text.size() && count < limit && IsDigit(text[from + count])) ++count;
  return count;
}

}  // namespace

bool IsDigitText(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

std::string KeepDigits(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (IsDigit(c)) digits.push_back(c);
  return digits;
}

// The enclosing pair counts only as a pair: a lone "*" is no start and stop.
bool IsCode39Text(std::string_view text) {
  // The enclosing pair is removed before the character check, so any '*' left inside the text
  // fails.
  if (text.size() >= 2 && text.front() == '*' && text.back() == '*') text = text.substr(1, text.size() - 2);
  return std::all_of(text.begin(), text.end(), [](char c) {
    const char upper = UpperCase(c);
    return upper != '*' && kCode39Chars.find(upper) != std::string_view::npos;
  });
}

int32_t EncodeCode39(std::string_view text, TBarArray& bars) {
  bars.clear();
  if (text.size() > kMaxBarcodeText || !IsCode39Text(text)) return 0;
  // An enclosed text is drawn with its own stars; otherwise a start and a stop star are added
  // around it.
  const bool enclosed = text.size() >= 2 && text.front() == '*' && text.back() == '*';
  auto appendChar = [&bars](char c) {
    const std::string_view pattern = kCode39Patterns[kCode39Chars.find(UpperCase(c))];
    bool bar = true;
    for (char wide : pattern) {
      bars.push_back({wide == '1' ? kCode39Wide : kCode39Narrow, bar});
      bar = !bar;
    }
    bars.push_back({kCode39Gap, false});
  };
  // Reserves ten elements per character (nine plus the gap) and two extra characters for start and
  // stop.
  bars.reserve((text.size() + 2) * 10);
  if (!enclosed) appendChar('*');
  for (char c : text) appendChar(c);
  if (!enclosed) appendChar('*');
  // The total includes the gap after the last character.
  return SumOfWidths(bars);
}

int32_t EncodeInterleaved2of5(std::string_view digits, TBarArray& bars) {
  bars.clear();
  if (digits.empty() || digits.size() > kMaxBarcodeText || !IsDigitText(digits)) return 0;
  std::string text;
  // Digits are encoded in pairs, so an odd count gets a leading zero: "123" becomes "0123".
  if (digits.size() % 2 != 0) text.push_back('0');
  text.append(digits);
  bars.reserve(text.size() * 5 + 7);
  // The start is four narrow elements beginning with a bar; the stop is a wide bar and two narrow
  // elements.
  AppendWidths("2222", true, bars);
  for (size_t i = 0; i < text.size(); i += 2) {
    // The first digit of each pair sets the five bar widths and the second sets the five space
    // widths, interleaved element by element.
    const std::string_view barPattern = kInterleavedPatterns[static_cast<size_t>(DigitValue(text[i]))];
    const std::string_view spacePattern = kInterleavedPatterns[static_cast<size_t>(DigitValue(text[i + 1]))];
    for (size_t k = 0; k < 5; ++k) {
      bars.push_back({barPattern[k] == '1' ? kInterleavedWide : kInterleavedNarrow, true});
      bars.push_back({spacePattern[k] == '1' ? kInterleavedWide : kInterleavedNarrow, false});
    }
  }
  AppendWidths("522", true, bars);
  return SumOfWidths(bars);
}

int32_t EncodeEAN13(std::string_view digits, TBarArray& bars) {
  bars.clear();
  if (digits.size() != 13 || !IsDigitText(digits)) return 0;
  // 3 start + 24 left + 5 centre + 24 right + 3 end elements = 59. The guards fall at indices 0,
  // 2, 28, 30, 56 and 58, matching kEAN13GuardBars.
  bars.reserve(59);
  const std::string_view parity = kEANParity[static_cast<size_t>(DigitValue(digits[0]))];
  AppendWidths("111", true, bars);
  for (size_t i = 1; i <= 6; ++i) {
    const std::string_view widths = kEANSetA[static_cast<size_t>(DigitValue(digits[i]))];
    // Left-half digits start with a space, in set A or in reversed set B as the parity pattern
    // says.
    AppendWidths(parity[i - 1] == 'A' ? std::string(widths) : ReversedWidths(widths), false, bars);
  }
  AppendWidths("11111", false, bars);
  // Right-half digits use set C: set A's widths starting with a bar.
  for (size_t i = 7; i <= 12; ++i) AppendWidths(kEANSetA[static_cast<size_t>(DigitValue(digits[i]))], true, bars);
  AppendWidths("111", true, bars);
  return SumOfWidths(bars);
}

// Set C takes digit pairs; a run of 4 or more digits is worth the switch to
// it, an odd run first giving its leading digit to set B. The full length of
// a run is counted once, when the switch is made; set C then eats the run.
int32_t EncodeCode128(std::string_view text, TBarArray& bars) {
  bars.clear();
  if (text.size() > kMaxBarcodeText ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; }))
    return 0;
  bars.reserve(text.size() * 6 + 20);
  TCode128Writer writer{bars};
  // The symbol starts in set C only when the text opens with at least four digits.
  bool setC = CountLeadingDigits(text, 0, 4) >= 4;
  writer.Add(setC ? kCode128StartC : kCode128StartB);
  size_t pos = 0;
  while (pos < text.size()) {
    if (setC) {
      // In set C a digit pair is one symbol. A lone digit or a non-digit switches to set B and is
      // written there: "12345" gives StartC, 12, 34, CodeB, '5'.
      if (CountLeadingDigits(text, pos, 2) >= 2) {
        writer.Add(DigitValue(text[pos]) * 10 + DigitValue(text[pos + 1]));
        pos += 2;
      } else {
        writer.Add(kCode128CodeB);
        setC = false;
        writer.Add(text[pos++] - 32);
      }
    } else if (CountLeadingDigits(text, pos, 4) >= 4) {
      // An odd run gives its first digit to set B, so set C receives an even run: "A12345" gives
      // 'A', '1', CodeC, 23, 45.
      if (CountLeadingDigits(text, pos, text.size()) % 2 != 0) writer.Add(text[pos++] - 32);
      writer.Add(kCode128CodeC);
      setC = true;
    } else {
      writer.Add(text[pos++] - 32);
    }
  }
  // The checksum symbol is added before the stop symbol; the stop pattern has seven widths.
  writer.Add(writer.Checksum);
  writer.Add(kCode128Stop);
  return SumOfWidths(bars);
}

int32_t PostnetCheckDigit(std::string_view digits) {
  int32_t sum = 0;
  for (char c : digits) sum = (sum + DigitValue(c)) % 10;
  // A sum of 0 gives 0, not 10.
  return (10 - sum) % 10;
}

int32_t EncodePostnet(std::string_view digits, TBarArray& bars) {
  bars.clear();
  if (digits.empty() || digits.size() > kMaxBarcodeText || !IsDigitText(digits)) return 0;
  bars.reserve(digits.size() * 5 + 7);
  // Tall frame bars open and close the symbol, so n digits give 5 × (n + 1) + 2 bars: 32 bars for
  // 5 digits.
  bars.push_back({0, true});
  auto appendDigit = [&bars](int32_t value) {
    for (char tall : kPostnetPatterns[static_cast<size_t>(value)]) bars.push_back({0, tall == '1'});
  };
  for (char c : digits) appendDigit(DigitValue(c));
  appendDigit(PostnetCheckDigit(digits));
  bars.push_back({0, true});
  return static_cast<int32_t>(bars.size());
}

int32_t EncodeBarcode(int32_t type, std::string_view text, TBarArray& bars) {
  switch (type) {
    case kBarcodeCode39: return EncodeCode39(text, bars);
    case kBarcodeEAN13: return EncodeEAN13(text, bars);
    case kBarcodeCode128: return EncodeCode128(text, bars);
    case kBarcodePostnet: return EncodePostnet(text, bars);
    case kBarcodeInterleaved2of5: return EncodeInterleaved2of5(text, bars);
    // An unknown type still clears the list.
    default: return Fail(bars);
  }
}

int32_t EAN13CheckDigit(std::string_view digits) {
  int32_t sum = 0;
  // Weights alternate 1, 3, 1, … from the first digit, and only the first 12 digits count. For
  // 400638133393 the sum is 89, so the check digit is 1.
  for (size_t i = 0; i < 12 && i < digits.size(); ++i) sum += DigitValue(digits[i]) * (i % 2 == 0 ? 1 : 3);
  return (10 - sum % 10) % 10;
}

int32_t Interleaved2of5CheckDigit(std::string_view digits) {
  int32_t sum = 0;
  // Even indices (the first, third, … digit from the left) get weight 3.
  for (size_t i = 0; i < digits.size(); ++i) sum = (sum + DigitValue(digits[i]) * (i % 2 == 0 ? 3 : 1)) % 10;
  return (10 - sum) % 10;
}

}  // namespace zarvel
