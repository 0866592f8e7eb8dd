// Loading of Type 1 programs: segments, tokenizer, clear-text dictionary,
// eexec, Subrs and CharStrings; every glyph of the URW base-35 fonts and of
// the FontFile programs Ghostscript embeds drawn the same as FreeType reads them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType1.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using namespace zarvel::testing;

const char* const kUrwType1Dir = "/usr/share/fonts/type1/urw-base35";

std::vector<std::string> FilesEndingWith(const std::string& dir, std::string_view suffix) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > suffix.size() && name.ends_with(suffix)) files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A .t1 file (binary eexec part) cut the way a PDF FontFile holds it.
TType1FontFile SplitFontFile(const std::string& bytes) {
  TType1FontFile file;
  size_t clearEnd = bytes.find("eexec");
  if (clearEnd == std::string::npos) return file;
  clearEnd += 5;
  while (clearEnd < bytes.size() && (bytes[clearEnd] == '\r' || bytes[clearEnd] == '\n')) ++clearEnd;
  const size_t zeros = bytes.find(std::string(64, '0'), clearEnd);
  size_t cipherEnd = zeros == std::string::npos ? bytes.size() : zeros;
  while (cipherEnd > clearEnd && (bytes[cipherEnd - 1] == '\r' || bytes[cipherEnd - 1] == '\n')) --cipherEnd;
  file.Clear = bytes.substr(0, clearEnd);
  file.Cipher = bytes.substr(clearEnd, cipherEnd - clearEnd);
  file.Trailer = bytes.substr(cipherEnd);
  return file;
}

std::unique_ptr<TPDFType1Decoder> LoadType1(TPDFStream& stream) {
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->LoadFromFontFile(stream);
  decoder->LoadFontProgram();
  decoder->PrepareCharStrings();
  return decoder;
}

std::unique_ptr<TPDFType1Decoder> LoadType1(const TType1FontFile& file) {
  TPDFStructure store;
  TPDFStream* stream = MakeFontFileStream(store, file);
  return LoadType1(*stream);
}

TEST(Type1Decoder, EveryGlyphOfTheUrwFontsMatchesFreeType) {
  const std::vector<std::string> fonts = FilesEndingWith(kUrwType1Dir, ".t1");
  if (fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  int32_t total = 0;
  for (const std::string& path : fonts) {
    const std::string bytes = ReadWholeFile(path);
    const TType1FontFile file = SplitFontFile(bytes);
    auto decoder = LoadType1(file);
    EXPECT_GT(decoder->GlyphNames.Count(), 100) << path;
    int32_t count = 0;
    const std::vector<std::string> failures = CompareAllGlyphs(*decoder, bytes, false, count);
    EXPECT_TRUE(failures.empty()) << path << "\n" << ::testing::PrintToString(failures);
    EXPECT_EQ(count, decoder->GlyphNames.Count()) << path;
    total += count;
  }
  EXPECT_GT(total, 35 * 300);
  std::printf("%d glyphs\n", total);
}

TEST(Type1Decoder, EveryGlyphOfTheFontFilesGhostscriptEmbedsMatchesFreeType) {
  const std::vector<TEmbeddedProgram>& programs = GhostscriptPrograms(false);
  if (programs.empty()) GTEST_SKIP() << "Ghostscript is not installed";
  EXPECT_EQ(programs.size(), FilesEndingWith(kUrwType1Dir, ".t1").size());
  for (const TEmbeddedProgram& program : programs) {
    TPDFStructure store;
    TPDFStream* stream = MakeFontFileStream(store, program.Data, program.Length1, program.Length2, program.Length3);
    TPDFType1Decoder decoder;
    EXPECT_TRUE(decoder.LoadFromFontFile(*stream)) << program.FontName;
    EXPECT_TRUE(decoder.LoadFontProgram()) << program.FontName;
    decoder.PrepareCharStrings();
    int32_t count = 0;
    const std::vector<std::string> failures = CompareAllGlyphs(decoder, program.Data, false, count);
    EXPECT_TRUE(failures.empty()) << program.FontName << "\n" << ::testing::PrintToString(failures);
    EXPECT_GT(count, 150) << program.FontName;
  }
}

}  // namespace
}  // namespace zarvel
