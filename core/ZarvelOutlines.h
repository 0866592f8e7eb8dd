// The outline tree (bookmarks) of a document, its destinations and actions.
//
// There is no outline model apart from the PDF objects: the catalog's
// "Outlines" dictionary and one indirect dictionary per item, linked by
// "Parent", "First", "Last", "Prev" and "Next". Every operation reads and
// rewrites those dictionaries, so loaded and new outlines behave alike.
//
// Items come from files, so every walk is bounded: a chain that comes back to
// an item already seen, or nests deeper than kMaxOutlineDepth, ends the walk.
//
// Callers hold integers for items, destinations and actions: ids of the
// process-wide handle table (kind Outline, owned by the document). An item id
// stands for the item's object numbers; a destination or action id for the
// way it was found (an item's "Dest", a named destination ...), followed
// afresh on each use, so no id ever points at an object that was freed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFIndRef;
class TPDFObject;

inline constexpr int32_t kMaxOutlineDepth = 256;

// An outline item (or the root) by the numbers of its indirect object; object
// number 0 never names an object and stands for "none".
struct TOutlineRef {
  int32_t Number = 0;
  int32_t Generation = 0;
  bool IsNil() const { return Number <= 0; }
  bool operator==(const TOutlineRef&) const = default;
};

// What a destination or action id finds: the object and whether it belongs
// to a remote (GoToR) action, whose page is a number by right.
struct TPDFLocated {
  TPDFObject* Object = nullptr;
  bool Remote = false;
};
using TPDFLocator = std::function<TPDFLocated(TPDFDocument& document)>;

// The records behind the ids of one document (ZarvelOutlines.cpp).
class TPDFOutlineIds;

// Destination type codes: 1 XYZ, 2 Fit, 3 FitH, 4 FitV, 5 FitR, 6 FitB,
// 7 FitBH, 8 FitBV.
// The code of the name in element 1 of `dest` (1..8); 0 when the array is
// shorter, the element no name or the name unknown.
int32_t DestinationType(const TPDFArray* dest);
// The raw value of a destination in PDF points (key 1 left, 2 top, 3 bottom,
// 4 right, 5 zoom in percent); 0.0 when the type has no such value or it is
// missing or not a number.
double DestinationValue(const TPDFArray* dest, int32_t key);

class TPDFOutlines {
public:
  explicit TPDFOutlines(TPDFDocument& document);

  // ---------------------------------------------------------------- ids
  // The id of an item (0 for nil or when the handle table is used up); the
  // same item keeps its id while the document's content stays.
  int32_t ItemId(TOutlineRef item);
  // The item of a live item id of this document; false for anything else.
  bool FindItem(int32_t id, TOutlineRef& item);
  // Ids of destinations and actions, one per key; `locate` finds the object
  // on each use.
  int32_t DestinationId(const std::string& key, TPDFLocator locate);
  int32_t ActionId(const std::string& key, TPDFLocator locate);
  // The destination array of a live destination id, else Object nil.
  TPDFLocated FindDestination(int32_t id);
  // The action dictionary of a live action id, else nil.
  TPDFDictionary* FindAction(int32_t id);
  // The ids of an item's destination and action; 0 when it has none.
  int32_t OutlineDestinationId(TOutlineRef item);
  int32_t OutlineActionId(TOutlineRef item);

  // ------------------------------------------------------ building the tree
  // The catalog's "Outlines" as an indirect object, made when missing (a
  // direct dictionary there is moved into an object of its own).
  TOutlineRef GetOutlinesRoot();
  // A new item at the end of the parent's children (nil parent: the top
  // level). Nil when the parent is no dictionary, or (NewOutline) when the
  // document has no page `page`: a bare page number is valid only in remote
  // destinations.
  TOutlineRef NewOutline(TOutlineRef parent, std::u16string_view title, int32_t page, double top);
  TOutlineRef NewStaticOutline(TOutlineRef parent, std::u16string_view title);
  // Unlinks the item with its children; the objects stay in the document.
  bool RemoveOutline(TOutlineRef item);
  // Moves the item (with its children) after or before the target. Refused
  // (false, nothing changed) when the target is the item itself or inside
  // its subtree, or either is no dictionary.
  bool MoveOutline(TOutlineRef item, TOutlineRef target, bool before);

  // -------------------------------------------------------------- walking
  int32_t OutlineCount();
  // The item at 1-based `index` in pre-order; nil outside the tree.
  TOutlineRef GetOutlineID(int32_t index);
  TOutlineRef GetFirstOutline();
  TOutlineRef GetFirstChildOutline(TOutlineRef item) { return Link(item, "First"); }
  TOutlineRef GetNextOutline(TOutlineRef item) { return Link(item, "Next"); }
  TOutlineRef GetPrevOutline(TOutlineRef item) { return Link(item, "Prev"); }
  TOutlineRef GetParentOutline(TOutlineRef item) { return Link(item, "Parent"); }

  // ----------------------------------------------------------- properties
  std::u16string GetOutlineTitle(TOutlineRef item);
  bool SetOutlineTitle(TOutlineRef item, std::u16string_view title);
  bool SetOutlineColor(TOutlineRef item, double red, double green, double blue);
  double GetOutlineColor(TOutlineRef item, int32_t component);
  bool SetOutlineStyle(TOutlineRef item, bool italic, bool bold);
  bool IsOutlineBold(TOutlineRef item);
  bool IsOutlineItalic(TOutlineRef item);
  // Sign changes of "Count"; a missing or zero "Count" stays as it is.
  bool OpenOutline(TOutlineRef item);
  bool CloseOutline(TOutlineRef item);

  // --------------------------------------------------------- destinations
  // Both leave the item unchanged (false) when the document has no page
  // `page`. Zoom -1 /Fit, -2 /FitH top, 0..1600 /XYZ 0 top zoom/100, any
  // other zoom the page alone.
  bool SetOutlineDestination(TOutlineRef item, int32_t page, double top, int32_t zoom);
  bool SetOutlineDestinationFull(TOutlineRef item, int32_t page, int32_t zoom, int32_t destType, double left,
                                 double top, double right, double bottom);
  // "Dest" (a string looked up among the named destinations), else the "D"
  // of a GoTo or GoToR action; nil unless an array.
  TPDFLocated GetOutlineDest(TOutlineRef item);
  // The number of pages before the page that `pageRef` points at; 0 when it
  // is not found.
  int32_t GetDestPage(const TPDFIndRef* pageRef);
  // The 1-based page of a destination, 0 when none. A local destination
  // whose first element is a page index gets a reference to that page in its
  // place; a remote one is left as it is.
  int32_t DestinationPage(TPDFLocated dest);

  // -------------------------------------------------------------- actions
  bool SetOutlineWebLink(TOutlineRef item, std::string_view url);
  std::string GetOutlineWebLink(TOutlineRef item);
  // `javaScriptMode`: 0 text string, 1 indirect stream, 2 compressed stream.
  // This and SetOutlineOpenFile change the item's own action in place; an
  // action (or script) that something else refers to too is first copied
  // for the item, so that the other holders keep theirs.
  bool SetOutlineJavaScript(TOutlineRef item, std::u16string_view script, int32_t javaScriptMode);
  std::u16string GetOutlineJavaScript(TOutlineRef item);
  bool SetOutlineOpenFile(TOutlineRef item, std::string_view fileName);
  std::string GetOutlineOpenFile(TOutlineRef item);
  // The item's "A" when it is a dictionary, else nil.
  TPDFDictionary* GetOutlineAction(TOutlineRef item);
  // Gives the item a private copy of its action (and of the dictionaries
  // the action refers to directly).
  bool CloneOutlineAction(TOutlineRef item);

  // The path as a Launch action stores it: C:\dir\f.pdf becomes /C/dir/f.pdf.
  static std::string LaunchPath(std::string_view fileName);

private:
  TPDFOutlineIds& Ids();
  // The object's body, loaded and opened for editing (decrypted); nil when
  // the document has no such object.
  TPDFObject* Open(int32_t number, int32_t generation);
  TPDFObject* Open(const TPDFObject* maybeRef);
  TPDFDictionary* Item(TOutlineRef item);
  // The item's action ready for an edit in place: a shared one is replaced
  // by the item's own copy first. Nil when "A" is no dictionary.
  TPDFDictionary* OwnOutlineAction(TOutlineRef item);
  // Whether `value` is a reference to an object that more than one
  // reference in the document leads to.
  bool SharedReference(const TPDFObject* value);
  TPDFDictionary* RootDictionary();
  TOutlineRef Link(TOutlineRef item, std::string_view key);
  void SetLink(TOutlineRef item, std::string_view key, TOutlineRef value);
  // Adds `delta` to the magnitude of every "Count" from `start` up through
  // "Parent" to the root, keeping each sign.
  void AdjustCounts(TOutlineRef start, int32_t delta);
  // Steps 2-5 of removal: unlinks the item from its siblings and parent.
  void Unlink(TOutlineRef item, TPDFDictionary* dict, bool keepChildren);
  bool InSubtreeOf(TOutlineRef target, TOutlineRef item);
  TOutlineRef AddItem(TOutlineRef parent, std::u16string_view title, TPDFArray* dest);
  bool PageExists(int32_t page);
  // A new destination array starting with a reference to page `page`; nil
  // when there is no such page.
  TPDFArray* NewPageDestination(int32_t page);
  void ReplaceDestination(TPDFDictionary* dict, TPDFArray* dest);
  TPDFIndRef* NewRef(TOutlineRef item);

  TPDFDocument& fDocument;
};

}  // namespace zarvel
