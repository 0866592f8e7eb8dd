// Pens of the drawing records judged on the picture: lines drawn with
// CREATEPEN and EXTCREATEPEN pens, cosmetic and geometric, of several widths
// under MM_TEXT, an anisotropic mapping and a scaling world transform, each
// measured across (how much ink a column of pixels holds) on poppler's
// rendering of our content and on emf2svg-conv's and rsvg-convert's picture.
#include "images/ZarvelMetafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "images/ZarvelEmfRecords.h"
#include "tests/images/ZarvelMetafileTestSupport.h"

namespace zarvel {
namespace {
namespace metafile_drawing_test {

using testing::HasTool;
using testing::TMetafilePage;
using testing::TPixmap;
using testing::TTempDir;

enum class TPenKind { Create, Cosmetic, Geometric };
enum class TMapping { Text, Anisotropic, World };

struct TPenLine {
  TPenKind Kind;
  int32_t Width;
};

// The pens, one line each, 75 pixels apart from y = 60 down.
const std::vector<TPenLine>& PenLines() {
  static const std::vector<TPenLine> lines = [] {
    std::vector<TPenLine> all;
    for (TPenKind kind : {TPenKind::Create, TPenKind::Cosmetic, TPenKind::Geometric})
      for (int32_t width : {0, 1, 4, 15}) all.push_back({kind, width});
    return all;
  }();
  return lines;
}

int32_t LineY(size_t i) { return 60 + 75 * static_cast<int32_t>(i); }

std::string Payload(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) TEmfWriter::Put32(out, static_cast<uint32_t>(v));
  return out;
}

void AddPen(TEmfWriter& writer, int32_t index, TPenKind kind, int32_t width) {
  if (kind == TPenKind::Create) return writer.Append(38, Payload({index, 0, width, 0, 0}));
  // PS_GEOMETRIC, or PS_COSMETIC (0); solid, round ends; a black solid brush.
  const int32_t style = kind == TPenKind::Geometric ? 0x10000 : 0;
  writer.Append(95, Payload({index, 0, 0, 0, 0, style, width, 0, 0, 0, 0}));
}

// A 1000 x 1000 pixel picture (100 dpi): every pen is made first, under
// MM_TEXT, then the mapping is set, so that a pen's width has to follow the
// mapping that stands when it draws. Both mappings make a logical unit two
// pixels.
std::string PenPicture(TMapping mapping, const std::vector<TPenLine>& lines) {
  TEmfWriter writer(1000, 1000, 100);
  writer.SetHandleCount(static_cast<uint16_t>(lines.size() + 1));
  for (size_t i = 0; i < lines.size(); ++i) AddPen(writer, static_cast<int32_t>(i + 1), lines[i].Kind, lines[i].Width);
  int32_t scale = 2;
  if (mapping == TMapping::Anisotropic) {
    writer.Append(17, Payload({8}));
    writer.Append(9, Payload({500, 500}));
    writer.Append(11, Payload({1000, 1000}));
  } else if (mapping == TMapping::World) {
    std::string transform;
    for (float v : {2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f}) TEmfWriter::PutFloat(transform, v);
    writer.Append(35, transform);
  } else {
    scale = 1;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    writer.Append(37, Payload({static_cast<int32_t>(i + 1)}));
    writer.Append(27, Payload({100 / scale, LineY(i) / scale}));
    writer.Append(54, Payload({900 / scale, LineY(i) / scale}));
  }
  return writer.Finish();
}

// The picture as emf2svg draws what GDI does: it leaves the width of
// CREATEPEN's pens at one pixel and a geometric pen of no width at nothing,
// takes no width through window and viewport extents, and widens a
// cosmetic pen with the world transform. The pens it is shown are the
// widths GDI draws, in pixels, under MM_TEXT: one pixel as a cosmetic pen,
// any other as a geometric pen `scale` times as wide.
std::vector<TPenLine> AsEmf2SvgDrawsThem(std::vector<TPenLine> lines, int32_t scale) {
  for (TPenLine& line : lines)
    line = line.Kind == TPenKind::Cosmetic || line.Width == 0 ? TPenLine{TPenKind::Cosmetic, 1}
                                                              : TPenLine{TPenKind::Geometric, line.Width * scale};
  return lines;
}

// The ink across row y at three columns, in pixels: each pixel counts as
// much as it is dark; the least of the three.
double StrokeWidth(const TPixmap& pixmap, int32_t y) {
  double least = 1e9;
  for (int32_t x : {300, 500, 700}) {
    double ink = 0;
    for (int32_t row = y - 34; row <= y + 34; ++row) {
      const std::string rgb = pixmap.Rgb(x, row);
      if (rgb.size() == 3) ink += (255 - static_cast<uint8_t>(rgb[1])) / 255.0;
    }
    least = std::min(least, ink);
  }
  return least;
}

const char* KindName(TPenKind kind) {
  return kind == TPenKind::Create ? "CREATEPEN" : kind == TPenKind::Cosmetic ? "cosmetic" : "geometric";
}

// GDI's width in pixels: one for a cosmetic pen and for no width, else the
// width through the mapping.
double GdiWidth(const TPenLine& line, int32_t scale) {
  return line.Kind == TPenKind::Cosmetic || line.Width == 0 ? 1.0 : line.Width * scale;
}

TEST(MetafilePens, StrokesAreAsWideAsEmf2SvgDrawsThem) {
  if (!HasTool("pdftoppm") || !HasTool("emf2svg-conv") || !HasTool("rsvg-convert") || !HasTool("convert"))
    GTEST_SKIP() << "poppler-utils, emf2svg-conv, rsvg-convert or ImageMagick missing";
  TTempDir out;
  const std::vector<TPenLine>& lines = PenLines();
  for (TMapping mapping : {TMapping::Text, TMapping::Anisotropic, TMapping::World}) {
    const int32_t scale = mapping == TMapping::Text ? 1 : 2;
    TMetafilePage page;
    page.Convert(PenPicture(mapping, lines));
    // 144 dpi: the 1000-unit form on 1000 pixels, a logical unit of MM_TEXT
    // one pixel as on the reference device.
    const TPixmap ours = testing::Rendered(page.Save(out, "pens.pdf"), 144);
    const std::string judged = out.File("judged.emf");
    testing::WriteWholeFile(judged, PenPicture(TMapping::Text, AsEmf2SvgDrawsThem(lines, scale)));
    const TPixmap theirs = testing::DrawnByEmf2Svg(judged, out, 1000);
    for (size_t i = 0; i < lines.size(); ++i) {
      const double want = StrokeWidth(theirs, LineY(i)), got = StrokeWidth(ours, LineY(i));
      const std::string name = std::string(KindName(lines[i].Kind)) + " width " + std::to_string(lines[i].Width) +
                               " scale " + std::to_string(scale);
      EXPECT_NEAR(want, GdiWidth(lines[i], scale), std::max(0.6, 0.1 * want)) << name << ": emf2svg";
      EXPECT_NEAR(got, want, std::max(0.6, 0.1 * want)) << name;
    }
  }
}

}  // namespace metafile_drawing_test
}  // namespace
}  // namespace zarvel
