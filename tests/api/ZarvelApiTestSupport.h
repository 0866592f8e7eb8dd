// Helpers of the tests that use libzarvel.so through its C header.
#pragma once

#include <zarvel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

// An instance for one test, released at its end.
class TLibrary {
public:
  TLibrary() : fId(ZarvelCreateLibrary()) {}
  ~TLibrary() { ZarvelReleaseLibrary(fId); }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  int32_t Id() const { return fId; }

private:
  int32_t fId;
};

// The whole string result, zero bytes included; "<null>" for a null pointer.
inline std::string Result(int32_t id, const char* result) {
  if (result == nullptr) return "<null>";
  return std::string(result, static_cast<size_t>(ZarvelStringResultLength(id)));
}

// A buffer of the instance holding `bytes`, to pass as a string argument.
inline const char* BufferArgument(int32_t id, std::string_view bytes) {
  const int32_t handle = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
  EXPECT_NE(handle, 0);
  EXPECT_EQ(ZarvelAddToBuffer(id, handle, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(handle));
}

// The text of object `number` as the library wrote it (its saved files hold
// plain objects), from "N 0 obj" to "endobj"; empty when it is not there.
inline std::string ObjectText(const std::string& file, int32_t number) {
  const std::string header = "\n" + std::to_string(number) + " 0 obj";
  const size_t start = file.find(header);
  if (start == std::string::npos) return {};
  return file.substr(start + 1, file.find("endobj", start) - start - 1);
}

// The number after `key` in an object's text ("/FontFile2 12 0 R" -> 12); 0
// when the key is missing.
inline int32_t NumberAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + " ");
  return at == std::string::npos ? 0 : std::stoi(text.substr(at + key.size() + 1));
}

// Renders page 1 of `file` at 72 dpi with pdftoppm and, where it is
// installed, MuPDF: some ink must lie inside the box (pixels, [left, right)
// across, [top, bottom) down) and none outside it. `scratch` is a file name
// MuPDF may write.
inline void ExpectInkOnlyInside(const std::string& file, const std::string& scratch, int32_t left, int32_t top,
                                int32_t right, int32_t bottom) {
  std::string ppm;
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 " + ShellQuote(file), &ppm), 0);
  const TInk poppler = InkAround(ppm, left, top, right, bottom);
  EXPECT_GT(poppler.Inside, 100);
  EXPECT_EQ(poppler.Outside, 0);
  if (!HasTool("mutool")) return;
  ASSERT_EQ(RunTool("mutool draw -q -r 72 -o " + ShellQuote(scratch) + " " + ShellQuote(file) + " 1"), 0);
  const TInk mupdf = InkAround(ReadWholeFile(scratch), left, top, right, bottom);
  EXPECT_GT(mupdf.Inside, 100);
  EXPECT_EQ(mupdf.Outside, 0);
}

// The value of attribute `name` in one XML element of `mutool draw -F
// stext` output; empty when the element has none.
inline std::string XmlAttribute(std::string_view element, std::string_view name) {
  std::string key(" ");
  key.append(name).append("=\"");
  const size_t at = element.find(key);
  if (at == std::string_view::npos) return {};
  const size_t start = at + key.size();
  const size_t end = element.find('"', start);
  return end == std::string_view::npos ? std::string() : std::string(element.substr(start, end - start));
}

// qpdf finds nothing to say about the file: no error and no warning.
inline void ExpectQpdfClean(const std::string& path) {
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
  EXPECT_EQ(report.find("WARNING"), std::string::npos) << report;
}

// The saved document without its "ModDate", which every save sets anew.
inline std::string SavedWithoutDate(int32_t id) {
  std::string text = Result(id, ZarvelSaveToString(id));
  const size_t at = text.find("/ModDate (");
  if (at != std::string::npos) text.erase(at, text.find(')', at) + 1 - at);
  return text;
}

}  // namespace zarvel::testing
