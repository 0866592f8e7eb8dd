// The default appearance "DA" of a field: its font resource, size and text
// colour, read through the Parent chain and the AcroForm and always written
// to the field itself.
//
// DA is read as whitespace-separated words. Operators are matched as whole
// words and the last colour operator decides, so that a font resource named
// /Book or /Regular is never taken for a colour.
#include <cctype>
#include <string>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

using TWords = std::vector<std::string>;

// Whitespace runs of any length and kind separate words, and leading or trailing whitespace makes
// no empty word. For example, "  /Helv 12 Tf\n0 g" gives /Helv, 12, Tf, 0 and g, and empty text
// gives no words.
TWords SplitWords(std::string_view text) {
  TWords words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Words are joined by single spaces, so rewriting DA also turns its line breaks and repeated
// spaces into single spaces.
std::string JoinWords(const TWords& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// The search runs from the end, so when DA repeats an operator the last one decides. It returns -1
// when the word is absent.
int32_t LastIndexOf(const TWords& words, std::string_view word) {
  for (int32_t i = static_cast<int32_t>(words.size()) - 1; i >= 0; --i)
    if (words[static_cast<size_t>(i)] == word) return i;
  return -1;
}

// This is a character check, not a parse. A word starting with '/' never passes, so the popping in
// WithoutColors stops at a name such as the font's.
bool IsNumberWord(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+') return false;
  return true;
}

// How many operands a colour operator takes; -1 for words that are none.
int32_t ColorOperands(std::string_view word) {
  if (word == "g") return 1;
  if (word == "rg") return 3;
  if (word == "k") return 4;
  if (word == "sc" || word == "scn") return 4;  // up to four numbers
  return -1;
}

// Only the fill operators of ColorOperands count. "cs" gives -1 there, so the index found is that
// of the operator after it.
int32_t LastColorOperator(const TWords& words) {
  for (int32_t i = static_cast<int32_t>(words.size()) - 1; i >= 0; --i)
    if (ColorOperands(words[static_cast<size_t>(i)]) > 0) return i;
  return -1;
}

// Every colour operator with its numeric operands, and "cs" with its name.
TWords WithoutColors(const TWords& words) {
  // "/Helv 12 Tf 1 0 0 rg" keeps /Helv, 12 and Tf: rg pops only the three numbers before it, and
  // the non-number Tf shields the size 12 from being popped.
  TWords kept;
  for (const std::string& word : words) {
    const int32_t operands = ColorOperands(word);
    if (operands > 0) {
      // At most the operator's count of operands is popped, and only while they look like numbers.
      // This lets "0.5 scn" drop just its one tint.
      for (int32_t n = 0; n < operands && !kept.empty() && IsNumberWord(kept.back()); ++n) kept.pop_back();
      continue;
    }
    // The name before cs goes with it, so "/Sep cs 0.5 scn" is removed entirely.
    if (word == "cs" || word == "CS") {
      if (!kept.empty() && kept.back().starts_with('/')) kept.pop_back();
      continue;
    }
    kept.push_back(word);
  }
  return kept;
}

std::string SizeText(double value, int32_t decimals) {
  std::string text;
  AppendPDFNumber(text, value, decimals);
  return text;
}

std::string ColorText(double value) { return SizeText(value, 3); }

// An index out of range gives 0, so callers may pass computed positions such as at - 4 + i without
// checking them.
double WordNumber(const TWords& words, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(words.size())) return 0;
  return PDFStrToFloat(words[static_cast<size_t>(index)]);
}

}  // namespace

// The nearest DA on the field or its Parent chain wins, and the AcroForm is asked only when none
// is found. A DA that is present but not a string gives empty text, without falling back.
std::string TPDFField::GetDefaultAppearance() const {
  const TPDFObject* value = Dictionary ? GetInheritedFieldKey(Dictionary, "DA") : nullptr;
  if (!value && Form->AcroForm()) value = Form->AcroForm()->GetValue("DA", true);
  const auto* string = As<TPDFString>(value);
  return string ? string->GetValue() : std::string();
}

// Only the field's own dictionary is written, so an inherited DA is shadowed, not changed. Without
// a dictionary nothing is written.
void TPDFField::WriteDefaultAppearance(const std::string& text) {
  if (Dictionary) Dictionary->SetValue("DA", Form->Store().NewString(text, false));
}

// The size is the word just before the last Tf. For "/Helv 12 Tf 0 g", tf is 2 and words[1] gives
// 12. With no Tf, or Tf as the first word, the result is 0, which the appearance builder treats as
// an automatic size.
double TPDFField::GetTextSize() const {
  const TWords words = SplitWords(GetDefaultAppearance());
  const int32_t tf = LastIndexOf(words, "Tf");
  return tf >= 1 ? WordNumber(words, tf - 1) : 0.0;
}

// The font is the word two before the last Tf, without its leading slash: "/Helv" gives "Helv". A
// word with no slash is returned whole.
std::string TPDFField::GetFontResourceName() const {
  const TWords words = SplitWords(GetDefaultAppearance());
  const int32_t tf = LastIndexOf(words, "Tf");
  if (tf < 2) return {};
  const std::string& font = words[static_cast<size_t>(tf - 2)];
  const size_t slash = font.rfind('/');
  return slash == std::string::npos ? font : font.substr(slash + 1);
}

std::string TPDFField::GetFontName() const { return Form->GetFormFontBaseFont(GetFontResourceName()); }

TPDFIndRef* TPDFField::GetFontResource() const { return Form->GetFontResource(GetFontResourceName()); }

// i is 1-based. For "1 0.5 0 rg", at is 3 and i = 2 reads index 1, giving 0.5. g, sc and scn
// always return the word just before the operator, whatever i is. With no colour operator the
// result is 0.
double TPDFField::GetColor(int32_t i) const {
  const TWords words = SplitWords(GetDefaultAppearance());
  const int32_t at = LastColorOperator(words);
  if (at < 0) return 0;
  const std::string& op = words[static_cast<size_t>(at)];
  if (op == "rg") return i >= 1 && i <= 3 ? WordNumber(words, at - 4 + i) : 0.0;
  if (op == "k") return i >= 1 && i <= 4 ? WordNumber(words, at - 5 + i) : 0.0;
  return WordNumber(words, at - 1);
}

// For sc and scn, the space is the name before the last cs, kept with its slash, as in
// "Separation: /Sep". Without cs the result is just "Separation:".
std::string TPDFField::GetTextColorSpace() const {
  const TWords words = SplitWords(GetDefaultAppearance());
  const int32_t at = LastColorOperator(words);
  if (at < 0) return {};
  const std::string& op = words[static_cast<size_t>(at)];
  if (op == "rg") return "DeviceRGB";
  if (op == "k") return "DeviceCMYK";
  if (op == "g") return "DeviceGray";
  const int32_t cs = LastIndexOf(words, "cs");
  return cs >= 1 ? "Separation: " + words[static_cast<size_t>(cs - 1)] : std::string("Separation:");
}

namespace {

// DA with its font word replaced by /name (or "/name 0 Tf" added).
std::string WithFont(const std::string& da, const std::string& name) {
  TWords words = SplitWords(da);
  // Empty DA gets size 0 and black: the name Helv gives "/Helv 0 Tf 0 0 0 rg".
  if (words.empty()) return "/" + name + " 0 Tf 0 0 0 rg";
  const int32_t tf = LastIndexOf(words, "Tf");
  if (tf >= 2) {
    words[static_cast<size_t>(tf - 2)] = "/" + name;
    return JoinWords(words);
  }
  // Without a usable Tf, a new one is appended. Being last, it is the one GetFontResourceName
  // reads.
  return JoinWords(words) + " /" + name + " 0 Tf";
}

}  // namespace

void TPDFField::SetFont(int32_t n) {
  const std::string name = Form->GetFormFontResourceName(n);
  // An index the form gives no name for leaves DA as it was, though Changed still runs.
  if (!name.empty()) WriteDefaultAppearance(WithFont(GetDefaultAppearance(), name));
  Changed();
}

void TPDFField::SetStandardFont(int32_t index) {
  // An index outside 0 to 13 falls back to Helv.
  const char* name = index >= 0 && index < 14 ? kFormStandardFontNames[index] : "Helv";
  WriteDefaultAppearance(WithFont(GetDefaultAppearance(), name));
  Changed();
}

void TPDFField::SetTextSize(double size) {
  const std::string sizeText = SizeText(size, Form->Store().Decimals);
  TWords words = SplitWords(GetDefaultAppearance());
  const int32_t tf = LastIndexOf(words, "Tf");
  std::string da;
  // The size replaces the operand of the last Tf. Without Tf, the form's first font is added with
  // it, and empty DA also gets black.
  if (tf >= 1) {
    words[static_cast<size_t>(tf - 1)] = sizeText;
    da = JoinWords(words);
  } else if (!words.empty()) {
    da = JoinWords(words) + " /" + Form->FirstFormFontResourceName() + " " + sizeText + " Tf";
  } else {
    da = "/" + Form->FirstFormFontResourceName() + " " + sizeText + " Tf 0 0 0 rg";
  }
  WriteDefaultAppearance(da);
  Changed();
}

namespace {

std::string WithColor(const std::string& da, const std::string& color, const std::string& firstFont) {
  // Every earlier colour is removed and the new one appended, so it becomes the last colour
  // operator and is what GetColor and GetTextColorSpace read back.
  const TWords rest = WithoutColors(SplitWords(da));
  if (rest.empty()) return "/" + firstFont + " 0 Tf " + color;
  return JoinWords(rest) + " " + color;
}

}  // namespace

void TPDFField::SetColor(double r, double g, double b) {
  const std::string color = ColorText(r) + " " + ColorText(g) + " " + ColorText(b) + " rg";
  WriteDefaultAppearance(WithColor(GetDefaultAppearance(), color, Form->FirstFormFontResourceName()));
  Changed();
}

void TPDFField::SetColorCMYK(double c, double m, double y, double k) {
  const std::string color =
      ColorText(c) + " " + ColorText(m) + " " + ColorText(y) + " " + ColorText(k) + " k";
  WriteDefaultAppearance(WithColor(GetDefaultAppearance(), color, Form->FirstFormFontResourceName()));
  Changed();
}

void TPDFField::SetColorSep(std::string_view resourceName, double tint) {
  // The cs written before scn is what GetTextColorSpace uses to name the space, and WithoutColors
  // drops both on the next colour change.
  const std::string color = "/" + std::string(resourceName) + " cs " + ColorText(tint) + " scn";
  WriteDefaultAppearance(WithColor(GetDefaultAppearance(), color, Form->FirstFormFontResourceName()));
  Changed();
}

}  // namespace zarvel
