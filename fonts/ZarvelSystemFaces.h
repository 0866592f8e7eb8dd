// Installed faces parsed once per process. A document that falls back to an
// installed face (a standard font without a program, a metafile's font)
// names the same few faces again and again; reading and parsing a whole
// face file for each of them cost more than drawing the page.
//
// An entry holds while the file keeps its identity (device, inode, size and
// modification time), so a face replaced on disk is read again. The cache
// keeps the faces used last, a few of them, and is safe to use from any
// thread; the parsers it hands out are never changed.
#pragma once

#include <memory>
#include <optional>

#include "fonts/ZarvelTrueTypeParser.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

struct TSystemFaceProgram {
  // The face's maps, names and metrics; its glyphs too for TrueType outlines.
  // Empty for a face whose tables the parser does not read (Type 1).
  std::shared_ptr<const TPDFTrueTypeParser> Parser;
  platform::TFontProgramKind Kind = platform::TFontProgramKind::Other;
};

// Faces kept at most; the one used longest ago goes first.
inline constexpr size_t kMaxCachedSystemFaces = 8;

// The face's program parsed, from the cache when the file is unchanged;
// empty when the file cannot be read (see platform::ReadFontProgram).
std::optional<TSystemFaceProgram> LoadSystemFaceProgram(const platform::TFontFaceKey& face);

// How many times a face file was read and parsed (not found in the cache).
size_t SystemFaceParseCount();

// Lets go of every cached face, for a render about to need much memory; a
// parser still in use stays alive with its user.
void ReleaseSystemFaces();

}  // namespace zarvel
