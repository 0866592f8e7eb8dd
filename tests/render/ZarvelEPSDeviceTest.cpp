/*
 * Checks the exact PostScript lines TPDFEPSDevice writes when a path is built, then held while
 * text is shown or clipped to, then resumed and painted. The helpers reproduce the calls the
 * interpreter makes: a rectangle path, a glyph path filled through the glyph canvas, a text clip
 * at ET and a stroke. Each case runs on a fresh device after BeginPage, sets its own limit on
 * lines written again, and compares only the lines after the page start.
 */
#include "render/devices/ZarvelEPSDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zarvel {
namespace {

using Lines = std::vector<std::string>;

// The five lines a 50×50 rectangle at (10, 10) produces.
const Lines kSquare = {"10 10 m", "60 10 l", "60 60 l", "10 60 l", "h"};
const Lines kGlyph = {"n", "1 1 m", "2 2 l", "h"};

Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void BuildSquare(TPDFEPSDevice& device) {
  device.BeginPath();
  device.Rectangle(10, 10, 50, 50, kIdentityMatrix);
}

// A show in mode 0 as the interpreter makes it: a path of glyphs built on
// the glyph canvas and filled.
void ShowGlyph(TPDFEPSDevice& device) {
  TPDFGenericCanvas* glyphs = device.GlyphCanvas();
  glyphs->BeginPath();
  glyphs->MoveTo(1, 1);
  glyphs->LineTo(2, 2);
  glyphs->ClosePath();
  device.PaintText(TPDFGraphicsState{}, kIdentityMatrix);
}

// The clip text in modes 4 to 7 sets at ET.
void ClipToGlyph(TPDFEPSDevice& device) {
  TPDFGenericShape outlines;
  outlines.AddMoveTo(1, 1);
  outlines.AddLineTo(2, 2);
  outlines.AddClosePath();
  device.ClipToText(outlines);
}

void Stroke(TPDFEPSDevice& device) {
  TPDFPathPaint paint;
  paint.Stroke = true;
  device.PaintPath(paint, TPDFGraphicsState{}, kIdentityMatrix);
}

// Lines the device writes after the header for a sequence of calls, as the
// interpreter makes them for content that paints a path after text.
TEST(EPSDevice, PathsHeldAcrossText) {
  const struct {
    const char* Name;
    size_t MaxRewrittenLines;
    std::function<void(TPDFEPSDevice&)> Act;
    Lines Expected;
  } cases[] = {
      {"a show draws inside a save, whose restore brings the path back", TPDFEPSDevice::kMaxRewrittenLines,
       [](TPDFEPSDevice& d) {
         BuildSquare(d);
         d.HoldPath();
         ShowGlyph(d);
         d.ResumePath();
         Stroke(d);
       },
       Joined({{"n"}, kSquare, {"q"}, kGlyph, {"f", "Q", "s"}})},
      {"a clip at ET outlasts any restore: the path is written again after it", TPDFEPSDevice::kMaxRewrittenLines,
       [](TPDFEPSDevice& d) {
         BuildSquare(d);
         d.HoldPath();
         ClipToGlyph(d);
         d.ResumePath();
         Stroke(d);
       },
       Joined({{"n"}, kSquare, kGlyph, {"W", "n"}, kSquare, {"s"}})},
      {"W waits across the text for the path's end", TPDFEPSDevice::kMaxRewrittenLines,
       [](TPDFEPSDevice& d) {
         BuildSquare(d);
         d.Clip(true);
         d.HoldPath();
         ShowGlyph(d);
         d.ResumePath();
         d.EndPath();
       },
       Joined({{"n"}, kSquare, {"q"}, kGlyph, {"f", "Q", "W*"}})},
      {"W after a stroke that it must not narrow", TPDFEPSDevice::kMaxRewrittenLines,
       [](TPDFEPSDevice& d) {
         BuildSquare(d);
         d.Clip(false);
         Stroke(d);
       },
       Joined({{"n"}, kSquare, {"q", "s", "Q", "W"}})},
      {"W with no path of its own sets no clip", TPDFEPSDevice::kMaxRewrittenLines,
       [](TPDFEPSDevice& d) {
         BuildSquare(d);
         d.EndPath();
         d.Clip(false);
         d.EndPath();
       },
       Joined({{"n"}, kSquare})},
      {"a held path over the bound is lost, and its clip with it", 4,
       [](TPDFEPSDevice& d) {
         BuildSquare(d);
         d.Clip(false);
         d.HoldPath();
         ClipToGlyph(d);
         d.ResumePath();
         d.EndPath();
       },
       Joined({{"n"}, kSquare, kGlyph, {"W", "n"}})},
      {"the bound counts every path written again on the page", 8,
       [](TPDFEPSDevice& d) {
         for (int i = 0; i < 2; ++i) {
           BuildSquare(d);
           d.HoldPath();
           ClipToGlyph(d);
           d.ResumePath();
           Stroke(d);
         }
       },
       Joined({{"n"}, kSquare, kGlyph, {"W", "n"}, kSquare, {"s", "n"}, kSquare, kGlyph, {"W", "n", "s"}})},
  };
  for (const auto& c : cases) {
    TPDFEPSDevice device;
    device.MaxRewrittenLines = c.MaxRewrittenLines;
    TPDFPageFrame frame;
    frame.X2 = 100, frame.Y2 = 100;
    device.BeginPage(frame);
    // Header lines written by BeginPage are left out of the comparison.
    const size_t start = device.Writer().Lines().size();
    c.Act(device);
    const Lines& lines = device.Writer().Lines();
    EXPECT_EQ(Lines(lines.begin() + long(start), lines.end()), c.Expected) << c.Name;
  }
}

}  // namespace
}  // namespace zarvel
