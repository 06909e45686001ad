// The listing table made from an upload listing file's bytes (see
// run_tables.h for what a listing is).
#pragma once

#include <memory>
#include <string>

#include "core/run_tables.h"

namespace mg {

// Fills an empty table from the bytes, which it keeps: up to a Ctrl-Z as
// the listings' text, the rest as the bytes after it.
void fillTable(std::unique_ptr<std::string> bytes, ListingTable& table);

}  // namespace mg
