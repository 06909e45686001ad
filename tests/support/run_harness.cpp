#include "support/run_harness.h"

#include <deque>
#include <filesystem>

#include "files/files.h"
#include "input/input_phase.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "support/memory_disk.h"

namespace mg::test {
namespace {

// Every run of the tests writes the same journal and log bytes whenever it
// runs: the fault tables tell the states a kill leaves apart by their bytes,
// and a clock that ticks on would make each state new (2027-01-01 00:00 UTC).
// The steady clock stands still too: the answers a run keeps as they come
// are written when the run goes idle, never on a slow machine's second.
[[maybe_unused]] const bool clockFixed = [] {
  fixWallClock(1798761600);
  fixSteadyClock(1000000);
  return true;
}();

}  // namespace

std::vector<std::string> answer(const std::string& entry) {
  std::vector<std::string> result{esc};
  for (char c : entry) result.emplace_back(1, c);
  result.push_back(enter);
  return result;
}

std::vector<std::string> keys(std::initializer_list<std::vector<std::string>> groups) {
  std::vector<std::string> result;
  for (const auto& group : groups) result.insert(result.end(), group.begin(), group.end());
  return result;
}

std::vector<std::string> answers(const std::vector<std::string>& entries) {
  std::vector<std::string> result{"x"};
  for (const std::string& entry : entries) {
    auto keysFor = answer(entry);
    result.insert(result.end(), keysFor.begin(), keysFor.end());
  }
  return result;
}

namespace {

// Puts the start directory back, also when the run ends by an exception;
// past the disk's watcher, whose faults are the run's, not the test's.
class StartDirectory {
 public:
  // The cast picks the way back: a memory disk keeps a current directory of its own, while
  // otherwise the process's is noted and `memory_` stays null.
  StartDirectory() : memory_(dynamic_cast<MemoryDisk*>(&currentDisk())) {
    path_ = memory_ != nullptr ? memory_->current() : std::filesystem::current_path().string();
  }
  ~StartDirectory() {
    if (memory_ != nullptr) {
      memory_->setCurrent(path_);
    } else {
      // The form that reports through an error code is used because this may run while an
      // exception unwinds, where a second throw would end the program.
      std::error_code ignored;
      std::filesystem::current_path(path_, ignored);
    }
  }
  StartDirectory(const StartDirectory&) = delete;
  StartDirectory& operator=(const StartDirectory&) = delete;

 private:
  MemoryDisk* memory_;
  std::string path_;
};

}  // namespace

namespace {

const ScriptedConsole* running = nullptr;

Screen& lastScreen() {
  static Screen screen;
  return screen;
}

}  // namespace

const Screen& harnessScreen() { return running != nullptr ? running->screen() : lastScreen(); }

RunResult runWithKeys(const std::vector<std::string>& keys,
                      const std::vector<std::string>& typedAhead,
                      const std::function<void(ScriptedConsole&)>& setUp,
                      RunEnd (*entry)(Console&, const RunRequest&, RunReport*)) {
  StartDirectory start;
  ScriptedConsole console(keys);
  if (setUp) setUp(console);
  for (const std::string& key : typedAhead) console.typeAhead(key);
  RunEnd end = RunEnd::failure;
  RunReport report;
  running = &console;
  try {
    end = entry(console, RunRequest{}, &report);
  } catch (...) {
    // As the program's entry does: whatever ends the run, its files (and
    // so its lock) are let go.
    lastScreen() = console.screen();
    running = nullptr;
    throw;
  }
  lastScreen() = console.screen();
  running = nullptr;
  RunResult result{end, {}, 0};
  result.rows.resize(26);
  for (int r = 1; r <= 25; ++r)
    result.rows[static_cast<std::size_t>(r)] = rowText(console.screen(), r);
  result.keysLeft = console.keysLeft();
  result.message = report.message;
  return result;
}

RunResult runWithAnswersInABurst(const std::vector<std::string>& answers) {
  if (answers.empty()) return runWithKeys({"x"});
  return runWithKeys({"x", answers.front()}, {}, [&](ScriptedConsole& console) {
    console.whileWaitingFor(1, [&console, &answers] {
      for (std::size_t i = 1; i < answers.size(); ++i) console.typeAhead(answers[i]);
    });
  });
}

RunResult undoWithKeys(const std::vector<std::string>& keys) {
  return runWithKeys(keys, {}, {}, runUndo);
}

void HostTree::lay(const ScratchDir& dir) const {
  dir.write("srconfig", crlf({"Host BBS", "Sysop", "files,1,2"}));
  std::vector<std::string> data{std::to_string(dirNames.size())};
  for (std::size_t i = 0; i < dirNames.size(); ++i) {
    data.push_back("\"" + dirNames[i] + "\",1,D:\\D" + std::to_string(i + 1) + "\\");
  }
  data.push_back(uploadPath + ",0");
  dir.write("Dirdata", crlf(data));
  dir.makeDir("files");
  // Handed over as given, without `crlf`: the test chooses its own line ends.
  dir.write("files/Uploads", uploads);
}

// Judged from the installed disk, so a memory disk gives true on whatever system the tests run.
bool caseSensitiveFileSystem() { return !currentDisk().takesDriveLetters(); }

std::map<std::string, std::string> hostFiles(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.files("files")) {
    // The answers a run keeps as they come are the program's own too: a
    // run that fails keeps them for the next start.
    if (name == "uploads.bac" || name == "MGATE.LCK" || name == "MGATE.LOG" ||
        name == "MGATE.ANS" || name == "MGATE-AN.TMP") {
      continue;
    }
    files[name] = dir.read("files/" + name);
  }
  return files;
}

std::map<std::string, std::string> hostState(const ScratchDir& dir) {
  std::map<std::string, std::string> files = hostFiles(dir);
  files.erase("MGATE.JNL");
  return files;
}

std::string_view held(std::string text) {
  // A deque does not move its elements when it grows at the end. In a vector, growth could move
  // short strings, whose bytes lie inside the string object, and leave earlier views dangling.
  static std::deque<std::string> kept;
  return kept.emplace_back(std::move(text));
}

std::vector<std::string_view> held(const std::vector<std::string>& lines) {
  std::vector<std::string_view> views;
  for (const std::string& line : lines) views.push_back(held(line));
  return views;
}

Listing listingFrom(const std::vector<std::string>& lines) {
  // The table is filled in its final place and kept, since the returned listing views bytes that
  // the table holds.
  static std::deque<ListingTable> kept;
  ListingTable& table = kept.emplace_back();
  fillTable(std::make_unique<std::string>(crlf(lines)), table);
  return table.slots.at(1);
}

std::string firstLine(const std::string& name, const std::string& text) {
  std::string line = name;
  // Pads or cuts to exactly 12: "A.TXT" gets 7 blanks, and a longer name loses its end.
  line.resize(12, ' ');
  return line + text;
}

std::string continuationLine(const std::string& text) { return std::string(32, ' ') + "| " + text; }

// Strips blanks only, not tabs; a row of nothing but blanks becomes empty.
std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// No lines give an empty text, while one empty line gives a lone CR LF.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

TargetDirTable threeDirs() {
  TargetDirTable dirs;
  dirs.count = 3;
  dirs.dirs = {{}, {"One", 1, "C:\\D1\\"}, {"Two", 1, "C:\\D2\\"}, {"Three", 1, "C:\\D3\\"}};
  return dirs;
}

ListingTable tableOf(const std::vector<std::string>& firstLines) {
  ListingTable table;
  for (const std::string& line : firstLines) {
    table.slots.push_back(listingOf(held(line)));
  }
  return table;
}

}  // namespace mg::test
