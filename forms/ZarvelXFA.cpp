// XFA packets read and edited through the platform's XML documents.
#include "forms/ZarvelXFA.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ZarvelPlatformXml.h"

namespace zarvel {

// Open binds "xfa" to the packet element's own namespace URI and uses these only when that URI is
// empty; "xdp" falls back to kXDPNamespace in the same way.
const char* const kXDPNamespace = "http://ns.adobe.com/xdp/";
const char* const kXFADataNamespace = "http://www.xfa.org/schema/xfa-data/1.0/";
const char* const kXFATemplateNamespace = "http://www.xfa.org/schema/xfa-template/2.1/";

namespace {

using platform::TXmlDocument;
using platform::TXmlNode;

// The parts of a dotted name; a trailing "." adds none. False for a name
// with too many parts, which then addresses nothing.
bool SplitName(std::string_view name, std::vector<std::string_view>& parts) {
  // An empty name gives no parts and true. The limit is checked before each push, so exactly
  // kMaxNameParts parts still pass and only a further part fails. "a.b." splits as "a", "b"; ".a"
  // splits as "", "a".
  parts.clear();
  while (!name.empty()) {
    if (parts.size() == TPDFXFA::kMaxNameParts) return false;
    const size_t dot = name.find('.');
    parts.push_back(name.substr(0, dot));
    if (dot == std::string_view::npos) break;
    name.remove_prefix(dot + 1);
  }
  return true;
}

// A part split at its first "[" into the name and the XPath index.
std::pair<std::string_view, std::string> SplitIndex(std::string_view part) {
  // "sub[1]" gives {"sub", "[2]"}, because the index is rebased from zero to XPath's one. A "["
  // with no "]" is kept as written.
  const size_t bracket = part.find('[');
  if (bracket == std::string_view::npos) return {part, {}};
  return {part.substr(0, bracket), TPDFXFA::NormalizeIndexPath(part.substr(bracket))};
}

// The child of `parent` whose local name is `localName`, or null.
TXmlNode ChildNamed(TXmlNode parent, std::string_view localName) {
  // Only element children are matched, and only by local name, so the prefix or namespace they
  // carry does not matter.
  for (TXmlNode child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    if (child.Type() == TXmlNode::kElement && child.LocalName() == localName) return child;
  }
  return {};
}

// An empty namespace URI is treated as undeclared, so the fallback is bound in its place.
std::string NamespaceOr(TXmlNode element, const char* fallback) {
  std::string uri = element.NamespaceURI();
  return uri.empty() ? std::string(fallback) : uri;
}

}  // namespace

void TPDFXFA::SetXDPText(std::string text) {
  fXDPText = std::move(text);
  // Store sets this flag again, so it records only edits made after the most recent assignment.
  fXDPChanged = false;
}

void TPDFXFA::SetDatasetsText(std::string text) {
  fDatasetsText = std::move(text);
  fDatasetsChanged = false;
}

void TPDFXFA::SetTemplateText(std::string text) {
  fTemplateText = std::move(text);
  fTemplateChanged = false;
}

// ------------------------------------------------------------------ paths

std::string TPDFXFA::NormalizeIndexPath(std::string_view index) {
  const size_t close = index.find(']');
  if (index.empty() || index.front() != '[' || close == std::string_view::npos) return std::string(index);
  const std::string_view digits = index.substr(1, close - 1);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Anything that is not a plain non-negative decimal counts as 0: "[]", "[+5]", "[-3]" and "[x]"
  // all give "[1]". Text after "]" is dropped, so "[2]x" gives "[3]". The upper bound keeps number
  // + 1 within int32.
  if (error != std::errc() || end != digits.data() + digits.size() || number < 0 || number > INT32_MAX - 1) number = 0;
  std::string text(1, '[');
  text += std::to_string(number + 1);
  text += ']';
  return text;
}

std::string TPDFXFA::AppendRelativePath(std::string_view base, std::string_view relative) {
  std::string path(base);
  // "/a/b" and "a/b" both append "/xfa:a/xfa:b". An empty relative path returns `base` unchanged,
  // which lets the attribute and existence calls address the field itself.
  if (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    path += "/xfa:";
    path += relative.substr(0, slash);
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return path;
}

std::string TPDFXFA::RootPath(TPacket packet, bool data) const {
  // In whole-document mode every path starts at the xdp element. The `data` flag applies only to
  // datasets and is ignored for the template.
  std::string path = WholeDocument() ? "/xdp:xdp" : "";
  if (packet == TPacket::Template) return path + "/xfa:template";
  path += "/xfa:datasets";
  return data ? path + "/xfa:data" : path;
}

// Data steps get no prefix, so under XPath 1.0 they match only elements in no namespace. An empty
// name yields the data root itself.
std::string TPDFXFA::FindDataNode(std::string_view name) const {
  std::vector<std::string_view> parts;
  if (!SplitName(name, parts)) return {};
  std::string path = RootPath(TPacket::Datasets, true);
  for (std::string_view part : parts) {
    auto [base, index] = SplitIndex(part);
    std::string step = std::string(base) + index;
    // A step starting with "#" is skipped, so "form1.#subform.field" addresses form1/field.
    if (!step.empty() && step.front() == '#') continue;
    path += "/";
    path += step;
  }
  return path;
}

// An empty name gives the template root and not an empty path. Callers' empty checks therefore
// catch only names with too many parts.
std::string TPDFXFA::FindTemplateField(std::string_view name) const {
  std::vector<std::string_view> parts;
  if (!SplitName(name, parts)) return {};
  std::string path = RootPath(TPacket::Template, false);
  for (size_t i = 0; i < parts.size(); ++i) {
    auto [base, index] = SplitIndex(parts[i]);
    if (i + 1 == parts.size()) {
      path += "/xfa:field[@name='" + std::string(base) + "']" + index;
    } else if (!base.empty() && base.front() == '#') {
      path += "/xfa:" + std::string(base.substr(1)) + index;
    } else {
      path += "/xfa:subform[@name='" + std::string(base) + "']" + index;
    }
  }
  return path;
}

// ------------------------------------------------------------- documents

bool TPDFXFA::Open(TPacket packet, TXmlDocument& document) const {
  // In whole-document mode both packets are read from the XDP text, and the separate packet texts
  // are ignored.
  const std::string& text =
      WholeDocument() ? fXDPText : (packet == TPacket::Datasets ? fDatasetsText : fTemplateText);
  if (!document.Load(text)) return false;
  const char* localName = packet == TPacket::Datasets ? "datasets" : "template";
  const char* fallback = packet == TPacket::Datasets ? kXFADataNamespace : kXFATemplateNamespace;
  const TXmlNode root = document.Root();
  // The packet element names its own namespace: templates of every version
  // are found, not only those of the version the fallback names.
  TXmlNode packetElement;
  // When the root is not the packet element, packetElement stays null, and the final select
  // decides whether the document is accepted.
  if (WholeDocument()) {
    document.RegisterNamespace("xdp", NamespaceOr(root, kXDPNamespace));
    packetElement = ChildNamed(root, localName);
  } else if (root.LocalName() == localName) {
    packetElement = root;
  }
  document.RegisterNamespace("xfa", NamespaceOr(packetElement, fallback));
  // Success requires the datasets or template element, not the data element below it.
  return !document.SelectSingleNode(RootPath(packet, false)).IsNull();
}

// The whole document is saved, so in XDP mode a datasets edit rewrites fXDPText and leaves
// fDatasetsText untouched.
void TPDFXFA::Store(TPacket packet, const TXmlDocument& document) {
  std::string text = document.Save();
  if (WholeDocument()) {
    fXDPText = std::move(text);
    fXDPChanged = true;
  } else if (packet == TPacket::Datasets) {
    fDatasetsText = std::move(text);
    fDatasetsChanged = true;
  } else {
    fTemplateText = std::move(text);
    fTemplateChanged = true;
  }
}

bool TPDFXFA::HasDatasetsRoot() {
  TXmlDocument document;
  return Open(TPacket::Datasets, document);
}

bool TPDFXFA::HasTemplateRoot() {
  TXmlDocument document;
  return Open(TPacket::Template, document);
}

// ------------------------------------------------------------ operations

bool TPDFXFA::GetFieldValue(std::string_view name, std::string& value) {
  // A name that is not valid UTF-8 returns true with an empty value. False is reserved for a text
  // that lacks the datasets root.
  value.clear();
  TXmlDocument document;
  if (!Open(TPacket::Datasets, document)) return false;
  if (!platform::IsValidUtf8(name)) return true;
  // Only the first child is read. A node that is missing, empty or starts with an element yields
  // an empty value.
  const TXmlNode child = document.SelectSingleNode(FindDataNode(name)).FirstChild();
  if (child.Type() == TXmlNode::kText) value = child.Value();
  return true;
}

// Only an edit writes the packet back: a name that finds nothing leaves the
// text exactly as it was.
bool TPDFXFA::SetFieldValue(std::string_view name, std::string_view value) {
  TXmlDocument document;
  if (!Open(TPacket::Datasets, document)) return false;
  if (!platform::IsValidUtf8(name) || !platform::IsValidUtf8(value)) return false;
  TXmlNode node = document.SelectSingleNode(FindDataNode(name));
  if (node.IsNull()) return false;
  TXmlNode child = node.FirstChild();
  // The edit's own result decides both whether the packet is stored and what is returned.
  const bool changed = child.IsNull() ? node.AppendText(value) : child.SetValue(value);
  if (changed) Store(TPacket::Datasets, document);
  return changed;
}

bool TPDFXFA::GetFieldNames(std::string_view separator, std::string& text) {
  text.clear();
  TXmlDocument document;
  if (!Open(TPacket::Datasets, document)) return false;
  // The walk starts at this one child; its siblings are not listed.
  const TXmlNode first = document.SelectSingleNode(RootPath(TPacket::Datasets, true)).FirstChild();
  if (first.IsNull()) return true;
  // Depth first without recursion; each entry remembers how long its
  // parent's name was, so that one name buffer serves the whole walk.
  struct TEntry {
    TXmlNode Node;
    size_t ParentLength;
  };
  // ParentLength npos marks the starting node, whose name stands alone. A tree form1 > field >
  // text lists "form1", "form1/field" and "form1/field/#text".
  std::vector<TEntry> pending{{first, std::string::npos}};
  std::string name;
  size_t listed = 0;
  // Both limits are tested before each entry, so the text can exceed kMaxNameListSize by one name
  // and its separator.
  while (!pending.empty() && listed < kMaxListedNodes && text.size() < kMaxNameListSize) {
    const TEntry entry = pending.back();
    pending.pop_back();
    if (entry.ParentLength == std::string::npos) {
      name = entry.Node.Name();
    } else {
      // Every name popped after the parent's starts with the parent's name, so cutting the buffer
      // back to ParentLength restores it even after a sibling's deeper subtree was written.
      name.resize(entry.ParentLength);
      name += '/';
      name += entry.Node.Name();
    }
    text += name;
    text += separator;
    ++listed;
    const size_t length = name.size();
    std::vector<TXmlNode> children;
    for (TXmlNode child = entry.Node.FirstChild(); !child.IsNull(); child = child.NextSibling())
      children.push_back(child);
    // Children are pushed in reverse so that the stack pops them in document order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, length});
  }
  return true;
}

bool TPDFXFA::SetFieldAttribute(std::string_view name, std::string_view attribute, std::string_view value) {
  return SetFieldChildAttribute(name, {}, attribute, value);
}

bool TPDFXFA::SetFieldChildAttribute(std::string_view name, std::string_view relative, std::string_view attribute,
                                     std::string_view value) {
  TXmlDocument document;
  if (!Open(TPacket::Template, document)) return false;
  if (!platform::IsValidUtf8(name)) return false;
  const std::string field = FindTemplateField(name);
  if (field.empty()) return false;
  TXmlNode node = document.SelectSingleNode(AppendRelativePath(field, relative));
  // The packet is stored only after the attribute was actually set.
  if (node.IsNull() || !node.SetAttribute(attribute, value)) return false;
  Store(TPacket::Template, document);
  return true;
}

bool TPDFXFA::TemplatePathExists(std::string_view name, std::string_view relative) {
  TXmlDocument document;
  if (!Open(TPacket::Template, document) || !platform::IsValidUtf8(name)) return false;
  const std::string field = FindTemplateField(name);
  // This only reads the template and never stores it.
  return !field.empty() && !document.SelectSingleNode(AppendRelativePath(field, relative)).IsNull();
}

bool TPDFXFA::EnsureTemplateNode(std::string_view name, std::string_view relative) {
  TXmlDocument document;
  if (!Open(TPacket::Template, document)) return false;
  // False comes only from a text that fails to open; a bad name or a name with too many parts
  // still returns true with nothing changed.
  if (!platform::IsValidUtf8(name)) return true;
  std::string path = FindTemplateField(name);
  if (path.empty()) return true;
  bool changed = false;
  if (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string_view step = relative.substr(0, slash);
    const std::string next = path + "/xfa:" + std::string(step);
    if (document.SelectSingleNode(next).IsNull()) {
      TXmlNode parent = document.SelectSingleNode(path);
      // The path advances even when the append fails, so every later step then finds no parent and
      // adds nothing.
      if (!parent.IsNull() && !parent.AppendElement(step).IsNull()) changed = true;
    }
    path = next;
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  // For "/border/edge" on a field without a border, both elements are created and stored once at
  // the end.
  if (changed) Store(TPacket::Template, document);
  return true;
}

}  // namespace zarvel
