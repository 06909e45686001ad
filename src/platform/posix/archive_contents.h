// The reading itself, with libarchive, in the child process that
// lookInsideArchive starts: the member list and the description file, from
// the archive open on `fd`. Never writes a file.
#pragma once

#include "platform/archive_look.h"

namespace mg {

// Whether the kinds libarchive does not read go to unar's programs (the
// reader does; a fuzzer, which would start them at every other input,
// does not).
enum class OtherReaders { unar, none };

ArchiveLook readArchiveContents(int fd, const std::string& name,
                                OtherReaders others = OtherReaders::unar);

}  // namespace mg
