// The page-text operations.
#include "render/text/ZarvelPageText.h"

#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelReadRelease.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/text/ZarvelContentStreamProcessor.h"
#include "render/text/ZarvelExtractor.h"
#include "render/text/ZarvelPageBounds.h"
#include "render/interpret/ZarvelOptionalContentRule.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/text/ZarvelTextFunnel.h"
#include "render/text/ZarvelTextDevice.h"

namespace zarvel {

namespace {

constexpr int32_t kMaxParentDepth = 64;

void AppendStream(std::string& joined, TPDFObject* value) {
  // The space goes in even when the item is no stream, so the last token of one stream never runs
  // into the first of the next: "... Tj" and "ET" join as " ... Tj ET".
  joined += ' ';
  if (const auto* stream = ResolvedAs<TPDFStream>(value)) joined += stream->GetDecodedData();
}

}  // namespace

std::string JoinedPageContent(TPDFDictionary* page) {
  std::string joined;
  if (!page) return joined;
  // Contents may be a single stream or an array of them; a missing entry leaves the result empty.
  TPDFObject* contents = Resolved(page->GetValue("Contents"));
  if (const auto* array = As<TPDFArray>(contents)) {
    for (TPDFObject* item : array->Items()) AppendStream(joined, item);
  } else if (contents) {
    AppendStream(joined, contents);
  }
  return joined;
}

TPDFDictionary* FindPageResources(TPDFDictionary* page) {
  // The nearest dictionary that has a Resources key decides, even when its value resolves to no
  // dictionary: nullptr then comes back without looking further up. At most 64 levels are climbed,
  // so a cycle of Parent links ends with nullptr.
  for (int32_t depth = 0; page && depth < kMaxParentDepth; ++depth) {
    if (TPDFObject* value = page->GetValue("Resources")) return ResolvedAs<TPDFDictionary>(value);
    page = ResolvedAs<TPDFDictionary>(page->GetValue("Parent"));
  }
  return nullptr;
}

TPageTextFonts::TPageTextFonts() = default;
TPageTextFonts::~TPageTextFonts() = default;

TPDFFontCollection& TPageTextFonts::For(TPDFDictionary* resources) {
  auto* fonts = ResolvedAs<TPDFDictionary>(resources ? resources->GetValue("Font") : nullptr);
  std::vector<std::pair<int32_t, const TPDFObject*>> entries;
  // A collection is stale when none exists yet or when a font number seen on an earlier page now
  // resolves to another object.
  bool stale = !Fonts;
  for (int32_t i = 0; fonts && i < fonts->Count(); ++i) {
    auto* reference = As<TPDFIndRef>(fonts->GetPair(i).Value);
    // Direct font dictionaries carry no number, so they are never compared.
    if (!reference) continue;
    const TPDFObject* target = Resolved(reference);
    const auto seen = Seen.find(reference->RefNumber());
    if (seen != Seen.end() && seen->second != target) stale = true;
    entries.emplace_back(reference->RefNumber(), target);
  }
  // The fresh collection loads font programs as the per-call one in GetPageText does, and the old
  // numbers are forgotten with it.
  if (stale) {
    Fonts = std::make_unique<TPDFFontCollection>();
    Fonts->LoadFontPrograms = true;
    Seen.clear();
  }
  // Recorded after any reset, so the map then holds only numbers this page's fonts named after the
  // fresh start.
  for (const auto& [number, target] : entries) Seen[number] = target;
  return *Fonts;
}

void KeepFonts(const TPDFFontCollection& fonts, TPDFReadRelease& release) {
  for (const auto& font : fonts.Fonts) {
    if (font->ObjectNumber <= 0) release.KeepAll();
    release.Keep(font->ObjectNumber);
  }
}

std::u16string GetPageText(TPDFPageTree& tree, int32_t mode, TPDFTextFunnel* funnel, TPageTextFonts* cache) {
  TPDFDictionary* page = tree.CurrentPage();
  // Modes outside 0 to 4 return before any pending content is written.
  if (!page || mode < 0 || mode > 4) return {};
  // What was drawn since the page was selected is read too.
  tree.WritePendingContent();
  // Opened after the page was found: the tree holds the page.
  TPDFReadRelease release(tree.Document);
  TPDFDictionary* resources = FindPageResources(page);
  TPDFFontCollection ownFonts;
  // Fonts without a map of their own take the text of their codes from the
  // encoding inside their program.
  ownFonts.LoadFontPrograms = true;
  // Without a cache the collection is local and its fonts go when the call returns.
  TPDFFontCollection& fonts = cache ? cache->For(resources) : ownFonts;
  std::u16string text = GetPageDictionaryText(page, resources, mode, funnel, fonts, {},
                                              tree.Document ? tree.Document->FindRoot() : nullptr);
  if (cache) {
    // The dictionaries named there are compared by address on the next page.
    for (const auto& [number, font] : cache->Seen) release.Keep(number);
    // The fonts stay read after Close, since the cached collection outlives this page.
    KeepFonts(fonts, release);
  }
  release.Close();
  return text;
}

std::u16string GetPageDictionaryText(TPDFDictionary* page, TPDFDictionary* resources, int32_t mode,
                                     TPDFTextFunnel* funnel, TPDFFontCollection& fonts,
                                     const TResolveReferenceEvent& resolve, TPDFDictionary* catalog) {
  // Checked again because this function is also called directly.
  if (!page || mode < 0 || mode > 4) return {};
  // Modes 3 and 4 render the page; with no funnel given, a local one gathers the text, which is
  // copied out before it goes.
  if (mode >= 3) {
    TPDFRenderer renderer(&fonts);
    renderer.PageDictionary = page;
    renderer.OnResolveReference = resolve;
    renderer.UseOptionalContentOf(catalog);
    TPDFTextFunnel ownFunnel;
    TPDFTextDevice device(funnel ? *funnel : ownFunnel);
    // The same media-box bounds as the extractor path, so glyphs wholly off the page drop in every
    // mode.
    device.SetPageBounds(PageTextBounds(page, resolve));
    renderer.RenderPage(device);
    return device.Funnel().GetText();
  }
  const std::string content = JoinedPageContent(page);
  TPDFOptionalContentRule optionalContent;
  // Without a catalog the rule reads its defaults from nullptr.
  optionalContent.ReadDefaults(catalog ? catalog->GetValue("OCProperties") : nullptr, resolve);
  TPDFExtractor extractor(resources, &fonts);
  extractor.Bounds = PageTextBounds(page, resolve);
  extractor.OptionalContent = &optionalContent;
  // Mode 1 reads as plain text, like mode 0.
  return extractor.Extract(content, mode == 2 ? TPDFExtractor::kRecords : TPDFExtractor::kPlainText);
}

bool SplitPageText(TPDFPageTree& tree, int32_t mode) {
  TPDFDictionary* page = tree.CurrentPage();
  // The layers are combined first, so the splitter reads the page's content as one whole.
  if (!page || !tree.CombineLayers()) return false;
  TPDFContentStreamTextSplitter splitter(mode);
  splitter.Resources = FindPageResources(page);
  // One pass fills both TextContent and GraphicsContent.
  splitter.Process(tree.GetLayerContent());
  // The text layer is made first: when no layer can be added the joined
  // content stays whole rather than losing its text.
  const int32_t textLayer = tree.NewLayer();
  // Zero means no layer was added; the combined content is left unchanged.
  if (textLayer == 0) return false;
  tree.SetPageContent(splitter.TextContent);
  // Layer 1 takes the graphics, then the text layer is selected again before CompressContent.
  tree.SelectLayer(1);
  tree.SetPageContent(splitter.GraphicsContent);
  tree.SelectLayer(textLayer);
  tree.CompressContent();
  return true;
}

}  // namespace zarvel
