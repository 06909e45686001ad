// copyem.old: the moves of earlier runs that nobody can say were carried
// out. A run that finds the last run's copyem.bat still unchanged replaces
// it with its own; when that copyem.bat holds moves, they are joined to
// copyem.old, so that however many runs follow each other before the host
// carries the scripts out, no move line is lost, and copyem.old stays one
// script that DOS can carry out whole: one "CD\" line, every move once in
// order, each run's moves after a REM line with its date and time, and one
// "delete.bat" at its end (a batch file that calls another without CALL
// never comes back). A copyem.bat without a move line replaces nothing.
//
// An undo gives back exactly what the run changed: the last run's
// copyem.bat and copyem.old as they were wait under names of the
// program's own until the next run writes.
#pragma once

#include <string>
#include <string_view>

#include "output/journal.h"
#include "platform/names.h"

namespace mg {

constexpr const char* joinedTempName = "MGATE-JO.TMP";
constexpr const char* keptScriptName = "MGATE-OB.KEP";  // the last run's copyem.bat
constexpr const char* keptOldName = "MGATE-PO.KEP";     // copyem.old before the join

int countMoveLines(std::string_view script);

// `older` (copyem.old, or "") with the moves of `last` (the last run's
// copyem.bat, written at `lastRun`, "" when not known) joined to it.
std::string joinedScripts(std::string_view older, std::string_view last, std::string_view lastRun);

// The renames of a finished run: copyem.old joined, the last run's
// copyem.bat set aside, each flushed before the next relies on it; done
// again from wherever a crash cut them.
void keepLastScript(const FileSystem& fs, const Journal& journal);
// The undo's: copyem.bat and copyem.old as they were before the run.
void giveBackKeptScripts(const FileSystem& fs, const Journal& journal);

}  // namespace mg
