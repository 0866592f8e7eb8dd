// Splitting content streams and glyph procedures into tokens.
//
// The text extractor, the content-stream processor and the Type 3 rasterizer
// walk content the same quick way: no objects are built, a token is a view
// into the content. Where their readings differ, the difference is a rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zarvel {

struct TContentTokenRules {
  // "'" at the start of a token is a token of its own (the next-line show
  // operator); otherwise it is part of a keyword like any other byte.
  bool QuoteStandsAlone = false;
  // A byte left alone at the end is never read: glyph procedures end in a
  // delimiter or a blank often enough that it is taken as padding.
  bool LoneLastByteEnds = false;
};

// The end of a literal string that starts at `start` with "(": just past the
// balancing ")", or the content's end when it is never balanced.
size_t LiteralStringEnd(std::string_view content, size_t start);

// The token at or after `position` (white space before it skipped), moving
// `position` past it; empty at the end. "(" strings and "<" strings run to
// their close (or the end), "[" and "]" stand alone, anything else runs to
// the next white space or delimiter. Every call moves forward or ends.
std::string_view NextContentToken(std::string_view content, size_t& position, const TContentTokenRules& rules = {});

// The end of an inline dictionary that starts at `start` with "<<": just
// past the matching ">>", or the content's end when it is never closed.
size_t InlineDictionaryEnd(std::string_view content, size_t start);

// The ActualText of a marked-content property dictionary written inline
// ("<< ... >>"), as wide text: the text that stands for whatever the marked
// content shows. Nothing when the dictionary has none.
std::optional<std::u16string> ActualTextOf(std::string_view dictionary);

}  // namespace zarvel
