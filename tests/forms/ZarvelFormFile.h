// Numbered objects without a document, for the form's tests: the store's
// resolver answers from a map.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel::testing {

// Objects are parsed into one store and kept in a map by number. The store's callbacks resolve
// from that map and add to it, so a form built here both reads it and grows it.
class TFormFile {
public:
  TFormFile() {
    store.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t generation) -> TPDFObject* {
      const auto found = objects.find(number);
      // Only generation 0 resolves; an unknown number gives null.
      return found != objects.end() && generation == 0 ? found->second : nullptr;
    };
    store.OnGetObjectNumber = [this](TPDFObject* obj, int32_t& number, int32_t& generation) {
      // New objects take numbers from 1000 upward and enter the map, so Key and resolution find
      // them.
      number = nextNumber++;
      generation = 0;
      obj->SetObjectNumber(number, 0);
      objects[number] = obj;
    };
  }

  // A number used twice keeps the later object; the method returns itself so calls chain.
  TFormFile& Object(int32_t number, std::string_view text) {
    TPDFObject* obj = store.ParseObject(text);
    obj->SetObjectNumber(number, 0);
    objects[number] = obj;
    return *this;
  }
  std::unique_ptr<TPDFForm> Form(std::string_view acroFormText) {
    acroForm = As<TPDFDictionary>(store.ParseObject(acroFormText));
    auto form = std::make_unique<TPDFForm>(store, acroForm);
    // Passing the same numbering to the form makes the objects it creates land in the map.
    form->OnGetObjectNumber = store.OnGetObjectNumber;
    return form;
  }
  // The PDF text of an object's key, "" when missing.
  std::string Key(int32_t number, std::string_view key) {
    const auto* dictionary = As<TPDFDictionary>(objects[number]);
    const TPDFObject* value = dictionary ? dictionary->GetValue(key) : nullptr;
    return value ? value->Text() : std::string();
  }

  TPDFStructure store;
  std::map<int32_t, TPDFObject*> objects;
  TPDFDictionary* acroForm = nullptr;
  int32_t nextNumber = 1000;
};

}  // namespace zarvel::testing
