// Reading an image XObject: its dictionary, colour space, masks and filter
// chain, and the codecs that make a raster of encoded samples.
#include "render/decode/ZarvelImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZarvelASCII85.h"
#include "core/ZarvelASCIIHex.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelLZW.h"
#include "core/ZarvelPredictors.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelCCITT.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelJpeg2000Bitmap.h"
#include "images/ZarvelTIFFDecode.h"
#include "images/ZarvelTIFFWriter.h"
#include "render/decode/ZarvelProfileColorManager.h"

namespace zarvel {

namespace {

std::string NameOf(const TPDFObject* value) {
  const auto* name = As<TPDFName>(value);
  return name ? name->GetValue() : std::string();
}

int32_t IntegerOf(const TPDFObject* value, int32_t fallback) {
  const auto* number = As<TPDFNumeric>(value);
  if (!number || !std::isfinite(number->GetValue())) return fallback;
  return static_cast<int32_t>(std::clamp<int64_t>(number->GetInteger(), INT32_MIN, INT32_MAX));
}

// The device family an ICC profile's header names as its data's space; empty
// for other spaces (Lab, XYZ, n-colour) and for what is no profile.
std::string ProfileFamily(std::string_view profile) {
  if (profile.size() < 40 || profile.substr(36, 4) != "acsp") return {};
  const std::string_view space = profile.substr(16, 4);
  if (space == "GRAY") return "DeviceGray";
  if (space == "RGB ") return "DeviceRGB";
  if (space == "CMYK") return "DeviceCMYK";
  return {};
}

uint32_t BigEndian32(std::string_view bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The largest image size a JPEG 2000 file's headers declare (the JP2 image
// header box and the codestream's size segment), 0 when neither is found,
// so that a header that lies is refused before the codec allocates for it.
uint64_t DeclaredJPXPixels(std::string_view data) {
  constexpr size_t kHeaderSearch = 64 * 1024;
  const std::string_view head = data.substr(0, std::min(data.size(), kHeaderSearch));
  uint64_t pixels = 0;
  if (const size_t box = head.find("ihdr"); box != std::string_view::npos)
    pixels = uint64_t(BigEndian32(data, box + 4)) * BigEndian32(data, box + 8);
  if (const size_t size = head.find("\xFF\x4F\xFF\x51"); size != std::string_view::npos) {
    const uint32_t width = BigEndian32(data, size + 8), height = BigEndian32(data, size + 12);
    const uint32_t left = BigEndian32(data, size + 16), top = BigEndian32(data, size + 20);
    pixels = std::max(pixels, uint64_t(width > left ? width - left : 0) * (height > top ? height - top : 0));
  }
  return pixels;
}

// Whether the image's last filter is the JPEG one.
bool EndsInJpeg(TPDFDictionary& dictionary) {
  TPDFObject* filter = dictionary.GetValue("Filter");
  if (auto* ref = As<TPDFIndRef>(filter)) filter = ref->Resolve();
  if (auto* array = As<TPDFArray>(filter); array && array->Count() > 0) filter = array->GetItem(array->Count() - 1);
  if (auto* ref = As<TPDFIndRef>(filter)) filter = ref->Resolve();
  const std::string name = NameOf(filter);
  return name == "DCTDecode" || name == "DCT";
}

// Whether a raster of `width` x `height` may be decoded and drawn: within
// the pixel cap, and no side longer than images are drawn at.
bool DrawableSize(uint64_t width, uint64_t height) {
  constexpr uint64_t kSide = TPDFImageDecoder::kMaxDrawnSide;
  return width * height <= TPDFImageDecoder::kMaxDecodedPixels && width <= kSide && height <= kSide;
}

// The step at which a raster of `width` x `height` thinned to every step-th
// sample each way becomes drawable (1 when it is already).
int32_t DrawableStep(uint64_t width, uint64_t height) {
  constexpr uint64_t kSide = TPDFImageDecoder::kMaxDrawnSide;
  const auto thinned = [](uint64_t length, uint64_t step) { return (length + step - 1) / step; };
  uint64_t step = std::max({uint64_t{1}, thinned(width, kSide), thinned(height, kSide)});
  while (!DrawableSize(thinned(width, step), thinned(height, step))) ++step;
  return static_cast<int32_t>(step);
}

}  // namespace

TPDFImageDecoder::TPDFImageDecoder()
    : fColorManager(nullptr), fOwnColorManager(std::make_unique<TPDFSimpleColorManager>()) {
  fColorManager = fOwnColorManager.get();
}

TPDFImageDecoder::~TPDFImageDecoder() = default;

void TPDFImageDecoder::SetColorManager(TPDFColorManager* manager) {
  if (!manager) return;
  fOwnColorManager.reset();
  fColorManager = manager;
}

TPDFObject* TPDFImageDecoder::Resolve(TPDFObject* value) {
  auto* ref = As<TPDFIndRef>(value);
  if (!ref) return value;
  return OnResolveReference ? OnResolveReference(*ref) : ref->Resolve();
}

uint32_t TPDFImageDecoder::PackRGB(double red, double green, double blue) const {
  return fColorManager->RGBToColor({red, green, blue});
}

void TPDFImageDecoder::SetImage(TPDFStream* image) {
  Image = image;
  if (!image || !image->Dictionary()) return;
  ReadImageDictionary(*image->Dictionary(), std::string(image->Data()));
}

void TPDFImageDecoder::ReadImageDictionary(TPDFDictionary& dictionary, std::string data, TPDFObject* colorSpace) {
  Width = std::max(0, IntegerOf(Resolve(dictionary.GetValue("Width")), 0));
  Height = std::max(0, IntegerOf(Resolve(dictionary.GetValue("Height")), 0));
  // Checked before anything is read or allocated for the image. A JPEG
  // may promise up to 64 times more: libjpeg decodes it at an eighth.
  const uint64_t pixels = uint64_t(Width) * uint64_t(Height);
  // A soft mask may be far finer than its image (scanned pages carry one at
  // the scanner's resolution over a small palette image): it is thinned to
  // what can be drawn rather than dropped, which would show the image
  // unmasked. Its samples are one component of at most 16 bits, so the
  // sample cap still bounds what is read.
  if (IsMask && pixels > kMaxDecodedPixels) fMaskStep = DrawableStep(uint64_t(Width), uint64_t(Height));
  if (pixels > kMaxDecodedPixels && fMaskStep == 1 && !(EndsInJpeg(dictionary) && pixels / 64 <= kMaxDecodedPixels)) {
    Refusal = std::to_string(Width) + " x " + std::to_string(Height) + " pixels are more than an image may have";
    return;
  }
  const auto* decode = As<TPDFArray>(Resolve(dictionary.GetValue("Decode")));
  DecodeText = decode ? decode->Text() : std::string();
  if (!colorSpace) colorSpace = dictionary.GetValue("ColorSpace");
  fColorSpaceGiven = colorSpace != nullptr;
  ColorSpaceName = ResolveColorSpace(colorSpace);
  BitsPerComponent = IntegerOf(Resolve(dictionary.GetValue("BitsPerComponent")), 0);
  const auto* imageMask = As<TPDFBoolean>(Resolve(dictionary.GetValue("ImageMask")));
  // PDF lets a stencil omit its depth, which is always 1.
  if (imageMask && imageMask->GetValue() && (BitsPerComponent == 1 || BitsPerComponent == 0)) {
    BitsPerComponent = 1;
    if (IsMask) {
      ColorSpaceName = "DeviceGray";
      DecodeText = DecodeText.starts_with("[ 1 0") ? std::string() : std::string("[ 1 0 ]");
    } else {
      MaskKind = 1;
    }
  }
  const auto* interpolate = As<TPDFBoolean>(Resolve(dictionary.GetValue("Interpolate")));
  Interpolate = interpolate && interpolate->GetValue();
  Data = std::move(data);
  if (!IsMask) ReadMasks(dictionary);
  ApplyFilters(dictionary);
}

std::unique_ptr<TPDFImageDecoder> TPDFImageDecoder::DecodeMaskStream(TPDFStream* stream) {
  auto mask = std::make_unique<TPDFImageDecoder>();
  mask->IsMask = true;
  mask->OnResolveReference = OnResolveReference;
  mask->SetColorManager(fColorManager);
  mask->SetImage(stream);
  return mask;
}

void TPDFImageDecoder::ReadMasks(TPDFDictionary& dictionary) {
  if (MaskKind != 0) return;
  if (auto* soft = As<TPDFStream>(Resolve(dictionary.GetValue("SMask")))) {
    std::unique_ptr<TPDFImageDecoder> mask = DecodeMaskStream(soft);
    if (mask->Decoded) MaskBitmap = std::make_unique<TPDFRaster>(mask->Bitmap);
    MaskDecodeText = mask->DecodeText;
    MaskKind = 3;
    return;
  }
  TPDFObject* mask = Resolve(dictionary.GetValue("Mask"));
  if (auto* stream = As<TPDFStream>(mask)) {
    std::unique_ptr<TPDFImageDecoder> decoder = DecodeMaskStream(stream);
    if (decoder->Decoded) MaskBitmap = std::make_unique<TPDFRaster>(decoder->Bitmap);
    MaskDecodeText = decoder->DecodeText;
    MaskKind = 2;
  } else if (auto* key = As<TPDFArray>(mask)) {
    // Colour keys have two numbers per component: never more than 64.
    for (int32_t i = 0; i < std::min(key->Count(), 64); ++i) {
      const auto* number = As<TPDFNumeric>(Resolve(key->GetItem(i)));
      ColorKey.push_back(number ? number->GetValue() : 0);
    }
    MaskKind = 4;
  }
}

std::string TPDFImageDecoder::ResolveColorSpace(TPDFObject* value) {
  value = Resolve(value);
  if (const auto* name = As<TPDFName>(value)) return name->GetValue();
  auto* array = As<TPDFArray>(value);
  if (!array || array->Count() == 0) return {};
  const std::string family = NameOf(Resolve(array->GetItem(0)));
  if (family == "CalRGB" || family == "DeviceRGB") return "DeviceRGB";
  if (family == "CalGray" || family == "DeviceGray") return "DeviceGray";
  if (family == "Separation") {
    std::vector<TRasterColor> tints;
    if (OnSeparationTints && OnSeparationTints(*array, tints) && tints.size() == 256) SeparationTints = std::move(tints);
    return "Separation";
  }
  if (family == "Indexed") {
    // An Indexed base is a device or calibrated space, never Indexed again:
    // a base that names itself would recurse without end.
    TPDFObject* base = Resolve(array->GetItem(1));
    const auto* baseArray = As<TPDFArray>(base);
    if (baseArray && baseArray->Count() > 0 && NameOf(Resolve(baseArray->GetItem(0))) == "Indexed") return {};
    IndexedBase = ResolveColorSpace(base);
    IndexedHival = IntegerOf(Resolve(array->GetItem(2)), -1);
    TPDFObject* lookup = Resolve(array->GetItem(3));
    if (const auto* text = As<TPDFString>(lookup))
      IndexedLookup = text->GetValue();
    else if (const auto* stream = As<TPDFStream>(lookup))
      IndexedLookup = stream->GetDecodedData();
    return "Indexed";
  }
  if (family == "ICCBased" && array->Count() >= 2) {
    const auto* profile = As<TPDFStream>(Resolve(array->GetItem(1)));
    if (!profile || !profile->Dictionary()) return {};
    ICCProfile = profile->GetDecodedData();
    TPDFObject* alternateSpace = Resolve(profile->Dictionary()->GetValue("Alternate"));
    // A calibrated Alternate (an array) counts as its device family.
    const auto* alternateArray = As<TPDFArray>(alternateSpace);
    const std::string calibrated =
        alternateArray && alternateArray->Count() > 0 ? NameOf(Resolve(alternateArray->GetItem(0))) : std::string();
    const std::string alternate = calibrated == "CalRGB" || calibrated == "CalGray" ? ResolveColorSpace(alternateSpace)
                                                                                      : NameOf(alternateSpace);
    // The samples are in the profile's space, which N should count. tiff2pdf
    // writes N 4 beside the RGB profile and CalRGB alternate of an image
    // whose alpha it dropped: a profile the Alternate agrees with wins.
    const std::string own = ProfileFamily(ICCProfile);
    if (!own.empty() && (alternate.empty() || alternate == own)) return own;
    if (!alternate.empty()) return alternate;
    switch (IntegerOf(Resolve(profile->Dictionary()->GetValue("N")), 0)) {
      case 1: return "DeviceGray";
      case 3: return "DeviceRGB";
      case 4: return "DeviceCMYK";
      default: return {};
    }
  }
  return {};
}

std::string TPDFImageDecoder::DecodeRunLength(std::string_view input, size_t maxOutput) {
  std::string output;
  size_t at = 0;
  while (at < input.size() && output.size() < maxOutput) {
    const auto length = static_cast<uint8_t>(input[at++]);
    if (length == 128) break;
    if (length < 128) {
      const size_t count = std::min<size_t>(length + 1, input.size() - at);
      output.append(input.substr(at, count));
      at += count;
    } else if (at < input.size()) {
      output.append(257 - length, input[at++]);
    }
  }
  if (output.size() > maxOutput) output.resize(maxOutput);
  return output;
}

void TPDFImageDecoder::ApplyFilters(TPDFDictionary& dictionary) {
  TPDFObject* filter = Resolve(dictionary.GetValue("Filter"));
  TPDFObject* parm = Resolve(dictionary.GetValue("DecodeParms"));
  const std::vector<TPDFObject*> filters = ResolvedItems(filter);
  std::vector<TPDFObject*> parms = ResolvedItems(parm);
  parms.resize(std::max(parms.size(), filters.size()), nullptr);
  std::string codec;
  const TPDFDictionary* codecParms = nullptr;
  for (size_t i = 0; i < filters.size(); ++i) {
    const std::string name = NameOf(filters[i]);
    const auto* parameters = As<TPDFDictionary>(parms[i]);
    const TPDFPredictorParams predictor = ReadPredictorParams(parameters);
    if (name == "FlateDecode" || name == "Fl") {
      Data = DecompressString(Data);
      if (HasPredictor(predictor)) Data = UndoPredictor(Data, predictor);
    } else if (name == "LZWDecode" || name == "LZW") {
      TPDFLZWDecompressor lzw;
      lzw.EarlyChange = predictor.EarlyChange == 1;
      Data = lzw.Decode(Data, predictor);
    } else if (name == "RunLengthDecode" || name == "RL") {
      Data = DecodeRunLength(Data, kMaxDecodedStreamSize);
    } else if (name == "ASCIIHexDecode" || name == "AHx") {
      Data = ASCIIHexDecodeString(Data);
    } else if (name == "ASCII85Decode" || name == "A85") {
      Data = ASCII85DecodeString(Data);
    } else if (name == "DCTDecode" || name == "DCT" || name == "CCITTFaxDecode" || name == "CCF" ||
               name == "JBIG2Decode" || name == "JPXDecode") {
      codec = name;
      codecParms = parameters;
    }
  }
  DecodeSamples(codec, codecParms);
}

std::vector<TPDFObject*> TPDFImageDecoder::ResolvedItems(TPDFObject* value) {
  std::vector<TPDFObject*> items;
  if (auto* array = As<TPDFArray>(value)) {
    for (int32_t i = 0; i < array->Count(); ++i) items.push_back(Resolve(array->GetItem(i)));
  } else if (value) {
    items.push_back(value);
  }
  return items;
}

void TPDFImageDecoder::DecodeSamples(const std::string& codec, const TPDFDictionary* codecParms) {
  if (codec.empty()) {
    if (fMaskStep > 1) ThinMaskSamples();
    UnpackPixels();
  } else if (codec == "DCTDecode" || codec == "DCT") {
    DecodeDCT();
  } else if (codec == "CCITTFaxDecode" || codec == "CCF") {
    DecodeCCITT(codecParms);
  } else if (codec == "JPXDecode") {
    DecodeJPX();
  }
  // JBIG2 data is not decoded: the image stays undrawn.
}

int32_t TPDFImageDecoder::JpegScale(int32_t width, int32_t height) const {
  const auto side = [](int32_t length, int32_t scale) {
    return (uint64_t(std::max(0, length)) + (uint64_t{1} << scale) - 1) >> scale;
  };
  int32_t scale = 0;
  while (scale <= 3 && !DrawableSize(side(width, scale), side(height, scale))) ++scale;
  if (scale > 3) return -1;
  if (scale == 0 || !(PlacedPixelWidth > 0) || !(PlacedPixelHeight > 0)) return scale;
  while (scale < 3 && double(side(width, scale + 1)) >= PlacedPixelWidth &&
         double(side(height, scale + 1)) >= PlacedPixelHeight)
    ++scale;
  return scale;
}

void TPDFImageDecoder::DecodeDCT() {
  if (Width == 0 || Height == 0) return;
  std::string_view bytes = Data;
  if (bytes.starts_with("\n\xFF\xD8")) bytes.remove_prefix(1);
  TPDFJPEGImage jpeg;
  // A CMYK JPEG with its own profile converts through it.
  const std::unique_ptr<TPDFColorManager> profiled =
      ColorSpaceName == "DeviceCMYK" && !ICCProfile.empty() ? TPDFProfileColorManager::Create(ICCProfile, *fColorManager)
                                                            : nullptr;
  jpeg.SetColorManager(profiled ? profiled.get() : fColorManager);
  if (ColorSpaceName == "DeviceCMYK" && (DecodeText.empty() || DecodeText == "[ 0 1 0 1 0 1 0 1 ]"))
    jpeg.EnableCMYKInversion();
  if (!jpeg.LoadFromString(bytes)) return;
  // The codec's header, not the dictionary, says what libjpeg allocates. A
  // header too large to decode whole is taken at its word only where the
  // dictionary says the same: otherwise it is a lie, not a large picture.
  const int32_t scale = JpegScale(jpeg.Width(), jpeg.Height());
  if (scale != 0 && (jpeg.Width() != Width || jpeg.Height() != Height)) {
    Refusal = "its JPEG header says " + std::to_string(jpeg.Width()) + " x " + std::to_string(jpeg.Height()) +
              " pixels, more than can be drawn whole and not what its dictionary says";
    return;
  }
  if (scale < 0) {
    Refusal = "a JPEG of " + std::to_string(jpeg.Width()) + " x " + std::to_string(jpeg.Height()) +
              " pixels is too large to draw even at an eighth";
    return;
  }
  jpeg.Scale = static_cast<uint8_t>(scale);
  TPDFRaster raster = jpeg.TakeBitmap();
  if (raster.Empty() || !raster.ConvertTo24()) return;
  // A whole JPEG of another size than the dictionary's is brought to that
  // size; a scaled one keeps its own, drawing fits it to the placement.
  if (scale == 0 && (raster.Width() != Width || raster.Height() != Height) &&
      DrawableSize(uint64_t(Width), uint64_t(Height)))
    raster = raster.Stretch(Width, Height);
  if (raster.Empty()) return;
  Bitmap = std::move(raster);
  Decoded = true;
  // A CMYK JPEG's Decode array chose the inversion above.
  if (ColorSpaceName == "DeviceGray" || ColorSpaceName == "DeviceRGB") ApplyDecodeToRaster();
  if (!ICCProfile.empty() && ColorSpaceName != "DeviceCMYK") DrawBitmapAsPNG();
}

void TPDFImageDecoder::DecodeJPX() {
  if (DeclaredJPXPixels(Data) > kMaxDecodedPixels) {
    Refusal = "its JPEG 2000 header promises more pixels than an image may have";
    return;
  }
  TJpeg2000Bitmap jpx;
  // An indexed image's samples are its indices, looked up below.
  jpx.RawSamples = ColorSpaceName == "Indexed";
  if (!jpx.LoadFromString(Data)) return;
  TPDFRaster raster = std::move(jpx.Raster());
  if (raster.Empty() || uint64_t(raster.Width()) * uint64_t(raster.Height()) > kMaxDecodedPixels) return;
  Width = raster.Width();
  Height = raster.Height();
  // The PDF's colour space, when it gives one, says what the samples mean:
  // indices, ICC-based colours, inks. They go the way plain samples go.
  std::string samples = PdfColourSamples(raster);
  if (!samples.empty()) {
    Data = std::move(samples);
    BitsPerComponent = 8;
    DecodeText.clear();
    UnpackPixels();
    return;
  }
  if (!raster.ConvertTo24()) return;
  Bitmap = std::move(raster);
  Decoded = true;
}

std::string TPDFImageDecoder::PdfColourSamples(const TPDFRaster& raster) const {
  const bool indexed = ColorSpaceName == "Indexed";
  const bool profiled = !ICCProfile.empty() && !indexed;
  const bool inks = ColorSpaceName == "DeviceCMYK";
  if (!indexed && !profiled && !inks) return {};
  // The raster's bytes of each component, in the colour space's order
  // (the raster keeps red, green, blue as blue, green, red).
  std::vector<int32_t> bytes;
  if ((indexed || ColorSpaceName == "DeviceGray") && raster.BitsPerPixel() == 8) bytes = {0};
  else if (ColorSpaceName == "DeviceRGB" && raster.BitsPerPixel() == 24) bytes = {2, 1, 0};
  else if (inks && raster.BitsPerPixel() == 32) bytes = {2, 1, 0, 3};
  else return {};
  const size_t step = size_t(raster.BitsPerPixel() / 8);
  std::string samples;
  samples.reserve(size_t(raster.Width()) * size_t(raster.Height()) * bytes.size());
  for (int32_t y = 0; y < raster.Height(); ++y) {
    const uint8_t* pixel = raster.ScanLine(y);
    for (int32_t x = 0; x < raster.Width(); ++x, pixel += step)
      for (const int32_t at : bytes) samples += static_cast<char>(pixel[at]);
  }
  return samples;
}

void TPDFImageDecoder::DecodeCCITT(const TPDFDictionary* parms) {
  TCCITTParams params;
  params.K = parms ? IntegerOf(Resolve(parms->GetValue("K")), 0) : 0;
  const auto* align = parms ? As<TPDFBoolean>(Resolve(parms->GetValue("EncodedByteAlign"))) : nullptr;
  const auto* blackIs1 = parms ? As<TPDFBoolean>(Resolve(parms->GetValue("BlackIs1"))) : nullptr;
  params.Columns = parms ? IntegerOf(Resolve(parms->GetValue("Columns")), 1728) : 1728;
  params.Rows = Height;
  params.EncodedByteAlign = align && align->GetValue();
  const int32_t columns = params.Columns;
  if (Width == 0 || Height == 0 || columns <= 0 || uint64_t(columns) * uint64_t(Height) > kMaxDecodedPixels ||
      !TPDFRaster::SizeFits(columns, Height, 1))
    return;
  if (KeepFaxData) KeepFaxAsTIFF(params);
  // The fax decoder reads the data itself, so byte-aligned lines of every
  // mode decode.
  TPDFRaster raster = zarvel::DecodeCCITT(Data, params);
  if (raster.Empty()) return;
  TakeFaxRaster(std::move(raster), blackIs1 && blackIs1->GetValue());
}

// The fax decoder's rows, where black is a 1 bit, as an image's samples:
// a black pixel is 0 unless BlackIs1 says it is 1.
std::string TPDFImageDecoder::FaxSamples(const TPDFRaster& raster, bool blackIs1) {
  const size_t rowLength = (size_t(raster.Width()) + 7) / 8;
  std::string samples(rowLength * size_t(raster.Height()), '\0');
  for (int32_t row = 0; row < raster.Height(); ++row) {
    const uint8_t* in = raster.ScanLine(row);
    char* out = samples.data() + size_t(row) * rowLength;
    for (size_t i = 0; i < rowLength; ++i) out[i] = static_cast<char>(blackIs1 ? in[i] : ~in[i]);
  }
  return samples;
}

// Extraction hands the fax on as a TIFF; a TIFF cannot say that the lines
// are byte-aligned, so such Group 4 data stands as blank rows.
void TPDFImageDecoder::KeepFaxAsTIFF(const TCCITTParams& params) {
  TPDFTIFFMaker maker;
  maker.Mode = params.K < 0 ? TPDFTIFFMaker::kModeGroup4 : params.K == 0 ? TPDFTIFFMaker::kModeGroup3OneD
                                                                         : TPDFTIFFMaker::kModeGroup3TwoD;
  maker.EncodedByteAlign = params.EncodedByteAlign;
  maker.Height = static_cast<uint32_t>(Height);
  maker.Width = static_cast<uint32_t>(params.Columns);
  maker.Data =
      maker.Mode == TPDFTIFFMaker::kModeGroup4 && maker.EncodedByteAlign ? MakeAllOnesBits(0, Height) : Data;
  if (DisplayWidth > 0 && DisplayHeight > 0) {
    maker.XResolution = static_cast<uint32_t>(std::clamp(std::nearbyint(Width / DisplayWidth), 1.0, 1e6));
    maker.YResolution = static_cast<uint32_t>(std::clamp(std::nearbyint(Height / DisplayHeight), 1.0, 1e6));
  }
  maker.SaveToStream(EncodedData);
  EncodedKind = 3;
}

void TPDFImageDecoder::TakeFaxRaster(TPDFRaster raster, bool blackIs1) {
  if (MaskKind != 1) {
    // The fax lines are the image's samples, coloured as plain 1-bit
    // samples are: through the Decode array and the colour space.
    Data = FaxSamples(raster, blackIs1);
    Width = raster.Width();
    Height = raster.Height();
    BitsPerComponent = 1;
    raster.Clear();
    UnpackPixels();
    return;
  }
  // A stencil: the fax is the mask, the image is the fill colour. Both stay
  // 1 bit a pixel, a page-sized fax stencil being the largest image there
  // is: white mask pixels are opaque, and both colours of the image are the
  // fill colour. Black pixels paint, so the palette that shows them black
  // is swapped to make them opaque, unless BlackIs1 or Decode [1 0], not
  // both, turns the stencil over.
  const bool whitePaints = blackIs1 != DecodeText.starts_with("[ 1 0");
  if (!whitePaints && raster.BitsPerPixel() == 1 && raster.Palette().size() >= 2)
    std::swap(raster.Palette()[0], raster.Palette()[1]);
  Decoded = true;
  MaskBitmap = std::make_unique<TPDFRaster>(std::move(raster));
  MaskDecodeText.clear();
  DecodeText.clear();
  FillStencilImage(MaskBitmap->Width(), MaskBitmap->Height());
}

void TPDFImageDecoder::FillStencilImage(int32_t width, int32_t height) {
  const TRasterColor fill{static_cast<uint8_t>(FillColor & 0xFF), static_cast<uint8_t>(FillColor >> 8 & 0xFF),
                          static_cast<uint8_t>(FillColor >> 16 & 0xFF)};
  Bitmap.Resize(width, height, 1);
  Bitmap.Palette() = {fill, fill};
}

std::string TPDFImageDecoder::GetImageDataString() const { return WriteBMP(Bitmap); }

uint32_t TPDFImageDecoder::GetCentrePixel() const {
  const TRasterColor color = Bitmap.PixelColor(Bitmap.Width() / 2, Bitmap.Height() / 2);
  return uint32_t{color.Red} | uint32_t{color.Green} << 8 | uint32_t{color.Blue} << 16;
}

std::string TPDFImageDecoder::GetGraphicString() const { return GetImageDataString(); }

}  // namespace zarvel
