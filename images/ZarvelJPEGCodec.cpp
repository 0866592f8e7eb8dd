/*
 * Wraps libjpeg for three tasks: reading a header, decoding into a TPDFRaster, and encoding a
 * 24-bit raster. Each public function fills a zero-initialised job struct and hands it to a Run
 * function that sets a setjmp point before creating the libjpeg object. libjpeg errors, too many
 * scans, a refused size, and an abandoned progress report all longjmp back to that point. The
 * object is destroyed there and Failed or Abandoned is returned. The progress monitor works out a
 * percent from libjpeg's pass counters, holds reports back until the owner's interval has passed,
 * and forwards them through TPDFJPEGImage::ReportProgress.
 */
#include "images/ZarvelJPEGCodec.h"

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "images/ZarvelJPEG.h"

namespace zarvel {

namespace {

// This is the palette size asked of libjpeg's quantizer. It may return fewer colours, which it
// counts in actual_number_of_colors.
constexpr int32_t kQuantizedColors = 236;

// libjpeg's error manager with the place to jump back to.
struct TJpegErrorRecord {
  // Base must stay the first member, because JpegErrorExit casts libjpeg's error pointer back to
  // the whole record.
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
};

// libjpeg's progress monitor with what the reports need.
struct TJpegProgressRecord {
  // Base must stay first, because JpegProgressMonitor casts libjpeg's progress pointer back to the
  // record.
  jpeg_progress_mgr Base;
  // When Owner is null no reports are sent, but the scan limit is still checked.
  TPDFJPEGImage* Owner;
  bool Started;
  bool Abandoned;
  int32_t LastPercent;
  int64_t LastTimeMs;
  // The row reached at the last report; the next report starts its range here.
  int32_t LastScanline;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  // The value 1 makes setjmp in the Run function return non-zero, so the cleanup path runs.
  std::longjmp(reinterpret_cast<TJpegErrorRecord*>(info->err)->Jump, 1);
}

// Warnings (corrupt data, premature end) are not shown and do not stop the
// decode: libjpeg fills what is missing, as every reader does.
void JpegEmitMessage(j_common_ptr, int) {}
void JpegOutputMessage(j_common_ptr) {}

void InstallErrorManager(TJpegErrorRecord& error) {
  // jpeg_std_error fills in the defaults first, and then three handlers are replaced. The Run
  // functions install this before jpeg_create_*, which already reports through err.
  jpeg_std_error(&error.Base);
  error.Base.error_exit = JpegErrorExit;
  error.Base.emit_message = JpegEmitMessage;
  error.Base.output_message = JpegOutputMessage;
}

// A steady clock, so changes to the wall clock cannot stall or rush the reports.
int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int32_t ProgressPercent(const jpeg_progress_mgr& base) {
  if (base.total_passes <= 0) return 0;
  const double passFraction = base.pass_limit > 0 ? static_cast<double>(base.pass_counter) / base.pass_limit : 0.0;
  // For example, 2 total passes, 1 completed and 50 of 100 units in the current pass give (1 +
  // 0.5) * 100 / 2 = 75.
  const double percent = (base.completed_passes + passFraction) * 100.0 / base.total_passes;
  return static_cast<int32_t>(percent + 0.5);
}

// Builds and sends one running report; false when the owner wants to stop.
bool SendRunningReport(TJpegProgressRecord& progress, j_common_ptr info) {
  const int64_t now = SteadyMilliseconds();
  // The first call only starts the clock and sends nothing.
  if (!progress.Started) {
    progress.Started = true;
    progress.LastTimeMs = now;
    return true;
  }
  if (now - progress.LastTimeMs < progress.Owner->ProgressIntervalMs()) return true;
  progress.LastTimeMs = now;
  const int32_t percent = ProgressPercent(progress.Base);
  // When the percent has not changed, nothing is sent, though the clock has already been reset.
  if (percent == progress.LastPercent) return true;
  progress.LastPercent = percent;
  TJPEGProgress report;
  report.Stage = TJPEGProgressStage::Running;
  report.Percent = percent;
  if (info->is_decompressor) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    const int32_t current = static_cast<int32_t>(decompress->output_scanline);
    report.Top = progress.LastScanline;
    // When the scan line has gone back, as in a new output pass, the range reaches to the bottom.
    // With a last row of 300 and a current row of 10 the report covers 300 to the output height.
    // Encodes leave Top and Bottom at 0.
    report.Bottom = current < progress.LastScanline ? static_cast<int32_t>(decompress->output_height) : current;
    progress.LastScanline = current;
    report.RedrawNow = report.Bottom - report.Top >= 4;
  }
  return progress.Owner->ReportProgress(report);
}

void JpegProgressMonitor(j_common_ptr info) {
  auto* progress = reinterpret_cast<TJpegProgressRecord*>(info->progress);
  // Exceeding kMaxScans exits as a failure and does not set Abandoned.
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > TPDFJPEGImage::kMaxScans) {
    JpegErrorExit(info);
  }
  // Without an owner the work is never abandoned.
  if (!progress->Owner || SendRunningReport(*progress, info)) return;
  progress->Abandoned = true;
  JpegErrorExit(info);
}

void InstallProgress(TJpegProgressRecord& progress, j_common_ptr info) {
  progress.Base.progress_monitor = JpegProgressMonitor;
  // Starting at -1 lets the first real percent, even 0, differ and be sent. Started and Abandoned
  // rely on the zero fill.
  progress.LastPercent = -1;
  info->progress = &progress.Base;
}

// Every job lives in its caller's frame, zero-filled, and holds only C data.
struct TJpegHeaderJob {
  jpeg_decompress_struct Info;
  TJpegErrorRecord Error;
  const unsigned char* Bytes;
  unsigned long Size;
  // Written only after jpeg_read_header succeeds, so on failure it keeps what the caller put
  // there.
  TJPEGCodecHeader* Header;
};

struct TJpegDecodeJob {
  jpeg_decompress_struct Info;
  TJpegErrorRecord Error;
  TJpegProgressRecord Progress;
  const unsigned char* Bytes;
  unsigned long Size;
  const TJPEGDecodeOptions* Options;
  TPDFRaster* Raster;
};

struct TJpegEncodeJob {
  jpeg_compress_struct Info;
  TJpegErrorRecord Error;
  TJpegProgressRecord Progress;
  const TPDFRaster* Raster;
  const TJPEGEncodeOptions* Options;
  unsigned char* Output;  // libjpeg's malloc'd buffer, freed by the caller
  unsigned long OutputSize;
};

bool RunReadHeader(TJpegHeaderJob* job) {
  InstallErrorManager(job->Error);
  job->Info.err = &job->Error.Base;
  if (setjmp(job->Error.Jump) != 0) {
    jpeg_destroy_decompress(&job->Info);
    return false;
  }
  jpeg_create_decompress(&job->Info);
  jpeg_mem_src(&job->Info, job->Bytes, job->Size);
  // TRUE makes a tables-only stream an error and not a success.
  jpeg_read_header(&job->Info, TRUE);
  job->Header->Width = static_cast<int32_t>(job->Info.image_width);
  job->Header->Height = static_cast<int32_t>(job->Info.image_height);
  job->Header->Components = job->Info.num_components;
  job->Header->Grayscale = job->Info.jpeg_color_space == JCS_GRAYSCALE;
  job->Header->Progressive = jpeg_has_multiple_scans(&job->Info) != 0;
  jpeg_destroy_decompress(&job->Info);
  return true;
}

bool IsFourComponent(const jpeg_decompress_struct& info) {
  // Both colour spaces carry four components.
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

void ApplyDecodeOptions(jpeg_decompress_struct& info, const TJPEGDecodeOptions& options) {
  info.scale_num = 1;
  // A Scale of 2 gives 1/4 of the size in each direction.
  info.scale_denom = 1u << options.Scale;
  info.do_block_smoothing = options.Smoothing ? TRUE : FALSE;
  if (IsFourComponent(info)) {
    // Whatever the caller asked: libjpeg turns four components into CMYK
    // only, and the colour manager does the rest.
    info.out_color_space = JCS_CMYK;
  } else if (options.GrayscaleOutput || info.jpeg_color_space == JCS_GRAYSCALE) {
    info.out_color_space = JCS_GRAYSCALE;
  } else {
    // This libjpeg-turbo colour space writes blue, green, red, which is the raster's own pixel
    // order.
    info.out_color_space = JCS_EXT_BGR;
    if (options.Quantize) {
      info.quantize_colors = TRUE;
      info.desired_number_of_colors = kQuantizedColors;
    }
  }
  if (options.FastDct) {
    // Besides the faster DCT, quantization is done in one pass with ordered dithering.
    info.dct_method = JDCT_IFAST;
    info.two_pass_quantize = FALSE;
    info.dither_mode = JDITHER_ORDERED;
  }
}

int32_t OutputBitsPerPixel(const jpeg_decompress_struct& info) {
  if (info.out_color_space == JCS_CMYK) return 32;
  if (info.out_color_space == JCS_GRAYSCALE || info.quantize_colors) return 8;
  return 24;
}

// Exceptions must not cross libjpeg's C frames, so a throw becomes false, and the caller then
// exits through libjpeg's error path.
bool ResizeRaster(TPDFRaster* raster, JDIMENSION width, JDIMENSION height, int32_t bits) noexcept {
  try {
    return raster->Resize(static_cast<int32_t>(width), static_cast<int32_t>(height), bits);
  } catch (...) {
    return false;
  }
}

void CopyColorMap(const jpeg_decompress_struct& info, TPDFRaster* raster) {
  // Only three-component quantized output has a map to copy. Entries past actual_number_of_colors
  // or past the palette's size are not touched.
  if (!info.quantize_colors || !info.colormap || info.out_color_components != 3) return;
  auto& palette = raster->Palette();
  for (int32_t i = 0; i < info.actual_number_of_colors && i < static_cast<int32_t>(palette.size()); ++i) {
    // The map's rows follow the output order: blue, green, red.
    palette[static_cast<size_t>(i)] = TRasterColor{info.colormap[2][i], info.colormap[1][i], info.colormap[0][i]};
  }
}

TJPEGCodecResult RunDecode(TJpegDecodeJob* job) {
  InstallErrorManager(job->Error);
  job->Info.err = &job->Error.Base;
  if (setjmp(job->Error.Jump) != 0) {
    jpeg_destroy_decompress(&job->Info);
    return job->Progress.Abandoned ? TJPEGCodecResult::Abandoned : TJPEGCodecResult::Failed;
  }
  jpeg_create_decompress(&job->Info);
  // Caps libjpeg's own working memory; the raster is not counted.
  job->Info.mem->max_memory_to_use = TPDFJPEGImage::kMaxCodecMemory;
  InstallProgress(job->Progress, reinterpret_cast<j_common_ptr>(&job->Info));
  jpeg_mem_src(&job->Info, job->Bytes, job->Size);
  jpeg_read_header(&job->Info, TRUE);
  ApplyDecodeOptions(job->Info, *job->Options);
  jpeg_calc_output_dimensions(&job->Info);
  // This follows jpeg_calc_output_dimensions because the output size and colour space are only
  // settled there.
  const int32_t bits = OutputBitsPerPixel(job->Info);
  // Sizes that SizeFits refuses are rejected before anything is allocated, and they end as Failed.
  if (!TPDFRaster::SizeFits(job->Info.output_width, job->Info.output_height, bits) ||
      !ResizeRaster(job->Raster, job->Info.output_width, job->Info.output_height, bits)) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(&job->Info));
  }
  jpeg_start_decompress(&job->Info);
  // Each row must fit the stride; for example a width of 100 with 3 components needs 300 bytes.
  if (static_cast<uint64_t>(job->Info.output_width) * static_cast<uint64_t>(job->Info.output_components) >
      job->Raster->Stride()) {
    JpegErrorExit(reinterpret_cast<j_common_ptr>(&job->Info));
  }
  // The colour map exists only after jpeg_start_decompress.
  CopyColorMap(job->Info, job->Raster);
  while (job->Info.output_scanline < job->Info.output_height) {
    JSAMPROW row = job->Raster->ScanLine(static_cast<int32_t>(job->Info.output_scanline));
    // Each scan line is decoded straight into the raster's row, and any short read ends the decode
    // as a failure.
    if (jpeg_read_scanlines(&job->Info, &row, 1) != 1) JpegErrorExit(reinterpret_cast<j_common_ptr>(&job->Info));
  }
  jpeg_finish_decompress(&job->Info);
  jpeg_destroy_decompress(&job->Info);
  return TJPEGCodecResult::Done;
}

TJPEGCodecResult RunEncode(TJpegEncodeJob* job) {
  InstallErrorManager(job->Error);
  job->Info.err = &job->Error.Base;
  if (setjmp(job->Error.Jump) != 0) {
    // Brings the output pointer up to date with libjpeg's last buffer, so
    // the caller frees the right one.
    if (job->Info.dest) job->Info.dest->term_destination(&job->Info);
    jpeg_destroy_compress(&job->Info);
    return job->Progress.Abandoned ? TJPEGCodecResult::Abandoned : TJPEGCodecResult::Failed;
  }
  jpeg_create_compress(&job->Info);
  job->Info.mem->max_memory_to_use = TPDFJPEGImage::kMaxCodecMemory;
  InstallProgress(job->Progress, reinterpret_cast<j_common_ptr>(&job->Info));
  jpeg_mem_dest(&job->Info, &job->Output, &job->OutputSize);
  job->Info.image_width = static_cast<JDIMENSION>(job->Raster->Width());
  job->Info.image_height = static_cast<JDIMENSION>(job->Raster->Height());
  // Only 24-bit rasters reach this point (EncodeJPEG checks that), so the input is always three
  // blue-green-red components.
  job->Info.input_components = 3;
  job->Info.in_color_space = JCS_EXT_BGR;
  // jpeg_set_defaults reads in_color_space, so it must follow that line. The quality and grey
  // settings then override its defaults.
  jpeg_set_defaults(&job->Info);
  // TRUE keeps the quantization tables within baseline limits.
  jpeg_set_quality(&job->Info, job->Options->Quality, TRUE);
  // libjpeg converts the blue-green-red input to a single grey component.
  if (job->Options->Grayscale) jpeg_set_colorspace(&job->Info, JCS_GRAYSCALE);
  jpeg_start_compress(&job->Info, TRUE);
  while (job->Info.next_scanline < job->Info.image_height) {
    // JSAMPROW is not const, but jpeg_write_scanlines only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(job->Raster->ScanLine(static_cast<int32_t>(job->Info.next_scanline)));
    if (jpeg_write_scanlines(&job->Info, &row, 1) != 1) JpegErrorExit(reinterpret_cast<j_common_ptr>(&job->Info));
  }
  jpeg_finish_compress(&job->Info);
  jpeg_destroy_compress(&job->Info);
  return TJPEGCodecResult::Done;
}

const unsigned char* BytesOf(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

}  // namespace

// Empty input is refused before libjpeg is called. info is written only when the header reads.
bool ReadJPEGHeader(std::string_view bytes, TJPEGCodecHeader& info) {
  if (bytes.empty()) return false;
  TJpegHeaderJob job{};
  job.Bytes = BytesOf(bytes);
  job.Size = static_cast<unsigned long>(bytes.size());
  job.Header = &info;
  return RunReadHeader(&job);
}

// owner may be null, in which case no progress is reported and the decode is never abandoned.
TJPEGCodecResult DecodeJPEG(std::string_view bytes, const TJPEGDecodeOptions& options, TPDFJPEGImage* owner,
                            TPDFRaster& raster) {
  if (bytes.empty()) return TJPEGCodecResult::Failed;
  TJpegDecodeJob job{};
  job.Bytes = BytesOf(bytes);
  job.Size = static_cast<unsigned long>(bytes.size());
  job.Options = &options;
  job.Raster = &raster;
  job.Progress.Owner = owner;
  return RunDecode(&job);
}

TJPEGCodecResult EncodeJPEG(const TPDFRaster& raster, const TJPEGEncodeOptions& options, TPDFJPEGImage* owner,
                            std::string& output) {
  // Only non-empty 24-bit rasters are accepted, matching RunEncode's three-component input.
  if (raster.BitsPerPixel() != 24 || raster.Empty()) return TJPEGCodecResult::Failed;
  TJpegEncodeJob job{};
  job.Raster = &raster;
  job.Options = &options;
  job.Progress.Owner = owner;
  const TJPEGCodecResult result = RunEncode(&job);
  // libjpeg allocated the buffer with malloc, so it is freed for every result. It is copied out
  // only when the encode is Done.
  const std::unique_ptr<unsigned char, void (*)(void*)> buffer(job.Output, std::free);
  if (result == TJPEGCodecResult::Done) output.assign(reinterpret_cast<const char*>(buffer.get()), job.OutputSize);
  return result;
}

}  // namespace zarvel
