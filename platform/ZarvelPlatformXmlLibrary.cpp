#include "platform/ZarvelPlatformXmlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace zarvel::platform {

namespace {

template <class Function>
bool FindXmlFunction(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

std::unique_ptr<TXmlLibrary> OpenXmlLibrary() {
  // The name the build compiled against (its SONAME), so the same ABI.
  void* handle = dlopen(ZARVEL_XML_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto library = std::make_unique<TXmlLibrary>();
  bool complete = true;
#define ZARVEL_XML_FIND(Name) complete = FindXmlFunction(handle, #Name, library->Name) && complete;
  ZARVEL_XML_FUNCTIONS(ZARVEL_XML_FIND)
#undef ZARVEL_XML_FIND
  if (complete) return library;
  dlclose(handle);
  return nullptr;
}

}  // namespace

const TXmlLibrary* XmlLibrary() {
  static const std::unique_ptr<TXmlLibrary> library = OpenXmlLibrary();
  return library.get();
}

}  // namespace zarvel::platform
