// The interpreter as its devices hear it: the calls a recording device is
// given for paths, paints, clips, nested content, text and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/render/ZarvelRendererTestSupport.h"
#include "tests/support/ZarvelRecordingDevice.h"

namespace zarvel::testing {
namespace {

// Wraps `data` as a stream object whose /Length is its byte count, so the parser reads exactly the
// data: Stream("/BBox [0 0 10 10]", "0 0 10 10 re f") gives /Length 14. An empty dictionary still
// yields "<<  /Length ... >>".
std::string Stream(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The calls of `document`'s first page, as `usage` renders it.
TRecordingDevice Record(TRenderedDocument& document, TRenderUsage usage = TRenderUsage::View,
                        TPDFRenderDevice::TImageUse use = TPDFRenderDevice::TImageUse::Pixels) {
  // The image use is set before rendering starts, so it applies to every image the page draws. A
  // non-empty LastError fails the calling test, but the recorded device is still returned.
  TRecordingDevice device;
  device.Use = use;
  auto renderer = document.Renderer(1, 72);
  renderer->RenderPage(device, usage);
  EXPECT_EQ(renderer->LastError, "");
  return device;
}

// The calls that draw: the state stack and the page left out.
std::vector<std::string> Drawing(const TRecordingDevice& device) {
  // Keeps the calls in order but drops the page brackets and every save, restore and "restore clip
  // ..." call. Expected lists then name only drawing calls, however the interpreter brackets its
  // state.
  std::vector<std::string> calls;
  for (const std::string& call : device.Calls)
    if (call != "page" && call != "end page" && call != "save" && call != "restore" && !call.starts_with("restore clip"))
      calls.push_back(call);
  return calls;
}

// The index of the first call starting with `prefix`; -1 for none.
int32_t IndexOf(const TRecordingDevice& device, const std::string& prefix) {
  // Scans in call order and matches with starts_with, so callers pass "re " with its space to keep
  // "restore" calls from matching.
  for (size_t i = 0; i < device.Calls.size(); ++i)
    if (device.Calls[i].starts_with(prefix)) return static_cast<int32_t>(i);
  return -1;
}

TEST(RenderDevice, PathOperatorsArriveAsWrittenThroughTheMatrix) {
  // What S yields: stroke only, nonzero rule (rule=1), visible, and the default black fill colour.
  const std::string paintStroke = "paint close=0 fill=0 stroke=1 rule=1 visible=1 fillcolor=000000";
  // Each case pairs a content stream with the drawing calls it must yield. Points arrive already
  // mapped: re 5 5 10 10 comes as the corners "re 5 5 15 15", and under cm 2 0 0 3 10 20 the point
  // (1,1) becomes (2+10, 3+20) = (12,23). The colour 1 0 0 rg is recorded as 0000FF, and f* and W*
  // give rule=2.
  const struct {
    const char* Name;
    const char* Content;
    std::vector<std::string> Calls;
  } cases[] = {
      {"line, close, stroke", "10 20 m 30 40 l h S", {"begin path", "m 10 20", "l 30 40", "h", paintStroke}},
      {"c, v and y stay apart, f* fills even-odd",
       "1 0 0 rg 0 0 m 1 2 3 4 5 6 c 7 8 9 10 v 11 12 13 14 y f*",
       {"begin path", "m 0 0", "c 1 2 3 4 5 6", "v 7 8 9 10", "y 11 12 13 14",
        "paint close=0 fill=1 stroke=0 rule=2 visible=1 fillcolor=0000FF"}},
      {"a rectangle clips even-odd and ends unpainted", "5 5 10 10 re W* n",
       {"begin path", "re 5 5 15 15", "clip even-odd", "n"}},
      {"cm reaches the device and moves later points", "2 0 0 3 10 20 cm 1 1 m 2 2 l b",
       {"cm 2 0 0 3 10 20", "begin path", "m 12 23", "l 14 26",
        "paint close=1 fill=1 stroke=1 rule=1 visible=1 fillcolor=000000"}},
      {"one path begins once", "0 0 m 1 1 l 2 2 m 3 3 l S 4 4 m n",
       {"begin path", "m 0 0", "l 1 1", "m 2 2", "l 3 3", paintStroke, "begin path", "m 4 4", "n"}},
      {"a zero width goes out as written", "0 w", {"w 0"}},
  };
  // Each case gets a fresh document, so no graphics state carries over from one content stream to
  // the next.
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content));
    EXPECT_EQ(Drawing(Record(document)), c.Calls) << c.Name;
  }
}

TEST(RenderDevice, SavesAndRestoresBalanceAndQGivesTheMatrixBack) {
  // The last Q has no q: it keeps the state, yet the clip is restored. The
  // end of the content puts back the clip it began with.
  TRenderedDocument document(PageWithContent("q 2 0 0 2 0 0 cm 1 1 m n Q 1 1 m n Q"));
  const TRecordingDevice device = Record(document);
  // Every save the interpreter makes is matched by a restore, even though this content has more Q
  // than q.
  EXPECT_EQ(device.Exactly("save"), device.Exactly("restore")) << device.Text();
  EXPECT_EQ(device.Exactly("save"), 2u) << "the content's own and its q";
  EXPECT_EQ(device.Count("restore clip"), 3u) << device.Text();
  EXPECT_EQ(device.Named("restore clip").back(), "restore clip 1") << device.Text();
  const std::vector<std::string> moves = device.Named("m");
  // The first m is scaled by the 2 0 0 2 cm to (2,2). After the first Q the matrix is back, so the
  // second m stays at (1,1).
  EXPECT_EQ(moves, (std::vector<std::string>{"m 2 2", "m 1 1"}));
}

TEST(RenderDevice, HiddenOptionalContentPaintsInvisibly) {
  // The page's /Properties maps /Off to object 5, an OCG that the last argument's /OCProperties
  // lists as off by default.
  TRenderedDocument document(PageWithContent("/OC /Off BDC 0 0 10 10 re f EMC 0 0 10 10 re f",
                                             "/Properties << /Off 5 0 R >>", {"<< /Type /OCG /Name (Off) >>"}, 200, 200,
                                             "", "/OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] >> >>"));
  // Hidden content still reaches the device, marked visible=0, rather than being dropped. The fill
  // inside BDC ... EMC is the first paint, and the fill after EMC is the second.
  const std::vector<std::string> paints = Record(document).Named("paint");
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_NE(paints[0].find("visible=0"), std::string::npos) << paints[0];
  EXPECT_NE(paints[1].find("visible=1"), std::string::npos) << paints[1];
}

TEST(RenderDevice, UsageDecidesWhichAnnotationsAreDrawn) {
  // Flag bits as PDF defines them: 2 hidden, 4 print, 32 no-view. So 0 shows only on screen, 4
  // shows in both, 36 (32+4) shows only in print, and 6 (4+2) shows nowhere.
  const struct {
    int32_t Flags;
    bool Viewed, Printed;
  } cases[] = {{0, true, false}, {4, true, true}, {36, false, true}, {6, false, false}};
  for (const auto& c : cases) {
    // Object 5 is the square annotation and object 6 is its appearance stream, which fills its
    // whole 10 by 10 box.
    const std::string page = PageWithContent(
        "", "",
        {"<< /Type /Annot /Subtype /Square /Rect [50 50 150 150] /F " + std::to_string(c.Flags) +
             " /AP << /N 6 0 R >> >>",
         Stream("/BBox [0 0 10 10]", "0 0 10 10 re f")},
        200, 200, "/Annots [5 0 R]");
    TRenderedDocument document(page);
    // Both usages render the same document, so only the usage decides what is drawn.
    for (const TRenderUsage usage : {TRenderUsage::View, TRenderUsage::Print}) {
      const TRecordingDevice device = Record(document, usage);
      const bool expected = usage == TRenderUsage::View ? c.Viewed : c.Printed;
      ASSERT_EQ(device.Count("annotation"), expected ? 1u : 0u) << c.Flags << "\n" << device.Text();
      if (!expected) continue;
      // The box is fitted into Rect, and the appearance draws inside the calls.
      EXPECT_EQ(device.Named("annotation")[0], "annotation 50 50 150 150");
      EXPECT_EQ(device.Named("re")[0], "re 50 50 150 150");
      EXPECT_LT(IndexOf(device, "annotation"), IndexOf(device, "re "));
      EXPECT_LT(IndexOf(device, "re "), IndexOf(device, "end annotation"));
    }
  }
}

TEST(RenderDevice, FormsAreInterpretedInsideTheirXObjectCalls) {
  TRenderedDocument document(PageWithContent(
      "/F0 Do 0 0 1 1 re n", "/XObject << /F0 5 0 R >>",
      {Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 7 8]", "0 0 5 5 re f")}));
  const TRecordingDevice device = Record(document);
  const int32_t begin = IndexOf(device, "begin xobject"), form = IndexOf(device, "form"),
                inside = IndexOf(device, "re 7 8 12 13"), end = IndexOf(device, "end xobject"),
                after = IndexOf(device, "re 0 0 1 1");
  ASSERT_GE(begin, 0) << device.Text();
  // The form call carries the form matrix and then the BBox as written.
  EXPECT_EQ(device.Calls[size_t(form)], "form 1 0 0 1 7 8 box 0 0 50 50");
  // The form's drawing lies between begin and end xobject, and the page's own path comes only
  // after them.
  EXPECT_TRUE(begin < form && form < inside && inside < end && end < after) << device.Text();
  // The form's own content saved and restored inside the Do's.
  EXPECT_EQ(device.Exactly("save"), device.Exactly("restore")) << device.Text();
}

TEST(RenderDevice, ImagesComeWithTheirPlacementAndPixelsOnlyWhenAsked) {
  // A 2 by 1 RGB image of six bytes. The string is built with an explicit length because the data
  // holds NUL bytes, where a plain literal would stop.
  const std::string image = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                   "/BitsPerComponent 8",
                                   std::string("\xFF\0\0\0\0\xFF", 6));
  // The cm maps the unit square to x 30..50 and y 40..50, which is recorded as "30 50 50 40".
  // After it comes a 1 by 1 grey inline image with one sample.
  const std::string content =
      "q 20 0 0 10 30 40 cm /I0 Do Q BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI";
  TRenderedDocument document(PageWithContent(content, "/XObject << /I0 5 0 R >>", {image}));
  // With the default Pixels use, the XObject is reported with its name and object identity, and
  // the inline image is decoded and passed on.
  const TRecordingDevice pixels = Record(document);
  EXPECT_EQ(pixels.Named("image"), (std::vector<std::string>{"image /I0 5.0.R pixels 30 50 50 40"}));
  EXPECT_EQ(pixels.Count("inline image"), 1u) << pixels.Text();
  // With Placement use the XObject comes with the same rectangle, and the inline image produces no
  // call at all.
  const TRecordingDevice placement =
      Record(document, TRenderUsage::View, TPDFRenderDevice::TImageUse::Placement);
  EXPECT_EQ(placement.Named("image"), (std::vector<std::string>{"image /I0 5.0.R placement 30 50 50 40"}));
  EXPECT_EQ(placement.Count("inline image"), 0u) << "nothing decoded for a device that asks for placements";
}

TEST(RenderDevice, TextInClippingModesPaintsItsOutlinesThenClipsAtET) {
  // Modes 4 to 7 add the text to the clip and modes 0 to 3 do not; the cases take both ends of
  // each range.
  const struct {
    int32_t Mode;
    bool Clips;
  } cases[] = {{0, false}, {3, false}, {4, true}, {7, true}};
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent("BT /F1 20 Tf 10 10 Td " + std::to_string(c.Mode) + " Tr (A) Tj ET",
                                               "/Font << /F1 5 0 R >>",
                                               {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    const TRecordingDevice device = Record(document);
    const std::string mode = std::to_string(c.Mode);
    // Whatever the mode, the text is shown once and painted once; only the clip call depends on
    // the mode.
    EXPECT_EQ(device.Named("show"), (std::vector<std::string>{"show mode=" + mode})) << device.Text();
    EXPECT_EQ(device.Named("paint text"), (std::vector<std::string>{"paint text mode=" + mode + " outlines=1"}));
    EXPECT_EQ(device.Named("clip to text"),
              c.Clips ? std::vector<std::string>{"clip to text outlines=1"} : std::vector<std::string>{})
        << mode;
  }
}

TEST(RenderDevice, Type3ProceduresAreInterpretedOnTheSameDevice) {
  // d1 sets the glyph's width and box, and the procedure then fills the whole 750 by 750 box.
  const std::string procedure = "1000 0 0 0 750 750 d1 0 0 750 750 re f";
  // Code 65 ("A") maps to /sq through /Differences, with a width of 1000 glyph units.
  const std::string font =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] /FontMatrix [0.001 0 0 0.001 0 0]"
      " /CharProcs << /sq 6 0 R >> /Encoding << /Differences [65 /sq] >> /FirstChar 65 /LastChar 65"
      " /Widths [1000] >>";
  TRenderedDocument document(
      PageWithContent("BT /T3 10 Tf 20 30 Td (AA) Tj ET", "/Font << /T3 5 0 R >>", {font, Stream("", procedure)}));
  const TRecordingDevice device = Record(document);
  // Glyph space to page: 10/1000 of the font matrix, placed at each pen
  // position.
  EXPECT_EQ(device.Named("glyph procedure"), (std::vector<std::string>{"glyph procedure 0.01 0 0 0.01 20 30",
                                                                      "glyph procedure 0.01 0 0 0.01 30 30"}));
  // The 750-unit square times 0.01 is 7.5 points, so it spans 20..27.5. The advance is 1000 × 0.01
  // = 10, which puts the second square at 30..37.5.
  EXPECT_EQ(device.Named("re"), (std::vector<std::string>{"re 20 30 27.5 37.5", "re 30 30 37.5 37.5"}));
  // Each procedure is closed before the next glyph starts.
  EXPECT_EQ(device.Count("end glyph procedure"), 2u);
}

}  // namespace
}  // namespace zarvel::testing
