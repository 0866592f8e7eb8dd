#include "api/ZarvelCodeSets.h"

#include <stdexcept>

namespace zarvel {

namespace {

#define ZARVEL_CODE(Value, Name, Meaning) {Value, #Name, Meaning},
constexpr TCode kRenderFormats[] = {
#include "api/codes/ZarvelRenderFormats.inc"
};
constexpr TCode kKeyStrengths[] = {
#include "api/codes/ZarvelKeyStrengths.inc"
};
constexpr TCode kFileOpErrors[] = {
#include "api/codes/ZarvelFileOpErrors.inc"
};
constexpr TCode kSignResults[] = {
#include "api/codes/ZarvelSignResults.inc"
};
constexpr TCode kDrawingOptions[] = {
#include "api/codes/ZarvelDrawingOptions.inc"
};
constexpr TCode kPageScalings[] = {
#include "api/codes/ZarvelPageScalings.inc"
};
constexpr TCode kPageBoxes[] = {
#include "api/codes/ZarvelPageBoxes.inc"
};
constexpr TCode kPageLabelStyles[] = {
#include "api/codes/ZarvelPageLabelStyles.inc"
};
constexpr TCode kJavaScriptModes[] = {
#include "api/codes/ZarvelJavaScriptModes.inc"
};
constexpr TCode kDirectOpenErrors[] = {
#include "api/codes/ZarvelDirectOpenErrors.inc"
};
#undef ZARVEL_CODE

constexpr TCodeSet kCodeSets[] = {
    {"RenderFormat", kRenderFormats},
    {"KeyStrength", kKeyStrengths},
    {"FileOpError", kFileOpErrors},
    {"SignResult", kSignResults},
    {"DrawingOption", kDrawingOptions},
    {"PageScaling", kPageScalings},
    {"PageBox", kPageBoxes},
    {"PageLabelStyle", kPageLabelStyles},
    {"JavaScriptMode", kJavaScriptModes},
    {"DirectOpenError", kDirectOpenErrors},
};

std::string CodeList(const TCodeSet& set) {
  std::string list;
  for (const TCode& code : set.Codes) {
    if (!list.empty()) list += ", ";
    list += std::to_string(code.Value) + " " + std::string(code.Name);
    if (code.Meaning != code.Name) list += " (" + std::string(code.Meaning) + ")";
  }
  return list;
}

}  // namespace

std::span<const TCodeSet> CodeSets() { return kCodeSets; }

std::string ExpandCodeSets(std::string_view text) {
  std::string expanded;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const TCodeSet* found = nullptr;
    for (const TCodeSet& set : kCodeSets)
      if (set.Name == name) found = &set;
    if (found == nullptr) throw std::runtime_error("no code set named {" + std::string(name) + "}");
    expanded += text.substr(at, open - at);
    expanded += CodeList(*found);
    at = close + 1;
  }
  return expanded + std::string(text.substr(std::min(at, text.size())));
}

}  // namespace zarvel
