// libxml2, opened the first time an XML packet is read. Linked at start it
// and what it pulls in (ICU, liblzma) would add about 1 MB resident to every
// process that loads ours, though only forms with XFA packets need it.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace zarvel::platform {

// Every libxml2 function the XML layer calls.
#define ZARVEL_XML_FUNCTIONS(X)                                                                                  \
  X(xmlAddChild) X(xmlBufferContent) X(xmlBufferCreate) X(xmlBufferFree) X(xmlBufferLength)                     \
  X(xmlCtxtReadMemory) X(xmlDocGetRootElement) X(xmlFreeDoc) X(xmlFreeNode) X(xmlFreeParserCtxt)                \
  X(xmlInitParser) X(xmlNewDocNode) X(xmlNewDocText) X(xmlNewParserCtxt) X(xmlNodeSetContent) X(xmlSaveClose)  \
  X(xmlSaveDoc) X(xmlSaveToBuffer) X(xmlSetProp) X(xmlStopParser) X(xmlValidateName) X(xmlXPathEvalExpression) \
  X(xmlXPathFreeContext) X(xmlXPathFreeObject) X(xmlXPathNewContext) X(xmlXPathRegisterNs)

// The thread's global error handlers, silenced around our calls. Their
// getters are deprecated: a libxml2 without them still reads packets, with
// its reports left to the host's handlers.
#define ZARVEL_XML_ERROR_FUNCTIONS(X)                                                                       \
  X(xmlSetGenericErrorFunc) X(xmlSetStructuredErrorFunc) X(__xmlGenericError) X(__xmlGenericErrorContext) \
  X(__xmlStructuredError) X(__xmlStructuredErrorContext)

// The functions, each under its own name.
struct TXmlLibrary {
#define ZARVEL_XML_POINTER(Name) decltype(&::Name) Name = nullptr;
  ZARVEL_XML_FUNCTIONS(ZARVEL_XML_POINTER)
  ZARVEL_XML_ERROR_FUNCTIONS(ZARVEL_XML_POINTER)
#undef ZARVEL_XML_POINTER
  // Every error function was found.
  bool HasErrorHandlers = false;
};

// The library with every function found, opened once per process and kept
// open (its parser tables live as long as the process); nullptr when it or
// any function of ZARVEL_XML_FUNCTIONS is missing, so that no XML packet
// reads.
const TXmlLibrary* XmlLibrary();

}  // namespace zarvel::platform
