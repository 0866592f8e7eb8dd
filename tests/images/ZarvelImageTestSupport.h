// A document store for the image object tests: images register their
// XObjects through it as they do in a document.
#pragma once

#include <memory>
#include <string>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelImage.h"

namespace zarvel::testing {

struct TImageStore {
  TPDFDocument Document{TPageTreeFactory{}};
  std::unique_ptr<TPDFImage> NewImage() { return std::make_unique<TPDFImage>(Document.Store(), "ZarvelImTest0001"); }
  // An entry of the image's dictionary as PDF text on one line, runs of
  // blanks and line ends made one blank; empty when missing.
  static std::string Entry(const TPDFImage& image, const char* key) {
    const TPDFObject* value = image.Dictionary() ? image.Dictionary()->GetValue(key) : nullptr;
    return value ? OneLine(value->Text()) : std::string();
  }
  static std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
      const char blank = c == '\n' || c == '\r' ? ' ' : c;
      if (blank == ' ' && (line.empty() || line.back() == ' ')) continue;
      line += blank;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  // The XObject stream of the image.
  static TPDFStream* Stream(const TPDFImage& image) {
    return image.Reference() ? As<TPDFStream>(image.Reference()->Resolve()) : nullptr;
  }
};

}  // namespace zarvel::testing
