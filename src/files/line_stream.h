// A DOS text file's lines read a chunk at a time, for files whose size is
// not the run's to choose (a DIR file of half a gigabyte): memory for one
// chunk and one line, not for the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/names.h"

namespace mg {

// The part of a line that is kept: what a reader of listings looks at is
// at its start (a name in columns 1 to 12, a "|" in column 33).
constexpr std::size_t longestStreamedLine = 4096;

// Calls `line` with each line of the file, in order, without its end, up
// to a Ctrl-Z; a line longer than longestStreamedLine is cut to that.
// Lines end as forEachDosLine ends them (a CR LF split across chunks
// gives, at most, one empty line more).
void forEachFileLine(const FileSystem& fs, std::string_view fileName,
                     const std::function<void(std::string_view)>& line);

}  // namespace mg
