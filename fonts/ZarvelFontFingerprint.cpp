#include "fonts/ZarvelFontFingerprint.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"

namespace zarvel {

namespace {

uint64_t Mix(uint64_t hash, uint64_t value) {
  // boost's hash_combine widened to 64 bits.
  return hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 12) + (hash >> 4));
}

}  // namespace

TFontFingerprint FingerprintFont(TPDFObject* fontObject, const TPDFFontCollection& fonts) {
  TFontFingerprint print;
  uint64_t hash = 0x6A09E667F3BCC909ull;
  std::vector<TPDFObject*> walk{fonts.ResolveObject(fontObject)};
  std::unordered_set<const TPDFObject*> entered;
  std::vector<TPDFIndRef*> references;
  std::string text;
  while (!walk.empty()) {
    TPDFObject* obj = walk.back();
    walk.pop_back();
    // A reference that leads nowhere is part of what the font reads.
    if (obj == nullptr) {
      hash = Mix(hash, 0);
      continue;
    }
    if (!entered.insert(obj).second) continue;
    if (entered.size() > TFontFingerprint::kMaxObjects) return {};
    text.clear();
    obj->AppendText(text);
    print.Bytes += text.size();
    if (print.Bytes > TFontFingerprint::kMaxBytes) return {};
    hash = Mix(hash, std::hash<std::string_view>{}(text));
    if (auto* stream = As<TPDFStream>(obj)) print.Streams.push_back(stream);
    references.clear();
    // The walk changes nothing; the visitor only hands references out const.
    VisitReferences(obj, [&](const TPDFIndRef& ref) { references.push_back(const_cast<TPDFIndRef*>(&ref)); });
    // Pushed backwards, so the objects are entered in the order the text names them.
    for (auto it = references.rbegin(); it != references.rend(); ++it) walk.push_back(fonts.ResolveObject(*it));
  }
  print.Hash = hash == 0 ? 1 : hash;
  return print;
}

}  // namespace zarvel
