// XFA form data: the XML of a form's XFA entry, either one XDP document or
// the packets "datasets" and "template" on their own, read and edited through
// XPath paths built from dotted field names.
//
// One TPDFXFA serves one form operation: it is given the text it needs, asked
// one thing, and the form writes its text back when that changed. Names and
// values are UTF-8; text that is not valid UTF-8 finds and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

namespace platform {
class TXmlDocument;
}

// The namespaces of the XFA standard that a packet falls back to when its
// element does not say.
extern const char* const kXDPNamespace;
extern const char* const kXFADataNamespace;
extern const char* const kXFATemplateNamespace;

class TPDFXFA {
public:
  // Assigning a text clears its changed flag. A non-empty XDP text selects
  // the whole-document mode of every operation.
  void SetXDPText(std::string text);
  void SetDatasetsText(std::string text);
  void SetTemplateText(std::string text);
  const std::string& XDPText() const { return fXDPText; }
  const std::string& DatasetsText() const { return fDatasetsText; }
  const std::string& TemplateText() const { return fTemplateText; }
  bool XDPChanged() const { return fXDPChanged; }
  bool DatasetsChanged() const { return fDatasetsChanged; }
  bool TemplateChanged() const { return fTemplateChanged; }
  bool WholeDocument() const { return !fXDPText.empty(); }

  // Whether the text loads and holds the datasets (template) root.
  bool HasDatasetsRoot();
  bool HasTemplateRoot();

  // XPath of the data node of a dotted name ("form1.sub[1].field" gives
  // ".../xfa:data/form1/sub[2]/field"; "#" steps are left out). Both paths
  // are empty, finding nothing, for a name of more than kMaxNameParts parts.
  std::string FindDataNode(std::string_view name) const;
  // XPath of the template field ("form1.address.zip" gives
  // ".../xfa:subform[@name='form1']/xfa:subform[@name='address']/xfa:field[@name='zip']").
  std::string FindTemplateField(std::string_view name) const;
  // "[n]" becomes "[n+1]" (a number that is none counts as 0); other text is
  // returned as it is.
  static std::string NormalizeIndexPath(std::string_view index);
  // `base` with "/xfa:" and each step of the slash path `relative`.
  static std::string AppendRelativePath(std::string_view base, std::string_view relative);

  // The text of the data node; false when the datasets root is missing.
  bool GetFieldValue(std::string_view name, std::string& value);
  // Sets (or adds) the text of the data node; an element as first child
  // leaves the node alone. True only when the text was written: false when
  // the datasets root is missing, no node has that name, or the node holds
  // an element.
  bool SetFieldValue(std::string_view name, std::string_view value);
  // The names under the data root, each followed by `separator`: the first
  // child of the data root and its descendants in document order, a name
  // being the parent's name, "/" and the node's own ("#text" for text).
  bool GetFieldNames(std::string_view separator, std::string& text);
  // An attribute of the template field node, or of the node at the relative
  // path below it. True only when the attribute was set: false when the
  // template root is missing or no node is at that path.
  bool SetFieldAttribute(std::string_view name, std::string_view attribute, std::string_view value);
  bool SetFieldChildAttribute(std::string_view name, std::string_view relative, std::string_view attribute,
                              std::string_view value);
  bool TemplatePathExists(std::string_view name, std::string_view relative);
  // Creates the missing elements of the relative path below the template
  // field, each in its parent's namespace.
  bool EnsureTemplateNode(std::string_view name, std::string_view relative);

  // Dotted names with more parts than this find nothing: libxml2 nests no
  // deeper anyway.
  static constexpr size_t kMaxNameParts = 256;
  // The name list stops after this many nodes or this many bytes.
  static constexpr size_t kMaxListedNodes = 1000000;
  static constexpr size_t kMaxNameListSize = 64 * 1024 * 1024;

private:
  enum class TPacket { Datasets, Template };
  // Loads the text the packet lives in and binds the prefixes; false when it
  // does not load or lacks the packet's root.
  bool Open(TPacket packet, platform::TXmlDocument& document) const;
  void Store(TPacket packet, const platform::TXmlDocument& document);
  std::string RootPath(TPacket packet, bool data) const;

  std::string fXDPText;
  std::string fDatasetsText;
  std::string fTemplateText;
  bool fXDPChanged = false;
  bool fDatasetsChanged = false;
  bool fTemplateChanged = false;
};

}  // namespace zarvel
