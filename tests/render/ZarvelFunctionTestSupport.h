// Function objects made from PDF text in a store of their own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelStructure.h"
#include "render/interpret/ZarvelFunctions.h"

namespace zarvel::testing {

// Keeps parsed objects in a store of its own and resolves references only to objects registered
// with Number. The resolve callback captures this, so each lookup reads this instance's fNumbered;
// a number that was never registered resolves to null.
class TFunctionStore {
public:
  TFunctionStore() {
    fStore.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
      const auto found = fNumbered.find(number);
      return found == fNumbered.end() ? nullptr : found->second;
    };
  }

  TPDFObject* Object(std::string_view text) { return fStore.ParseObject(text); }
  TPDFObject* Stream(std::string_view dictionary, std::string data) {
    auto* dict = As<TPDFDictionary>(fStore.ParseObject(dictionary));
    return fStore.NewStreamWith(dict, std::move(data));
  }
  // Makes `object` reachable as "number 0 R".
  void Number(int32_t number, TPDFObject* object) { fNumbered[number] = object; }

  // Both builders return whatever CreatePDFFunction gives, which can be null for a refused
  // dictionary.
  std::unique_ptr<TPDFFunction> Function(std::string_view dictionary) { return CreatePDFFunction(Object(dictionary)); }
  std::unique_ptr<TPDFFunction> Program(std::string_view dictionary, std::string program) {
    return CreatePDFFunction(Stream(dictionary, std::move(program)));
  }

private:
  TPDFStructure fStore;
  // Maps object numbers to objects held by fStore; the map does not own them.
  std::map<int32_t, TPDFObject*> fNumbered;
};

// inputs is taken by value because Evaluate may clamp it in place, as SampledFunction shows with
// 2.0 becoming 1.0.
inline std::vector<double> Evaluated(const TPDFFunction& function, std::vector<double> inputs) {
  std::vector<double> outputs;
  function.Evaluate(inputs, outputs);
  return outputs;
}

}  // namespace zarvel::testing
