// The XML documents of the engine over libxml2. Every setting that keeps
// hostile packets harmless is made per parser or per XPath context: the
// library's entity loader and defaults stay as the host program left them,
// its global error handlers are silenced only for the length of one of our
// calls, and xmlCleanupParser is never called.
#include "platform/ZarvelPlatformXml.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/ZarvelPlatformXmlLibrary.h"

namespace zarvel::platform {

namespace {

// The opened library. Reached only through a loaded document (its nodes, its
// XPath context), and a document loads only once the library is open.
const TXmlLibrary& Xml() { return *XmlLibrary(); }

const xmlChar* Chars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

std::string Text(const xmlChar* text) { return text ? std::string(reinterpret_cast<const char*>(text)) : std::string(); }

xmlNodePtr NodeOf(void* node) { return static_cast<xmlNodePtr>(node); }

// Errors are results here; a parser or XPath context with this handler
// reports nothing anywhere. libxml2 2.12 made the error constant.
#if LIBXML_VERSION >= 21200
void IgnoreError(void* /*data*/, const xmlError* /*error*/) {}
#else
void IgnoreError(void* /*data*/, xmlErrorPtr /*error*/) {}
#endif

void IgnoreMessage(void* /*context*/, const char* /*message*/, ...) {}

// Some faults never reach the parser's handler: bytes that do not fit the
// declared encoding, an encoder failing on save. libxml2 reports those
// through the thread's global handlers, which print to the host's stderr
// unless the host set its own. They are silenced only while we call in and
// put back as they were, so the host's own XML work reports as it chose.
class TQuietErrors {
 public:
  TQuietErrors() {
    if (!Xml().HasErrorHandlers) return;
    fGeneric = *Xml().__xmlGenericError();
    fGenericContext = *Xml().__xmlGenericErrorContext();
    fStructured = *Xml().__xmlStructuredError();
    fStructuredContext = *Xml().__xmlStructuredErrorContext();
    Xml().xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
    Xml().xmlSetStructuredErrorFunc(nullptr, IgnoreError);
  }
  ~TQuietErrors() {
    if (!Xml().HasErrorHandlers) return;
    Xml().xmlSetGenericErrorFunc(fGenericContext, fGeneric);
    Xml().xmlSetStructuredErrorFunc(fStructuredContext, fStructured);
  }
  TQuietErrors(const TQuietErrors&) = delete;
  TQuietErrors& operator=(const TQuietErrors&) = delete;

 private:
  xmlGenericErrorFunc fGeneric = nullptr;
  void* fGenericContext = nullptr;
  xmlStructuredErrorFunc fStructured = nullptr;
  void* fStructuredContext = nullptr;
};

// XFA has no document type. Stopping here, before the subset is read, keeps
// entity declarations (billion laughs, external entities) from ever being
// parsed.
void RefuseDoctype(void* context, const xmlChar* /*name*/, const xmlChar* /*externalId*/,
                   const xmlChar* /*systemId*/) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  *static_cast<bool*>(parser->_private) = true;
  Xml().xmlStopParser(parser);
}

void InitOnce() {
  // Thread-safe one-time set-up of the library's own tables; no setting.
  static const bool initialized = [] {
    Xml().xmlInitParser();
    return true;
  }();
  (void)initialized;
}

// The options of every parse: no network, ignorable blanks dropped (an
// indented packet lists as a plain one), silence. Never entity substitution,
// DTD loading or validation, XInclude or the huge-document mode, whose
// absence keeps libxml2's depth and size limits in force.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool ValidName(std::string_view name) {
  if (name.empty() || !IsValidUtf8(name)) return false;
  const std::string copy(name);
  return Xml().xmlValidateName(Chars(copy), 0) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    if (lead == 0) return false;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (size - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// ------------------------------------------------------------------- nodes

TXmlNode::TType TXmlNode::Type() const {
  if (!fNode) return kOther;
  switch (NodeOf(fNode)->type) {
    case XML_ELEMENT_NODE:
      return kElement;
    case XML_TEXT_NODE:
      return kText;
    default:
      return kOther;
  }
}

std::string TXmlNode::Name() const {
  if (!fNode) return {};
  const xmlNodePtr node = NodeOf(fNode);
  switch (node->type) {
    case XML_TEXT_NODE:
      return "#text";
    case XML_CDATA_SECTION_NODE:
      return "#cdata-section";
    case XML_COMMENT_NODE:
      return "#comment";
    case XML_ELEMENT_NODE:
      if (node->ns && node->ns->prefix) return Text(node->ns->prefix) + ":" + Text(node->name);
      return Text(node->name);
    default:
      return Text(node->name);
  }
}

std::string TXmlNode::LocalName() const { return fNode ? Text(NodeOf(fNode)->name) : std::string(); }

std::string TXmlNode::Value() const {
  if (!fNode) return {};
  const xmlNodePtr node = NodeOf(fNode);
  const bool hasText =
      node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_COMMENT_NODE;
  return hasText ? Text(node->content) : std::string();
}

std::string TXmlNode::NamespaceURI() const {
  if (!fNode) return {};
  const xmlNodePtr node = NodeOf(fNode);
  return node->type == XML_ELEMENT_NODE && node->ns ? Text(node->ns->href) : std::string();
}

TXmlNode TXmlNode::FirstChild() const {
  if (!fNode || NodeOf(fNode)->type != XML_ELEMENT_NODE) return TXmlNode();
  return TXmlNode(NodeOf(fNode)->children);
}

TXmlNode TXmlNode::NextSibling() const { return fNode ? TXmlNode(NodeOf(fNode)->next) : TXmlNode(); }

TXmlNode TXmlNode::Parent() const {
  if (!fNode) return TXmlNode();
  const xmlNodePtr parent = NodeOf(fNode)->parent;
  return parent && parent->type == XML_ELEMENT_NODE ? TXmlNode(parent) : TXmlNode();
}

bool TXmlNode::SetValue(std::string_view text) {
  if (Type() != kText || !IsValidUtf8(text)) return false;
  const std::string copy(text);
  Xml().xmlNodeSetContent(NodeOf(fNode), Chars(copy));
  return true;
}

bool TXmlNode::SetAttribute(std::string_view name, std::string_view value) {
  if (Type() != kElement || !ValidName(name) || !IsValidUtf8(value)) return false;
  const std::string nameCopy(name), valueCopy(value);
  return Xml().xmlSetProp(NodeOf(fNode), Chars(nameCopy), Chars(valueCopy)) != nullptr;
}

bool TXmlNode::AppendText(std::string_view text) {
  if (Type() != kElement || !IsValidUtf8(text)) return false;
  const std::string copy(text);
  const xmlNodePtr child = Xml().xmlNewDocText(NodeOf(fNode)->doc, Chars(copy));
  if (!child) return false;
  // A text node merged into a last text child is freed by xmlAddChild.
  if (!Xml().xmlAddChild(NodeOf(fNode), child)) {
    Xml().xmlFreeNode(child);
    return false;
  }
  return true;
}

TXmlNode TXmlNode::AppendElement(std::string_view name) {
  if (Type() != kElement || !ValidName(name)) return TXmlNode();
  const xmlNodePtr parent = NodeOf(fNode);
  const std::string copy(name);
  const xmlNodePtr child = Xml().xmlNewDocNode(parent->doc, parent->ns, Chars(copy), nullptr);
  if (!child) return TXmlNode();
  if (!Xml().xmlAddChild(parent, child)) {
    Xml().xmlFreeNode(child);
    return TXmlNode();
  }
  return TXmlNode(child);
}

// ---------------------------------------------------------------- document

struct TXmlDocument::TState {
  ~TState() {
    if (XPath) Xml().xmlXPathFreeContext(XPath);
    if (Document) Xml().xmlFreeDoc(Document);
  }
  xmlDocPtr Document = nullptr;
  xmlXPathContextPtr XPath = nullptr;
};

TXmlDocument::TXmlDocument() : fState(std::make_unique<TState>()) {}
TXmlDocument::~TXmlDocument() = default;

bool TXmlDocument::Load(std::string_view text) {
  fState = std::make_unique<TState>();
  if (text.empty() || text.size() > kMaxXmlSize || XmlLibrary() == nullptr) return false;
  InitOnce();
  const TQuietErrors quiet;
  xmlParserCtxtPtr parser = Xml().xmlNewParserCtxt();
  if (!parser) return false;
  bool doctype = false;
  parser->_private = &doctype;
  parser->sax->serror = IgnoreError;
  parser->sax->internalSubset = RefuseDoctype;
  parser->sax->externalSubset = nullptr;
  xmlDocPtr document =
      Xml().xmlCtxtReadMemory(parser, text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions);
  Xml().xmlFreeParserCtxt(parser);
  if (!document) return false;
  if (doctype || document->intSubset || document->extSubset || !Xml().xmlDocGetRootElement(document)) {
    Xml().xmlFreeDoc(document);
    return false;
  }
  fState->Document = document;
  fState->XPath = Xml().xmlXPathNewContext(document);
  if (!fState->XPath) {
    fState = std::make_unique<TState>();
    return false;
  }
  fState->XPath->error = IgnoreError;
  return true;
}

bool TXmlDocument::Loaded() const { return fState->Document != nullptr; }

TXmlNode TXmlDocument::Root() const {
  return fState->Document ? TXmlNode(Xml().xmlDocGetRootElement(fState->Document)) : TXmlNode();
}

bool TXmlDocument::RegisterNamespace(std::string_view prefix, std::string_view uri) {
  if (!fState->XPath || !ValidName(prefix) || !IsValidUtf8(uri)) return false;
  const std::string prefixCopy(prefix), uriCopy(uri);
  return Xml().xmlXPathRegisterNs(fState->XPath, Chars(prefixCopy), Chars(uriCopy)) == 0;
}

TXmlNode TXmlDocument::SelectSingleNode(std::string_view path) const {
  if (!fState->XPath || path.empty() || !IsValidUtf8(path)) return TXmlNode();
  const std::string copy(path);
  const TQuietErrors quiet;
  fState->XPath->node = nullptr;
  xmlXPathObjectPtr result = Xml().xmlXPathEvalExpression(Chars(copy), fState->XPath);
  if (!result) return TXmlNode();
  TXmlNode found;
  if (result->type == XPATH_NODESET && result->nodesetval && result->nodesetval->nodeNr > 0) {
    xmlNodePtr node = result->nodesetval->nodeTab[0];
    // Namespace nodes of a result set are copies freed with it.
    if (node && node->type != XML_NAMESPACE_DECL) found = TXmlNode(node);
  }
  Xml().xmlXPathFreeObject(result);
  return found;
}

std::string TXmlDocument::Save() const {
  if (!fState->Document) return {};
  const TQuietErrors quiet;
  xmlBufferPtr buffer = Xml().xmlBufferCreate();
  if (!buffer) return {};
  std::string text;
  if (xmlSaveCtxtPtr saver = Xml().xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL)) {
    Xml().xmlSaveDoc(saver, fState->Document);
    Xml().xmlSaveClose(saver);
    text.assign(reinterpret_cast<const char*>(Xml().xmlBufferContent(buffer)), static_cast<size_t>(Xml().xmlBufferLength(buffer)));
  }
  Xml().xmlBufferFree(buffer);
  // The saver ends the document with a line feed the packet did not have.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace zarvel::platform
