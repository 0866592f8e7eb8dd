// The API object of a library instance: one method per export that it serves,
// named after the export without its "Zarvel" prefix (ZarvelLibraryVersion ->
// LibraryVersion). The calling frame finds the instance, converts the
// arguments and calls the method; the method never sees the instance id.
//
// Parameter and result types follow the kinds of the export table
// (api/ZarvelExports.inc), and the frame refuses to compile a method whose
// types differ:
//   I -> int32_t   D -> double   P -> const void*
//   S -> std::string_view (an argument; it lives until the method returns)
//   W -> std::u16string_view (the same, read as UTF-16LE)
//   a string result is returned as std::string (bytes; may hold zeros).
//
// Methods are grouped in families, each family in its own source file
// (Zarvel0719Documents.cpp, Zarvel0719Pages.cpp, ...); this file declares them
// all, and Zarvel0719.cpp holds the object's life and the last error code.
//
// The last error code: methods that report errors set it to 0 on entry and to
// a code when they fail; all others leave it alone, so a code stays readable
// until the next reporting method runs.
#pragma once

#include <cstdint>
#include <string>

namespace zarvel {

class TZarvel0719 {
public:
  TZarvel0719();
  ~TZarvel0719();
  TZarvel0719(const TZarvel0719&) = delete;
  TZarvel0719& operator=(const TZarvel0719&) = delete;

  // Version and errors.
  int32_t LastErrorCode() const;
  std::string LibraryVersion();

private:
  int32_t fLastErrorCode = 0;
};

}  // namespace zarvel
