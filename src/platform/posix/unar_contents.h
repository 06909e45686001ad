// The kinds libarchive does not read (ARJ, the most common kind on the
// boards, ARC and ZOO), read with Debian's unar package where it is
// installed: lsar lists the archive as JSON, unar writes the description
// file's bytes to its standard output. Run from the child process that
// lookInsideArchive starts, so under its limits and in its folder.
#pragma once

#include <string>

#include "platform/archive_look.h"

namespace mg {

// The archive open on `fd`, of the kind `kind` ("ARJ", "ARC" or "ZOO").
ArchiveLook readWithUnar(int fd, const std::string& kind);

// A name as lsar gives it (UTF-8, read as code page 437) in the archive's
// own bytes again; a character outside the code page becomes "?".
std::string cp437Bytes(std::string_view utf8);

}  // namespace mg
