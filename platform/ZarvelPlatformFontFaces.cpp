// Installed font faces read through FreeType: one library, a small cache of
// open faces and one mutex around both, since neither a library nor a face
// may be used by two threads at once.
#include "platform/ZarvelPlatformFontFaces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CID_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/ZarvelPlatformFiles.h"

namespace zarvel::platform {

namespace {

// Faces kept open at once; a document rarely uses more installed faces.
constexpr size_t kCachedFaceCount = 16;
// A 'kern' table holds at most 65535 subtables of at most 65535 pairs each;
// real ones stay far below this.
constexpr FT_ULong kMaxKernTableSize = 16 * 1024 * 1024;
// Pairs handed out at most, however many characters share a kerned glyph.
constexpr size_t kMaxKerningPairs = 1 << 20;
// One past the last Unicode code point: no character map walk goes further.
constexpr char32_t kCodePointLimit = 0x110000;

bool IsUsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

struct TLibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct TFaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using TFaceOwner = std::unique_ptr<FT_FaceRec_, TFaceCloser>;

class TFaceCache {
public:
  static TFaceCache& Instance() {
    static TFaceCache cache;
    return cache;
  }

  std::mutex& Mutex() { return fMutex; }

  // The open face for `key`, opening it when needed; null when it cannot be
  // opened. The caller holds Mutex().
  FT_Face FindLocked(const TFontFaceKey& key) {
    if (!fLibrary || !IsUsablePath(key.Path) || key.Index < 0) return nullptr;
    const std::optional<TFileIdentity> identity = FileIdentity(key.Path);
    auto found = std::find_if(fEntries.begin(), fEntries.end(),
                              [&](const TEntry& entry) { return entry.Key == key; });
    if (found != fEntries.end()) {
      if (identity && found->Identity == *identity) {
        found->LastUse = ++fUseCount;
        return found->Face.get();
      }
      fEntries.erase(found);
    }
    if (!identity) return nullptr;
    TFaceOwner face = Open(key);
    if (!face) return nullptr;
    if (fEntries.size() >= kCachedFaceCount) {
      fEntries.erase(std::min_element(fEntries.begin(), fEntries.end(),
                                      [](const TEntry& a, const TEntry& b) { return a.LastUse < b.LastUse; }));
    }
    fEntries.push_back(TEntry{key, *identity, std::move(face), ++fUseCount});
    return fEntries.back().Face.get();
  }

  void ForgetLocked(const std::string& path) {
    std::erase_if(fEntries, [&](const TEntry& entry) { return entry.Key.Path == path; });
  }

private:
  struct TEntry {
    TFontFaceKey Key;
    TFileIdentity Identity;
    TFaceOwner Face;
    uint64_t LastUse = 0;
  };

  TFaceCache() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) fLibrary.reset(library);
  }

  TFaceOwner Open(const TFontFaceKey& key) {
    FT_Face opened = nullptr;
    if (FT_New_Face(fLibrary.get(), key.Path.c_str(), key.Index, &opened) != 0) return nullptr;
    TFaceOwner face(opened);
    // Every value handed out is scaled from design units; bitmap-only faces
    // have none to scale.
    if (!FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0) return nullptr;
    return face;
  }

  std::mutex fMutex;
  // Declared before the entries so that the faces close before the library.
  std::unique_ptr<FT_LibraryRec_, TLibraryCloser> fLibrary;
  std::vector<TEntry> fEntries;
  uint64_t fUseCount = 0;
};

// A face from the cache, used only while this object holds the cache's lock.
class TLockedFace {
public:
  explicit TLockedFace(const TFontFaceKey& key)
      : fLock(TFaceCache::Instance().Mutex()), fFace(TFaceCache::Instance().FindLocked(key)) {}

  explicit operator bool() const { return fFace != nullptr; }
  FT_Face operator->() const { return fFace; }
  FT_Face Get() const { return fFace; }

private:
  std::unique_lock<std::mutex> fLock;
  FT_Face fFace;
};

int32_t ClampToInt32(double value) {
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

double ThousandthsExact(FT_Pos designUnits, FT_Face face) {
  return static_cast<double>(designUnits) * 1000.0 / face->units_per_EM;
}

// std::round takes halves away from zero.
int32_t Thousandths(FT_Pos designUnits, FT_Face face) {
  return ClampToInt32(std::round(ThousandthsExact(designUnits, face)));
}

bool HasSymbolMap(FT_Face face) {
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap map = face->charmaps[i];
    if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS) return true;
  }
  return false;
}

FT_UInt GlyphOf(FT_Face face, char32_t character) {
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    if (const FT_UInt glyph = FT_Get_Char_Index(face, character)) return glyph;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
    if (const FT_UInt glyph = FT_Get_Char_Index(face, character)) return glyph;
    // Symbol fonts put their characters at U+F020..U+F0FF; Windows lets the
    // single-byte codes reach them.
    if (character >= 0x20 && character <= 0xFF) return FT_Get_Char_Index(face, 0xF000 + character);
  }
  return 0;
}

// The advance of a glyph in design units; 0 when FreeType cannot tell.
FT_Fixed DesignAdvance(FT_Face face, FT_UInt glyph) {
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return advance;
}

const TT_OS2* OS2Table(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table by this version rather than by null.
  return os2 != nullptr && os2->version != 0xFFFF ? os2 : nullptr;
}

// The character the face's map gives as the code `code`: symbol faces list
// their single-byte characters at U+F000 and up, Windows at 0..255.
char32_t MappedCharacter(FT_ULong code, bool symbolMap) {
  if (symbolMap && code >= 0xF000 && code <= 0xF0FF) return static_cast<char32_t>(code - 0xF000);
  return static_cast<char32_t>(code);
}

// Calls visit(code, glyph) for every entry of the selected map in ascending
// code order; stops when visit returns false.
template <typename TVisit>
void ForEachMappedCode(FT_Face face, TVisit visit) {
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(face, &glyph);
  // The codes only grow, so the walk ends; the bound keeps a broken map from
  // spinning.
  for (char32_t steps = 0; glyph != 0 && steps < kCodePointLimit; ++steps) {
    if (!visit(code, glyph)) return;
    const FT_ULong next = FT_Get_Next_Char(face, code, &glyph);
    if (next <= code) return;
    code = next;
  }
}

// Selects the map characters are read through; false when the face has none.
bool SelectCharacterMap(FT_Face face, bool& symbolMap) {
  symbolMap = false;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) return true;
  symbolMap = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
  return symbolMap;
}

void ReadCharacterRange(FT_Face face, const TT_OS2* os2, TFontFaceMetrics& metrics) {
  FT_ULong first = 0;
  FT_ULong last = 0;
  bool symbolMap = false;
  if (os2 != nullptr) {
    first = os2->usFirstCharIndex;
    last = os2->usLastCharIndex;
    symbolMap = metrics.Symbol;
  } else if (SelectCharacterMap(face, symbolMap)) {
    bool any = false;
    ForEachMappedCode(face, [&](FT_ULong code, FT_UInt) {
      if (!any) first = code;
      any = true;
      last = code;
      return true;
    });
  }
  metrics.FirstChar = static_cast<int32_t>(std::min<char32_t>(MappedCharacter(first, symbolMap), 255));
  metrics.LastChar = static_cast<int32_t>(std::min<char32_t>(MappedCharacter(last, symbolMap), 255));
}

// The 'head' box as the face states it; the program's own box for a face
// without 'head' (a Type 1 font).
TFontBox FontBoxOf(FT_Face face) {
  FT_BBox box = face->bbox;
  if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
    box = {head->xMin, head->yMin, head->xMax, head->yMax};
  }
  return {Thousandths(box.xMin, face), Thousandths(box.yMin, face), Thousandths(box.xMax, face),
          Thousandths(box.yMax, face)};
}

int32_t ItalicAngleTenths(FT_Face face) {
  if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    return ClampToInt32(std::round(static_cast<double>(post->italicAngle) * 10.0 / 65536.0));
  }
  PS_FontInfoRec info{};
  if (FT_Get_PS_Font_Info(face, &info) == 0) return ClampToInt32(static_cast<double>(info.italic_angle) * 10.0);
  return 0;
}

// --- Names -------------------------------------------------------------

void AppendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (character >> 18));
    text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// Big-endian UTF-16, as Windows and Unicode name entries hold it; a lone
// surrogate becomes U+FFFD.
std::string Utf8FromUtf16BE(const FT_Byte* bytes, FT_UInt length) {
  std::string text;
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      const char32_t low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
    AppendUtf8(text, unit);
  }
  return text;
}

// How much a name entry is preferred (0: not usable), and its text.
int NameEntryRank(const FT_SfntName& entry) {
  if (entry.platform_id == TT_PLATFORM_MICROSOFT &&
      (entry.encoding_id == TT_MS_ID_UNICODE_CS || entry.encoding_id == TT_MS_ID_UCS_4 ||
       entry.encoding_id == TT_MS_ID_SYMBOL_CS)) {
    return entry.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 4 : 3;
  }
  if (entry.platform_id == TT_PLATFORM_APPLE_UNICODE) return 2;
  if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN) return 1;
  return 0;
}

std::string NameEntryText(const FT_SfntName& entry) {
  if (entry.platform_id != TT_PLATFORM_MACINTOSH) return Utf8FromUtf16BE(entry.string, entry.string_len);
  // Mac Roman agrees with ASCII below 0x80; an entry reaching above is left
  // out rather than guessed.
  std::string text(reinterpret_cast<const char*>(entry.string), entry.string_len);
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
  return ascii ? text : std::string();
}

// The best entry for `nameId` of the 'name' table; empty without one.
std::string SfntName(FT_Face face, FT_UShort nameId) {
  std::string best;
  int bestRank = 0;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName entry{};
    if (FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.name_id != nameId) continue;
    const int rank = NameEntryRank(entry);
    if (rank <= bestRank) continue;
    std::string text = NameEntryText(entry);
    if (text.empty()) continue;
    best = std::move(text);
    bestRank = rank;
  }
  return best;
}

// --- Kerning -----------------------------------------------------------

uint16_t ReadU16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) << 8 |
                               static_cast<unsigned char>(bytes[offset + 1]));
}

uint32_t ReadU32(const std::string& bytes, size_t offset) {
  return static_cast<uint32_t>(ReadU16(bytes, offset)) << 16 | ReadU16(bytes, offset + 2);
}

std::string SfntTable(FT_Face face, FT_ULong tag, FT_ULong maxLength) {
  FT_ULong length = 0;
  if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return {};
  if (length == 0 || length > maxLength) return {};
  std::string bytes(length, '\0');
  if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0) return {};
  return bytes;
}

// Kerning amounts in design units by glyph pair (first glyph << 16 | second).
using TGlyphKerning = std::map<uint32_t, int32_t>;

// One format 0 subtable's pairs, starting at `pairs`. The subtable length is a
// 16-bit field that large tables overflow, so the pair count is trusted as
// far as the table's bytes reach.
void AddFormat0Pairs(const std::string& table, size_t body, bool replace, TGlyphKerning& kerning) {
  if (body + 8 > table.size()) return;
  const size_t pairs = body + 8;
  const size_t count = std::min<size_t>(ReadU16(table, body), (table.size() - pairs) / 6);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = pairs + 6 * i;
    const uint32_t glyphs = ReadU32(table, at);
    const auto amount = static_cast<int16_t>(ReadU16(table, at + 4));
    if (replace) {
      kerning[glyphs] = amount;
    } else {
      kerning[glyphs] += amount;
    }
  }
}

// The Windows 'kern' table (version 0) as Windows reads it: horizontal
// format 0 subtables that are neither minimum values nor cross-stream; an
// override subtable replaces what earlier ones gave, others add to it.
TGlyphKerning ReadKernTable(const std::string& table) {
  TGlyphKerning kerning;
  if (table.size() < 4 || ReadU16(table, 0) != 0) return kerning;
  const uint16_t subtableCount = ReadU16(table, 2);
  size_t offset = 4;
  for (uint16_t i = 0; i < subtableCount && offset + 6 <= table.size(); ++i) {
    const uint16_t length = ReadU16(table, offset + 2);
    const uint16_t coverage = ReadU16(table, offset + 4);
    const bool horizontal = (coverage & 0x0001) != 0;
    const bool minimum = (coverage & 0x0002) != 0;
    const bool crossStream = (coverage & 0x0004) != 0;
    if ((coverage >> 8) == 0 && horizontal && !minimum && !crossStream) {
      AddFormat0Pairs(table, offset + 6, (coverage & 0x0008) != 0, kerning);
    }
    if (length < 6) break;
    offset += length;
  }
  return kerning;
}

// The characters that reach each of `glyphs` through the face's map.
std::unordered_map<FT_UInt, std::vector<char32_t>> CharactersOfGlyphs(FT_Face face,
                                                                      const std::unordered_set<FT_UInt>& glyphs) {
  std::unordered_map<FT_UInt, std::vector<char32_t>> characters;
  bool symbolMap = false;
  if (!SelectCharacterMap(face, symbolMap)) return characters;
  ForEachMappedCode(face, [&](FT_ULong code, FT_UInt glyph) {
    if (glyphs.count(glyph)) characters[glyph].push_back(MappedCharacter(code, symbolMap));
    return true;
  });
  return characters;
}

std::vector<TFontKerningPair> KerningAsCharacters(FT_Face face, const TGlyphKerning& kerning) {
  std::unordered_set<FT_UInt> glyphs;
  for (const auto& [pair, amount] : kerning) {
    glyphs.insert(pair >> 16);
    glyphs.insert(pair & 0xFFFF);
  }
  const auto characters = CharactersOfGlyphs(face, glyphs);
  std::vector<TFontKerningPair> pairs;
  for (const auto& [pair, amount] : kerning) {
    const auto firsts = characters.find(pair >> 16);
    const auto seconds = characters.find(pair & 0xFFFF);
    if (firsts == characters.end() || seconds == characters.end()) continue;
    const int32_t scaled = Thousandths(amount, face);
    for (const char32_t first : firsts->second) {
      for (const char32_t second : seconds->second) {
        if (pairs.size() >= kMaxKerningPairs) break;
        pairs.push_back({first, second, scaled});
      }
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const TFontKerningPair& a, const TFontKerningPair& b) {
    return a.First != b.First ? a.First < b.First : a.Second < b.Second;
  });
  return pairs;
}

// --- Outlines ----------------------------------------------------------

// The points of a loaded outline are walked here rather than through
// FT_Outline_Decompose, which puts the on-curve point implied between two
// off-curve points at a whole design unit and so loses its half. The walk
// is otherwise FreeType's: where a contour starts, how it closes, which
// point sequences are refused.
class TOutlineWalker {
public:
  TOutlineWalker(FT_Face face, const FT_Outline& outline) : fFace(face), fOutline(outline) {}

  bool Walk(TGlyphOutline& glyph) {
    int first = 0;
    for (int contour = 0; contour < fOutline.n_contours; ++contour) {
      const int last = fOutline.contours[contour];
      if (last < first || last >= fOutline.n_points) return false;
      glyph.Contours.emplace_back();
      if (!WalkContour(first, last, glyph.Contours.back())) return false;
      first = last + 1;
    }
    return true;
  }

private:
  struct TDesignPoint {
    double X;
    double Y;
  };

  static TDesignPoint Middle(TDesignPoint a, TDesignPoint b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

  int Tag(int index) const { return FT_CURVE_TAG(fOutline.tags[index]); }
  TDesignPoint At(int index) const {
    return {static_cast<double>(fOutline.points[index].x), static_cast<double>(fOutline.points[index].y)};
  }
  TOutlinePoint Scaled(TDesignPoint point) const {
    return {point.X * 1000.0 / fFace->units_per_EM, point.Y * 1000.0 / fFace->units_per_EM};
  }

  void Line(TOutlineContour& contour, TDesignPoint end) const {
    contour.Segments.push_back({TOutlineSegmentKind::Line, {}, {}, Scaled(end)});
  }
  void Quadratic(TOutlineContour& contour, TDesignPoint control, TDesignPoint end) const {
    contour.Segments.push_back({TOutlineSegmentKind::Quadratic, Scaled(control), {}, Scaled(end)});
  }
  void Cubic(TOutlineContour& contour, TDesignPoint control1, TDesignPoint control2, TDesignPoint end) const {
    contour.Segments.push_back({TOutlineSegmentKind::Cubic, Scaled(control1), Scaled(control2), Scaled(end)});
  }

  // Every step consumes at least one point, so the walk ends with the
  // contour's points.
  bool WalkContour(int first, int last, TOutlineContour& contour) const {
    if (Tag(first) == FT_CURVE_TAG_CUBIC) return false;
    TDesignPoint start = At(first);
    int limit = last;
    int index = first;  // the last point used
    if (Tag(first) == FT_CURVE_TAG_CONIC) {
      // A contour may begin off the curve: it then starts at its last point
      // when that one is on it, else halfway between the two.
      if (Tag(last) == FT_CURVE_TAG_ON) {
        start = At(last);
        --limit;
      } else {
        start = Middle(At(first), At(last));
      }
      index = first - 1;
    }
    contour.Start = Scaled(start);
    while (index < limit) {
      ++index;
      const int tag = Tag(index);
      if (tag == FT_CURVE_TAG_ON) {
        Line(contour, At(index));
      } else if (tag == FT_CURVE_TAG_CONIC) {
        TDesignPoint control = At(index);
        for (;;) {
          if (index == limit) {
            Quadratic(contour, control, start);
            return true;
          }
          ++index;
          if (Tag(index) == FT_CURVE_TAG_ON) {
            Quadratic(contour, control, At(index));
            break;
          }
          if (Tag(index) != FT_CURVE_TAG_CONIC) return false;
          Quadratic(contour, control, Middle(control, At(index)));
          control = At(index);
        }
      } else {
        if (index + 1 > limit || Tag(index + 1) != FT_CURVE_TAG_CUBIC) return false;
        const TDesignPoint control1 = At(index);
        const TDesignPoint control2 = At(index + 1);
        index += 2;
        if (index > limit) {
          Cubic(contour, control1, control2, start);
          return true;
        }
        Cubic(contour, control1, control2, At(index));
      }
    }
    Line(contour, start);
    return true;
  }

  FT_Face fFace;
  const FT_Outline& fOutline;
};

std::optional<TGlyphOutline> OutlineOfGlyph(FT_Face face, FT_UInt glyph) {
  if (glyph >= static_cast<FT_UInt>(face->num_glyphs)) return std::nullopt;
  constexpr FT_Int32 kDesignUnits = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
  if (FT_Load_Glyph(face, glyph, kDesignUnits) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
  TGlyphOutline outline;
  if (!TOutlineWalker(face, slot->outline).Walk(outline)) return std::nullopt;
  outline.Advance = ThousandthsExact(slot->metrics.horiAdvance, face);
  return outline;
}

// --- Font programs -----------------------------------------------------

constexpr uint32_t Tag(char a, char b, char c, char d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 |
         static_cast<uint32_t>(d);
}

// The whole file, or empty when it cannot be read or is not smaller than
// kMaxFontProgramSize (or empty itself).
std::string ReadFontFile(const std::string& path) {
  if (!IsUsablePath(path)) return {};
  const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return {};
  std::string bytes;
  struct stat status {};
  if (fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      status.st_size < kMaxFontProgramSize) {
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t read = ::read(handle, bytes.data() + done, bytes.size() - done);
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) break;
      done += static_cast<size_t>(read);
    }
    // A file that shrank while it was read is taken as it now ends.
    bytes.resize(done);
  }
  close(handle);
  return bytes;
}

TFontProgramKind KindOfSfnt(uint32_t version) {
  if (version == 0x00010000 || version == Tag('t', 'r', 'u', 'e')) return TFontProgramKind::TrueType;
  if (version == Tag('O', 'T', 'T', 'O')) return TFontProgramKind::OpenTypeCff;
  return TFontProgramKind::Other;
}

// The sfnt header of a collection member needs its 12 bytes inside the file.
constexpr size_t kSfntHeaderSize = 12;

bool LocateCollectionFace(TFontProgram& program, uint32_t face) {
  const std::string& bytes = program.Bytes;
  if (bytes.size() < 12) return false;
  const uint32_t faceCount = ReadU32(bytes, 8);
  if (face >= faceCount || 12 + 4 * static_cast<uint64_t>(faceCount) > bytes.size()) return false;
  const uint32_t offset = ReadU32(bytes, 12 + 4 * static_cast<size_t>(face));
  if (static_cast<uint64_t>(offset) + kSfntHeaderSize > bytes.size()) return false;
  program.IsCollection = true;
  program.FaceOffset = offset;
  program.Kind = KindOfSfnt(ReadU32(bytes, offset));
  return true;
}

}  // namespace

std::optional<TFontFaceMetrics> FontFaceMetrics(const TFontFaceKey& key) {
  TLockedFace face(key);
  if (!face) return std::nullopt;
  const TT_OS2* os2 = OS2Table(face.Get());
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face.Get(), FT_SFNT_HHEA));
  TFontFaceMetrics metrics;
  metrics.UnitsPerEm = face->units_per_EM;
  metrics.EmbeddingFlags = os2 != nullptr ? os2->fsType : 0;
  metrics.Embeddable = (metrics.EmbeddingFlags & 0x0002) == 0;
  metrics.FontBox = FontBoxOf(face.Get());
  const int32_t hheaAscent = Thousandths(hhea != nullptr ? hhea->Ascender : face->ascender, face.Get());
  const int32_t hheaDescent = Thousandths(hhea != nullptr ? hhea->Descender : face->descender, face.Get());
  metrics.Ascent = os2 != nullptr ? Thousandths(os2->sTypoAscender, face.Get()) : hheaAscent;
  metrics.Descent = os2 != nullptr ? Thousandths(os2->sTypoDescender, face.Get()) : hheaDescent;
  const bool winCell = os2 != nullptr && (os2->usWinAscent != 0 || os2->usWinDescent != 0);
  metrics.CellAscent = winCell ? Thousandths(os2->usWinAscent, face.Get()) : std::max(0, hheaAscent);
  metrics.CellDescent = winCell ? Thousandths(os2->usWinDescent, face.Get()) : std::max(0, -hheaDescent);
  metrics.ItalicAngle = ItalicAngleTenths(face.Get());
  metrics.MaxWidth =
      Thousandths(hhea != nullptr ? hhea->advance_Width_Max : face->max_advance_width, face.Get());
  metrics.AverageWidth = os2 != nullptr && os2->xAvgCharWidth > 0
                             ? Thousandths(os2->xAvgCharWidth, face.Get())
                             : Thousandths(DesignAdvance(face.Get(), GlyphOf(face.Get(), U'x')), face.Get());
  metrics.FixedPitch = FT_IS_FIXED_WIDTH(face.Get());
  metrics.Symbol = HasSymbolMap(face.Get());
  FT_Bool cidKeyed = 0;
  metrics.CidKeyed = FT_Get_CID_Is_Internally_CID_Keyed(face.Get(), &cidKeyed) == 0 && cidKeyed != 0;
  ReadCharacterRange(face.Get(), os2, metrics);
  return metrics;
}

uint32_t GlyphIndexOfCharacter(const TFontFaceKey& key, char32_t character) {
  TLockedFace face(key);
  return face ? GlyphOf(face.Get(), character) : 0;
}

std::vector<int32_t> CharacterAdvances(const TFontFaceKey& key, std::span<const char32_t> characters) {
  std::vector<int32_t> advances;
  TLockedFace face(key);
  if (!face) return advances;
  advances.reserve(characters.size());
  for (const char32_t character : characters) {
    advances.push_back(Thousandths(DesignAdvance(face.Get(), GlyphOf(face.Get(), character)), face.Get()));
  }
  return advances;
}

int32_t CharacterAdvance(const TFontFaceKey& key, char32_t character) {
  const std::vector<int32_t> advances = CharacterAdvances(key, std::span<const char32_t>(&character, 1));
  return advances.empty() ? -1 : advances.front();
}

}  // namespace zarvel::platform

namespace zarvel::platform {

std::vector<TFontKerningPair> FontKerningPairs(const TFontFaceKey& key) {
  TLockedFace face(key);
  if (!face) return {};
  const TGlyphKerning kerning = ReadKernTable(SfntTable(face.Get(), TTAG_kern, kMaxKernTableSize));
  return KerningAsCharacters(face.Get(), kerning);
}

std::optional<TGlyphOutline> GlyphOutline(const TFontFaceKey& key, uint32_t glyphIndex) {
  TLockedFace face(key);
  if (!face) return std::nullopt;
  return OutlineOfGlyph(face.Get(), glyphIndex);
}

std::optional<TGlyphOutline> CharacterOutline(const TFontFaceKey& key, char32_t character) {
  TLockedFace face(key);
  if (!face) return std::nullopt;
  return OutlineOfGlyph(face.Get(), GlyphOf(face.Get(), character));
}

std::optional<TFontFaceNames> FontFileFaceNames(const std::string& path, int32_t index) {
  TLockedFace face(TFontFaceKey{path, index});
  if (!face) return std::nullopt;
  TFontFaceNames names;
  names.Family = SfntName(face.Get(), TT_NAME_ID_FONT_FAMILY);
  names.Style = SfntName(face.Get(), TT_NAME_ID_FONT_SUBFAMILY);
  names.FullName = SfntName(face.Get(), TT_NAME_ID_FULL_NAME);
  if (names.Family.empty() && face->family_name != nullptr) names.Family = face->family_name;
  if (names.Style.empty() && face->style_name != nullptr) names.Style = face->style_name;
  if (names.FullName.empty()) {
    PS_FontInfoRec info{};
    if (FT_Get_PS_Font_Info(face.Get(), &info) == 0 && info.full_name != nullptr) names.FullName = info.full_name;
  }
  if (names.FullName.empty()) names.FullName = names.Style.empty() ? names.Family : names.Family + " " + names.Style;
  return names;
}

std::optional<TFontProgram> ReadFontProgram(const TFontFaceKey& face) {
  if (face.Index < 0) return std::nullopt;
  TFontProgram program;
  program.Bytes = ReadFontFile(face.Path);
  if (program.Bytes.size() < 4) return std::nullopt;
  // An instance of a variable font shares its face's program.
  const uint32_t member = static_cast<uint32_t>(face.Index) & 0xFFFF;
  const uint32_t version = ReadU32(program.Bytes, 0);
  if (version == Tag('t', 't', 'c', 'f')) {
    if (!LocateCollectionFace(program, member)) return std::nullopt;
    return program;
  }
  if (member != 0) return std::nullopt;
  program.Kind = KindOfSfnt(version);
  return program;
}

namespace detail {

std::optional<TFaceStyleFlags> FontFaceStyle(const TFontFaceKey& key) {
  TLockedFace face(key);
  if (!face) return std::nullopt;
  return TFaceStyleFlags{(face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                         (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
}

void ForgetFontFile(const std::string& path) {
  TFaceCache& cache = TFaceCache::Instance();
  const std::lock_guard<std::mutex> lock(cache.Mutex());
  cache.ForgetLocked(path);
}

}  // namespace detail

}  // namespace zarvel::platform
