// Installed font faces: finding one by family, style and Windows character
// set (through fontconfig), and reading what a PDF writer or a glyph drawer
// needs of it (through FreeType): the font program, the face's metrics,
// advance widths, kerning pairs and glyph outlines.
//
// Every value read from a face is computed from its design units, unhinted,
// in 1/1000 em (rounded to the nearest integer, halves away from zero) unless
// a field says otherwise, so that the numbers are the ones a PDF font
// dictionary holds and do not depend on any screen.
//
// Every function may be called from any thread. Faces are opened once and
// kept in a small cache; a font file that changes on disk is opened again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zarvel::platform {

// The family names of the fonts fontconfig knows, as UTF-8, in the order
// fontconfig lists them; a family with several fonts may come more than once.
// Empty when fontconfig cannot be set up.
std::vector<std::string> InstalledFontFamilyNames();

// One face of a font file: its path and its number in the file (0 unless the
// file is a collection; as with FreeType and fontconfig, bits 16 and up name
// an instance of a variable font).
struct TFontFaceKey {
  std::string Path;
  int32_t Index = 0;

  bool operator==(const TFontFaceKey&) const = default;
};

// What a caller asks for, as it would ask Windows for a face.
struct TFontRequest {
  std::string Family;  // UTF-8
  bool Bold = false;
  bool Italic = false;
  // A Windows character set: 0 ANSI, 1 default, 2 symbol, 128 Shift-JIS,
  // 129 Hangul, 134 GB2312, 136 Big5, 161 Greek, 162 Turkish, 163 Vietnamese,
  // 177 Hebrew, 178 Arabic, 186 Baltic, 204 Cyrillic, 222 Thai, 238 Central
  // European. It makes faces covering that script win over the others; it
  // never overrides a family that is present.
  int32_t Charset = 1;
};

struct TFontMatch {
  TFontFaceKey Face;
  // True when the face's family is the one asked for, or one that the font
  // configuration names as a stand-in of equal rank for it (such as Liberation
  // Sans for Arial); false when it was only the best of the rest.
  bool Exact = false;
  std::string Family;  // the face's own family and style, UTF-8
  std::string Style;
};

// The installed face closest to `request`; when the family is unknown, a
// substitute. A file registered by a TPrivateFontScope under the requested
// family wins over every installed face. Empty only when no font at all can
// be found (or fontconfig cannot be set up).
std::optional<TFontMatch> MatchFontFace(const TFontRequest& request);

// Makes one font file selectable by MatchFontFace under `family` while the
// object lives, for this process only: nothing is written anywhere and the
// system's font configuration is left as it is. With an empty `family` the
// file's own family name is used. When several files are registered under
// the same family, the one whose bold and italic flags fit the request best
// wins, the latest on a tie.
class TPrivateFontScope {
public:
  TPrivateFontScope(std::string path, std::string family = {});
  ~TPrivateFontScope();
  TPrivateFontScope(const TPrivateFontScope&) = delete;
  TPrivateFontScope& operator=(const TPrivateFontScope&) = delete;

private:
  uint64_t fId = 0;
  std::string fPath;
};

// Font files of this size or larger are never read whole.
inline constexpr int64_t kMaxFontProgramSize = 100 * 1024 * 1024;

enum class TFontProgramKind {
  TrueType,     // an sfnt with glyf outlines
  OpenTypeCff,  // an sfnt with CFF outlines ("OTTO")
  Other,        // not an sfnt (a Type 1 font, a bare CFF...)
};

// The whole font file a face comes from.
struct TFontProgram {
  std::string Bytes;
  TFontProgramKind Kind = TFontProgramKind::Other;
  // The file is a TrueType collection ("ttcf"); FaceOffset is then where the
  // face's own sfnt header starts in Bytes (its table offsets count from the
  // start of the file). 0 for a single face.
  bool IsCollection = false;
  uint32_t FaceOffset = 0;
};

// Empty when the file cannot be read, is kMaxFontProgramSize or larger, or is
// a collection without that face.
std::optional<TFontProgram> ReadFontProgram(const TFontFaceKey& face);

struct TFontBox {
  int32_t Left = 0;
  int32_t Bottom = 0;
  int32_t Right = 0;
  int32_t Top = 0;
};

// What Windows gives in its outline and text metrics of a face at 1000
// pixels per em, read from the face's tables.
struct TFontFaceMetrics {
  int32_t UnitsPerEm = 0;  // design units, not scaled
  // OS/2 fsType as the face gives it (0 without an OS/2 table), and whether it
  // allows embedding: it does unless bit 0x0002 (restricted licence) is set.
  uint16_t EmbeddingFlags = 0;
  bool Embeddable = true;
  TFontBox FontBox;  // the 'head' bounding box
  // The typographic ascent and descent of OS/2 (sTypoAscender and
  // sTypoDescender, as Windows' outline metrics give them), or hhea's when the
  // face has no OS/2 table. The descent is below zero for a face reaching
  // below the baseline.
  int32_t Ascent = 0;
  int32_t Descent = 0;
  // The character cell of a font Windows makes from the face (its text
  // metrics' ascent and descent): OS/2 usWinAscent and usWinDescent, or
  // hhea's ascender and descender (as a depth) when the face has no OS/2
  // table or gives both as zero. A font asked for by a positive cell height
  // is that tall from the top of the cell to its bottom.
  int32_t CellAscent = 0;
  int32_t CellDescent = 0;
  // Tenths of a degree, counter-clockwise from vertical: a face leaning right
  // has a negative angle. From the 'post' table, rounded.
  int32_t ItalicAngle = 0;
  int32_t MaxWidth = 0;      // hhea advanceWidthMax
  int32_t AverageWidth = 0;  // OS/2 xAvgCharWidth, or the width of 'x' when it is 0 or absent
  // The first and last character codes of the face, clipped to 0..255 (OS/2
  // usFirstCharIndex and usLastCharIndex; for a symbol face the U+F0xx codes
  // count as 0xxx).
  int32_t FirstChar = 0;
  int32_t LastChar = 0;
  bool FixedPitch = false;
  // The face has a (3,0) symbol character map: Windows gives it the symbol
  // character set.
  bool Symbol = false;
  // The face's CFF outlines are keyed by CID (as in the large CJK OpenType
  // faces): its glyphs have no names, so no simple font can reach them.
  bool CidKeyed = false;
};

// Empty when the face cannot be opened.
std::optional<TFontFaceMetrics> FontFaceMetrics(const TFontFaceKey& face);

// The glyph of a Unicode character: through the face's Unicode map, or for a
// symbol face through its symbol map, where the characters 0x20..0xFF also
// stand for U+F020..U+F0FF as on Windows. 0 (the missing glyph) when the face
// has none for it or cannot be opened.
uint32_t GlyphIndexOfCharacter(const TFontFaceKey& face, char32_t character);

// The advance widths of characters, in order. A character the face lacks
// gets the width of the missing glyph (glyph 0), the one Windows draws for
// it. Empty when the face cannot be opened.
std::vector<int32_t> CharacterAdvances(const TFontFaceKey& face, std::span<const char32_t> characters);

// One character's advance width as above; -1 when the face cannot be opened.
int32_t CharacterAdvance(const TFontFaceKey& face, char32_t character);

struct TFontKerningPair {
  char32_t First = 0;
  char32_t Second = 0;
  // With the font's sign, as Windows gives it: negative moves the second
  // character towards the first. A PDF writer, whose text adjustments count
  // the other way, negates it.
  int32_t Amount = 0;
};

// The pairs of the face's 'kern' table (the horizontal format 0 subtables of
// the Windows table version 0; GPOS kerning is not read), as characters
// through the face's character map: a glyph reached by several characters
// gives a pair for each of them. Sorted by first, then second character.
// Empty when the face has none or cannot be opened.
std::vector<TFontKerningPair> FontKerningPairs(const TFontFaceKey& face);

struct TOutlinePoint {
  double X = 0;
  double Y = 0;
};

enum class TOutlineSegmentKind { Line, Quadratic, Cubic };

// A segment starts where the previous one ends (the contour's start for the
// first). A line uses End only, a quadratic Control1 and End.
struct TOutlineSegment {
  TOutlineSegmentKind Kind = TOutlineSegmentKind::Line;
  TOutlinePoint Control1;
  TOutlinePoint Control2;
  TOutlinePoint End;
};

// A closed contour: its last segment ends at Start.
struct TOutlineContour {
  TOutlinePoint Start;
  std::vector<TOutlineSegment> Segments;
};

// A glyph's outline in 1/1000 em, not rounded, y upwards, origin at the
// glyph's origin. TrueType faces give lines and quadratic segments (the
// implied on-curve points between two off-curve points made explicit), CFF
// faces lines and cubic segments. Composite glyphs come with their
// components placed.
struct TGlyphOutline {
  std::vector<TOutlineContour> Contours;
  double Advance = 0;
};

// Empty when the face cannot be opened or has no such glyph; a glyph without
// contours (a space) gives an outline with none.
std::optional<TGlyphOutline> GlyphOutline(const TFontFaceKey& face, uint32_t glyphIndex);
// The outline of GlyphIndexOfCharacter's glyph: the missing glyph for a
// character the face lacks.
std::optional<TGlyphOutline> CharacterOutline(const TFontFaceKey& face, char32_t character);

// A face's names as Windows knows them, UTF-8: the 'name' table's family (1),
// style (2) and full name (4), preferring the US English Windows entries; for
// a face without a 'name' table, what the font program itself says.
struct TFontFaceNames {
  std::string Family;
  std::string Style;
  std::string FullName;
};

// Empty when the file cannot be opened as a font or has no such face.
std::optional<TFontFaceNames> FontFileFaceNames(const std::string& path, int32_t index = 0);

}  // namespace zarvel::platform
