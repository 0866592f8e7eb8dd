// Where a stream's data lies in an object's text, shared by the loaded
// document and the direct-access reader.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zarvel {

// Gives the stream's "Length" (resolved) when it has a usable one; asked
// only once the "stream" keyword has been found.
using TStreamLengthSource = std::function<bool(int64_t& length)>;

// The data of the stream whose dictionary ends at `dictionaryEnd` of `text`:
// only white space may come before "stream", then pad bytes and a line end.
// The data is taken by "Length" when "endstream" follows it there, else up
// to the first "endstream". False when no stream data follows.
bool FindStreamBody(std::string_view text, size_t dictionaryEnd, const TStreamLengthSource& length,
                    std::string_view& data);

}  // namespace zarvel
