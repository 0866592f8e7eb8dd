/*
 * Opens libxml2 once and resolves its functions by name; a missing required function withholds the
 * table, while missing error-handler functions only clear HasErrorHandlers.
 */
#include "platform/ZarvelPlatformXmlLibrary.h"

#include <memory>

#include "platform/ZarvelPlatformLibraryLoader.h"

namespace zarvel::platform {

namespace {

std::unique_ptr<TXmlLibrary> OpenXmlLibrary() {
  return OpenFunctionTable<TXmlLibrary>(ZARVEL_XML_LIBRARY, [](void* handle, TXmlLibrary& library) {
    bool complete = true;
// The lookup comes before && so every function is still looked up after one fails.
#define ZARVEL_XML_FIND(Name) complete = FindLibraryFunction(handle, #Name, library.Name) && complete;
    ZARVEL_XML_FUNCTIONS(ZARVEL_XML_FIND)
    const bool required = complete;
    complete = true;
    ZARVEL_XML_ERROR_FUNCTIONS(ZARVEL_XML_FIND)
#undef ZARVEL_XML_FIND
    library.HasErrorHandlers = complete;
    return required;
  });
}

}  // namespace

const TXmlLibrary* XmlLibrary() {
  // Opened on the first call only; later calls return the same result.
  static const std::unique_ptr<TXmlLibrary> library = OpenXmlLibrary();
  return library.get();
}

}  // namespace zarvel::platform
