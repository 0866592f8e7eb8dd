// The library's JPEG graphic: the bytes of one JPEG image and the raster
// they decode to, converted both ways through libjpeg(-turbo).
//
// Decoding serves the renderer (DCTDecode streams, CMYK included);
// encoding serves the page writers and the metafile converter. Failures are
// results: a null raster, empty bytes, false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "images/ZarvelColorManager.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

// The JPEG bytes and the header values read from them; immutable once made,
// so several images may share one.
struct TJPEGData {
  std::string Data;
  // True once bytes were loaded or compressed, even zero bytes.
  bool HasData = false;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Grayscale = false;
};

enum class TJPEGPixelFormat : uint8_t { Bits24 = 0, Bits8 = 1 };
enum class TJPEGPerformance : uint8_t { BestQuality = 0, BestSpeed = 1 };
enum class TJPEGProgressStage : uint8_t { Starting, Running, Ending };

struct TJPEGProgress {
  TJPEGProgressStage Stage = TJPEGProgressStage::Starting;
  int32_t Percent = 0;
  // While decoding: the rows [Top, Bottom) changed since the last report.
  int32_t Top = 0;
  int32_t Bottom = 0;
  // At least four rows changed: worth showing.
  bool RedrawNow = false;
};

// Answers false to abandon the work quietly: a decode keeps the rows it has,
// an encode ends with empty JPEG data. Exceptions it throws are taken as false.
using TJPEGProgressHandler = std::function<bool(const TJPEGProgress&)>;

class TPDFJPEGImage {
public:
  // Progressive files with more scans than this are refused: thousands of
  // tiny scans make libjpeg spend minutes on a file of a few kilobytes.
  static constexpr int32_t kMaxScans = 500;
  // libjpeg's own working memory (coefficient buffers of progressive files,
  // quantization tables), apart from the raster.
  static constexpr long kMaxCodecMemory = 512L << 20;

  TPDFJPEGImage();

  bool Smoothing = true;
  bool GrayscaleOutput = false;
  // There is no screen to ask: 24 bits unless a caller wants 8.
  TJPEGPixelFormat PixelFormat = TJPEGPixelFormat::Bits24;
  uint8_t Quality = 90;  // 1 to 100
  TJPEGPerformance Performance = TJPEGPerformance::BestQuality;
  uint8_t Scale = 0;  // output divided by 2^Scale, 0 to 3

  // Reads the JPEG file; false when its header cannot be read (the bytes
  // are kept, the header values stay 0).
  bool LoadFromString(std::string_view bytes);
  // The JPEG bytes, compressing an assigned raster first when needed.
  std::string SaveToString();
  // The property form: a 32-bit little-endian byte count, then the bytes.
  std::string WriteData();
  bool ReadData(std::string_view stream);

  // Shares the other image's bytes and copies its decoded raster.
  void Assign(const TPDFJPEGImage& source);
  // Drops the bytes; the raster is compressed when the bytes are asked for.
  void Assign(const TPDFRaster& raster);
  void Assign(TPDFRaster&& raster);

  // The decoded raster (8 bits with a palette, or 24 bits), decoded once and
  // kept; null when the bytes do not decode.
  const TPDFRaster* GetBitmap();
  // The decoded raster handed over rather than copied (a page-sized scan is
  // tens of megabytes); the image keeps none and would decode again. Empty
  // when the bytes do not decode.
  TPDFRaster TakeBitmap();
  bool Equals(const TPDFJPEGImage& other) const;
  bool Empty() const;
  int32_t Width() const;
  int32_t Height() const;
  bool ProgressiveEncoding() const { return fProgressive; }
  bool Grayscale() const { return fImage->Grayscale; }
  bool UseStoredCMYK() const { return fUseStoredCMYK; }

  // Adobe's writers store CMYK inverted, so by default a stored byte b is
  // read as the ink 1 - b / 255. The renderer calls this for DeviceCMYK
  // images with the default Decode array, whose bytes are the inks as they
  // stand; it decodes once more, the first time only.
  void EnableCMYKInversion();
  // Borrows the caller's manager (it must outlive this image); null is ignored.
  void SetColorManager(TPDFColorManager* manager);
  const TPDFColorManager& ColorManager() const { return *fColorManager; }

  void SetProgressHandler(TJPEGProgressHandler handler) { fProgressHandler = std::move(handler); }
  // The least time between two running reports; 500 ms unless a caller
  // (a test) wants every report.
  void SetProgressInterval(int32_t milliseconds) { fProgressIntervalMs = milliseconds; }

  // Called by the codec wrappers; not for callers.
  bool ReportProgress(const TJPEGProgress& progress);
  int32_t ProgressIntervalMs() const { return fProgressIntervalMs; }

private:
  bool Decode();
  bool Compress();
  void ConvertCMYK(TPDFRaster& raster) const;

  std::shared_ptr<const TJPEGData> fImage;
  std::unique_ptr<TPDFRaster> fBitmap;
  bool fProgressive = false;
  bool fUseStoredCMYK = false;
  std::unique_ptr<TPDFColorManager> fOwnManager;
  TPDFColorManager* fColorManager = nullptr;
  TJPEGProgressHandler fProgressHandler;
  int32_t fProgressIntervalMs = 500;
};

}  // namespace zarvel
