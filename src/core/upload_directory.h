// What the upload directory holds, where it can be looked at (a host kept
// for an emulator): found once at the start (RunSettings::uploadedNames).
#pragma once

#include <algorithm>

#include "core/run_tables.h"
#include "format/safe_name.h"

namespace mg {

// Whether the listing's file is missing from the upload directory (false
// when that could not be looked at).
inline bool notUploaded(const RunSettings& settings, const Listing& listing) {
  if (!settings.uploadsChecked) return false;
  return !std::binary_search(settings.uploadedNames.begin(), settings.uploadedNames.end(),
                             comparableName(firstLineOf(listing)));
}

}  // namespace mg
