#include "platform/ZarvelPlatformCups.h"

#include <dlfcn.h>

#include <memory>

namespace zarvel::platform {

namespace {

template <class Function>
bool FindFunction(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

std::unique_ptr<TCupsLibrary> OpenCupsLibrary() {
  // The name the build linked against (its SONAME), so the same ABI.
  void* handle = dlopen(ZARVEL_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto library = std::make_unique<TCupsLibrary>();
  bool complete = true;
#define ZARVEL_CUPS_FIND(Name) complete = FindFunction(handle, #Name, library->Name) && complete;
  ZARVEL_CUPS_FUNCTIONS(ZARVEL_CUPS_FIND)
#undef ZARVEL_CUPS_FIND
  if (complete) return library;
  dlclose(handle);
  return nullptr;
}

}  // namespace

const TCupsLibrary* CupsLibrary() {
  static const std::unique_ptr<TCupsLibrary> library = OpenCupsLibrary();
  return library.get();
}

}  // namespace zarvel::platform
