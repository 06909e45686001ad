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

bool exists(const char* name) { return statusOf(name).kind != EntryKind::missing; }

bool isMove(std::string_view line) { return !parseMoveLine(line).name.empty(); }

bool isLine(std::string_view line, std::string_view word) {
  const std::size_t end = line.find_last_not_of(' ');
  return upperCase(line.substr(0, end == std::string_view::npos ? 0 : end + 1)) == word;
}

bool isRemark(std::string_view line) { return upperCase(line.substr(0, 4)) == "REM "; }

std::vector<std::string_view> linesOf(std::string_view script) {
  std::vector<std::string_view> lines;
  forEachDosLine(script, [&](std::string_view line) { lines.push_back(line); });
  while (!lines.empty() && isLine(lines.back(), "")) lines.pop_back();
  return lines;
}

void renameFlushed(const char* from, const char* to) {
  renameOver(from, to);
  syncDirectoryOf(pathForWriting(to));
}

}  // namespace

int countMoveLines(std::string_view script) {
  int moves = 0;
  forEachDosLine(script, [&](std::string_view line) { moves += isMove(line) ? 1 : 0; });
  return moves;
}

std::string joinedScripts(std::string_view older, std::string_view last, std::string_view lastRun) {
  std::string joined;
  std::set<std::string_view> seen;
  if (countMoveLines(older) > 0) {
    std::vector<std::string_view> lines = linesOf(older);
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

void keepLastScript(const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  if (!begin.oldScriptKept) return;
  if (begin.joinedOldDigest.empty()) {
    // A journal of 1.4: the last run's copyem.bat itself became copyem.old.
    if (exists(scriptName) && fileMatches(scriptName, begin.oldScriptDigest)) {
      renameFlushed(scriptName, oldScriptName);
    }
    return;
  }
  if (exists(joinedTempName)) {
    if (exists(oldScriptName)) renameFlushed(oldScriptName, keptOldName);
    renameFlushed(joinedTempName, oldScriptName);
  }
  if (exists(scriptName) && fileMatches(scriptName, begin.oldScriptDigest)) {
    renameFlushed(scriptName, keptScriptName);
  }
}

void giveBackKeptScripts(const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  if (!begin.oldScriptKept) return;
  if (begin.joinedOldDigest.empty()) {
    if (!exists(scriptName) && exists(oldScriptName) &&
        fileMatches(oldScriptName, begin.oldScriptDigest)) {
      renameFlushed(oldScriptName, scriptName);
    }
    return;
  }
  if (!exists(scriptName) && exists(keptScriptName)) renameFlushed(keptScriptName, scriptName);
  // copyem.old goes back only once the moves it gained are in copyem.bat
  // again: never in neither file.
  if (!exists(scriptName) || !fileMatches(scriptName, begin.oldScriptDigest)) return;
  if (exists(oldScriptName) && fileMatches(oldScriptName, begin.joinedOldDigest)) {
    if (exists(keptOldName)) {
      renameFlushed(keptOldName, oldScriptName);
    } else {
      deleteFile(oldScriptName);
      syncDirectoryOf(pathForWriting(oldScriptName));
    }
  }
}

}  // namespace mg
