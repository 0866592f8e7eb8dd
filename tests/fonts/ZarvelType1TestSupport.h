// Hand-made Type 1 and CFF programs for the decoder's tests, and the
// comparison of a whole font's glyphs with FreeType's reading.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType1.h"

namespace zarvel::testing {

// Encrypts as eexec does, `skip` zero bytes of plain text first.
std::string Type1Encrypt(uint16_t key, std::string_view plain, int32_t skip = 4);

// A Type 1 number as charstring bytes, and an operator (escape 12 x as 1200 + x).
std::string T1Num(int32_t value);
std::string T1Op(int32_t op);

// A Type 1 font file: clear text, eexec part, trailer. `subrs` and
// `charStrings` are plain charstrings, encrypted here with lenIV 4 unless
// `lenIV` says otherwise (-1: left plain); `rd`, `nd`, `np` name the procedures.
struct TType1FontSpec {
  std::vector<std::string> Subrs;
  std::vector<int32_t> SubrNumbers;  // the numbers "dup" names, when not 0, 1, 2...
  // A second Subrs array after the first, numbered 0, 1, 2..., as old
  // fonts carry one per device resolution; none when empty.
  std::vector<std::string> LaterSubrs;
  std::string CharStringCount;       // the count after /CharStrings, when not the true one
  std::vector<std::pair<std::string, std::string>> CharStrings;
  std::string ClearExtra;  // inserted before "currentdict end"
  // The clear text's encoding, code by code over ".notdef"; empty for
  // StandardEncoding.
  std::vector<std::pair<int32_t, std::string>> BuiltInEncoding;
  std::string FontMatrix = "[0.001 0 0 0.001 0 0]";
  int32_t LenIV = 4;
  bool WriteLenIV = false;
  std::string RD = "RD", ND = "ND", NP = "NP";
};
struct TType1FontFile {
  std::string Clear, Cipher, Trailer;
};
TType1FontFile MakeType1Font(const TType1FontSpec& spec);

// Loaded as the font collection loads a FontFile.
std::unique_ptr<TPDFType1Decoder> LoadType1Font(const TType1FontFile& file);

// A FontFile stream holding the three parts with their lengths.
TPDFStream* MakeFontFileStream(TPDFStructure& store, const TType1FontFile& file);
TPDFStream* MakeFontFileStream(TPDFStructure& store, std::string_view data, double length1, double length2,
                               double length3);

// A name-keyed CFF font with the glyphs named by standard strings or new
// strings; Type 2 charstrings as given. `topExtra` is DICT data appended to
// the Top DICT; `headerSize` 4 or more.
struct TCFFFontSpec {
  std::vector<std::pair<std::string, std::string>> Glyphs;  // name, charstring ("" for .notdef first)
  std::vector<std::string> LocalSubrs, GlobalSubrs;
  std::string TopExtra;
  // DICT data put in front of every Private DICT (defaultWidthX...).
  std::string PrivateExtra;
  int32_t HeaderSize = 4;
  int32_t Charset = -1;  // a predefined charset (0..2) in place of the custom one
  // CID-keyed: ROS, FDArray of `FontDicts` Font DICTs (each with these local
  // subroutines) and FDSelect format 3 from `FDRanges` (first glyph, fd).
  bool CIDKeyed = false;
  std::vector<int32_t> CIDs;  // charset values of glyphs 1.., format 2 ranges made from them
  std::vector<std::vector<std::string>> FontDictSubrs;
  std::vector<std::string> FontDictExtra;  // DICT data put in front of each Font DICT, when given
  std::vector<std::pair<int32_t, int32_t>> FDRanges;
};
std::string MakeCFFFont(const TCFFFontSpec& spec);
std::string CFFIndex(const std::vector<std::string>& objects);
// A DICT integer operand in the 5-byte form.
std::string CFFInt(int32_t value);

// A Type 2 operand (integer) and operator (12 x as 1200 + x).
std::string T2Num(int32_t value);
std::string T2Op(int32_t op);

// The font programs Ghostscript's pdfwrite embeds for the URW base-35 fonts
// (whole fonts): FontFile streams at compatibility level 1.1, FontFile3
// (Type1C) otherwise. Made once per kind and run; empty without Ghostscript.
struct TEmbeddedProgram {
  std::string FontName;
  std::string Data;  // decoded
  double Length1 = 0, Length2 = 0, Length3 = 0;
};
const std::vector<TEmbeddedProgram>& GhostscriptPrograms(bool cff);

// Draws every glyph FreeType reads from `fontBytes` with `decoder` and
// compares outlines; `cidKeys` names glyphs "CID:" + index. Returns the
// failures (at most a few, each with the glyph) and counts the glyphs.
// `anyOrder` matches contours in any order.
std::vector<std::string> CompareAllGlyphs(TPDFType1Decoder& decoder, const std::string& fontBytes, bool cidKeys,
                                          int32_t& glyphCount, int32_t step = 1, bool anyOrder = false);

}  // namespace zarvel::testing
