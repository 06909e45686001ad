/*
 * Takes move scripts apart line by line and decides for each move whether it is still to do or
 * done. The functions that read a script go through parseMoveLine, and an empty name is their
 * common sign for a line to skip. carryPendingMoves judges by the index of upload names,
 * movesCarriedOut by looking at both paths on the disk, and carriedScript turns carried lines back
 * into a whole script.
 */
#include "output/pending_moves.h"

#include <algorithm>
#include <set>

#include "files/files.h"
#include "format/dos_lines.h"
#include "format/safe_name.h"
#include "output/journal.h"
#include "output/text_rules.h"
#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg {

// A move from another directory counts as no move. An empty upload path matches every line.
std::string movedName(std::string_view line, std::string_view uploadPath) {
  const MoveLine move = parseMoveLine(line);
  if (move.name.empty() || move.from.compare(0, uploadPath.size(), uploadPath) != 0) return {};
  return upperCase(move.name);
}

CarriedMoves carryPendingMoves(const FileSystem& fs, const RunSettings& settings,
                               const EarlierRun& earlier, const UploadDirectory& uploads,
                               StartNotes& notes) {
  CarriedMoves carried;
  if (earlier.scriptDigest.empty() || !uploads.checked) return carried;
  std::string script;
  try {
    script = readWholeFile(fs, scriptName);
  } catch (const StepFailure&) {
    return carried;  // it stays as it is, kept as copyem.old
  }
  // The first line for a name decides; later ones are dropped even when its file has gone. The
  // binary search needs `uploads.names` sorted and in upper case, as movedName returns names.
  std::set<std::string> taken;
  forEachDosLine(script, [&](std::string_view line) {
    const std::string name = movedName(line, settings.uploadPath);
    if (name.empty() || !taken.insert(name).second) return;
    if (std::binary_search(uploads.names.begin(), uploads.names.end(), name)) {
      carried.lines.emplace_back(line);
    }
  });
  // Set even when no line was taken over: the script was read and its moves were judged.
  carried.carried = true;
  // Only rewords a note that is already there, so the notes must have been through
  // resolveUnfinishedRun first.
  for (StartNote& note : notes) {
    if (note.kind != StartNote::Kind::scriptKept) continue;
    note.text =
        "copyem.bat of the last run is still here: " + std::to_string(carried.lines.size()) +
        " of its moves, whose files are still in the upload directory, go into the new one";
  }
  return carried;
}

// "move UP\NAME.ZIP  \D3" gives from "UP\NAME.ZIP", to "\D3" and name "NAME.ZIP". The word "move"
// must be in lower case.
MoveLine parseMoveLine(std::string_view line) {
  constexpr std::string_view move = "move ";
  if (line.substr(0, move.size()) != move) return {};
  line.remove_prefix(move.size());
  // Neither part holds a blank: the script's names and paths are refused
  // with one before it is written.
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {};
  MoveLine parsed;
  parsed.from = std::string(line.substr(0, blank));
  parsed.to = std::string(line.substr(line.find_first_not_of(' ', blank)));
  const std::size_t slash = parsed.from.find_last_of('\\');
  parsed.name = slash == std::string::npos ? parsed.from : parsed.from.substr(slash + 1);
  return parsed;
}

std::string destinationOf(const MoveLine& move) { return move.to + "\\" + move.name; }

std::vector<std::string> movesCarriedOut(const FileSystem& fs, std::string_view script) {
  std::vector<std::string> moved;
  forEachDosLine(script, [&](std::string_view line) {
    const MoveLine move = parseMoveLine(line);
    if (move.name.empty()) return;
    try {
      // Both halves are needed: a source that is missing may simply have been deleted, and a file
      // at the destination may be a copy.
      if (statusOf(fs, move.from).kind == EntryKind::missing &&
          statusOf(fs, destinationOf(move)).kind == EntryKind::file) {
        moved.push_back(move.name + " (now in " + move.to + ")");
      }
    } catch (const StepFailure&) {
      // A path that cannot be looked at says nothing either way.
    }
  });
  return moved;
}

std::string carriedScript(const RunSettings& settings, const CarriedMoves& carried) {
  if (carried.lines.empty()) return {};
  std::string script;
  addLine(script, "echo on");
  if (!settings.uploadPath.empty()) {
    addLine(script, "CD\\" + withoutLastCharacter(settings.uploadPath, "the upload path"));
  }
  for (const std::string& line : carried.lines) addLine(script, line);
  addLine(script, "delete.bat");
  return script;
}

}  // namespace mg
