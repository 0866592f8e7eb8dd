#include "fonts/ZarvelReplaceFonts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelPageTreeBase.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

using TReferenceCounts = std::unordered_map<int32_t, int32_t>;

bool IsTrueTypeFont(const TPDFDictionary& font) {
  if (font.GetTypeName() != "Font") return false;
  const auto* subtype = font.GetValueAs<TPDFName>("Subtype");
  return subtype && subtype->GetValue() == "TrueType";
}

// The TrueType font dictionaries the pages name, each once.
std::vector<TPDFDictionary*> PageTrueTypeFonts(TPDFDocument& document) {
  std::vector<TPDFDictionary*> fonts;
  TPDFPageTreeBase* tree = document.PageTree();
  if (!tree) return fonts;
  std::unordered_set<const TPDFDictionary*> seen;
  // Every page is an object of its own, which bounds a "Count" that lies.
  const int32_t count = std::min(tree->PageCount(), document.GetObjectCount());
  for (int32_t number = 1; number <= count; ++number) {
    TPDFDictionary* page = tree->GetPage(number);
    auto* resources = page ? As<TPDFDictionary>(FindInheritedPageKey(page, "Resources")) : nullptr;
    auto* fontResources = resources ? resources->GetValueAs<TPDFDictionary>("Font") : nullptr;
    if (!fontResources) continue;
    for (const TPDFPair& pair : fontResources->Pairs()) {
      auto* font = ResolvedAs<TPDFDictionary>(pair.Value);
      if (font && IsTrueTypeFont(*font) && seen.insert(font).second) fonts.push_back(font);
    }
  }
  return fonts;
}

// How many references to each object number the trailer and the bodies of
// all indirect objects hold, counted once for the whole document.
TReferenceCounts CountReferences(TPDFDocument& document) {
  TReferenceCounts counts;
  const auto count = [&counts](const TPDFIndRef& ref) { ++counts[ref.RefNumber()]; };
  VisitReferences(document.Trailer(), count);
  for (int32_t index = 0; index < document.GetObjectCount(); ++index) {
    if (TPDFIndObj* indObj = document.GetIndObj(index)) VisitReferences(indObj->GetObject(), count);
  }
  return counts;
}

int32_t CountOf(const TReferenceCounts& counts, int32_t number) {
  const auto found = counts.find(number);
  return found != counts.end() ? found->second : 0;
}

// The font program references that the fonts' descriptors give up. A
// descriptor written in the font goes with it; an indirect one only when
// every reference to it came from a rewritten font.
class TDroppedPrograms {
public:
  void DropDescriptorOf(const TPDFDictionary& font) {
    TPDFObject* value = font.GetValue("FontDescriptor");
    if (const auto* ref = As<TPDFIndRef>(value)) {
      TIndirectDescriptor& held = fIndirect[ref->RefNumber()];
      ++held.DroppedReferences;
      if (!held.Program) held.Program = ProgramOf(ResolvedAs<TPDFDictionary>(value));
    } else if (TPDFIndRef* program = ProgramOf(As<TPDFDictionary>(value))) {
      fPrograms.push_back(program);
    }
  }

  // The programs no reference is left to, each once.
  std::vector<TPDFIndRef*> Unreferenced(const TReferenceCounts& counts) {
    for (const auto& [number, held] : fIndirect)
      if (held.Program && held.DroppedReferences == CountOf(counts, number)) fPrograms.push_back(held.Program);
    TReferenceCounts dropped;
    for (const TPDFIndRef* program : fPrograms) ++dropped[program->RefNumber()];
    std::vector<TPDFIndRef*> programs;
    for (TPDFIndRef* program : fPrograms) {
      int32_t& left = dropped[program->RefNumber()];
      if (left == CountOf(counts, program->RefNumber())) programs.push_back(program);
      left = -1;  // taken (or refused) once
    }
    return programs;
  }

private:
  struct TIndirectDescriptor {
    int32_t DroppedReferences = 0;
    TPDFIndRef* Program = nullptr;
  };

  static TPDFIndRef* ProgramOf(const TPDFDictionary* descriptor) {
    return descriptor ? As<TPDFIndRef>(descriptor->GetValue("FontFile2")) : nullptr;
  }

  std::unordered_map<int32_t, TIndirectDescriptor> fIndirect;
  std::vector<TPDFIndRef*> fPrograms;
};

void RewriteAsType1(TPDFStructure& store, TPDFDictionary& font) {
  for (const char* key : {"FirstChar", "LastChar", "Widths", "FontDescriptor", "Subtype"}) font.DeleteKey(key);
  font.SetValue("Subtype", store.GetName("Type1"));
  const auto* baseFont = font.GetValueAs<TPDFName>("BaseFont");
  if (!baseFont) return;
  const std::string& name = baseFont->GetValue();
  if (name.find("Courier") == std::string::npos) return;
  font.SetValue("BaseFont", store.GetName(name.find("Bold") != std::string::npos ? "Courier-Bold" : "Courier"));
}

void EmptyProgram(TPDFDocument& document, TPDFIndRef& program) {
  // An encrypted document enciphers the emptied data again when it is saved.
  if (TPDFIndObj* indObj = document.FindIndObj(program.RefNumber(), program.RefGeneration())) indObj->BeginEdit();
  if (auto* stream = As<TPDFStream>(program.Resolve())) stream->SetData({}, false);
}

}  // namespace

int32_t ReplaceFonts(TPDFDocument& document) {
  const std::vector<TPDFDictionary*> fonts = PageTrueTypeFonts(document);
  if (fonts.empty()) return 0;
  // Other fonts may share a program with the ones rewritten: a CID font's
  // descendant, a font of a form XObject, a font of a page that is not
  // reached. The references are counted before anything changes.
  const TReferenceCounts counts = CountReferences(document);
  TDroppedPrograms dropped;
  for (TPDFDictionary* font : fonts) {
    dropped.DropDescriptorOf(*font);
    RewriteAsType1(document.Store(), *font);
  }
  for (TPDFIndRef* program : dropped.Unreferenced(counts)) EmptyProgram(document, *program);
  return static_cast<int32_t>(fonts.size());
}

}  // namespace zarvel
