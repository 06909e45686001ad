// --move: copyem.bat's moves carried out by the run itself, on a host kept
// for an emulator whose upload and DIR directories are in view. Journaled:
// the journal holds the moves, and which of them are done is read from the
// files, so a kill at any point is finished at the next start, and an undo
// (or an undo given up) goes either way from wherever it was cut.
#pragma once

#include <string>
#include <vector>

#include "output/journal.h"

namespace mg {

// What the run's copyem.bat asks, split into the moves to make now and the
// ones left (each with why: a file of that name in the DIR's directory
// already, or none in the upload directory).
struct MovePlan {
  std::vector<std::string> moves;  // the move lines to carry out
  std::vector<std::string> left;   // "NAME: why", for the last screen
  std::string leftScript;          // copyem.bat of the ones left; "" when none are
};
MovePlan planMoves(const std::string& script);

// Every move of the journal made, wherever it stood (forward), or taken
// back (backward, for an undo): a file is never written over, and a file
// whose two names hold different bytes is left alone.
enum class MoveDirection { forward, backward };
void makeMoves(const Journal& journal, MoveDirection direction);

// The moves planned, made, and copyem.bat left with the ones still to do:
// the run's own after its commit, and the next start's for one cut short.
// Returns how many files were moved.
int carryOutMoves(Journal& journal, const MovePlan& plan);
void finishMoves(const Journal& journal);

}  // namespace mg
