// marrowgate --undo over the record of the last run.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// Each test starts from three listings in Uploads, B with a continuation line, and a DIR1 that
// already holds text. `before` is filled by SetUp, but `after` stays empty until runOnce has been
// called.
class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({a, b, continuationLine("b1"), c});
    tree.lay(dir);
    // A run drops the closing Ctrl-Z when it appends to DIR1, so the undo has to put that byte
    // back as well as cut the listing off.
    dir.write("files/DIR1", crlf({"OLD.ZIP     old"}) + "\x1a");
    before = hostFiles(dir);
  }
  void runOnce() {
    // A goes to DIR1, B to DIR2, and C is kept. DIR2 does not exist before, so the run creates it
    // and the undo must remove it.
    ASSERT_EQ(runWithKeys(keys({{"x"}, answer("1"), answer("2"), answer("")})).end, RunEnd::normal);
    after = hostFiles(dir);
  }
  void hostAppends(const std::string& bytes) const { dir.append("files/Uploads", bytes); }

  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP"), c = firstLine("C.ZIP");
  InMemory memory;
  ScratchDir dir;
  HostTree tree;
  std::map<std::string, std::string> before, after;
};

TEST_F(Undo, PutsEveryFileBackAsItWasBeforeTheRun) {
  runOnce();
  RunResult undo = undoWithKeys({"Y"});
  EXPECT_EQ(undo.end, RunEnd::normal);
  EXPECT_EQ(hostFiles(dir), before);
  // The run named by when it began.
  EXPECT_TRUE(std::regex_match(trimmed(undo.rows[5]),
                               std::regex("Undo the last run \\(20[0-9-]{8} [0-9:]{8}\\): 2 "
                                          "listing\\(s\\) go back into Uploads\\.")))
      << undo.rows[5];
  EXPECT_EQ(trimmed(undo.rows[6]), "  DIR1 loses 1 listing(s).");
  EXPECT_EQ(trimmed(undo.rows[7]), "  DIR2 loses 1 listing(s).");
  EXPECT_EQ(trimmed(undo.rows[8]), "copyem.bat will be removed.");

  RunResult again = undoWithKeys({});
  EXPECT_EQ(again.end, RunEnd::normal);
  EXPECT_EQ(trimmed(again.rows[5]), "There is no run to undo; nothing was changed.");
  EXPECT_EQ(hostFiles(dir), before);
}

TEST_F(Undo, KeepsWhatTheHostAppendedDuringAndAfterTheRun) {
  const std::string during = firstLine("DURING.ZIP"), since = firstLine("SINCE.ZIP");
  RunResult run = runWithKeys(keys({{"x"}, answer("1"), answer("2"), answer("")}), {},
                              [&](ScriptedConsole& console) {
                                // The host writes while the run is still waiting for a key, so the
                                // run has to carry bytes that were not in Uploads when it started.
                                console.whileWaitingFor(4, [&] { hostAppends(crlf({during})); });
                              });
  ASSERT_EQ(run.end, RunEnd::normal);
  hostAppends(crlf({since}));
  dir.append("files/DIR2", crlf({"HOST.ZIP    the host's own"}));
  ASSERT_EQ(undoWithKeys({"y"}).end, RunEnd::normal);
  // The returned listings go back to their old places, not to the end: A, B and C come first, then
  // the host's two lines in the order they were appended.
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads + crlf({during, since}));
  // DIR2 was the run's own creation, but it is not removed here because the host's line is in it;
  // only B is cut out in front of that line.
  EXPECT_EQ(dir.read("files/DIR2"), crlf({"HOST.ZIP    the host's own"}));
  EXPECT_EQ(dir.read("files/DIR1"), before.at("DIR1"));
}

TEST_F(Undo, IsRefusedWithNothingChangedWhenAFileDoesNotMatch) {
  // One case a line, as a table reads (the formatter would break some).
  // clang-format off
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"DIR1 does not hold", [&] { dir.write("files/DIR1", crlf({"OLD.ZIP     old", "X"})); }},
      {"copyem.bat is missing or changed", [&] { dir.write("files/copyem.bat", "echo on\r\n"); }},
      {"copyem.bat is missing or changed", [&] { dir.remove("files/copyem.bat"); }},
      {"Uploads no longer begins", [&] { dir.write("files/Uploads", crlf({b})); }},
      {"uploads.bac is not the copy", [&] { dir.write("files/uploads.bac", "x"); }},
  };
  // clang-format on
  runOnce();
  const std::string backup = dir.read("files/uploads.bac");
  for (const auto& [why, change] : changes) {
    SCOPED_TRACE(why);
    for (const auto& [name, bytes] : after) dir.write("files/" + name, bytes);
    dir.write("files/uploads.bac", backup);
    change();
    const auto changed = hostFiles(dir);
    RunResult undo = undoWithKeys({"Y"});
    EXPECT_EQ(undo.end, RunEnd::failure);
    std::string screen;
    for (const std::string& row : undo.rows) screen += row;
    EXPECT_NE(screen.find(why), std::string::npos) << screen;
    EXPECT_EQ(hostFiles(dir), changed);
  }
}

int countLines(const std::string& script, const std::string& begin) {
  int n = 0;
  for (std::size_t at = 0; at < script.size();) {
    const std::size_t end = std::min(script.find("\r\n", at), script.size());
    if (script.compare(at, begin.size(), begin) == 0) ++n;
    at = end + 2;
  }
  return n;
}

// copyem.bat of the last run, not yet carried out, is never thrown away by
// the runs after it, however many and whatever they move: its moves are
// joined to copyem.old, a script that can be carried out whole, and an undo
// takes back exactly its own run's part.
TEST_F(Undo, NoRunAfterAnotherLosesAMoveLineAndAnUndoTakesBackItsOwnPart) {
  runOnce();  // A and B moved, C kept
  const std::string first = dir.read("files/copyem.bat");
  ASSERT_EQ(countLines(first, "move "), 2);
  std::string introduction;
  RunResult second = runWithKeys(keys({{"x"}, answer("")}), {}, [&](ScriptedConsole& console) {
    console.whileWaitingFor(0, [&] { introduction = rowText(consoleScreen(console), 14); });
  });
  ASSERT_EQ(second.end, RunEnd::normal);
  EXPECT_EQ(trimmed(introduction),
            "copyem.bat of the last run is still here: its 2 move(s) join copyem.old");
  std::string last;
  for (const std::string& row : second.rows) last += row;
  EXPECT_NE(last.find("copyem.old holds 2 move(s)"), std::string::npos) << last;
  // The first run's undo went with its journal, and the screen says so.
  EXPECT_TRUE(std::regex_search(
      last,
      std::regex("The run of 20[0-9-]{8} [0-9:]{8} \\(2 listings\\) can no longer be undone")))
      << last;
  const std::string joined = dir.read("files/copyem.old");
  // Three runs that move nothing: their scripts replace each other, and
  // copyem.old keeps its moves.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(runWithKeys(keys({{"x"}, answer("")})).end, RunEnd::normal);
    EXPECT_EQ(dir.read("files/copyem.old"), joined);
    EXPECT_EQ(countLines(dir.read("files/copyem.bat"), "move "), 0);
  }
  // Two runs that move again.
  hostAppends(crlf({firstLine("D.ZIP")}));
  ASSERT_EQ(runWithKeys(keys({{"x"}, answer(""), answer("3")})).end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/copyem.old"), joined);
  const auto beforeLast = hostFiles(dir);
  hostAppends(crlf({firstLine("E.ZIP")}));
  const auto beforeLastWithE = hostFiles(dir);
  ASSERT_EQ(runWithKeys(keys({{"x"}, answer(""), answer("3")})).end, RunEnd::normal);
  const std::string old = dir.read("files/copyem.old"), bat = dir.read("files/copyem.bat");
  // Every move once across the two files; copyem.old one script.
  EXPECT_EQ(countLines(old, "move ") + countLines(bat, "move "), 4);
  for (const char* name : {"A.ZIP", "B.ZIP", "D.ZIP"}) {
    EXPECT_EQ(countLines(old, "move C:\\UP\\" + std::string(name)), 1) << name << old;
  }
  EXPECT_EQ(countLines(bat, "move C:\\UP\\E.ZIP"), 1) << bat;
  EXPECT_EQ(countLines(old, "CD\\"), 1) << old;
  EXPECT_EQ(countLines(old, "REM moves of the run of "), 2) << old;
  EXPECT_EQ(countLines(old, "delete.bat"), 1) << old;
  EXPECT_EQ(old.substr(old.size() - 12), "delete.bat\r\n");

  // The undo of the last run: copyem.bat and copyem.old as the run found them.
  ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal);
  auto now = hostFiles(dir), wanted = beforeLastWithE;
  for (auto* files : {&now, &wanted}) {
    files->erase("MGATE.JNL");
    files->erase("MGATE.LOG");
    files->erase("uploads.bac");
  }
  EXPECT_EQ(now, wanted);
  EXPECT_EQ(dir.read("files/copyem.old"), joined);
  EXPECT_EQ(dir.read("files/copyem.bat"), beforeLast.at("copyem.bat"));

  // A copyem.bat that the last run did not write is replaced, as before.
  dir.write("files/copyem.bat", "echo on\r\n");
  ASSERT_EQ(runWithKeys(keys({{"x"}, answer(""), answer("")})).end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/copyem.old"), joined);
}

TEST_F(Undo, AnyKeyButYLeavesEverythingAsItIs) {
  runOnce();
  // A declined undo ends as a quit, not as a failure, and the journal stays, so the undo can still
  // be made later.
  RunResult undo = undoWithKeys({"n"});
  EXPECT_EQ(undo.end, RunEnd::quit);
  EXPECT_EQ(hostFiles(dir), after);
}

// The undo cut short at each of its writes, as a kill would: the next start
// leaves every file as the run left it or as before the run, never between.
TEST_F(Undo, CutShortAnywhereItEndsOldOrNew) {
  runOnce();
  const auto journal = dir.read("files/MGATE.JNL");
  const auto backup = dir.read("files/uploads.bac");
  int writes = 0;
  {
    // An undo without faults is made first, only to count its writes; that count sets how many
    // places the loop below cuts at.
    FaultyDisk counting;
    DiskInstalled installed(counting);
    ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal);
    writes = counting.writes;
  }
  ASSERT_GT(writes, 3);
  int undone = 0;
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    // Every pass starts from the finished run again: its files are written back, and whatever the
    // last pass left beyond them is removed.
    for (const auto& [name, bytes] : after) dir.write("files/" + name, bytes);
    dir.write("files/uploads.bac", backup);
    for (const auto& [name, bytes] : hostFiles(dir)) {
      if (after.count(name) == 0) dir.remove("files/" + name);
    }
    {
      // The faulty disk lives only in this block, so the start that follows recovers without a
      // fault.
      FaultyDisk disk;
      disk.onWrite = [n](int write) {
        if (write == n) throw Crash{};
      };
      DiskInstalled installed(disk);
      EXPECT_THROW(undoWithKeys({"Y"}), Crash);
    }
    ASSERT_EQ(runWithKeys(keys({{"x"}, {"q"}})).end, RunEnd::quit);  // the next start
    auto now = hostFiles(dir);
    // `before` holds no journal, so equality here means that the next start carried the undo
    // through and dropped the record.
    if (now == before) {
      ++undone;
      continue;
    }
    // Given up: the journal again records the finished run, so the undo
    // can be made once more.
    now.erase("MGATE.JNL");
    auto run = after;
    run.erase("MGATE.JNL");
    EXPECT_EQ(now, run);
    ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal);
    EXPECT_EQ(hostFiles(dir), before);
  }
  // At least one cut must end with the undo done; without this the loop would also pass if each
  // start merely gave the undo up.
  EXPECT_GT(undone, 0);
}

}  // namespace
}  // namespace mg
