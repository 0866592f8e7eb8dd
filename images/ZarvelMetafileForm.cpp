// The metafile form writer and the image XObjects of blit records.
#include "images/ZarvelMetafileForm.h"

#include <cmath>

#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelWmfToEmf.h"

namespace zarvel {

namespace {

// A raster narrower or shorter than this many pixels is never JPEG-encoded in AddBitmap.
constexpr int32_t kSmallestJPEG = 16;

// Packs the raster row by row from y = 0, three bytes per pixel in red, green, blue order,
// matching the 8-bit DeviceRGB dictionary AddBitmap writes; a 2 by 1 raster gives 6 bytes.
std::string RGBSamples(const TPDFRaster& raster) {
  std::string samples;
  samples.reserve(static_cast<size_t>(raster.Width()) * static_cast<size_t>(raster.Height()) * 3);
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor c = raster.PixelColor(x, y);
      samples += static_cast<char>(c.Red);
      samples += static_cast<char>(c.Green);
      samples += static_cast<char>(c.Blue);
    }
  return samples;
}

// The EMF frame (0.01 mm) at 96 dpi.
int32_t FrameToPixels(int64_t from, int64_t to) {
  // The absolute difference means reversed bounds give the same size. A frame 0 to 21000 (210 mm)
  // gives 21000 * 96 / 2540 = 793.7, rounded to 794; below one pixel the result is 0, and it is
  // capped at a million.
  const double pixels = std::round(std::fabs(static_cast<double>(to - from)) * 96 / 2540);
  return pixels < 1 ? 0 : pixels > 1e6 ? 1000000 : static_cast<int32_t>(pixels);
}

}  // namespace

TPDFIndRef* TMetafileXObjects::Register(TPDFObject* object) {
  // Without the store's number callback nothing can be referenced, so callers get null and drop
  // the object.
  if (!fStore.OnGetObjectNumber) return nullptr;
  int32_t number = 0, generation = 0;
  fStore.OnGetObjectNumber(object, number, generation);
  return fStore.NewIndRef(number, generation);
}

std::string TMetafileXObjects::AddBitmap(const TMetafileBitmap& bitmap) {
  const TPDFRaster& raster = *bitmap.Raster;
  if (raster.Empty()) return {};
  TPDFStream* stream = nullptr;
  // JPEG shares colour between neighbouring pixels: a bitmap smaller than
  // two blocks either way would come out in mixed colours, so it keeps its
  // samples.
  const bool tiny = raster.Width() < kSmallestJPEG || raster.Height() < kSmallestJPEG;
  // A colour key is matched against exact sample values, which JPEG's lossy colours would miss, so
  // keyed bitmaps stay raw like lossless and tiny ones.
  if (bitmap.Lossless || bitmap.ColorKey || tiny) {
    stream = fStore.NewStream(RGBSamples(raster), true);
  } else {
    TPDFJPEGImage jpeg;
    jpeg.Assign(raster);
    std::string data = jpeg.SaveToString();
    // An empty encoding yields no image, and the empty name tells the caller so.
    if (data.empty()) return {};
    stream = fStore.NewStreamWith(fStore.NewDictionary(), {});
    stream->SetRawData(std::move(data));  // sets /Length too
    stream->Dictionary()->SetValue("Filter", fStore.NewName("DCTDecode"));
  }
  TPDFDictionary* d = stream->Dictionary();
  d->SetValue("Type", fStore.NewName("XObject"));
  d->SetValue("Subtype", fStore.NewName("Image"));
  d->SetValue("Width", fStore.NewNumeric(raster.Width()));
  d->SetValue("Height", fStore.NewNumeric(raster.Height()));
  d->SetValue("ColorSpace", fStore.NewName("DeviceRGB"));
  d->SetValue("BitsPerComponent", fStore.NewNumeric(8));
  if (bitmap.ColorKey) {
    std::vector<int32_t> key;
    // Key components arrive in 0..1 and are scaled to the 0..255 sample range, so 0.5 becomes
    // lround(127.5) = 128.
    for (double v : *bitmap.ColorKey) key.push_back(static_cast<int32_t>(std::lround(v * 255)));
    d->SetValue("Mask", fStore.NewIntegerArray(key));
  }
  // The mask becomes an 8-bit grey soft mask from the mean of each pixel's channels, so (255, 0,
  // 0) gives 85; it is attached only when it gets a reference.
  if (bitmap.Mask != nullptr && !bitmap.Mask->Empty()) {
    const TPDFRaster& mask = *bitmap.Mask;
    std::string grey;
    for (int32_t y = 0; y < mask.Height(); ++y)
      for (int32_t x = 0; x < mask.Width(); ++x) {
        const TRasterColor c = mask.PixelColor(x, y);
        grey += static_cast<char>((c.Red + c.Green + c.Blue) / 3);
      }
    TPDFStream* soft = fStore.NewStream(grey, true);
    TPDFDictionary* s = soft->Dictionary();
    s->SetValue("Type", fStore.NewName("XObject"));
    s->SetValue("Subtype", fStore.NewName("Image"));
    s->SetValue("Width", fStore.NewNumeric(mask.Width()));
    s->SetValue("Height", fStore.NewNumeric(mask.Height()));
    s->SetValue("ColorSpace", fStore.NewName("DeviceGray"));
    s->SetValue("BitsPerComponent", fStore.NewNumeric(8));
    if (TPDFIndRef* ref = Register(soft)) d->SetValue("SMask", ref);
  }
  TPDFIndRef* ref = Register(stream);
  if (ref == nullptr) return {};
  // The returned name is how drawing content refers to the image; the list pairs it with the
  // reference so WriteMetafileForm can hand both on in form.Images.
  Images.push_back({"ZarvelI" + NewUniqueId(), ref});
  return Images.back().Name;
}

// Returns 5 for a placeable WMF, 6 for EMF and 0 for anything else, testing WMF first.
int32_t MetafileFormat(std::string_view bytes) {
  if (IsPlaceableWmf(bytes)) return 5;
  if (IsEmfData(bytes)) return 6;
  return 0;
}

bool WriteMetafileForm(TPDFStructure& store, std::string_view bytes, TMetafileForm& form) {
  std::string translated;
  std::string_view emf = bytes;
  // WMF input is translated to EMF and played with character advances off; native EMF keeps them
  // on.
  uint8_t advances = 1;
  switch (MetafileFormat(bytes)) {
    case 5: {
      std::optional<TWmfTranslation> wmf = TranslateWmfToEmf(bytes);
      if (!wmf) return false;
      translated = std::move(wmf->Emf);
      // The view points into `translated`, which lives until the function returns, so it stays
      // valid through Play.
      emf = translated;
      form.Width = wmf->Width;
      form.Height = wmf->Height;
      form.Log = std::move(wmf->Log);
      advances = 0;
      break;
    }
    case 6: {
      // The EMF frame rectangle sits at 24 (left), 28 (top), 32 (right) and 36 (bottom).
      const TEmfRecord header(bytes.substr(0, 100));
      form.Width = FrameToPixels(header.I32(24), header.I32(32));
      form.Height = FrameToPixels(header.I32(28), header.I32(36));
      break;
    }
    default: return false;
  }
  TMetafileXObjects images(store);
  TPDFMetafile converter(store, form.Lists, &images);
  converter.UseCharacterAdvances = advances;
  const std::string content = converter.Play(emf);
  form.Images = std::move(images.Images);
  for (const std::string& line : converter.UnsupportedRecords()) form.Log.push_back(line);

  TPDFStream* stream = store.NewStream(content, true);
  TPDFDictionary* d = stream->Dictionary();
  d->SetValue("Type", store.NewName("XObject"));
  d->SetValue("Subtype", store.NewName("Form"));
  d->SetValue("FormType", store.NewNumeric(1));
  // The content lies in a 1000-unit square that the matrix maps onto the unit square.
  const int32_t box[] = {0, 0, 1000, 1000};
  d->SetValue("BBox", store.NewIntegerArray(box));
  const double matrix[] = {0.001, 0, 0, 0.001, 0, 0};
  d->SetValue("Matrix", store.NewNumberArray(matrix));
  // The stream already exists, but without an object number the form cannot be referenced, so this
  // counts as failure.
  if (!store.OnGetObjectNumber) return false;
  int32_t number = 0, generation = 0;
  store.OnGetObjectNumber(stream, number, generation);
  form.Reference = store.NewIndRef(number, generation);
  form.Dictionary = d;
  return true;
}

}  // namespace zarvel
