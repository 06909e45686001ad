// How the host's own platform cuts a text into lines: CR LF, LF and a lone
// CR each end one (DOS line input stops at CR and skips the LF after it).
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

#include <functional>
#include <string_view>

namespace mg {

// Ends a DOS text file: nothing after it is read as lines.
constexpr char ctrlZ = 26;

// Calls `line` with each line of `text`, without its end. A last line
// without an end is a line too; an empty text has none.
void forEachDosLine(std::string_view text, const std::function<void(std::string_view)>& line);

}  // namespace mg
