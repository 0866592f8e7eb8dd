// TIFF files as images: page counts, Exif resolutions, and the TIFF page
// writers (fax strips passed through as CCITT data, PackBits strips as
// run-length data, every other page decoded to samples).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelFlate.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "images/ZarvelImage.h"
#include "images/ZarvelRaster.h"
#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFDecode.h"

namespace zarvel {

namespace {

uint8_t ReverseBits(uint8_t value) {
  value = static_cast<uint8_t>((value & 0xF0) >> 4 | (value & 0x0F) << 4);
  value = static_cast<uint8_t>((value & 0xCC) >> 2 | (value & 0x33) << 2);
  return static_cast<uint8_t>((value & 0xAA) >> 1 | (value & 0x55) << 1);
}

int32_t FaxK(uint8_t compression) {
  if (compression == kTIFFGroup4) return -1;
  return compression == kTIFFGroup3TwoD ? 1 : 0;
}

bool IsFax(uint8_t compression) {
  return compression == kTIFFGroup4 || compression == kTIFFGroup3OneD || compression == kTIFFGroup3TwoD;
}

int32_t FaxRowsPerStrip(const TTIFFPage& page) {
  return static_cast<int32_t>(std::max<uint32_t>(1, page.StripRows()));
}

// A strip's bytes in the bit order CCITT data is read in: FillOrder 2
// stores each byte with its lowest bit first.
std::string FaxStripBytes(const TTIFFPage& page, const std::string& strip) {
  std::string data = strip;
  if (page.FillOrder == 2)
    for (char& byte : data) byte = static_cast<char>(ReverseBits(static_cast<uint8_t>(byte)));
  return data;
}

// The entries of one fax image of `rows` rows.
void SetFaxImageEntries(TPDFStructure& store, TPDFDictionary& image, const TTIFFPage& page, int32_t rows) {
  const auto width = static_cast<int32_t>(page.Width);
  image.SetValue("Type", store.GetName("XObject"));
  image.SetValue("Subtype", store.GetName("Image"));
  image.SetValue("Width", store.NewNumeric(width));
  image.SetValue("Height", store.NewNumeric(rows));
  image.SetValue("ColorSpace", store.GetName("DeviceGray"));
  image.SetValue("BitsPerComponent", store.NewNumeric(1));
  image.SetValue("Filter", store.GetName("CCITTFaxDecode"));
  TPDFDictionary* parms = store.NewDictionary();
  parms->SetValue("K", store.NewNumeric(FaxK(page.Compression)));
  parms->SetValue("Columns", store.NewNumeric(width));
  parms->SetValue("Rows", store.NewNumeric(rows));
  // A BlackIsZero page's "black" runs are its white: with BlackIs1 they
  // come out as 1, which grey samples show white.
  if (page.BlackIsZero) parms->SetValue("BlackIs1", store.NewBoolean(true));
  image.SetValue("DecodeParms", parms);
}

// A page of several strips as a form over the unit square: each strip is a
// fax image of its own, drawn as a band from the top as tall as its share
// of the page's rows.
class TFaxStripForm {
public:
  TFaxStripForm(TPDFStructure& store, TPDFStream& outer) : fStore(store), fOuter(outer) {
    TPDFDictionary* form = outer.Dictionary();
    form->SetValue("Type", store.GetName("XObject"));
    form->SetValue("Subtype", store.GetName("Form"));
    form->SetValue("BBox", store.ParseObject("[0 0 1 1]"));
    TPDFDictionary* resources = store.NewDictionary();
    fXObjects = store.NewDictionary();
    resources->SetValue("XObject", fXObjects);
    form->SetValue("Resources", resources);
  }

  // Registers the strip's image and draws it below the strips before it.
  void Draw(TPDFStream& image, int32_t rows, int32_t height) {
    int32_t number = 0, generation = 0;
    fStore.OnGetObjectNumber(&image, number, generation);
    const std::string name = "ZarvelIm" + NewUniqueId();
    fXObjects->SetValue(name, fStore.NewIndRef(number, generation));
    const double share = static_cast<double>(rows) / height;
    fTop -= share;
    fContent += "q 1 0 0 ";
    AppendPDFNumber(fContent, share, 4);
    fContent += " 0 ";
    AppendPDFNumber(fContent, std::max(0.0, fTop), 4);
    fContent += " cm /" + name + " Do Q\n";
  }

  void Finish() { fOuter.SetData(fContent, true); }

private:
  TPDFStructure& fStore;
  TPDFStream& fOuter;
  TPDFDictionary* fXObjects = nullptr;
  std::string fContent;
  double fTop = 1.0;  // the bottom of the strips drawn so far
};

// The strips that hold the page's rows, each a fax image in the form; strips
// beyond the page's height are left out.
void WriteFaxStripForm(TPDFStructure& store, TPDFStream& outer, const TTIFFPage& page) {
  TFaxStripForm form(store, outer);
  const auto height = static_cast<int32_t>(page.Height);
  const int32_t rowsPerStrip = FaxRowsPerStrip(page);
  int32_t remaining = height;
  for (const std::string& strip : page.Strips) {
    if (remaining <= 0) break;
    const int32_t rows = std::min(remaining, rowsPerStrip);
    TPDFStream* image = store.NewStream(FaxStripBytes(page, strip), false);
    SetFaxImageEntries(store, *image->Dictionary(), page, rows);
    form.Draw(*image, rows, height);
    remaining -= rows;
  }
  form.Finish();
}

}  // namespace

int32_t TIFFPageCount(std::string_view bytes) {
  TPDFTIFF tiff;
  tiff.LoadFromString(bytes);
  return tiff.PageCount;
}

void ReadExifResolution(std::string_view tiffBytes, TJPEGHeaderInfo& info) {
  TPDFTIFF tiff;
  tiff.LoadFromString(tiffBytes);
  if (tiff.Pages.empty()) return;
  info.HorizontalDensity = static_cast<int32_t>(std::min<uint32_t>(tiff.Pages[0].XResolution, INT32_MAX));
  info.VerticalDensity = static_cast<int32_t>(std::min<uint32_t>(tiff.Pages[0].YResolution, INT32_MAX));
  info.Unit = 1;
}

bool TPDFImage::LoadTIFF(std::string_view bytes, int32_t options) {
  if (options == -1) {
    // The first page as a bitmap, always compressed.
    TPDFRaster raster = DecodeTIFFToRaster(bytes, 1);
    if (raster.Empty() || !raster.ConvertTo24()) return false;
    return WriteBitmapCompressed(raster, nullptr, false);
  }
  TPDFTIFF tiff;
  tiff.LoadFromString(bytes);
  if (tiff.PageCount == 0 || tiff.Pages.empty()) return false;
  const int32_t page = std::clamp(options, 1, static_cast<int32_t>(tiff.Pages.size()));
  const TTIFFPage& record = tiff.Pages[static_cast<size_t>(page) - 1];
  fHorizontalResolution = static_cast<int32_t>(std::min<uint32_t>(record.XResolution, INT32_MAX));
  fVerticalResolution = static_cast<int32_t>(std::min<uint32_t>(record.YResolution, INT32_MAX));
  fResolutionUnits = 2;
  return WriteTIFFPage(bytes, tiff, page);
}

bool TPDFImage::WriteTIFFPage(std::string_view file, const TPDFTIFF& tiff, int32_t page) {
  const TTIFFPage& record = tiff.Pages[static_cast<size_t>(page) - 1];
  if (record.Width == 0 || record.Height == 0 || record.Width > INT32_MAX || record.Height > INT32_MAX)
    return false;
  // Tiles and sample planes are refused before any writer: the fax and
  // run-length writers would otherwise place a page without its pixels.
  if (!record.StripLayout()) return false;
  if (IsFax(record.Compression) && !record.Strips.empty()) return WriteCCITT(record);
  // Run-length data carries only plain grey or RGB samples.
  if (record.Compression == kTIFFPackBits && record.Photometric <= 2 && record.PlanarConfiguration == 1 &&
      record.ColorMap.empty() && (record.BitsPerSample == 1 || record.BitsPerSample == 8))
    return WriteRunLength(record);
  // Every other page goes through the decoder, which applies photometric,
  // colour maps and predictors; a page it cannot read (an unknown
  // compression, an odd sample layout) fails the load rather than making an
  // image without data.
  TPDFRaster raster = DecodeTIFFToRaster(file, page);
  if (raster.Empty()) return false;
  if (!WriteBitmap(raster, nullptr, false)) return false;
  fImageType = kImageTIFF;
  return true;
}

bool TPDFImage::WriteCCITT(const TTIFFPage& page) {
  fImageType = kImageTIFF;
  const auto height = static_cast<int32_t>(page.Height);
  TPDFStream* outer = fStore->NewStream("", false);
  if (page.Strips.size() > 1) {
    WriteFaxStripForm(*fStore, *outer, page);
  } else if (page.Strips.size() == 1 && height > 0) {
    outer->SetRawData(FaxStripBytes(page, page.Strips[0]));
    SetFaxImageEntries(*fStore, *outer->Dictionary(), page, std::min(height, FaxRowsPerStrip(page)));
  }
  fWidth = static_cast<int32_t>(page.Width);
  fHeight = height;
  return Register(outer);
}

bool TPDFImage::WriteRunLength(const TTIFFPage& page) {
  std::string data;
  for (const std::string& strip : page.Strips) data += strip;
  fImageType = kImageTIFF;
  fHorizontalResolution = static_cast<int32_t>(std::min<uint32_t>(page.XResolution, INT32_MAX));
  fVerticalResolution = static_cast<int32_t>(std::min<uint32_t>(page.YResolution, INT32_MAX));
  fResolutionUnits = 2;
  TPDFDictionary* dictionary = fStore->NewDictionary();
  SetImageBasics(dictionary, static_cast<int32_t>(page.Width), static_cast<int32_t>(page.Height));
  dictionary->SetValue("ColorSpace", fStore->GetName(page.Photometric == 2 ? "DeviceRGB" : "DeviceGray"));
  if (page.Photometric == 0) dictionary->SetValue("Decode", fStore->ParseObject("[ 1 0 ]"));
  dictionary->SetValue("BitsPerComponent", fStore->NewNumeric(page.BitsPerSample));
  dictionary->SetValue("Filter", fStore->ParseObject("[ /FlateDecode /RunLengthDecode ]"));
  TPDFStream* stream = fStore->NewStreamWith(dictionary, {});
  stream->SetRawData(CompressString(data));
  return Register(stream);
}

}  // namespace zarvel
