// 100,000 glyph-sized drawings (filled curves, strokes, clipped fills) on
// the raster canvas at 150 dpi, and the same drawings as one PDF page for
// an outside renderer to draw (bench/compare-canvas times mutool on it).
//
//   zarvel_bench_canvas PAGE.pdf [COUNT]
//
// Prints the canvas's best time of three in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/ZarvelPainter.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelDravin.h"

namespace {

using namespace zarvel;

// Page size in points and the raster resolution; DrawOnCanvas scales points by kDpi / 72, so the
// surface is 595 * 150 / 72 = 1239.6, rounded to 1240, by 842 * 150 / 72 = 1754.2, rounded to 1754
// pixels.
constexpr double kPageWidth = 595, kPageHeight = 842, kDpi = 150;

struct TItem {
  // Items sets this to i % 3, so the three kinds take turns in order.
  int Kind;  // 0 filled curve, 1 stroke, 2 clipped fill
  double X, Y, Size;
  uint32_t Color;
};

// A linear congruential generator with a fixed seed, so every run draws the same items, and the
// PDF page and the canvas get the same list.
std::vector<TItem> Items(int count) {
  std::vector<TItem> items;
  uint32_t seed = 2024;
  const auto next = [&seed] { return (seed = seed * 1664525 + 1013904223) >> 8; };
  for (int i = 0; i < count; ++i) {
    // Braced initialisers are evaluated left to right, so each field takes the next draw in order.
    // X falls in 10 to 579.9, Y in 10 to 829.9, Size in 5 to 10.9, and Color keeps 24 bits.
    items.push_back({i % 3, 10 + double(next() % 5700) / 10, 10 + double(next() % 8200) / 10,
                     5 + double(next() % 60) / 10, next() & 0xFFFFFF});
  }
  return items;
}

// A glyph-like outline: a closed loop of four curves around (x, y).
template <class TMove, class TCurve>
void Loop(const TItem& it, TMove move, TCurve curve) {
  const double s = it.Size, x = it.X, y = it.Y;
  move(x, y);
  curve(x + s * 0.3, y - s * 0.2, x + s * 0.8, y - s * 0.1, x + s, y + s * 0.4);
  curve(x + s * 1.1, y + s * 0.8, x + s * 0.6, y + s * 1.1, x + s * 0.3, y + s);
  curve(x + s * 0.1, y + s * 0.9, x - s * 0.2, y + s * 0.5, x + s * 0.2, y + s * 0.4);
  curve(x + s * 0.4, y + s * 0.3, x - s * 0.1, y + s * 0.2, x, y);
}

std::string PageContent(const std::vector<TItem>& items) {
  TPDFPainter painter;
  painter.BeginPageUpdate();
  for (const TItem& it : items) {
    // The low byte of Color is red, then green, then blue in bits 16 to 23. DrawOnCanvas passes
    // the packed value to the canvas unchanged.
    const double r = (it.Color & 0xFF) / 255.0, g = ((it.Color >> 8) & 0xFF) / 255.0, b = (it.Color >> 16) / 255.0;
    const auto move = [&](double x, double y) { painter.StartPath(x, y); };
    const auto curve = [&](double a, double b1, double c, double d, double e, double f) {
      painter.CurveTo(a, b1, c, d, e, f);
    };
    // The clip covers x to x + 0.6 * Size, while the loop reaches x + 1.1 * Size, so the clip cuts
    // part of the shape off. SaveState here is paired with LoadState below, which drops the clip
    // before the next item.
    if (it.Kind == 2) {
      painter.SaveState();
      painter.StartPath(it.X, it.Y);
      painter.LineTo(it.X + it.Size * 0.6, it.Y);
      painter.LineTo(it.X + it.Size * 0.6, it.Y + it.Size);
      painter.LineTo(it.X, it.Y + it.Size);
      painter.ClosePath();
      painter.SetClippingPath();
    }
    Loop(it, move, curve);
    painter.ClosePath();
    // Kind 1 is stroked; kinds 0 and 2 are filled.
    if (it.Kind == 1) {
      painter.SetLineColor(r, g, b);
      painter.SetLineWidth(0.5);
      painter.DrawPath(false, true);
    } else {
      painter.SetFillColor(r, g, b);
      painter.DrawPath(true, false);
    }
    if (it.Kind == 2) painter.LoadState();
  }
  painter.EndPageUpdate();
  return painter.GetContent();
}

// Object numbers come from offsets.size() after each push, so the objects are 1 to 4 in call
// order. These are the numbers the Catalog, Pages and Page bodies refer to, and "0 5" in the xref
// counts them plus the free entry 0.
std::string Pdf(const std::string& content) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  const auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> >>");
  // /Length is the byte count of the content only; the newline before endstream lies outside it.
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (const size_t at : offsets) {
    char line[32];
    // Each xref entry must be exactly 20 bytes: a ten-digit offset, the generation, the flag and a
    // two-byte line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Everything a renderer does per page: make the surface, attach, draw.
double DrawOnCanvas(const std::vector<TItem>& items) {
  const auto start = std::chrono::steady_clock::now();
  const double s = kDpi / 72;
  auto surface = platform::CreateImageSurface(int32_t(kPageWidth * s + 0.5), int32_t(kPageHeight * s + 0.5));
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
  canvas.SetLineWidth(0.5 * s);
  const auto X = [s](double x) { return x * s; };
  // Flips the axis: a PDF y grows upward and raster rows grow downward, so y = 842 maps to row 0.
  const auto Y = [s](double y) { return (kPageHeight - y) * s; };
  for (const TItem& it : items) {
    // Stays 0 for kinds 0 and 1, and RestoreClip is called only for kind 2.
    uint32_t token = 0;
    if (it.Kind == 2) {
      token = canvas.SaveClip();
      canvas.BeginPath();
      canvas.MoveTo(X(it.X), Y(it.Y));
      canvas.LineTo(X(it.X + it.Size * 0.6), Y(it.Y));
      canvas.LineTo(X(it.X + it.Size * 0.6), Y(it.Y + it.Size));
      canvas.LineTo(X(it.X), Y(it.Y + it.Size));
      canvas.ClosePath();
      canvas.SetClip(1);
      canvas.EndPath();
    }
    canvas.BeginPath();
    Loop(it, [&](double x, double y) { canvas.MoveTo(X(x), Y(y)); },
         [&](double a, double b, double c, double d, double e, double f) {
           canvas.CurveTo(X(a), Y(b), X(c), Y(d), X(e), Y(f));
         });
    canvas.ClosePath();
    if (it.Kind == 1) {
      canvas.SetStrokeColor(it.Color);
      canvas.StrokePath();
    } else {
      canvas.SetFillColor(it.Color);
      canvas.SetFillRule(1);
      canvas.FillPath();
    }
    if (it.Kind == 2) canvas.RestoreClip(token);
  }
  // The readout lies inside the timed span, so copying the pixels counts toward the time.
  const std::string pixels = surface->ReadRGB();  // the page as the caller takes it
  const auto end = std::chrono::steady_clock::now();
  if (pixels.empty()) std::fprintf(stderr, "no pixels\n");
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PAGE.pdf [COUNT]\n", argv[0]);
    return 2;
  }
  // A missing count means 100000; a zero, negative or non-numeric argument becomes 1.
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  const std::vector<TItem> items = Items(count);
  // The PDF is written once, before any timing, so file output never enters the measured time.
  std::ofstream(argv[1], std::ios::binary) << Pdf(PageContent(items));
  double best = 1e300;
  for (int run = 0; run < 3; ++run) best = std::min(best, DrawOnCanvas(items));
  std::printf("%.1f\n", best);
  return 0;
}
