// The outline tree, its destinations and actions, over the document's PDF
// objects. Links are read as object numbers (TOutlineRef) before anything is
// rewritten, so no reference object read from a dictionary is used after the
// dictionary let go of it.
#include "core/ZarvelOutlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

// One record per item, destination or action that a caller was given an id
// for. Records live as long as the document, so a live id never points at
// freed memory; the document's content going (load, clear) kills the ids
// and drops the records.
class TPDFOutlineIds {
public:
  // Role keeps an id of one kind from being answered as another: Find checks it, so a
  // destination's id given to FindItem finds nothing.
  enum class TRole : uint8_t { Item, Destination, Action };
  // Item is filled for an outline item's record; Locate is filled for a destination or action, and
  // is called again at each lookup so the object is found anew in the document's current content.
  struct TRecord {
    TRole Role = TRole::Item;
    TOutlineRef Item;
    TPDFLocator Locate;
    int32_t Id = 0;
  };

  // Hands out the id for a key, reusing the record the key already has. A record is created only
  // for a new key, and the vector of unique pointers keeps its address fixed as more are added. If
  // the handle table no longer maps the record's id to this record, because a load or clear killed
  // it, the same record is registered again under a new id. Role, item and locator are overwritten
  // at that point.
  int32_t Id(TPDFDocument& document, const std::string& key, TRole role, TOutlineRef item, TPDFLocator locate) {
    TRecord* record = nullptr;
    if (auto found = fByKey.find(key); found != fByKey.end()) {
      record = found->second;
      // Register's answer can be 0, so a stored 0 is never taken as live and always leads to a new
      // registration.
      if (record->Id != 0 && ObjectHandles().Lookup(record->Id, THandleKind::Outline, &document) == record)
        return record->Id;
    } else {
      fRecords.push_back(std::make_unique<TRecord>());
      record = fRecords.back().get();
      fByKey.emplace(key, record);
    }
    // The fields are set again even for a known key, so a re-registered record follows the latest
    // item and locator.
    record->Role = role;
    record->Item = item;
    record->Locate = std::move(locate);
    record->Id = ObjectHandles().Register(THandleKind::Outline, &document, record);
    return record->Id;
  }

  // Id 0 is refused before the table is asked; a live id of another role gives nullptr, not its
  // record.
  TRecord* Find(TPDFDocument& document, int32_t id, TRole role) const {
    if (id == 0) return nullptr;
    auto* record = ObjectHandles().Find<TRecord>(id, THandleKind::Outline, &document);
    return record && record->Role == role ? record : nullptr;
  }

private:
  // Owns every record for the life of this object; fByKey only points into it.
  std::vector<std::unique_ptr<TRecord>> fRecords;
  // Keys are a role letter plus ItemKey text, so destination and action keys never collide with
  // item keys.
  std::unordered_map<std::string, TRecord*> fByKey;
};

namespace {

using TRole = TPDFOutlineIds::TRole;

// Type codes 1..8 by their names, made from the list the public
// descriptions name.
constexpr std::array<std::string_view, 8> kDestinationTypes = {
#define ZARVEL_CODE(Value, Name, Meaning) #Name,
#include "api/codes/ZarvelDestinationTypes.inc"
#undef ZARVEL_CODE
};
// Bounds a chain of actions linked by "Next".
constexpr int32_t kMaxActionChain = 64;

// Packs an object number and generation into one set key: the number goes in the upper 32 bits and
// the generation, taken as unsigned, in the lower. For example {7, 0} gives 7 << 32.
int64_t Key(TOutlineRef ref) {
  return (static_cast<int64_t>(ref.Number) << 32) | static_cast<uint32_t>(ref.Generation);
}

// Only a reference object gives a ref; a direct value or nullptr gives the nil ref, which callers
// read as no link.
TOutlineRef RefOf(const TPDFObject* value) {
  const auto* ref = As<TPDFIndRef>(value);
  return ref ? TOutlineRef{ref->RefNumber(), ref->RefGeneration()} : TOutlineRef{};
}

// For example kind 'I' and {7, 0} give "I7 0"; DestinationId then stores it as "DI7 0".
std::string ItemKey(char kind, TOutlineRef item) {
  std::string key(1, kind);
  key += std::to_string(item.Number);
  key += ' ';
  key += std::to_string(item.Generation);
  return key;
}

// "Count" as a signed integer; 0 when missing or not a number.
int64_t CountOf(const TPDFDictionary* dict) {
  // The clamp to plus or minus 2^40 keeps later sums and negations of counts from overflowing
  // int64.
  const auto* count = As<TPDFNumeric>(dict->GetValue("Count"));
  return count ? std::clamp<int64_t>(count->GetInteger(), -(int64_t{1} << 40), int64_t{1} << 40) : 0;
}

// Deletes first so the key ends up with exactly one value; a nullptr value just removes the key.
void Replace(TPDFDictionary* dict, std::string_view key, TPDFObject* value) {
  dict->DeleteKey(key);
  if (value) dict->SetValue(key, value);
}

// A dictionary with no "Type" counts as an action; one with any other type name is skipped by
// FromActionChain.
bool IsActionDictionary(const TPDFDictionary* action) {
  const TPDFObject* type = action->GetValue("Type");
  return type == nullptr || action->GetTypeName() == "Action";
}

// Anything other than a name gives the empty string, which no action kind compares equal to.
std::string NameOf(const TPDFObject* value) {
  const auto* name = As<TPDFName>(value);
  return name ? name->GetValue() : std::string();
}

}  // namespace

// ------------------------------------------------------------ destinations

int32_t DestinationType(const TPDFArray* dest) {
  // Item 0 is the page and item 1 the type name, so an array shorter than two has no type and
  // gives 0.
  if (!dest || dest->Count() < 2) return 0;
  const auto* name = As<TPDFName>(dest->GetItem(1));
  if (!name) return 0;
  // Gives the name's 1-based position in kDestinationTypes, or 0 for a name not in it.
  for (size_t i = kDestinationTypes.size(); i > 0; --i)
    if (kDestinationTypes[i - 1] == name->GetValue()) return static_cast<int32_t>(i);
  return 0;
}

// Key picks a value from where SetOutlineDestinationFull writes it: 1 is left, 2 top, 3 bottom, 4
// right, 5 zoom. A type without that value, or a short array, gives 0.0.
double DestinationValue(const TPDFArray* dest, int32_t key) {
  if (!dest) return 0.0;
  const int32_t type = DestinationType(dest);
  const int32_t n = dest->Count();
  int32_t index = -1;
  switch (key) {
    case 1:
      // Types 1, 4, 5 and 8 all keep left right after the type name.
      if ((type == 1 || type == 4 || type == 5 || type == 8) && n >= 3) index = 2;
      break;
    case 2:
      // Top sits after left for type 1, straight after the name for types 3 and 7, and last of the
      // four values for type 5.
      if (type == 1 && n >= 4) index = 3;
      else if ((type == 3 || type == 7) && n >= 3) index = 2;
      else if (type == 5 && n >= 6) index = 5;
      break;
    case 3:
      if (type == 5 && n >= 4) index = 3;
      break;
    case 4:
      if (type == 5 && n >= 5) index = 4;
      break;
    case 5:
      // Zoom is stored as a factor and handed back as a percentage: for [page /type1 10 700 1.5],
      // key 5 gives 150.
      if (type == 1 && n >= 5) index = 4;
      break;
    default:
      break;
  }
  // A value that is present but not a number also reads as 0.0.
  const auto* number = index >= 0 ? As<TPDFNumeric>(dest->GetItem(index)) : nullptr;
  if (!number) return 0.0;
  return key == 5 ? number->GetValue() * 100 : number->GetValue();
}

// --------------------------------------------------------------------- ids

TPDFOutlines::TPDFOutlines(TPDFDocument& document) : fDocument(document) {}

// Created lazily and held by the document, so every TPDFOutlines built on it, including the
// short-lived ones inside locators, shares one set of records.
TPDFOutlineIds& TPDFOutlines::Ids() {
  if (!fDocument.OutlineIds) fDocument.OutlineIds = std::make_shared<TPDFOutlineIds>();
  return *fDocument.OutlineIds;
}

// A nil item never gets an id; 0 is the answer meaning none.
int32_t TPDFOutlines::ItemId(TOutlineRef item) {
  if (item.IsNil()) return 0;
  return Ids().Id(fDocument, ItemKey('I', item), TRole::Item, item, {});
}

// False when the id is dead, 0, or not an item's; item is then left untouched.
bool TPDFOutlines::FindItem(int32_t id, TOutlineRef& item) {
  const auto* record = Ids().Find(fDocument, id, TRole::Item);
  if (!record) return false;
  item = record->Item;
  return true;
}

// The key is prefixed with "D" so a destination and an action of the same item get separate
// records.
int32_t TPDFOutlines::DestinationId(const std::string& key, TPDFLocator locate) {
  return Ids().Id(fDocument, "D" + key, TRole::Destination, {}, std::move(locate));
}

int32_t TPDFOutlines::ActionId(const std::string& key, TPDFLocator locate) {
  return Ids().Id(fDocument, "A" + key, TRole::Action, {}, std::move(locate));
}

// The locator runs again on each call, and its answer is kept only if it is an array; anything
// else gives an empty result.
TPDFLocated TPDFOutlines::FindDestination(int32_t id) {
  const auto* record = Ids().Find(fDocument, id, TRole::Destination);
  if (!record || !record->Locate) return {};
  TPDFLocated found = record->Locate(fDocument);
  if (!As<TPDFArray>(found.Object)) return {};
  return found;
}

// The locator's Remote flag is ignored here; only a dictionary counts as an action.
TPDFDictionary* TPDFOutlines::FindAction(int32_t id) {
  const auto* record = Ids().Find(fDocument, id, TRole::Action);
  if (!record || !record->Locate) return nullptr;
  return As<TPDFDictionary>(record->Locate(fDocument).Object);
}

// No id is made for an item that has no destination now, so a record never starts out pointing at
// nothing.
int32_t TPDFOutlines::OutlineDestinationId(TOutlineRef item) {
  if (!GetOutlineDest(item).Object) return 0;
  // The locator captures the item by value and makes a fresh TPDFOutlines on whatever document it
  // is handed, so it holds no pointer into the present tree.
  return DestinationId(ItemKey('I', item),
                       [item](TPDFDocument& document) { return TPDFOutlines(document).GetOutlineDest(item); });
}

// Same scheme as OutlineDestinationId, keyed by the item, with the action never marked remote.
int32_t TPDFOutlines::OutlineActionId(TOutlineRef item) {
  if (!GetOutlineAction(item)) return 0;
  return ActionId(ItemKey('I', item), [item](TPDFDocument& document) {
    return TPDFLocated{TPDFOutlines(document).GetOutlineAction(item), false};
  });
}

// ----------------------------------------------------------------- objects

TPDFObject* TPDFOutlines::Open(int32_t number, int32_t generation) {
  // A missing object number and generation pair gives nullptr.
  TPDFIndObj* indObj = fDocument.FindIndObj(number, generation);
  if (!indObj) return nullptr;
  // Strings of an encrypted document read in clear only after this.
  indObj->BeginEdit();
  return indObj->GetObject();
}

// A non-reference is the object itself and is handed back as it is, now writable; a reference is
// looked up and opened.
TPDFObject* TPDFOutlines::Open(const TPDFObject* maybeRef) {
  if (const auto* ref = As<TPDFIndRef>(maybeRef)) return Open(ref->RefNumber(), ref->RefGeneration());
  return const_cast<TPDFObject*>(maybeRef);
}

// Nil refs and objects that are not dictionaries both give nullptr, and every reader and writer of
// an item relies on that.
TPDFDictionary* TPDFOutlines::Item(TOutlineRef item) {
  if (item.IsNil()) return nullptr;
  return As<TPDFDictionary>(Open(item.Number, item.Generation));
}

// Each call makes a new reference object, so no two dictionaries ever hold the same one.
TPDFIndRef* TPDFOutlines::NewRef(TOutlineRef item) { return fDocument.Store().NewIndRef(item.Number, item.Generation); }

// Reads a link only when it is stored as a reference; a direct dictionary under the key gives nil.
TOutlineRef TPDFOutlines::Link(TOutlineRef item, std::string_view key) {
  const TPDFDictionary* dict = Item(item);
  return dict ? RefOf(dict->GetValue(key)) : TOutlineRef{};
}

// A nil value takes the key out, which ends the chain at this item; a missing item makes the call
// do nothing.
void TPDFOutlines::SetLink(TOutlineRef item, std::string_view key, TOutlineRef value) {
  TPDFDictionary* dict = Item(item);
  if (dict) Replace(dict, key, value.IsNil() ? nullptr : NewRef(value));
}

// Accepts a root held directly in the catalog as well as one behind a reference, and never creates
// one.
TPDFDictionary* TPDFOutlines::RootDictionary() {
  TPDFObject* outlines = fDocument.GetRoot()->GetValue("Outlines");
  if (const auto* ref = As<TPDFIndRef>(outlines)) return As<TPDFDictionary>(Open(ref));
  return As<TPDFDictionary>(outlines);
}

// Always ends with "Outlines" as a reference. An indirect root that resolves to a dictionary is
// used as it is; otherwise a fresh empty dictionary takes its place.
TOutlineRef TPDFOutlines::GetOutlinesRoot() {
  TPDFDictionary* catalog = fDocument.GetRoot();
  TPDFObject* outlines = catalog->GetValue("Outlines");
  if (As<TPDFIndRef>(outlines) && As<TPDFDictionary>(Open(outlines))) return RefOf(outlines);
  // A direct root keeps its items: it moves into an object of its own, which
  // the items' "Parent" can then point at.
  auto* root = As<TPDFDictionary>(outlines);
  // The key is removed before the new reference is set, as everywhere in this code, so the catalog
  // never holds two values for it.
  catalog->DeleteKey("Outlines");
  TPDFIndRef* ref = fDocument.NewObjectRef(root ? root : fDocument.Store().NewDictionary());
  catalog->SetValue("Outlines", ref);
  return RefOf(ref);
}

// ------------------------------------------------------------------- walks

namespace {

// Pre-order below `start` ("First", then each child's subtree, then its
// "Next"), visiting each object at most once and no deeper than
// kMaxOutlineDepth. `read` gives an item's dictionary; `visit` returns false
// to stop.
template <class TRead, class TVisit>
void WalkBelow(const TPDFDictionary* start, std::unordered_set<int64_t>& seen, TRead read, TVisit visit) {
  // Depth rides with each pending node: a Next sibling keeps its depth and a First child gets one
  // more.
  struct TPending {
    TOutlineRef Ref;
    int32_t Depth;
  };
  // A stack: Next is pushed before First, so the child is popped first and the order is pre-order.
  // For root First A, A First B, A Next C, the visit order is A, B, C.
  std::vector<TPending> pending;
  auto push = [&](const TPDFObject* value, int32_t depth) {
    const TOutlineRef ref = RefOf(value);
    // Refs enter seen when pushed, so an object reached again through a cycle or a repeated link
    // is neither queued nor visited a second time.
    if (!ref.IsNil() && seen.insert(Key(ref)).second) pending.push_back({ref, depth});
  };
  push(start->GetValue("First"), 1);
  while (!pending.empty()) {
    const TPending node = pending.back();
    pending.pop_back();
    // Visit runs before the read, so a ref whose object is missing or not a dictionary is still
    // visited, though nothing below it is reached.
    if (!visit(node.Ref)) return;
    const TPDFDictionary* dict = read(node.Ref);
    if (!dict) continue;
    push(dict->GetValue("Next"), node.Depth);
    // Children past kMaxOutlineDepth are left out, and so is everything beneath them.
    if (node.Depth < kMaxOutlineDepth) push(dict->GetValue("First"), node.Depth + 1);
  }
}

}  // namespace

int32_t TPDFOutlines::OutlineCount() {
  const TPDFDictionary* root = RootDictionary();
  if (!root) return 0;
  std::unordered_set<int64_t> seen;
  // The root's own ref is marked seen first, so an item linking back to the root neither counts
  // nor makes the root's children count twice.
  if (auto rootRef = RefOf(fDocument.GetRoot()->GetValue("Outlines")); !rootRef.IsNil()) seen.insert(Key(rootRef));
  int32_t count = 0;
  WalkBelow(
      root, seen, [this](TOutlineRef ref) { return Item(ref); },
      [&count](TOutlineRef) {
        ++count;
        return true;
      });
  return count;
}

// Index is 1-based and follows OutlineCount's order; 0, a negative index, or one past the count
// gives nil.
TOutlineRef TPDFOutlines::GetOutlineID(int32_t index) {
  const TPDFDictionary* root = RootDictionary();
  if (!root || index < 1) return {};
  std::unordered_set<int64_t> seen;
  if (auto rootRef = RefOf(fDocument.GetRoot()->GetValue("Outlines")); !rootRef.IsNil()) seen.insert(Key(rootRef));
  int32_t number = 0;
  TOutlineRef found;
  WalkBelow(
      root, seen, [this](TOutlineRef ref) { return Item(ref); },
      [&](TOutlineRef ref) {
        // Returning false ends the walk as soon as the index-th item is reached.
        if (++number != index) return true;
        found = ref;
        return false;
      });
  return found;
}

// Only the root's direct "First"; unlike GetOutlinesRoot it creates nothing when there is no root.
TOutlineRef TPDFOutlines::GetFirstOutline() {
  const TPDFDictionary* root = RootDictionary();
  return root ? RefOf(root->GetValue("First")) : TOutlineRef{};
}

// Adds delta to start and to each ancestor up through "Parent", root included. A negative Count
// marks a closed item, so its size grows away from zero: with delta 1, -3 becomes -4, 2 becomes 3,
// and a missing Count becomes 1.
void TPDFOutlines::AdjustCounts(TOutlineRef start, int32_t delta) {
  std::unordered_set<int64_t> seen;
  TOutlineRef node = start;
  // The walk stops on a repeated node, on a missing item, or after kMaxOutlineDepth plus one
  // steps, so a Parent cycle cannot trap it.
  for (int32_t depth = 0; !node.IsNil() && depth <= kMaxOutlineDepth; ++depth) {
    if (!seen.insert(Key(node)).second) return;
    TPDFDictionary* dict = Item(node);
    if (!dict) return;
    const int64_t count = CountOf(dict);
    const int64_t changed = count < 0 ? count - delta : count + delta;
    Replace(dict, "Count", fDocument.Store().NewNumeric(static_cast<double>(changed)));
    node = RefOf(dict->GetValue("Parent"));
  }
}

// True when target is item itself or lies below it; MoveOutline uses this to refuse a move that
// would make an item its own ancestor.
bool TPDFOutlines::InSubtreeOf(TOutlineRef target, TOutlineRef item) {
  // Up from the target through "Parent" ...
  std::unordered_set<int64_t> seen;
  TOutlineRef node = target;
  for (int32_t depth = 0; !node.IsNil() && depth <= kMaxOutlineDepth; ++depth) {
    if (node == item) return true;
    if (!seen.insert(Key(node)).second) break;
    node = Link(node, "Parent");
  }
  // ... and down from the item, for files whose links disagree.
  const TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  // The item goes into the set first, so the downward walk never comes back to it.
  std::unordered_set<int64_t> below{Key(item)};
  bool found = false;
  WalkBelow(
      dict, below, [this](TOutlineRef ref) { return Item(ref); },
      [&](TOutlineRef ref) {
        found = ref == target;
        return !found;
      });
  return found;
}

// ------------------------------------------------------ building the tree

bool TPDFOutlines::PageExists(int32_t page) {
  // Pages are 1-based; a page number in range whose reference cannot be had still counts as
  // missing.
  TPDFPageTreeBase* tree = fDocument.PageTree();
  return tree && page >= 1 && page <= tree->PageCount() && tree->GetPageRef(page) != nullptr;
}

// Only the page reference goes in; callers add the type name and its values.
TPDFArray* TPDFOutlines::NewPageDestination(int32_t page) {
  if (!PageExists(page)) return nullptr;
  const TPDFIndRef* pageRef = fDocument.PageTree()->GetPageRef(page);
  if (!pageRef) return nullptr;
  TPDFArray* dest = fDocument.Store().NewArray();
  dest->Add(fDocument.Store().NewIndRef(pageRef->RefNumber(), pageRef->RefGeneration()));
  return dest;
}

// Appends the item as parent's last child and returns its ref. The Parent, Prev and Next links and
// parent's First and Last are kept in step, and every open or closed count up the chain grows by
// one.
TOutlineRef TPDFOutlines::AddItem(TOutlineRef parent, std::u16string_view title, TPDFArray* dest) {
  TPDFStructure& store = fDocument.Store();
  TPDFDictionary* dict = store.NewDictionary();
  dict->SetValue("Title", store.NewUnicodeString(title));
  dict->SetValue("Parent", NewRef(parent));
  if (dest) dict->SetValue("Dest", dest);
  const TOutlineRef item = RefOf(fDocument.NewObjectRef(dict));
  const TOutlineRef last = Link(parent, "Last");
  // A parent with no "Last" is taken as having no children, so the new item also becomes its
  // "First".
  if (last.IsNil()) {
    SetLink(parent, "First", item);
  } else {
    SetLink(item, "Prev", last);
    SetLink(last, "Next", item);
  }
  SetLink(parent, "Last", item);
  AdjustCounts(parent, 1);
  return item;
}

TOutlineRef TPDFOutlines::NewOutline(TOutlineRef parent, std::u16string_view title, int32_t page, double top) {
  // Checked before anything is made: a failed call changes nothing.
  if (!PageExists(page)) return {};
  // A nil parent means the top level, which may create the root; this happens only after the page
  // check.
  const TOutlineRef owner = parent.IsNil() ? GetOutlinesRoot() : parent;
  if (!Item(owner)) return {};
  // Never nullptr here, because PageExists has already passed.
  TPDFArray* dest = NewPageDestination(page);
  TPDFStructure& store = fDocument.Store();
  // Builds [page /XYZ 0 top 0].
  dest->Add(store.NewName("XYZ"));
  dest->Add(store.NewNumeric(0));
  dest->Add(store.NewNumeric(top));
  dest->Add(store.NewNumeric(0));
  return AddItem(owner, title, dest);
}

// No destination and no page check; a missing or non-dictionary parent gives nil.
TOutlineRef TPDFOutlines::NewStaticOutline(TOutlineRef parent, std::u16string_view title) {
  const TOutlineRef owner = parent.IsNil() ? GetOutlinesRoot() : parent;
  if (!Item(owner)) return {};
  return AddItem(owner, title, nullptr);
}

// Takes an item out of its sibling chain and its parent. When keepChildren is false its First and
// Last are dropped as well, though the child objects stay in the document.
void TPDFOutlines::Unlink(TOutlineRef item, TPDFDictionary* dict, bool keepChildren) {
  // A link of the item to itself (a broken file) is taken as no link.
  auto other = [&item](TOutlineRef ref) { return ref == item ? TOutlineRef{} : ref; };
  const TOutlineRef next = other(RefOf(dict->GetValue("Next")));
  const TOutlineRef prev = other(RefOf(dict->GetValue("Prev")));
  const TOutlineRef parent = other(RefOf(dict->GetValue("Parent")));
  // The item plus its descendants: a Count of -4 moves 5 entries. This is also what MoveOutline
  // adds back at the item's new place.
  const int64_t moved = 1 + std::llabs(CountOf(dict));
  // The item's own links go before its neighbours are relinked, so no later lookup reaches it
  // through them.
  for (std::string_view key : {"Next", "Prev", "Parent"}) dict->DeleteKey(key);
  if (!keepChildren) {
    dict->DeleteKey("First");
    dict->DeleteKey("Last");
  }
  // Neighbours are joined to each other; a nil prev or next removes the matching key, ending that
  // chain.
  if (!next.IsNil()) SetLink(next, "Prev", prev);
  if (!prev.IsNil()) SetLink(prev, "Next", next);
  if (parent.IsNil()) return;
  if (Link(parent, "Last") == item) SetLink(parent, "Last", prev);
  if (Link(parent, "First") == item) SetLink(parent, "First", next);
  // The amount is capped at int32's maximum before it is negated, since AdjustCounts takes an
  // int32.
  AdjustCounts(parent, -static_cast<int32_t>(std::min<int64_t>(moved, std::numeric_limits<int32_t>::max())));
}

// The item's object stays in the document; only the links to and from it go.
bool TPDFOutlines::RemoveOutline(TOutlineRef item) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  Unlink(item, dict, false);
  return true;
}

// Puts item just before or after target, under target's parent and together with its children.
bool TPDFOutlines::MoveOutline(TOutlineRef item, TOutlineRef target, bool before) {
  if (item.IsNil() || target.IsNil() || item == target) return false;
  TPDFDictionary* dict = Item(item);
  // Refusing a target inside the item's own subtree keeps the tree free of cycles.
  if (!dict || !Item(target) || InSubtreeOf(target, item)) return false;
  const int64_t moved = 1 + std::llabs(CountOf(dict));
  // Unlinking comes before target's links are read: when item was target's neighbour, the unlink
  // changes target's Prev or Next, and the old values would point back at item.
  Unlink(item, dict, true);
  const TOutlineRef next = Link(target, "Next");
  const TOutlineRef prev = Link(target, "Prev");
  const TOutlineRef parent = Link(target, "Parent");
  if (!before) {
    if (!next.IsNil()) {
      SetLink(next, "Prev", item);
      SetLink(item, "Next", next);
    }
    // After target: item takes target's old Next. When target was its parent's last child, item
    // becomes the last.
    SetLink(target, "Next", item);
    SetLink(item, "Prev", target);
    if (!parent.IsNil() && Link(parent, "Last") == target) SetLink(parent, "Last", item);
  } else {
    if (!prev.IsNil()) {
      SetLink(prev, "Next", item);
      SetLink(item, "Prev", prev);
    }
    // Before target: item takes target's old Prev and, when target was first, becomes the parent's
    // First.
    SetLink(target, "Prev", item);
    SetLink(item, "Next", target);
    if (!parent.IsNil() && Link(parent, "First") == target) SetLink(parent, "First", item);
  }
  // A target with no parent leaves item without "Parent", and no count changes.
  if (!parent.IsNil()) {
    AdjustCounts(parent, static_cast<int32_t>(std::min<int64_t>(moved, std::numeric_limits<int32_t>::max())));
    SetLink(item, "Parent", parent);
  }
  return true;
}

// -------------------------------------------------------------- properties

std::u16string TPDFOutlines::GetOutlineTitle(TOutlineRef item) {
  const TPDFDictionary* dict = Item(item);
  if (!dict) return {};
  // A title stored as an indirect string is resolved; any other kind gives empty.
  const auto* title = As<TPDFString>(Open(dict->GetValue("Title")));
  return title ? title->GetUnicode() : std::u16string();
}

bool TPDFOutlines::SetOutlineTitle(TOutlineRef item, std::u16string_view title) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  Replace(dict, "Title", fDocument.Store().NewUnicodeString(title));
  return true;
}

bool TPDFOutlines::SetOutlineColor(TOutlineRef item, double red, double green, double blue) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  const double rgb[] = {red, green, blue};
  // "C" becomes a three-number array, replacing any previous one.
  Replace(dict, "C", fDocument.Store().NewNumberArray(rgb));
  return true;
}

// A three-item array clamps component to 0..2, so 5 reads blue; a one-item array gives its value
// for every component; any other length, or a non-number item, gives 0.0.
double TPDFOutlines::GetOutlineColor(TOutlineRef item, int32_t component) {
  const TPDFDictionary* dict = Item(item);
  const auto* color = dict ? As<TPDFArray>(Open(dict->GetValue("C"))) : nullptr;
  if (!color) return 0.0;
  int32_t index = 0;
  if (color->Count() == 3) index = std::clamp(component, 0, 2);
  else if (color->Count() != 1) return 0.0;
  const auto* value = As<TPDFNumeric>(color->GetItem(index));
  return value ? value->GetValue() : 0.0;
}

bool TPDFOutlines::SetOutlineStyle(TOutlineRef item, bool italic, bool bold) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  // Bit 1 is italic and bit 2 bold, so both give 3; calling with false, false stores 0 rather than
  // removing "F".
  Replace(dict, "F", fDocument.Store().NewNumeric((italic ? 1 : 0) + (bold ? 2 : 0)));
  return true;
}

bool TPDFOutlines::IsOutlineBold(TOutlineRef item) {
  const TPDFDictionary* dict = Item(item);
  const auto* flags = dict ? As<TPDFNumeric>(dict->GetValue("F")) : nullptr;
  // A missing or non-numeric "F" reads as not bold; IsOutlineItalic treats it the same way.
  return flags && (flags->GetInteger() & 2) != 0;
}

bool TPDFOutlines::IsOutlineItalic(TOutlineRef item) {
  const TPDFDictionary* dict = Item(item);
  const auto* flags = dict ? As<TPDFNumeric>(dict->GetValue("F")) : nullptr;
  return flags && (flags->GetInteger() & 1) != 0;
}

bool TPDFOutlines::OpenOutline(TOutlineRef item) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  // Only a negative Count is flipped, -3 becoming 3. A Count of 0 or one that is absent is left as
  // it is and the call still returns true.
  if (As<TPDFNumeric>(dict->GetValue("Count")) && CountOf(dict) < 0)
    Replace(dict, "Count", fDocument.Store().NewNumeric(static_cast<double>(-CountOf(dict))));
  return true;
}

bool TPDFOutlines::CloseOutline(TOutlineRef item) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  // The reverse of OpenOutline: 3 becomes -3, and 0 or a missing Count stays.
  if (As<TPDFNumeric>(dict->GetValue("Count")) && CountOf(dict) > 0)
    Replace(dict, "Count", fDocument.Store().NewNumeric(static_cast<double>(-CountOf(dict))));
  return true;
}

// ------------------------------------------------------------ destinations

void TPDFOutlines::ReplaceDestination(TPDFDictionary* dict, TPDFArray* dest) {
  // "Dest" and "A" are alternatives for a click, so setting a destination removes the action.
  dict->DeleteKey("A");
  Replace(dict, "Dest", dest);
}

// Zoom -1 gives Fit and -2 gives FitH at top. 0 to 1600 gives XYZ with zoom as a factor, so 150 is
// stored as 1.5. Any other zoom leaves the destination holding only the page reference.
bool TPDFOutlines::SetOutlineDestination(TOutlineRef item, int32_t page, double top, int32_t zoom) {
  TPDFDictionary* dict = Item(item);
  if (!dict || !PageExists(page)) return false;
  TPDFArray* dest = NewPageDestination(page);
  TPDFStructure& store = fDocument.Store();
  if (zoom == -1) {
    dest->Add(store.NewName("Fit"));
  } else if (zoom == -2) {
    dest->Add(store.NewName("FitH"));
    dest->Add(store.NewNumeric(top));
  } else if (zoom >= 0 && zoom <= 1600) {
    dest->Add(store.NewName("XYZ"));
    dest->Add(store.NewNumeric(0));
    dest->Add(store.NewNumeric(top));
    dest->Add(store.NewNumeric(zoom / 100.0));
  }
  ReplaceDestination(dict, dest);
  return true;
}

bool TPDFOutlines::SetOutlineDestinationFull(TOutlineRef item, int32_t page, int32_t zoom, int32_t destType,
                                             double left, double top, double right, double bottom) {
  TPDFDictionary* dict = Item(item);
  // A failed page check returns before anything is made or removed.
  if (!dict || !PageExists(page)) return false;
  TPDFArray* dest = NewPageDestination(page);
  TPDFStructure& store = fDocument.Store();
  auto add = [&](std::initializer_list<double> values) {
    for (double value : values) dest->Add(store.NewNumeric(value));
  };
  // A destType outside 1..8 gives the page reference alone.
  if (destType >= 1 && destType <= 8) dest->Add(store.NewName(kDestinationTypes[destType - 1]));
  switch (destType) {
    // Type 1 holds left, top and zoom, with zoom stored as a factor; types 2 and 6 hold the name
    // only.
    case 1: add({left, top, zoom / 100.0}); break;
    case 3: case 7: add({top}); break;
    case 4: case 8: add({left}); break;
    case 5: add({left, bottom, right, top}); break;
    default: break;
  }
  ReplaceDestination(dict, dest);
  return true;
}

// "Dest" is tried first, then a GoTo or GoToR action. Only an array counts as a destination, so a
// missing or unknown named destination gives the empty result.
TPDFLocated TPDFOutlines::GetOutlineDest(TOutlineRef item) {
  const TPDFDictionary* dict = Item(item);
  if (!dict) return {};
  // A string or a name is looked up among the catalog's named destinations.
  auto named = [this](TPDFObject* dest) -> TPDFObject* {
    if (auto* name = As<TPDFString>(dest)) return fDocument.GetNamedDestination(name->GetValue());
    if (auto* name = As<TPDFName>(dest)) return fDocument.GetNamedDestination(name->GetValue());
    return dest;
  };
  TPDFLocated result;
  // A present "Dest" decides the answer even when it does not resolve, so "A" is never consulted
  // then.
  if (TPDFObject* dest = dict->GetValue("Dest")) {
    result.Object = named(Open(dest));
  } else if (auto* action = As<TPDFDictionary>(Open(dict->GetValue("A")))) {
    const std::string kind = NameOf(action->GetValue("S"));
    if (kind == "GoTo" || kind == "GoToR") {
      result.Object = Open(action->GetValue("D"));
      result.Remote = kind == "GoToR";
      // pdflatex and others name the target of a GoTo; a remote name belongs
      // to the other file and is not looked up here.
      if (!result.Remote) result.Object = named(result.Object);
    }
  }
  if (!As<TPDFArray>(result.Object)) return {};
  return result;
}

// Counts the pages before pageRef by climbing through "Parent" and, at each level, adding the
// earlier Kids: a Pages node by its Count, a negative one as 0, and a Page node as 1. The answer
// is a 0-based index. For root Kids [Pages with Count 3, a Page, pageRef] it gives 4.
int32_t TPDFOutlines::GetDestPage(const TPDFIndRef* pageRef) {
  if (!pageRef) return 0;
  int64_t before = 0;
  std::unordered_set<int64_t> seen;
  TOutlineRef node = RefOf(pageRef);
  for (int32_t depth = 0; depth <= kMaxOutlineDepth && seen.insert(Key(node)).second; ++depth) {
    auto resolve = [this](TOutlineRef ref) {
      return ref.IsNil() ? nullptr : As<TPDFDictionary>(fDocument.DoResolveObject(ref.Number, ref.Generation));
    };
    const TPDFDictionary* nodeDict = resolve(node);
    const TOutlineRef parent = nodeDict ? RefOf(nodeDict->GetValue("Parent")) : TOutlineRef{};
    const TPDFDictionary* parentDict = resolve(parent);
    const auto* kids = parentDict ? parentDict->GetValueAs<TPDFArray>("Kids") : nullptr;
    // The climb ends at a node whose parent has no "Kids", which is reached at the root.
    if (!kids) break;
    for (TPDFObject* kid : kids->Items()) {
      if (RefOf(kid) == node) break;
      const TPDFDictionary* kidDict = resolve(RefOf(kid));
      if (!kidDict) continue;
      const std::string type = kidDict->GetTypeName();
      if (type == "Pages") before += std::max<int64_t>(0, CountOf(kidDict));
      else if (type == "Page") before += 1;
    }
    node = parent;
  }
  // Capped one below int32's maximum, so DestinationPage's +1 cannot overflow.
  return static_cast<int32_t>(std::min<int64_t>(before, std::numeric_limits<int32_t>::max() - 1));
}

// Gives a 1-based page, or 0 when there is none. A number in place of the page reference is read
// as a 0-based index.
int32_t TPDFOutlines::DestinationPage(TPDFLocated located) {
  auto* dest = As<TPDFArray>(located.Object);
  if (!dest || dest->Count() == 0) return 0;
  if (const auto* number = As<TPDFNumeric>(dest->GetItem(0))) {
    // The clamp to -1 and just under int32's maximum, before the +1, keeps both ends in range: -5
    // gives 0, and 4 gives page 5.
    const int64_t page = std::clamp<int64_t>(number->GetInteger(), -1, std::numeric_limits<int32_t>::max() - 1) + 1;
    // A remote destination names a page of another file by its index: that
    // is its right form, and a read must not turn it into a local page.
    if (located.Remote || page < 1) return static_cast<int32_t>(std::max<int64_t>(page, 0));
    TPDFPageTreeBase* tree = fDocument.PageTree();
    const TPDFIndRef* pageRef =
        tree && page <= tree->PageCount() ? tree->GetPageRef(static_cast<int32_t>(page)) : nullptr;
    // An index past the page count has no reference to write, and is handed back as it is.
    if (!pageRef) return static_cast<int32_t>(page);
    // A local index is written back as a reference to that page, so [4 /Fit] becomes [ref to page
    // 5 /Fit]. The read therefore changes the destination, and the page is then counted through
    // the tree like any other reference.
    dest->PutItem(0, fDocument.Store().NewIndRef(pageRef->RefNumber(), pageRef->RefGeneration()));
  }
  const auto* pageRef = As<TPDFIndRef>(dest->GetItem(0));
  // A first item that does not resolve to a dictionary, and is not a number, gives 0.
  if (!pageRef || !As<TPDFDictionary>(fDocument.DoResolveObject(pageRef->RefNumber(), pageRef->RefGeneration())))
    return 0;
  return GetDestPage(pageRef) + 1;
}

// ----------------------------------------------------------------- actions

TPDFDictionary* TPDFOutlines::GetOutlineAction(TOutlineRef item) {
  // "A" may hold the dictionary directly or behind a reference; anything else gives nullptr.
  const TPDFDictionary* dict = Item(item);
  return dict ? As<TPDFDictionary>(Open(dict->GetValue("A"))) : nullptr;
}

bool TPDFOutlines::SetOutlineWebLink(TOutlineRef item, std::string_view url) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  TPDFStructure& store = fDocument.Store();
  TPDFDictionary* action = store.NewDictionary();
  // The new action is set directly inside the item, so it cannot be shared with another item.
  action->SetValue("Type", store.GetName("Action"));
  action->SetValue("S", store.NewName("URI"));
  action->SetValue("URI", store.NewString(url, false));
  // "Dest" goes so that the link is the only thing the item does.
  dict->DeleteKey("Dest");
  Replace(dict, "A", action);
  return true;
}

namespace {

// The first answer of `read` along the action and its "Next" chain.
template <class TRead>
std::string FromActionChain(TPDFDictionary* action, TRead read, std::unordered_set<const TPDFObject*>& seen) {
  // Stops at the first non-empty answer, at a dictionary seen before, or after kMaxActionChain
  // steps. A "Next" that is not a single dictionary ends the chain.
  std::string found;
  for (int32_t step = 0; action && step < kMaxActionChain && found.empty(); ++step) {
    if (!seen.insert(action).second) break;
    // An entry whose "Type" is something other than Action is skipped, but the chain still
    // continues through its "Next".
    if (IsActionDictionary(action)) found = read(action);
    action = As<TPDFDictionary>(action->GetValue("Next", true));
  }
  return found;
}

}  // namespace

std::string TPDFOutlines::GetOutlineWebLink(TOutlineRef item) {
  std::unordered_set<const TPDFObject*> seen;
  return FromActionChain(GetOutlineAction(item), [](TPDFDictionary* action) {
    // Actions of any other kind give empty, so the chain moves on.
    if (NameOf(action->GetValue("S")) != "URI") return std::string();
    const auto* uri = As<TPDFString>(action->GetValue("URI", true));
    return uri ? uri->GetValue() : std::string();
  }, seen);
}

std::string TPDFOutlines::GetOutlineOpenFile(TOutlineRef item) {
  std::unordered_set<const TPDFObject*> seen;
  return FromActionChain(GetOutlineAction(item), [](TPDFDictionary* action) {
    if (NameOf(action->GetValue("S")) != "Launch") return std::string();
    TPDFObject* file = action->GetValue("F", true);
    // "F" may be a plain path string or a file specification, which is read by its "F" and then by
    // its "DOS" string.
    if (const auto* path = As<TPDFString>(file)) return path->GetValue();
    const auto* spec = As<TPDFDictionary>(file);
    if (!spec) return std::string();
    if (const auto* path = spec->GetValueAs<TPDFString>("F")) return path->GetValue();
    const auto* dos = spec->GetValueAs<TPDFString>("DOS");
    return dos ? dos->GetValue() : std::string();
  }, seen);
}

// javaScriptMode 1 stores the script as a stream, 2 as a compressed stream, and anything else as a
// string. An existing script keeps its kind, whatever the mode.
bool TPDFOutlines::SetOutlineJavaScript(TOutlineRef item, std::u16string_view script, int32_t javaScriptMode) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  TPDFStructure& store = fDocument.Store();
  const bool compress = javaScriptMode == 2;
  auto newScript = [&]() -> TPDFObject* {
    if (javaScriptMode != 1 && javaScriptMode != 2) return store.NewUnicodeString(script);
    return fDocument.NewObjectRef(store.NewTextStream(script, compress));
  };
  dict->DeleteKey("Dest");
  // OwnOutlineAction copies a shared action first, so the edit reaches only this item.
  if (auto* action = OwnOutlineAction(item)) {
    TPDFObject* js = Open(action->GetValue("JS"));
    // A script object that another action shows too gets a new one of its
    // kind in this action alone.
    const bool shared = SharedReference(action->GetValue("JS"));
    auto* stream = As<TPDFStream>(js);
    auto* text = As<TPDFString>(js);
    if (stream && shared) Replace(action, "JS", fDocument.NewObjectRef(store.NewTextStream(script, compress)));
    else if (stream) stream->SetText(script, compress);
    else if (text && shared) Replace(action, "JS", store.NewUnicodeString(script));
    else if (text) text->SetUnicode(script);
    else Replace(action, "JS", newScript());
    return true;
  }
  TPDFDictionary* action = store.NewDictionary();
  action->SetValue("Type", store.GetName("Action"));
  action->SetValue("S", store.NewName("JavaScript"));
  action->SetValue("JS", newScript());
  // A new action goes in as an indirect object, replacing whatever "A" held.
  Replace(dict, "A", fDocument.NewObjectRef(action));
  return true;
}

std::u16string TPDFOutlines::GetOutlineJavaScript(TOutlineRef item) {
  TPDFDictionary* action = GetOutlineAction(item);
  TPDFObject* js = action ? Open(action->GetValue("JS")) : nullptr;
  // A stream's decoded text is given; a string's Unicode text is given; anything else gives empty.
  if (const auto* stream = As<TPDFStream>(js)) return stream->GetDecodedText();
  if (const auto* text = As<TPDFString>(js)) return text->GetUnicode();
  return {};
}

std::string TPDFOutlines::LaunchPath(std::string_view fileName) {
  // A name with neither ':' nor '\\' is kept as it is.
  if (fileName.find_first_of(":\\") == std::string_view::npos) return std::string(fileName);
  // Backslashes become the separator and slashes within names are escaped,
  // in one pass so that no byte of the name serves as a placeholder.
  std::string path;
  for (char c : fileName) {
    if (c == '/') path += "\\/";
    else if (c == '\\') path += '/';
    else path += c;
  }
  // "C:..." becomes "/C/..." on the drive letter; for example "C:\dir\a/b.pdf" turns into
  // "C:/dir/a\/b.pdf" after the loop, then "/C//dir/a\/b.pdf".
  if (path.size() >= 2 && path[1] == ':') {
    std::string drive{'/', path[0], '/'};
    drive.append(path, 2);
    path = std::move(drive);
  }
  // The doubled separator left by the drive step is cut to one, giving "/C/dir/a\/b.pdf" in the
  // example.
  if (path.size() >= 4 && path.compare(2, 2, "//") == 0) path.erase(2, 1);
  return path;
}

bool TPDFOutlines::SetOutlineOpenFile(TOutlineRef item, std::string_view fileName) {
  TPDFDictionary* dict = Item(item);
  if (!dict) return false;
  TPDFStructure& store = fDocument.Store();
  dict->DeleteKey("Dest");
  // An existing action is reused after being made this item's own; only when there is none is a
  // new indirect one made.
  auto* action = OwnOutlineAction(item);
  if (!action) {
    action = store.NewDictionary();
    Replace(dict, "A", fDocument.NewObjectRef(action));
  }
  Replace(action, "Type", store.GetName("Action"));
  Replace(action, "S", store.NewName("Launch"));
  Replace(action, "F", store.NewString(LaunchPath(fileName), false));
  return true;
}

// When another object also references the action, this item gets a copy first, so the returned
// dictionary can be changed without touching the others.
TPDFDictionary* TPDFOutlines::OwnOutlineAction(TOutlineRef item) {
  const TPDFDictionary* dict = Item(item);
  if (!dict) return nullptr;
  if (SharedReference(dict->GetValue("A"))) CloneOutlineAction(item);
  return GetOutlineAction(item);
}

// Counts reference objects with the same object number, ignoring generation, across the trailer
// and every indirect object. The item's own link is one of them, so more than one means another
// holder. A direct value is never shared.
bool TPDFOutlines::SharedReference(const TPDFObject* value) {
  const auto* target = As<TPDFIndRef>(value);
  if (!target) return false;
  const int32_t number = target->RefNumber();
  int32_t references = 0;
  const auto count = [&references, number](const TPDFIndRef& ref) {
    if (ref.RefNumber() == number) ++references;
  };
  VisitReferences(fDocument.Trailer(), count);
  // Scanning stops once two are found; that is enough to answer.
  for (int32_t index = 0; index < fDocument.GetObjectCount() && references < 2; ++index) {
    if (TPDFIndObj* indObj = fDocument.GetIndObj(index)) VisitReferences(indObj->GetObject(), count);
  }
  return references > 1;
}

bool TPDFOutlines::CloneOutlineAction(TOutlineRef item) {
  TPDFDictionary* dict = Item(item);
  TPDFDictionary* action = GetOutlineAction(item);
  if (!dict || !action) return false;
  TPDFStructure& store = fDocument.Store();
  // Copied through PDF text: direct values inside are copies too, so that a
  // later change of the copy (its script string) leaves the original alone.
  auto* copy = As<TPDFDictionary>(store.ParseObject(action->Text()));
  if (!copy) return false;
  // The copy becomes a new indirect object, and the item's "A" moves to it.
  Replace(dict, "A", fDocument.NewObjectRef(copy));
  // The loop runs over a snapshot of the pairs, since Replace changes the copy's entries while
  // they are being iterated.
  for (const TPDFPair& pair : std::vector<TPDFPair>(copy->Pairs().begin(), copy->Pairs().end())) {
    // Only entries that are references to a dictionary or a stream get their own copy; references
    // deeper inside are left as they are.
    TPDFObject* target = Open(As<TPDFIndRef>(pair.Value));
    if (!As<TPDFIndRef>(pair.Value) || !target) continue;
    TPDFObject* twin = nullptr;
    if (auto* sub = As<TPDFDictionary>(target)) {
      twin = store.ParseObject(sub->Text());
    } else if (auto* stream = As<TPDFStream>(target)) {
      // A script stream shared with the original would be changed with it.
      auto* streamDict = As<TPDFDictionary>(store.ParseObject(stream->Dictionary()->Text()));
      // The stream's raw data is copied with a parsed copy of its dictionary, so filters and
      // length carry over unchanged.
      if (streamDict) twin = store.NewStreamWith(streamDict, std::string(stream->Data()));
    }
    if (twin) Replace(copy, pair.Key->GetValue(), fDocument.NewObjectRef(twin));
  }
  return true;
}

}  // namespace zarvel
