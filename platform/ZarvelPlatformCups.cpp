/*
 * Opens the CUPS client library on first use and fills a table of its functions by name;
 * CupsLibrary returns that one table for the process.
 */
#include "platform/ZarvelPlatformCups.h"

#include <memory>

#include "platform/ZarvelPlatformLibraryLoader.h"

namespace zarvel::platform {

namespace {

std::unique_ptr<TCupsLibrary> OpenCupsLibrary() {
  return OpenFunctionTable<TCupsLibrary>(ZARVEL_CUPS_LIBRARY, [](void* handle, TCupsLibrary& library) {
    bool complete = true;
// The accumulated flag comes last, so every name is looked up even after a miss, and any single
// miss marks the table incomplete.
#define ZARVEL_CUPS_FIND(Name) complete = FindLibraryFunction(handle, #Name, library.Name) && complete;
    ZARVEL_CUPS_FUNCTIONS(ZARVEL_CUPS_FIND)
#undef ZARVEL_CUPS_FIND
    return complete;
  });
}

}  // namespace

const TCupsLibrary* CupsLibrary() {
  static const std::unique_ptr<TCupsLibrary> library = OpenCupsLibrary();
  return library.get();
}

}  // namespace zarvel::platform
