/*
 * Loads JPEG 2000 data, either a JP2 file or a bare codestream, from memory through OpenJPEG into
 * a TPDFRaster, and saves a raster back as a JP2 file. Loading detects the format, reads the JP2
 * channel definitions and mends them where needed, then feeds OpenJPEG through in-memory stream
 * callbacks. It checks the header sizes before decoding allocates, copies each used component into
 * its pixel byte, and converts sYCC to RGB. Saving turns the raster into an 8-bit opj_image_t,
 * encodes a J2K codestream into a growing string and wraps it with WrapCodestreamAsJp2. Each
 * public call resets fLastError, and Fail records the reason.
 */
#include "images/ZarvelJpeg2000Bitmap.h"

#include <openjpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace zarvel {

namespace {

// ---- OpenJPEG objects and memory streams ----

struct TCodecDeleter {
  // unique_ptr calls its deleter only for a non-null pointer, so each destroy function here
  // receives a live object.
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct TStreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct TImageDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using TCodec = std::unique_ptr<opj_codec_t, TCodecDeleter>;
using TStream = std::unique_ptr<opj_stream_t, TStreamDeleter>;
using TImage = std::unique_ptr<opj_image_t, TImageDeleter>;

// Discards OpenJPEG messages; failures still come back as false results.
void Quiet(const char*, void*) {}

// A null codec passes through unchanged, so the caller's null check reports it.
TCodec QuietCodec(opj_codec_t* codec) {
  if (codec) {
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
  }
  return TCodec(codec);
}

// Position is the next byte to read. Furthest is the highest position any read reached, with skips
// and seeks not counting, and becomes fConsumed.
struct TMemoryReader {
  std::string_view Data;
  size_t Position = 0;
  size_t Furthest = 0;
};

OPJ_SIZE_T ReadMemory(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* reader = static_cast<TMemoryReader*>(user);
  // (OPJ_SIZE_T)-1 is how the read callback tells OpenJPEG the stream has ended. Otherwise a short
  // read returns what is left, e.g. 100 bytes for a request of 4096.
  if (reader->Position >= reader->Data.size()) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = std::min<size_t>(count, reader->Data.size() - reader->Position);
  std::memcpy(buffer, reader->Data.data() + reader->Position, n);
  reader->Position += n;
  reader->Furthest = std::max(reader->Furthest, reader->Position);
  return n;
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T count, void* user) {
  auto* reader = static_cast<TMemoryReader*>(user);
  const auto size = static_cast<OPJ_OFF_T>(reader->Data.size());
  const auto from = static_cast<OPJ_OFF_T>(reader->Position);
  // A skip moves only as far as the data allows: from 90 of 100, a skip of 50 moves to 100 and
  // returns 10. A skip that cannot move at all fails.
  const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + count, 0, size);
  if (to == from && count != 0) return -1;
  reader->Position = static_cast<size_t>(to);
  return to - from;
}

OPJ_BOOL SeekMemory(OPJ_OFF_T position, void* user) {
  auto* reader = static_cast<TMemoryReader*>(user);
  // Seeking to exactly the end is allowed.
  if (position < 0 || static_cast<uint64_t>(position) > reader->Data.size()) return OPJ_FALSE;
  reader->Position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

// The stream keeps a pointer to `reader` and has no free function, so `reader` must outlive it.
// LoadFromString declares the reader before the stream, so the reader is destroyed last.
TStream ReadingStream(TMemoryReader& reader) {
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (!stream) return nullptr;
  opj_stream_set_user_data(stream, &reader, nullptr);
  opj_stream_set_user_data_length(stream, reader.Data.size());
  opj_stream_set_read_function(stream, ReadMemory);
  opj_stream_set_skip_function(stream, SkipMemory);
  opj_stream_set_seek_function(stream, SeekMemory);
  return TStream(stream);
}

// Data grows as bytes are written, and seeks can move Position back so that earlier bytes are
// overwritten.
struct TMemoryWriter {
  std::string Data;
  size_t Position = 0;
};

OPJ_SIZE_T WriteMemory(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* writer = static_cast<TMemoryWriter*>(user);
  try {
    // An allocation failure becomes OpenJPEG's error value instead of an exception crossing the C
    // library.
    if (writer->Data.size() < writer->Position + count) writer->Data.resize(writer->Position + count);
  } catch (...) {
    return static_cast<OPJ_SIZE_T>(-1);
  }
  std::memcpy(writer->Data.data() + writer->Position, buffer, count);
  writer->Position += count;
  return count;
}

OPJ_OFF_T SkipWriting(OPJ_OFF_T count, void* user) {
  auto* writer = static_cast<TMemoryWriter*>(user);
  const auto to = static_cast<OPJ_OFF_T>(writer->Position) + count;
  // Skips stay within bytes already written; skipping never appends.
  if (to < 0 || static_cast<uint64_t>(to) > writer->Data.size()) return -1;
  writer->Position = static_cast<size_t>(to);
  return count;
}

OPJ_BOOL SeekWriting(OPJ_OFF_T position, void* user) {
  auto* writer = static_cast<TMemoryWriter*>(user);
  if (position < 0 || static_cast<uint64_t>(position) > writer->Data.size()) return OPJ_FALSE;
  writer->Position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

// OPJ_FALSE makes this an output stream. As with reading, `writer` must outlive it.
TStream WritingStream(TMemoryWriter& writer) {
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  if (!stream) return nullptr;
  opj_stream_set_user_data(stream, &writer, nullptr);
  opj_stream_set_write_function(stream, WriteMemory);
  opj_stream_set_skip_function(stream, SkipWriting);
  opj_stream_set_seek_function(stream, SeekWriting);
  return TStream(stream);
}

// ---- Checks before decoding ----

uint32_t CeilDiv(uint32_t value, uint32_t divisor) {
  // The sum is taken in 64 bits so that values near 2^32 do not wrap; CeilDiv(10, 3) is 4. The
  // divisor must be nonzero.
  return static_cast<uint32_t>((uint64_t{value} + divisor - 1) / divisor);
}

// One, two, or five and more components all give 8 bits, because only the first component is used
// then.
int32_t BitsPerPixelFor(uint32_t components) {
  if (components == 3) return 24;
  if (components == 4) return 32;
  return 8;
}

// A component must cover the image area as its subsampling says, with a
// precision whose samples fit 32-bit values.
bool ComponentFits(const opj_image_t& image, const opj_image_comp_t& comp) {
  // The zero-step test must come first, because CeilDiv below divides by these steps.
  if (comp.dx == 0 || comp.dy == 0 || comp.dx > 255 || comp.dy > 255) return false;
  if (comp.prec < 1 || comp.prec > 31) return false;
  // Example: with image x0 1, x1 10 and dx 2, w must be 5 - 1 = 4 and x0 must be 1.
  return comp.w == CeilDiv(image.x1, comp.dx) - CeilDiv(image.x0, comp.dx) &&
         comp.h == CeilDiv(image.y1, comp.dy) - CeilDiv(image.y0, comp.dy) &&
         comp.x0 == CeilDiv(image.x0, comp.dx) && comp.y0 == CeilDiv(image.y0, comp.dy);
}

// Everything OpenJPEG and the raster will allocate, before any of it is.
bool HeaderFits(const opj_image_t& image) {
  // Runs on the header image, before opj_decode allocates the sample buffers.
  if (image.numcomps == 0 || !image.comps || image.x1 <= image.x0 || image.y1 <= image.y0) return false;
  const uint32_t width = image.x1 - image.x0;
  const uint32_t height = image.y1 - image.y0;
  if (!TPDFRaster::SizeFits(width, height, BitsPerPixelFor(image.numcomps))) return false;
  // The budget counts every component, used or not, at four bytes per sample, and fails as soon as
  // the running total passes the cap.
  uint64_t sampleBytes = 0;
  for (uint32_t i = 0; i < image.numcomps; ++i) {
    const opj_image_comp_t& comp = image.comps[i];
    if (!ComponentFits(image, comp)) return false;
    sampleBytes += uint64_t{comp.w} * comp.h * sizeof(OPJ_INT32);
    if (sampleBytes > TJpeg2000Bitmap::kMaxSampleBytes) return false;
  }
  return true;
}

// The same checks on the decoded image, whose components must now hold data.
bool DecodedFits(const opj_image_t& image, uint32_t used) {
  // Runs the same checks on the decoded image; only the `used` components that are copied into the
  // raster must have a data buffer.
  if (!HeaderFits(image)) return false;
  for (uint32_t i = 0; i < used; ++i) {
    if (!image.comps[i].data) return false;
  }
  return true;
}

// ---- Channels ----

TJp2ColourSpace ColourSpaceOf(const opj_image_t& image) {
  // Any other space, unknown included, gives Other, for which ColourChannelType yields
  // Unspecified.
  switch (image.color_space) {
    case OPJ_CLRSPC_SRGB: return TJp2ColourSpace::SRGB;
    case OPJ_CLRSPC_GRAY: return TJp2ColourSpace::Greyscale;
    case OPJ_CLRSPC_SYCC: return TJp2ColourSpace::SYCC;
    default: return TJp2ColourSpace::Other;
  }
}

// OpenJPEG has moved colour channel k to index k - 1 of its association and
// marked opacity in `alpha`; the types follow from that and the cdef entries.
std::vector<TJpeg2000ChannelType> ChannelTypesOf(const opj_image_t& image, const TJp2ChannelInfo& channels) {
  std::vector<TJpeg2000ChannelType> types(image.numcomps, TJpeg2000ChannelType::Unspecified);
  // Without a cdef every component is Unspecified, and PixelByteFor places them by index.
  if (!channels.HasDefinitions) return types;
  for (uint32_t i = 0; i < image.numcomps; ++i) {
    // Only alpha value 1 counts as opacity; any other value goes on to the association test.
    if (image.comps[i].alpha == 1) {
      types[i] = TJpeg2000ChannelType::Opacity;
      continue;
    }
    // Component i is a colour channel when some colour entry (type 0) names association i + 1;
    // index 0, for instance, needs association 1, which is Red in sRGB.
    const bool associated = std::any_of(channels.Entries.begin(), channels.Entries.end(), [&](const TJp2ChannelEntry& e) {
      return e.Type == 0 && e.Association == i + 1;
    });
    if (associated) types[i] = ColourChannelType(static_cast<uint16_t>(i + 1), ColourSpaceOf(image));
  }
  return types;
}

// The byte of a B, G, R(, A) pixel that component `index` of `used` fills.
// Components without a definition fill red, green, blue and alpha in order.
int32_t PixelByteFor(TJpeg2000ChannelType type, uint32_t index, uint32_t used, TJp2ColourSpace space) {
  // Fewer than three used components means an 8-bit raster with one byte per pixel.
  if (used < 3) return 0;
  switch (type) {
    case TJpeg2000ChannelType::Red: return 2;
    case TJpeg2000ChannelType::Green: case TJpeg2000ChannelType::Cb: return 1;
    case TJpeg2000ChannelType::Blue: case TJpeg2000ChannelType::Cr: return 0;
    // A 24-bit raster has no alpha byte, so opacity lands on byte 0.
    case TJpeg2000ChannelType::Opacity: return used == 4 ? 3 : 0;
    // In sYCC, luminance goes to byte 2, where ConvertSYCC reads Y; Cb goes to byte 1 and Cr to
    // byte 0.
    case TJpeg2000ChannelType::Luminance: return space == TJp2ColourSpace::SYCC ? 2 : 0;
    // Indices 0, 1 and 2 go to bytes 2, 1 and 0 (red, green, blue); index 3 goes to byte 3.
    case TJpeg2000ChannelType::Unspecified: return index < 3 ? static_cast<int32_t>(2 - index) : 3;
  }
  return 0;
}

// Scales samples of any precision to a byte; raw samples (indices) are
// kept as they are, clamped to a byte. Samples of 24 bits and more times
// 255 need 64 bits.
struct TSampleScale {
  // Offset shifts signed samples so that they start at 0; Maximum is the largest unsigned value
  // the precision holds.
  int64_t Offset = 0;
  int64_t Maximum = 255;
  bool LowByte = false;
  bool Raw = false;

  // A signed 8-bit component gets Offset 128, so stored -128 becomes 0.
  TSampleScale(const opj_image_comp_t& comp, bool raw)
      : Offset(comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0),
        Maximum((int64_t{1} << comp.prec) - 1),
        LowByte(comp.prec == 8),
        Raw(raw) {}

  uint8_t operator()(OPJ_INT32 stored) const {
    const int64_t sample = int64_t{stored} + Offset;
    // Raw samples are indices, so 300 clamps to 255 instead of being scaled.
    if (Raw) return static_cast<uint8_t>(std::clamp<int64_t>(sample, 0, 255));
    // At 8 bits the shifted sample already is the byte.
    if (LowByte) return static_cast<uint8_t>(sample & 0xFF);
    // A 12-bit sample of 2048 gives 2048 * 255 / 4095 = 127 by integer division, and 4095 gives
    // 255.
    return static_cast<uint8_t>(std::clamp<int64_t>(sample * 255 / Maximum, 0, 255));
  }
};

// The sample of a subsampled component that covers raster position `at`
// (0 being the image's origin `origin` on the reference grid): sample i
// covers grid points from (first + i) * step on. Positions before the first
// sample have none (-1): OpenJPEG's own tool and the readers built on it
// leave them at 0.
int64_t SampleAt(int32_t at, uint32_t origin, uint32_t first, uint32_t step, uint32_t count) {
  // Example with origin 1, step 2, first 1: at 0 is grid point 1, whose index 0 is below first, so
  // there is no sample. Positions 1 and 2 give sample 0, and 3 gives sample 1. Indices past the
  // last sample reuse it.
  const uint64_t index = (uint64_t{origin} + uint64_t(at)) / step;
  if (index < first) return -1;
  return static_cast<int64_t>(std::min<uint64_t>(index - first, count - 1));
}

void CopyComponent(const opj_image_t& image, const opj_image_comp_t& comp, int32_t pixelByte, bool raw,
                   TPDFRaster& raster) {
  const TSampleScale scale(comp, raw);
  // The pixel stride in bytes: 1, 3 or 4.
  const size_t step = static_cast<size_t>(raster.BitsPerPixel() / 8);
  if (comp.w == 0 || comp.h == 0) return;
  const bool whole = comp.dx == 1 && comp.dy == 1;
  // Positions without a sample get what a stored 0 maps to, e.g. 128 for a signed 8-bit component.
  const uint8_t none = scale(0);
  for (int32_t y = 0; y < raster.Height(); ++y) {
    const int64_t j = whole ? y : SampleAt(y, image.y0, comp.y0, comp.dy, comp.h);
    // Nothing is written below the component's last row.
    if (j >= int64_t{comp.h}) break;
    uint8_t* out = raster.ScanLine(y) + pixelByte;
    if (j < 0) {
      for (int32_t x = 0; x < raster.Width(); ++x, out += step) *out = none;
      continue;
    }
    // Samples are stored row after row, comp.w to a row.
    const OPJ_INT32* samples = comp.data + size_t(j) * comp.w;
    if (whole) {
      // A full-resolution row copies at most the component's width.
      const int32_t count = std::min<int32_t>(raster.Width(), static_cast<int32_t>(comp.w));
      for (int32_t x = 0; x < count; ++x, out += step) *out = scale(samples[x]);
      continue;
    }
    for (int32_t x = 0; x < raster.Width(); ++x, out += step) {
      const int64_t i = SampleAt(x, image.x0, comp.x0, comp.dx, comp.w);
      *out = i < 0 ? none : scale(samples[i]);
    }
  }
}

// std::nearbyint under the default rounding mode rounds halves to even, so 28.5 becomes 28.
uint8_t ClampedRound(double value) { return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// Example: Y 100, Cb 128, Cr 228 gives R = 100 + 1.402 * 100, rounded to 240; G = 100 - 71.414,
// rounded to 29; and B = 100. A fourth byte is left as it is.
void ConvertSYCC(TPDFRaster& raster) {
  const size_t step = static_cast<size_t>(raster.BitsPerPixel() / 8);
  for (int32_t y = 0; y < raster.Height(); ++y) {
    uint8_t* pixel = raster.ScanLine(y);
    for (int32_t x = 0; x < raster.Width(); ++x, pixel += step) {
      const double luma = pixel[2];
      const double cb = pixel[1] - 128.0;
      const double cr = pixel[0] - 128.0;
      pixel[2] = ClampedRound(luma + 1.402 * cr);
      pixel[1] = ClampedRound(luma - 0.34414 * cb - 0.71414 * cr);
      pixel[0] = ClampedRound(luma + 1.772 * cb);
    }
  }
}

bool FillRaster(const opj_image_t& image, const std::vector<TJpeg2000ChannelType>& types, bool raw,
                TPDFRaster& raster) {
  // Two components, or five and more, copy only the first, into the 8-bit raster that
  // BitsPerPixelFor also picks for that count.
  const uint32_t used = image.numcomps == 3 || image.numcomps == 4 ? image.numcomps : 1;
  if (!raster.Resize(static_cast<int32_t>(image.x1 - image.x0), static_cast<int32_t>(image.y1 - image.y0),
                     BitsPerPixelFor(image.numcomps))) {
    return false;
  }
  const TJp2ColourSpace space = ColourSpaceOf(image);
  for (uint32_t i = 0; i < used; ++i)
    CopyComponent(image, image.comps[i], PixelByteFor(types[i], i, used, space), raw && used == 1, raster);
  // A single component is shown through a grey ramp in which palette entry i is grey level i.
  if (used == 1) {
    auto& palette = raster.Palette();
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = TRasterColor{uint8_t(i), uint8_t(i), uint8_t(i)};
  }
  // Runs only after every component is placed, because it needs each pixel's Y, Cb and Cr
  // together.
  if (space == TJp2ColourSpace::SYCC && used >= 3) ConvertSYCC(raster);
  return true;
}

// ---- Saving ----

// Largest resolution count up to six that the image's smaller side allows.
uint32_t ResolutionsFor(int32_t width, int32_t height) {
  // A side of 20 allows 2, 4, 8 and 16, giving 5; a side of 1 gives 1, and sides of 32 and more
  // give 6.
  const int32_t side = std::min(width, height);
  uint32_t resolutions = 1;
  while (resolutions < 6 && (int64_t{1} << resolutions) <= side) ++resolutions;
  return resolutions;
}

TImage ImageOfRaster(const TPDFRaster& raster, uint32_t components) {
  // Components are 3 or 4, so four slots suffice; each slot describes an unsigned 8-bit plane at
  // full resolution.
  std::array<opj_image_cmptparm_t, 4> params{};
  for (uint32_t i = 0; i < components; ++i) {
    params[i].dx = 1;
    params[i].dy = 1;
    params[i].w = static_cast<OPJ_UINT32>(raster.Width());
    params[i].h = static_cast<OPJ_UINT32>(raster.Height());
    params[i].prec = 8;
    params[i].sgnd = 0;
  }
  TImage image(opj_image_create(components, params.data(), OPJ_CLRSPC_SRGB));
  if (!image) return nullptr;
  image->x1 = static_cast<OPJ_UINT32>(raster.Width());
  image->y1 = static_cast<OPJ_UINT32>(raster.Height());
  // Components R, G, B and A come from pixel bytes 2, 1, 0 and 3. `step` equals the bytes per
  // pixel, because components is 3 for 24 bits and 4 for 32.
  constexpr std::array<size_t, 4> kPixelByte{2, 1, 0, 3};
  const size_t step = components;
  for (uint32_t i = 0; i < components; ++i) {
    OPJ_INT32* samples = image->comps[i].data;
    for (int32_t y = 0; y < raster.Height(); ++y) {
      const uint8_t* in = raster.ScanLine(y) + kPixelByte[i];
      for (int32_t x = 0; x < raster.Width(); ++x, in += step) *samples++ = *in;
    }
  }
  return image;
}

bool EncodeCodestream(opj_image_t& image, const opj_cparameters_t& parameters, std::string& codestream) {
  // A bare J2K codestream; WrapCodestreamAsJp2 adds the JP2 boxes afterwards.
  TCodec codec = QuietCodec(opj_create_compress(OPJ_CODEC_J2K));
  if (!codec) return false;
  // opj_setup_encoder takes a non-const pointer, so it gets a copy.
  opj_cparameters_t copy = parameters;
  if (!opj_setup_encoder(codec.get(), &copy, &image)) return false;
  TMemoryWriter writer;
  TStream stream = WritingStream(writer);
  if (!stream) return false;
  // The three calls run in this order; any failure leaves `codestream` untouched.
  if (!opj_start_compress(codec.get(), &image, stream.get()) || !opj_encode(codec.get(), stream.get()) ||
      !opj_end_compress(codec.get(), stream.get())) {
    return false;
  }
  // The stream still points at `writer`, so it is destroyed before the data is moved out.
  stream.reset();
  codestream = std::move(writer.Data);
  return true;
}

}  // namespace

const char* Jpeg2000ErrorMessage(TJpeg2000Error error) {
  switch (error) {
    case TJpeg2000Error::None: return "";
    case TJpeg2000Error::UnknownFileType: return "Unknown JPEG 2000 file type";
    case TJpeg2000Error::DecodingFailed: return "JPEG 2000 image decoding failed";
    case TJpeg2000Error::CreateImageFailed: return "Failed to create JPEG 2000 image struct for saving";
    case TJpeg2000Error::EncodingFailed: return "JPEG 2000 image encoding failed";
  }
  return "";
}

int32_t DetectJpeg2000Format(std::string_view bytes) {
  // Returns 1 for the JP2 signature box as WrapCodestreamAsJp2 writes it (length 12, type "jP  "),
  // 2 for a bare codestream that starts with the SOC and SIZ markers, and 0 otherwise.
  if (bytes.substr(0, 8) == std::string_view("\x00\x00\x00\x0C\x6A\x50\x20\x20", 8)) return 1;
  if (bytes.substr(0, 4) == std::string_view("\xFF\x4F\xFF\x51", 4)) return 2;
  return 0;
}

// Gives the compression ratio for one layer. The target size is a per-sample budget that grows as
// quality nears 100, plus fixed allowances per component. Example: 100 by 100 with 3 components at
// quality 90 gives spread 25, factor 0.16 and size 4800 + 550 + 284 = 5634, a ratio of about 5.3;
// at quality 100 the ratio falls to about 2.1. Quality above 100 counts as 100.
float Jpeg2000Rate(uint64_t width, uint64_t height, int32_t components, uint8_t quality) {
  const float samples = static_cast<float>(width * height * static_cast<uint64_t>(components));
  const float spread = 115.0f - static_cast<float>(std::min<uint8_t>(quality, 100));
  const float factor = 100.0f / (spread * spread);
  const float size = samples * factor + 550.0f + 142.0f * static_cast<float>(components - 1);
  return samples / size;
}

// Returns false so that callers can end with return Fail(...).
bool TJpeg2000Bitmap::Fail(TJpeg2000Error error) {
  fLastError = error;
  return false;
}

bool TJpeg2000Bitmap::LoadFromString(std::string_view bytes) {
  // Resetting first means a failed load reports its own error and zero consumed bytes. fRaster and
  // fChannelTypes keep whatever an earlier load set.
  fLastError = TJpeg2000Error::None;
  fConsumed = 0;
  const int32_t format = DetectJpeg2000Format(bytes);
  if (format == 0) return Fail(TJpeg2000Error::UnknownFileType);
  // Only JP2 files have a header to read; a bare codestream has no channel definitions.
  const TJp2ChannelInfo channels = format == 1 ? ReadJp2ChannelInfo(bytes) : TJp2ChannelInfo{};
  // `channels` owns Mended and lives until the call ends, so this view stays valid while OpenJPEG
  // reads.
  TMemoryReader reader{channels.Mended.empty() ? bytes : std::string_view(channels.Mended)};
  TCodec codec = QuietCodec(opj_create_decompress(format == 1 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  TStream stream = ReadingStream(reader);
  if (!codec || !stream) return Fail(TJpeg2000Error::DecodingFailed);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // With RawSamples set, OpenJPEG is told to ignore palette, component-mapping and
  // channel-definition boxes, so the samples stay as stored.
  if (RawSamples) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  opj_image_t* header = nullptr;
  if (!opj_setup_decoder(codec.get(), &parameters) || !opj_read_header(stream.get(), codec.get(), &header)) {
    // The header image is not yet owned by a TImage, so it is destroyed here by hand.
    opj_image_destroy(header);
    return Fail(TJpeg2000Error::DecodingFailed);
  }
  TImage image(header);
  // HeaderFits runs before opj_decode, so an oversized image fails before its sample buffers
  // exist.
  if (!HeaderFits(*image) || !opj_decode(codec.get(), stream.get(), image.get()) ||
      !opj_end_decompress(codec.get(), stream.get())) {
    return Fail(TJpeg2000Error::DecodingFailed);
  }
  const uint32_t used = image->numcomps == 3 || image->numcomps == 4 ? image->numcomps : 1;
  if (!DecodedFits(*image, used)) return Fail(TJpeg2000Error::DecodingFailed);
  std::vector<TJpeg2000ChannelType> types = ChannelTypesOf(*image, channels);
  TPDFRaster raster;
  if (!FillRaster(*image, types, RawSamples, raster)) return Fail(TJpeg2000Error::DecodingFailed);
  fRaster = std::move(raster);
  fChannelTypes = std::move(types);
  // The reader may have run over Mended, whose length can differ from the input's, so the count is
  // capped at the input size.
  fConsumed = std::min(reader.Furthest, bytes.size());
  return true;
}

std::string TJpeg2000Bitmap::SaveToString() {
  // Only 24- and 32-bit rasters map directly onto 3 or 4 components. Other depths are converted in
  // a copy, which leaves fRaster as it is.
  fLastError = TJpeg2000Error::None;
  TPDFRaster converted;
  const TPDFRaster* source = &fRaster;
  if (fRaster.BitsPerPixel() != 24 && fRaster.BitsPerPixel() != 32) {
    converted = fRaster;
    if (!converted.ConvertTo24()) {
      Fail(TJpeg2000Error::CreateImageFailed);
      return {};
    }
    source = &converted;
  }
  const uint32_t components = source->BitsPerPixel() == 32 ? 4 : 3;
  // An empty raster yields no image and fails as CreateImageFailed.
  TImage image = source->Empty() ? nullptr : ImageOfRaster(*source, components);
  if (!image) {
    Fail(TJpeg2000Error::CreateImageFailed);
    return {};
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.numresolution = static_cast<int>(ResolutionsFor(source->Width(), source->Height()));
  parameters.tcp_numlayers = 1;
  // cp_disto_alloc makes tcp_rates[0] the compression ratio of the single layer. Lossless passes
  // 0, which sets no rate limit.
  parameters.cp_disto_alloc = 1;
  parameters.tcp_rates[0] = Lossless ? 0.0f : Jpeg2000Rate(static_cast<uint64_t>(source->Width()),
                                                            static_cast<uint64_t>(source->Height()),
                                                            static_cast<int32_t>(components), Quality);
  // tcp_mct 1 asks for the multi-component transform across the first three components.
  parameters.tcp_mct = 1;
  std::string codestream;
  if (!EncodeCodestream(*image, parameters, codestream)) {
    Fail(TJpeg2000Error::EncodingFailed);
    return {};
  }
  // These types follow ImageOfRaster's component order, red, green, blue, then opacity for 32
  // bits; the span takes the first `components` of them.
  constexpr std::array<TJpeg2000ChannelType, 4> kChannels{TJpeg2000ChannelType::Red, TJpeg2000ChannelType::Green,
                                                          TJpeg2000ChannelType::Blue, TJpeg2000ChannelType::Opacity};
  return WrapCodestreamAsJp2(codestream, static_cast<uint32_t>(source->Width()),
                             static_cast<uint32_t>(source->Height()), std::span(kChannels.data(), components));
}

}  // namespace zarvel
