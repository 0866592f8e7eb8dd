// Captured pages: a page's content turned into a form XObject that other
// pages draw, scaled and turned, as often as they like.
#include <array>

#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelNameTree.h"
#include "core/ZarvelUtils.h"

namespace zarvel {

namespace {

#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kCapture##Name = Value;
#include "api/codes/ZarvelCaptureBoxes.inc"
#undef ZARVEL_CODE

// The decoded text of every content stream of the page, in order.
std::string PageContentText(TPDFDictionary& page) {
  TPDFObject* contents = Resolved(page.GetValue("Contents"));
  if (auto* stream = As<TPDFStream>(contents)) return stream->GetDecodedData();
  std::string text;
  if (auto* array = As<TPDFArray>(contents)) {
    for (TPDFObject* item : array->Items()) {
      if (auto* stream = As<TPDFStream>(Resolved(item))) {
        if (!text.empty()) text += '\n';
        text += stream->GetDecodedData();
      }
    }
  }
  return text;
}

}  // namespace

int32_t TPDFDocument::CapturePage(int32_t boxChoice) {
  TPDFDictionary* page = fPageTree ? fPageTree->CurrentPage() : nullptr;
  if (!page) return 0;
  auto* box = boxChoice == kCaptureCropBox ? As<TPDFArray>(FindInheritedPageKey(page, "CropBox")) : nullptr;
  if (!box) box = As<TPDFArray>(FindInheritedPageKey(page, "MediaBox"));
  const TPDFRectangle rect(box);
  // A box without width or height could only be placed by dividing by zero.
  if (!rect.IsValid() || rect.Width() == 0 || rect.Height() == 0) return 0;
  // The id first: without one the caller could never draw the form, so the
  // page must keep its content.
  auto record = std::make_unique<TPDFCapturedPage>();
  const int32_t id = ObjectHandles().Register(THandleKind::CapturedPage, this, record.get());
  if (id == 0) return 0;
  // Should anything below throw, the id must not outlive its record.
  struct TIdGuard {
    int32_t Id;
    bool Kept = false;
    ~TIdGuard() {
      if (!Kept) ObjectHandles().Unregister(Id);
    }
  } guard{id};

  ++ResourceCounter;
  std::string name = "ZarvelXO" + NewUniqueId();
  fPageTree->WritePendingContent();
  fPageTree->CombineLayers();
  fPageTree->CopyInheritedAttributes();
  TPDFStream* form = fStore->NewStream(PageContentText(*page), true);
  page->Remove("Contents");
  TPDFDictionary* dictionary = form->Dictionary();
  dictionary->SetValue("Type", fStore->GetName("XObject"));
  dictionary->SetValue("Subtype", fStore->GetName("Form"));
  dictionary->SetValue("FormType", fStore->NewNumeric(1));
  dictionary->SetValue("BBox", fStore->ParseObject(box->Text()));
  if (TPDFObject* resources = page->GetValue("Resources")) {
    dictionary->SetValue("Resources", resources);
  } else {
    TPDFDictionary* procSets = fStore->NewDictionary();
    procSets->SetValue("ProcSet", fStore->ParseObject("[ /PDF /Text /ImageB /ImageC /ImageI ]"));
    dictionary->SetValue("Resources", procSets);
  }
  if (TPDFObject* group = page->GetValue("Group")) dictionary->SetValue("Group", fStore->ParseObject(group->Text()));
  TPDFIndRef* ref = NewObjectRef(form);

  *record = TPDFCapturedPage{
      ref->RefNumber(), ref->RefGeneration(), std::move(name), rect.Width(), rect.Height(), rect.Left(), rect.Bottom()};
  fCapturedPages.push_back(std::move(record));
  guard.Kept = true;
  return id;
}

const TPDFCapturedPage* TPDFDocument::FindCapturedPage(int32_t id) const {
  return ObjectHandles().Find<TPDFCapturedPage>(id, THandleKind::CapturedPage, this);
}

}  // namespace zarvel
