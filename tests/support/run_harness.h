// Whole runs of the utility through the scripted console, in a scratch
// host tree: the way most behaviour is tested, as the operator meets it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/run_tables.h"
#include "run/driver.h"
#include "support/scratch_dir.h"
#include "support/scripted_console.h"

namespace mg::test {

inline int continuationCount(const Listing& listing) {
  return static_cast<int>(continuationLines(listing).size());
}

// A listing of a first line alone, for a line held elsewhere.
inline Listing listingOf(std::string_view firstLine) {
  Listing listing;
  listing.at = firstLine.data();
  listing.firstLength = listing.bodyLength = static_cast<std::uint32_t>(firstLine.size());
  listing.namesFile = namesAFile(firstLine);
  return listing;
}

// The keys that answer one listing: Esc, the entry, Enter.
std::vector<std::string> answer(const std::string& entry);
std::vector<std::string> keys(std::initializer_list<std::vector<std::string>> groups);
// "x" for the introduction, then each entry answered as `answer` does.
std::vector<std::string> answers(const std::vector<std::string>& entries);

const std::string esc(1, 27);
const std::string enter(1, 13);
const std::string up = std::string(1, '\0') + static_cast<char>(72);
const std::string down = std::string(1, '\0') + static_cast<char>(80);

struct RunResult {
  RunEnd end;
  std::vector<std::string> rows;  // rows[1] to rows[25]; rows[0] unused
  std::size_t keysLeft;
  std::string message = {};  // what the run said on standard error, if anything
};

// The screen of the run going on, or else of the last run runWithKeys made
// (one that a script running out ended included).
const Screen& harnessScreen();

// Runs the utility with the current directory as its start directory, and
// goes back to it afterwards. `keys` are typed as the run waits for them;
// `typedAhead` are waiting before it starts.
RunResult runWithKeys(const std::vector<std::string>& keys,
                      const std::vector<std::string>& typedAhead = {},
                      const std::function<void(ScriptedConsole&)>& setUp = {},
                      RunEnd (*entry)(Console&, const RunRequest&, RunReport*) = runUtility);
// "x" at the introduction, then every key of `answers` typed ahead at once
// when the first listing waits: the answers come as a burst, and the ones
// kept as they come are written once (at the first), never appended one
// by one. For the tables that cut a run at every call, whose work grows
// with every write left unflushed.
RunResult runWithAnswersInABurst(const std::vector<std::string>& answers);
// marrowgate --undo, as runWithKeys runs a run.
RunResult undoWithKeys(const std::vector<std::string>& keys);

// A host tree: srconfig naming "files", Dirdata with the given DIRs, and
// files/Uploads with the given contents.
struct HostTree {
  std::vector<std::string> dirNames = {"Utilities", "Games", "Text"};
  std::string uploads;
  std::string uploadPath = "C:\\UP\\";
  void lay(const ScratchDir& dir) const;
};

// Whether the scratch directories' file system tells names apart by case
// (POSIX) or not (Windows).
bool caseSensitiveFileSystem();

// Every file of the tree's listing directory but the backup, the lock file,
// the run log and the saved answers, by name: what a run that fails must
// leave exactly as it found it.
std::map<std::string, std::string> hostFiles(const ScratchDir& dir);
// The same less the journal, which only records the run.
std::map<std::string, std::string> hostState(const ScratchDir& dir);

// Thrown by a test's hook where a crash would stop the run.
struct Crash {};

// "NAME.EXT" padded to 12, then a description: a first line.
std::string firstLine(const std::string& name, const std::string& text = "  1024 01-01-93 A file");
// "|" in column 33: a continuation line.
std::string continuationLine(const std::string& text);
// A listing's lines are views into the bytes a table holds; a test's own
// lines are kept here, for as long as the test program runs.
// DIR 1 to 3 ("One", "Two", "Three") at C:\D1\ to C:\D3\.
TargetDirTable threeDirs();
// A table of listings of first lines alone, held for the test's run.
ListingTable tableOf(const std::vector<std::string>& firstLines);

std::string_view held(std::string text);
std::vector<std::string_view> held(const std::vector<std::string>& lines);
// The listing of these lines (a first line, then its own), read as the
// reader reads them from a file of them, the file kept as `held` keeps it.
Listing listingFrom(const std::vector<std::string>& lines);

// The row without its trailing blanks.
std::string trimmed(std::string row);
// Lines joined with CR LF, and a CR LF at the end.
std::string crlf(const std::vector<std::string>& lines);

}  // namespace mg::test
