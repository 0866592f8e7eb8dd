/*
 * Tests TPDFEmbeddedCMap, which reads the text of an embedded CMap into code-space ranges and CID
 * entries and answers CIDOf for a code, giving 0 when nothing maps it. Read builds the map from
 * text. A predefined CMap named by usecmap or UsePredefined, or a stream attached with UseStream,
 * answers the codes the map's own lines leave, and a later line overrides an earlier one. A seeded
 * random test checks the lookup index against a scan of Entries, and hostile inputs check the
 * entry cap and that damaged text maps nothing.
 */
#include "fonts/ZarvelEmbeddedCMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fonts/ZarvelCMap.h"

namespace zarvel {
namespace {

// Wraps a body in the header and footer of a CMap resource, so each case writes only its
// code-space and mapping sections.
std::string CMapText(const std::string& body) {
  return "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
         "/CMapName /Test-H def /CMapType 1 def\n" +
         body + "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// The code spaces and lines writers embed, and lines a reader must pass over.
TEST(EmbeddedCMap, LinesGiveTheCIDsOfCodes) {
  struct TCase {
    const char* Name;
    std::string Body;
    // Number of code-space ranges Read should keep; it is 0 for bodies without a codespacerange
    // section.
    size_t CodeSpaceRanges;
    std::vector<std::pair<uint32_t, uint32_t>> CIDs;  // code, CID
  };
  const TCase cases[] = {
      {"one-byte code space, cidchar",
       "1 begincodespacerange <20> <7E> endcodespacerange\n3 begincidchar\n<20> 1\n<4C> 2\n<65> 3\nendcidchar",
       1,
       {{0x20, 1}, {0x4C, 2}, {0x65, 3}, {0x41, 0}}},
      {"two-byte code space, cidrange",
       "1 begincodespacerange <0000> <FFFF> endcodespacerange\n2 begincidrange\n<0020> <0020> 1\n"
       "<0041> <005A> 3\nendcidrange",
       1,
       {{0x20, 1}, {0x41, 3}, {0x5A, 28}, {0x5B, 0}, {0x21, 0}}},
      // Codes of three and four bytes keep all their bits: E3 81 82 and
      // E4 81 82 share their last two bytes, not their CID.
      {"UTF-8-like code space",
       "4 begincodespacerange <00> <7F> <C080> <DFBF> <E08080> <EFBFBF> <F0808080> <F7BFBFBF> endcodespacerange\n"
       "2 begincidrange <41> <5A> 34 <E38181> <E38196> 842 endcidrange 1 begincidchar <F0A0AE9F> 5000 endcidchar",
       4,
       {{0x41, 34}, {0xE38182, 843}, {0xE48182, 0}, {0x8182, 0}, {0xF0A0AE9F, 5000}}},
      {"UTF-16-like code space",
       "3 begincodespacerange <0000> <D7FF> <D800DC00> <DBFFDFFF> <E000> <FFFF> endcodespacerange\n"
       "2 begincidrange <0000> <D7FF> 0 <D840DC00> <D840DC0F> 60000 endcidrange",
       3,
       {{0x3042, 0x3042}, {0xD840DC00, 60000}, {0xD840DC0F, 60015}, {0xD841DC00, 0}}},
      {"a later line overrides an earlier one",
       "1 begincidrange <0000> <00FF> 10 endcidrange 1 begincidchar <0041> 7 endcidchar", 0,
       {{0x40, 74}, {0x41, 7}, {0x42, 76}}},
      {"lines and comments in any layout",
       "1 begincidrange%<0041> <0041> 99\n<0041><0043>5 endcidrange\n"
       "/Note (begincidchar <0042> 98 endcidchar) def",
       0,
       {{0x41, 5}, {0x42, 6}, {0x43, 7}}},
      {"damaged lines are passed over",
       "7 begincidrange <0005> <0001> 1 <00> <00FF> 2 <0010> <0010> x <123> <123> 3 <0011> <0011> 70000 "
       "<0012> <0012> -4 <0020> <0021> 40 endcidrange 2 begincidchar <0030 50 <0031> 51 endcidchar",
       0,
       {{1, 0}, {5, 0}, {0x10, 0}, {0x11, 0}, {0x12, 0}, {0x20, 40}, {0x21, 41}, {0x30, 0}}},
      {"a section without its end reads to the end of the text", "1 begincidchar <0041> 9", 0, {{0x41, 9}}},
      {"CIDs past 16 bits are the missing glyph",
       "1 begincidrange <0000> <FFFF> 65530 endcidrange", 0, {{0, 65530}, {5, 65535}, {6, 0}}},
      {"a range over every four-byte code stays one line",
       "1 begincidrange <00000000> <FFFFFFFF> 0 endcidrange", 0, {{5, 5}, {65535, 65535}, {0xFFFFFFFF, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // In the past-16-bits case, code 5 gets 65530 + 5 = 65535, while code 6 would get 65536 and so
    // answers 0.
    const TPDFEmbeddedCMap cmap = TPDFEmbeddedCMap::Read(CMapText(c.Body));
    EXPECT_EQ(cmap.CodeSpace().size(), c.CodeSpaceRanges);
    // Every case has at least one mapping line, so each must report that it maps codes, even with
    // no code space.
    EXPECT_TRUE(cmap.MapsCodes());
    // In the override case, 0x40 comes from the range as 10 + 0x40 = 74, while 0x41 takes the
    // later cidchar value 7.
    for (const auto& [code, cid] : c.CIDs) EXPECT_EQ(cmap.CIDOf(code), cid) << std::hex << code;
  }
}

// "usecmap" builds on a predefined CMap the library carries, whose CIDs
// answer the codes the own lines leave; a CMap it does not carry answers
// nothing.
TEST(EmbeddedCMap, BuildsOnAPredefinedCMap) {
  const TPDFEmbeddedCMap identity =
      TPDFEmbeddedCMap::Read(CMapText("/Identity-H usecmap 1 begincidchar <0041> 7 endcidchar"));
  EXPECT_EQ(identity.UsedName(), "Identity-H");
  // The map's own line wins over Identity-H.
  EXPECT_EQ(identity.CIDOf(0x41), 7u);
  // A code no own line maps falls through to Identity-H, whose CID equals the code.
  EXPECT_EQ(identity.CIDOf(0x1234), 0x1234u);

  const TPDFEmbeddedCMap rksj = TPDFEmbeddedCMap::Read(
      CMapText("/90ms-RKSJ-H usecmap 1 begincodespacerange <00> <80> endcodespacerange 1 begincidchar <41> 7 endcidchar"));
  const TZarvelCMap* table = PredefinedCodeToCIDCMap("90ms-RKSJ-H");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(rksj.CIDOf(0x41), 7u);
  // Codes outside the own lines take the predefined table's answer for the same code.
  EXPECT_EQ(rksj.CIDOf(0x42), table->GetValue(0, 0x42));
  EXPECT_EQ(rksj.CIDOf(0x82A0), table->GetValue(0, 0x82A0));
  EXPECT_NE(rksj.CIDOf(0x82A0), 0u);

  const TPDFEmbeddedCMap unknown =
      TPDFEmbeddedCMap::Read(CMapText("/No-Such-CMap usecmap 1 begincidchar <0041> 7 endcidchar"));
  EXPECT_EQ(unknown.UsedName(), "No-Such-CMap");
  // An unknown predefined name is kept as given but answers 0.
  EXPECT_EQ(unknown.CIDOf(0x42), 0u);

  TPDFEmbeddedCMap named = TPDFEmbeddedCMap::Read(CMapText("1 begincidchar <0041> 7 endcidchar"));
  // UsePredefined after Read has the same effect as a usecmap line in the text.
  named.UsePredefined("Identity-V");
  EXPECT_EQ(named.CIDOf(0x42), 0x42u);

  // A usecmap with no lines of its own is expected to report that it maps no codes.
  EXPECT_FALSE(TPDFEmbeddedCMap::Read(CMapText("/Identity-H usecmap")).MapsCodes());
}

// A stream given as UseCMap: its code space joins, its lines answer after
// the own ones, and it may build on a predefined CMap in turn.
TEST(EmbeddedCMap, BuildsOnAnotherStream) {
  auto base = std::make_shared<TPDFEmbeddedCMap>(TPDFEmbeddedCMap::Read(
      CMapText("/Identity-H usecmap 1 begincodespacerange <0000> <FFFF> endcodespacerange "
               "1 begincidchar <0042> 9 endcidchar")));
  TPDFEmbeddedCMap top = TPDFEmbeddedCMap::Read(
      CMapText("1 begincodespacerange <00> <1F> endcodespacerange 2 begincidchar <0041> 8 <0042> 10 endcidchar"));
  top.UseStream(base);
  // The code space of top and the one of base are joined.
  EXPECT_EQ(top.CodeSpace().size(), 2u);
  EXPECT_EQ(top.CIDOf(0x41), 8u);
  // The own value 10 wins over the base's 9.
  EXPECT_EQ(top.CIDOf(0x42), 10u);
  // 0x43 is in neither stream's lines, so the base's Identity-H answers with the code itself.
  EXPECT_EQ(top.CIDOf(0x43), 0x43u);

  TPDFEmbeddedCMap empty = TPDFEmbeddedCMap::Read(CMapText(""));
  EXPECT_FALSE(empty.MapsCodes());
  empty.UseStream(base);
  // Attaching a base is enough to make an empty map answer codes.
  EXPECT_TRUE(empty.MapsCodes());
  EXPECT_EQ(empty.CIDOf(0x42), 9u);
}

// The index answers as a scan of the lines in reading order would, the
// last line holding a code winning.
TEST(EmbeddedCMap, IndexAgreesWithAScan) {
  // A fixed seed keeps the random ranges the same on every run.
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    std::string body = "200 begincidrange\n";
    for (int i = 0; i < 200; ++i) {
      const uint32_t low = random() % 600;
      // Odd rounds draw spans of up to 300 codes, which overlap heavily, and even rounds draw
      // spans of up to 4.
      const uint32_t high = low + random() % (round % 2 ? 300 : 4);
      char line[64];
      std::snprintf(line, sizeof line, "<%04X> <%04X> %u\n", low, high, static_cast<unsigned>(random() % 60000));
      body += line;
    }
    const TPDFEmbeddedCMap cmap = TPDFEmbeddedCMap::Read(CMapText(body + "endcidrange"));
    for (uint32_t code = 0; code < 1000; ++code) {
      uint32_t expected = 0;
      for (const TPDFCIDRange& entry : cmap.Entries()) {
        if (entry.Low <= code && code <= entry.High) {
          const uint32_t cid = entry.CID + (code - entry.Low);
          // The last entry holding the code overrides earlier ones, and a CID past kMaxCID counts
          // as 0, as CIDOf gives it.
          expected = cid <= TPDFEmbeddedCMap::kMaxCID ? cid : 0;
        }
      }
      ASSERT_EQ(cmap.CIDOf(code), expected) << code;
    }
  }
}

TEST(EmbeddedCMap, HostileTextStaysBounded) {
  // More lines than any CMap has: the entries are capped.
  std::string many = "1 begincidchar\n";
  // Read is expected to keep only kMaxEntries of these identical lines.
  for (size_t i = 0; i < TPDFEmbeddedCMap::kMaxEntries + 1000; ++i) many += "<0041> 5\n";
  EXPECT_EQ(TPDFEmbeddedCMap::Read(CMapText(many + "endcidchar")).Entries().size(), TPDFEmbeddedCMap::kMaxEntries);

  // Nested ranges over every code: the index is made in one sweep.
  std::string nested = "1 begincidrange\n";
  // Line i covers i to FFFFFFFF-i, so each range lies inside the one before it.
  for (uint32_t i = 0; i < 100000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "<%08X> <%08X> %u\n", i, 0xFFFFFFFF - i, i % 60000);
    nested += line;
  }
  const TPDFEmbeddedCMap deep = TPDFEmbeddedCMap::Read(CMapText(nested + "endcidrange"));
  // Code 99999 is in every range, and the last one starts there, giving 99999 % 60000 = 39999.
  EXPECT_EQ(deep.CIDOf(99999), 99999u % 60000);
  // Every range holds 0x80000000, but the last one gives 39999 plus about 2^31, which is past
  // kMaxCID, so the answer is 0.
  EXPECT_EQ(deep.CIDOf(0x80000000), 0u);

  const char* damaged[] = {"1 begincidrange <0000> <FFFF",
                           "1 begincidrange <0000> <FFFF> ",
                           "1 begincidchar (unbalanced ( string",
                           "begincidrange endcidrange begincidchar endcidchar usecmap",
                           "/ usecmap <<<<<< >> [ { } ] 1 begincidchar <> 5 < > 6 endcidchar",
                           "1 begincodespacerange <00> endcodespacerange 1 begincidchar <00000000000041> 5 endcidchar"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // These texts are read raw, without the CMapText wrapper.
    const TPDFEmbeddedCMap cmap = TPDFEmbeddedCMap::Read(text);
    // Every probe, including the full 32-bit code, must answer 0 however the text is damaged.
    for (uint32_t code : {0u, 0x41u, 0xFFFFu, 0xFFFFFFFFu}) EXPECT_EQ(cmap.CIDOf(code), 0u);
  }
}

}  // namespace
}  // namespace zarvel
