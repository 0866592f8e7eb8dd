// The interactive form of a document: the AcroForm dictionary and one flat
// list of the nodes of its field tree, in depth-first pre-order (a parent
// before its kids). A node's place in that list is the field index callers
// address fields by.
//
// Lookups by reference and by full title go through maps that adding,
// deleting and retitling keep current; the page of a widget without "P"
// comes from a map of every page's annotations, built once per change of
// pages or annotations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ZarvelFormBase.h"
#include "forms/ZarvelField.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFFont;
class TPDFIndRef;
class TPDFObject;
class TPDFStream;
class TPDFStructure;
class TPDFXFA;

// The 14 short resource names of the standard fonts, index 0..13.
extern const char* const kFormStandardFontNames[14];

class TPDFForm final : public TPDFFormBase {
public:
  // Lists the fields reachable from the AcroForm's "Fields"; "CO" (an empty
  // array) and "DR" (an empty dictionary) are made when the keys are absent.
  // A nil AcroForm gives an empty form that changes nothing.
  TPDFForm(TPDFStructure& store, TPDFDictionary* acroForm);
  // The same over a document's store; on an encrypted document the AcroForm
  // and every listed node are entered for editing, so that their strings
  // read and write as text.
  TPDFForm(TPDFDocument& document, TPDFIndRef* acroFormRef, TPDFDictionary* acroForm);
  TPDFForm(const TPDFForm&) = delete;
  TPDFForm& operator=(const TPDFForm&) = delete;

  TPDFDictionary* AcroForm() const override { return fAcroForm; }
  int32_t FieldCount() const override { return static_cast<int32_t>(fList.size()); }
  void GetNeedAppearances(std::string& text) const override;
  void SetNeedAppearances(bool flag) override;
  TPDFArray* FieldsArray() const override { return fFields; }
  TPDFArray* CalcOrderArray() const override { return fCalcOrder; }
  TPDFDictionary* DefaultResources() const override { return fDefaultResources; }

  // The node at `index` (0-based) of the list; nil outside it.
  TPDFField* GetField(int32_t index) const;
  // The listed node reached through a reference with the same numbers.
  TPDFField* FindFieldByRef(const TPDFIndRef* ref) const;
  // The listed nodes whose full title is `title`, in list order.
  const std::vector<TPDFField*>& FieldsWithTitle(std::u16string_view title);
  // 0-based index of the first of them; -1 when none.
  int32_t FindFieldByTitle(std::u16string_view title);
  std::u16string GetFieldValueByTitle(std::u16string_view title);
  bool SetFieldValueByTitle(std::u16string_view title, std::u16string_view value);

  // Lists a new field over the dictionary `ref` leads to (filled for `type`
  // 1..7, dots taken out of the title) and appends `ref` to "Fields".
  TPDFField* NewField(std::u16string_view title, int32_t type, TPDFIndRef* ref);
  // Deletes node `index` and its listed descendants: their references leave
  // the parent's "Kids", "Fields", "CO" and the "Annots" of every page that
  // shows one of their widgets; their dictionaries are emptied. The number of
  // nodes removed (0 for an index outside the list).
  int32_t DeleteField(int32_t index);
  // Takes the node's reference out of "Fields" and "CO".
  void RemoveFromTopLevel(const TPDFField& field);
  // Lists a widget annotation as a field; false when it is listed already or
  // is no dictionary.
  bool AttachAnnotToForm(TPDFIndRef* ref);
  // Puts `ref` at 0-based `position` of "CO" (last for a position outside it).
  void SetCalcOrder(TPDFIndRef* ref, int32_t position);
  // A re-parented node: full titles are looked at again on the next lookup.
  void TitlesChanged() { fTitlesCurrent = false; }
  // A node whose full title was `oldTitle`: a leaf moves to its new entry
  // of the title map; a node with kids has the map rebuilt on next use.
  void Retitled(TPDFField& field, const std::u16string& oldTitle);

  // ------------------------------- resources (ZarvelFormResources.cpp)
  int32_t FormFontCount() const;
  // 1-based, in dictionary order; empty outside.
  std::string GetFormFontResourceName(int32_t n) const;
  std::string GetFormFontName(int32_t n) const;
  std::string GetFormFontBaseFont(std::string_view resourceName) const;
  std::string FirstFormFontResourceName() const;
  // Enters the font in "DR" under its resource name (and gives the AcroForm
  // a "DA" naming it when it has none); the number of "DR" fonts.
  int32_t AddFormFont(TPDFFont& font);
  // The "DR" font reference of that name; for one of the 14 standard names
  // missing there, the standard font made by the document and entered in
  // "DR"; else nil.
  TPDFIndRef* GetFontResource(std::string_view resourceName);
  // The font a field whose DA font cannot be had is shown in, as readers
  // show it: Helvetica under "Helv" in "DR" (WinAnsiEncoding, made by the
  // document when the entry is missing; the next free "Helv1".."Helv9"
  // when "Helv" is taken by something that is no font). Its resource name
  // goes to `resourceName`; nil when no font could be entered.
  TPDFIndRef* FallbackFont(std::string& resourceName);
  void AddColorSpace(std::string_view name, TPDFObject* space);
  // A reference to `resources` (the AcroForm's "DR"), which appearances
  // share: a direct "DR" becomes an indirect object once, so that each
  // appearance holds a reference rather than a copy.
  TPDFObject* DefaultResourcesRef(TPDFDictionary& resources);

  // ------------------------------------------ pages (ZarvelFieldPages.cpp)
  // The 1-based page of a page dictionary reached through `pageRef`: walked
  // up through "Parent" and "Kids" (visited once each, depth bounded); 0
  // when it is no page of the tree.
  int32_t PageNumberOfPageRef(TPDFIndRef* pageRef);
  // The 1-based page whose "Annots" holds a reference to `widget`; 0 none.
  int32_t PageNumberOfWidget(const TPDFIndRef* widget);
  // Pages or annotations changed: the maps are built again on next use.
  void PagesChanged();
  // Removes the references of the node and of its kids from the "Annots" of
  // every page that shows one of them.
  void RemoveWidgetsFromPages(TPDFField& field);

  // ------------------------------------------- XFA (ZarvelFormXFA.cpp)
  // "XFA" is one stream (a whole XDP document) or an array of packet names
  // and streams.
  bool HasXFAStream();
  // The decoded text of the named packet, or with an empty name of the one
  // stream; empty when there is none.
  std::string GetXFAPacket(std::string_view name);
  // Replaces the named packet's text (adding the packet when missing), or
  // with an empty name the one stream's. False, nothing changed, for a named
  // packet when "XFA" is one stream: the XDP is not given up for it.
  bool SetXFAPacket(std::string_view name, std::string_view text);
  // Field-level operations on the datasets or template packet (or the whole
  // XDP); false or empty when the packet is missing or does not load. A
  // setter is true only when it wrote: false, nothing changed, when no
  // node has that name or (for the borders) the field has no ui element
  // with a border.
  std::string GetXFAFieldValue(std::string_view name);
  bool SetXFAFieldValue(std::string_view name, std::string_view value);
  std::string GetXFAFieldNames(std::string_view separator);
  bool SetXFAFieldAccess(std::string_view name, std::string_view access);
  // The border of the field's ui element; widths in points.
  bool SetXFAFieldBorderWidth(std::string_view name, double width);
  bool SetXFAFieldBorderColor(std::string_view name, double red, double green, double blue);
  bool SetXFAFieldBorderPresence(std::string_view name, std::string_view presence);
  // A number with at most 3 decimals, trailing zeros and point dropped.
  static std::string FloatToText(double value);

  // Makes `obj` a new indirect object of the document and gives a new
  // reference to it; nil when the document gave no object-number handler.
  TPDFIndRef* AddIndirectObject(TPDFObject* obj);
  TPDFStructure& Store() const { return *fStore; }
  // The document the form belongs to; nil for a form made over a bare store.
  TPDFDocument* Document = nullptr;
  // A node about to be listed: its strings are made editable.
  void EnterNode(const TPDFIndRef* ref);

private:
  void Init();
  void BuildFieldList();
  void AddToMaps(TPDFField* field);
  void RemoveFromTitles(TPDFField* field, const std::u16string& title);
  void RebuildTitles();
  void RenumberFrom(int32_t index);
  void BuildWidgetPages();
  // The "XFA" value with a reference entered for editing, then resolved.
  TPDFObject* XFAValue();
  TPDFStream* EnteredStream(TPDFObject* value);

  TPDFStructure* fStore;
  TPDFDictionary* fAcroForm;
  std::vector<std::unique_ptr<TPDFField>> fList;
  TPDFArray* fFields = nullptr;
  TPDFArray* fCalcOrder = nullptr;
  TPDFDictionary* fDefaultResources = nullptr;

  std::unordered_map<uint64_t, TPDFField*> fByRef;
  std::unordered_map<std::u16string, std::vector<TPDFField*>> fByTitle;
  bool fTitlesCurrent = true;
  // Page maps: page references to page numbers, widget references to the
  // page whose "Annots" holds them; valid for fPagesCountSeen pages.
  std::unordered_map<uint64_t, int32_t> fPageNumbers;
  std::unordered_map<uint64_t, int32_t> fWidgetPages;
  bool fWidgetPagesBuilt = false;
  int32_t fPagesCountSeen = -1;
};

// Key of a reference in the maps.
uint64_t RefKey(const TPDFIndRef* ref);

// The form factory documents are given: a TPDFForm over `acroForm` in the
// document's store; nil without an AcroForm.
std::unique_ptr<TPDFFormBase> MakeForm(TPDFDocument& document, TPDFDictionary* acroForm);

}  // namespace zarvel
