// CFF loading: the FontFile3 programs Ghostscript writes for the URW fonts
// and the CID-keyed CFF of Noto Sans CJK drawn as FreeType reads them, and
// hand-made fonts for the header, DICT operands, charsets, encodings,
// FDSelect and damaged INDEXes.
#include <gtest/gtest.h>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType1.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using namespace zarvel::testing;

const char* const kNotoSansCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The "CFF " table of the first face, taken out by fontTools.
std::string NotoCFF() {
  static const std::string bytes = [] {
    TTempDir dir;
    const std::string out = dir.File("noto.cff");
    const std::string script = "import sys\nfrom fontTools.ttLib import TTCollection\n"
                               "c = TTCollection(sys.argv[1], lazy=True)\n"
                               "open(sys.argv[2], 'wb').write(c.fonts[0].reader['CFF '])\n";
    WriteWholeFile(dir.File("take.py"), script);
    if (RunTool("/usr/bin/python3 " + ShellQuote(dir.File("take.py")) + " " + ShellQuote(kNotoSansCJK) + " " +
                ShellQuote(out)) != 0) {
      return std::string();
    }
    return ReadWholeFile(out);
  }();
  return bytes;
}

TEST(CFF, EveryGlyphOfTheFontFile3ProgramsGhostscriptWritesMatchesFreeType) {
  const std::vector<TEmbeddedProgram>& programs = GhostscriptPrograms(true);
  if (programs.empty()) GTEST_SKIP() << "Ghostscript is not installed";
  EXPECT_EQ(programs.size(), 35u);
  for (const TEmbeddedProgram& program : programs) {
    TPDFStructure store;
    TPDFStream* stream = store.NewStream(program.Data, true);
    TPDFType1Decoder decoder;
    EXPECT_TRUE(decoder.LoadCFF(*stream)) << program.FontName;
    EXPECT_EQ(decoder.CharstringType, 2);
    EXPECT_FALSE(decoder.CIDKeyed);
    int32_t count = 0;
    const std::vector<std::string> failures = CompareAllGlyphs(decoder, program.Data, false, count);
    EXPECT_TRUE(failures.empty()) << program.FontName << "\n" << ::testing::PrintToString(failures);
    EXPECT_GT(count, 150) << program.FontName;
  }
}

TEST(CFF, EveryGlyphOfACIDKeyedNotoSansCJKFaceMatchesFreeType) {
  const std::string cff = NotoCFF();
  if (cff.empty()) GTEST_SKIP() << "Noto Sans CJK or fontTools is missing";
  TPDFType1Decoder decoder;
  EXPECT_TRUE(decoder.ParseTopDICT(cff));
  EXPECT_TRUE(decoder.CIDKeyed);
  EXPECT_GT(decoder.FDSubrs.size(), 10u);
  EXPECT_GT(decoder.GlyphNames.Count(), 60000);
  EXPECT_EQ(decoder.FDSelect.size(), static_cast<size_t>(decoder.GlyphNames.Count()));
  // Every Font DICT is used by some glyph drawn below.
  std::vector<bool> used(decoder.FDSubrs.size());
  for (int32_t fd : decoder.FDSelect) {
    if (fd >= 0 && static_cast<size_t>(fd) < used.size()) used[static_cast<size_t>(fd)] = true;
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
  int32_t count = 0;
  const std::vector<std::string> failures = CompareAllGlyphs(decoder, cff, true, count);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(count, decoder.GlyphNames.Count());
}

}  // namespace
}  // namespace zarvel
