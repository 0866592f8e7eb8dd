// The canvas device context: a recording held by the API object, turned into
// the page of a new document through the metafile form.
#include <cmath>
#include <cstdint>
#include <string>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUnicode.h"
#include "images/ZarvelDocumentImages.h"
#include "images/ZarvelMetafileForm.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelMetafileSurface.h"

namespace zarvel {

namespace {

// How ImportEMFFromFile keeps a metafile: kMetafileVector, kMetafileBitmap.
#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kMetafile##Name = Value;
#include "api/codes/ZarvelMetafileModes.inc"
#undef ZARVEL_CODE
// The reference device of a canvas recording.
constexpr double kCanvasDpi = 96;

}  // namespace

// The canvas width and height are taken as device units of a 96 dpi reference surface. Surface may
// come back null, which GetCanvasDC checks before using it.
TZarvelCanvasRecording::TZarvelCanvasRecording(int32_t width, int32_t height)
    : Width(width), Height(height), Surface(CreateMetafileSurface(width, height, kCanvasDpi, true)) {}

// Handle 0 means the recording was never registered, so there is nothing to unregister.
TZarvelCanvasRecording::~TZarvelCanvasRecording() {
  if (Handle != 0) ObjectHandles().Unregister(Handle);
}

// Any earlier recording is dropped first, even when this request then fails; its destructor
// unregisters the old id, so that id stops resolving. Gives 0 for a size below 1, a missing
// surface or a failed registration.
int32_t TZarvel0719::GetCanvasDC(int32_t canvasWidth, int32_t canvasHeight) {
  fCanvas.reset();
  if (canvasWidth < 1 || canvasHeight < 1) return 0;
  auto recording = std::make_unique<TZarvelCanvasRecording>(canvasWidth, canvasHeight);
  if (recording->Surface == nullptr) return 0;
  // The id names the drawing surface, which is what device-context users draw on.
  auto* surface = static_cast<platform::TDrawingSurface*>(recording->Surface.get());
  recording->Handle = ObjectHandles().Register(THandleKind::CanvasContext, this, surface);
  if (recording->Handle == 0) return 0;
  fCanvas = std::move(recording);
  return fCanvas->Handle;
}

// The lookup matches both the handle kind and this API object, so an id from another object or of
// another kind gives null.
platform::TDrawingSurface* TZarvel0719::FindCanvasDC(int32_t dc) const {
  if (dc == 0) return nullptr;
  return ObjectHandles().Find<platform::TDrawingSurface>(dc, THandleKind::CanvasContext, this);
}

// A bad dpi returns before the recording is touched. Once Finish has run, the recording is
// released, so any later failure loses it. Page size in points is pixels / dpi * 72, e.g. 960 px
// at 96 dpi gives 720 points.
int32_t TZarvel0719::LoadFromCanvasDC(double dpi, int32_t options) {
  if (fCanvas == nullptr || !std::isfinite(dpi) || dpi <= 0) return 0;
  const std::string emf = fCanvas->Surface->Finish();
  const double width = fCanvas->Width / dpi * 72, height = fCanvas->Height / dpi * 72;
  fCanvas.reset();
  if (!std::isfinite(width) || !std::isfinite(height)) return 0;
  if (NewDocument() == 0) return 0;
  AddStandardFont(kHelvetica);
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  tree->SetPageWidth(width);
  tree->SetPageHeight(height);
  // The recording joins the new document as an image, whose form covers
  // the page.
  TPDFDocumentImages* images = SelectedImageList();
  TPDFImage* image = images != nullptr ? images->AddImageFromStream(emf, options) : nullptr;
  if (image == nullptr) return 0;
  // The image just added is the last in the list, so its id becomes the selected image.
  fSelectedImage = images->IdAt(images->ImageCount() - 1);
  tree->AddImageResources(*image);
  // The image is drawn at x 0 and y equal to the page height, with the page's width and height, so
  // its form fills the page.
  tree->Painter().DrawImage(*image, 0, height, width, height);
  return 1;
}

// fontOptions is ignored. Only graphicsOptions equal to kMetafileBitmap loads as a bitmap, with
// this object's GDIPlusSettings copied in; any other value loads mode 0. Gives the new image id,
// or 0. An image whose load fails is never appended.
int32_t TZarvel0719::ImportEMFFromFile(std::string_view fileName, int32_t /*fontOptions*/, int32_t graphicsOptions) {
  const std::u16string name = Utf8ToUnicode(fileName);
  std::string bytes;
  if (!WideFileExists(name) || !ReadWideFile(name, bytes)) return 0;
  TPDFDocumentImages* images = SelectedImageList();
  if (images == nullptr) return 0;
  std::unique_ptr<TPDFImage> image = images->NewImage();
  if (image == nullptr) return 0;
  image->CompressionOption = 1;
  const bool bitmap = graphicsOptions == kMetafileBitmap;
  if (bitmap) image->GDIPlusSettings = GDIPlusSettings;
  if (!image->LoadMetafile(bytes, bitmap ? 1 : 0)) return 0;
  if (images->Append(std::move(image)) == nullptr) return 0;
  fSelectedImage = images->IdAt(images->ImageCount() - 1);
  return fSelectedImage;
}

}  // namespace zarvel
