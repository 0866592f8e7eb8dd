// The canvas device context: a recording held by the API object, turned into
// the page of a new document through the metafile form.
#include <cmath>
#include <cstdint>
#include <string>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUtils.h"
#include "fonts/ZarvelFont.h"
#include "images/ZarvelMetafileForm.h"

namespace zarvel {

namespace {

constexpr int32_t kHelvetica = 4;  // 0-based standard font number
constexpr int32_t kRasterize = -1;

}  // namespace

TZarvelCanvasRecording::~TZarvelCanvasRecording() {
  if (Handle != 0) ObjectHandles().Unregister(Handle);
}

int32_t TZarvel0719::GetCanvasDC(int32_t canvasWidth, int32_t canvasHeight) {
  fCanvas.reset();
  if (canvasWidth < 1 || canvasHeight < 1) return 0;
  auto recording = std::make_unique<TZarvelCanvasRecording>(canvasWidth, canvasHeight);
  recording->Handle = ObjectHandles().Register(THandleKind::CanvasContext, this, recording.get());
  if (recording->Handle == 0) return 0;
  fCanvas = std::move(recording);
  return fCanvas->Handle;
}

int32_t TZarvel0719::LoadFromCanvasDC(double dpi, int32_t options) {
  if (fCanvas == nullptr || !std::isfinite(dpi) || dpi <= 0) return 0;
  // A bitmap of the recording needs the page renderer, which draws no
  // metafile forms yet.
  if (options == kRasterize) return 0;
  const std::string emf = fCanvas->Writer.Finish();
  const double width = fCanvas->Width / dpi * 72, height = fCanvas->Height / dpi * 72;
  fCanvas.reset();
  if (!std::isfinite(width) || !std::isfinite(height)) return 0;
  if (NewDocument() == 0) return 0;
  AddStandardFont(kHelvetica);
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  tree->SetPageWidth(width);
  tree->SetPageHeight(height);
  TMetafileForm form;
  if (!WriteMetafileForm(SelectedDoc().Store(), emf, form)) return 0;
  const std::string name = "ZarvelIm" + NewUniqueId();
  tree->AddXObjectResource(name, form.Reference);
  for (const TMetafileFont& font : form.Lists.Fonts) tree->AddFontResource(font.Font->ResourceName, font.Font->FontRef);
  for (const TMetafileImage& image : form.Images) tree->AddXObjectResource(image.Name, image.Reference);
  for (const TEMFGraphicState& state : form.Lists.GraphicStates) tree->AddExtGStateResource(state.Name, state.Reference);
  TPDFPainter& painter = tree->Painter();
  std::string matrix;
  for (double v : {width, 0.0, 0.0, height, 0.0, 0.0}) painter.AppendNumberText(matrix, v);
  painter.SaveState();
  painter.WriteText(matrix + "cm", '\n');
  painter.WriteText("/" + name + " Do", '\n');
  painter.LoadState();
  painter.NotifyOwner();
  return 1;
}

}  // namespace zarvel
