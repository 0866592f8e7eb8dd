// Helpers of the engine tests that read PDF objects and documents.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel::testing {

// The PDF text of an object on one line with single blanks, arrays written
// "[a b]" as the tests state them; "<nil>" for no object.
inline std::string Flat(const TPDFObject* obj) {
  if (!obj) return "<nil>";
  std::string flat;
  for (char c : obj->Text()) {
    const bool blank = c == ' ' || c == '\n' || c == '\r';
    if (!blank) flat += c;
    else if (!flat.empty() && flat.back() != ' ') flat += ' ';
  }
  while (!flat.empty() && flat.back() == ' ') flat.pop_back();
  for (size_t at = flat.find("[ "); at != std::string::npos; at = flat.find("[ ", at)) flat.erase(at + 1, 1);
  for (size_t at = flat.find(" ]"); at != std::string::npos; at = flat.find(" ]", at)) flat.erase(at, 1);
  return flat;
}

// The whole document as saved; the test fails when it cannot be written.
inline std::string Saved(TPDFDocument& document) {
  std::string text;
  EXPECT_TRUE(document.SaveToString(text));
  return text;
}

// A store whose references resolve to the objects entered under their
// numbers, for objects built by hand rather than loaded.
struct TObjectTable {
  TPDFStructure Store;
  std::map<int32_t, TPDFObject*> Objects;

  TObjectTable() {
    Store.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
      const auto found = Objects.find(number);
      return found == Objects.end() ? nullptr : found->second;
    };
  }
  TObjectTable(const TObjectTable&) = delete;
  TObjectTable& operator=(const TObjectTable&) = delete;

  TPDFIndRef* Reference(int32_t number, TPDFObject* object) {
    Objects[number] = object;
    return Store.NewIndRef(number, 0);
  }
};

}  // namespace zarvel::testing
