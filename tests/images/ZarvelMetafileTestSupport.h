// Converted metafiles on real pages: the converter's content drawn on a
// 500 x 500 point page (its 1000-unit form scaled by one half), with its
// fonts, graphics states and bitmaps entered as the page's resources, saved,
// and read back by poppler.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "fonts/ZarvelFont.h"
#include "images/ZarvelMetafile.h"
#include "images/ZarvelWmfToEmf.h"
#include "support/ZarvelObjectTestSupport.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel::testing {

// Bitmaps as plain RGB image XObjects with the colour key the converter asks
// for; a mask bitmap becomes a stencil /Mask.
class TTestImageSink final : public TMetafileImageSink {
public:
  explicit TTestImageSink(TPDFStructure& store) : fStore(store) {}

  struct TMade {
    std::string Name;
    TPDFIndRef* Ref;
    bool Lossless;
    bool Keyed;
  };
  std::vector<TMade> Made;

  std::string AddBitmap(const TMetafileBitmap& bitmap) override {
    const TPDFRaster& raster = *bitmap.Raster;
    std::string samples;
    for (int32_t y = 0; y < raster.Height(); ++y)
      for (int32_t x = 0; x < raster.Width(); ++x) {
        const TRasterColor c = raster.PixelColor(x, y);
        samples += static_cast<char>(c.Red);
        samples += static_cast<char>(c.Green);
        samples += static_cast<char>(c.Blue);
      }
    TPDFStream* stream = fStore.NewStream(samples, true);
    TPDFDictionary* d = stream->Dictionary();
    d->SetValue("Type", fStore.NewName("XObject"));
    d->SetValue("Subtype", fStore.NewName("Image"));
    d->SetValue("Width", fStore.NewNumeric(raster.Width()));
    d->SetValue("Height", fStore.NewNumeric(raster.Height()));
    d->SetValue("ColorSpace", fStore.NewName("DeviceRGB"));
    d->SetValue("BitsPerComponent", fStore.NewNumeric(8));
    if (bitmap.ColorKey) {
      std::vector<int32_t> key;
      for (double v : *bitmap.ColorKey) key.push_back(static_cast<int32_t>(v * 255 + 0.5));
      d->SetValue("Mask", fStore.NewIntegerArray(key));
    }
    int32_t number = 0, generation = 0;
    fStore.OnGetObjectNumber(stream, number, generation);
    const std::string name = "ZarvelI" + NewUniqueId();
    Made.push_back({name, fStore.NewIndRef(number, generation), bitmap.Lossless, bitmap.ColorKey.has_value()});
    return name;
  }

private:
  TPDFStructure& fStore;
};

// A document with one page that shows one converted metafile.
class TMetafilePage {
public:
  TMetafilePage() : fDocument(MakePageTree) {
    EXPECT_TRUE(fDocument.NewDocument());
    fTree = dynamic_cast<TPDFPageTree*>(fDocument.PageTree());
    fTree->SetPageWidth(500);
    fTree->SetPageHeight(500);
  }

  // Converts the EMF bytes (or a placeable WMF's, translated first).
  std::string Convert(const std::string& bytes) {
    std::string emf = bytes;
    uint8_t advances = 1;
    if (IsPlaceableWmf(bytes)) {
      auto translated = TranslateWmfToEmf(bytes);
      EXPECT_TRUE(translated.has_value());
      if (!translated) return {};
      emf = translated->Emf;
      advances = 0;
    }
    TPDFMetafile metafile(fDocument.Store(), fLists, &fSink);
    metafile.UseCharacterAdvances = advances;
    fContent = metafile.Play(emf);
    Unsupported = metafile.UnsupportedRecords();
    return fContent;
  }

  // The page saved with the content and its resources; the file's path.
  std::string Save(const TTempDir& dir, const std::string& name) {
    for (const TMetafileFont& font : fLists.Fonts) fTree->AddFontResource(font.Font->ResourceName, font.Font->FontRef);
    for (const TEMFGraphicState& state : fLists.GraphicStates) fTree->AddExtGStateResource(state.Name, state.Reference);
    for (const auto& made : fSink.Made) fTree->AddXObjectResource(made.Name, made.Ref);
    TPDFPainter& painter = fTree->Painter();
    painter.WriteText("q\n0.5 0 0 0.5 0 0 cm\n" + fContent + "Q\n");
    painter.NotifyOwner();
    const std::string file = dir.File(name);
    WriteWholeFile(file, Saved(fDocument));
    return file;
  }

  TMetafileLists& Lists() { return fLists; }
  TTestImageSink& Sink() { return fSink; }
  std::vector<std::string> Unsupported;

private:
  TPDFDocument fDocument;
  TPDFPageTree* fTree = nullptr;
  TMetafileLists fLists;
  TTestImageSink fSink{fDocument.Store()};
  std::string fContent;
};

// The page rendered by pdftoppm, by default at 72 dpi: one pixel per point,
// so a form unit (a logical unit of the scenes) is half a pixel.
inline TPixmap Rendered(const std::string& file, int32_t dpi = 72) {
  std::string ppm;
  EXPECT_EQ(RunTool("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 " + ShellQuote(file), &ppm), 0);
  TPixmap pixmap;
  EXPECT_TRUE(pixmap.Read(ppm));
  return pixmap;
}

// An EMF file as emf2svg-conv and rsvg-convert draw it, `pixels` square on
// white (the second opinion on the converter's pictures).
inline TPixmap DrawnByEmf2Svg(const std::string& emf, const TTempDir& out, int32_t pixels) {
  const std::string svg = out.File("emf2svg.svg"), png = out.File("emf2svg.png");
  EXPECT_EQ(RunTool("emf2svg-conv -i " + ShellQuote(emf) + " -o " + ShellQuote(svg)), 0);
  const std::string size = std::to_string(pixels);
  EXPECT_EQ(RunTool("rsvg-convert -w " + size + " -h " + size + " -b white -o " + ShellQuote(png) + " " +
                    ShellQuote(svg)),
            0);
  std::string ppm;
  EXPECT_EQ(RunTool("convert " + ShellQuote(png) + " -depth 8 ppm:-", &ppm), 0);
  TPixmap pixmap;
  EXPECT_TRUE(pixmap.Read(ppm));
  return pixmap;
}

// The colour at a scene's logical point.
inline std::string At(const TPixmap& pixmap, int32_t x, int32_t y) { return pixmap.Rgb(x / 2, y / 2); }

inline std::string Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}

inline const std::string kWhite = Rgb(255, 255, 255);

// Close enough to a colour: every channel within `slack`.
inline ::testing::AssertionResult Near(const std::string& got, const std::string& want, int slack = 24) {
  if (got.size() != 3) return ::testing::AssertionFailure() << "no pixel";
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(static_cast<uint8_t>(got[i]) - static_cast<uint8_t>(want[i])) > slack)
      return ::testing::AssertionFailure() << "got " << Hex(got) << " want " << Hex(want);
  return ::testing::AssertionSuccess();
}

}  // namespace zarvel::testing
