// What every kind of run shares: the start before anything is shown, and
// the report that a run without an operator prints.
#pragma once

#include <string>
#include <vector>

#include "core/run_tables.h"
#include "platform/console.h"
#include "run/driver.h"
#include "run/run.h"

namespace mg {

// srconfig and Dirdata read, their paths checked, the rules file read; a
// bad rules file (or none for a batch run) ends the start as a usage error.
void readHostTables(const RunRequest& request, Run& run);

// What the rules decided, the move lines and the summary, as --dry-run and
// --batch print them.
std::string unattendedReport(const std::vector<std::string>& decisions, const Run& run);

// After the listings are read: the names the DIR files list, the upload
// directory, and the last run's moves still to do.
void indexTheBoard(Run& run);

}  // namespace mg
