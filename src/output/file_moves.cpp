#include "output/file_moves.h"

#include <algorithm>
#include <set>

#include "files/files.h"
#include "format/dos_lines.h"
#include "output/journal_files.h"
#include "output/pending_moves.h"
#include "output/text_rules.h"
#include "platform/hashes.h"
#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// Beside the file a copy makes, until the copy is whole.
constexpr const char* moveTempName = "MGATE-MV.TMP";

bool present(const std::string& name) { return statusOf(name).kind == EntryKind::file; }

std::string tempBeside(const std::string& to) {
  return parentDirectory(pathForWriting(to)) + "/" + moveTempName;
}

// One file from `from` to `to`: a second name and the first removed, or
// across file systems a whole copy under a temporary name first. Between
// any two steps both names hold all of its bytes, or only one name
// stands. False, with nothing changed, when `to` is taken (the look before
// cannot rule out a name made in the moment after it).
bool moveFile(const std::string& from, const std::string& to) {
  const std::string fromPath = resolvedPath(from);
  LinkResult linked = linkIfFree(from, to);
  if (linked == LinkResult::noLinks) {
    const std::string temp = tempBeside(to);
    removeIfPresent(temp);
    createFile(temp, readWholeFile(from), nullptr);
    linked = linkIfFree(temp, to);
    if (linked == LinkResult::noLinks) {
      // No second name here either: a move that must not leave a part
      // copy under the file's own name cannot be made. Says why.
      try {
        linkFile(temp, to);
      } catch (const StepFailure&) {
        removeIfPresent(temp);
        throw;
      }
      linked = LinkResult::made;
    }
    deleteFile(temp);
  }
  if (linked == LinkResult::nameTaken) return false;
  syncDirectoryOf(pathForWriting(to));
  deleteFile(from);
  syncDirectoryOf(fromPath);
  return true;
}

bool sameBytes(const std::string& a, const std::string& b) {
  return digestOf(readWholeFile(a)) == digestOf(readWholeFile(b));
}

}  // namespace

MovePlan planMoves(const std::string& script) {
  MovePlan plan;
  plan.script = script;
  // Names in another letter case made since the directories were listed.
  forgetListings();
  forEachDosLine(script, [&](std::string_view line) {
    const MoveLine move = parseMoveLine(line);
    if (move.name.empty()) return;  // echo on, the CD line, delete.bat
    std::string why;
    try {
      if (!present(move.from)) {
        why = "not in the upload directory";
      } else if (statusOf(destinationOf(move)).kind != EntryKind::missing) {
        why = "a file of that name is in " + move.to + " already";
      }
    } catch (const StepFailure& failure) {
      why = failure.what;
    }
    if (why.empty()) {
      plan.moves.emplace_back(line);
    } else {
      plan.left.push_back(move.name + ": " + why);
    }
  });
  return plan;
}

std::vector<std::string> madeMoveLines(const Journal& journal) {
  std::vector<std::string> made;
  const std::set<std::string> left(journal.movesLeft.begin(), journal.movesLeft.end());
  for (const std::string& line : journal.moveLines) {
    if (left.count(line) == 0) made.push_back(line);
  }
  return made;
}

std::string leftScriptOf(const Journal& journal) {
  const std::vector<std::string> madeLines = madeMoveLines(journal);
  const std::set<std::string_view> made(madeLines.begin(), madeLines.end());
  std::string left;
  bool anyMove = false;
  forEachDosLine(journal.leftScript, [&](std::string_view line) {
    const bool isMove = !parseMoveLine(line).name.empty();
    if (isMove && made.count(line) != 0) return;
    anyMove = anyMove || isMove;
    addLine(left, line);
  });
  return anyMove ? left : std::string();
}

MovesMade makeMoves(const Journal& journal, MoveDirection direction) {
  const std::string elsewhere = movesMadeElsewhere(journal);
  if (!elsewhere.empty())
    throw StepFailure{"cannot make the moves of " + std::string(journalName) + ": " + elsewhere};
  MovesMade result;
  const std::set<std::string> alreadyLeft(journal.movesLeft.begin(), journal.movesLeft.end());
  for (const std::string& line : journal.moveLines) {
    if (alreadyLeft.count(line) != 0) continue;
    const MoveLine move = parseMoveLine(line);
    const std::string upload = move.from, placed = destinationOf(move);
    const bool forward = direction == MoveDirection::forward;
    const std::string& from = forward ? upload : placed;
    const std::string& to = forward ? placed : upload;
    // Each look afresh: a name in another letter case may have been made
    // a moment ago, and the host would take it for this file's.
    forgetListings();
    const bool there = present(from), here = present(to);
    std::string why;
    if (there && here) {
      // A move cut short between its two names leaves the same bytes under
      // both: the first name goes. Other bytes are someone else's file.
      if (sameBytes(from, to)) {
        const std::string fromPath = resolvedPath(from);
        deleteFile(from);
        syncDirectoryOf(fromPath);
      } else {
        why = "a file of that name is in " + (forward ? move.to : "the upload directory") +
              " already";
      }
    } else if (there) {
      if (!moveFile(from, to)) {
        why = "a file of that name was made in " + (forward ? move.to : "the upload directory");
      }
    } else if (!here) {
      why = "it is neither in the upload directory nor in " + move.to;
    }
    if (why.empty()) {
      ++result.moved;
      continue;
    }
    if (!forward) throw StepFailure{"cannot move \"" + move.name + "\" back: " + why};
    result.leftLines.push_back(line);
    result.left.push_back(move.name + ": " + why);
  }
  return result;
}

MovesHome movesHome() {
  MovesHome home;
  home.path = currentDirectory();
  const FileStatus status = statusOf(".");
  home.device = status.device;
  home.inode = status.inode;
  return home;
}

std::string movesMadeElsewhere(const Journal& journal) {
  // An earlier format did not say where.
  if (!journal.movesPlanned || journal.movesHome.empty()) return {};
  const MovesHome here = movesHome();
  if (here.device == journal.movesHomeDevice && here.inode == journal.movesHomeInode) return {};
  return "the files --move moved were moved by the run in " + journal.movesHome +
         "; this is another listing directory (a copy of the tree?), and its journal's moves "
         "would take the real files back";
}

void removeMoveTemps(const Journal& journal) {
  std::set<std::string> done;
  for (const std::string& line : journal.moveLines) {
    const MoveLine move = parseMoveLine(line);
    for (const std::string& to : {destinationOf(move), move.from}) {
      std::string temp;
      try {
        temp = tempBeside(to);
      } catch (const StepFailure&) {
        continue;  // a directory that is not there holds no copy
      }
      if (done.insert(temp).second) removeIfPresent(temp);
    }
  }
}

MovesMade finishMoves(Journal& journal) {
  MovesMade made = makeMoves(journal, MoveDirection::forward);
  removeMoveTemps(journal);
  journal.movesLeft.insert(journal.movesLeft.end(), made.leftLines.begin(), made.leftLines.end());
  // copyem.bat with only what is still to do; none: no copyem.bat, and so
  // no delete.bat called after it.
  const std::string left = leftScriptOf(journal);
  if (left.empty()) {
    removeIfPresent(scriptName);
  } else if (!present(scriptName) || !fileMatches(scriptName, digestOf(left))) {
    replaceFile(scriptName, scriptTempName, left);
  }
  syncDirectoryOf(pathForWriting(scriptName));
  appendJournal(encodeMovesDone(journal.movesLeft));
  journal.movesDone = true;
  return made;
}

}  // namespace mg
