// The form's XFA entry: whole packets by name, and the field operations that
// hand one packet (or the whole XDP) to a TPDFXFA and write back what it
// changed.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"
#include "forms/ZarvelXFA.h"

namespace zarvel {

namespace {

// Which packet an operation needs when "XFA" is an array of packets.
enum class TXFAPacket { Datasets, Template };

// The ui elements whose border a field's border is, in the order tried.
constexpr std::array<const char*, 6> kUiElements = {"checkButton",  "choiceList",   "dateTimeEdit",
                                                     "numericEdit", "passwordEdit", "textEdit"};

// Names are looked for at every place, not only at even ones: an array with
// a stray item (a name without its stream) keeps the packets after it.
bool SameBytes(const TPDFObject* item, std::string_view name) {
  // Only string items match, so a name object in the array never equals a packet name here.
  const auto* string = As<TPDFString>(item);
  return string && string->GetValue() == name;
}

}  // namespace

// Enters a reference before resolving it; anything that resolves to no stream gives nil.
TPDFStream* TPDFForm::EnteredStream(TPDFObject* value) {
  if (const auto* ref = As<TPDFIndRef>(value)) EnterNode(ref);
  return ResolvedAs<TPDFStream>(value);
}

// The reference is entered before it is resolved, so the stream is already entered when it is
// read.
TPDFObject* TPDFForm::XFAValue() {
  if (!fAcroForm) return nullptr;
  TPDFObject* value = fAcroForm->GetValue("XFA");
  if (const auto* ref = As<TPDFIndRef>(value)) EnterNode(ref);
  return Resolved(value);
}

// False both for an array of packets and for a missing entry.
bool TPDFForm::HasXFAStream() { return As<TPDFStream>(XFAValue()) != nullptr; }

std::string TPDFForm::GetXFAPacket(std::string_view name) {
  TPDFObject* xfa = XFAValue();
  if (name.empty()) {
    const auto* stream = As<TPDFStream>(xfa);
    return stream ? stream->GetDecodedData() : std::string();
  }
  const auto* packets = As<TPDFArray>(xfa);
  if (!packets) return {};
  // Scans each pair of neighbouring items, and the first item equal to `name` decides. With
  // [(template) r1 (datasets) r2], "datasets" matches at 2 and r2 is read. A stream held directly
  // rather than through a reference reads as empty.
  for (int32_t i = 0; i + 1 < packets->Count(); ++i) {
    if (!SameBytes(packets->GetItem(i), name)) continue;
    TPDFObject* item = packets->GetItem(i + 1);
    const TPDFStream* stream = As<TPDFIndRef>(item) ? EnteredStream(item) : nullptr;
    return stream ? stream->GetDecodedData() : std::string();
  }
  return {};
}

bool TPDFForm::SetXFAPacket(std::string_view name, std::string_view text) {
  if (!fAcroForm) return false;
  TPDFObject* xfa = XFAValue();
  if (name.empty()) {
    // With an empty name an existing stream is rewritten; anything else under "XFA", an array
    // included, is replaced by a new single stream.
    if (auto* stream = As<TPDFStream>(xfa)) {
      stream->SetData(text, true);
      return true;
    }
    TPDFIndRef* ref = AddIndirectObject(fStore->NewStream(text, true));
    if (!ref) return false;
    fAcroForm->SetValue("XFA", ref);
    return true;
  }
  // A named packet is refused when "XFA" is one stream.
  if (As<TPDFStream>(xfa)) return false;
  auto* packets = As<TPDFArray>(xfa);
  if (packets) {
    for (int32_t i = 0; i + 1 < packets->Count(); ++i) {
      if (!SameBytes(packets->GetItem(i), name)) continue;
      TPDFObject* item = packets->GetItem(i + 1);
      if (TPDFStream* stream = As<TPDFIndRef>(item) ? EnteredStream(item) : nullptr) {
        stream->SetData(text, true);
        return true;
      }
      // The first match decides even when its item is no referenced stream: the search stops and a
      // new pair is appended below.
      break;
    }
  }
  TPDFIndRef* ref = AddIndirectObject(fStore->NewStream(text, true));
  if (!ref) return false;
  // When there is no array yet (no "XFA", or something else under it), a new array replaces the
  // entry.
  if (!packets) {
    packets = fStore->NewArray();
    fAcroForm->SetValue("XFA", packets);
  }
  packets->Add(fStore->NewString(name, false));
  packets->Add(ref);
  return true;
}

// ----------------------------------------------------- field operations

namespace {

// Gives `xfa` the text an operation on `packet` needs; false when there is
// none to give.
bool FillXFA(TPDFForm& form, TPDFXFA& xfa, TXFAPacket packet) {
  // A single stream wins over the packet choice, and the whole XDP is given.
  if (form.HasXFAStream()) {
    xfa.SetXDPText(form.GetXFAPacket({}));
    return !xfa.XDPText().empty();
  }
  if (packet == TXFAPacket::Datasets) {
    xfa.SetDatasetsText(form.GetXFAPacket("datasets"));
    return !xfa.DatasetsText().empty();
  }
  xfa.SetTemplateText(form.GetXFAPacket("template"));
  return !xfa.TemplateText().empty();
}

void WriteBack(TPDFForm& form, const TPDFXFA& xfa) {
  // Only the parts the operation marked as changed are written, each through SetXFAPacket.
  if (xfa.XDPChanged()) form.SetXFAPacket({}, xfa.XDPText());
  if (xfa.DatasetsChanged()) form.SetXFAPacket("datasets", xfa.DatasetsText());
  if (xfa.TemplateChanged()) form.SetXFAPacket("template", xfa.TemplateText());
}

// Each call loads the text into a fresh TPDFXFA, so nothing read is kept between calls. Changes
// are written back even when the operation returns false.
bool WithXFA(TPDFForm& form, TXFAPacket packet, const std::function<bool(TPDFXFA&)>& operation) {
  TPDFXFA xfa;
  if (!FillXFA(form, xfa, packet)) return false;
  const bool result = operation(xfa);
  WriteBack(form, xfa);
  return result;
}

// The relative path of the border of the field's ui element; empty when the
// field has none of the ui elements.
std::string BorderPath(TPDFXFA& xfa, std::string_view name) {
  // The first ui element the field has, in kUiElements order, wins: a field with a textEdit gives
  // "ui/textEdit/border".
  for (const char* element : kUiElements) {
    const std::string ui = std::string("ui/") + element;
    if (xfa.TemplatePathExists(name, ui)) return ui + "/border";
  }
  return {};
}

}  // namespace

std::string TPDFForm::GetXFAFieldValue(std::string_view name) {
  std::string value;
  // The operation's result is ignored; `value` stays empty when the packet or the field is
  // missing.
  WithXFA(*this, TXFAPacket::Datasets, [&](TPDFXFA& xfa) { return xfa.GetFieldValue(name, value); });
  return value;
}

bool TPDFForm::SetXFAFieldValue(std::string_view name, std::string_view value) {
  return WithXFA(*this, TXFAPacket::Datasets, [&](TPDFXFA& xfa) { return xfa.SetFieldValue(name, value); });
}

std::string TPDFForm::GetXFAFieldNames(std::string_view separator) {
  std::string names;
  WithXFA(*this, TXFAPacket::Datasets, [&](TPDFXFA& xfa) { return xfa.GetFieldNames(separator, names); });
  return names;
}

bool TPDFForm::SetXFAFieldAccess(std::string_view name, std::string_view access) {
  return WithXFA(*this, TXFAPacket::Template,
                 [&](TPDFXFA& xfa) { return xfa.SetFieldAttribute(name, "access", access); });
}

bool TPDFForm::SetXFAFieldBorderWidth(std::string_view name, double width) {
  return WithXFA(*this, TXFAPacket::Template, [&](TPDFXFA& xfa) {
    if (!xfa.HasTemplateRoot()) return false;
    const std::string border = BorderPath(xfa, name);
    if (border.empty()) return false;
    xfa.EnsureTemplateNode(name, border);
    // !(width > 0) holds for zero, negatives and NaN, and each of them hides the border instead of
    // setting a thickness.
    if (!(width > 0)) return xfa.SetFieldChildAttribute(name, border, "presence", "hidden");
    xfa.SetFieldChildAttribute(name, border, "presence", "visible");
    xfa.EnsureTemplateNode(name, border + "/edge");
    // A width of 1.5 gives thickness "1.5pt"; the "visible" write before it does not affect the
    // result.
    return xfa.SetFieldChildAttribute(name, border + "/edge", "thickness", FloatToText(width) + "pt");
  });
}

bool TPDFForm::SetXFAFieldBorderColor(std::string_view name, double red, double green, double blue) {
  return WithXFA(*this, TXFAPacket::Template, [&](TPDFXFA& xfa) {
    if (!xfa.HasTemplateRoot()) return false;
    const std::string border = BorderPath(xfa, name);
    if (border.empty()) return false;
    xfa.EnsureTemplateNode(name, border);
    xfa.SetFieldChildAttribute(name, border, "presence", "visible");
    xfa.EnsureTemplateNode(name, border + "/edge/color");
    // Components are rounded to whole numbers but not clamped: 254.6, 0 and 12.4 give "255,0,12".
    auto whole = [](double value) { return std::to_string(static_cast<int64_t>(std::nearbyint(value))); };
    const std::string value = whole(red) + "," + whole(green) + "," + whole(blue);
    return xfa.SetFieldChildAttribute(name, border + "/edge/color", "value", value);
  });
}

bool TPDFForm::SetXFAFieldBorderPresence(std::string_view name, std::string_view presence) {
  return WithXFA(*this, TXFAPacket::Template, [&](TPDFXFA& xfa) {
    if (!xfa.HasTemplateRoot()) return false;
    const std::string border = BorderPath(xfa, name);
    if (border.empty()) return false;
    xfa.EnsureTemplateNode(name, border);
    // `presence` is written as given, without any check of its value.
    return xfa.SetFieldChildAttribute(name, border, "presence", presence);
  });
}

std::string TPDFForm::FloatToText(double value) {
  // Infinity and NaN give "0", as does a value too long for the buffer.
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  // Fixed notation with 3 decimals, after which trailing zeros and a bare point are dropped: 2.5
  // gives "2.500" and then "2.5", and 10 gives "10.000" and then "10".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.0001 prints as "-0.000", trims to "-0" and is returned as "0".
  return text == "-0" ? "0" : text;
}

}  // namespace zarvel
