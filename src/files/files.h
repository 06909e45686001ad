// The file layer: what the phases know of files. Every operation succeeds
// or raises a StepFailure that says what failed, on which file, and why;
// none shows anything of its own. Open files close themselves when their
// owner goes out of scope.
//
// Every call is given the run's FileSystem: the disk, its name cache and the
// drive map. Names are relative to the current directory and match without
// regard to letter case (see platform/names.h); a system path given whole
// resolves to itself.
#pragma once

#include "files/append_file.h"
#include "files/held_file.h"
#include "files/lock_file.h"
#include "files/text_input.h"
#include "files/whole_files.h"
