// --move: copyem.bat's moves carried out by the run itself, on a host kept
// for an emulator whose upload and DIR directories are in view. Journaled:
// the moves are recorded before the commit, and which of them are done is
// read from the files, so a kill at any point after the commit is finished
// at the next start, and an undo (or an undo given up) goes either way from
// wherever it was cut.
//
// Between any two steps each upload has all its bytes under exactly one of
// its two names, or under both while the journal says the move is still to
// make. A move that meets a name in the way (in any letter case, made at
// any moment) is never skipped: it stays in copyem.bat, and is named.
#pragma once

#include <string>
#include <vector>

#include "output/journal.h"
#include "platform/names.h"

namespace mg {

// What the run's copyem.bat asks, split into the moves to make and the
// ones left (each with why: a file of that name in the DIR's directory
// already, or none in the upload directory).
struct MovePlan {
  std::vector<std::string> moves;  // the move lines to carry out
  std::vector<std::string> left;   // "NAME: why", for the last screen
  std::string script;              // the whole copyem.bat they come from
};
MovePlan planMoves(const FileSystem& fs, const std::string& script);

// What a pass over the moves found.
struct MovesMade {
  int moved = 0;                       // files now in their DIR's directory
  std::vector<std::string> leftLines;  // the move lines that were not made
  std::vector<std::string> left;       // the same, "NAME: why"
};

// Forward: every move of the journal made, wherever it stood; one that
// cannot be made is left. Backward (an undo): every move made taken back;
// one that cannot be fails the step, so the undo stops and gives back what
// it had moved. A file is never written over.
enum class MoveDirection { forward, backward };
MovesMade makeMoves(const FileSystem& fs, const Journal& journal, MoveDirection direction);

// The move lines the journal's run made (the planned ones less those left).
std::vector<std::string> madeMoveLines(const Journal& journal);
// copyem.bat of the moves not made: the run's script less the made ones;
// "" when no move is left in it (copyem.bat goes, and no delete.bat is
// called after it).
std::string leftScriptOf(const Journal& journal);

// The moves made and copyem.bat left with the ones still to do, recorded:
// the run's own after its commit, and the next start's for one cut short.
MovesMade finishMoves(const FileSystem& fs, Journal& journal);

// The listing directory the run stands in, as the moves' record names it.
MovesHome movesHome(const FileSystem& fs);
// Why the journal's moves must not be taken back from here ("" when they
// may): the listing directory is another than theirs, a copy of the tree
// whose moves' paths lead to the real files.
std::string movesMadeElsewhere(const FileSystem& fs, const Journal& journal);

// The temporary copy a move across file systems makes, removed from every
// directory a move of the journal writes into.
void removeMoveTemps(const FileSystem& fs, const Journal& journal);

}  // namespace mg
