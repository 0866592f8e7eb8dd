// The JavaScript family of the API object: named (global) scripts, the open
// action script, document and page action scripts, links that run a script,
// and the mode in which new script text is stored. Storage is the
// document's; this family checks the action names, turns the caller's UTF-8
// into wide text and back, and converts link rectangles into points.
#include "api/Zarvel0719.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// Will close, will save, did save, will print, did print.
constexpr std::array<std::string_view, 5> kDocumentActions = {"WC", "WS", "DS", "WP", "DP"};
// Page opened, page closed.
constexpr std::array<std::string_view, 2> kPageActions = {"O", "C"};

// The storage modes of new script text, from the list the public header's
// descriptions name.
bool IsJavaScriptMode(int32_t mode) {
  switch (mode) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return true;
#include "api/codes/ZarvelJavaScriptModes.inc"
#undef ZARVEL_CODE
  }
  return false;
}

template <size_t N>
bool Listed(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view listed : names)
    if (listed == name) return true;
  return false;
}

}  // namespace

int32_t TZarvel0719::SetJavaScriptMode(int32_t jsMode) {
  SelectedDoc().JavaScriptMode = IsJavaScriptMode(jsMode) ? jsMode : 0;
  return 1;
}

int32_t TZarvel0719::AddGlobalJavaScript(std::string_view packageName, std::string_view javaScript) {
  if (packageName.empty()) return 0;
  return SelectedDoc().AddGlobalJavaScript(Utf8ToUnicode(packageName), Utf8ToUnicode(javaScript)) ? 1 : 0;
}

std::string TZarvel0719::GetGlobalJavaScript(std::string_view packageName) {
  return UnicodeToUtf8(SelectedDoc().GetGlobalJavaScript(Utf8ToUnicode(packageName)));
}

int32_t TZarvel0719::RemoveGlobalJavaScript(std::string_view packageName) {
  if (packageName.empty()) return 0;
  return SelectedDoc().RemoveGlobalJavaScript(Utf8ToUnicode(packageName)) ? 1 : 0;
}

int32_t TZarvel0719::GlobalJavaScriptCount() { return SelectedDoc().GlobalJavaScriptCount(); }

std::string TZarvel0719::GlobalJavaScriptPackageName(int32_t index) {
  return UnicodeToUtf8(SelectedDoc().GlobalJavaScriptPackageName(index));
}

int32_t TZarvel0719::SetOpenActionJavaScript(std::string_view javaScript) {
  return SelectedDoc().SetOpenActionJavaScript(Utf8ToUnicode(javaScript)) ? 1 : 0;
}

std::string TZarvel0719::GetOpenActionJavaScript() {
  return UnicodeToUtf8(SelectedDoc().GetOpenActionJavaScript());
}

int32_t TZarvel0719::DocJavaScriptAction(std::string_view actionType, std::string_view javaScript) {
  if (!Listed(kDocumentActions, actionType)) return 0;
  return SelectedDoc().DocJavaScriptAction(actionType, Utf8ToUnicode(javaScript)) ? 1 : 0;
}

std::string TZarvel0719::GetDocJavaScript(std::string_view actionType) {
  return UnicodeToUtf8(SelectedDoc().GetDocJavaScript(actionType));
}

int32_t TZarvel0719::PageJavaScriptAction(std::string_view actionType, std::string_view javaScript) {
  if (!Listed(kPageActions, actionType)) return 0;
  TPDFDocument& pdf = SelectedDoc();
  TPDFDictionary* page = pdf.PageTree() ? pdf.PageTree()->CurrentPage() : nullptr;
  return pdf.SetPageJavaScriptAction(page, actionType, Utf8ToUnicode(javaScript)) ? 1 : 0;
}

std::string TZarvel0719::GetPageJavaScript(std::string_view actionType) {
  TPDFDocument& pdf = SelectedDoc();
  TPDFDictionary* page = pdf.PageTree() ? pdf.PageTree()->CurrentPage() : nullptr;
  return UnicodeToUtf8(pdf.GetPageJavaScript(page, actionType));
}

int32_t TZarvel0719::AddLinkToJavaScript(double left, double top, double width, double height,
                                         std::string_view javaScript, int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  return tree->AddLinkToJavaScript(Utf8ToUnicode(javaScript), options, UserToPointsX(left), UserToPointsY(top),
                                   UnitsToPoints(width), UnitsToPoints(height))
             ? 1
             : 0;
}

}  // namespace zarvel
