// Reading the annotations of one page and the XFA data of one form through
// libzarvel.so, at growing sizes: every tag of N annotations that each reply
// to the one before (the reply positions come from a map, so the whole read
// stays linear), and a value and the name list of an XFA packet of N fields.
// The fitted complexity is printed next to the times.
//
//   build/release/bench/zarvel_bench_annots
#include <benchmark/benchmark.h>

#include <zarvel.h>

#include <cstdint>
#include <string>

namespace {

// A one-page file whose /Annots holds `count` Text annotations.
std::string AnnotatedPage(int32_t count) {
  std::string text = "%PDF-1.7\n";
  std::string xref;
  auto object = [&](int32_t number, const std::string& body) {
    const std::string offset = std::to_string(text.size());
    xref += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
    text += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::string annots = "[";
  for (int32_t i = 0; i < count; ++i) annots += std::to_string(4 + i) + " 0 R ";
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots " + annots + "] >>");
  for (int32_t i = 0; i < count; ++i) {
    const std::string previous = std::to_string(i == 0 ? 4 : 3 + i);
    object(4 + i, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note) /T (me) /C [1 0 0] /IRT " +
                      previous + " 0 R /A << /S /URI /URI (http://x) >> >>");
  }
  const std::string start = std::to_string(text.size());
  text += "xref\n0 " + std::to_string(4 + count) + "\n0000000000 65535 f \n" + xref;
  text += "trailer\n<< /Size " + std::to_string(4 + count) + " /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
  return text;
}

const char* Buffer(int32_t id, const std::string& bytes) {
  const int32_t handle = ZarvelCreateBuffer(id, static_cast<int32_t>(bytes.size()));
  ZarvelAddToBuffer(id, handle, bytes.data(), static_cast<int32_t>(bytes.size()));
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(handle));
}

void ReadEveryTag(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  const int32_t id = ZarvelCreateLibrary();
  ZarvelLoadFromString(id, Buffer(id, AnnotatedPage(count)));
  ZarvelSelectPage(id, 1);
  for (auto _ : state) {
    for (int32_t index = 1; index <= count; ++index) {
      for (int32_t tag = 101; tag <= 131; ++tag) {
        benchmark::DoNotOptimize(ZarvelGetAnnotDblProperty(id, index, tag));
        benchmark::DoNotOptimize(ZarvelGetAnnotIntProperty(id, index, tag));
        benchmark::DoNotOptimize(ZarvelGetAnnotStrProperty(id, index, tag));
      }
    }
  }
  state.SetComplexityN(count);
  ZarvelReleaseLibrary(id);
}
BENCHMARK(ReadEveryTag)->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();

void XFAFieldsOfAWidePacket(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  const int32_t id = ZarvelCreateLibrary();
  ZarvelNewFormField(id, "f", 1);
  std::string packet = "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1>";
  for (int32_t i = 0; i < count; ++i) packet += "<item>" + std::to_string(i) + "</item>";
  packet += "</form1></xfa:data></xfa:datasets>";
  ZarvelSetXFAFormFieldValue(id, "setxfa:datasets", Buffer(id, packet));
  const std::string last = "form1.item[" + std::to_string(count - 1) + "]";
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZarvelGetXFAFormFieldValue(id, last.c_str()));
    benchmark::DoNotOptimize(ZarvelGetXFAFormFieldNames(id, ";"));
  }
  state.SetComplexityN(count);
  ZarvelReleaseLibrary(id);
}
BENCHMARK(XFAFieldsOfAWidePacket)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
