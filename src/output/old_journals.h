// What reading a journal of an earlier version needs (formats 2 and 3).
#pragma once

#include <string>
#include <string_view>

#include "platform/hashes.h"

namespace mg {

// The check that formats 2 and 3 wrote in each record's header.
std::string oldRecordCheck(std::string_view payload);

// The digest of `bytes` of the kind `kept` is, so that a file can be
// compared with what any journal kept: SHA-256 (64 digits) from formats 2
// and 3, XXH3-128 (32 digits) since.
std::string digestLike(std::string_view kept, std::string_view bytes);

}  // namespace mg
