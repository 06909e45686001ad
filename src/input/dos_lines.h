// How the host's own platform cuts a text into lines: CR LF, LF and a lone
// CR each end one (DOS line input stops at CR and skips the LF after it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mg {

// The lines of `text`, without their ends. A last line without an end is a
// line too; an empty text has none.
std::vector<std::string> dosLines(std::string_view text);

}  // namespace mg
