// What the upload directory holds, where it can be looked at (a host kept
// for an emulator): found once at the start (UploadDirectory).
#pragma once

#include <algorithm>

#include "core/run_records.h"
#include "core/run_tables.h"
#include "format/safe_name.h"

namespace mg {

// Whether the listing's file is missing from the upload directory (false
// when that could not be looked at).
inline bool notUploaded(const UploadDirectory& uploads, const Listing& listing) {
  if (!uploads.checked) return false;
  return !std::binary_search(uploads.names.begin(), uploads.names.end(),
                             comparableName(firstLineOf(listing)));
}

}  // namespace mg
