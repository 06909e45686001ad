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

bool present(const FileSystem& fs, const std::string& name) {
  return statusOf(fs, name).kind == EntryKind::file;
}

std::string tempBeside(const FileSystem& fs, const std::string& to) {
  return parentDirectory(pathForWriting(fs, to)) + "/" + moveTempName;
}

// One file from `from` to `to`: a second name and the first removed, or
// across file systems a whole copy under a temporary name first. Between
// any two steps both names hold all of its bytes, or only one name
// stands. False, with nothing changed, when `to` is taken (the look before
// cannot rule out a name made in the moment after it).
bool moveFile(const FileSystem& fs, const std::string& from, const std::string& to) {
  const std::string fromPath = resolvedPath(fs, from);
  LinkResult linked = linkIfFree(fs, from, to);
  if (linked == LinkResult::noLinks) {
    const std::string temp = tempBeside(fs, to);
    removeIfPresent(fs, temp);
    createFile(fs, temp, readWholeFile(fs, from), nullptr);
    linked = linkIfFree(fs, temp, to);
    if (linked == LinkResult::noLinks) {
      // No second name here either: a move that must not leave a part
      // copy under the file's own name cannot be made. Says why.
      try {
        linkFile(fs, temp, to);
      } catch (const StepFailure&) {
        removeIfPresent(fs, temp);
        throw;
      }
      linked = LinkResult::made;
    }
    deleteFile(fs, temp);
  }
  if (linked == LinkResult::nameTaken) return false;
  syncDirectoryOf(fs, pathForWriting(fs, to));
  deleteFile(fs, from);
  syncDirectoryOf(fs, fromPath);
  return true;
}

bool sameBytes(const FileSystem& fs, const std::string& a, const std::string& b) {
  return digestOf(readWholeFile(fs, a)) == digestOf(readWholeFile(fs, b));
}

}  // namespace

MovePlan planMoves(const FileSystem& fs, const std::string& script) {
  MovePlan plan;
  plan.script = script;
  // Names in another letter case made since the directories were listed.
  fs.names.forget();
  forEachDosLine(script, [&](std::string_view line) {
    const MoveLine move = parseMoveLine(line);
    if (move.name.empty()) return;  // echo on, the CD line, delete.bat
    std::string why;
    try {
      if (!present(fs, move.from)) {
        why = "not in the upload directory";
      } else if (statusOf(fs, destinationOf(move)).kind != EntryKind::missing) {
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

MovesMade makeMoves(const FileSystem& fs, const Journal& journal, MoveDirection direction) {
  const std::string elsewhere = movesMadeElsewhere(fs, journal);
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
    fs.names.forget();
    const bool there = present(fs, from), here = present(fs, to);
    std::string why;
    if (there && here) {
      // A move cut short between its two names leaves the same bytes under
      // both: the first name goes. Other bytes are someone else's file.
      if (sameBytes(fs, from, to)) {
        const std::string fromPath = resolvedPath(fs, from);
        deleteFile(fs, from);
        syncDirectoryOf(fs, fromPath);
      } else {
        why = "a file of that name is in " + (forward ? move.to : "the upload directory") +
              " already";
      }
    } else if (there) {
      if (!moveFile(fs, from, to)) {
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

MovesHome movesHome(const FileSystem& fs) {
  MovesHome home;
  home.path = currentDirectory(fs);
  const FileStatus status = statusOf(fs, ".");
  home.device = status.device;
  home.inode = status.inode;
  return home;
}

std::string movesMadeElsewhere(const FileSystem& fs, const Journal& journal) {
  // An earlier format did not say where.
  if (!journal.movesPlanned || journal.movesHome.empty()) return {};
  const MovesHome here = movesHome(fs);
  if (here.device == journal.movesHomeDevice && here.inode == journal.movesHomeInode) return {};
  return "the files --move moved were moved by the run in " + journal.movesHome +
         "; this is another listing directory (a copy of the tree?), and its journal's moves "
         "would take the real files back";
}

void removeMoveTemps(const FileSystem& fs, const Journal& journal) {
  std::set<std::string> done;
  for (const std::string& line : journal.moveLines) {
    const MoveLine move = parseMoveLine(line);
    for (const std::string& to : {destinationOf(move), move.from}) {
      std::string temp;
      try {
        temp = tempBeside(fs, to);
      } catch (const StepFailure&) {
        continue;  // a directory that is not there holds no copy
      }
      if (done.insert(temp).second) removeIfPresent(fs, temp);
    }
  }
}

MovesMade finishMoves(const FileSystem& fs, Journal& journal) {
  MovesMade made = makeMoves(fs, journal, MoveDirection::forward);
  removeMoveTemps(fs, journal);
  journal.movesLeft.insert(journal.movesLeft.end(), made.leftLines.begin(), made.leftLines.end());
  // copyem.bat with only what is still to do; none: no copyem.bat, and so
  // no delete.bat called after it.
  const std::string left = leftScriptOf(journal);
  if (left.empty()) {
    removeIfPresent(fs, scriptName);
  } else if (!present(fs, scriptName) || !fileMatches(fs, scriptName, digestOf(left))) {
    replaceFile(fs, scriptName, scriptTempName, left);
  }
  syncDirectoryOf(fs, pathForWriting(fs, scriptName));
  appendJournal(fs, encodeMovesDone(journal.movesLeft));
  journal.movesDone = true;
  return made;
}

}  // namespace mg
