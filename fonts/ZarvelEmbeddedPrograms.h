// What an embedded font program is, and whether it can draw.
//
// Writers store programs under the wrong descriptor key (a CFF font under
// FontFile, a TrueType one under FontFile3), and other readers load them as
// what they are: the kind is told by the program's first bytes, the key only
// says what to try when the bytes tell nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarvel {

enum class TEmbeddedProgramKind : uint8_t {
  Unknown,
  Type1,        // a Type 1 font file: clear text, eexec part, trailer
  CFF,          // a bare CFF font, name- or CID-keyed
  TrueType,     // an sfnt with TrueType outlines
  OpenTypeCFF,  // an sfnt with CFF outlines ("OTTO")
};

// The kind a program's first bytes give: "%!" starts a Type 1 font file; the
// sfnt version 1.0 or "true" a TrueType program and "OTTO" an OpenType one
// with CFF outlines; a CFF header (major version 1, a header size of at least
// 4 bytes, an offset size of 1 to 4) a bare CFF font. Unknown otherwise.
TEmbeddedProgramKind SniffFontProgram(std::string_view bytes);

// The kind the descriptor key a program stands under names: FontFile a Type 1
// font file, FontFile2 a TrueType program, FontFile3 what its stream's
// Subtype says (OpenType an sfnt, else CFF). Unknown for other keys.
TEmbeddedProgramKind ProgramKindOfKey(std::string_view key, std::string_view subtype);

// An sfnt whose tables a glyph can be drawn from, as FreeType refuses the
// others: "head" (with its units per em in 16..16384), "hhea" and "hmtx",
// and "loca" beside "glyf", each lying whole inside the data. Checksums and
// head's magic number are not judged: other readers draw fonts whose
// writers got those wrong.
bool SfntTablesUsable(std::string_view bytes);

// The "CFF " table of an OpenType program; empty when it has none lying
// whole inside the data.
std::string_view OpenTypeCFFTable(std::string_view bytes);

}  // namespace zarvel
