/*
 * Tests TPDFPageTree against page trees built in memory by TTreeFile, whose map of numbered
 * objects answers the store's resolver and logs every object number asked for, so a test can tell
 * which nodes a lookup opened. The helpers build flat and two-level trees of /Pages and /Page
 * dictionaries joined by /Kids, /Parent and /Count, each page tagged with its number under /N. The
 * tests cover lookup by page number and the state it leaves, the page cache, inherited attributes
 * and page size, the resource adders, and trees with cycles, extreme depth or huge counts.
 */
#include "content/ZarvelPageTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ZarvelDigest.h"
#include "core/ZarvelStructure.h"

namespace zarvel {
namespace {

// A document's objects without a file: numbered objects in a map, which the
// store's resolver answers from, and a record of what was resolved.
class TTreeFile {
public:
  // Every resolve is logged, hit or miss; only generation 0 is answered, so a reference with any
  // other generation resolves to nothing.
  TTreeFile() {
    store.OnResolve = [this](TPDFIndRef&, int32_t number, int32_t generation) -> TPDFObject* {
      resolved.push_back(number);
      auto found = objects.find(number);
      return found != objects.end() && generation == 0 ? found->second : nullptr;
    };
  }

  // Registers `obj` as an indirect object and returns a reference to it.
  TPDFIndRef* Add(TPDFObject* obj, bool numbered = true) {
    // Numbers are handed out from 1 upward, one per added object.
    int32_t number = fNext++;
    // With numbered false the object is still reachable under its number but does not carry it,
    // modelling an object without an object number of its own.
    if (numbered) obj->SetObjectNumber(number, 0);
    objects[number] = obj;
    return store.NewIndRef(number, 0);
  }
  // Ref uses the object's own number when it has one and otherwise searches the map by pointer; an
  // object that was never added gives nullptr.
  TPDFIndRef* Ref(const TPDFObject* obj) {
    if (obj->Numbered()) return store.NewIndRef(obj->ObjectNumber(), 0);
    for (const auto& [number, value] : objects)
      if (value == obj) return store.NewIndRef(number, 0);
    return nullptr;
  }

  // A /Type Page or Pages node with an empty /Kids for Pages; pages carry
  // their intended page number under /N so that tests can tell them apart.
  TPDFDictionary* Node(std::string_view type, int32_t n = 0) {
    auto* node = store.NewDictionary();
    node->SetValue("Type", store.NewName(type));
    // Pages nodes start with no kids and /Count 0; SetCount has to follow once kids are linked,
    // since nothing here keeps /Count up to date.
    if (type == "Pages") {
      node->SetValue("Kids", store.NewArray());
      node->SetValue("Count", store.NewNumeric(0));
    } else {
      node->SetValue("N", store.NewNumeric(n));
    }
    // Every node is registered, so Ref can always make a reference to it.
    Add(node);
    return node;
  }
  // Appends `child` to the /Kids of `parent` and points its /Parent back.
  void Link(TPDFDictionary* parent, TPDFDictionary* child) {
    // The parent must still have its /Kids array.
    parent->GetValueAs<TPDFArray>("Kids")->Add(Ref(child));
    child->SetValue("Parent", Ref(parent));
  }
  // Changes /Count in place, so the node must already hold a numeric /Count, which Node gives
  // every Pages node.
  static void SetCount(TPDFDictionary* node, double count) {
    node->GetValueAs<TPDFNumeric>("Count")->SetValue(count);
  }

  // Root whose /Kids holds one node per entry of `sizes`, each with that
  // many pages; page numbers run on across the nodes.
  TPDFDictionary* TwoLevel(const std::vector<int32_t>& sizes) {
    TPDFDictionary* root = Node("Pages");
    int32_t page = 0;
    // For sizes {3, 4} the first node holds pages 1 to 3, the second pages 4 to 7, and the root's
    // /Count ends at 7.
    for (int32_t size : sizes) {
      TPDFDictionary* node = Node("Pages");
      Link(root, node);
      for (int32_t i = 0; i < size; ++i) Link(node, Node("Page", ++page));
      SetCount(node, size);
    }
    SetCount(root, page);
    return root;
  }
  // The root lists pages 1 to `pages` directly, with no nodes in between.
  TPDFDictionary* Flat(int32_t pages) {
    TPDFDictionary* root = Node("Pages");
    for (int32_t i = 1; i <= pages; ++i) Link(root, Node("Page", i));
    SetCount(root, pages);
    return root;
  }

  // Creates every object of the tree; a tree built on them is expected to report this store.
  TPDFStructure store;
  std::map<int32_t, TPDFObject*> objects;
  // Object numbers in the order the resolver was asked for them; tests clear it just before the
  // lookup they measure.
  std::vector<int32_t> resolved;

private:
  // Next object number to hand out.
  int32_t fNext = 1;
};

// 0 for no page and -1 for a dictionary without /N, so neither can be mistaken for a real page
// number.
int32_t PageNumber(const TPDFDictionary* page) { return page ? page->GetInteger("N", -1) : 0; }

// Assumes the /Kids entry at `index` is a reference, as the helpers always make it.
TPDFDictionary* Child(TPDFDictionary* node, int32_t index) {
  auto* ref = As<TPDFIndRef>(node->GetValueAs<TPDFArray>("Kids")->GetItem(index));
  return As<TPDFDictionary>(ref->Resolve());
}

// ---------------------------------------------------------------------------
// Lookup

TEST(TPDFPageTree, ConstructionSelectsTheFirstPage) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(3);
  // No document is given; Store() is still expected to be the store that made the root.
  TPDFPageTree tree(nullptr, root);
  EXPECT_EQ(tree.Root(), root);
  EXPECT_EQ(tree.Store(), &file.store);
  // Page 1 is current right after construction, without a SelectPage call.
  EXPECT_EQ(tree.CurrentPageNumber(), 1);
  EXPECT_EQ(PageNumber(tree.CurrentPage()), 1);

  // A null root gives a tree in which every query returns zero or null.
  TPDFPageTree empty(nullptr, nullptr);
  EXPECT_EQ(empty.PageCount(), 0);
  EXPECT_EQ(empty.CurrentPageNumber(), 0);
  EXPECT_EQ(empty.CurrentPage(), nullptr);
  EXPECT_EQ(empty.GetPage(1), nullptr);
  EXPECT_EQ(empty.GetResources(), nullptr);
  EXPECT_EQ(empty.GetPageWidth(), 0);
}

TEST(TPDFPageTree, FlatTreeIsADirectIndex) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(5);
  TPDFPageTree tree(nullptr, root);
  TPDFArray* kids = tree.RootKids();
  for (int32_t n = 1; n <= 5; ++n) {
    // Cleared each round so only this lookup's resolves are counted.
    file.resolved.clear();
    EXPECT_EQ(PageNumber(tree.GetPage(n)), n);
    // One resolve means page n is read straight from /Kids entry n-1, without opening any earlier
    // sibling.
    EXPECT_EQ(file.resolved.size(), 1u) << "page " << n << " was walked to";
    EXPECT_EQ(tree.LookedUpRef(), kids->GetItem(n - 1));  // the element itself
    EXPECT_EQ(tree.LookedUpKids(), kids);
    EXPECT_EQ(tree.LookedUpParent(), root);
    // The looked-up number and generation are those of the reference held in /Kids.
    EXPECT_EQ(tree.LookedUpObjectNumber(), tree.LookedUpRef()->RefNumber());
    EXPECT_EQ(tree.LookedUpGeneration(), 0);
  }
  // Page numbers start at 1; 0 and one past /Count both give nullptr.
  EXPECT_EQ(tree.GetPage(0), nullptr);
  EXPECT_EQ(tree.GetPage(6), nullptr);
}

TEST(TPDFPageTree, TwoLevelTreeSkipsSubtreesByCount) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({3, 4});
  TPDFPageTree tree(nullptr, root);
  TPDFDictionary* second = Child(root, 1);
  // Object numbers of the first subtree's pages, to prove none of them is resolved.
  std::set<int32_t> firstPages;
  for (TPDFObject* item : Child(root, 0)->GetValueAs<TPDFArray>("Kids")->Items())
    firstPages.insert(As<TPDFIndRef>(item)->RefNumber());

  file.resolved.clear();
  // Page 5 minus the first subtree's /Count of 3 leaves 2, the entry at index 1 of the second
  // subtree.
  TPDFDictionary* page = tree.GetPage(5);
  EXPECT_EQ(PageNumber(page), 5);
  EXPECT_EQ(tree.LookedUpParent(), second);
  EXPECT_EQ(tree.LookedUpKids(), second->GetValueAs<TPDFArray>("Kids"));
  EXPECT_EQ(tree.LookedUpRef(), second->GetValueAs<TPDFArray>("Kids")->GetItem(1));
  for (int32_t number : file.resolved) EXPECT_EQ(firstPages.count(number), 0u) << "opened the first subtree";

  // Every page of both subtrees is found in order; 8 exceeds the root's /Count of 7.
  for (int32_t n = 1; n <= 7; ++n) EXPECT_EQ(PageNumber(tree.GetPage(n)), n);
  EXPECT_EQ(tree.GetPage(8), nullptr);
}

TEST(TPDFPageTree, MissingOrBadRootCountMeansNoPages) {
  struct TCase {
    const char* name;
    bool present;
    bool numeric;
    double value;
  };
  // Only a non-negative number counts; a negative /Count, a missing key and a name all mean zero
  // pages.
  const TCase cases[] = {
      {"negative", true, true, -3},
      {"missing", false, true, 0},
      {"a name", true, false, 0},
  };
  for (const TCase& c : cases) {
    TTreeFile file;
    TPDFDictionary* root = file.Flat(2);
    if (!c.present)
      root->Remove("Count");
    else if (!c.numeric)
      root->SetValue("Count", file.store.NewName("Two"));
    else
      TTreeFile::SetCount(root, c.value);
    TPDFPageTree tree(nullptr, root);
    EXPECT_EQ(tree.PageCount(), 0) << c.name;
    EXPECT_EQ(tree.GetPage(1), nullptr) << c.name;
    EXPECT_EQ(tree.CurrentPage(), nullptr) << c.name;
    EXPECT_EQ(tree.CurrentPageNumber(), 0) << c.name;
  }
}

TEST(TPDFPageTree, DirectDictionariesInKidsAreNotPages) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(2);
  // A direct /Type Page dictionary goes first and a number third in /Kids; neither is counted, so
  // pages 1 and 2 are still the referenced ones.
  auto* direct = file.store.NewDictionary();
  direct->SetValue("Type", file.store.NewName("Page"));
  root->GetValueAs<TPDFArray>("Kids")->Insert(0, direct);
  root->GetValueAs<TPDFArray>("Kids")->Insert(2, file.store.NewNumeric(9));
  TPDFPageTree tree(nullptr, root);
  EXPECT_EQ(PageNumber(tree.GetPage(1)), 1);
  EXPECT_EQ(PageNumber(tree.GetPage(2)), 2);

  // Raising /Count to 3 does not turn the direct dictionary into a page: there is still no third
  // page.
  TTreeFile::SetCount(root, 3);
  EXPECT_EQ(tree.GetPage(3), nullptr);
}

TEST(TPDFPageTree, TypelessAndBrokenEntriesAreSkipped) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(2);
  TPDFArray* kids = root->GetValueAs<TPDFArray>("Kids");
  // Three bad entries end up in front of the pages: a Pages node without /Kids that claims 5
  // pages, a reference to a missing object, and a dictionary without /Type.
  auto* typeless = file.store.NewDictionary();
  kids->Insert(0, file.Add(typeless));
  kids->Insert(0, file.store.NewIndRef(999, 0));  // resolves to nothing
  TPDFDictionary* leaf = file.Node("Pages");       // a node without /Kids
  leaf->Remove("Kids");
  TTreeFile::SetCount(leaf, 5);
  kids->Insert(0, file.Ref(leaf));
  TPDFPageTree tree(nullptr, root);
  // The node's claimed 5 pages are not counted, so page 1 is still the first real page.
  EXPECT_EQ(PageNumber(tree.GetPage(1)), 1);
  EXPECT_EQ(PageNumber(tree.GetPage(2)), 2);
}

TEST(TPDFPageTree, GetPageRefRestoresTheCurrentPage) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({3, 4});
  TPDFPageTree tree(nullptr, root);
  // Page 6 is index 2 of the second subtree, 6 minus its first sibling's 3 pages, less one.
  TPDFIndRef* ref = tree.GetPageRef(6);
  EXPECT_EQ(ref, Child(root, 1)->GetValueAs<TPDFArray>("Kids")->GetItem(2));
  // Afterwards the lookup state describes page 1, the current page, at index 0 of the first
  // subtree.
  EXPECT_EQ(tree.LookedUpParent(), Child(root, 0));
  EXPECT_EQ(tree.LookedUpRef(), Child(root, 0)->GetValueAs<TPDFArray>("Kids")->GetItem(0));
  EXPECT_EQ(tree.GetPageRef(8), nullptr);
  EXPECT_EQ(tree.GetPageRef(0), nullptr);
}

TEST(TPDFPageTree, SelectPageKeepsTheNumberOnFailure) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(3);
  TPDFPageTree tree(nullptr, root);
  tree.SelectPage(3);
  EXPECT_EQ(tree.CurrentPageNumber(), 3);
  tree.SelectPage(4);  // out of range: stays on page 3
  EXPECT_EQ(tree.CurrentPageNumber(), 3);
  EXPECT_EQ(PageNumber(tree.CurrentPage()), 3);

  // Page 3 comes from the cache even after its /Kids entry breaks.
  TPDFDictionary* third = tree.CurrentPage();
  // Selecting page 3 put it in the cache.
  ASSERT_EQ(tree.CachedPage(3), third);
  // With /Kids entry 2 replaced by null, only the cache can still produce page 3.
  root->GetValueAs<TPDFArray>("Kids")->PutItem(2, file.store.NewNull());
  tree.SelectPage(2);
  tree.SelectPage(3);
  EXPECT_EQ(tree.CurrentPage(), third);

  tree.SelectPage(2);
  // After the cache is cleared page 3 must come from /Kids again, where the lookup now fails.
  tree.ClearPageCache();
  tree.SelectPage(3);  // in range, but the tree now holds two pages
  EXPECT_EQ(tree.CurrentPage(), nullptr);
  // The failed select keeps the earlier number 2 but leaves no current page.
  EXPECT_EQ(tree.CurrentPageNumber(), 2);
}

TEST(TPDFPageTree, ShrinkingCountDropsCachedPages) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(4);
  TPDFPageTree tree(nullptr, root);
  // Looked up first so that page 4 sits in the cache.
  ASSERT_NE(tree.GetPage(4), nullptr);
  // /Count is read again by PageCount; cached pages above the new count are dropped, while page 1
  // stays.
  TTreeFile::SetCount(root, 2);
  EXPECT_EQ(tree.PageCount(), 2);
  EXPECT_EQ(tree.CachedPage(4), nullptr);
  EXPECT_NE(tree.CachedPage(1), nullptr);
}

TEST(TPDFPageTree, CurrentPageRefNeedsAnIndirectPage) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(1);
  TPDFPageTree tree(nullptr, root);
  // The reference is made fresh from the page's object number, not taken from /Kids.
  TPDFIndRef* ref = tree.CurrentPageRef();
  ASSERT_NE(ref, nullptr);
  EXPECT_NE(ref, tree.RootKids()->GetItem(0));  // a new reference
  EXPECT_EQ(ref->RefNumber(), tree.CurrentPage()->ObjectNumber());

  TTreeFile other;
  TPDFDictionary* otherRoot = other.Node("Pages");
  auto* page = other.store.NewDictionary();
  page->SetValue("Type", other.store.NewName("Page"));
  // Added with numbered false: the page sits behind a reference in /Kids but has no object number
  // of its own, so no reference can be made to it.
  otherRoot->GetValueAs<TPDFArray>("Kids")->Add(other.Add(page, false));
  TTreeFile::SetCount(otherRoot, 1);
  TPDFPageTree unnumbered(nullptr, otherRoot);
  ASSERT_EQ(unnumbered.CurrentPage(), page);
  EXPECT_EQ(unnumbered.CurrentPageRef(), nullptr);
}

TEST(TPDFPageTree, SetRootCountWritesOnlyANumber) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(2);
  TPDFPageTree tree(nullptr, root);
  // An existing /Count is changed in place.
  tree.SetRootCount(7);
  EXPECT_EQ(tree.PageCount(), 7);
  root->Remove("Count");
  // With /Count removed, SetRootCount adds none.
  tree.SetRootCount(3);
  EXPECT_EQ(root->GetValue("Count"), nullptr);
}

TEST(TPDFPageTree, PageNumberOfRefFlatAndNonFlat) {
  TTreeFile file;
  TPDFDictionary* flatRoot = file.Flat(3);
  TPDFPageTree flat(nullptr, flatRoot);
  const auto* third = As<TPDFIndRef>(flat.RootKids()->GetItem(2));
  // On a flat root a reference maps to its /Kids position plus one; a new reference to the third
  // entry's object gives page 3.
  EXPECT_EQ(flat.PageNumberOfRef(file.store.NewIndRef(third->RefNumber(), 0)), 3);
  EXPECT_EQ(flat.PageNumberOfRef(third->RefNumber(), 1), 0);  // other generation
  EXPECT_EQ(flat.PageNumberOfRef(nullptr), 0);

  TPDFDictionary* deepRoot = file.TwoLevel({2, 1});  // 2 /Kids entries, 3 pages
  TPDFPageTree deep(nullptr, deepRoot);
  int32_t pageNumber = Child(Child(deepRoot, 1), 0)->ObjectNumber();
  // A reference to an intermediate Pages node is not a page and gives 0.
  EXPECT_EQ(deep.PageNumberOfRef(As<TPDFIndRef>(deep.RootKids()->GetItem(1))), 0);
  EXPECT_EQ(deep.PageNumberOfRef(pageNumber, 0), 0);  // no handler
  // Once OnPageNumber is set, a page that is not in the root's /Kids is answered by the handler,
  // which receives the object number and generation.
  deep.OnPageNumber = [](int32_t number, int32_t) { return number == 0 ? 0 : 3; };
  EXPECT_EQ(deep.PageNumberOfRef(pageNumber, 0), 3);
}

// ---------------------------------------------------------------------------
// Inherited attributes and page size

TEST(TPDFPageTree, FindInheritedPageKeyClimbsParents) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({2});
  // /Rotate is stored on the root as an indirect number, two levels above the page.
  root->SetValue("Rotate", file.Add(file.store.NewNumeric(90)));
  TPDFDictionary* page = Child(Child(root, 0), 1);
  const auto* rotate = As<TPDFNumeric>(FindInheritedPageKey(page, "Rotate"));
  ASSERT_NE(rotate, nullptr);  // resolved, two levels up
  EXPECT_EQ(rotate->GetValue(), 90);
  // A key no ancestor holds, and a null page, both give nullptr.
  EXPECT_EQ(FindInheritedPageKey(page, "CropBox"), nullptr);
  EXPECT_EQ(FindInheritedPageKey(nullptr, "Rotate"), nullptr);
}

TEST(TPDFPageTree, CopyInheritedAttributesDeepCopies) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({1});
  TPDFDictionary* node = Child(root, 0);
  // The intermediate node holds a direct /Resources whose /Font is a reference; the root holds
  // /MediaBox.
  auto* resources = file.store.NewDictionary();
  resources->SetValue("Font", file.store.NewIndRef(40, 0));
  node->SetValue("Resources", resources);
  root->SetValue("MediaBox", file.store.NewNumberArray(std::vector<double>{0, 0, 300, 400}));
  TPDFPageTree tree(nullptr, root);
  TPDFDictionary* page = tree.CurrentPage();
  // The page's own /CropBox must come through the copy unchanged.
  auto* ownCrop = file.store.NewNumberArray(std::vector<double>{1, 1, 2, 2});
  page->SetValue("CropBox", ownCrop);

  tree.CopyInheritedAttributes();
  auto* copied = page->GetValueAs<TPDFDictionary>("Resources");
  ASSERT_NE(copied, nullptr);
  // A different dictionary with the same text: a deep copy, not the node's object.
  EXPECT_NE(copied, resources);
  EXPECT_EQ(copied->Text(), resources->Text());
  EXPECT_NE(As<TPDFIndRef>(copied->GetValue("Font")), nullptr);  // still a reference
  EXPECT_EQ(page->GetValueAs<TPDFArray>("MediaBox")->Text(), root->GetValueAs<TPDFArray>("MediaBox")->Text());
  EXPECT_EQ(page->GetValue("CropBox"), ownCrop);
  EXPECT_EQ(page->GetValue("Rotate"), nullptr);  // nobody has one
}

TEST(TPDFPageTree, PageWithoutMediaBoxGetsLetterSize) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({1});
  TPDFPageTree tree(nullptr, root);
  // With no /MediaBox anywhere the size is 612 by 792, and that box is also written onto the page.
  EXPECT_EQ(tree.GetPageWidth(), 612);
  EXPECT_EQ(tree.GetPageHeight(), 792);
  const auto* box = tree.CurrentPage()->GetValueAs<TPDFArray>("MediaBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Text(), file.store.NewNumberArray(std::vector<double>{0, 0, 612, 792})->Text());
}

TEST(TPDFPageTree, PageSizeComesFromTheNearestMediaBox) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({1});
  // Corners (10, 20) and (-90, 320): width |-90 - 10| = 100, height 320 - 20 = 300.
  root->SetValue("MediaBox", file.store.NewNumberArray(std::vector<double>{10, 20, -90, 320}));
  TPDFPageTree tree(nullptr, root);
  EXPECT_EQ(tree.GetPageWidth(), 100);  // from the grand-parent, as absolute values
  EXPECT_EQ(tree.GetPageHeight(), 300);

  // Cached until the page is selected again.
  auto* box = file.store.NewArray();
  box->Add(file.store.NewNumeric(0));
  box->Add(file.store.NewName("Bad"));
  box->Add(file.Add(file.store.NewNumeric(50)));
  // The page now has its own box, but the size computed earlier is returned until the page is
  // selected again.
  tree.CurrentPage()->SetValue("MediaBox", box);
  EXPECT_EQ(tree.GetPageWidth(), 100);
  // Selecting recomputes: width is element 2 minus element 0, 50 - 0, and height is element 3
  // minus element 1.
  tree.SelectPage(1);
  EXPECT_EQ(tree.GetPageWidth(), 50);  // a reference is followed
  EXPECT_EQ(tree.GetPageHeight(), 0);  // a name and a missing element count as 0
}

TEST(TPDFPageTree, ReadMediaBoxUsesTheRootsOwnBox) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(1);
  TPDFPageTree tree(nullptr, root);
  // Without a root /MediaBox the defaults are 612 by 792.
  tree.ReadMediaBox();
  EXPECT_EQ(tree.DefaultPageWidth(), 612);
  EXPECT_EQ(tree.DefaultPageHeight(), 792);
  root->SetValue("MediaBox", file.store.NewNumberArray(std::vector<double>{0, 0, 200, 100}));
  tree.ReadMediaBox();
  EXPECT_EQ(tree.DefaultPageWidth(), 200);
  EXPECT_EQ(tree.DefaultPageHeight(), 100);
  // After an indirect box the defaults are back, so each call starts again from 612 by 792.
  root->SetValue("MediaBox", file.Add(file.store.NewNumberArray(std::vector<double>{0, 0, 5, 5})));
  tree.ReadMediaBox();  // only a direct array counts
  EXPECT_EQ(tree.DefaultPageWidth(), 612);
}

// ---------------------------------------------------------------------------
// Resources

TEST(TPDFPageTree, ResourcesAreFoundUpTheTreeAndUsedInPlace) {
  // Where the shared resources live: on the subtree node by reference, directly on the root, on
  // the node with the page's /Parent removed, or nowhere.
  enum THolder { hParent, hGrandParent, hParentByLookup, hNone };
  for (THolder holder : {hParent, hGrandParent, hParentByLookup, hNone}) {
    TTreeFile file;
    TPDFDictionary* root = file.TwoLevel({2});
    TPDFDictionary* node = Child(root, 0);
    auto* shared = file.store.NewDictionary();
    if (holder == hParent || holder == hParentByLookup) node->SetValue("Resources", file.Add(shared));
    if (holder == hGrandParent) root->SetValue("Resources", shared);
    TPDFPageTree tree(nullptr, root);
    TPDFDictionary* page = tree.CurrentPage();
    // Even without the page's /Parent, the node's resources are expected to be found.
    if (holder == hParentByLookup) page->Remove("Parent");

    // The font goes into whichever dictionary GetResources finds, edited in place.
    tree.AddFontResource("F1", file.store.NewIndRef(50, 0));
    const auto* font = As<TPDFIndRef>(tree.GetResources()->GetValueAs<TPDFDictionary>("Font")->GetValue("F1"));
    ASSERT_NE(font, nullptr) << holder;
    EXPECT_EQ(font->RefNumber(), 50);
    // Only when no ancestor has resources does the page get a dictionary of its own, and the
    // unused shared one stays empty.
    if (holder == hNone) {
      EXPECT_EQ(page->GetValue("Resources"), tree.GetResources());
      EXPECT_EQ(shared->Count(), 0);
    } else {
      EXPECT_EQ(tree.GetResources(), shared) << holder;
      EXPECT_EQ(page->GetValue("Resources"), nullptr) << holder;
    }
  }
}

TEST(TPDFPageTree, NonDictionaryResourcesAreReplaced) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(1);
  TPDFPageTree tree(nullptr, root);
  TPDFDictionary* page = tree.CurrentPage();
  // A dangling reference is no dictionary, so GetResources puts a new direct dictionary on the
  // page.
  page->SetValue("Resources", file.store.NewIndRef(999, 0));  // dangling
  TPDFDictionary* resources = tree.GetResources();
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(page->GetValue("Resources"), resources);

  // A category holding a number is replaced by a dictionary once an entry is added to it.
  resources->SetValue("ExtGState", file.store.NewNumeric(1));
  tree.AddExtGStateResource("GS1", file.store.NewIndRef(60, 0));
  const auto* states = resources->GetValueAs<TPDFDictionary>("ExtGState");
  ASSERT_NE(states, nullptr);
  EXPECT_NE(states->GetValue("GS1"), nullptr);
}

TEST(TPDFPageTree, ResourceAddersKeepOrReplaceByTheRules) {
  TTreeFile file;
  TPDFDictionary* root = file.Flat(1);
  TPDFPageTree tree(nullptr, root);
  auto* patterns = file.store.NewDictionary();
  TPDFIndRef* same = file.store.NewIndRef(70, 0);
  TPDFIndRef* other = file.store.NewIndRef(71, 0);
  TPDFObject* direct = file.store.NewDictionary();
  patterns->SetValue("Same", same);
  patterns->SetValue("Other", other);
  patterns->SetValue("Direct", direct);
  // The Pattern category itself is indirect; the adder edits the dictionary it refers to.
  tree.GetResources()->SetValue("Pattern", file.Add(patterns));  // the category by reference

  // An equal reference keeps the existing object, a different reference replaces it, a direct
  // value is kept, a new name is added and a null value is ignored, leaving 4 entries.
  tree.AddPatternResource("Same", file.store.NewIndRef(70, 0));
  tree.AddPatternResource("Other", file.store.NewIndRef(72, 0));
  tree.AddPatternResource("Direct", file.store.NewIndRef(73, 0));
  tree.AddPatternResource("New", file.store.NewIndRef(74, 0));
  tree.AddPatternResource("Nil", nullptr);
  EXPECT_EQ(patterns->GetValue("Same"), same);
  EXPECT_EQ(As<TPDFIndRef>(patterns->GetValue("Other"))->RefNumber(), 72);
  EXPECT_EQ(patterns->GetValue("Direct"), direct);
  EXPECT_EQ(As<TPDFIndRef>(patterns->GetValue("New"))->RefNumber(), 74);
  EXPECT_EQ(patterns->GetValue("Nil"), nullptr);
  EXPECT_EQ(patterns->Count(), 4);
}

TEST(TPDFPageTree, EachAdderUsesItsCategory) {
  TTreeFile file;
  TPDFPageTree tree(nullptr, file.Flat(1));
  tree.AddFontResource("A", file.store.NewIndRef(1, 0));
  tree.AddExtGStateResource("B", file.store.NewIndRef(2, 0));
  tree.AddXObjectResource("C", file.store.NewIndRef(3, 0));
  tree.AddColorSpaceResource("D", file.store.NewIndRef(4, 0));
  tree.AddPatternResource("E", file.store.NewIndRef(5, 0));
  // Each adder writes into its own category: Font, ExtGState, XObject, ColorSpace and Pattern,
  // compared as text against a parsed dictionary.
  EXPECT_EQ(tree.GetResources()->Text(),
            file.store.ParseObject("<</Font<</A 1 0 R>>/ExtGState<</B 2 0 R>>/XObject<</C 3 0 R>>"
                                   "/ColorSpace<</D 4 0 R>>/Pattern<</E 5 0 R>>>>")
                ->Text());
}

TEST(TPDFPageTree, OptionalContentNameHashesNameAndReference) {
  TTreeFile file;
  TPDFPageTree tree(nullptr, file.Flat(1));
  auto* group = file.store.NewDictionary();
  group->SetValue("Name", file.store.NewString("Layer A", false));
  TPDFIndRef* ref = file.Add(group);
  // The name is ZarvelOCG followed by the first 8 hex digits of the MD5 of the group's /Name
  // joined with the reference's text.
  std::string seed = "Layer A" + ref->Text();
  TMD5Digest digest;
  MD5String(seed, digest);
  std::string expected = "ZarvelOCG" + MD5DigestToHex(digest).substr(0, 8);

  EXPECT_EQ(tree.AddOptionalContentProperty(ref), expected);
  EXPECT_EQ(tree.AddOptionalContentProperty(file.Ref(group)), expected);  // stable
  const auto* properties = tree.GetResources()->GetValueAs<TPDFDictionary>("Properties");
  ASSERT_NE(properties, nullptr);
  // Adding twice leaves a single /Properties entry, mapping the name to the first reference.
  EXPECT_EQ(properties->Count(), 1);
  EXPECT_EQ(properties->GetValue(expected), ref);
  // A null group gives an empty name and adds nothing.
  EXPECT_EQ(tree.AddOptionalContentProperty(nullptr), "");
}

// ---------------------------------------------------------------------------
// Hostile trees

TEST(TPDFPageTree, KidsCyclesEndTheWalk) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({1});
  TPDFDictionary* node = Child(root, 0);
  // The node claims more pages than it has and lists the root and itself.
  TTreeFile::SetCount(root, 10);
  TTreeFile::SetCount(node, 10);
  // /Kids now also lists the root and the node itself, so following them would loop.
  node->GetValueAs<TPDFArray>("Kids")->Add(file.Ref(root));
  node->GetValueAs<TPDFArray>("Kids")->Add(file.Ref(node));
  TPDFPageTree tree(nullptr, root);
  EXPECT_EQ(PageNumber(tree.GetPage(1)), 1);
  // Pages 2 to 10 exist only by the counts; each lookup ends with nullptr.
  for (int32_t n = 2; n <= 10; ++n) EXPECT_EQ(tree.GetPage(n), nullptr);

  // Two nodes sharing one /Kids array object.
  TPDFDictionary* loop = file.Node("Pages");
  TPDFArray* kids = loop->GetValueAs<TPDFArray>("Kids");
  TPDFDictionary* inner = file.Node("Pages");
  inner->SetValue("Kids", kids);
  TTreeFile::SetCount(inner, 5);
  // inner is listed in the very array it uses as /Kids, so descending into it reaches the same
  // array again.
  kids->Add(file.Ref(inner));
  TTreeFile::SetCount(loop, 5);
  TPDFPageTree shared(nullptr, loop);
  EXPECT_EQ(shared.GetPage(3), nullptr);
}

TEST(TPDFPageTree, ParentCyclesEndInheritedLookups) {
  TTreeFile file;
  TPDFDictionary* root = file.TwoLevel({1});
  TPDFDictionary* node = Child(root, 0);
  // The root's /Parent points to its child, so climbing from the page circles between node and
  // root.
  root->SetValue("Parent", file.Ref(node));
  TPDFPageTree tree(nullptr, root);
  TPDFDictionary* page = tree.CurrentPage();
  EXPECT_EQ(FindInheritedPageKey(page, "Rotate"), nullptr);
  // The size falls back to 612 by 792, and resources are still produced despite the loop.
  EXPECT_EQ(tree.GetPageWidth(), 612);
  ASSERT_NE(tree.GetResources(), nullptr);

  page->SetValue("Parent", file.Ref(page));  // the page is its own parent
  EXPECT_EQ(FindInheritedPageKey(page, "Rotate"), nullptr);
}

TEST(TPDFPageTree, DeepTreesAreCutOff) {
  // 100000 nested Pages nodes, each with /Count 1, above a single page.
  constexpr int32_t kDepth = 100000;
  TTreeFile file;
  TPDFDictionary* root = file.Node("Pages");
  TPDFDictionary* node = root;
  for (int32_t i = 0; i < kDepth; ++i) {
    TTreeFile::SetCount(node, 1);
    TPDFDictionary* child = file.Node("Pages");
    file.Link(node, child);
    node = child;
  }
  TTreeFile::SetCount(node, 1);
  TPDFDictionary* page = file.Node("Page", 1);
  file.Link(node, page);
  // The root's /Rotate lies beyond the depth the lookups follow.
  root->SetValue("Rotate", file.store.NewNumeric(180));

  TPDFPageTree tree(nullptr, root);
  EXPECT_EQ(tree.PageCount(), 1);
  // The count is read from the root, but the walk down stops before the page and the climb up
  // stops before the root.
  EXPECT_EQ(tree.GetPage(1), nullptr);
  EXPECT_EQ(tree.CurrentPage(), nullptr);
  EXPECT_EQ(FindInheritedPageKey(page, "Rotate"), nullptr);
}

TEST(TPDFPageTree, HugeCountsAllocateNothing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  TTreeFile file;
  TPDFDictionary* root = file.Flat(2);
  // /Count 1e300 exceeds int32 and is clamped to its largest value.
  root->SetValue("Count", file.store.NewNumeric(1e300));
  TPDFPageTree tree(nullptr, root);
  EXPECT_EQ(tree.PageCount(), kMax);
  // Real pages are still found; the last claimed page is not.
  EXPECT_EQ(PageNumber(tree.GetPage(2)), 2);
  EXPECT_EQ(tree.GetPage(kMax), nullptr);
  // A page that cannot be found is not selected, so page 1 stays current.
  tree.SelectPage(kMax);
  EXPECT_EQ(tree.CurrentPageNumber(), 1);

  // A subtree whose /Count claims almost everything is skipped as a whole.
  TTreeFile other;
  TPDFDictionary* big = other.Node("Pages");
  TPDFDictionary* liar = other.Node("Pages");
  other.Link(big, liar);
  // liar claims kMax - 1 pages and has none, so page 7, after it, is counted as page kMax - 1 + 1
  // = kMax.
  TTreeFile::SetCount(liar, kMax - 1);
  other.Link(big, other.Node("Page", 7));
  TTreeFile::SetCount(big, kMax);
  TPDFPageTree skipping(nullptr, big);
  EXPECT_EQ(PageNumber(skipping.GetPage(kMax)), 7);
  // kMax - 1 falls inside liar, which has no kids, so it gives nullptr.
  EXPECT_EQ(skipping.GetPage(kMax - 1), nullptr);
}

}  // namespace
}  // namespace zarvel
