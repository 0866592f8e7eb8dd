// The content streams ("layers") of the current page and the painter's
// hand-back into the selected one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

constexpr std::string_view kLayerMark = "oKZV";

bool IsName(const TPDFObject* obj, std::string_view text) {
  const auto* name = As<TPDFName>(obj);
  return name && name->GetValue() == text;
}

// /LC as stored: the library's own streams carry the name oKZV there.
bool Marked(const TPDFStream& stream) {
  return stream.Dictionary() && IsName(stream.Dictionary()->GetValue("LC"), kLayerMark);
}

// /Filter as stored is FlateDecode alone (a name, or an array of just it).
bool FlateOnly(const TPDFObject* filter) {
  if (IsName(filter, "FlateDecode")) return true;
  const auto* array = As<TPDFArray>(filter);
  return array && array->Count() == 1 && IsName(array->GetItem(0), "FlateDecode");
}

bool DecodableFilterName(const TPDFObject* obj) {
  const auto* name = As<TPDFName>(obj);
  return name && IsStreamDataFilter(name->GetValue());
}

// Whether GetDecodedData undoes every filter of the stream: only then may
// its text be rewritten without losing what it holds.
bool FullyDecodable(const TPDFStream& stream) {
  const TPDFDictionary* dictionary = stream.Dictionary();
  TPDFObject* filter = dictionary ? dictionary->GetValue("Filter", true) : nullptr;
  if (!filter) return true;
  if (const auto* array = As<TPDFArray>(filter)) {
    return std::all_of(array->Items().begin(), array->Items().end(), [](TPDFObject* item) {
      item = Resolved(item);
      return DecodableFilterName(item);
    });
  }
  return DecodableFilterName(filter);
}

// Stores decoded text; the parameters of the filters it replaces would
// otherwise be applied to the new data by readers.
void StoreText(TPDFStream& stream, std::string_view text, bool compress) {
  if (TPDFDictionary* dictionary = stream.Dictionary()) {
    dictionary->DeleteKey("DecodeParms");
    dictionary->DeleteKey("DP");
  }
  stream.SetData(text, compress);
}

}  // namespace

// ---------------------------------------------------------------------------
// Making layers

TPDFIndRef* TPDFPageTree::NewIndirectStream(TPDFStream** stream) {
  if (!fStore || !fStore->OnGetObjectNumber) return nullptr;
  TPDFStream* fresh = fStore->NewStream("", false);
  int32_t number = 0;
  int32_t generation = 0;
  fStore->OnGetObjectNumber(fresh, number, generation);
  if (number <= 0) return nullptr;
  if (stream) *stream = fresh;
  return fStore->NewIndRef(number, generation);
}

TPDFIndRef* TPDFPageTree::NewMarkedLayer(TPDFStream** stream) {
  TPDFStream* fresh = nullptr;
  TPDFIndRef* ref = NewIndirectStream(&fresh);
  if (!ref) return nullptr;
  if (fresh->Dictionary()) fresh->Dictionary()->SetValue("LC", fStore->NewName(kLayerMark));
  if (stream) *stream = fresh;
  return ref;
}

// Content that the library did not write may leave the graphics state
// changed at its end (a transformation, a clip, a colour): before the first
// layer of ours is added to such a page, its content is put between "q" and
// "Q" streams, so that what is drawn lands where the caller's coordinates say.
void TPDFPageTree::WrapForeignContent(TPDFArray& contents) {
  for (int32_t i = 0; i < contents.Count(); ++i) {
    if (const TPDFStream* stream = ResolvedAs<TPDFStream>(contents.GetItem(i)); stream && Marked(*stream)) return;
  }
  if (contents.Count() == 0) return;
  TPDFStream* save = nullptr;
  TPDFStream* restore = nullptr;
  TPDFIndRef* saveRef = NewIndirectStream(&save);
  TPDFIndRef* restoreRef = NewIndirectStream(&restore);
  if (!saveRef || !restoreRef) return;
  save->SetData("q\n", false);
  restore->SetData("\nQ\n", false);
  contents.Insert(0, saveRef);
  contents.Add(restoreRef);
}

// ---------------------------------------------------------------------------
// Selecting a page

TPDFArray* TPDFPageTree::PrepareContentsArray() {
  TPDFObject* stored = fCurrentPage->GetValue("Contents");
  if (!stored) {
    TPDFIndRef* layer = NewMarkedLayer(nullptr);
    if (!layer) return nullptr;
    TPDFArray* contents = fStore->NewArray();
    contents->Add(layer);
    fCurrentPage->SetValue("Contents", contents);
    return contents;
  }
  if (auto* array = As<TPDFArray>(stored)) return array;
  auto* ref = As<TPDFIndRef>(stored);
  if (!ref) return nullptr;
  if (auto* array = As<TPDFArray>(ref->Resolve())) return array;
  // A single stream, or a reference that leads nowhere yet: either way the
  // reference itself is kept, as the first element of an array.
  TPDFArray* contents = fStore->NewArray();
  contents->Add(fStore->NewIndRef(ref->RefNumber(), ref->RefGeneration()));
  fCurrentPage->Remove("Contents");
  fCurrentPage->SetValue("Contents", contents);
  return contents;
}

bool TPDFPageTree::LastLayerUsable(TPDFArray& contents) const {
  if (contents.Count() == 0) return false;
  const TPDFStream* last = ResolvedAs<TPDFStream>(contents.GetItem(contents.Count() - 1));
  if (!last || !FullyDecodable(*last)) return false;
  if (!fUseUnsafeLayers && !Marked(*last)) return false;
  // Every drawing call rewrites the whole layer: a large one is left as it
  // is and drawing starts a new one.
  return fKeepLargeLayer || last->Data().size() <= kMaxDrawnLayerSize;
}

void TPDFPageTree::FillLayers(TPDFArray& contents) {
  fLayers.clear();
  fLayers.reserve(static_cast<size_t>(contents.Count()));
  for (int32_t i = 0; i < contents.Count(); ++i) {
    TPDFObject* item = contents.GetItem(i);
    if (TPDFStream* stream = ResolvedAs<TPDFStream>(item)) {
      fLayers.push_back(stream);
    } else if (As<TPDFIndRef>(item)) {
      // A reference that does not lead to a stream (its object may be missing
      // or not loaded) is kept: replacing it would lose it on save.
      fLayers.push_back(nullptr);
    } else {
      TPDFStream* empty = nullptr;
      TPDFIndRef* ref = NewIndirectStream(&empty);
      if (ref) contents.PutItem(i, ref);
      fLayers.push_back(empty);
    }
  }
}

void TPDFPageTree::LoadPainter(std::string_view text) {
  if (fStore) fPainter.SetPrecision(fStore->Decimals);
  // Reset hands the (empty) content to the owner: not to the new layer.
  fPainter.OwnerCallback = nullptr;
  fPainter.Reset();
  fPainter.OwnerCallback = [this](TPDFPainter& painter) { FlushPainter(painter); };
  fPainter.SetContent(text);
  fForeignContentLength = 0;
}

void TPDFPageTree::EnsureLayers() {
  if (fLayersLoaded || !fCurrentPage) return;
  fLayersLoaded = true;
  LoadLayers();
}

void TPDFPageTree::SyncLayers() {
  EnsureLayers();
  WritePendingContent();
}

const std::unordered_map<int32_t, int32_t>& TPDFPageTree::SharedCounts() {
  if (!fSharedCountsValid) {
    fSharedCounts = ContentReferenceCounts();
    fSharedCountsValid = true;
  }
  return fSharedCounts;
}

void TPDFPageTree::LoadLayers() {
  fLayers.clear();
  fSelectedLayer = 0;
  fLayerEditable = false;
  TPDFArray* contents = PrepareContentsArray();
  if (!contents) return;
  // The layers of an encrypted document are read in clear from here on: the
  // painter takes their text, and drawing appends to it.
  for (int32_t i = 1; i <= contents->Count(); ++i) BeginLayerEdit(i);
  // A stream that another page shows (a cloned page) would change there too.
  bool usable = LastLayerUsable(*contents) && !SharedLayer(contents->Count() - 1, SharedCounts());
  if (!usable) {
    WrapForeignContent(*contents);
    if (TPDFIndRef* layer = NewMarkedLayer(nullptr)) {
      contents->Add(layer);
      usable = true;
    }
  }
  FillLayers(*contents);
  if (fLayers.empty()) return;
  TPDFStream* last = fLayers.back();
  fSelectedLayer = LayerCount();
  fLayerEditable = usable && last != nullptr;
  std::string text = fLayerEditable ? last->GetDecodedData() : std::string();
  std::string_view drawn = fPainter.Content();
  // Keeps the layer's last operator apart from the first one drawn.
  if (!text.empty() && !drawn.empty() && std::string_view(" \t\r\n").find(text.back()) == std::string_view::npos)
    text += '\n';
  text += drawn;
  fPainter.SetContent(text);
  fForeignContentLength = fLayerEditable ? 0 : fPainter.Content().size();
}

int32_t TPDFPageTree::LayerCount() {
  SyncLayers();
  return static_cast<int32_t>(fLayers.size());
}

int32_t TPDFPageTree::SelectedLayer() {
  SyncLayers();
  return fSelectedLayer;
}

bool TPDFPageTree::LayerEditable() {
  SyncLayers();
  return fLayerEditable;
}

// ---------------------------------------------------------------------------
// The painter's hand-back

TPDFStream* TPDFPageTree::Layer(int32_t index) {
  if (index < 1 || index > LayerCount()) return nullptr;
  return fLayers[static_cast<size_t>(index) - 1];
}

TPDFStream* TPDFPageTree::UnsharedLayer(int32_t index) {
  TPDFStream* layer = Layer(index);
  if (!layer || !SharedLayer(index - 1, SharedCounts())) return layer;
  TPDFArray* contents = ContentsArray(false);
  TPDFStream* own = nullptr;
  TPDFIndRef* ref = contents ? NewIndirectStream(&own) : nullptr;
  if (!ref) return nullptr;
  // The copy keeps what the stream's dictionary says (its mark, for one);
  // the data is replaced by whoever asked, and with it the filters.
  if (const TPDFDictionary* source = layer->Dictionary(); source && own->Dictionary()) {
    // A copy through text, so that no value object is held by both.
    if (const auto* copy = As<TPDFDictionary>(fStore->ParseObject(source->Text())))
      own->Dictionary()->Assign(*copy);
    for (std::string_view key : {"Length", "Filter", "DecodeParms", "DP", "F", "FFilter", "FDecodeParms", "DL"})
      own->Dictionary()->Remove(key);
  }
  contents->PutItem(index - 1, ref);
  fLayers[static_cast<size_t>(index) - 1] = own;
  fSharedCountsValid = false;
  return own;
}

bool TPDFPageTree::InsertLayerAfterSelected() {
  TPDFArray* contents = ContentsArray(false);
  if (!contents || fSelectedLayer < 1 || fSelectedLayer > contents->Count()) return false;
  TPDFStream* stream = nullptr;
  TPDFIndRef* ref = NewMarkedLayer(&stream);
  if (!ref) return false;
  contents->Insert(fSelectedLayer, ref);
  fLayers.insert(fLayers.begin() + fSelectedLayer, stream);
  ++fSelectedLayer;
  fLayerEditable = true;
  return true;
}

// Called after every drawing operation: storing the whole text here would
// make drawing n shapes cost n times the page's text.
void TPDFPageTree::FlushPainter(TPDFPainter& /*painter*/) {
  EnsureLayers();
  fContentPending = true;
}

void TPDFPageTree::BeginLayerEdit(int32_t index) {
  if (!OnEditObject || !Document || Document->EncryptionStatus() == 0) return;
  TPDFArray* contents = ContentsArray(false);
  if (const auto* ref = contents ? As<TPDFIndRef>(contents->GetItem(index - 1)) : nullptr)
    OnEditObject(ref->RefNumber(), ref->RefGeneration());
}

void TPDFPageTree::WritePendingContent() {
  if (!fContentPending) return;
  fContentPending = false;
  if (fSelectedLayer < 1 || fSelectedLayer > static_cast<int32_t>(fLayers.size())) return;
  if (!fLayerEditable) {
    // The painter still holds the text of the layer selected before; only
    // what was drawn since belongs to the new layer.
    std::string_view content = fPainter.Content();
    if (content.size() <= fForeignContentLength) return;
    std::string drawn(content.substr(fForeignContentLength));
    if (!InsertLayerAfterSelected()) return;
    fPainter.SetContent(drawn);
    fForeignContentLength = 0;
  }
  if (TPDFStream* layer = fLayers[static_cast<size_t>(fSelectedLayer) - 1]) {
    BeginLayerEdit(fSelectedLayer);
    StoreText(*layer, fPainter.GetContent(), false);
  }
}

// ---------------------------------------------------------------------------
// Layer operations

TPDFArray* TPDFPageTree::ContentsArray(bool storedOnly) const {
  if (!fCurrentPage) return nullptr;
  TPDFObject* stored = fCurrentPage->GetValue("Contents");
  if (auto* array = As<TPDFArray>(stored)) return array;
  if (storedOnly) return nullptr;
  auto* ref = As<TPDFIndRef>(stored);
  return ref ? As<TPDFArray>(ref->Resolve()) : nullptr;
}

std::string TPDFPageTree::GetLayerContent() {
  SyncLayers();
  const TPDFStream* layer = Layer(fSelectedLayer);
  return layer ? layer->GetDecodedData() : std::string();
}

void TPDFPageTree::SetLayerContent(std::string_view text) {
  SyncLayers();
  if (TPDFStream* layer = UnsharedLayer(fSelectedLayer)) {
    BeginLayerEdit(fSelectedLayer);
    StoreText(*layer, text, false);
  }
}

void TPDFPageTree::SetPageContent(std::string_view text) {
  SetLayerContent(text);
  if (!Layer(fSelectedLayer)) return;
  fPainter.SetContent(text);
  fLayerEditable = true;
  fForeignContentLength = 0;
}

void TPDFPageTree::SelectLayer(int32_t index) {
  SyncLayers();
  if (fLayers.empty()) return;
  fSelectedLayer = std::clamp(index, 1, LayerCount());
  fLayerEditable = false;
  TPDFStream* layer = Layer(fSelectedLayer);
  // Drawing on a layer that other pages show too goes into a new one.
  if (layer && SharedLayer(fSelectedLayer - 1, SharedCounts())) layer = nullptr;
  if (layer && layer->Dictionary()) {
    TPDFObject* filter = layer->Dictionary()->GetValue("Filter");
    if (!filter || FlateOnly(filter)) {
      LoadPainter(filter ? layer->GetDecodedData() : layer->Data());
      fLayerEditable = true;
    }
  }
  if (!fLayerEditable) {
    fForeignContentLength = fPainter.Content().size();
    // The layer's state is unknown: whatever is drawn next sets its own.
    fPainter.InvalidateState();
  }
}

int32_t TPDFPageTree::NewLayer() {
  SyncLayers();
  TPDFArray* contents = ContentsArray(false);
  if (!contents) return 0;
  TPDFStream* stream = nullptr;
  TPDFIndRef* ref = NewMarkedLayer(&stream);
  if (!ref) return 0;
  contents->Add(ref);
  fLayers.push_back(stream);
  SelectLayer(LayerCount());
  return fSelectedLayer;
}

bool TPDFPageTree::MoveLayer(int32_t from, int32_t to) {
  if (from < 1 || from > LayerCount() || to < 1 || to > LayerCount()) return false;
  TPDFArray* contents = ContentsArray(false);
  if (!contents) return false;
  contents->Move(from - 1, to - 1);
  SelectPage(fCurrentPageNumber);
  return true;
}

// One walk over the whole tree (each node once, so a looping tree ends).
std::unordered_map<int32_t, int32_t> TPDFPageTree::ContentReferenceCounts() {
  std::unordered_map<int32_t, int32_t> counts;
  auto countRef = [&counts](TPDFObject* obj) {
    if (const auto* ref = As<TPDFIndRef>(obj)) ++counts[ref->RefNumber()];
  };
  std::unordered_set<const TPDFObject*> seen;
  std::vector<TPDFArray*> pending;
  if (TPDFArray* kids = RootKids()) pending.push_back(kids);
  while (!pending.empty()) {
    TPDFArray* kids = pending.back();
    pending.pop_back();
    for (TPDFObject* item : kids->Items()) {
      auto* node = As<TPDFDictionary>(As<TPDFIndRef>(item) ? As<TPDFIndRef>(item)->Resolve() : item);
      if (!node || !seen.insert(node).second) continue;
      if (auto* subKids = node->GetValueAs<TPDFArray>("Kids")) {
        if (seen.insert(subKids).second) pending.push_back(subKids);
        continue;
      }
      TPDFObject* contents = node->GetValue("Contents");
      countRef(contents);
      TPDFObject* resolved = As<TPDFIndRef>(contents) ? As<TPDFIndRef>(contents)->Resolve() : contents;
      if (auto* array = As<TPDFArray>(resolved)) {
        for (TPDFObject* element : array->Items()) countRef(element);
      }
    }
  }
  // The current page counts even when the tree does not reach it.
  if (fCurrentPage && !seen.contains(fCurrentPage)) {
    if (TPDFArray* contents = ContentsArray(false)) {
      for (TPDFObject* element : contents->Items()) countRef(element);
    }
  }
  return counts;
}

bool TPDFPageTree::SharedLayer(int32_t index, const std::unordered_map<int32_t, int32_t>& counts) const {
  TPDFArray* contents = ContentsArray(false);
  const auto* ref = contents ? As<TPDFIndRef>(contents->GetItem(index)) : nullptr;
  if (!ref) return false;
  auto found = counts.find(ref->RefNumber());
  return found != counts.end() && found->second > 1;
}

bool TPDFPageTree::DeleteLayer() {
  SyncLayers();
  TPDFArray* contents = ContentsArray(false);
  if (!contents || fSelectedLayer < 1 || fSelectedLayer > LayerCount() || contents->Count() != LayerCount())
    return false;
  const int32_t index = fSelectedLayer - 1;
  TPDFStream* layer = fLayers[static_cast<size_t>(index)];
  // A stream that another page (a cloned one) or another entry still shows
  // only leaves this /Contents.
  if (layer && !SharedLayer(index, ContentReferenceCounts())) {
    if (TPDFDictionary* dictionary = layer->Dictionary()) dictionary->ReleaseAll();
    layer->SetData("", false);
  }
  contents->Delete(index);
  fSharedCountsValid = false;
  fLayers.erase(fLayers.begin() + index);
  if (contents->Count() <= fSelectedLayer) fSelectedLayer = std::max(1, fSelectedLayer - 1);
  fLayerEditable = false;
  SelectLayer(fSelectedLayer);
  return true;
}

bool TPDFPageTree::CombineLayers() {
  SyncLayers();
  fKeepLargeLayer = true;
  TPDFArray* contents = ContentsArray(false);
  if (!contents || fLayers.empty() || contents->Count() != LayerCount()) return false;
  const auto counts = ContentReferenceCounts();
  TPDFStream* first = fLayers.front();
  TPDFIndRef* replacement = nullptr;
  if (!first || SharedLayer(0, counts)) {
    replacement = NewMarkedLayer(&first);
    if (!replacement) return false;
  }
  std::string joined;
  for (const TPDFStream* layer : fLayers) {
    joined += ' ';
    if (layer) joined += layer->GetDecodedData();
  }
  for (int32_t i = 0; i < LayerCount(); ++i) {
    TPDFStream* layer = fLayers[static_cast<size_t>(i)];
    if (layer && !SharedLayer(i, counts)) StoreText(*layer, "", false);
  }
  if (replacement) contents->PutItem(0, replacement);
  StoreText(*first, "q\n" + joined + "\nQ\n", false);
  if (first->Dictionary()) first->Dictionary()->SetValue("LC", fStore->NewName(kLayerMark));
  while (contents->Count() > 1) contents->Delete(contents->Count() - 1);
  fSharedCountsValid = false;
  fLayers.assign(1, first);
  // The painter must not hand a removed layer's text to the joined one.
  fSelectedLayer = 1;
  LoadPainter(first->Data());
  fLayerEditable = true;
  return true;
}

void TPDFPageTree::CompressContent() {
  WritePendingContent();
  std::vector<TPDFObject*> items;
  if (TPDFArray* contents = ContentsArray(false)) {
    items.assign(contents->Items().begin(), contents->Items().end());
  } else if (fCurrentPage) {
    items.push_back(fCurrentPage->GetValue("Contents"));
  }
  const bool encrypted = Document && OnEditObject && Document->EncryptionStatus() != 0;
  for (TPDFObject* item : items) {
    TPDFStream* layer = ResolvedAs<TPDFStream>(item);
    if (!layer || !layer->Dictionary()) continue;
    if (FlateOnly(layer->Dictionary()->GetValue("Filter"))) continue;
    // Data under a filter the library cannot undo would be destroyed by
    // compressing its still-encoded bytes as if they were text.
    if (!FullyDecodable(*layer)) continue;
    // An enciphered body must be held in clear before it is decoded.
    if (const auto* ref = As<TPDFIndRef>(item); ref && encrypted) OnEditObject(ref->RefNumber(), ref->RefGeneration());
    StoreText(*layer, layer->GetDecodedData(), true);
  }
}

bool TPDFPageTree::LayerSafe() {
  SyncLayers();
  const TPDFStream* layer = Layer(fSelectedLayer);
  return layer && Marked(*layer);
}

}  // namespace zarvel
