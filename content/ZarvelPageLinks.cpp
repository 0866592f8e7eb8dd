// Links (URI, GoTo, GoToR, Launch, JavaScript) and text notes with their
// popups, added to the current page.
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDates.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// One icon choice for a text note: the /Name written into the note and the size of the /Rect the
// note gets, in points.
struct TNoteIcon {
  std::string_view Name;
  double Width;
  double Height;
};

// In the order of the icon codes callers pass; the names are held to the
// code list below.
constexpr std::array<TNoteIcon, 7> kNoteIcons{{
    {"Note", 20, 24},
    {"Comment", 22, 24},
    {"Help", 22, 24},
    {"Insert", 14, 14},
    {"Key", 26, 16},
    {"NewParagraph", 22, 24},
    {"Paragraph", 22, 24},
}};

// The names of the shared note-icon code list, in its order, made from that list's Name column so
// the check below can compare them with kNoteIcons.
constexpr std::string_view kNoteIconNames[] = {
#define ZARVEL_CODE(Value, Name, Meaning) #Name,
#include "api/codes/ZarvelNoteIcons.inc"
#undef ZARVEL_CODE
};
// The values of the same code list, in the same order as the names above.
constexpr int32_t kNoteIconCodes[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelNoteIcons.inc"
#undef ZARVEL_CODE
};
// Fails the build when the code list and kNoteIcons differ in their counts, in any name at the
// same position, or in the check on the code values. While the build passes, the icon code a
// caller gives can index kNoteIcons directly.
constexpr bool IconsFollowTheList() {
  if (!IsConsecutiveFrom(kNoteIconCodes, 0) || std::size(kNoteIconNames) != kNoteIcons.size()) return false;
  for (size_t i = 0; i < kNoteIcons.size(); ++i)
    if (kNoteIcons[i].Name != kNoteIconNames[i]) return false;
  return true;
}
static_assert(IconsFollowTheList());

// The link option bit that draws a border.
#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kLink##Name = Value;
#include "api/codes/ZarvelLinkOptions.inc"
#undef ZARVEL_CODE

// The icon number that leaves out the note's modification date from here up.
constexpr int32_t kNoDateIcons = 100;

// Hidden, not zoomed, not rotated: a popup is shown by its note, not alone.
constexpr int32_t kPopupFlags = 25;
// Not zoomed, not rotated, printed.
constexpr int32_t kNoteFlags = 28;

// A PDF text string: PDFDocEncoding when every character has a byte, else
// UTF-16BE, so that titles in any script survive.
TPDFString* NewText(TPDFStructure& store, std::u16string_view text) {
  return store.NewString(UnicodeToPDFText(text, false), false);
}

// Only the /Type and /S keys are set here; each caller adds the keys its action kind needs, such
// as /URI, /D or /F.
TPDFDictionary* NewAction(TPDFStructure& store, std::string_view kind) {
  TPDFDictionary* action = store.NewDictionary();
  action->SetValue("Type", store.NewName("Action"));
  action->SetValue("S", store.NewName(kind));
  return action;
}

// [page /XYZ 0 top 0]: the page's own left edge and the zoom left as it is.
TPDFArray* NewXYZDestination(TPDFStructure& store, TPDFObject* page, double top) {
  TPDFArray* destination = store.NewArray();
  destination->Add(page);
  destination->Add(store.NewName("XYZ"));
  destination->Add(store.NewNumeric(0));
  destination->Add(store.NewNumeric(top));
  destination->Add(store.NewNumeric(0));
  return destination;
}

// /F holds the name as well, for readers that know only /F.
TPDFDictionary* NewFileSpecification(TPDFStructure& store, std::u16string_view fileName) {
  TPDFDictionary* spec = store.NewDictionary();
  spec->SetValue("Type", store.NewName("Filespec"));
  spec->SetValue("UF", NewText(store, fileName));
  spec->SetValue("F", NewText(store, fileName));
  return spec;
}

}  // namespace

// Shared tail of every link adder. It does not check CanAddAnnotations itself, so callers test
// that before they build the action. /Border [0 0 w] draws a border of width 1 when the option bit
// is set and no border otherwise. The action goes in direct under /A. The result is false when
// AppendAnnotation returns nil.
bool TPDFPageTree::AddLink(TPDFDictionary* action, int32_t options, double left, double top, double width,
                           double height) {
  TPDFDictionary* link = NewAnnotation("Link", left, top, width, height);
  const std::array<int32_t, 3> border{0, 0, (options & kLinkBorder) != 0 ? 1 : 0};
  link->SetValue("Border", fStore->NewIntegerArray(border));
  link->SetValue("A", action);
  return AppendAnnotation(link) != nullptr;
}

bool TPDFPageTree::AddLinkToWeb(std::string_view url, int32_t options, double left, double top, double width,
                                double height) {
  // Checked before the action is built, so that nothing is created for a call that cannot succeed.
  if (!CanAddAnnotations()) return false;
  TPDFDictionary* action = NewAction(*fStore, "URI");
  // The URL bytes are stored as given, with no text conversion, unlike the file names and titles.
  action->SetValue("URI", fStore->NewString(url, false));
  return AddLink(action, options, left, top, width, height);
}

bool TPDFPageTree::AddLinkToPage(int32_t page, int32_t options, double destTop, double left, double top,
                                 double width, double height) {
  if (!CanAddAnnotations()) return false;
  // Nil for a page outside 1..PageCount(). GetPageRef also looks up the current page again, so the
  // tree's looked-up fields keep describing it.
  const TPDFIndRef* target = GetPageRef(page);
  if (!target) return false;
  TPDFDictionary* action = NewAction(*fStore, "GoTo");
  // A new reference with the same numbers, because GetPageRef returns the /Kids element itself.
  // The destination therefore does not share that element with the page tree.
  TPDFIndRef* pageRef = fStore->NewIndRef(target->RefNumber(), target->RefGeneration());
  action->SetValue("D", NewXYZDestination(*fStore, pageRef, destTop));
  return AddLink(action, options, left, top, width, height);
}

bool TPDFPageTree::AddLinkToFile(std::u16string_view fileName, int32_t page, int32_t options, bool newWindow,
                                 double destTop, double left, double top, double width, double height) {
  // `page` is 1-based, so page 1 is written as destination page 0, and any value below 1 is
  // refused.
  if (!CanAddAnnotations() || page < 1) return false;
  TPDFStructure& store = *fStore;
  TPDFDictionary* action = NewAction(store, "GoToR");
  action->SetValue("F", NewFileSpecification(store, fileName));
  action->SetValue("NewWindow", store.NewBoolean(newWindow));
  // Pages of another file are counted from 0.
  action->SetValue("D", NewXYZDestination(store, store.NewNumeric(page - 1), destTop));
  return AddLink(action, options, left, top, width, height);
}

bool TPDFPageTree::AddLinkToLocalFile(std::u16string_view fileName, int32_t options, double left, double top,
                                      double width, double height) {
  if (!CanAddAnnotations()) return false;
  TPDFDictionary* action = NewAction(*fStore, "Launch");
  action->SetValue("F", NewFileSpecification(*fStore, fileName));
  return AddLink(action, options, left, top, width, height);
}

bool TPDFPageTree::AddLinkToJavaScript(std::u16string_view script, int32_t options, double left, double top,
                                       double width, double height) {
  // Unlike the other link adders, this one also looks up the current page again and refuses when
  // that lookup finds no page.
  if (!CanAddAnnotations() || !GetPage(fCurrentPageNumber)) return false;
  TPDFDictionary* action = nullptr;
  // With a document, the document builds the action. A tree without one writes a plain /S
  // /JavaScript action with the script in /JS.
  if (Document) {
    action = Document->NewJavaScriptAction(script);
  } else {
    action = NewAction(*fStore, "JavaScript");
    action->SetValue("JS", fStore->NewUnicodeString(script));
  }
  return AddLink(action, options, left, top, width, height);
}

bool TPDFPageTree::AddNoteAnnotation(int32_t icon, std::u16string_view title, double x, double y,
                                     double popupLeft, double popupTop, double popupWidth, double popupHeight,
                                     std::u16string_view contents, double red, double green, double blue,
                                     bool open) {
  if (!CanAddAnnotations()) return false;
  // Codes from 100 up mean "no /M": for example, 103 becomes icon 3 (Insert) with no modification
  // date.
  const bool dated = icon < kNoDateIcons;
  if (!dated) icon -= kNoDateIcons;
  // Any other code falls back to icon 0 (Note). For example, 7, -5 and 99 all give a dated Note.
  if (icon < 0 || icon >= static_cast<int32_t>(kNoteIcons.size())) icon = 0;
  const TNoteIcon& shape = kNoteIcons[static_cast<size_t>(icon)];
  TPDFStructure& store = *fStore;

  // Only the top-left corner comes from the caller; the size comes from the icon table. For
  // example, Key gives a 26 x 16 rectangle.
  TPDFDictionary* note = NewAnnotation("Text", x, y, shape.Width, shape.Height);
  if (dated) {
    std::string now;
    PDFDateNow(now);
    note->SetValue("M", store.NewString(now, false));
  }
  note->SetValue("Name", store.NewName(shape.Name));
  const std::array<double, 3> color{red, green, blue};
  note->SetValue("C", store.NewNumberArray(color));
  note->SetValue("T", NewText(store, title));
  note->SetValue("Contents", NewText(store, contents));
  note->SetValue("F", store.NewNumeric(kNoteFlags));
  // The note is made indirect before the popup exists, so that the popup's /Parent can refer to
  // it. When this fails, the result is false and /Annots is left untouched.
  TPDFIndRef* noteRef = NewIndirectRef(note);
  if (!noteRef) return false;

  TPDFDictionary* popup = NewAnnotation("Popup", popupLeft, popupTop, popupWidth, popupHeight);
  popup->SetValue("Parent", noteRef);
  popup->SetValue("F", store.NewNumeric(kPopupFlags));
  popup->SetValue("Open", store.NewBoolean(open));
  TPDFIndRef* popupRef = NewIndirectRef(popup);
  if (!popupRef) return false;
  // Note and popup now refer to each other: /Popup in the note and /Parent in the popup.
  note->SetValue("Popup", popupRef);
  // Fresh references are appended, because noteRef and popupRef are already stored under /Parent
  // and /Popup. The note comes before its popup in /Annots.
  AppendAnnotationRef(store.NewIndRef(noteRef->RefNumber(), noteRef->RefGeneration()));
  AppendAnnotationRef(store.NewIndRef(popupRef->RefNumber(), popupRef->RefGeneration()));
  return true;
}

}  // namespace zarvel
