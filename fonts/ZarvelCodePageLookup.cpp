// Lookups over the generated code-page tables.
#include <span>
#include <utility>

#include "fonts/ZarvelCodePages.h"

namespace zarvel {

namespace {

// The GDI character set that makes the font mapper pick a face covering the
// code page: the OEM set for the DOS code pages, the script's own set for the
// others.
constexpr std::pair<int32_t, int32_t> kCodePageCharsets[] = {
    {437, 255},  {850, 255},  {852, 255},  {874, 222},  {932, 128},  {936, 134},
    {949, 129},  {950, 136},  {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161},
    {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130},
};
constexpr int32_t kDefaultCharset = 1;

const TCodePageRow* FindCodePage(int32_t codePage) {
  for (const TCodePageRow& row : std::span(codepagedata::CodePageTable)) {
    if (row.CodePage == codePage) return &row;
  }
  return nullptr;
}

}  // namespace

const TCodePageToUnicode* CodePageToUnicode(int32_t codePage) {
  const TCodePageRow* row = FindCodePage(codePage);
  return row ? &row->ToUnicode : nullptr;
}

std::string_view CodePageDifferences(int32_t codePage) {
  const TCodePageRow* row = FindCodePage(codePage);
  return row ? row->Differences : std::string_view();
}

int32_t CodePageCharset(int32_t codePage) {
  for (const auto& [page, charset] : kCodePageCharsets) {
    if (page == codePage) return charset;
  }
  return kDefaultCharset;
}

}  // namespace zarvel
