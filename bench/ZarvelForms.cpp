// Zarvel's side of bench/compare-forms, through libzarvel.so:
//
//   zarvel_forms make one-page|many-pages OUT.pdf
//       10,000 fields (text, check box and combo box in turn) on one page or
//       100 on each of 100 pages, filled and saved; making them is linear.
//   zarvel_forms fill IN.pdf OUT.pdf
//       loads, lists every field's title, type and value, sets every value
//       by title and saves: what the comparison times against qpdf's
//       reading of the same form.
//   zarvel_forms appearances IN.pdf OUT.pdf
//       loads, rebuilds the appearance of every field (check boxes: their on
//       and off states) and saves, beside `qpdf --generate-appearances`.
//   zarvel_forms flatten IN.pdf OUT.pdf
//       loads, flattens every field (always the first, as later indexes drop
//       by one) and saves, beside `qpdf --flatten-annotations=all`.
#include <zarvel.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kFields = 10000;

int Make(bool onePage, const char* out) {
  const int32_t id = ZarvelCreateLibrary();
  ZarvelSetOrigin(id, 1);
  const int32_t perPage = onePage ? kFields : 100;
  ZarvelNewPages(id, kFields / perPage - 1);
  for (int32_t i = 0; i < kFields; ++i) {
    if (i % perPage == 0) ZarvelSelectPage(id, i / perPage + 1);
    const std::string title = "f" + std::to_string(i);
    const int32_t type = i % 3 == 0 ? 1 : i % 3 == 1 ? 3 : 5;
    const int32_t index = ZarvelNewFormField(id, title.c_str(), type);
    if (index == 0) return 1;
    ZarvelSetFormFieldBounds(id, index, 20 + (i % 5) * 110, 20 + (i / 5 % 20) * 35, 100, 20);
    if (type == 5) {
      ZarvelAddFormFieldSub(id, index, "one");
      ZarvelAddFormFieldSub(id, index, "two");
    }
    ZarvelSetFormFieldValue(id, index, type == 1 ? "text" : type == 3 ? "Yes" : "one");
  }
  const int32_t saved = ZarvelSaveToFile(id, out);
  ZarvelReleaseLibrary(id);
  return saved == 1 ? 0 : 1;
}

int Fill(const char* in, const char* out) {
  const int32_t id = ZarvelCreateLibrary();
  if (ZarvelLoadFromFile(id, in) != 1) return 1;
  const int32_t count = ZarvelFormFieldCount(id);
  size_t bytes = 0;
  for (int32_t index = 1; index <= count; ++index) {
    bytes += std::string_view(ZarvelGetFormFieldTitle(id, index)).size();
    bytes += std::string_view(ZarvelGetFormFieldValue(id, index)).size();
    bytes += static_cast<size_t>(ZarvelGetFormFieldType(id, index));
  }
  for (int32_t i = 0; i < count; ++i) {
    const std::string title = "f" + std::to_string(i);
    const char* value = i % 3 == 0 ? "new text" : i % 3 == 1 ? "Off" : "two";
    if (ZarvelSetFormFieldValueByTitle(id, title.c_str(), value) != 1) return 1;
  }
  const int32_t saved = ZarvelSaveToFile(id, out);
  ZarvelReleaseLibrary(id);
  std::fprintf(stderr, "%d fields, %zu bytes listed\n", count, bytes);
  return saved == 1 ? 0 : 1;
}

int Appearances(const char* in, const char* out) {
  const int32_t id = ZarvelCreateLibrary();
  if (ZarvelLoadFromFile(id, in) != 1) return 1;
  ZarvelSetNeedAppearances(id, 0);
  const int32_t count = ZarvelFormFieldCount(id);
  for (int32_t index = 1; index <= count; ++index) {
    // Check boxes have on and off appearances, drawn in a style.
    const bool check = ZarvelGetFormFieldType(id, index) == 3;
    if ((check ? ZarvelSetFormFieldCheckStyle(id, index, 1, 1) : ZarvelUpdateAppearanceStream(id, index)) != 1) return 1;
  }
  const int32_t saved = ZarvelSaveToFile(id, out);
  ZarvelReleaseLibrary(id);
  std::fprintf(stderr, "%d appearances\n", count);
  return saved == 1 ? 0 : 1;
}

int Flatten(const char* in, const char* out) {
  const int32_t id = ZarvelCreateLibrary();
  if (ZarvelLoadFromFile(id, in) != 1) return 1;
  const int32_t count = ZarvelFormFieldCount(id);
  for (int32_t i = 0; i < count; ++i)
    if (ZarvelFlattenFormField(id, 1) != 1) return 1;
  if (ZarvelFormFieldCount(id) != 0) return 1;
  const int32_t saved = ZarvelSaveToFile(id, out);
  ZarvelReleaseLibrary(id);
  std::fprintf(stderr, "%d fields flattened\n", count);
  return saved == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "make") return Make(std::string_view(argv[2]) == "one-page", argv[3]);
  if (argc == 4 && std::string_view(argv[1]) == "fill") return Fill(argv[2], argv[3]);
  if (argc == 4 && std::string_view(argv[1]) == "appearances") return Appearances(argv[2], argv[3]);
  if (argc == 4 && std::string_view(argv[1]) == "flatten") return Flatten(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: zarvel_forms make one-page|many-pages OUT.pdf | fill|appearances|flatten IN.pdf OUT.pdf\n");
  return 2;
}
