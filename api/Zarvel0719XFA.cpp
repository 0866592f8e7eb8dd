// The XFA exports: field values, names, access and borders of the selected
// document's XFA form data, and whole packets by "getxfa:" and "setxfa:".
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/Zarvel0719.h"
#include "forms/ZarvelForm.h"
#include "platform/ZarvelPlatformXml.h"

namespace zarvel {

namespace {

constexpr std::string_view kGetPacketPrefix = "getxfa:";
constexpr std::string_view kSetPacketPrefix = "setxfa:";
constexpr std::string_view kLineBreak = "\r\n";

// The lines of a CR LF list; a trailing line break ends the last line.
std::vector<std::string_view> ListLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find(kLineBreak);
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + kLineBreak.size());
  }
  return lines;
}

// The attribute values written for the access and presence codes, named as
// the lists the header's descriptions name; empty for other codes.
std::string_view XFAAccessValue(int32_t code) {
  switch (code) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return #Name;
#include "api/codes/ZarvelXFAAccess.inc"
#undef ZARVEL_CODE
  }
  return {};
}

std::string_view XFAPresenceValue(int32_t code) {
  switch (code) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return #Name;
#include "api/codes/ZarvelXFAPresence.inc"
#undef ZARVEL_CODE
  }
  return {};
}

}  // namespace

std::string TZarvel0719::GetXFAFormFieldValue(std::string_view xfaFieldName) {
  TPDFForm* form = SelectedForm();
  if (!form) return {};
  if (xfaFieldName.starts_with(kGetPacketPrefix)) return form->GetXFAPacket(xfaFieldName.substr(kGetPacketPrefix.size()));
  return form->GetXFAFieldValue(xfaFieldName);
}

int32_t TZarvel0719::SetXFAFormFieldValue(std::string_view xfaFieldName, std::string_view newValue) {
  TPDFForm* form = SelectedForm();
  if (!form) return 0;
  // A whole packet is XML bytes in whatever encoding it declares; only names
  // and values of fields must be UTF-8.
  if (xfaFieldName.starts_with(kSetPacketPrefix))
    return form->SetXFAPacket(xfaFieldName.substr(kSetPacketPrefix.size()), newValue) ? 1 : 0;
  if (!platform::IsValidUtf8(xfaFieldName) || !platform::IsValidUtf8(newValue)) return 0;
  return form->SetXFAFieldValue(xfaFieldName, newValue) ? 1 : 0;
}

std::string TZarvel0719::GetXFAFormFieldNames(std::string_view delimiter) {
  TPDFForm* form = SelectedForm();
  return form ? form->GetXFAFieldNames(delimiter) : std::string();
}

// The list is read once per document: later value changes do not alter it.
const std::vector<std::string>& TZarvel0719::XFAFieldNameList(TPDFForm& form) {
  std::vector<std::string>& names = Selected().XFAFieldNames;
  if (names.empty()) {
    const std::string text = form.GetXFAFieldNames(kLineBreak);
    for (std::string_view line : ListLines(text)) names.emplace_back(line);
  }
  return names;
}

int32_t TZarvel0719::GetXFAFormFieldCount() {
  TPDFForm* form = SelectedForm();
  return form ? static_cast<int32_t>(XFAFieldNameList(*form).size()) : 0;
}

std::string TZarvel0719::GetXFAFormFieldName(int32_t index) {
  TPDFForm* form = SelectedForm();
  if (!form) return {};
  const std::vector<std::string>& names = XFAFieldNameList(*form);
  if (index < 1 || index > static_cast<int32_t>(names.size())) return {};
  return names[static_cast<size_t>(index - 1)];
}

int32_t TZarvel0719::SetXFAFormFieldAccess(std::string_view xfaFieldName, int32_t newAccess) {
  TPDFForm* form = SelectedForm();
  const std::string_view access = XFAAccessValue(newAccess);
  if (!form || access.empty()) return 0;
  return form->SetXFAFieldAccess(xfaFieldName, access) ? 1 : 0;
}

int32_t TZarvel0719::SetXFAFormFieldBorderPresence(std::string_view xfaFieldName, int32_t newPresence) {
  TPDFForm* form = SelectedForm();
  const std::string_view presence = XFAPresenceValue(newPresence);
  if (!form || presence.empty()) return 0;
  return form->SetXFAFieldBorderPresence(xfaFieldName, presence) ? 1 : 0;
}

int32_t TZarvel0719::SetXFAFormFieldBorderWidth(std::string_view xfaFieldName, double borderWidth) {
  TPDFForm* form = SelectedForm();
  if (!form) return 0;
  return form->SetXFAFieldBorderWidth(xfaFieldName, UnitsToPoints(borderWidth)) ? 1 : 0;
}

// Components 0..1 become 0..255, halves rounded to even.
int32_t TZarvel0719::SetXFAFormFieldBorderColor(std::string_view xfaFieldName, double red, double green,
                                                double blue) {
  TPDFForm* form = SelectedForm();
  if (!form) return 0;
  auto scaled = [](double component) { return std::nearbyint(component * 255); };
  return form->SetXFAFieldBorderColor(xfaFieldName, scaled(red), scaled(green), scaled(blue)) ? 1 : 0;
}

}  // namespace zarvel
