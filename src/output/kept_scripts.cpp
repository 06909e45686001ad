/*
 * Builds the text of a copyem.old that gathers moves from earlier scripts, and swaps script files
 * when a run is finished or undone. The finishing step puts the joined text in place and sets the
 * previous copyem.bat and copyem.old aside under kept names; the undo step reverses this. Neither
 * remembers its progress: both work it out from which files exist and from the digests in the
 * journal, so a call cut short can be repeated.
 */
#include "output/kept_scripts.h"

#include <set>
#include <vector>

#include "files/files.h"
#include "format/dos_lines.h"
#include "output/journal_files.h"
#include "output/pending_moves.h"
#include "output/text_rules.h"
#include "platform/names.h"

namespace mg {
namespace {

bool exists(const FileSystem& fs, const char* name) {
  return statusOf(fs, name).kind != EntryKind::missing;
}

bool isMove(std::string_view line) { return !parseMoveLine(line).name.empty(); }

// Ignores case and trailing spaces, so "delete.bat  " matches; `word` must be given in upper case.
// An empty `word` matches a blank line.
bool isLine(std::string_view line, std::string_view word) {
  const std::size_t end = line.find_last_not_of(' ');
  return upperCase(line.substr(0, end == std::string_view::npos ? 0 : end + 1)) == word;
}

bool isRemark(std::string_view line) { return upperCase(line.substr(0, 4)) == "REM "; }

// Trailing blank lines are dropped so that a caller can find a closing delete.bat with back().
std::vector<std::string_view> linesOf(std::string_view script) {
  std::vector<std::string_view> lines;
  forEachDosLine(script, [&](std::string_view line) { lines.push_back(line); });
  while (!lines.empty() && isLine(lines.back(), "")) lines.pop_back();
  return lines;
}

// The directory is synced after each rename, so a later rename cannot reach the disk ahead of an
// earlier one.
void renameFlushed(const FileSystem& fs, const char* from, const char* to) {
  renameOver(fs, from, to);
  syncDirectoryOf(fs, pathForWriting(fs, to));
}

}  // namespace

int countMoveLines(std::string_view script) {
  int moves = 0;
  forEachDosLine(script, [&](std::string_view line) { moves += isMove(line) ? 1 : 0; });
  return moves;
}

// Moves compare by their exact text: with A and B in `older` and B, C, C in `last`, only C is
// added, once.
std::string joinedScripts(std::string_view older, std::string_view last, std::string_view lastRun) {
  std::string joined;
  std::set<std::string_view> seen;
  if (countMoveLines(older) > 0) {
    std::vector<std::string_view> lines = linesOf(older);
    // The closing delete.bat comes off here because the moves of `last` must stand before it; one
    // is added again at the end.
    if (!lines.empty() && isLine(lines.back(), "DELETE.BAT")) lines.pop_back();
    bool remarked = false;
    for (std::string_view line : lines) remarked = remarked || isRemark(line);
    for (std::string_view line : lines) {
      // A copyem.old of an earlier version: its moves get a REM line too.
      if (!remarked && isMove(line)) {
        addLine(joined, "REM moves of an earlier run");
        remarked = true;
      }
      if (isMove(line)) seen.insert(line);
      addLine(joined, line);
    }
  } else {
    // The last script's lines before its moves: "echo on", the CD line.
    for (std::string_view line : linesOf(last)) {
      if (isMove(line)) break;
      addLine(joined, line);
    }
  }
  addLine(joined, lastRun.empty() ? std::string("REM moves of an earlier run")
                                  : "REM moves of the run of " + std::string(lastRun));
  for (std::string_view line : linesOf(last)) {
    if (isMove(line) && seen.insert(line).second) addLine(joined, line);
  }
  addLine(joined, "delete.bat");
  return joined;
}

void keepLastScript(const FileSystem& fs, const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  if (!begin.oldScriptKept) return;
  if (begin.joinedOldDigest.empty()) {
    // A journal of 1.4: the last run's copyem.bat itself became copyem.old.
    if (exists(fs, scriptName) && fileMatches(fs, scriptName, begin.oldScriptDigest)) {
      renameFlushed(fs, scriptName, oldScriptName);
    }
    return;
  }
  // The joined file still under its temporary name means copyem.old is not yet replaced. After a
  // stop between the two renames copyem.old is absent, so a repeat does only the second.
  if (exists(fs, joinedTempName)) {
    if (exists(fs, oldScriptName)) renameFlushed(fs, oldScriptName, keptOldName);
    renameFlushed(fs, joinedTempName, oldScriptName);
  }
  // Set aside only after the joined copyem.old is in place, so its moves are always in one of the
  // two.
  if (exists(fs, scriptName) && fileMatches(fs, scriptName, begin.oldScriptDigest)) {
    renameFlushed(fs, scriptName, keptScriptName);
  }
}

void giveBackKeptScripts(const FileSystem& fs, const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  if (!begin.oldScriptKept) return;
  if (begin.joinedOldDigest.empty()) {
    if (!exists(fs, scriptName) && exists(fs, oldScriptName) &&
        fileMatches(fs, oldScriptName, begin.oldScriptDigest)) {
      renameFlushed(fs, oldScriptName, scriptName);
    }
    return;
  }
  if (!exists(fs, scriptName) && exists(fs, keptScriptName))
    renameFlushed(fs, keptScriptName, scriptName);
  // copyem.old goes back only once the moves it gained are in copyem.bat
  // again: never in neither file.
  if (!exists(fs, scriptName) || !fileMatches(fs, scriptName, begin.oldScriptDigest)) return;
  // After a completed swap the digest no longer matches, so a repeat leaves copyem.old alone.
  if (exists(fs, oldScriptName) && fileMatches(fs, oldScriptName, begin.joinedOldDigest)) {
    if (exists(fs, keptOldName)) {
      renameFlushed(fs, keptOldName, oldScriptName);
    } else {
      // With no kept copy, there was no copyem.old before the run.
      deleteFile(fs, oldScriptName);
      syncDirectoryOf(fs, pathForWriting(fs, oldScriptName));
    }
  }
}

}  // namespace mg
