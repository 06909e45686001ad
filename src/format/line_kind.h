// The line format that every listing file shares: "Uploads", the DIR files
// and the upload listing file written for the next run.
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

#include <string_view>

namespace mg {

enum class LineKind {
  continuation,  // "|" in column 33, whatever else the line holds
  first,         // the first line of a listing: the file name in columns 1 to 12
  ignored,
};

LineKind lineKind(std::string_view line);

}  // namespace mg
