// A font's fingerprint: one hash of the PDF text of its dictionary and of
// every object reached from it (descendant, descriptor, encoding, widths,
// ToUnicode map, program), so that a font read for an earlier render can be
// known to read the same now, whatever changed the objects in between (an
// edit in place, a new object under the old number, a reload).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarvel {

class TPDFFontCollection;
class TPDFObject;
class TPDFStream;

struct TFontFingerprint {
  // Past these the font is not fingerprinted: a dictionary that reaches
  // far (a Type 3 font's resources, a hostile link back to the pages) or a
  // program this large is read again rather than walked for every render.
  static constexpr size_t kMaxObjects = 4096;
  static constexpr size_t kMaxBytes = size_t{32} << 20;

  // 0 when not taken.
  uint64_t Hash = 0;
  // The bytes of text hashed: about what reading the font costs.
  size_t Bytes = 0;
  // The streams reached, so that a record pointing at one knows it is live.
  std::vector<const TPDFStream*> Streams;
};

// The fingerprint of the font `fontObject` (a reference or a dictionary),
// its references read through `fonts` as the font loader reads them.
TFontFingerprint FingerprintFont(TPDFObject* fontObject, const TPDFFontCollection& fonts);

}  // namespace zarvel
