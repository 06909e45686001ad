// The moves of the last run's copyem.bat that were not carried out yet.
// Where the upload directory can be looked at (a host kept for an
// emulator), the next run takes them over into its own copyem.bat: a line
// whose file is still in the upload directory is still to do, one whose
// file has gone was done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/run_records.h"
#include "core/run_tables.h"

namespace mg {

// The file a move line of ours moves ("move UP\NAME.ZIP  \D3"), in the
// comparable form; "" for a line that is no such move.
std::string movedName(std::string_view line, std::string_view uploadPath);

// With the last run's copyem.bat still unchanged and the upload directory
// indexed: its moves whose files are still there, each once, and the
// start's note says so.
CarriedMoves carryPendingMoves(const FileSystem& fs, const RunSettings& settings,
                               const EarlierRun& earlier, const UploadDirectory& uploads,
                               StartNotes& notes);

// A move line of ours taken apart: the file's path and the directory it goes to.
struct MoveLine {
  std::string from;  // the upload path and the file name, as the line has them
  std::string to;    // the DIR's path without its last "\"
  std::string name;  // the file name alone
};
// Nothing (an empty `name`) for a line that is no move.
MoveLine parseMoveLine(std::string_view line);
// Where the move puts the file: its DIR's path and its name.
std::string destinationOf(const MoveLine& move);

// Where the paths can be looked at (a drive map): the moves of a script
// that have been carried out, the file gone from where it was and standing
// in its DIR's directory. Each as "NAME (now in DIR PATH)".
std::vector<std::string> movesCarriedOut(const FileSystem& fs, std::string_view script);

// The script an undo writes back: the carried moves with the lines a move
// script begins and ends with.
std::string carriedScript(const RunSettings& settings, const CarriedMoves& carried);

}  // namespace mg
