// Metafile bitmaps through the page renderer.
#include "render/ZarvelMetafileRaster.h"

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "images/ZarvelDocumentImages.h"
#include "images/ZarvelImage.h"
#include "render/ZarvelRenderDrivers.h"

namespace zarvel {

// Builds a new document with one page of the image's size, draws the image on it and renders that
// page into raster. Every failed step returns false, and raster is cleared first.
bool RasterizeMetafile(std::string_view bytes, TPDFRaster& raster) {
  raster.Clear();
  TPDFDocument document{MakePageTree};
  document.ImageListFactory = MakeImageList;
  if (!document.NewDocument()) return false;
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  TPDFDocumentImages* images = ImageListOf(document);
  if (tree == nullptr || images == nullptr) return false;
  // Mode 0: the vector form, never this rasterizer again.
  TPDFImage* image = images->AddImageFromStream(std::string(bytes), 0);
  if (image == nullptr || image->Width() < 1 || image->Height() < 1) return false;
  const double width = image->Width(), height = image->Height();
  tree->SelectPage(1);
  tree->SetPageWidth(width);
  tree->SetPageHeight(height);
  tree->AddImageResources(*image);
  tree->Painter().DrawImage(*image, 0, height, width, height);
  // Writes the drawing into the page content before the renderer reads that content.
  tree->WritePendingContent();
  TRenderSettings settings;
  std::string message;
  // A render failure and an empty raster both give false.
  return RenderPageToBitmap(*tree, 1, settings, raster, message) && !raster.Empty();
}

void InstallMetafileRasterizer() { SetMetafileRasterizer(&RasterizeMetafile); }

}  // namespace zarvel
