// The optional-content family of the API object: groups of the selected
// document, known to callers by handle ids that the document hands out.
// Group names cross as UTF-8.
#include "api/Zarvel0719.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

int32_t TZarvel0719::NewOptionalContentGroup(std::string_view groupName) {
  TPDFDocument& pdf = SelectedDoc();
  const TPDFIndRef* group = pdf.NewOptionalContentGroup(Utf8ToUnicode(groupName));
  if (!group) return 0;
  // Optional content came with PDF 1.5.
  pdf.EnsureMinimumVersion("1.5");
  return pdf.OptionalContentGroupHandle(group);
}

int32_t TZarvel0719::OptionalContentGroupCount() { return SelectedDoc().OptionalContentGroupCount(); }

int32_t TZarvel0719::GetOptionalContentGroupID(int32_t index) {
  TPDFDocument& pdf = SelectedDoc();
  return pdf.OptionalContentGroupHandle(pdf.GetOptionalContentGroupID(index));
}

std::string TZarvel0719::GetOptionalContentGroupName(int32_t optionalContentGroupID) {
  TPDFDocument& pdf = SelectedDoc();
  TPDFIndRef* group = pdf.FindOptionalContentGroup(optionalContentGroupID);
  return group ? UnicodeToUtf8(pdf.GetOptionalContentGroupName(group)) : std::string();
}

int32_t TZarvel0719::SetOptionalContentGroupVisible(int32_t optionalContentGroupID, int32_t visible) {
  TPDFDocument& pdf = SelectedDoc();
  TPDFIndRef* group = pdf.FindOptionalContentGroup(optionalContentGroupID);
  return group && pdf.SetOptionalContentGroupVisible(group, visible == 1) ? 1 : 0;
}

int32_t TZarvel0719::SetOptionalContentGroupPrintable(int32_t optionalContentGroupID, int32_t printable) {
  TPDFDocument& pdf = SelectedDoc();
  TPDFIndRef* group = pdf.FindOptionalContentGroup(optionalContentGroupID);
  return group && pdf.SetOptionalContentGroupPrintable(group, printable == 1) ? 1 : 0;
}

int32_t TZarvel0719::DeleteOptionalContentGroup(int32_t optionalContentGroupID) {
  TPDFDocument& pdf = SelectedDoc();
  TPDFIndRef* group = pdf.FindOptionalContentGroup(optionalContentGroupID);
  return group && pdf.DeleteOptionalContentGroup(group) ? 1 : 0;
}

}  // namespace zarvel

namespace zarvel {

// The selected layer's drawing goes between "BDC" and "EMC" of the group's
// property name; the painter writes its state again afterwards, since the
// group's "q ... Q" ends whatever the layer had set.
int32_t TZarvel0719::SetLayerOptional(int32_t optionalContentGroupID) {
  TPDFPageTree* tree = SelectedPageTree();
  TPDFIndRef* group = SelectedDoc().FindOptionalContentGroup(optionalContentGroupID);
  if (tree == nullptr || group == nullptr) return 0;
  const std::string name = tree->AddOptionalContentProperty(group);
  SetPageContent("q /OC /" + name + " BDC " + GetPageContent() + " EMC Q ");
  tree->Painter().InvalidateState();
  return 1;
}

int32_t TZarvel0719::SetCapturedPageOptional(int32_t captureID, int32_t optionalContentGroupID) {
  TPDFDocument& pdf = SelectedDoc();
  const TPDFCapturedPage* captured = pdf.FindCapturedPage(captureID);
  TPDFIndRef* group = pdf.FindOptionalContentGroup(optionalContentGroupID);
  if (captured == nullptr || group == nullptr) return 0;
  auto* form = As<TPDFStream>(pdf.DoResolveObject(captured->ObjectNumber, captured->Generation));
  if (form == nullptr) return 0;
  if (TPDFIndObj* indObj = pdf.FindIndObj(captured->ObjectNumber, captured->Generation)) indObj->BeginEdit();
  form->Dictionary()->SetValue("OC", group);
  return 1;
}

}  // namespace zarvel
