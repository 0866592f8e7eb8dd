// Script and web-link actions of a field: "U" (mouse up) is the field's
// "A", every other trigger an entry of "AA".
#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// The "AA" held directly by the field, made when it holds none.
TPDFDictionary* TriggerDictionary(TPDFField& field) {
  // Only a dictionary stored under "AA" is reused; any other value there is replaced by a new
  // empty dictionary.
  auto* held = As<TPDFDictionary>(field.Dictionary->GetValue("AA"));
  if (held) return held;
  TPDFDictionary* made = field.Form->Store().NewDictionary();
  field.Dictionary->SetValue("AA", made);
  return made;
}

void StoreAction(TPDFField& field, std::string_view key, TPDFDictionary* action) {
  // A "U" action replaces the field's "A". Every other trigger becomes an entry of "AA", so the
  // other triggers already there are kept.
  if (key == "U") {
    field.Dictionary->SetValue("A", action);
  } else {
    TriggerDictionary(field)->SetValue(key, action);
  }
}

// The action under the trigger; for "U" taken from "A" when "AA" has none.
template <class Read>
auto ReadAction(const TPDFDictionary* field, std::string_view key, Read read) {
  const auto* triggers = field->GetValueAs<TPDFDictionary>("AA");
  // The read callback gets nil when "AA" or its entry is missing, so each lambda must accept nil.
  // For "U", "AA" is tried before "A", although the setter writes "U" to "A".
  auto value = read(triggers ? triggers->GetValueAs<TPDFDictionary>(key) : nullptr);
  if (value.empty() && key == "U") value = read(field->GetValueAs<TPDFDictionary>("A"));
  return value;
}

}  // namespace

void TPDFField::SetJavaScriptAction(std::string_view key, std::u16string_view script, int32_t mode) {
  // Without a dictionary or a trigger key, nothing is written.
  if (!Dictionary || key.empty()) return;
  TPDFStructure& store = Form->Store();
  TPDFDictionary* action = store.NewDictionary();
  action->SetValue("Type", store.NewName("Action"));
  action->SetValue("S", store.NewName("JavaScript"));
  TPDFObject* text = nullptr;
  // Mode 0 stores the script inline as a string. Any other mode stores it in an indirect text
  // stream, with mode 2 passing true. If the stream cannot be added, the script falls back to a
  // string so "JS" is always set.
  if (mode == 0) {
    text = store.NewUnicodeString(script);
  } else {
    text = Form->AddIndirectObject(store.NewTextStream(script, mode == 2));
    if (!text) text = store.NewUnicodeString(script);
  }
  action->SetValue("JS", text);
  StoreAction(*this, key, action);
}

std::u16string TPDFField::GetJavaScript(std::string_view key) {
  if (!Dictionary) return {};
  return ReadAction(Dictionary, key, [](const TPDFDictionary* action) -> std::u16string {
    // "JS" is resolved so that a script held by reference is read. A stream gives its decoded
    // text, a string its Unicode, and anything else empty.
    TPDFObject* script = action ? action->GetValue("JS", true) : nullptr;
    if (const auto* stream = As<TPDFStream>(script)) return stream->GetDecodedText();
    if (const auto* string = As<TPDFString>(script)) return string->GetUnicode();
    return {};
  });
}

void TPDFField::SetWebLinkAction(std::string_view key, std::string_view address) {
  if (!Dictionary || key.empty()) return;
  TPDFStructure& store = Form->Store();
  TPDFDictionary* action = store.NewDictionary();
  action->SetValue("Type", store.NewName("Action"));
  action->SetValue("S", store.NewName("URI"));
  // The address goes in as a plain byte string, unchanged.
  action->SetValue("URI", store.NewString(address, false));
  StoreAction(*this, key, action);
}

std::string TPDFField::GetWebLink(std::string_view key) {
  if (!Dictionary) return {};
  return ReadAction(Dictionary, key, [](const TPDFDictionary* action) -> std::string {
    const auto* uri = action ? action->GetValueAs<TPDFString>("URI") : nullptr;
    return uri ? uri->GetValue() : std::string();
  });
}

}  // namespace zarvel
