#pragma once
// The lines that differ between two texts, as "-" and "+" lines with their line numbers: what a
// dry run shows.
#include <string>
#include <string_view>

namespace bf {

// At most maxLines lines of output; an empty string when the texts are equal.
std::string LineDiff(std::string_view before, std::string_view after, size_t maxLines = 200);

}  // namespace bf
