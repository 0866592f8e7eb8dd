// One image of a document: the image file's bytes turned into an image
// XObject (JPEG data passed through, bitmaps, GIF and TIFF pages as samples
// or fax strips, PNG data as the file holds it), the facts callers ask for,
// and the dictionary edits made after it was written (masks, decode arrays,
// optional content).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPlacedImage.h"
#include "images/ZarvelGDIPlusSettings.h"

namespace zarvel {

class TPDFDictionary;
struct TMetafileForm;
class TPDFIndRef;
class TPDFRaster;
class TPDFStream;
class TPDFStructure;
class TPNGReader;
class TPDFTIFF;
struct TTIFFPage;

// Image type codes callers see (ImageType): kImageVectorForm, kImageJPEG,
// kImageBitmap, kImageTIFF, kImagePNG, made from the list the public
// descriptions name.
enum TPDFImageType : uint8_t {
#define ZARVEL_CODE(Value, Name, Meaning) kImage##Name = Value,
#include "api/codes/ZarvelImageTypes.inc"
#undef ZARVEL_CODE
};

// Format codes of GetImageFormat.
enum TPDFImageFormat : int32_t {
  kFormatUnknown = 0,
  kFormatJPEG = 1,
  kFormatBMP = 2,
  kFormatTIFF = 3,
  kFormatPNG = 4,
  kFormatWMF = 5,
  kFormatEMF = 6,
  kFormatGIF = 7,
};

// What the JPEG header scan finds. Width and height stay 0 for frames the
// XObject cannot carry (hierarchical, arithmetic, lossless, 12-bit).
struct TJPEGHeaderInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Components = 3;
  int32_t HorizontalDensity = 0;
  int32_t VerticalDensity = 0;
  int32_t Unit = -1;
};


class TPDFImage final : public TPDFPlacedImage {
public:
  // The image makes every object through `store`, whose OnGetObjectNumber
  // makes them indirect.
  TPDFImage(TPDFStructure& store, std::string resourceName);
  ~TPDFImage() override;
  TPDFImage(const TPDFImage&) = delete;
  TPDFImage& operator=(const TPDFImage&) = delete;

  // ---- TPDFPlacedImage
  const std::string& ResourceName() const override { return fResourceName; }
  TPDFIndRef* Reference() const override { return fRef; }
  bool IsStencil() const override;
  // A metafile's form lists what its content uses; raster images nothing.
  std::vector<TPlacedResource> UsedFonts() const override;
  std::vector<const TPDFPlacedImage*> UsedImages() const override;
  std::vector<TPlacedResource> UsedGraphicsStates() const override;

  // Reads the image file and writes its XObject; false (nothing usable)
  // for an unknown or unreadable format. `options`: the 1-based TIFF page
  // or -1 for the TIFF's first page as a bitmap; 1 asks a PNG for its alpha
  // channel. A metafile becomes a vector form; options -1 makes it a
  // bitmap through the installed metafile rasterizer.
  bool LoadFromStream(std::string bytes, int32_t options);
  // An EMF or placeable WMF as a form XObject of type 0 whose box is a unit
  // square (1000 units scaled by 0.001) and whose size is the metafile's at
  // 96 dpi (ZarvelImageMetafile.cpp). Mode 1: a 24-bit bitmap of the
  // metafile at that size, drawn by the installed metafile rasterizer
  // (refused without one); false for other bytes.
  bool LoadMetafile(std::string_view bytes, int32_t mode);
  // Binds the image to an XObject already in the document.
  void Attach(int32_t number, int32_t generation, int32_t width, int32_t height);
  // After the store was replaced (a rebuild): the XObject found again by
  // its numbers; false when it is gone or no stream.
  bool Rebind(TPDFStructure& store, int32_t number, int32_t generation);
  void SetName(std::string name) { fResourceName = std::move(name); }
  // Writes the stored data; false, writing nothing, when there is none or
  // the file cannot be written.
  bool SaveToFile(std::u16string_view fileName) const;

  // ---- Masks, decode arrays, optional content (ZarvelImageMasks.cpp)
  void SetColorKeyMask(double lowRed, double lowGreen, double lowBlue, double highRed, double highGreen,
                       double highBlue);
  void SetColorKeyMaskCMYK(double lowCyan, double lowMagenta, double lowYellow, double lowBlack,
                           double highCyan, double highMagenta, double highYellow, double highBlack);
  // 1 stencil mask, 2 soft-mask source, 0 neither.
  int32_t GetMaskKind() const;
  // Kind 1 sets "Mask", kind 2 "SMask"; false for other kinds.
  bool SetMaskRef(int32_t number, int32_t generation, int32_t kind);
  void ClearMask();
  // Mode 1 stencil, 2 soft-mask source; false when the image cannot be one.
  bool MakeImageMask(int32_t mode);
  // Inverts through the decode array, or with `reset` removes it; true when
  // the dictionary changed.
  bool Reverse(bool reset);
  void SetOptionalContent(TPDFIndRef* group);

  // ---- Facts
  TPDFDictionary* Dictionary() const { return fDictionary; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  uint8_t ImageType() const { return fImageType; }
  int32_t HorizontalResolution() const { return fHorizontalResolution; }
  int32_t VerticalResolution() const { return fVerticalResolution; }
  int32_t ResolutionUnits() const { return fResolutionUnits; }

  // Set by whoever makes the image.
  int32_t CompressionOption = 0;
  uint32_t FillColor = 16777215;
  std::string StoredData;
  // Copied from the image list for a bitmap made of a TIFF page (options -1).
  TGDIPlusSettings GDIPlusSettings;
  // Collected images: 2 decoded graphic, 3 fax data kept whole.
  void SetImageType(uint8_t type) { fImageType = type; }

  // ---- Writers (ZarvelImageWriters.cpp); each registers the XObject.
  // `grey`: an 8-bit raster holds grey levels. `page`: the TIFF page the
  // raster came from, or nil. False when the raster has no samples the
  // XObject can carry.
  bool WriteBitmap(const TPDFRaster& raster, const TTIFFPage* page, bool grey);
  bool WritePNG(const TPNGReader& reader);
  bool WriteDCT(std::string bytes);
  // A TIFF page by its compression: fax strips as CCITT data, PackBits
  // strips as run-length data, anything else decoded to samples
  // (ZarvelImageTIFF.cpp).
  bool WriteTIFFPage(std::string_view file, const TPDFTIFF& tiff, int32_t page);
  bool WriteCCITT(const TTIFFPage& page);
  bool WriteRunLength(const TTIFFPage& page);

private:
  bool LoadJPEG(std::string bytes);
  bool LoadBMP(std::string_view bytes);
  bool LoadPNG(std::string_view bytes, int32_t options);
  bool LoadGIF(std::string_view bytes);
  bool LoadTIFF(std::string_view bytes, int32_t options);
  // The bitmap writer with the compression option 1 for this one write.
  bool WriteBitmapCompressed(const TPDFRaster& raster, const TTIFFPage* page, bool grey);
  // Registers `stream` and keeps its reference and dictionary.
  bool Register(TPDFStream* stream);
  void SetImageBasics(TPDFDictionary* dictionary, int32_t width, int32_t height);

  TPDFStructure* fStore;
  std::string fResourceName;
  // A metafile's form: the fonts and graphics states of its content and the
  // images of its blits, entered in a page with the image.
  std::unique_ptr<TMetafileForm> fMetafile;
  std::vector<std::unique_ptr<TPDFPlacedImage>> fMetafileImages;
  TPDFIndRef* fRef = nullptr;
  TPDFDictionary* fDictionary = nullptr;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  uint8_t fImageType = kImageVectorForm;
  int32_t fHorizontalResolution = 0;
  int32_t fVerticalResolution = 0;
  int32_t fResolutionUnits = 0;
};

// The format code of the file's first bytes.
int32_t GetImageFormat(std::string_view bytes);
// The JPEG header scan; ends at the data's end or a segment shorter than
// its own length field.
TJPEGHeaderInfo ReadJPEGInfo(std::string_view bytes);
// The TIFF glue (ZarvelImageTIFF.cpp): the page count of a TIFF file, and
// the resolution of an Exif block's first page (dots per inch, unit 1).
int32_t TIFFPageCount(std::string_view bytes);
void ReadExifResolution(std::string_view tiffBytes, TJPEGHeaderInfo& info);
// Images in the file: TIFF pages; 1 for a readable JPEG, GIF, BMP or PNG;
// else 0.
int32_t GetImagePageCount(std::string_view bytes);

// Draws an EMF or placeable WMF into a 24-bit raster at the metafile's own
// size. The page renderer sits above this folder, so whoever owns it
// installs one; until then bitmaps of metafiles are refused.
using TMetafileRasterizer = bool (*)(std::string_view bytes, TPDFRaster& raster);
void SetMetafileRasterizer(TMetafileRasterizer rasterizer);

}  // namespace zarvel
