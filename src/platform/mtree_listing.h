// An archive's members from an mtree listing: what Windows' own tar.exe
// (libarchive's bsdtar) writes for an archive given it with
// "-cf - --format=mtree --options=!all,type,size,time @ARCHIVE". Its names
// come from an upload: read as outside input, never used as a path.
#pragma once

#include <string_view>

#include "platform/archive_look.h"

namespace mg {

// What tar.exe is given before "@ARCHIVE" for that listing.
constexpr const char* mtreeListingOptions = "-cf - --format=mtree --options=!all,type,size,time";

// The members (no directories) into `look`, at most mostMembers of them,
// and their total size; false when the text is no mtree listing.
bool readMtreeListing(std::string_view text, ArchiveLook& look);

// Seconds since 1970 (UTC) as "YYYY-MM-DD HH:MM".
std::string utcMinute(long long seconds);

}  // namespace mg
