// The host keeps appending to the upload listing file while the operator
// sorts. Like a mail reader over a mailbox that the delivery agent appends
// to, the run takes what was added at the old end as new, and refuses to
// write its view over a file that changed in any other way.
#pragma once

#include <string>

#include "core/run_tables.h"

namespace mg {

// The bytes appended since the reading. Fails, leaving the file alone, when
// the name now stands for another file, or the bytes read are no longer its
// beginning (cut short, rewritten), or the appended bytes no longer begin
// with those an earlier look found (`seenBefore`).
std::string hostAppends(const FileSystem& fs, const UploadSource& source,
                        std::string_view seenBefore = {});

}  // namespace mg
