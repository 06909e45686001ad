// The file names the DIR files already list, read once before the
// introduction: a new upload with one of them is a duplicate.
#pragma once

#include "run/run_tables.h"

namespace mg {

// Fills settings.listedNames from DIR1 to DIR<count> in the current
// directory. A DIR file that cannot be read is skipped, with a note.
void indexDirFiles(RunSettings& settings, const TargetDirTable& dirs);

}  // namespace mg
