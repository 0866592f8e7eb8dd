// Where page text parts words, shared by every way of reading it: the
// plain text read from the content, and the lines and words of a text
// render.
#pragma once

namespace zarvel {

// Text set back over the text before it by less than this share of the
// size goes on with its word: kerning, a TJ number and the writer's own
// placing take back this little. Set back further, it is printed over the
// text before it (a running head too long for its line runs into the next
// part): another word. Other readers join text set back by half an em and
// part text set back by a whole one.
inline constexpr double kBackOverTextOfSize = 0.5;

}  // namespace zarvel
