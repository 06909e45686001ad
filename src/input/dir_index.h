// What the board has already, read once before the introduction: the file
// names the DIR files list (a new upload with one of them is a duplicate)
// and, for a host kept for an emulator, the files in the upload directory.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/run_tables.h"

namespace mg {

// The names a table's listings have, as indexNamesAbove found them: only
// they are ever looked up in the index of the DIR files' names, and a
// board's DIR files may list millions.
struct ListingNames {
  std::vector<std::uint64_t> bits;
};

// Fills settings.listedNames from DIR1 to DIR<count> in the current
// directory: the names the DIR files list that the listings may have
// (every one they have, and a few more). A DIR file that cannot be read is
// skipped, with a note. The names' memory is given back.
void indexDirFiles(RunSettings& settings, const TargetDirTable& dirs, ListingNames& names);

// Both, in the order they need: table.namedAbove, then
// settings.listedNames of the names the listings may have.
void indexNames(RunSettings& settings, const TargetDirTable& dirs, ListingTable& table);

// With a drive map (a host kept for an emulator, whose upload directory can
// be seen from here): the names in the upload directory, and a note naming
// each DIR whose path does not exist.
void indexUploadDirectory(RunSettings& settings, const TargetDirTable& dirs);

// Fills table.namedAbove: which listings name a file that a listing above
// them names too. Returns the listings' names, for indexDirFiles.
ListingNames indexNamesAbove(ListingTable& table);

}  // namespace mg
