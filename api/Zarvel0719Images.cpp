// The image family: adding image files, selecting images, their facts,
// placing, fitting and masking them, finding the images of loaded files and
// saving their bytes, and the page thumbnail.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "api/Zarvel0719.h"
#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "images/ZarvelDocumentImages.h"
#include "images/ZarvelImage.h"
#include "render/decode/ZarvelFindImages.h"

namespace zarvel {

namespace {

// The codes the descriptions name, and no others.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// The macro turns each entry of the included list into its Value, so this array and the three
// after it hold exactly the codes each list names, in list order, for IsListedCode to search.
constexpr int32_t kHAligns[] = {
#include "api/codes/ZarvelFitImageHAlign.inc"
};
constexpr int32_t kVAligns[] = {
#include "api/codes/ZarvelFitImageVAlign.inc"
};
constexpr int32_t kTurns[] = {
#include "api/codes/ZarvelFitImageRotate.inc"
};
constexpr int32_t kMaskTypes[] = {
#include "api/codes/ZarvelImageMaskTypes.inc"
};
#undef ZARVEL_CODE

// True only when no value is NaN or infinite; an empty list gives true. The drawing calls use it
// to refuse coordinates that the unit conversions or a scale turned non-finite.
bool Finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

}  // namespace

// ---------------------------------------------------------------- helpers

TPDFDocumentImages* TZarvel0719::SelectedImageList() { return ImageListOf(SelectedDoc()); }

// The stored id is looked up on every call, so an id that no longer names an image in the selected
// document's list gives null rather than some other image.
TPDFImage* TZarvel0719::SelectedImageObject() {
  TPDFDocumentImages* images = SelectedImageList();
  return images ? images->ImageById(fSelectedImage) : nullptr;
}

void TZarvel0719::SelectFirstImage() {
  TPDFDocumentImages* images = SelectedImageList();
  fSelectedImage = images ? images->IdAt(0) : 0;
}

// Empty bytes are refused before any parsing. On success the new image becomes the selected one
// and its id is returned; on failure the selection is left as it was and 0 is returned.
int32_t TZarvel0719::AddImageBytes(std::string bytes, int32_t options) {
  TPDFDocumentImages* images = SelectedImageList();
  if (!images || bytes.empty()) return 0;
  TPDFImage* image = images->AddImageFromStream(std::move(bytes), options);
  if (!image) return 0;
  // The new image is the list's last: its id without a search.
  fSelectedImage = images->IdAt(images->ImageCount() - 1);
  return fSelectedImage;
}

// This is the common gate for every drawing call: it needs an image with a reference and a
// positive pixel size, plus a current page. The resources are added before draw runs, so they stay
// even when draw returns false.
int32_t TZarvel0719::PlaceImage(const std::function<bool(TPDFPainter&, const TPDFImage&)>& draw) {
  TPDFImage* image = SelectedImageObject();
  TPDFPageTree* tree = SelectedPageTree();
  if (!image || !tree || !tree->CurrentPage() || !image->Reference()) return 0;
  if (image->Width() <= 0 || image->Height() <= 0) return 0;
  tree->AddImageResources(*image);
  return draw(tree->Painter(), *image) ? 1 : 0;
}

// ----------------------------------------------------------------- adding

int32_t TZarvel0719::AddImageFromFile(std::string_view fileName, int32_t options) {
  const std::u16string name = Utf8ToUnicode(fileName);
  std::string bytes;
  // A file that is missing or cannot be read returns 0 before any image list is touched.
  if (!WideFileExists(name) || !ReadWideFile(name, bytes)) return 0;
  // Only the option value -1 copies this object's GDIPlusSettings into the list before the bytes
  // are added.
  if (options == -1)
    if (TPDFDocumentImages* images = SelectedImageList()) images->GDIPlusSettings = GDIPlusSettings;
  return AddImageBytes(std::move(bytes), options);
}

int32_t TZarvel0719::AddImageFromFileOffset(std::string_view fileName, int32_t offset, int32_t dataLength,
                                            int32_t options) {
  // A negative offset or a non-positive length is refused before the file is opened.
  if (offset < 0 || dataLength <= 0) return 0;
  const std::u16string name = Utf8ToUnicode(fileName);
  if (!WideFileExists(name)) return 0;
  // Any exception from opening, seeking or reading becomes a plain 0.
  try {
    std::unique_ptr<TZarvelWideFileStream> file = CreateWideFileStream(name, kFileModeRead | kFileShareDenyWrite);
    // The sum is widened to 64 bits so it cannot overflow. For example, 2,000,000,000 +
    // 500,000,000 exceeds the int32 range but still compares correctly here, and a range ending
    // past the file's end is refused.
    if (int64_t{offset} + dataLength > file->Size()) return 0;
    std::string bytes(static_cast<size_t>(dataLength), '\0');
    file->Seek(offset, TSeekOrigin::Beginning);
    // A short read is refused rather than adding a partly zero-filled buffer.
    if (file->Read(bytes.data(), dataLength) != dataLength) return 0;
    return AddImageBytes(std::move(bytes), options);
  } catch (...) {
    return 0;
  }
}

int32_t TZarvel0719::AddImageFromString(std::string_view source, int32_t options) {
  return AddImageBytes(std::string(source), options);
}

// The zarvel:: qualification calls the namespace function, because an unqualified call inside this
// member would find the member itself. The whole file is read, and a read failure returns 0.
int32_t TZarvel0719::GetImagePageCount(std::string_view fileName) {
  std::string bytes;
  if (!ReadWideFile(Utf8ToUnicode(fileName), bytes)) return 0;
  return zarvel::GetImagePageCount(bytes);
}

// -------------------------------------------------------------- selection

int32_t TZarvel0719::SelectImage(int32_t imageID) {
  TPDFDocumentImages* images = SelectedImageList();
  // An unknown id leaves the current selection unchanged.
  if (!images || !images->ImageById(imageID)) return 0;
  fSelectedImage = imageID;
  return 1;
}

// Returns 0 when the stored id no longer resolves, so callers never see a stale id.
int32_t TZarvel0719::SelectedImage() { return SelectedImageObject() ? fSelectedImage : 0; }

int32_t TZarvel0719::ImageCount() {
  fLastErrorCode = 0;
  TPDFDocumentImages* images = SelectedImageList();
  return images ? images->ImageCount() : 0;
}

int32_t TZarvel0719::GetImageID(int32_t index) {
  fLastErrorCode = 0;
  TPDFDocumentImages* images = SelectedImageList();
  // The index is 1-based: index 1 maps to IdAt(0). Indexes below 1 give 0, and the upper bound is
  // left to IdAt.
  if (!images || index < 1) return 0;
  return images->IdAt(index - 1);
}

// ------------------------------------------------------------------ facts

int32_t TZarvel0719::ImageWidth() {
  fLastErrorCode = 0;
  const TPDFImage* image = SelectedImageObject();
  return image ? image->Width() : 0;
}

int32_t TZarvel0719::ImageHeight() {
  fLastErrorCode = 0;
  const TPDFImage* image = SelectedImageObject();
  return image ? image->Height() : 0;
}

int32_t TZarvel0719::ImageType() {
  fLastErrorCode = 0;
  const TPDFImage* image = SelectedImageObject();
  return image ? image->ImageType() : 0;
}

int32_t TZarvel0719::ImageHorizontalResolution() {
  const TPDFImage* image = SelectedImageObject();
  return image ? image->HorizontalResolution() : 0;
}

int32_t TZarvel0719::ImageVerticalResolution() {
  const TPDFImage* image = SelectedImageObject();
  return image ? image->VerticalResolution() : 0;
}

int32_t TZarvel0719::ImageResolutionUnits() {
  const TPDFImage* image = SelectedImageObject();
  return image ? image->ResolutionUnits() : 0;
}

int32_t TZarvel0719::ImageFillColor() {
  fLastErrorCode = 0;
  const TPDFImage* image = SelectedImageObject();
  return image ? static_cast<int32_t>(image->FillColor) : 0;
}

// ---------------------------------------------------------------- placing

int32_t TZarvel0719::DrawImage(double left, double top, double width, double height) {
  // The position goes through the user-coordinate conversions, while the size goes through the
  // unit scale only. A zero size is refused, but a negative size is passed on to the painter.
  const double x = UserToPointsX(left), y = UserToPointsY(top);
  const double w = UnitsToPoints(width), h = UnitsToPoints(height);
  if (!Finite({x, y, w, h}) || w == 0 || h == 0) return 0;
  // The lambda captures the locals by reference, which works because PlaceImage calls it before
  // this method returns.
  return PlaceImage([&](TPDFPainter& painter, const TPDFImage& image) { return painter.DrawImage(image, x, y, w, h); });
}

int32_t TZarvel0719::DrawScaledImage(double left, double top, double scale) {
  const TPDFImage* selected = SelectedImageObject();
  if (!selected) return 0;
  const double x = UserToPointsX(left), y = UserToPointsY(top);
  // The size is pixels times scale and is used as points with no unit conversion, so a
  // 200-pixel-wide image at scale 0.5 is drawn 100 points wide whatever the units are.
  const double w = selected->Width() * scale, h = selected->Height() * scale;
  if (!Finite({x, y, w, h}) || w == 0 || h == 0) return 0;
  return PlaceImage([&](TPDFPainter& painter, const TPDFImage& image) { return painter.DrawImage(image, x, y, w, h); });
}

int32_t TZarvel0719::DrawRotatedImage(double left, double bottom, double width, double height, double angle) {
  const double x = UserToPointsX(left), y = UserToPointsY(bottom);
  const double w = UnitsToPoints(width), h = UnitsToPoints(height);
  if (!Finite({x, y, w, h, angle}) || w == 0 || h == 0) return 0;
  return PlaceImage([&](TPDFPainter& painter, const TPDFImage& image) {
    return painter.DrawRotatedImage(image, x, y, w, h, angle);
  });
}

int32_t TZarvel0719::FitImage(double left, double top, double width, double height, int32_t hAlign,
                              int32_t vAlign, int32_t rotate) {
  const TPDFImage* selected = SelectedImageObject();
  // Every code is checked against its included list before any arithmetic.
  if (!selected || !IsListedCode(kHAligns, hAlign) || !IsListedCode(kVAligns, vAlign) || !IsListedCode(kTurns, rotate))
    return 0;
  // The box is in the caller's units and must have a positive width and height.
  if (!Finite({left, top, width, height}) || width <= 0 || height <= 0) return 0;
  double w = selected->Width(), h = selected->Height();
  // For example, 300 × 200 pixels at resolutions 200 and 100 gives w = 300 × 100 / 200 = 150. A
  // resolution of 0 leaves w unchanged.
  const int32_t xRes = selected->HorizontalResolution(), yRes = selected->VerticalResolution();
  // Pixels of unequal resolution keep the picture's physical proportions.
  if (xRes != yRes && xRes != 0 && yRes != 0) w = std::nearbyint(w * yRes / xRes);
  // Rounding can bring a very narrow image to 0, which is refused here.
  if (w <= 0 || h <= 0) return 0;
  // Codes 1 and 2 are quarter turns, so on the page the box width must hold the image's height.
  const bool turned = rotate == 1 || rotate == 2;
  const double ew = turned ? h : w, eh = turned ? w : h;
  // The smaller ratio makes both sides fit. For example, a 100 × 50 box and a 200 × 200 image give
  // min(50/200, 100/200) = 0.25, so the image is drawn 50 × 50.
  const double scale = std::min(height / eh, width / ew);
  double x = UserToPointsX(left), y = UserToPointsY(top);
  // The slack is worked out in caller units and then converted. In the example above the slack is
  // 100 − 50 = 50, so code 1 shifts x by 25 units and code 2 by 50.
  if (hAlign == 1) x += UnitsToPoints((width - ew * scale) / 2);
  if (hAlign == 2) x += UnitsToPoints(width - ew * scale);
  // Vertical slack is subtracted from the point y, not added.
  if (vAlign == 1) y -= UnitsToPoints((height - eh * scale) / 2);
  if (vAlign == 2) y -= UnitsToPoints(height - eh * scale);
  // These are the unturned width and height; the quarter-turn cases swap them on the page by
  // rotating.
  const double drawnW = UnitsToPoints(w * scale), drawnH = UnitsToPoints(h * scale);
  if (!Finite({x, y, drawnW, drawnH}) || drawnW == 0 || drawnH == 0) return 0;
  return PlaceImage([&](TPDFPainter& painter, const TPDFImage& image) {
    switch (rotate) {
      // Each turned case moves the anchor by the drawn sizes so that the rotated picture covers
      // the fitted area. Case 2 uses x, y as they are.
      case 1: return painter.DrawRotatedImage(image, x + drawnH, y - drawnW, drawnW, drawnH, 90);
      case 2: return painter.DrawRotatedImage(image, x, y, drawnW, drawnH, -90);
      case 3: return painter.DrawRotatedImage(image, x + drawnW, y, drawnW, drawnH, 180);
      default: return painter.DrawImage(image, x, y, drawnW, drawnH);
    }
  });
}

// ------------------------------------------------------------------ masks

int32_t TZarvel0719::SetImageMask(double fromRed, double fromGreen, double fromBlue, double toRed, double toGreen,
                                  double toBlue) {
  TPDFImage* image = SelectedImageObject();
  if (!image) return 0;
  // The range values are passed on unchecked, and the call always reports success.
  image->SetColorKeyMask(fromRed, fromGreen, fromBlue, toRed, toGreen, toBlue);
  return 1;
}

int32_t TZarvel0719::SetImageMaskCMYK(double fromC, double fromM, double fromY, double fromK, double toC,
                                      double toM, double toY, double toK) {
  TPDFImage* image = SelectedImageObject();
  if (!image) return 0;
  image->SetColorKeyMaskCMYK(fromC, fromM, fromY, fromK, toC, toM, toY, toK);
  return 1;
}

int32_t TZarvel0719::SetImageAsMask(int32_t maskType) {
  TPDFImage* image = SelectedImageObject();
  // The mask type must be one of the listed codes; after that, MakeImageMask decides the result.
  if (!image || !IsListedCode(kMaskTypes, maskType)) return 0;
  return image->MakeImageMask(maskType) ? 1 : 0;
}

int32_t TZarvel0719::SetImageMaskFromImage(int32_t imageID) {
  TPDFImage* image = SelectedImageObject();
  TPDFDocumentImages* images = SelectedImageList();
  const TPDFImage* mask = images ? images->ImageById(imageID) : nullptr;
  // The mask must have a reference, because it is linked by object number and generation. An image
  // cannot mask itself.
  if (!image || !mask || !mask->Reference() || mask == image) return 0;
  const TPDFIndRef* ref = mask->Reference();
  return image->SetMaskRef(ref->RefNumber(), ref->RefGeneration(), mask->GetMaskKind()) ? 1 : 0;
}

int32_t TZarvel0719::ReverseImage(int32_t reset) {
  TPDFImage* image = SelectedImageObject();
  if (!image) return 0;
  // Only exactly 1 sets reset; any other value passes false.
  return image->Reverse(reset == 1) ? 1 : 0;
}

int32_t TZarvel0719::SetImageOptional(int32_t optionalContentGroupID) {
  TPDFImage* image = SelectedImageObject();
  TPDFIndRef* group = SelectedDoc().FindOptionalContentGroup(optionalContentGroupID);
  // Both the image and a group with that id in the selected document are required.
  if (!image || !group) return 0;
  image->SetOptionalContent(group);
  return 1;
}

int32_t TZarvel0719::ReplaceImage(int32_t originalImageID, int32_t newImageID) {
  TPDFDocumentImages* images = SelectedImageList();
  TPDFPageTree* tree = SelectedPageTree();
  if (!images || !tree) return 0;
  TPDFImage* oldImage = images->ImageById(originalImageID);
  TPDFImage* newImage = images->ImageById(newImageID);
  if (!oldImage || !newImage) return 0;
  // Both ids must be in the selected document's list. The callback gives newImage the name the
  // page tree passes to it.
  return tree->ReplaceImage(*oldImage, *newImage, [newImage](const std::string& name) { newImage->SetName(name); })
             ? 1
             : 0;
}

// ------------------------------------------------------ finding and saving

int32_t TZarvel0719::FindImages() { return zarvel::FindImages(SelectedDoc()); }

// An image the caller added keeps no file bytes: its pixels are read back
// from its XObject and written as FindImages keeps a found image's.
int32_t TZarvel0719::SaveImageToFile(std::string_view fileName) {
  const TPDFImage* image = SelectedImageObject();
  if (!image) return 0;
  // An image found in a loaded file still holds its file bytes and saves them directly.
  if (!image->StoredData.empty()) return image->SaveToFile(Utf8ToUnicode(fileName)) ? 1 : 0;
  TPDFIndRef* ref = image->Reference();
  // With no reference the bytes stay empty, so 0 is returned and no file is written.
  const std::string bytes = ref != nullptr ? ImageFileOf(As<TPDFStream>(ref->Resolve())) : std::string();
  return !bytes.empty() && WriteWideFile(Utf8ToUnicode(fileName), bytes) ? 1 : 0;
}

int32_t TZarvel0719::CompressImages(int32_t compress) {
  // Only 0 and 1 are accepted; anything else leaves the setting unchanged.
  if (compress != 0 && compress != 1) return 0;
  SelectedDoc().CompressImages = compress;
  return 1;
}

int32_t TZarvel0719::SetJPEGQuality(int32_t quality) {
  // Out-of-range values are clamped, not refused: 0 becomes 1 and 150 becomes 100.
  fJPEGQuality = std::clamp(quality, 1, 100);
  return 1;
}

int32_t TZarvel0719::SetPNGTransparencyColor(int32_t red, int32_t green, int32_t blue) {
  // The color is packed as red in the low byte, then green, then blue. For example, red 255, green
  // 128, blue 0 gives 0x0080FF, and & 0xFF keeps only each low byte, so 256 becomes 0.
  fPNGTransparencyColor = static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
                          static_cast<uint32_t>(blue & 0xFF) << 16;
  // Every call turns transparency on; this method has no way to turn it off.
  fPNGTransparencyEnabled = true;
  return 1;
}

// ------------------------------------------------------------- thumbnail

// Readers show a /Thumb only when it is an image XObject: a vector form or
// a multi-strip fax form is refused.
int32_t TZarvel0719::SetPageThumbnail() {
  const TPDFImage* image = SelectedImageObject();
  TPDFPageTree* tree = SelectedPageTree();
  // The image must have both a reference and a dictionary, and a current page must exist.
  if (!image || !tree || !tree->CurrentPage() || !image->Reference() || !image->Dictionary()) return 0;
  const auto* subtype = image->Dictionary()->GetValueAs<TPDFName>("Subtype");
  if (!subtype || subtype->GetValue() != "Image") return 0;
  const TPDFIndRef* ref = image->Reference();
  // The thumbnail entry points at the image's own object by number and generation.
  tree->SetPageThumbnail(SelectedDoc().ResourceRef(ref->RefNumber(), ref->RefGeneration()));
  return 1;
}

}  // namespace zarvel
