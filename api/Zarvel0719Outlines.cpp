// The outline family of the API object: bookmarks of the selected document,
// their destinations and actions, and the reading of destination arrays.
// The tree and its objects are the document's (TPDFOutlines); this family
// checks every id it is given against the handle table, converts positions
// between the caller's units and origin and PDF points, and titles and
// scripts between UTF-8 and wide text.
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "core/ZarvelOutlines.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// The value keys the description of GetDestValue names, and no others.
constexpr int32_t kDestValueKeys[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelDestValueKeys.inc"
#undef ZARVEL_CODE
};

// An outline id of the document, or a nil item.
TOutlineRef ValidOutline(TPDFOutlines& outlines, int32_t outlineID) {
  // Any id FindItem does not recognise, including 0, gives the nil item that callers test with
  // IsNil.
  TOutlineRef item;
  if (!outlines.FindItem(outlineID, item)) return {};
  return item;
}

// The id of the item that `link` ("First", "Next", "Prev", "Parent") leads
// to from a valid item; 0 otherwise.
int32_t LinkedOutlineId(TPDFDocument& document, int32_t outlineID, TOutlineRef (TPDFOutlines::*link)(TOutlineRef)) {
  // The member pointer chooses the link to follow. An invalid start id gives 0 without following
  // anything; otherwise ItemId turns the linked item into its id.
  TPDFOutlines outlines(document);
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? 0 : outlines.ItemId((outlines.*link)(item));
}

// The page a destination leads to, read without changing the array: a
// reference to a page dictionary, or the index of a local page; nil for a
// page of another file or one this document does not have.
TPDFDictionary* DestinationPageDictionary(TZarvel0719& api, const TPDFLocated& located) {
  // A missing, non-array or empty destination gives nil. A reference in the first element resolves
  // through the document, and a resolved object that is not a dictionary also gives nil.
  const auto* dest = As<TPDFArray>(located.Object);
  if (!dest || dest->Count() == 0) return nullptr;
  if (const auto* ref = As<TPDFIndRef>(dest->GetItem(0)))
    return As<TPDFDictionary>(api.SelectedDoc().DoResolveObject(ref->RefNumber(), ref->RefGeneration()));
  const auto* index = As<TPDFNumeric>(dest->GetItem(0));
  // An index is refused when it is remote or negative, and also when it is at INT32_MAX or above,
  // so the +1 cannot overflow. A zero-based index maps to a one-based page, e.g. 0 leads to page
  // 1.
  if (!index || located.Remote || index->GetInteger() < 0 || index->GetInteger() >= INT32_MAX) return nullptr;
  return api.PageDictionary(static_cast<int32_t>(index->GetInteger()) + 1);
}

}  // namespace

// ---------------------------------------------------- creating and removing

int32_t TZarvel0719::NewOutline(int32_t parent, std::string_view title, int32_t destPage, double destPosition) {
  TPDFOutlines outlines(SelectedDoc());
  TOutlineRef owner;
  // Parent 0 leaves owner nil and places the item at the top level; any other parent must be a
  // valid item, or nothing is created.
  if (parent != 0 && (owner = ValidOutline(outlines, parent)).IsNil()) return 0;
  // The position is converted against the destination page's own dictionary, so that page's origin
  // and size decide the point value.
  const double top = UserToPointsYOn(PageDictionary(destPage), destPosition);
  const TOutlineRef item = outlines.NewOutline(owner, Utf8ToUnicode(title), destPage, top);
  return outlines.ItemId(item);
}

// Unlike NewOutline, parent 0 is not accepted here: the owner must be a valid item, or the result
// is 0.
int32_t TZarvel0719::NewStaticOutline(int32_t parent, std::string_view title) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef owner = ValidOutline(outlines, parent);
  if (owner.IsNil()) return 0;
  return outlines.ItemId(outlines.NewStaticOutline(owner, Utf8ToUnicode(title)));
}

int32_t TZarvel0719::RemoveOutline(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return !item.IsNil() && outlines.RemoveOutline(item) ? 1 : 0;
}

int32_t TZarvel0719::MoveOutlineAfter(int32_t outlineID, int32_t siblingID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  const TOutlineRef target = ValidOutline(outlines, siblingID);
  if (item.IsNil() || target.IsNil()) return 0;
  // false places the item after the sibling; MoveOutlineBefore passes true for before.
  return outlines.MoveOutline(item, target, false) ? 1 : 0;
}

int32_t TZarvel0719::MoveOutlineBefore(int32_t outlineID, int32_t siblingID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  const TOutlineRef target = ValidOutline(outlines, siblingID);
  if (item.IsNil() || target.IsNil()) return 0;
  return outlines.MoveOutline(item, target, true) ? 1 : 0;
}

// ------------------------------------------------------------------ walking

int32_t TZarvel0719::OutlineCount() { return TPDFOutlines(SelectedDoc()).OutlineCount(); }

int32_t TZarvel0719::GetOutlineID(int32_t index) {
  TPDFOutlines outlines(SelectedDoc());
  return outlines.ItemId(outlines.GetOutlineID(index));
}

int32_t TZarvel0719::GetFirstOutline() {
  TPDFOutlines outlines(SelectedDoc());
  return outlines.ItemId(outlines.GetFirstOutline());
}

// The four link walkers share LinkedOutlineId and differ only in the TPDFOutlines member they
// pass.
int32_t TZarvel0719::GetFirstChildOutline(int32_t outlineID) {
  return LinkedOutlineId(SelectedDoc(), outlineID, &TPDFOutlines::GetFirstChildOutline);
}

int32_t TZarvel0719::GetNextOutline(int32_t outlineID) {
  return LinkedOutlineId(SelectedDoc(), outlineID, &TPDFOutlines::GetNextOutline);
}

int32_t TZarvel0719::GetPrevOutline(int32_t outlineID) {
  return LinkedOutlineId(SelectedDoc(), outlineID, &TPDFOutlines::GetPrevOutline);
}

int32_t TZarvel0719::GetParentOutline(int32_t outlineID) {
  return LinkedOutlineId(SelectedDoc(), outlineID, &TPDFOutlines::GetParentOutline);
}

// --------------------------------------------------------------- properties

std::string TZarvel0719::OutlineTitle(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? std::string() : UnicodeToUtf8(outlines.GetOutlineTitle(item));
}

int32_t TZarvel0719::SetOutlineTitle(int32_t outlineID, std::string_view newTitle) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return !item.IsNil() && outlines.SetOutlineTitle(item, Utf8ToUnicode(newTitle)) ? 1 : 0;
}

int32_t TZarvel0719::SetOutlineColor(int32_t outlineID, double red, double green, double blue) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  // The colour components go through without a range check here.
  return !item.IsNil() && outlines.SetOutlineColor(item, red, green, blue) ? 1 : 0;
}

double TZarvel0719::GetOutlineColor(int32_t outlineID, int32_t colorComponent) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  // An invalid id gives 0.0, which looks the same as a component that really is zero.
  return item.IsNil() ? 0.0 : outlines.GetOutlineColor(item, colorComponent);
}

int32_t TZarvel0719::SetOutlineStyle(int32_t outlineID, int32_t setItalic, int32_t setBold) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  // Only exactly 1 sets a style; 2, -1 and every other value clear it.
  return !item.IsNil() && outlines.SetOutlineStyle(item, setItalic == 1, setBold == 1) ? 1 : 0;
}

int32_t TZarvel0719::GetOutlineStyle(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  if (item.IsNil()) return 0;
  // The flags add up: italic 1, bold 2, both 3. An invalid id gives 0, the same as a plain item.
  return (outlines.IsOutlineItalic(item) ? 1 : 0) + (outlines.IsOutlineBold(item) ? 2 : 0);
}

int32_t TZarvel0719::OpenOutline(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return !item.IsNil() && outlines.OpenOutline(item) ? 1 : 0;
}

int32_t TZarvel0719::CloseOutline(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return !item.IsNil() && outlines.CloseOutline(item) ? 1 : 0;
}

// ------------------------------------------------------------------ actions

int32_t TZarvel0719::SetOutlineJavaScript(int32_t outlineID, std::string_view javaScript) {
  TPDFDocument& document = SelectedDoc();
  TPDFOutlines outlines(document);
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  if (item.IsNil()) return 0;
  // The document's JavaScriptMode travels with the script, which is converted to wide text as
  // titles are.
  return outlines.SetOutlineJavaScript(item, Utf8ToUnicode(javaScript), document.JavaScriptMode) ? 1 : 0;
}

std::string TZarvel0719::GetOutlineJavaScript(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? std::string() : UnicodeToUtf8(outlines.GetOutlineJavaScript(item));
}

int32_t TZarvel0719::SetOutlineWebLink(int32_t outlineID, std::string_view link) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  // The link passes through as bytes, with no UTF-8 to wide conversion, unlike titles and scripts.
  return !item.IsNil() && outlines.SetOutlineWebLink(item, link) ? 1 : 0;
}

std::string TZarvel0719::GetOutlineWebLink(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? std::string() : outlines.GetOutlineWebLink(item);
}

int32_t TZarvel0719::SetOutlineOpenFile(int32_t outlineID, std::string_view fileName) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return !item.IsNil() && outlines.SetOutlineOpenFile(item, fileName) ? 1 : 0;
}

std::string TZarvel0719::GetOutlineOpenFile(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? std::string() : outlines.GetOutlineOpenFile(item);
}

int32_t TZarvel0719::GetOutlineActionID(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? 0 : outlines.OutlineActionId(item);
}

int32_t TZarvel0719::CloneOutlineAction(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  if (item.IsNil()) return 0;
  // The result of cloning is not checked; any valid id gives 1.
  outlines.CloneOutlineAction(item);
  return 1;
}

std::string TZarvel0719::GetActionType(int32_t actionID) {
  const TPDFDictionary* action = TPDFOutlines(SelectedDoc()).FindAction(actionID);
  // Gives empty text when no action has that id or its S entry is not a name.
  const auto* kind = action ? As<TPDFName>(action->GetValue("S")) : nullptr;
  return kind ? kind->GetValue() : std::string();
}

// ------------------------------------------------------------- destinations

// A page the document does not have leaves the item as it was and gives 0.
int32_t TZarvel0719::SetOutlineDestination(int32_t outlineID, int32_t destPage, double destPosition) {
  // Zoom 0 is passed as the plain destination.
  return SetOutlineDestinationZoom(outlineID, destPage, destPosition, 0);
}

int32_t TZarvel0719::SetOutlineDestinationZoom(int32_t outlineID, int32_t destPage, double destPosition,
                                               int32_t zoom) {
  // This form accepts zoom from -2 to 1600, while SetOutlineDestinationFull accepts only 0 to
  // 1600.
  if (zoom < -2 || zoom > 1600) return 0;
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  if (item.IsNil()) return 0;
  const double top = UserToPointsYOn(PageDictionary(destPage), destPosition);
  return outlines.SetOutlineDestination(item, destPage, top, zoom) ? 1 : 0;
}

int32_t TZarvel0719::SetOutlineDestinationFull(int32_t outlineID, int32_t destPage, int32_t zoom,
                                               int32_t destType, double left, double top, double right,
                                               double bottom) {
  if (zoom < 0 || zoom > 1600) return 0;
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  if (item.IsNil()) return 0;
  TPDFDictionary* page = PageDictionary(destPage);
  // All four coordinates are converted against the same target page: left and right as x values,
  // top and bottom as y values.
  return outlines.SetOutlineDestinationFull(item, destPage, zoom, destType, UserToPointsXOn(page, left),
                                            UserToPointsYOn(page, top), UserToPointsXOn(page, right),
                                            UserToPointsYOn(page, bottom))
             ? 1
             : 0;
}

int32_t TZarvel0719::GetOutlineDest(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  return item.IsNil() ? 0 : outlines.OutlineDestinationId(item);
}

int32_t TZarvel0719::GetOutlinePage(int32_t outlineID) {
  TPDFOutlines outlines(SelectedDoc());
  const TOutlineRef item = ValidOutline(outlines, outlineID);
  // The page comes from the located destination, so DestinationPage decides what an item without a
  // destination gives.
  return item.IsNil() ? 0 : outlines.DestinationPage(outlines.GetOutlineDest(item));
}

int32_t TZarvel0719::GetDestPage(int32_t destID) {
  TPDFOutlines outlines(SelectedDoc());
  return outlines.DestinationPage(outlines.FindDestination(destID));
}

int32_t TZarvel0719::GetDestType(int32_t destID) {
  // As gives null when the destination is missing or not an array, and that null is what
  // DestinationType receives.
  return DestinationType(As<TPDFArray>(TPDFOutlines(SelectedDoc()).FindDestination(destID).Object));
}

double TZarvel0719::GetDestValue(int32_t destID, int32_t valueKey) {
  const TPDFLocated located = TPDFOutlines(SelectedDoc()).FindDestination(destID);
  const auto* dest = As<TPDFArray>(located.Object);
  // A key not in the listed codes gives 0.0 before the array is read.
  if (!dest || !IsListedCode(kDestValueKeys, valueKey)) return 0.0;
  const double value = DestinationValue(dest, valueKey);
  // The page may be nil for a remote destination or a page the document lacks; the conversions
  // below then get that nil.
  TPDFDictionary* page = DestinationPageDictionary(*this, located);
  switch (valueKey) {
    // Keys 1 and 4 are converted as x values and keys 2 and 3 as y values. Key 5 comes back
    // unconverted, and any other listed key gives 0.0.
    case 1: case 4: return PointsToUserXOn(page, value);
    case 2: case 3: return PointsToUserYOn(page, value);
    case 5: return value;
    default: return 0.0;
  }
}

}  // namespace zarvel
