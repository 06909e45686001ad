// What the listing's screen shows of its upload's archive: the note on row
// 14 (the first words of its FILE_ID.DIZ) and, in the whole-listing view
// (F3), the archive's kind, counts, description and member list. The
// archive is read only when a listing that names a file is shown.
#pragma once

#include <string>
#include <vector>

#include "core/run_tables.h"
#include "platform/archive_look.h"

namespace mg {

// The upload file of the listing, read at arm's length; a problem when it
// cannot be reached from here.
ArchiveLook lookAtUpload(const FileSystem& fs, const RunSettings& settings, const Listing& listing);
// Row 14's note: "FILE_ID.DIZ: " and the description's first words, "" when
// the archive has none.
std::string descriptionNote(const ArchiveLook& look);
// The view's rows below the listing.
std::vector<std::string> archiveRows(const ArchiveLook& look);

}  // namespace mg
