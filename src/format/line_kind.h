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

// Whether a first line names a file, as the host's file lines do: columns
// 1 to 12, trailing blanks dropped, are a DOS file name (isDosNameForm, no
// leading blank), and the first text after column 12 begins with a digit
// (the size; "7,307" too). Banners, separators, headings and total lines
// name none.
bool namesAFile(std::string_view firstLine);

// Whether a line, right under a listing's own lines, carries its
// description on as hosts write it: its first non-blank character is "|"
// (the host's column 32, other boards' 24), or stands in column 20 or
// later (a size field ends by column 21, a description starts at 30 or
// later, so 19 blanks are text under the description, never a file name).
bool carriesDescription(std::string_view line);

}  // namespace mg
