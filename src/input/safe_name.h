// Which file names may go into the move script. The script is a batch file
// the host system runs, and the name comes unquoted from the upload listing
// file, which strangers' uploads fill: a name with a blank, "%", "&", "|",
// "<", ">" or the like could run or redirect commands there.
#pragma once

#include <string_view>

namespace mg {

// The first 12 characters of a first line: the file name with its trailing
// blanks, as the move script takes it.
std::string_view fileNameField(std::string_view firstLine);

// True when the file-name field, trailing blanks aside, is not empty and
// holds only letters, digits, . _ - ! # $ ' ( ) @ { } ~ and codes 128 to 255.
bool isSafeFileName(std::string_view firstLine);

}  // namespace mg
