// What the board has already, read once before the introduction: the file
// names the DIR files list (a new upload with one of them is a duplicate)
// and, for a host kept for an emulator, the files in the upload directory.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/listed_names.h"
#include "core/run_records.h"
#include "core/run_tables.h"

namespace mg {

// The names a table's listings have, as indexNamesAbove found them: only
// they are ever looked up in the index of the DIR files' names, and a
// board's DIR files may list millions.
struct ListingNames {
  std::vector<std::uint64_t> bits;
};

// The names DIR1 to DIR<count> in the current directory list that the
// listings may have (every one they have, and a few more). A DIR file that
// cannot be read is skipped, with a note. The names' memory is given back.
ListedNames indexDirFiles(const FileSystem& fs, const TargetDirTable& dirs, ListingNames& names,
                          StartNotes& notes);

// Both, in the order they need: table.namedAbove, then the DIR files'
// names the listings may have.
ListedNames indexNames(const FileSystem& fs, const TargetDirTable& dirs, ListingTable& table,
                       StartNotes& notes);

// With a drive map (a host kept for an emulator, whose upload directory can
// be seen from here): the names in the upload directory, and a note naming
// each DIR whose path does not exist.
UploadDirectory indexUploadDirectory(const FileSystem& fs, const RunSettings& settings,
                                     const TargetDirTable& dirs, StartNotes& notes);

// Fills table.namedAbove: which listings name a file that a listing above
// them names too. Returns the listings' names, for indexDirFiles.
ListingNames indexNamesAbove(ListingTable& table);

}  // namespace mg
