// One node of a form's field tree: its place in the form's list, its title,
// rectangle and page, its value and states, its actions and its look.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFFont;
class TPDFForm;
class TPDFIndRef;
class TPDFObject;
class TPDFPainter;
class TPDFStream;

// The kind of a field as the form reports it, ftText, ftRadioGroup...,
// made from the list the public header's descriptions name. ftRadioGroup is
// a radio group or a check box whose widgets are kids (addressed as
// sub-items, never listed on their own); ftNode a node without a field type
// of its own whose kids are fields.
enum TPDFFieldType : int32_t {
#define ZARVEL_CODE(Value, Name, Meaning) ft##Name = Value,
#include "api/codes/ZarvelFormFieldTypes.inc"
#undef ZARVEL_CODE
};

// Field flags ("Ff"), kFieldReadOnly, kFieldMultiline..., from the same
// list as the header's; the form acts on some and keeps the others.
#define ZARVEL_CODE(Value, Name, Meaning) inline constexpr int64_t kField##Name = Value;
#include "api/codes/ZarvelFormFieldFlags.inc"
#undef ZARVEL_CODE

// Real field trees are a few levels deep. The bound ends a "Parent" chain
// that loops and keeps a hostile nesting from producing full titles of
// unbounded length.
inline constexpr int32_t kMaxFieldDepth = 100;

// The value of `key` in the field dictionary, else in the nearest ancestor
// (through "Parent") that has it; nil when none does. One reference level is
// resolved.
TPDFObject* GetInheritedFieldKey(const TPDFDictionary* dictionary, std::string_view key);

// Whether a dictionary may be a field node or widget: it has no "Type" or
// is an annotation (a page, the catalog or a font named in "Kids" is not).
bool IsFieldDictionary(const TPDFDictionary* dictionary);

// A name's bytes as text: UTF-8 when they are valid UTF-8, else Latin-1.
std::u16string NameBytesToText(std::string_view bytes);

// One sub name: a state of a button or an option of a choice field, with the
// 0-based Kids position of the radio widget that first carries the state
// (-1 for a check box's own states, 0 for the leading "Off").
struct TPDFSubName {
  std::string Name;  // state names as their bytes, options as UTF-8
  int32_t Kid = 0;
};

// The form owns the listed nodes; a temporary node (one widget of a group)
// belongs to whoever asked for it. The dictionary and the reference belong
// to the document's store.
class TPDFField {
public:
  TPDFField(TPDFForm& form, TPDFDictionary* dictionary, TPDFIndRef* reference, TPDFField* parent);
  TPDFField(const TPDFField&) = delete;
  TPDFField& operator=(const TPDFField&) = delete;

  // ------------------------------------------------ model (ZarvelForm.cpp)
  // The type code, computed from "FT", "Ff" (both inherited) and "Kids"; a
  // known code is kept, ftOther is looked at again.
  int32_t GetFieldType();
  // The full title: the listed ancestors' partial titles and this one,
  // joined with ".".
  std::u16string GetTitle() const;
  const std::u16string& PartialTitle() const { return fTitle; }
  // Writes "T" and has the form's title lookup follow; change rule.
  void SetTitle(std::u16string_view title);
  int32_t GetKidCount() const;
  // A temporary node for Kids[k - 1]; nil when there is no reference there.
  std::unique_ptr<TPDFField> GetKid(int32_t k);
  // Hangs `child` under this node: Kids, the child's "Parent" and its parent
  // in the list.
  void AddKid(TPDFField* child);
  bool HasParent() const { return Parent != nullptr; }
  // The rectangle in points, top-left corner, width and height; "Rect" is
  // written lower-left then upper-right. Change rule.
  void SetBounds(double left, double top, double width, double height);

  // ------------------------------------------- pages (ZarvelFieldPages.cpp)
  // The 1-based page of the widget: cached, else from "P", else from the
  // form's map of page annotations; a group without a page of its own gives
  // its first widget's. 0 when no page holds it.
  int32_t GetPage();
  // "P" becomes `pageRef` (when given) and the cache `number`.
  void SetPage(int32_t number, TPDFIndRef* pageRef);
  void SetPageNumber(int32_t number) { fPageNumber = number; }

  // --------------------------------- values and states (ZarvelFieldValues.cpp)
  std::u16string GetValue();
  std::u16string GetDefaultValue();
  std::u16string ValueToText(TPDFObject* value);
  // "V", then the change rule.
  void SetValue(std::u16string_view text);
  // "DV" only: no state, selection or change rule.
  void SetDefaultValue(std::u16string_view text);
  void SetValueKey(std::u16string_view text, std::string_view key);
  void LoadStateNames();
  int32_t GetSubCount();
  // 0-based; empty or 0 outside the list.
  std::string GetSubName(int32_t i);
  int32_t GetSubKidIndex(int32_t i);
  void SetKidsState(std::string_view state);
  static bool HasAppearanceState(const TPDFDictionary* appearance, std::string_view state);
  // A new radio widget carrying `state`; the new number of sub names.
  int32_t AddSub(std::string_view state);
  void AddOption(std::u16string_view text);
  // The change rule: appearances removed while a viewer is asked to make
  // them, left alone otherwise until the appearance writer rebuilds them.
  void Changed();
  void RemoveAppearanceStream();

  // ------------------------ appearances (ZarvelFieldAppearanceStreams.cpp)
  // Rebuilds AP N of a text, push-button, choice or signature field from its
  // value or caption, DA, MK and BS; a DA font that cannot be had is
  // replaced by the form's fallback Helvetica. False, the appearance left as
  // it was, for other types, a field without width or height, a signature
  // without its font, or when not even the fallback font can be entered.
  bool UpdateAppearanceStream();
  // Fills the background and draws the border of a `width` x `height` box;
  // the inset the text keeps from the edges.
  double DrawBorderAndBackground(TPDFPainter& painter, double width, double height);
  // Whether field flag `bit` (1-based) is set and counts for this type's
  // appearance.
  bool HasTypeFlag(int32_t bit);
  // Types 1, 2 and 5: the appearance rebuilt, then AP N when it is a
  // reference; nil otherwise.
  TPDFIndRef* GetNormalAppearanceRef();
  // Types 3 and 4: the AP N entry that "AS" names when it is a reference.
  TPDFIndRef* GetAppearanceState();

  // ------------------------------ check styles (ZarvelFieldCheckStyles.cpp)
  // Style 0 cross, 1 check, 2 dot, 3 framed check, 4 framed dot; alignment
  // 0 left, 1 centre, 2 right. Rebuilds the on and off appearances of a
  // check box or one radio widget, keeping its state names when AP N holds
  // exactly "Off" and one other. False when nothing was built.
  bool SetCheckStyle(int32_t style, int32_t alignment);
  void BuildCheckAppearances(int32_t style, int32_t alignment, double height, double width, TPDFStream& off,
                             TPDFStream& on);

  // ------------------------------------------ actions (ZarvelFieldActions.cpp)
  // "U" goes to "A", other triggers to "AA".
  void SetJavaScriptAction(std::string_view key, std::u16string_view script, int32_t mode);
  std::u16string GetJavaScript(std::string_view key);
  void SetWebLinkAction(std::string_view key, std::string_view address);
  std::string GetWebLink(std::string_view key);

  // ---------------------------------------------- look (ZarvelFieldStyle.cpp)
  std::string GetDefaultAppearance() const;
  double GetTextSize() const;
  std::string GetFontResourceName() const;
  std::string GetFontName() const;
  TPDFIndRef* GetFontResource() const;
  // Component `i` of the text colour: 1..3 of RGB, 1..4 of CMYK, the gray
  // level or the tint whatever `i`.
  double GetColor(int32_t i) const;
  std::string GetTextColorSpace() const;
  void SetFont(int32_t n);
  void SetStandardFont(int32_t index);
  void SetTextSize(double size);
  void SetColor(double r, double g, double b);
  void SetColorCMYK(double c, double m, double y, double k);
  void SetColorSep(std::string_view resourceName, double tint);

  int64_t GetFlags() const;
  void SetFlags(int64_t value);
  bool GetReadOnly() const;
  void SetReadOnly(bool flag);
  void SetFlagBit(int32_t bit, bool flag);
  void SetTextFlags(bool multiline, bool password, bool fileSelect, bool noSpellCheck, bool noScroll, bool comb);
  bool GetTextFlag(int32_t bit) const;
  bool GetComb() const;
  void SetComb(bool flag);
  int32_t GetAnnotFlags() const;
  void SetAnnotFlags(int32_t value);
  bool GetVisible() const;
  bool GetPrintable() const;
  void SetVisibilityFlags(bool visible, bool printable);
  int32_t GetAlignment() const;
  void SetAlignment(int32_t q);
  int32_t GetMaxLen() const;
  void SetMaxLen(int32_t n);
  void SetHighlightMode(std::string_view mode);
  void SetOptional(TPDFIndRef* group);
  std::u16string GetDescription() const;
  void SetDescription(std::u16string_view text);
  TPDFObject* GetMKEntry(std::string_view key) const;
  void SetMKEntry(std::string_view key, TPDFObject* value);
  std::u16string GetCaption() const;
  void SetCaption(std::u16string_view text);
  int32_t GetRotation() const;
  void SetRotation(int32_t degrees);
  // `key` is "BG" or "BC"; one, three or four components.
  void SetMKColor(std::string_view key, const std::vector<double>& components);
  void SetMKColorSep(std::string_view key, std::string_view resourceName, double tint);
  double GetMKColor(std::string_view key, int32_t i) const;
  void SetIcon(std::string_view key, TPDFIndRef* form);
  void SetIconStyle(int32_t placement, std::string_view scaleWhen, std::string_view scaleType, double x, double y);
  void SetBorderStyle(std::string_view style, double width, double dashOn, double dashOff);
  std::string GetBorderStyle() const;
  double GetBorderProperty(int32_t k) const;

  TPDFForm* Form;
  TPDFDictionary* Dictionary;
  // The reference through which the node was reached.
  TPDFIndRef* Reference;
  // The parent node in the form's list; nil for top-level fields and
  // temporary nodes.
  TPDFField* Parent;
  // The node's kids were walked, or it is a radio group with widget kids.
  bool HasKids = false;
  // Made for one widget of a group, never listed.
  bool Temporary = false;
  // The node's place in the form's list (kept current by the form); -1 for
  // temporary nodes.
  int32_t Index = -1;
  // From "Rect", smaller corner first, in points.
  double Left = 0, Top = 0, Width = 0, Height = 0;

private:
  void ReadRect();
  void WriteDefaultAppearance(const std::string& text);
  TPDFDictionary* MK(bool make);
  void AddStateNames(const TPDFDictionary* appearance, int32_t kid);
  void SetStateKey(std::string_view key, std::string_view state);
  int32_t FindOption(std::string_view wanted) const;
  void SetChoiceKey(std::u16string_view typed, std::string_view key);
  std::string AppearanceText(const TPDFFont& font);
  void DrawAppearanceText(TPDFPainter& painter, std::string_view text, double W, double H, double inset,
                          bool automatic);
  bool StoreNormalAppearance(std::string_view content, TPDFDictionary& resources);

  int32_t fTypeCode = ftOther;
  std::u16string fTitle;
  int32_t fPageNumber = -1;
  bool fNamesLoaded = false;
  std::vector<TPDFSubName> fNames;
};

}  // namespace zarvel
