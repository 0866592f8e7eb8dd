// The interactive form of a document: the AcroForm dictionary and one flat
// list of the nodes of its field tree, in depth-first pre-order (a parent
// before its kids). A node's place in that list is the field index callers
// address fields by.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelFormBase.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFForm;
class TPDFIndRef;
class TPDFObject;
class TPDFStructure;

// The kind of a field as the form reports it.
enum TPDFFieldType : int32_t {
  ftOther = 0,
  ftText = 1,
  ftPushButton = 2,
  ftCheckBox = 3,
  // A radio group, or a check box whose widgets are kids (addressed as
  // sub-items, never listed on their own).
  ftRadioGroup = 4,
  ftChoice = 5,
  ftSignature = 6,
  // A node without a field type of its own whose kids are fields.
  ftNode = 7,
};

// The value of `key` in the field dictionary, else in the nearest ancestor
// (through "Parent") that has it; nil when none does. One reference level is
// resolved.
TPDFObject* GetInheritedFieldKey(const TPDFDictionary* dictionary, std::string_view key);

// One node of the field tree. The form owns the node; the dictionary and the
// reference belong to the document's store.
class TPDFField {
public:
  TPDFField(TPDFForm& form, TPDFDictionary* dictionary, TPDFIndRef* reference, TPDFField* parent);
  TPDFField(const TPDFField&) = delete;
  TPDFField& operator=(const TPDFField&) = delete;

  // The type code, computed from "FT", "Ff" (both inherited) and "Kids"; a
  // known code is kept, ftOther is looked at again.
  int32_t GetFieldType();

  TPDFForm* Form;
  TPDFDictionary* Dictionary;
  // The reference through which the node was reached.
  TPDFIndRef* Reference;
  // The parent node in the form's list; nil for top-level fields.
  TPDFField* Parent;
  // The node's kids were walked, or it is a radio group with widget kids.
  bool HasKids = false;

private:
  int32_t fTypeCode = ftOther;
};

class TPDFForm final : public TPDFFormBase {
public:
  // Lists the fields reachable from the AcroForm's "Fields"; "CO" (an empty
  // array) and "DR" (an empty dictionary) are made when the keys are absent.
  // A nil AcroForm gives an empty form that changes nothing.
  TPDFForm(TPDFStructure& store, TPDFDictionary* acroForm);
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
  // Makes `obj` a new indirect object of the document and gives a new
  // reference to it; nil when the document gave no object-number handler.
  TPDFIndRef* AddIndirectObject(TPDFObject* obj);
  TPDFStructure& Store() const { return *fStore; }

private:
  void BuildFieldList();

  TPDFStructure* fStore;
  TPDFDictionary* fAcroForm;
  std::vector<std::unique_ptr<TPDFField>> fList;
  TPDFArray* fFields = nullptr;
  TPDFArray* fCalcOrder = nullptr;
  TPDFDictionary* fDefaultResources = nullptr;
};

// The form factory documents are given: a TPDFForm over `acroForm` in the
// document's store; nil without an AcroForm.
std::unique_ptr<TPDFFormBase> MakeForm(TPDFDocument& document, TPDFDictionary* acroForm);

}  // namespace zarvel
