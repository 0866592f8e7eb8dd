// Libraries opened on first use rather than linked: the library is opened by
// the SONAME the build compiled against (so the ABI is the same) and every
// function its table lists is looked up; a missing one leaves no table.
#pragma once

#include <dlfcn.h>

#include <memory>

namespace zarvel::platform {

template <class Function>
bool FindLibraryFunction(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// `findAll(handle, table)` fills the table and tells whether every function
// was found.
template <class Table, class FindAll>
std::unique_ptr<Table> OpenFunctionTable(const char* soname, FindAll findAll) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto table = std::make_unique<Table>();
  if (findAll(handle, *table)) return table;
  dlclose(handle);
  return nullptr;
}

}  // namespace zarvel::platform
