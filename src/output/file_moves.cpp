#include "output/file_moves.h"

#include <cerrno>

#include "files/files.h"
#include "format/dos_lines.h"
#include "output/journal_files.h"
#include "output/pending_moves.h"
#include "output/text_rules.h"
#include "platform/hashes.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// Beside the file a copy makes, until the copy is whole.
constexpr const char* moveTempName = "MGATE-MV.TMP";

bool present(const std::string& name) { return statusOf(name).kind == EntryKind::file; }

// One file from `from` to `to`, `to` known to be free: a second name and
// the first removed, or across file systems a whole copy under a temporary
// name first. Between any two steps both names hold all of its bytes, or
// only one name stands.
void moveFile(const std::string& from, const std::string& to) {
  const std::string fromPath = resolvedPath(from);
  try {
    linkFile(from, to);
  } catch (const StepFailure&) {
    // Another file system, or one without hard links: copied.
    const std::string temp = parentDirectory(pathForWriting(to)) + "/" + moveTempName;
    removeIfPresent(temp);
    createFile(temp, readWholeFile(from), nullptr);
    linkFile(temp, to);
    deleteFile(temp);
  }
  syncDirectoryOf(pathForWriting(to));
  deleteFile(from);
  syncDirectoryOf(fromPath);
}

}  // namespace

MovePlan planMoves(const std::string& script) {
  MovePlan plan;
  std::string left;
  bool anyLeft = false;
  forEachDosLine(script, [&](std::string_view line) {
    const MoveLine move = parseMoveLine(line);
    if (move.name.empty()) {
      addLine(left, line);  // echo on, the CD line, delete.bat
      return;
    }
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
      return;
    }
    plan.left.push_back(move.name + ": " + why);
    addLine(left, line);
    anyLeft = true;
  });
  if (anyLeft) plan.leftScript = left;
  return plan;
}

void makeMoves(const Journal& journal, MoveDirection direction) {
  for (const std::string& line : journal.moveLines) {
    const MoveLine move = parseMoveLine(line);
    const std::string upload = move.from, placed = destinationOf(move);
    const std::string& from = direction == MoveDirection::forward ? upload : placed;
    const std::string& to = direction == MoveDirection::forward ? placed : upload;
    const bool there = present(from), here = present(to);
    if (there && here) {
      // A move cut short between its two names: the one it leaves goes,
      // once both are seen to hold the same bytes.
      if (digestOf(readWholeFile(from)) != digestOf(readWholeFile(to))) continue;
      const std::string fromPath = resolvedPath(from);
      deleteFile(from);
      syncDirectoryOf(fromPath);
    } else if (there) {
      moveFile(from, to);
    } else if (!here) {
      throw StepFailure{"cannot move \"" + move.name +
                        "\": it is neither in the upload directory " + "nor in " + move.to};
    }
  }
}

int carryOutMoves(Journal& journal, const MovePlan& plan) {
  journal.movesPlanned = true;
  journal.moveLines = plan.moves;
  journal.leftScript = plan.leftScript;
  appendJournal(encodeMoves(journal.moveLines, journal.leftScript));
  finishMoves(journal);
  journal.movesDone = true;
  return static_cast<int>(plan.moves.size());
}

void finishMoves(const Journal& journal) {
  makeMoves(journal, MoveDirection::forward);
  // copyem.bat with only what is still to do; none: no copyem.bat, and so
  // no delete.bat called after it.
  if (journal.leftScript.empty()) {
    removeIfPresent(scriptName);
  } else if (!present(scriptName) || !fileMatches(scriptName, digestOf(journal.leftScript))) {
    removeIfPresent(scriptTempName);
    createFile(scriptTempName, journal.leftScript);
    renameOver(scriptTempName, scriptName);
  }
  syncDirectoryOf(pathForWriting(scriptName));
  appendJournal(encodeMovesDone());
}

}  // namespace mg
