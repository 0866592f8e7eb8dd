// The image decoder: one PDF image (an XObject or an inline image) turned
// into a 24- or 1-bit raster, with the mask that goes with it. Reading: the
// dictionary, colour spaces, the filter chain, the JPEG, JPEG 2000 and fax
// codecs, the unpacking of plain samples and ICC correction
// (ZarvelImageDecoder.cpp, ZarvelImageUnpack.cpp); inline images
// (ZarvelInlineImage.cpp). Drawing a decoded image is the devices' part
// (render/devices/ZarvelImageDraw.*).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelFontRasterizer.h"
#include "fonts/ZarvelGenericCanvas.h"
#include "images/ZarvelColorManager.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

struct TCCITTParams;
class TPDFArray;
class TPDFDictionary;
class TPDFIndRef;
class TPDFObject;
class TPDFStream;

// An image written inside a content stream between BI, ID and EI, with its
// abbreviations expanded.
struct TPDFInlineImage {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerComponent = 0;
  std::string ColorSpace;
  // Filled by the caller after parsing, from the resources; nullptr for none.
  TPDFObject* ColorSpaceObject = nullptr;
  std::string Filter;
  std::string DecodeParms;
  std::string Data;
  // 0-based offsets in the content that bound Data.
  size_t DataStart = 0;
  size_t DataEnd = 0;
  bool ImageMask = false;
  std::string Decode;
  // "/I" or "/Interpolate" is "true".
  bool Interpolate = false;
  // The device family or indexed array a resource colour space named by
  // ColorSpace stands for, used when ColorSpaceObject is not filled in.
  std::string ColorSpaceFamily;
};

class TPDFImageDecoder {
public:
  // The samples of one image never take more than this, whatever its
  // dictionary promises; larger images are not decoded.
  static constexpr uint64_t kMaxSampleBytes = TPDFRaster::kMaxBytes;
  // Images of more pixels than this (by their dictionary or by their codec's
  // header) are not decoded and so not drawn.
  static constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;
  // The longest side an image is drawn at: the drawing surfaces sample
  // images in 16.16 fixed point, and a filtered image near their own limit
  // of 32767 pixels overflows it and draws nothing. Longer images are
  // decoded (JPEG) or drawn (the rest) from a coarser grid.
  static constexpr int32_t kMaxDrawnSide = 16384;

  TPDFImageDecoder();
  ~TPDFImageDecoder();
  TPDFImageDecoder(const TPDFImageDecoder&) = delete;
  TPDFImageDecoder& operator=(const TPDFImageDecoder&) = delete;

  // Borrows the caller's manager (it must outlive the decoder).
  void SetColorManager(TPDFColorManager* manager);
  TPDFColorManager* ColorManager() const { return fColorManager; }
  void SetFillColor(uint32_t color) { FillColor = color; }
  // Reads the image's dictionary and decodes it; Decoded tells whether the
  // raster holds the image.
  void SetImage(TPDFStream* image);

  // The colour space family of a ColorSpace value (fills the Indexed fields).
  std::string ResolveColorSpace(TPDFObject* value);
  // The raster as a BMP file.
  std::string GetImageDataString() const;
  // red + green x 256 + blue x 65536 of the pixel at the centre.
  uint32_t GetCentrePixel() const;

  // PackBits-style run-length data, decoded; bounded by `maxOutput`.
  static std::string DecodeRunLength(std::string_view input, size_t maxOutput);

  // Resolves references the decoder follows; the stream's own store when
  // unassigned.
  std::function<TPDFObject*(TPDFIndRef& ref)> OnResolveReference;

  // The colours of a Separation space's tints 0, 1/255, ... 1 (256 of
  // them), through its tint transform; false when it gives none. The
  // renderer, which evaluates tint transforms, assigns it; without it a
  // Separation image draws black.
  std::function<bool(const TPDFArray& space, std::vector<TRasterColor>& tints)> OnSeparationTints;

  TPDFStream* Image = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  std::string ColorSpaceName;
  TPDFRaster Bitmap;
  int32_t BitsPerComponent = 0;
  std::string IndexedBase;
  std::string IndexedLookup;
  int32_t IndexedHival = -1;
  // For "Separation": the colours of its 256 tints, empty when unknown.
  std::vector<TRasterColor> SeparationTints;
  std::string Data;
  std::string DecodeText;
  bool Decoded = false;
  std::unique_ptr<TPDFRaster> MaskBitmap;
  std::string MaskDecodeText;
  std::vector<double> ColorKey;
  uint32_t FillColor = 0;
  // 0 none, 1 stencil, 2 mask image, 3 soft mask, 4 colour key.
  uint8_t MaskKind = 0;
  bool IsMask = false;
  // Fax data is also kept as the bytes of a TIFF file.
  bool KeepFaxData = false;
  std::string EncodedData;
  // 3 when EncodedData holds a TIFF, else 0.
  uint8_t EncodedKind = 0;
  // The placed size in inches, for the fax TIFF's resolution; 0 when unknown.
  double DisplayWidth = 0;
  double DisplayHeight = 0;
  // The output pixels the image's width and height span where it is first
  // placed; 0 when unknown. A JPEG too large to decode whole is decoded
  // scaled down, but never below this when a coarser scale would do.
  double PlacedPixelWidth = 0;
  double PlacedPixelHeight = 0;
  // Why the image was not decoded, when its size was the reason: a page
  // reports it rather than leaving the image out silently. Empty otherwise.
  std::string Refusal;
  std::string ICCProfile;
  // The image's /Interpolate: smoothed when drawn larger than its size.
  bool Interpolate = false;

  // ---- Unpacking (ZarvelImageUnpack.cpp)
  void UnpackPixels();

  // The ICC correction: Bitmap's colours, read through ICCProfile, become
  // sRGB. A profile that does not parse (or does not describe the image's
  // colour space) leaves the alternate or device colours as they are.
  void DrawBitmapAsPNG();

  // ---- Inline images (ZarvelInlineImage.cpp)
  // Reads an inline image from `text`, `position` being the 0-based offset
  // just after its BI; true when it ended with EI, `position` then just after
  // that EI. On false `position` has moved past what was read.
  static bool ParseInlineImage(std::string_view text, size_t& position, TPDFInlineImage& record,
                               TPDFDictionary* resources, const TResolveReferenceEvent& onResolveReference);
  // A colour space operand of an inline image ("/DeviceRGB", "/CS0") as
  // inline-image text: a device family without its slash, "/" + the family
  // of a resource, or a whole "[ /Indexed ... ]" array for an indexed one.
  static std::string ResolveInlineColorSpace(std::string_view name, TPDFDictionary* resources,
                                             const TResolveReferenceEvent& onResolveReference);
  // Loads the record and decodes it.
  void SetInlineImage(const TPDFInlineImage& record);

  // The bitmap as a BMP file, as the renderer's image cache counts it.
  std::string GetGraphicString() const;

  // The image as a drawing device built it at its first drawing, kept for
  // every later placement.
  std::unique_ptr<TPDFCanvasImage> CanvasImage;

private:
  struct TFilterStage;
  // `colorSpace`, when given, stands for the dictionary's ColorSpace entry.
  void ReadImageDictionary(TPDFDictionary& dictionary, std::string data, TPDFObject* colorSpace = nullptr);
  void ApplyDecodeToRaster();
  // The rasters UnpackPixels fills, and what it settles once they are full.
  void PrepareUnpackedRasters();
  void FinishUnpacking();
  // Bitmap as the stencil's paint: 1 bit a pixel, both colours FillColor.
  void FillStencilImage(int32_t width, int32_t height);
  void ReadMasks(TPDFDictionary& dictionary);
  std::unique_ptr<TPDFImageDecoder> DecodeMaskStream(TPDFStream* stream);
  void ApplyFilters(TPDFDictionary& dictionary);
  // The resolved items of a Filter or DecodeParms array, or the one value.
  std::vector<TPDFObject*> ResolvedItems(TPDFObject* value);
  // The filtered data made a raster by the image codec named last in the
  // chain, or unpacked as plain samples when none is.
  void DecodeSamples(const std::string& codec, const TPDFDictionary* codecParms);
  // A mask's plain one-component samples kept at every fMaskStep-th row and
  // column, Width and Height made the thinned grid's.
  void ThinMaskSamples();
  void DecodeDCT();
  // libjpeg's scale (the output divided by 2 to that power) for a JPEG of
  // `width` x `height`: 0 when the whole fits what can be drawn, else the
  // coarsest that still covers the placed size but not finer than the
  // first that fits; -1 when not even an eighth fits.
  int32_t JpegScale(int32_t width, int32_t height) const;
  void DecodeJPX();
  // A decoded JPEG 2000 raster as 8-bit samples of the PDF's colour space,
  // when that space gives the samples a meaning of its own (indexed,
  // ICC-based, CMYK) and the components match it; empty otherwise.
  std::string PdfColourSamples(const TPDFRaster& raster) const;
  void DecodeCCITT(const TPDFDictionary* parms);
  // The fax data as the bytes of a TIFF file, in EncodedData.
  void KeepFaxAsTIFF(const TCCITTParams& params);
  // The decoded fax as the image's samples, unpacked through its colour
  // space, or as the mask of a stencil.
  void TakeFaxRaster(TPDFRaster raster, bool blackIs1);
  // A fax decoder's raster (black runs are 1 bits) as 1-bit samples of
  // whole-byte rows, black 0 unless `blackIs1`.
  static std::string FaxSamples(const TPDFRaster& raster, bool blackIs1);
  TPDFObject* Resolve(TPDFObject* value);
  uint32_t PackRGB(double red, double green, double blue) const;
  // The dictionary names a colour space (a stencil and a mask need none).
  bool fColorSpaceGiven = false;
  // Above 1: a mask with more pixels than an image may have, read at every
  // so many samples each way.
  int32_t fMaskStep = 1;

  TPDFColorManager* fColorManager;
  std::unique_ptr<TPDFColorManager> fOwnColorManager;
};

}  // namespace zarvel
