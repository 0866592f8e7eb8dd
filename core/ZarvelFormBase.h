// What the document needs of its interactive form.
//
// The form lives with the forms and annotations (forms/); the document owns
// one, made over the catalog's "AcroForm" dictionary, and reaches it through
// this interface. Whoever creates documents hands them a factory for the
// concrete form, so the document core never depends on the layers above it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFIndRef;
class TPDFObject;

class TPDFFormBase {
public:
  virtual ~TPDFFormBase() = default;

  // The AcroForm dictionary the form was made over.
  virtual TPDFDictionary* AcroForm() const = 0;
  // Every node of the field tree the form lists, terminal or not.
  virtual int32_t FieldCount() const = 0;
  // The PDF text of "NeedAppearances" ("true" or "false"); empty when absent.
  virtual void GetNeedAppearances(std::string& text) const = 0;
  // Replaces "NeedAppearances" with a new boolean.
  virtual void SetNeedAppearances(bool flag) = 0;
  // The top-level field references ("Fields"), the calculation order ("CO")
  // and the default resources ("DR"); nil when the AcroForm has none usable.
  virtual TPDFArray* FieldsArray() const = 0;
  virtual TPDFArray* CalcOrderArray() const = 0;
  virtual TPDFDictionary* DefaultResources() const = 0;

  // Set by the document when it makes the form.
  // Makes an object a new indirect object of the document and gives its
  // numbers (new appearance streams must be indirect).
  std::function<void(TPDFObject* obj, int32_t& number, int32_t& generation)> OnGetObjectNumber;
  // Adds standard font `index` (0..13) to the document for a default
  // appearance that names it without a "DR" entry, and gives the reference of
  // its font dictionary; nil when the document cannot make fonts.
  std::function<TPDFIndRef*(int32_t index)> OnAddStandardFont;
};

// Makes the form of a document over its AcroForm dictionary; nil when the
// factory cannot make one.
using TFormFactory =
    std::function<std::unique_ptr<TPDFFormBase>(TPDFDocument& document, TPDFDictionary* acroForm)>;

}  // namespace zarvel
