// The converter's device-context state across saves, restores and new
// objects: what a restore brings back must still be there, however many
// fonts were made in between (the test run is sanitized, so a freed font
// read by a restore ends the program).
#include "images/ZarvelMetafile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "images/ZarvelEmfRecords.h"
#include "tests/images/ZarvelMetafileTestSupport.h"

namespace zarvel {
namespace {

using testing::TMetafilePage;

std::string Payload(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) TEmfWriter::Put32(out, static_cast<uint32_t>(v));
  return out;
}

struct TRecord {
  uint32_t Type;
  std::string Payload;
};

// EXTCREATEFONTINDIRECTW holding a bare LOGFONTW (104 bytes): Arial at
// height -40 with the given weight and italic flag, as object `index`.
TRecord Font(int32_t index, int32_t weight, bool italic) {
  std::string payload = Payload({index, -40, 0, 0, 0, weight});
  payload += static_cast<char>(italic ? 1 : 0);
  payload.resize(32, '\0');
  const std::u16string face = u"Arial";
  for (size_t i = 0; i < 32; ++i) TEmfWriter::Put16(payload, i < face.size() ? face[i] : 0);
  return {82, payload};
}

TRecord Select(int32_t index) { return {37, Payload({index})}; }
const TRecord kSaveDC{33, ""};
TRecord RestoreDC(int32_t relative) { return {34, Payload({relative})}; }

// EXTTEXTOUTW of "Hi" at (100, 100), no advances (80 bytes).
TRecord Text() {
  std::string payload = Payload({0, 0, -1, -1, 1, 0, 0, 100, 100, 2, 76, 0, 0, 0, 0, 0, 0});
  TEmfWriter::Put16(payload, u'H');
  TEmfWriter::Put16(payload, u'i');
  return {84, payload};
}

std::string Metafile(const std::vector<TRecord>& records) {
  TEmfWriter writer(1000, 1000, 100);
  for (const TRecord& r : records) writer.Append(r.Type, r.Payload);
  return writer.Finish();
}

// The font resource the last text run was set in.
std::string LastTextFont(const std::string& content) {
  const size_t tj = content.rfind("Tj");
  const size_t tf = content.rfind(" Tf", tj);
  if (tj == std::string::npos || tf == std::string::npos) return {};
  const size_t slash = content.rfind('/', tf);
  return content.substr(slash + 1, content.find(' ', slash) - slash - 1);
}

// The reproducer of the issue: a font selected, saved, then two more fonts
// made and selected (the font list grows twice), then restored and drawn.
TEST(MetafileState, RestoredFontSurvivesFontsMadeAfterTheSave) {
  const std::string emf = Metafile({Font(1, 400, false), Select(1), kSaveDC, Font(2, 700, false), Select(2),
                                    Font(3, 400, true), Select(3), RestoreDC(-1), Text()});
  ASSERT_EQ(emf.size(), 556u);
  TMetafilePage page;
  const std::string content = page.Convert(emf);
  const auto& fonts = page.Lists().Fonts;
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0].Name, "Arial");
  EXPECT_EQ(fonts[1].Name, "Arial [Bold]");
  EXPECT_EQ(fonts[2].Name, "Arial [Italic]");
  EXPECT_EQ(LastTextFont(content), fonts[0].Font->ResourceName) << content;
}

struct TStateCase {
  const char* Name;
  std::vector<TRecord> Records;
  size_t FontOfText;  // index in the play's font list
};

class MetafileStateFonts : public ::testing::TestWithParam<TStateCase> {};

TEST_P(MetafileStateFonts, TextUsesTheFontInForce) {
  TMetafilePage page;
  const std::string content = page.Convert(Metafile(GetParam().Records));
  const auto& fonts = page.Lists().Fonts;
  ASSERT_LT(GetParam().FontOfText, fonts.size());
  EXPECT_EQ(LastTextFont(content), fonts[GetParam().FontOfText].Font->ResourceName) << content;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetafileStateFonts,
    ::testing::Values(
        // The selected font itself must outlive fonts made after it.
        TStateCase{"selected_then_more_made",
                   {Font(1, 700, false), Select(1), Font(2, 400, false), Font(3, 400, true), Font(4, 700, true),
                    Text()},
                   0},
        // Two levels: the outer save's font comes back after both restores.
        TStateCase{"two_levels",
                   {Font(1, 400, false), Select(1), kSaveDC, Font(2, 700, false), Select(2), kSaveDC,
                    Font(3, 400, true), Select(3), Font(4, 700, true), Select(4), RestoreDC(-2), Text()},
                   0},
        // One level back of two: the inner save's font.
        TStateCase{"one_of_two_levels",
                   {Font(1, 400, false), Select(1), kSaveDC, Font(2, 700, false), Select(2), kSaveDC,
                    Font(3, 400, true), Select(3), Font(4, 700, true), Select(4), RestoreDC(-1), Text()},
                   1}),
    [](const ::testing::TestParamInfo<TStateCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zarvel
