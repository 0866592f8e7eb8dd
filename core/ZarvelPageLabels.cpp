// Page labels in the catalog's "PageLabels" number tree.
#include "core/ZarvelPageLabels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"
#include "core/ZarvelNameTree.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

std::string Decimal(int64_t n) { return std::to_string(n); }

TPDFDictionary* LabelsOf(TPDFDocument& document) {
  return document.GetRoot()->GetValueAs<TPDFDictionary>("PageLabels");
}

// One decimal digit in roman letters, with the letters for one, five and
// ten of its place.
void AppendRomanDigit(std::string& out, int32_t digit, char one, char five, char ten) {
  static constexpr std::array<std::string_view, 10> kPatterns{"",  "1",  "11",  "111",  "15",
                                                              "5", "51", "511", "5111", "1T"};
  for (char c : kPatterns[static_cast<size_t>(digit)]) out += c == '1' ? one : c == '5' ? five : ten;
}

std::u16string Lowered(std::string_view text) {
  std::u16string out;
  for (char c : text) out += static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

std::u16string Widened(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The number text of one range's style, or false for a style not known.
bool StyledNumber(std::string_view style, int64_t n, std::u16string& out) {
  if (style == "D")
    out = Widened(Decimal(n));
  else if (style == "R")
    out = Widened(RomanLabel(n));
  else if (style == "r")
    out = Lowered(RomanLabel(n));
  else if (style == "A")
    out = Widened(LetterLabel(n));
  else if (style == "a")
    out = Lowered(LetterLabel(n));
  else
    return false;
  return true;
}

// "St" from the file, within 1..2^31-1: a start below 1 means nothing
// sensible and is taken as 1.
int64_t StartOf(const TPDFDictionary& range) {
  const auto* start = range.GetValueAs<TPDFNumeric>("St");
  if (!start) return 1;
  return std::clamp<int64_t>(start->GetInteger(), 1, INT32_MAX);
}

// Gives `labels` one "Nums" array holding every pair of its tree, in order,
// so that a range can be set in it.
void FlattenLabels(TPDFStructure& store, TPDFDictionary* labels) {
  if (!labels->GetValue("Kids")) return;
  TPDFArray* nums = store.NewArray();
  for (const auto& [key, value] : NumberTreeEntries(labels)) {
    nums->Add(store.NewNumeric(key));
    nums->Add(value);
  }
  labels->Remove("Kids");
  labels->Remove("Limits");
  labels->SetValue("Nums", nums);
}

}  // namespace

std::string RomanLabel(int64_t n) {
  if (n < 1 || n > kMaxRomanLabel) return Decimal(n);
  std::string out(static_cast<size_t>(n / 1000), 'M');
  AppendRomanDigit(out, static_cast<int32_t>(n / 100 % 10), 'C', 'D', 'M');
  AppendRomanDigit(out, static_cast<int32_t>(n / 10 % 10), 'X', 'L', 'C');
  AppendRomanDigit(out, static_cast<int32_t>(n % 10), 'I', 'V', 'X');
  return out;
}

std::string LetterLabel(int64_t n) {
  if (n < 1) return Decimal(n);
  int64_t repeat = (n - 1) / 26 + 1;
  if (repeat > kMaxLetterRepeat) return Decimal(n);
  return std::string(static_cast<size_t>(repeat), static_cast<char>('A' + (n - 1) % 26));
}

bool AddPageLabels(TPDFDocument& document, int32_t page, std::string_view style, int32_t start,
                   std::u16string_view prefix) {
  if (page < 1) return false;
  TPDFStructure& store = document.Store();
  TPDFDictionary* catalog = document.GetRoot();
  TPDFDictionary* labels = LabelsOf(document);
  if (!labels) {
    labels = store.NewDictionary();
    catalog->DeleteKey("PageLabels");
    catalog->SetValue("PageLabels", document.NewObjectRef(labels));
  }
  TPDFDictionary* range = store.NewDictionary();
  if (!style.empty()) range->SetValue("S", store.NewName(style));
  if (!prefix.empty()) range->SetValue("P", store.NewUnicodeString(prefix));
  if (start > 0) range->SetValue("St", store.NewNumeric(start));
  FlattenLabels(store, labels);
  NumberTreeSet(labels, page - 1, range);
  return true;
}

void ClearPageLabels(TPDFDocument& document) { document.GetRoot()->DeleteKey("PageLabels"); }

std::u16string GetPageLabel(TPDFDocument& document, int32_t page) {
  std::u16string label = Widened(Decimal(page));
  TPDFDictionary* labels = LabelsOf(document);
  if (!labels) return label;
  // Keys ascend in a well-formed tree, so the last range that starts on or
  // before the page is the one holding it.
  for (const auto& [key, value] : NumberTreeEntries(labels)) {
    if (key > static_cast<int64_t>(page) - 1) continue;
    auto* range = As<TPDFDictionary>(As<TPDFIndRef>(value) ? As<TPDFIndRef>(value)->Resolve() : value);
    if (!range) continue;
    const auto* prefix = range->GetValueAs<TPDFString>("P");
    std::u16string text = prefix ? prefix->GetUnicode() : std::u16string();
    const auto* style = range->GetValueAs<TPDFName>("S");
    if (!style) {
      label = text;
      continue;
    }
    int64_t n = StartOf(*range) + (static_cast<int64_t>(page) - 1 - key);
    std::u16string number;
    if (StyledNumber(style->GetValue(), n, number)) label = text + number;
  }
  return label;
}

}  // namespace zarvel
