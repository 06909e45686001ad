// The reading itself, with libarchive, in the child process that
// lookInsideArchive starts: the member list and the description file, from
// the archive open on `fd`. Never writes a file.
#pragma once

#include "platform/archive_look.h"

namespace mg {

ArchiveLook readArchiveContents(int fd, const std::string& name);

}  // namespace mg
