// Markup text through the exports, as a client flows it: measured and drawn
// at a few widths (sub-character ones included), then drawn box by box over
// new pages with what did not fit, and the document saved. The three
// measuring calls run the same layout and differ only in the figure they
// return: the line count is asked at every width, the height and the width
// at the first only (at the others they cost a third of each input and
// reached nothing new).
#include <string>

#include "include/zarvel.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

namespace {

constexpr int32_t kPages = 4;

// An export's string result (up to its first zero byte).
std::string Result(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

ZARVEL_FUZZ_TARGET(Markup)(const uint8_t* data, size_t size) {
  if (size > (1 << 13)) return;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t id = ZarvelCreateLibrary();
  for (const double width : {300.0, 0.5, 40.0}) {
    zarvel::fuzz::Sink(static_cast<uint64_t>(ZarvelGetHTMLTextLineCount(id, width, text.c_str())));
    if (width == 300.0) {
      ZarvelGetHTMLTextHeight(id, width, text.c_str());
      ZarvelGetHTMLTextWidth(id, width, text.c_str());
    }
    ZarvelDrawHTMLText(id, 20, 20, width, text.c_str());
  }
  std::string rest = Result(ZarvelDrawHTMLTextBox(id, 40, 40, 400, 600, text.c_str()));
  for (int32_t page = 0; !rest.empty() && page < kPages; ++page) {
    ZarvelNewPage(id);
    rest = Result(ZarvelDrawHTMLTextBox(id, 40, 40, 400, 600, rest.c_str()));
  }
  zarvel::fuzz::Sink(Result(ZarvelSaveToString(id)).size());
  ZarvelReleaseLibrary(id);
}
