// The rasterizer of Type 1 and CFF font programs: loads a Type 1 font file
// (clear text, eexec part, trailer) or a CFF font (name- or CID-keyed), turns
// each glyph's charstring (Type 1 or Type 2) into glyph op text, and draws
// that text as a recorded outline, cached per glyph key.
//
// Glyph op text is one line per item: an operator name, optionally "(", its
// arguments separated by "," and ")", and a label after the ")" that means
// nothing. The Type 1 interpreter also leaves bare number lines, the operands
// no operator took.
//
// The decoder only reads. Damaged programs never fail loudly: what cannot be
// read stays empty and its glyphs draw nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ZarvelLists.h"
#include "fonts/ZarvelFontRasterizer.h"
#include "fonts/ZarvelGenericCanvas.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TPDFStructure;

// Limits of the charstring interpreters against hostile programs. The call
// depth and the operand count are those the Type 2 format allows; the byte
// budget is far above what any real glyph interprets (a few thousand bytes),
// and keeps a glyph whose subroutines call each other many times over from
// running for exponential time.
inline constexpr int32_t kMaxCharstringCallDepth = 10;
inline constexpr int32_t kMaxType2Operands = 48;
inline constexpr int64_t kMaxInterpretedBytes = 1 << 20;
// The op text a glyph may produce. A few bytes of charstring can copy long
// operand texts again and again (flex points, hint masks over many stems),
// so the output needs a bound of its own; real glyphs write a few kilobytes.
inline constexpr size_t kMaxOpTextBytes = 1 << 22;
// Stems a Type 2 glyph may declare, as the format allows.
inline constexpr int64_t kMaxType2Stems = 96;

// Keys of the charstring encryption of Type 1 programs.
inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharstringKey = 4330;

class TPDFType1Decoder final : public TPDFFontRasterizer {
public:
  TPDFType1Decoder();
  ~TPDFType1Decoder() override;
  TPDFType1Decoder(const TPDFType1Decoder&) = delete;
  TPDFType1Decoder& operator=(const TPDFType1Decoder&) = delete;

  // --- the rasterizer ------------------------------------------------------
  // A glyph-space point goes through the program's FontMatrix (the one of
  // its Font DICT for a CID-keyed CFF) into thousandths of text space, is
  // moved by (x, y), then mapped through `matrix`. The outline is built
  // once per key and replayed through the matrix on every call. True when it came from the cache, or when its op text
  // reached "endchar" without meeting an interpreter limit. Ops is left as
  // the decoding left it (Type 2 glyphs are drawn without filling it).
  bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                 std::string_view glyphKey) override;
  // 1: DrawGlyph maps the program's own FontMatrix, so advances and
  // positions stay in thousandths of text space.
  double GetFontMatrixScale() override { return 1.0; }

  // A reference through OnResolveReference when set, else through its store.
  TPDFObject* ResolveReference(TPDFObject* obj);

  // --- Type 1 programs -----------------------------------------------------
  // Cuts the decoded stream into the three segments of "Length1", "Length2"
  // and "Length3"; true when each has its declared length, or when the
  // clear text ends at "eexec" and an eexec part follows it.
  bool LoadFromFontFile(TPDFStream& stream);
  // Moves the border of Segment1 and Segment2 to the end of "eexec" and
  // the white space after it, when the two lie elsewhere; false when the
  // two hold no "eexec".
  bool SplitAtEexec();
  // The clear text into FontDict, FontBBox and Encoding.
  bool LoadFontProgram();
  // Decrypts the eexec part and collects Subrs, LenIV, GlyphNames and
  // CharStrings. Always true.
  bool PrepareCharStrings();
  void GetEncoding(std::array<std::string, 256>& names) const { names = Encoding; }
  // Appends the PostScript tokens of `text` to `tokens`, filling Subrs and
  // the procedure names on the way.
  void ParsePrivate(std::string_view text, std::vector<std::string>& tokens);
  // eexec decryption from after "eexec" and one character (or from the
  // start when the text has none), dropping the first `skip` plain bytes.
  static void DecryptEexec(uint16_t r, int32_t skip, std::string& output, std::string_view text);
  // A charstring decrypted with the charstring key, dropping LenIV bytes; a
  // negative LenIV marks charstrings stored in the clear.
  void DecryptCharstring(std::string_view cipher, std::string& output) const;

  // --- CFF fonts -----------------------------------------------------------
  bool LoadCFF(TPDFStream& stream);
  // Reads a whole CFF font from its bytes; false only for an OpenType
  // ("OTTO") header.
  bool ParseTopDICT(std::string_view data);
  // Standard string for SIDs 0..390, then the String INDEX; else empty.
  std::string CFFStringName(int32_t sid) const;
  // One DICT as PDF dictionary text: mode 0 the Top DICT and Font DICT keys,
  // mode 1 the Private DICT keys.
  std::string BuildType1Font(std::string_view data, int32_t mode) const;
  // Subroutines with the bias already added; empty outside the list.
  std::string_view GetLocalSubr(int32_t index) const;
  std::string_view GetGlobalSubr(int32_t index) const;

  // --- glyphs --------------------------------------------------------------
  // Fills Ops with the op text of `key`, from the op cache or by decoding it
  // (the result is then cached, also when decoding failed).
  bool DecodeGlyph(std::string_view key);
  bool DecodeType1Glyph(std::string_view key);
  // The advance of a glyph in thousandths of text space, through its
  // FontMatrix: Type 1 the width its hsbw or sbw gives; Type 2 its
  // charstring's width plus the Private DICT's nominalWidthX, or the
  // defaultWidthX when the charstring gives none. None for a glyph the
  // program lacks.
  std::optional<double> GlyphAdvance(std::string_view key);
  bool DecodeType2Glyph(std::string_view key);
  // The same into op text kept as one string, each line ended by "\n";
  // `advance`, when given, receives the glyph's advance as GlyphAdvance
  // has it.
  bool DecodeType2Text(std::string_view key, std::string& text, std::optional<double>* advance = nullptr);
  // A Type 2 glyph's advance in Font DICT `fd` (-1 for none), `width`
  // being its charstring's width operand (none where the charstring has
  // none); none for an advance that is no finite number.
  std::optional<double> Type2Advance(std::optional<double> width, int32_t fd) const;
  // The Subrs entry a charstring calls as number n, decrypted; empty when none.
  std::string GetSubr(int32_t n) const;
  // Type 1: the still encrypted Subrs entry that its "dup" put at index n
  // (the last one when several did); empty when none.
  std::string_view Type1Subr(int32_t n) const;
  // Type 1: appends a Subrs entry for index `number`; an entry whose number
  // is missing or negative takes the next place in file order.
  void AddType1Subr(std::string_view bytes, int32_t number);
  // The charstring of a glyph key ("GID:n" also as "CID:n", and in a
  // name-keyed CFF program as glyph n); sets CurrentFD from FDSelect. Empty
  // when the font lacks the glyph.
  std::string_view FindCharString(std::string_view key);
  // The glyph index a key's decimal digits give; -1 when they are no index
  // of the program.
  int32_t GlyphIndexOfKey(std::string_view digits) const;
  // Call after GlyphNames changes: the key index behind FindCharString.
  void IndexGlyphNames();

  // --- state ---------------------------------------------------------------
  TZarvelStringList Subrs;  // Type 1: in file order, object = the index "dup" names; CFF: local subroutines
  TZarvelStringList GlobalSubrs;
  std::vector<TZarvelStringList> FDSubrs;  // per Font DICT of a CID-keyed font
  std::vector<int32_t> FDSelect;           // Font DICT per glyph
  std::unique_ptr<TPDFStructure> Structure;
  TPDFDictionary* FontDict = nullptr;  // owned by Structure
  std::string Segment1, Segment2, Segment3;
  std::vector<std::string> Ops;  // op text of the glyph being decoded
  TZarvelCaseSensitiveStringList GlyphNames;
  TZarvelStringList CharStrings;  // parallel to GlyphNames; Type 1: still encrypted
  int32_t CurrentFD = -1;
  std::string RDName = "RD", NDName = "ND", NPName = "NP";
  int32_t CharstringType = 1;
  std::array<std::string, 256> Encoding;
  TPDFArray* FontBBox = nullptr;  // owned by Structure
  // The program's FontMatrix times 1000: glyph units to thousandths of text
  // space; the identity for the usual [0.001 0 0 0.001 0 0].
  TPDFMatrix FontMatrix{};
  // Per Font DICT of a CID-keyed CFF, the same when that DICT has one.
  std::vector<std::optional<TPDFMatrix>> FDMatrices;
  // The matrix of the glyphs of Font DICT `fd`: that DICT's own, else
  // FontMatrix (also for -1, a font without Font DICTs).
  const TPDFMatrix& MatrixOfFD(int32_t fd) const;
  // The widths a CFF Private DICT gives Type 2 glyphs, in glyph units: of
  // the Top DICT's, and of each Font DICT's of a CID-keyed font.
  struct TPrivateWidths {
    double Default = 0;  // defaultWidthX: a glyph without a width operand
    double Nominal = 0;  // nominalWidthX: added to a width operand
  };
  TPrivateWidths PrivateWidths;
  std::vector<TPrivateWidths> FDPrivateWidths;
  // `values` (six numbers) as FontMatrix times 1000; nothing for a matrix
  // that is not six finite numbers, flattens glyphs or magnifies them
  // beyond any real program's.
  static std::optional<TPDFMatrix> ProgramMatrix(const TPDFArray* values);
  // Per glyph key, sorted; a tree, so that filling the caches of a font of
  // tens of thousands of glyphs stays n log n. The op text of a key is kept
  // as one string, its lines each ended by "\n": one allocation per glyph.
  std::map<std::string, std::string, std::less<>> OpsCache;
  bool CIDKeyed = false;
  int32_t LenIV = 4;
  struct TGlyphShape {
    TPDFGenericShape Outline;  // in glyph units
    TPDFMatrix Matrix;         // glyph units to thousandths of text space
  };
  std::map<std::string, TGlyphShape, std::less<>> ShapeCache;

  // Set while a glyph is decoded: an interpreter limit was met, so the op
  // text stops early and the glyph counts as failed.
  bool LimitReached = false;

private:
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  // The op text of a key, from the cache or decoded and cached; `decoded`
  // as DecodeGlyph's result.
  const std::string& GlyphOpText(std::string_view key, bool& decoded);

  std::unordered_map<std::string, int32_t, TKeyHash, std::equal_to<>> fGlyphIndex;  // the first index of each name
  // Type 2: the advance of each glyph decoded, found while its op text is.
  std::map<std::string, std::optional<double>, std::less<>> fType2Advances;
  // Type 1: the place in Subrs of each index "dup" names. Subset writers
  // keep only the entries their glyphs call, under their old numbers
  // (cairo's "dup 9" after "dup 4"), so file order is no index.
  std::unordered_map<int32_t, int32_t> fSubrOfNumber;
  std::vector<std::string> fStrings;                     // the CFF String INDEX
  friend class TCFFReader;
};

}  // namespace zarvel
