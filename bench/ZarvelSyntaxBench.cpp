// Parsing and writing back a large body of objects, in objects per second.
//
//   build/release/bench/zarvel_bench_syntax
//   ZARVEL_BENCH_PDF=big.pdf build/release/bench/zarvel_bench_syntax
//
// With ZARVEL_BENCH_PDF the bodies are the uncompressed objects of that file
// (run it through `qpdf --qdf --object-streams=disable` first); otherwise a
// synthetic body of page, font and annotation dictionaries is used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZarvelStructure.h"

namespace {

using namespace zarvel;

std::vector<std::string> SyntheticBodies() {
  std::vector<std::string> bodies;
  for (int i = 0; i < 20000; ++i) {
    std::string n = std::to_string(i);
    bodies.push_back("<< /Type /Page /Parent 3 0 R /MediaBox [ 0 0 612 792 ] /Contents " + n +
                     " 0 R /Resources << /Font << /F1 7 0 R /F2 8 0 R >> /ProcSet [ /PDF /Text ] >>"
                     " /Annots [ 10 0 R 11 0 R 12 0 R ] /Rotate 0 >>");
    bodies.push_back("<< /Type /Annot /Subtype /Link /Rect [ 72.5 700.25 200 712.125 ] /Border [ 0 0 0 ]"
                     " /A << /S /URI /URI (http://example.com/page\\(" + n + "\\)) >> >>");
    bodies.push_back("[ " + n + " 0 R 1 0 R 2 0 R 3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R ]");
  }
  return bodies;
}

// The text between "obj" and "endobj" of every object of an uncompressed
// file, stream data left out.
std::vector<std::string> BodiesOfFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  std::vector<std::string> bodies;
  size_t at = 0;
  while ((at = text.find(" obj", at)) != std::string::npos) {
    size_t start = at + 4;
    if (start < text.size() && text[start] != '\n' && text[start] != '\r' && text[start] != ' ') {
      at = start;  // " object" inside a comment
      continue;
    }
    size_t end = text.find("endobj", start);
    if (end == std::string::npos) break;
    std::string_view body = std::string_view(text).substr(start, end - start);
    bodies.emplace_back(body.substr(0, body.find("stream")));
    at = end;
  }
  return bodies;
}

void ParseAndWrite(benchmark::State& state) {
  const char* path = std::getenv("ZARVEL_BENCH_PDF");
  const std::vector<std::string> bodies = path ? BodiesOfFile(path) : SyntheticBodies();
  std::string text;
  int64_t objects = 0;
  for (auto _ : state) {
    TPDFStructure store;
    for (const std::string& body : bodies) {
      store.ParseObject(body)->Write(text);
      benchmark::DoNotOptimize(text.data());
    }
    objects += store.ObjectCount();
  }
  // Items are PDF objects (every number, name and container), not bodies.
  state.SetItemsProcessed(objects);
}
BENCHMARK(ParseAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
