/*
 * Tests the layers of page content, where each layer is one stream of the page's /Contents and
 * drawing goes through the tree's painter. The painter holds its output until something reads the
 * layer, counts layers, saves, or changes the document. Streams the tree made carry /LC "oKZV".
 * Drawing lands only in a layer that is marked, unfiltered and not shared; otherwise a new layer
 * is put after it, and foreign content is wrapped between q and Q layers. Cloned pages are built
 * by hand so that two pages name the same streams, and the tests check that the other page's
 * stream stays unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

// A new one-page document and its page tree.
struct TNewDocument {
  // The new document has one page with one layer, which several tests assert before going on.
  TNewDocument() {
    EXPECT_TRUE(Document.NewDocument());
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
  }
  TPDFDictionary* Page(int32_t n) { return Tree->GetPage(n); }
  // Text of page n's own /Contents value, or empty when the page has none; a newly selected page
  // starts without one.
  std::string ContentsText(int32_t n) {
    TPDFObject* contents = Page(n)->GetValue("Contents");
    return contents ? contents->Text() : std::string();
  }
  // Adds a page that is a copy of page 1, so both /Contents name the same
  // streams (as a cloned page does).
  void AddClonedPage() {
    TPDFStructure& store = Document.Store();
    // Page 1 is reparsed from its text, so the copy's /Contents names the same stream objects and
    // its /Parent is the same root. OnGetObjectNumber then gives the copy an object number of its
    // own.
    auto* copy = As<TPDFDictionary>(store.ParseObject(Page(1)->Text()));
    ASSERT_NE(copy, nullptr);
    int32_t number = 0;
    int32_t generation = 0;
    store.OnGetObjectNumber(copy, number, generation);
    // The root's kids and /Count are changed directly, not through the tree, so the page cache is
    // cleared for page 2 to be found.
    Tree->RootKids()->Add(store.NewIndRef(number, generation));
    Tree->SetRootCount(2);
    Tree->ClearPageCache();
  }

  TPDFDocument Document{MakePageTree};
  TPDFPageTree* Tree = nullptr;
};

// Stream behind the last /Contents entry, or null when /Contents is not a nonempty array or that
// entry does not resolve to a stream.
TPDFStream* LastContentStream(TPDFDictionary* page) {
  auto* contents = page->GetValueAs<TPDFArray>("Contents");
  if (!contents || contents->Count() == 0) return nullptr;
  auto* ref = As<TPDFIndRef>(contents->GetItem(contents->Count() - 1));
  return ref ? As<TPDFStream>(ref->Resolve()) : nullptr;
}

TEST(PageLayers, DrawingLandsInTheSelectedLayerAndSurvivesReload) {
  TNewDocument doc;
  doc.Tree->SelectPage(1);
  // Only looking at a page leaves its /Contents alone.
  EXPECT_EQ(doc.ContentsText(1), "");
  TPDFPainter& painter = doc.Tree->Painter();
  painter.SetFillColor(1, 0, 0);
  // The box is written as "100 680 50 20 re": the y given is the box's top, and the y stored is
  // that y minus the height (700 - 20 = 680).
  ASSERT_TRUE(painter.DrawBox(100, 700, 50, 20, true, false));
  // One drawing on a new page makes one marked, editable layer, whose text is exactly what the
  // painter holds.
  EXPECT_EQ(doc.Tree->LayerCount(), 1);
  EXPECT_TRUE(doc.Tree->LayerSafe());
  EXPECT_TRUE(doc.Tree->LayerEditable());
  EXPECT_EQ(doc.Tree->GetLayerContent(), painter.GetContent());

  std::string saved;
  ASSERT_TRUE(doc.Document.SaveToString(saved));
  TPDFDocument reloaded(MakePageTree);
  ASSERT_TRUE(reloaded.LoadFromString(saved));
  auto* tree = dynamic_cast<TPDFPageTree*>(reloaded.PageTree());
  TPDFStream* layer = LastContentStream(tree->GetPage(1));
  ASSERT_NE(layer, nullptr);
  const std::string text = layer->GetDecodedData();
  EXPECT_NE(text.find("1 0 0 rg\n"), std::string::npos) << text;
  EXPECT_NE(text.find("100 680 50 20 re\nf\n"), std::string::npos) << text;
  // The layer made by the tree keeps its /LC mark through save and reload.
  EXPECT_EQ(layer->Dictionary()->GetText("LC"), "oKZV");

  // Selected again, the page draws on after what it holds, in the same layer.
  tree->SelectPage(1);
  ASSERT_TRUE(tree->Painter().DrawLine(0, 0, 10, 10));
  EXPECT_EQ(tree->LayerCount(), 1);
  const std::string after = tree->GetLayerContent();
  // rfind with position 0 checks that the new text begins with the reloaded text.
  EXPECT_EQ(after.rfind(text, 0), 0u) << after;
  EXPECT_NE(after.find("0 0 m 10 10 l S\n", text.size()), std::string::npos) << after;
}

TEST(PageLayers, LargeLastLayerGetsANewLayerAfterIt) {
  struct TCase {
    size_t Size;
    bool Keep;
    int32_t Layers;
  };
  // The cases sit on a 500000-byte limit. A last layer of exactly 500000 bytes is drawn into; one
  // byte more gets a new layer, unless SetKeepLargeLayer is set.
  const TCase cases[] = {{500000, false, 1}, {500001, false, 2}, {500001, true, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Size);
    TNewDocument doc;
    ASSERT_EQ(doc.Tree->LayerCount(), 1);
    doc.Tree->SetLayerContent(std::string(c.Size, '%'));
    doc.Tree->SetKeepLargeLayer(c.Keep);
    doc.Tree->SelectPage(1);
    ASSERT_TRUE(doc.Tree->Painter().DrawLine(0, 0, 1, 1));
    EXPECT_EQ(doc.Tree->LayerCount(), c.Layers);
    // Layer 1 grows past its starting size only when the drawing went into it.
    EXPECT_EQ(doc.Tree->Layer(1)->Data().size() > c.Size, c.Layers == 1);
  }
}

TEST(PageLayers, UnmarkedLastStreamIsDrawnIntoOnlyWithUnsafeLayers) {
  for (bool unsafe : {false, true}) {
    SCOPED_TRACE(unsafe);
    TNewDocument doc;
    ASSERT_EQ(doc.Tree->LayerCount(), 1);
    // Without /LC the only stream no longer counts as one the tree made.
    doc.Tree->Layer(1)->Dictionary()->Remove("LC");
    doc.Tree->SetLayerContent("0 0 m 5 5 l S");
    doc.Tree->SetUseUnsafeLayers(unsafe);
    doc.Tree->SelectPage(1);
    ASSERT_TRUE(doc.Tree->Painter().DrawLine(1, 2, 3, 4));
    // Without unsafe layers the foreign content is put between q and Q and
    // the drawing goes into a layer of its own after them.
    EXPECT_EQ(doc.Tree->LayerCount(), unsafe ? 1 : 4);
    // Without unsafe layers the foreign stream becomes layer 2, between the "q\n" of layer 1 and
    // the "\nQ\n" of layer 3.
    const std::string original = doc.Tree->Layer(unsafe ? 1 : 2)->GetDecodedData();
    EXPECT_EQ(original.rfind("0 0 m 5 5 l S", 0), 0u) << original;
    EXPECT_EQ(original.find("1 2 m") != std::string::npos, unsafe) << original;
    if (!unsafe) {
      EXPECT_EQ(doc.Tree->Layer(1)->GetDecodedData(), "q\n");
      EXPECT_EQ(doc.Tree->Layer(3)->GetDecodedData(), "\nQ\n");
      EXPECT_NE(doc.Tree->Layer(4)->GetDecodedData().find("1 2 m"), std::string::npos);
    }
  }
}

TEST(PageLayers, FilteredLayerIsNeverOverwrittenByDrawing) {
  TNewDocument doc;
  TPDFPageTree& tree = *doc.Tree;
  ASSERT_EQ(tree.LayerCount(), 1);
  TPDFStream* filtered = tree.Layer(1);
  // Layer 1 gets encoded bytes and a filter chain, which makes it not editable; its raw bytes must
  // come through unchanged.
  filtered->SetRawData("GhVa:~>");
  filtered->Dictionary()->SetValue("Filter", doc.Document.Store().ParseObject("[/ASCII85Decode /FlateDecode]"));
  ASSERT_EQ(tree.NewLayer(), 2);
  ASSERT_TRUE(tree.Painter().DrawLine(0, 0, 1, 1));
  const std::string second = tree.Layer(2)->GetDecodedData();

  tree.SelectLayer(1);
  EXPECT_EQ(tree.SelectedLayer(), 1);
  EXPECT_FALSE(tree.LayerEditable());
  EXPECT_EQ(tree.Painter().GetContent(), second);  // the painter keeps what it held
  tree.Painter().SetFillColor(0, 0, 1);
  // Drawing while the filtered layer is selected inserts a new layer right after it and selects
  // that layer. The layer drawn before moves from 2 to 3, and this box is stored as "1 -2 3 4 re"
  // (2 - 4 = -2).
  ASSERT_TRUE(tree.Painter().DrawBox(1, 2, 3, 4, true, false));

  EXPECT_EQ(filtered->Data(), "GhVa:~>");
  ASSERT_EQ(tree.LayerCount(), 3);
  EXPECT_EQ(tree.Layer(1), filtered);
  EXPECT_EQ(tree.SelectedLayer(), 2);
  EXPECT_TRUE(tree.LayerEditable());
  const std::string inserted = tree.Layer(2)->GetDecodedData();
  // The inserted layer holds only the new box, not the line drawn earlier, which stays alone in
  // layer 3.
  EXPECT_EQ(inserted.find("0 0 m"), std::string::npos) << inserted;
  EXPECT_NE(inserted.find("0 0 1 rg\n"), std::string::npos) << inserted;
  EXPECT_NE(inserted.find("1 -2 3 4 re\nf\n"), std::string::npos) << inserted;
  EXPECT_EQ(tree.Layer(3)->GetDecodedData(), second);
}

TEST(PageLayers, DeleteAndCombineLeaveStreamsOfClonedPages) {
  TNewDocument doc;
  TPDFPageTree& tree = *doc.Tree;
  ASSERT_EQ(tree.LayerCount(), 1);
  tree.SetLayerContent("0 0 m 9 9 l S");
  TPDFStream* shared = tree.Layer(1);
  doc.AddClonedPage();
  ASSERT_EQ(doc.ContentsText(1), doc.ContentsText(2));

  tree.SelectPage(1);
  // The shared last layer is never drawn into: the page gets a layer of its own.
  ASSERT_EQ(tree.LayerCount(), 2);
  EXPECT_EQ(tree.SelectedLayer(), 2);
  tree.SetLayerContent("1 w");
  tree.SelectLayer(1);
  // Combining from layer 1 writes both layers into a new stream wrapped in q and Q. The shared
  // stream keeps its text, and page 2 still names it as its last stream.
  ASSERT_TRUE(tree.CombineLayers());
  EXPECT_EQ(shared->GetDecodedData(), "0 0 m 9 9 l S");
  EXPECT_EQ(tree.GetLayerContent(), "q\n 0 0 m 9 9 l S 1 w\nQ\n");
  EXPECT_NE(tree.Layer(1), shared);
  EXPECT_EQ(LastContentStream(doc.Page(2)), shared);

  // The second page's only layer is shared no longer: deleting it empties it.
  tree.SelectPage(2);
  // A second layer is added first, so deleting layer 1 still leaves the page one layer.
  ASSERT_EQ(tree.NewLayer(), 2);
  tree.SelectLayer(1);
  ASSERT_TRUE(tree.DeleteLayer());
  EXPECT_EQ(shared->Data(), "");
  EXPECT_EQ(tree.LayerCount(), 1);
}

TEST(PageLayers, DeletingASharedLayerOnlyRemovesItFromThisPage) {
  TNewDocument doc;
  TPDFPageTree& tree = *doc.Tree;
  ASSERT_EQ(tree.LayerCount(), 1);
  tree.SetLayerContent("0 0 m 9 9 l S");
  TPDFStream* shared = tree.Layer(1);
  doc.AddClonedPage();
  tree.SelectPage(1);
  ASSERT_EQ(tree.LayerCount(), 2);
  tree.SetLayerContent("2 w");
  tree.SelectLayer(1);
  // Deleting the shared layer removes it from page 1's /Contents only; its data and /LC mark stay
  // as they were for page 2.
  ASSERT_TRUE(tree.DeleteLayer());
  EXPECT_EQ(shared->GetDecodedData(), "0 0 m 9 9 l S");
  EXPECT_EQ(shared->Dictionary()->GetText("LC"), "oKZV");
  ASSERT_EQ(tree.LayerCount(), 1);
  EXPECT_EQ(tree.GetLayerContent(), "2 w");
  // After the delete the painter holds the remaining layer's text followed by " \n".
  EXPECT_EQ(tree.Painter().GetContent(), "2 w \n");
  EXPECT_EQ(LastContentStream(doc.Page(2)), shared);
}

TEST(PageLayers, UnresolvableContentsReferencesAreKept) {
  for (bool inArray : {false, true}) {
    SCOPED_TRACE(inArray);
    TNewDocument doc;
    TPDFStructure& store = doc.Document.Store();
    // /Contents names object 999, which the document does not hold, either directly or inside an
    // array.
    TPDFObject* missing = inArray ? store.ParseObject("[999 0 R]") : store.NewIndRef(999, 0);
    doc.Page(1)->SetValue("Contents", missing);
    doc.Tree->SelectPage(1);
    ASSERT_TRUE(doc.Tree->Painter().DrawLine(0, 0, 1, 1));
    ASSERT_EQ(doc.Tree->LayerCount(), 4);  // q, the missing stream, Q, ours
    // The unresolvable entry has no stream, yet its reference stays in /Contents and in the saved
    // file.
    EXPECT_EQ(doc.Tree->Layer(2), nullptr);
    EXPECT_NE(doc.ContentsText(1).find(" 999 0 R "), std::string::npos) << doc.ContentsText(1);
    std::string saved;
    ASSERT_TRUE(doc.Document.SaveToString(saved));
    EXPECT_NE(saved.find(" 999 0 R "), std::string::npos);
  }
}

TEST(PageLayers, MoveCompressAndSafety) {
  TNewDocument doc;
  TPDFPageTree& tree = *doc.Tree;
  ASSERT_EQ(tree.LayerCount(), 1);
  tree.SetLayerContent("1 w");
  tree.Layer(1)->Dictionary()->Remove("LC");
  ASSERT_EQ(tree.NewLayer(), 2);
  tree.SetLayerContent("2 w");
  // A layer index of 0, or one past the count, makes the move fail.
  EXPECT_FALSE(tree.MoveLayer(0, 1));
  EXPECT_FALSE(tree.MoveLayer(1, 3));
  ASSERT_TRUE(tree.MoveLayer(2, 1));
  // The unmarked layer is last now, so selecting the page adds one after it.
  ASSERT_EQ(tree.LayerCount(), 3);
  EXPECT_EQ(tree.Layer(1)->GetDecodedData(), "2 w");
  EXPECT_EQ(tree.Layer(2)->GetDecodedData(), "1 w");
  // Only the layer that lost its /LC mark is reported unsafe.
  tree.SelectLayer(2);
  EXPECT_FALSE(tree.LayerSafe());
  tree.SelectLayer(1);
  EXPECT_TRUE(tree.LayerSafe());

  // Compressing sets FlateDecode on every layer, yet the text still decodes and the layer stays
  // editable. Its painter content is the text followed by " \n".
  tree.CompressContent();
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(tree.Layer(i)->Dictionary()->GetText("Filter"), "FlateDecode");
  EXPECT_EQ(tree.Layer(2)->GetDecodedData(), "1 w");
  tree.SelectLayer(2);
  EXPECT_TRUE(tree.LayerEditable());
  EXPECT_EQ(tree.Painter().GetContent(), "1 w \n");
}

// The stream behind element `index` (0-based) of the page's /Contents, read
// without going through the tree (which would write pending drawing first).
TPDFStream* RawContentStream(TPDFDictionary* page, int32_t index) {
  auto* contents = page->GetValueAs<TPDFArray>("Contents");
  auto* ref = contents ? As<TPDFIndRef>(contents->GetItem(index)) : nullptr;
  return ref ? As<TPDFStream>(ref->Resolve()) : nullptr;
}

// Drawing is held by the painter until something needs the stream; every one
// of those readers finds all of it there.
TEST(PageLayers, DrawingIsWrittenWhenSomethingNeedsIt) {
  struct TCase {
    const char* Name;
    void (*Trigger)(TNewDocument& doc);
  };
  // Each trigger is an operation that must first write the painter's pending drawing into the
  // layer stream.
  const TCase cases[] = {
      {"layer text", [](TNewDocument& doc) { doc.Tree->GetLayerContent(); }},
      {"layer count", [](TNewDocument& doc) { doc.Tree->LayerCount(); }},
      {"page selected", [](TNewDocument& doc) { doc.Tree->SelectPage(1); }},
      {"new layer", [](TNewDocument& doc) { doc.Tree->NewLayer(); }},
      {"compress", [](TNewDocument& doc) { doc.Tree->CompressContent(); }},
      {"save", [](TNewDocument& doc) {
         std::string saved;
         doc.Document.SaveToString(saved);
       }},
      {"object removed", [](TNewDocument& doc) {
         // A new object is made and removed at once, so removing any object counts as a trigger.
         doc.Document.RemoveIndObj(doc.Document.NewObjectRef(nullptr)->RefNumber(), 0);
       }},
      {"document encrypted", [](TNewDocument& doc) { doc.Document.Encrypt("o", "", 1, 0xFF, 0xFF); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNewDocument doc;
    TPDFPainter& painter = doc.Tree->Painter();
    ASSERT_TRUE(painter.DrawLine(1, 2, 3, 4));
    ASSERT_TRUE(painter.DrawLine(5, 6, 7, 8));
    // The stream is read past the tree, so it is still empty while the drawing is pending.
    TPDFStream* layer = RawContentStream(doc.Page(1), 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(doc.Tree->ContentPending());
    EXPECT_EQ(layer->Data(), "");
    c.Trigger(doc);
    EXPECT_FALSE(doc.Tree->ContentPending());
    doc.Document.EditObjectAndReferences(layer->ObjectNumber(), 0);
    const std::string text = layer->GetDecodedData();
    const size_t first = text.find("1 2 m 3 4 l S\n");
    ASSERT_NE(first, std::string::npos) << text;
    // Both lines must be present, and in the order they were drawn.
    EXPECT_NE(text.find("5 6 m 7 8 l S\n", first), std::string::npos) << text;
  }
}

// A stream that two pages show (a cloned page) is never drawn into or
// rewritten for one of them; the other page keeps showing what it showed.
TEST(PageLayers, SharedStreamsStayUnchangedForTheOtherPage) {
  TNewDocument doc;
  TPDFPageTree& tree = *doc.Tree;
  ASSERT_EQ(tree.LayerCount(), 1);
  tree.SetLayerContent("0 0 m 9 9 l S");
  TPDFStream* shared = tree.Layer(1);
  doc.AddClonedPage();
  // Page 2's /Contents text is kept to compare with after saving.
  const std::string page2Contents = doc.ContentsText(2);

  // Drawing on the last layer: it goes into a new layer of page 1.
  tree.SelectPage(1);
  ASSERT_TRUE(tree.Painter().DrawLine(1, 1, 2, 2));
  EXPECT_EQ(tree.LayerCount(), 2);
  // The new layer holds only the new line, not a copy of the shared text.
  EXPECT_EQ(tree.Layer(2)->GetDecodedData().find("0 0 m 9 9"), std::string::npos);
  EXPECT_NE(tree.Layer(2)->GetDecodedData().find("1 1 m 2 2 l S"), std::string::npos);

  // Selecting the shared layer and drawing: a layer is put after it.
  tree.SelectLayer(1);
  EXPECT_FALSE(tree.LayerEditable());
  ASSERT_TRUE(tree.Painter().DrawLine(3, 3, 4, 4));
  ASSERT_EQ(tree.LayerCount(), 3);
  EXPECT_EQ(tree.Layer(1), shared);
  EXPECT_NE(tree.Layer(2)->GetDecodedData().find("3 3 m 4 4 l S"), std::string::npos);

  // Replacing the shared layer's text gives page 1 a copy of its own.
  tree.SelectLayer(1);
  // SetPageContent on the shared layer puts a new marked stream in its place on page 1 only.
  tree.SetPageContent("0 0 m 5 5 l S");
  EXPECT_NE(tree.Layer(1), shared);
  EXPECT_EQ(tree.Layer(1)->Dictionary()->GetText("LC"), "oKZV");
  EXPECT_EQ(tree.GetLayerContent(), "0 0 m 5 5 l S");
  EXPECT_TRUE(tree.LayerEditable());
  ASSERT_TRUE(tree.Painter().DrawLine(6, 6, 7, 7));
  const std::string own = tree.GetLayerContent();
  EXPECT_EQ(own.rfind("0 0 m 5 5 l S ", 0), 0u) << own;
  EXPECT_NE(own.find("6 6 m 7 7 l S\n"), std::string::npos) << own;

  std::string saved;
  ASSERT_TRUE(doc.Document.SaveToString(saved));
  // After saving, the shared stream still holds its first text, and page 2's /Contents is
  // unchanged.
  EXPECT_EQ(shared->GetDecodedData(), "0 0 m 9 9 l S");
  EXPECT_EQ(doc.ContentsText(2), page2Contents);
  tree.SelectPage(2);
  EXPECT_EQ(LastContentStream(doc.Page(2)), shared);
}

}  // namespace
}  // namespace zarvel
