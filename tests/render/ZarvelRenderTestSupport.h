// Pictures compared with an outside renderer: PDF pages written by hand
// around painter content, rendered by mutool, and PSNR of blurred RGB.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

struct TRgbImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Pixels;  // RGB rows, top first

  uint8_t At(int32_t x, int32_t y, int channel) const {
    return static_cast<uint8_t>(Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 3 + size_t(channel)]);
  }
};

// A 5 by 5 box blur: edges that two good rasterizers place a fraction of a
// pixel apart stop counting as errors.
inline TRgbImage Blurred(const TRgbImage& image) {
  TRgbImage out = image;
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x)
      for (int c = 0; c < 3; ++c) {
        int32_t sum = 0, count = 0;
        for (int32_t dy = -2; dy <= 2; ++dy)
          for (int32_t dx = -2; dx <= 2; ++dx) {
            const int32_t sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= image.Width || sy >= image.Height) continue;
            sum += image.At(sx, sy, c);
            ++count;
          }
        out.Pixels[(size_t(y) * size_t(image.Width) + size_t(x)) * 3 + size_t(c)] = static_cast<char>(sum / count);
      }
  return out;
}

// Peak signal-to-noise ratio in dB over the blurred pictures; 99 for equal
// ones, -1 when the sizes differ.
inline double BlurredPsnr(const TRgbImage& a, const TRgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.Pixels.size() != b.Pixels.size()) return -1;
  const TRgbImage ba = Blurred(a), bb = Blurred(b);
  double sum = 0;
  for (size_t i = 0; i < ba.Pixels.size(); ++i) {
    const double d = double(uint8_t(ba.Pixels[i])) - double(uint8_t(bb.Pixels[i]));
    sum += d * d;
  }
  const double mse = sum / double(ba.Pixels.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A one-page PDF of `width` x `height` points around `content`, with
// `resources` (the inside of the resource dictionary) and further objects
// numbered from 5.
inline std::string OnePagePdf(double width, double height, std::string_view content, std::string_view resources,
                              const std::vector<std::string>& extraObjects = {}) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "] /Contents 4 0 R /Resources << " + std::string(resources) + " >> >>");
  pdf.Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) +
                    "\nendstream");
  for (size_t i = 0; i < extraObjects.size(); ++i) pdf.Object(int32_t(5 + i), extraObjects[i]);
  pdf.Table("/Size " + std::to_string(5 + extraObjects.size()) + " /Root 1 0 R");
  return pdf.Text();
}

// With ZARVEL_RENDER_DUMP set to a folder, the picture as NAME.ppm there,
// for a person to look at when a comparison fails.
inline void DumpOnRequest(std::string_view name, const TRgbImage& image) {
  const char* folder = std::getenv("ZARVEL_RENDER_DUMP");
  if (!folder || !*folder) return;
  WriteWholeFile(std::string(folder) + "/" + std::string(name) + ".ppm",
                 "P6\n" + std::to_string(image.Width) + " " + std::to_string(image.Height) + "\n255\n" + image.Pixels);
}

// mutool's rendering of page 1 at `dpi`; empty on failure. `options` go
// before the file (for spot colours: "-O 0", the alternate colour as the
// tint transform gives it, rather than mutool's ink simulation).
inline TRgbImage MutoolRender(const TTempDir& dir, std::string_view pdf, int32_t dpi, std::string_view name = "page",
                              std::string_view options = "") {
  const std::string pdfPath = dir.File(std::string(name) + ".pdf"), ppmPath = dir.File(std::string(name) + ".ppm");
  WriteWholeFile(pdfPath, pdf);
  TRgbImage image;
  if (RunTool("mutool draw -q " + std::string(options) + " -r " + std::to_string(dpi) + " -o " + ShellQuote(ppmPath) + " " +
              ShellQuote(pdfPath) + " 1") != 0)
    return image;
  TPixmap pixmap;
  if (!pixmap.Read(ReadWholeFile(ppmPath))) return image;
  image.Width = pixmap.Width;
  image.Height = pixmap.Height;
  image.Pixels = pixmap.Pixels;
  return image;
}

}  // namespace zarvel::testing
