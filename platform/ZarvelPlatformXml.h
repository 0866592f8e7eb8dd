// XML documents for the engine's XFA form data: parsing hostile text,
// selecting nodes by XPath with namespace prefixes, small edits and writing
// the document back as UTF-8 text. libxml2 stays behind this interface.
//
// Loading refuses what XFA packets never hold and attackers rely on: a
// document type declaration (so no entity expansion and no external DTD),
// network access, text over kMaxXmlSize. Nothing is printed, and no
// process-wide libxml2 setting is changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarvel::platform {

// Packets larger than this are not parsed.
inline constexpr size_t kMaxXmlSize = 64 * 1024 * 1024;

// Whether `text` is well-formed UTF-8 without NUL characters.
bool IsValidUtf8(std::string_view text);

// A node of a loaded document, borrowed from it; null when nothing was found.
// Valid while its document lives and the node is not removed.
class TXmlNode {
public:
  enum TType { kOther = 0, kElement = 1, kText = 3 };

  TXmlNode() = default;
  bool IsNull() const { return fNode == nullptr; }
  TType Type() const;
  // The node's name as the DOM gives it: "prefix:local" for a prefixed
  // element, "#text" for text, "#cdata-section" and "#comment" likewise.
  std::string Name() const;
  std::string LocalName() const;
  // The text of a text, CDATA or comment node; empty for others.
  std::string Value() const;
  // The namespace name of an element; empty when it has none.
  std::string NamespaceURI() const;
  TXmlNode FirstChild() const;
  TXmlNode NextSibling() const;
  TXmlNode Parent() const;

  // Edits; false (nothing changed) for text that is not valid UTF-8 or a
  // node of the wrong kind.
  // Replaces the text of a text node.
  bool SetValue(std::string_view text);
  bool SetAttribute(std::string_view name, std::string_view value);
  // Appends a new text node or a new element in this element's namespace.
  bool AppendText(std::string_view text);
  TXmlNode AppendElement(std::string_view name);

private:
  friend class TXmlDocument;
  explicit TXmlNode(void* node) : fNode(node) {}
  void* fNode = nullptr;
};

class TXmlDocument {
public:
  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Parses `text`; false, with no document held, for text over the cap, a
  // DOCTYPE, text that is not well-formed or not valid in its encoding.
  bool Load(std::string_view text);
  bool Loaded() const;
  // The root element, or null.
  TXmlNode Root() const;
  // Binds `prefix` to a namespace name for Select; false before Load.
  bool RegisterNamespace(std::string_view prefix, std::string_view uri);
  // The first node (in document order) that the XPath 1.0 expression
  // selects, evaluated from the document; null for an expression that is not
  // valid or selects no node.
  TXmlNode SelectSingleNode(std::string_view path) const;
  // The document as UTF-8 text, without an XML declaration; empty before Load.
  std::string Save() const;

private:
  struct TState;
  std::unique_ptr<TState> fState;
};

}  // namespace zarvel::platform
