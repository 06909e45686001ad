// The records the start hands the later phases, each named for what it
// holds; the driver keeps them in its run object (run/run.h) and gives each
// phase the ones it reads.
#pragma once

#include <string>
#include <vector>

#include "core/run_tables.h"

namespace mg {

// Where the run's files are: the listing directory as the start found it.
struct ListingPlace {
  // As an absolute path, taken right after the reader entered it (or the
  // start directory when that failed).
  std::string path;
  // Why the listing directory could not be entered; "" when it was.
  std::string enterFailure;
  // What is wrong with srconfig itself (missing, no third line); "" when
  // it named a listing directory.
  std::string settingsProblem;
};

// What the command line asked of the writing.
struct RunOptions {
  bool batch = false;  // nobody at the keyboard: the rules decided
  bool move = false;   // --move: the run carries copyem.bat's moves out itself
};

// The rules file's rules, in its order; none without one.
struct SortRules {
  std::vector<SortRule> rules;
  std::string file;  // the file they came from
};

// What the last run left behind, as the start found it.
struct EarlierRun {
  // The digest of copyem.bat as the last run wrote it, while it is still
  // there unchanged; "" otherwise.
  std::string scriptDigest;
  std::string scriptRun;  // when that run began, "" when not known
  // The last run, still to be undone, as "the run of DATE TIME (N
  // listings)"; "" when there is none. A run that writes takes its undo
  // away, and says so.
  std::string undoTakenAway;
};

// With the upload directory in view: the move lines of the last run's
// copyem.bat whose files are still there, carried into the new one instead
// of keeping the old as copyem.old.
struct CarriedMoves {
  bool carried = false;
  std::vector<std::string> lines;
};

// With a drive map: the upper-case names in the upload directory, so that a
// listing whose file is not there can be told apart.
struct UploadDirectory {
  bool checked = false;
  std::vector<std::string> names;  // sorted
};

}  // namespace mg
