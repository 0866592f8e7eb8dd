// The direct-access document's captured pages: a page turned into a form
// XObject (and taken out of the tree), and such an XObject drawn on a page.
#include <charconv>
#include <cmath>

#include "core/ZarvelFlate.h"
#include "core/ZarvelNumbers.h"
#include "direct/ZarvelSmartDocument.h"

namespace zarvel {

namespace {

constexpr std::string_view kCapturePrefix = "ZarvelCap";

int32_t RefNumberOf(const TPDFObject* value) {
  const auto* ref = As<TPDFIndRef>(value);
  return ref ? ref->RefNumber() : 0;
}

double NumberAt(const TPDFArray& array, int32_t index, bool& ok) {
  const auto* number = As<TPDFNumeric>(Resolved(array.GetItem(index)));
  if (!number || !std::isfinite(number->GetValue())) ok = false;
  return number ? number->GetValue() : 0.0;
}

// The number after "ZarvelCap" in a resource name, 0 when it has none.
int64_t CaptureNumber(std::string_view name) {
  if (!name.starts_with(kCapturePrefix)) return 0;
  name.remove_prefix(kCapturePrefix.size());
  int64_t value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // Names beyond any real count are passed over, so one more stays in range.
  constexpr int64_t kLargest = int64_t{1} << 48;
  return error == std::errc() && end == name.data() + name.size() && value > 0 && value < kLargest ? value : 0;
}

std::string Decimal5(double value) { return PDFFloatToStr(0, 5, value); }

}  // namespace

// The value a page has or inherits, a reference followed, for copying.
TPDFObject* TSmartPDFDocument::InheritedValueForEdit(const TSmartPageRef& page, std::string_view key) {
  return Resolved(InheritedValue(Dictionary(page.Number), key));
}

int32_t TSmartPDFDocument::CapturePage(const TSmartPageRef& page, int32_t boxOption) {
  fLastPageNumber = -1;
  TPDFDictionary* dictionary = Dictionary(page.Number);
  if (!dictionary) return 0;
  TPDFStream* form = fStore.NewStream("", false);
  form->SetRawData(CompressString(GetPageContent(page)));
  TPDFDictionary* formDictionary = form->Dictionary();
  formDictionary->SetValue("Type", fStore.NewName("XObject"));
  formDictionary->SetValue("Subtype", fStore.NewName("Form"));
  formDictionary->SetValue("FormType", fStore.NewNumeric(1));
  formDictionary->SetValue("Filter", fStore.ParseObject("[ /FlateDecode ]"));
  TPDFObject* box = boxOption == 1 ? InheritedValueForEdit(page, "CropBox") : nullptr;
  if (!As<TPDFArray>(box)) box = InheritedValueForEdit(page, "MediaBox");
  if (As<TPDFArray>(box)) formDictionary->SetValue("BBox", fStore.ParseObject(box->Text()));
  TPDFObject* resources = InheritedValueForEdit(page, "Resources");
  if (As<TPDFDictionary>(resources)) formDictionary->SetValue("Resources", fStore.ParseObject(resources->Text()));
  const int32_t number = AddNewObject(form)->RefNumber();
  EmptyPageContent(page);
  HidePage(page);
  return number;
}

void TSmartPDFDocument::EmptyPageContent(const TSmartPageRef& page) {
  TPDFDictionary* dictionary = Dictionary(page.Number);
  TPDFObject* contents = dictionary ? dictionary->GetValue("Contents") : nullptr;
  const auto empty = [this](TPDFObject* piece) {
    const int32_t number = RefNumberOf(piece);
    auto* stream = As<TPDFStream>(number != 0 ? Object(number) : piece);
    if (!stream) return;
    stream->SetData("", false);
    if (number != 0) SetModified(number, stream);
  };
  if (const auto* pieces = As<TPDFArray>(Resolved(contents))) {
    for (int32_t i = 0; i < pieces->Count(); ++i) empty(pieces->GetItem(i));
  } else {
    empty(contents);
  }
}

bool TSmartPDFDocument::CapturedBox(int32_t xobject, double box[4]) {
  const auto* form = As<TPDFStream>(Object(xobject));
  const auto* bbox = form ? As<TPDFArray>(form->Dictionary()->GetValue("BBox", true)) : nullptr;
  if (!bbox || bbox->Count() != 4) return false;
  bool ok = true;
  for (int32_t i = 0; i < 4; ++i) box[i] = NumberAt(*bbox, i, ok);
  // An empty box cannot be scaled to any size.
  return ok && box[2] != box[0] && box[3] != box[1];
}

bool TSmartPDFDocument::DrawCapturedPage(const TSmartPageRef& page, int32_t xobject, double left, double bottom,
                                         double width, double height) {
  double box[4] = {};
  if (!IsPage(page) || !CapturedBox(xobject, box)) return false;
  const double values[] = {left, bottom, width, height};
  for (double value : values)
    if (!std::isfinite(value)) return false;
  TPDFArray* contents = ContentsForAppend(page);
  if (!contents) return false;
  TPDFStream* stream = fStore.NewStream("", false);
  const TPDFIndRef* streamRef = AddNewObject(stream);
  contents->Add(fStore.NewIndRef(streamRef->RefNumber(), 0));
  const std::string name = CaptureResourceName(page, xobject);
  const double sx = width / (box[2] - box[0]);
  const double sy = height / (box[3] - box[1]);
  const double tx = left - box[0] * sx;
  const double ty = bottom - box[1] * sy;
  stream->SetData("q " + Decimal5(sx) + " 0 0 " + Decimal5(sy) + " " + Decimal5(tx) + " " + Decimal5(ty) + " cm /" +
                      name + " Do Q ",
                  false);
  return true;
}

// The Contents array of the page, made or taken from a single stream; the
// object that holds it is recorded as changed.
TPDFArray* TSmartPDFDocument::ContentsForAppend(const TSmartPageRef& page) {
  auto* dictionary = As<TPDFDictionary>(Edit(page.Number));
  if (!dictionary) return nullptr;
  TPDFObject* contents = dictionary->GetValue("Contents");
  if (const int32_t held = RefNumberOf(contents)) {
    if (auto* array = As<TPDFArray>(Object(held))) {
      SetModified(held, array);
      return array;
    }
    TPDFArray* array = fStore.NewArray();
    if (As<TPDFStream>(Object(held))) array->Add(fStore.NewIndRef(held, GetGeneration(held)));
    dictionary->SetValue("Contents", array);
    return array;
  }
  if (auto* array = As<TPDFArray>(contents)) return array;
  TPDFArray* array = fStore.NewArray();
  dictionary->SetValue("Contents", array);
  return array;
}

// The dictionary under `key` of `holder`, which lies in the object numbered
// `number`: one held by reference makes that object the new `number`; a
// missing one is made directly (and `number` recorded as changed).
TPDFDictionary* TSmartPDFDocument::SubDictionaryForEdit(TPDFDictionary* holder, int32_t& number, std::string_view key,
                                                        TPDFObject* initial) {
  TPDFObject* value = holder->GetValue(key);
  if (const int32_t held = RefNumberOf(value)) {
    if (auto* dictionary = As<TPDFDictionary>(Object(held))) {
      number = held;
      return dictionary;
    }
  } else if (auto* dictionary = As<TPDFDictionary>(value)) {
    return dictionary;
  }
  auto* made = As<TPDFDictionary>(initial);
  if (!made) made = fStore.NewDictionary();
  holder->SetValue(key, made);
  SetModified(number, Object(number));
  return made;
}

std::string TSmartPDFDocument::CaptureResourceName(const TSmartPageRef& page, int32_t xobject) {
  auto* dictionary = As<TPDFDictionary>(Edit(page.Number));
  // A page that only inherits its resources keeps them: a dictionary of its
  // own would hide them.
  TPDFObject* inherited = dictionary->GetValue("Resources") ? nullptr : InheritedValueForEdit(page, "Resources");
  TPDFObject* initial = As<TPDFDictionary>(inherited) ? fStore.ParseObject(inherited->Text()) : nullptr;
  int32_t holder = page.Number;
  TPDFDictionary* resources = SubDictionaryForEdit(dictionary, holder, "Resources", initial);
  TPDFDictionary* xobjects = SubDictionaryForEdit(resources, holder, "XObject", nullptr);
  TPDFStructure scratch;
  const std::string target = scratch.NewIndRef(xobject, GetGeneration(xobject))->Text();
  std::string reused;
  int64_t highest = 0;
  for (const TPDFPair& pair : xobjects->Pairs()) {
    if (!pair.Key || !pair.Value) continue;
    if (pair.Value->Text() == target) reused = pair.Key->GetValue();
    highest = std::max(highest, CaptureNumber(pair.Key->GetValue()));
  }
  if (!reused.empty()) return reused;
  const std::string name = std::string(kCapturePrefix) + std::to_string(highest + 1);
  xobjects->SetValue(name, fStore.NewIndRef(xobject, GetGeneration(xobject)));
  SetModified(holder, Object(holder));
  return name;
}

}  // namespace zarvel
