// Fixtures of the TIFF tests, made at test time with ImageMagick and libtiff's
// tools, and the pixels of a raster as those tools give them.
#pragma once

#include "images/ZarvelRaster.h"
#include "support/ZarvelTestSupport.h"

#include <string>

namespace zarvel::testing {

inline bool HasTIFFTools() { return HasTool("tiffcp") && HasTool("tiffinfo") && HasTool("convert"); }

// `convert` with `arguments` writing `name` in the folder; its bytes, or empty.
inline std::string MakeWithConvert(const TTempDir& dir, const std::string& arguments, const std::string& name) {
  const std::string path = dir.File(name);
  if (RunTool("convert " + arguments + " " + ShellQuote(path)) != 0) return {};
  return ReadWholeFile(path);
}

// `tiffcp options source` into `name`; the copy's path, or empty.
inline std::string Tiffcp(const TTempDir& dir, const std::string& options, const std::string& sources,
                          const std::string& name) {
  const std::string path = dir.File(name);
  if (RunTool("tiffcp " + options + " " + sources + " " + ShellQuote(path)) != 0) return {};
  return path;
}

// The pixels of a file as ImageMagick reads them: 8-bit R, G, B rows.
inline std::string ReferenceRgb(const std::string& path) {
  std::string rgb;
  if (RunTool("convert " + ShellQuote(path) + " -depth 8 rgb:-", &rgb) != 0) return {};
  return rgb;
}

// The raster's pixels in the same form.
inline std::string RasterRgb(const TPDFRaster& raster) {
  std::string rgb;
  rgb.reserve(static_cast<size_t>(raster.Width()) * static_cast<size_t>(raster.Height()) * 3);
  for (int32_t y = 0; y < raster.Height(); ++y) {
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor color = raster.PixelColor(x, y);
      rgb.push_back(static_cast<char>(color.Red));
      rgb.push_back(static_cast<char>(color.Green));
      rgb.push_back(static_cast<char>(color.Blue));
    }
  }
  return rgb;
}

// Where two pixel strings first differ, as "byte N" text; empty when equal.
inline std::string FirstDifference(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return {};
  size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  return "sizes " + std::to_string(ours.size()) + "/" + std::to_string(theirs.size()) + ", first difference at byte " +
         std::to_string(i);
}

}  // namespace zarvel::testing
