// A driver for hostile pages: each PDF named on the command line is loaded
// and every page (the first 20) is rendered as a bitmap at a low and a normal
// resolution, as a Windows and an enhanced metafile, as EPS, as text and as
// an image list, with font programs loaded; its text is then read in every
// page-text mode and the page split into a graphics and a text layer, and
// the document saved. A page may fail - the renderer then says why in
// LastError - but never crash, hang or take unbounded memory.
//
// Not part of the build and not a test, like ZarvelFuzzDriver.cpp: the
// harness (tools/fuzz/ZarvelFuzz.py --mode=render) runs it once per case with
// a time and memory limit. Build it against the sanitizer build of the
// engine:
//
//   g++ -std=c++20 -g -O1 -fsanitize=address,undefined -I. tools/fuzz/ZarvelRenderFuzzDriver.cpp
//       build/sanitize/libzarvel_engine.a -lcrypto -lz -lfontconfig -lfreetype -lcairo -ljpeg -lopenjp2 -llcms2
//       -o build/sanitize/zarvel_render_fuzz
//
// Exit 3 marks a broken invariant: a bitmap page whose surface does not have
// the size the renderer reported.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "images/ZarvelImageList.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelEPSDevice.h"
#include "render/devices/ZarvelImageListDevice.h"
#include "render/devices/ZarvelRasterDevice.h"
#include "render/text/ZarvelTextDevice.h"
#include "render/devices/ZarvelMetafileSurface.h"
#include "render/text/ZarvelPageText.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/text/ZarvelTextFunnel.h"

namespace {

using namespace zarvel;

constexpr int kInvariantBroken = 3;
constexpr int32_t kMaxPages = 20;

// The outputs every page goes through, each its own device.
enum class TPass { Bitmap, EPS, Text, ImageList, WindowsMetafile, EnhancedMetafile };

int RenderPage(TPDFDocument& document, int32_t page, TPass kind, double dpi) {
  TPDFFontCollection fonts;
  fonts.LoadFontPrograms = true;
  TPDFRenderer renderer(&fonts);
  TPDFImageList images;
  TPDFTextFunnel funnel;
  renderer.PageDictionary = document.PageTree()->GetPage(page);
  renderer.Resolution = dpi;
  if (TPDFDictionary* root = document.GetRoot()) renderer.OCProperties = root->GetValueAs<TPDFDictionary>("OCProperties");
  std::unique_ptr<TPDFRenderDevice> device;
  TPDFRasterDevice* raster = nullptr;
  switch (kind) {
    case TPass::EPS: device = std::make_unique<TPDFEPSDevice>(); break;
    case TPass::Text: device = std::make_unique<TPDFTextDevice>(funnel); break;
    case TPass::ImageList: device = std::make_unique<TPDFImageListDevice>(images); break;
    default: {
      auto target = kind == TPass::Bitmap             ? TPDFRasterDevice::TTarget::Bitmap
                    : kind == TPass::WindowsMetafile ? TPDFRasterDevice::TTarget::WindowsMetafile
                                                      : TPDFRasterDevice::TTarget::EnhancedMetafile;
      auto made = std::make_unique<TPDFRasterDevice>(target);
      raster = made.get();
      device = std::move(made);
    }
  }
  renderer.RenderPage(*device);
  if (!renderer.LastError.empty()) std::fprintf(stderr, "page %d kind %d: %s\n", page, int(kind), renderer.LastError.c_str());
  platform::TDrawingSurface* bitmap = raster ? raster->BitmapSurface() : nullptr;
  if (bitmap && (bitmap->Width() != renderer.OutputWidth || bitmap->Height() != renderer.OutputHeight)) {
    std::fprintf(stderr, "INVARIANT: surface size differs from the output size\n");
    return kInvariantBroken;
  }
  if (kind == TPass::EPS) static_cast<TPDFEPSDevice&>(*device).SaveToString();
  if (raster) {
    raster->FinishMetafile();
    raster->TakeBitmap();
  }
  if (kind == TPass::Text) funnel.GetText();
  return 0;
}

int RenderFile(const std::string& bytes) {
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(bytes)) return 0;
  const int32_t pages = document.PageTree()->PageCount();
  for (int32_t page = 1; page <= pages && page <= kMaxPages; ++page) {
    const struct {
      TPass Kind;
      double Dpi;
    } passes[] = {{TPass::Bitmap, 9},    {TPass::Bitmap, 72},          {TPass::EPS, 72},
                  {TPass::Text, 72},     {TPass::ImageList, 72},       {TPass::WindowsMetafile, 72},
                  {TPass::EnhancedMetafile, 72}};
    for (const auto& pass : passes)
      if (int result = RenderPage(document, page, pass.Kind, pass.Dpi)) return result;
    auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
    if (!tree) continue;
    tree->SelectPage(page);
    for (int32_t mode = -1; mode <= 5; ++mode) {
      TPDFTextFunnel funnel;
      funnel.WordMode = mode == 4;
      GetPageText(*tree, mode, mode >= 3 ? &funnel : nullptr);
    }
    SplitPageText(*tree, page % 2 == 0 ? 900 : 0);
    GetPageText(*tree, 0, nullptr);
  }
  std::string saved;
  document.SaveToString(saved);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int result = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--mode=", 0) == 0) continue;
    std::ifstream file(argument, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (int code = RenderFile(bytes)) result = code;
  }
  return result;
}
