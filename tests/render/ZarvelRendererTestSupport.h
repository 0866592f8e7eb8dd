// Rendering whole documents in tests: a loaded document, one renderer call
// per page and device, pictures read back as RGB, outside renderings by
// mutool to compare with.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/devices/ZarvelEPSDevice.h"
#include "render/devices/ZarvelRasterDevice.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelPsnr.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

// A document loaded from bytes, rendered page by page.
class TRenderedDocument {
public:
  explicit TRenderedDocument(std::string bytes) : fDocument(MakePageTree) { Loaded = fDocument.LoadFromString(std::move(bytes)); }

  TPDFDictionary* Page(int32_t number) { return fDocument.PageTree()->GetPage(number); }
  int32_t PageCount() { return fDocument.PageTree()->PageCount(); }
  TPDFDocument& Document() { return fDocument; }

  // A renderer over the document's font collection (which loads font
  // programs, each once for all pages), set up for the page and the
  // resolution; RenderPage not yet called.
  std::unique_ptr<TPDFRenderer> Renderer(int32_t page, double dpi) {
    if (!fFonts) {
      fFonts = std::make_unique<TPDFFontCollection>();
      fFonts->LoadFontPrograms = true;
    }
    auto renderer = std::make_unique<TPDFRenderer>(fFonts.get());
    renderer->PageDictionary = Page(page);
    renderer->Resolution = dpi;
    if (auto* root = fDocument.GetRoot()) renderer->OCProperties = root->GetValueAs<TPDFDictionary>("OCProperties");
    return renderer;
  }

  // The page as a picture (a bitmap device); LastError goes to `error`.
  TRgbPicture Render(int32_t page, double dpi, std::string* error = nullptr) {
    auto renderer = Renderer(page, dpi);
    TPDFRasterDevice bitmap(TPDFRasterDevice::TTarget::Bitmap);
    renderer->RenderPage(bitmap);
    if (error) *error = renderer->LastError;
    return Picture(bitmap);
  }

  // The page as EPS text.
  std::string RenderEPS(int32_t page, double dpi = 72) {
    auto renderer = Renderer(page, dpi);
    TPDFEPSDevice eps;
    renderer->RenderPage(eps);
    return eps.SaveToString();
  }

  static TRgbPicture Picture(const TPDFRasterDevice& device) {
    TRgbPicture picture;
    platform::TDrawingSurface* surface = device.BitmapSurface();
    if (!surface) return picture;
    picture.Width = surface->Width();
    picture.Height = surface->Height();
    picture.Pixels = surface->ReadRGB();
    return picture;
  }

  bool Loaded = false;

private:
  TPDFDocument fDocument;
  std::unique_ptr<TPDFFontCollection> fFonts;
};

// A one-page document around `content` on a `width` x `height` point page,
// `resources` the inside of its resource dictionary, further objects numbered
// from 5 and `pageExtra` added to the page dictionary.
inline std::string PageWithContent(std::string_view content, std::string_view resources = "",
                                   const std::vector<std::string>& extraObjects = {}, double width = 200,
                                   double height = 200, std::string_view pageExtra = "",
                                   std::string_view catalogExtra = "") {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + std::string(catalogExtra) + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(int64_t(width)) + " " + Num(int64_t(height)) +
                    "] /Contents 4 0 R /Resources << " + std::string(resources) + " >> " + std::string(pageExtra) +
                    " >>");
  pdf.Object(4, "<< /Length " + Num(int64_t(content.size())) + " >>\nstream\n" + std::string(content) + "\nendstream");
  for (size_t i = 0; i < extraObjects.size(); ++i) pdf.Object(int32_t(5 + i), extraObjects[i]);
  pdf.Table("/Size " + Num(int64_t(5 + extraObjects.size())) + " /Root 1 0 R");
  return pdf.Text();
}

// The RGB bytes of a pixel as "r,g,b".
inline std::string PixelAt(const TRgbPicture& picture, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) return "outside";
  const size_t i = (size_t(y) * size_t(picture.Width) + size_t(x)) * 3;
  return std::to_string(uint8_t(picture.Pixels[i])) + "," + std::to_string(uint8_t(picture.Pixels[i + 1])) + "," +
         std::to_string(uint8_t(picture.Pixels[i + 2]));
}

// mutool's picture of page `page` of the file at `dpi`; empty on failure.
inline TRgbPicture MutoolPicture(const TTempDir& dir, const std::string& pdfPath, int32_t page, int32_t dpi,
                                 const std::string& tool = "mutool") {
  const std::string ppm = dir.File("mutool-" + std::to_string(page) + ".ppm");
  TRgbPicture picture;
  std::string command;
  if (tool == "mutool")
    command = "mutool draw -q -r " + std::to_string(dpi) + " -o " + ShellQuote(ppm) + " " + ShellQuote(pdfPath) + " " +
              std::to_string(page);
  else
    command = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
              " -singlefile " + ShellQuote(pdfPath) + " " + ShellQuote(ppm.substr(0, ppm.size() - 4));
  if (RunTool(command) != 0) return picture;
  TPixmap pixmap;
  if (!pixmap.Read(ReadWholeFile(ppm))) return picture;
  picture.Width = pixmap.Width;
  picture.Height = pixmap.Height;
  picture.Pixels = pixmap.Pixels;
  return picture;
}

// Ghostscript's picture of EPS text at `dpi`, cropped to its bounding box
// and smoothed; empty on failure. Ghostscript widens fills to every pixel a
// path touches (its fill adjust, a printer's habit), which costs a page of
// glyph outlines some 12 dB against mutool and pdftoppm, who cover pixels
// by area: set to none, its edges are theirs.
inline TRgbPicture GhostscriptEPSPicture(const TTempDir& dir, const std::string& eps, int32_t dpi) {
  const std::string epsPath = dir.File("page.eps"), ppmPath = dir.File("page-eps.ppm");
  WriteWholeFile(epsPath, eps);
  TRgbPicture picture;
  if (RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -r" +
              std::to_string(dpi) + " -sDEVICE=ppmraw -sOutputFile=" + ShellQuote(ppmPath) +
              " -c '0 0 .setfilladjust2' -f " + ShellQuote(epsPath)) != 0)
    return picture;
  TPixmap pixmap;
  if (!pixmap.Read(ReadWholeFile(ppmPath))) return picture;
  picture.Width = pixmap.Width;
  picture.Height = pixmap.Height;
  picture.Pixels = std::move(pixmap.Pixels);
  return picture;
}

// With ZARVEL_RENDER_DUMP set to a folder, the picture as NAME.ppm there.
inline void DumpPicture(std::string_view name, const TRgbPicture& picture) {
  const char* folder = std::getenv("ZARVEL_RENDER_DUMP");
  if (!folder || !*folder) return;
  WriteWholeFile(std::string(folder) + "/" + std::string(name) + ".ppm",
                 "P6\n" + std::to_string(picture.Width) + " " + std::to_string(picture.Height) + "\n255\n" +
                     picture.Pixels);
}

}  // namespace zarvel::testing
