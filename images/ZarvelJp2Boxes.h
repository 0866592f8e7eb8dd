// The JP2 container around a JPEG 2000 codestream: the boxes the library
// writes itself (OpenJPEG writes a channel-definition box only for a single
// alpha component) and the reading of the channel definitions OpenJPEG has
// applied.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// The meaning of one component, as a channel definition gives it.
enum class TJpeg2000ChannelType : int32_t {
  Unspecified = 0,
  Red = 1,
  Green = 2,
  Blue = 3,
  Luminance = 4,
  Cb = 5,
  Cr = 6,
  Opacity = 7,
};

// Colour spaces a "colr" box names by number.
enum class TJp2ColourSpace : uint32_t { Other = 0, SRGB = 16, Greyscale = 17, SYCC = 18 };

struct TJp2ChannelEntry {
  uint16_t Component = 0;  // Cn
  uint16_t Type = 0;       // Typ: 0 colour, 1 opacity, 2 premultiplied opacity
  uint16_t Association = 0;
};

// The cdef box of a channel list: N, then Cn, Typ, Asoc per component; empty
// when any type is outside Red..Opacity (nothing to say then).
std::string ChannelDefinitionBox(std::span<const TJpeg2000ChannelType> channels);

// A whole JP2 file: signature, ftyp, jp2h (ihdr, colr sRGB, cdef) and jp2c
// around `codestream`, for 8-bit unsigned components.
std::string WrapCodestreamAsJp2(std::string_view codestream, uint32_t width, uint32_t height,
                                std::span<const TJpeg2000ChannelType> channels);

// What the JP2 header says about channels, read before OpenJPEG decodes.
struct TJp2ChannelInfo {
  bool HasDefinitions = false;
  std::vector<TJp2ChannelEntry> Entries;  // the usable ones
  // The file to hand OpenJPEG: empty when the original may go as it is.
  // OpenJPEG refuses a whole file whose cdef names a component that is not
  // there or leaves one out; such entries are dropped here instead, and the
  // box with them when what remains does not name every component.
  std::string Mended;
};

TJp2ChannelInfo ReadJp2ChannelInfo(std::string_view file);

// The type of colour channel `association` (1-based) in a colour space;
// Unspecified when the space gives it no meaning.
TJpeg2000ChannelType ColourChannelType(uint16_t association, TJp2ColourSpace space);

}  // namespace zarvel
