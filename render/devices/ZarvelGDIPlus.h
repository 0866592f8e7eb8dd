// What the library offers in place of a loadable GDI+: the settings record
// renderings carry, a load status that always reads "loaded", the image
// encoders found by MIME type, and transcoding one image file into another.
//
// Nothing is loaded by name: drawing goes through the platform surface,
// decoding and encoding through the library's own codecs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "images/ZarvelGDIPlusSettings.h"

namespace zarvel {

// 0 not loaded, 1 load failed, 2 entries missing, 3 ready. With the
// drawing built in, it is always 3.
inline constexpr int32_t kGdiPlusReady = 3;
int32_t GdiPlusStatus();

using TGdiPlusClsid = std::array<uint8_t, 16>;

// The class id of the encoder whose MIME type equals `mimeType` exactly
// (case matters): image/bmp, image/jpeg, image/gif, image/tiff, image/png.
bool GetGdiPlusEncoderClsid(std::u16string_view mimeType, TGdiPlusClsid& clsid);

// Decodes `source` (any format the canvas draws) and appends it to
// `destination` encoded by `encoder`. False, `destination` untouched, when
// the source does not decode or the encoder is unknown or fails.
bool GdiPlusTranscodeStream(std::string_view source, std::string& destination, const TGdiPlusClsid& encoder);

}  // namespace zarvel
