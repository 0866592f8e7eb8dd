// The PDF object classes: their operations and the PDF text each writes.
#include "core/ZarvelStructure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

// ---------------------------------------------------------------------------
// Base

void TPDFObject::Write(std::string& text) const {
  text.clear();
  AppendText(text);
}

std::string TPDFObject::Text() const {
  std::string text;
  AppendText(text);
  return text;
}

// A container lets go of its children only after it asks the store to free
// itself, so releasing a container never frees what it holds early: handing
// back the object itself is all there is to do, and no cycle can recurse.
void TPDFObject::Release() {
  if (fOwner) fOwner->ReleaseObject(this);
}

void TPDFObject::SetObjectNumber(int32_t number, int32_t generation) {
  fObjectNumber = number;
  fGeneration = generation;
  fNumbered = true;
}

// ---------------------------------------------------------------------------
// Scalars

void TPDFNull::AppendText(std::string& text) const { text += "null"; }

void TPDFBoolean::AppendText(std::string& text) const { text += fValue ? "true" : "false"; }

void TPDFNumeric::AppendText(std::string& text) const {
  if (fExact) {
    AppendExactPDFNumber(text, fValue);
  } else {
    AppendPDFNumber(text, fValue, Owner() ? Owner()->Decimals : 4);
  }
}

int64_t TPDFNumeric::GetInteger() const {
  if (std::isnan(fValue)) return 0;
  constexpr double kLimit = 9223372036854775807.0;
  if (fValue >= kLimit) return std::numeric_limits<int64_t>::max();
  if (fValue <= -kLimit) return std::numeric_limits<int64_t>::min();
  // Round half to even without depending on the process's rounding mode.
  double floor = std::floor(fValue);
  double fraction = fValue - floor;
  auto result = static_cast<int64_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
  return result;
}

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes a name writes as #XX: white space and delimiters, '#' itself, and
// anything outside printable ASCII.
bool NameByteNeedsEscape(unsigned char c) {
  if (c < 33 || c >= 127) return true;
  switch (c) {
    case '/': case '(': case ')': case '#': case '%':
    case '[': case ']': case '{': case '}': case '<': case '>':
      return true;
    default:
      return false;
  }
}

char StringEscape(unsigned char c) {
  switch (c) {
    case 8: return 'b';
    case 9: return 't';
    case 10: return 'n';
    case 12: return 'f';
    case 13: return 'r';
    case '(': case ')': case '\\': return static_cast<char>(c);
    default: return 0;
  }
}

}  // namespace

void TPDFName::AppendText(std::string& text) const {
  text += '/';
  for (unsigned char c : fValue) {
    if (NameByteNeedsEscape(c)) {
      text += '#';
      text += kHexDigits[c >> 4];
      text += kHexDigits[c & 15];
    } else {
      text += static_cast<char>(c);
    }
  }
}

void TPDFName::SetValue(std::string text) {
  std::string old = std::move(fValue);
  fValue = std::move(text);
  if (Owner()) Owner()->NoteNameChanged(this, old);
}

void TPDFString::AppendText(std::string& text) const {
  if (fHex) {
    text.reserve(text.size() + 2 * fValue.size() + 2);
    text += '<';
    for (unsigned char c : fValue) {
      text += kHexDigits[c >> 4];
      text += kHexDigits[c & 15];
    }
    text += '>';
    return;
  }
  // Exact length first: strings can be large (embedded data, XMP in text).
  size_t escaped = std::count_if(fValue.begin(), fValue.end(),
                                 [](unsigned char c) { return StringEscape(c) != 0; });
  text.reserve(text.size() + fValue.size() + escaped + 2);
  text += '(';
  for (unsigned char c : fValue) {
    if (char e = StringEscape(c)) {
      text += '\\';
      text += e;
    } else {
      text += static_cast<char>(c);
    }
  }
  text += ')';
}

std::u16string TPDFString::GetUnicode() const { return PDFTextToUnicode(fValue); }

void TPDFString::SetUnicode(std::u16string_view text) {
  fValue = UnicodeToPDFText(text, false);
  fHex = false;
}

void TPDFIndRef::AppendText(std::string& text) const {
  text += std::to_string(fRefNumber);
  text += ' ';
  text += std::to_string(fRefGeneration);
  text += " R";
}

void TPDFIndRef::OffsetReferences(int32_t delta) {
  fRefNumber = static_cast<int32_t>(static_cast<uint32_t>(fRefNumber) + static_cast<uint32_t>(delta));
}

TPDFObject* TPDFIndRef::Resolve() {
  TPDFStructure* owner = Owner();
  if (!owner || !owner->OnResolve) return nullptr;
  return owner->OnResolve(*this, fRefNumber, fRefGeneration);
}

// ---------------------------------------------------------------------------
// Equality by text

void VisitReferences(const TPDFObject* root, const std::function<void(const TPDFIndRef&)>& visit) {
  std::vector<const TPDFObject*> walk{root};
  std::unordered_set<const TPDFObject*> entered;
  while (!walk.empty()) {
    const TPDFObject* obj = walk.back();
    walk.pop_back();
    if (!obj) continue;
    if (const auto* ref = As<TPDFIndRef>(obj)) {
      visit(*ref);
    } else if (const auto* array = As<TPDFArray>(obj)) {
      if (entered.insert(obj).second) walk.insert(walk.end(), array->Items().begin(), array->Items().end());
    } else if (const auto* dictionary = As<TPDFDictionary>(obj)) {
      if (entered.insert(obj).second)
        for (const TPDFPair& pair : dictionary->Pairs()) walk.push_back(pair.Value);
    } else if (const auto* stream = As<TPDFStream>(obj)) {
      walk.push_back(stream->Dictionary());
    }
  }
}

bool TextEquals(const TPDFObject* a, const TPDFObject* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // Every class starts its text differently ("null", digits, "/", "(", "<",
  // "[", "<<" ... ">>" LF, "<<" ... "stream"), so classes that differ never
  // write the same text.
  if (a->TypeTag() != b->TypeTag()) return false;
  switch (a->TypeTag()) {
    case ttNull:
      return true;
    case ttBoolean:
      return As<TPDFBoolean>(a)->GetValue() == As<TPDFBoolean>(b)->GetValue();
    case ttName:
      return As<TPDFName>(a)->GetValue() == As<TPDFName>(b)->GetValue();
    case ttString:
      return As<TPDFString>(a)->Hex() == As<TPDFString>(b)->Hex() &&
             As<TPDFString>(a)->GetValue() == As<TPDFString>(b)->GetValue();
    case ttIndRef:
      return As<TPDFIndRef>(a)->RefNumber() == As<TPDFIndRef>(b)->RefNumber() &&
             As<TPDFIndRef>(a)->RefGeneration() == As<TPDFIndRef>(b)->RefGeneration();
    default:
      // Numbers compare by their cut digits; containers by their layout.
      return a->Text() == b->Text();
  }
}

}  // namespace zarvel
