// Every call the disk offers fails in turn, or the process dies at it, during
// a run, an undo, and the next start's own recovery: once the next start has
// resolved what was left, every file is exactly as before or exactly as a
// run without the fault leaves it, and no temporary file is left.
#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <set>

#include "output/journal.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// Unwinds the way a kill ends the process: no step sees it.
using Files = std::map<std::string, std::string>;

// Dies at the first call from number n on that is not a close: a close only
// ever comes from a destructor here, which must not throw.
std::function<void(int, DiskOp)> killAt(int n) {
  return [n, fired = false](int call, DiskOp op) mutable {
    if (fired || call < n || op == DiskOp::close || std::uncaught_exceptions() > 0) return;
    fired = true;
    throw Crash{};
  };
}

// A fault early in the reading leaves the run asking for keys the script
// does not hold: it is still before its writing phase, so nothing changed.
template <class Entry>
RunResult whileKeysLast(Entry entry) {
  try {
    return entry();
  } catch (const ScriptExhausted&) {
    return RunResult{RunEnd::quit, std::vector<std::string>(26), 0};
  }
}

std::vector<std::string> leftovers(const ScratchDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : dir.files("files")) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") found.push_back(name);
  }
  return found;
}

std::string screenOf(const RunResult& result) {
  std::string screen;
  for (const std::string& row : result.rows) screen += row + "\n";
  return screen + result.message;
}

class FaultTable : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP"), continuationLine("b1"),
                         firstLine("C.ZIP"), firstLine("D.ZIP")});
  }
  void lay(const ScratchDir& dir) const {
    tree.lay(dir);
    dir.write("files/DIR1", "OLD.ZIP     old\r\n\x1a");
    dir.write("files/DIR2", "NOEND.ZIP   no line end");
  }
  RunResult run() const {
    return runWithAnswersInABurst(keys({answer("1"), answer("2"), answer("3"), answer("")}));
  }
  RunResult nextStart() const { return runWithKeys(keys({{"x"}, {"q"}})); }

  // The states a fault may leave, found by running without one.
  void learnStates() {
    InMemory memory;
    ScratchDir dir;
    lay(dir);
    before = hostState(dir);
    FaultyDisk counting;
    {
      DiskInstalled installed(counting);
      ASSERT_EQ(run().end, RunEnd::normal);
    }
    runCalls = counting.calls;
    after = hostState(dir);
    FaultyDisk undoCounting;
    {
      DiskInstalled installed(undoCounting);
      ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal);
    }
    undoCalls = undoCounting.calls;
    ASSERT_EQ(hostState(dir), before);
  }

  // After the next start, old or new, and nothing left over.
  void expectResolved(const ScratchDir& dir, const Files& old, const Files& wanted) {
    RunResult start = nextStart();
    ASSERT_EQ(start.end, RunEnd::quit) << screenOf(start);
    Files now = hostState(dir);
    EXPECT_TRUE(now == old || now == wanted) << screenOf(start);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }

  HostTree tree;
  Files before, after;
  int runCalls = 0, undoCalls = 0;
};

TEST_F(FaultTable, ACallFailingAnywhereInARunLeavesEveryFileOldOrNew) {
  learnStates();
  ASSERT_GT(runCalls, 50);
  for (bool afterTheFact : {false, true}) {
    for (int n = 1; n <= runCalls; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + (afterTheFact ? ", after its work" : ""));
      InMemory memory;
      ScratchDir dir;
      lay(dir);
      RunResult result{RunEnd::failure, {}, 0};
      {
        FaultyDisk disk;
        disk.failCall = n;
        disk.afterTheFact = afterTheFact;
        DiskInstalled installed(disk);
        result = whileKeysLast([&] { return run(); });
      }
      const Files now = hostState(dir);
      const std::string screen = screenOf(result);
      if (result.end == RunEnd::normal) {
        EXPECT_EQ(now, after) << screen;
      } else if (result.end == RunEnd::quit || result.end == RunEnd::usage) {
        // Still asking for keys, or stopped at the rules file (its message
        // goes to standard error): never reached the writing.
        EXPECT_EQ(now, before);
      } else if (now == before) {
        // Said so: nothing written, nothing changed, or rolled back.
        EXPECT_TRUE(screen.find("Nothing") != std::string::npos ||
                    screen.find("rolled back") != std::string::npos)
            << screen;
      } else if (now != after) {
        // Past the commit point, with something left for the next start.
        EXPECT_NE(screen.find("results are in place"), std::string::npos) << screen;
      }
      expectResolved(dir, before, after);
    }
  }
}

TEST_F(FaultTable, AKillAtAnyCallOfARunOrOfItsRecoveryEndsOldOrNew) {
  learnStates();
  std::set<Files> seen;
  for (int n = 1; n <= runCalls; ++n) {
    SCOPED_TRACE("run killed at call " + std::to_string(n));
    InMemory memory;
    ScratchDir dir;
    lay(dir);
    {
      FaultyDisk disk;
      disk.onCall = killAt(n);
      DiskInstalled installed(disk);
      try {
        whileKeysLast([&] { return run(); });
      } catch (const Crash&) {
      }
    }
    if (!dir.exists("files/MGATE.JNL")) {
      expectResolved(dir, before, after);
      continue;
    }
    // The recovery itself killed at each of its calls, then once more:
    // once for each state a kill of the run can leave.
    const Files killed = [&] {
      Files all;
      for (const std::string& name : dir.files("files")) {
        if (name != "MGATE.LCK") all[name] = dir.read("files/" + name);
      }
      return all;
    }();
    if (!seen.insert(killed).second) {
      expectResolved(dir, before, after);
      continue;
    }
    FaultyDisk counting;
    {
      DiskInstalled installed(counting);
      ASSERT_EQ(nextStart().end, RunEnd::quit);
    }
    for (int m = 1; m <= counting.calls; ++m) {
      SCOPED_TRACE("recovery killed at call " + std::to_string(m));
      dir.remove("files");
      dir.makeDir("files");
      for (const auto& [name, bytes] : killed) dir.write("files/" + name, bytes);
      {
        FaultyDisk disk;
        disk.onCall = killAt(m);
        DiskInstalled installed(disk);
        try {
          nextStart();
        } catch (const Crash&) {
        }
      }
      expectResolved(dir, before, after);
    }
  }
}

TEST_F(FaultTable, ACallFailingOrAKillAnywhereInAnUndoEndsOldOrNew) {
  learnStates();
  ASSERT_GT(undoCalls, 20);
  enum class Fault { fails, failsAfterItsWork, kill };
  for (Fault fault : {Fault::fails, Fault::failsAfterItsWork, Fault::kill}) {
    for (int n = 1; n <= undoCalls; ++n) {
      SCOPED_TRACE("undo call " + std::to_string(n) + ", fault " +
                   std::to_string(static_cast<int>(fault)));
      InMemory memory;
      ScratchDir dir;
      lay(dir);
      ASSERT_EQ(run().end, RunEnd::normal);
      {
        FaultyDisk disk;
        if (fault == Fault::kill) {
          disk.onCall = killAt(n);
        } else {
          disk.failCall = n;
          disk.afterTheFact = fault == Fault::failsAfterItsWork;
        }
        DiskInstalled installed(disk);
        if (fault == Fault::kill) {
          try {
            undoWithKeys({"Y"});
          } catch (const Crash&) {
          }
        } else {
          RunResult undo = undoWithKeys({"Y"});
          // A fault while srconfig is read leaves the undo looking in the
          // start directory, where there is no run to undo.
          if (undo.end == RunEnd::normal &&
              screenOf(undo).find("no run to undo") == std::string::npos) {
            EXPECT_EQ(hostState(dir), before) << screenOf(undo);
          }
        }
      }
      expectResolved(dir, after, before);
      // Whichever it was, the tree is sound: an undo of what stands works.
      if (hostState(dir) == after) {
        ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal);
        EXPECT_EQ(hostState(dir), before);
      }
    }
  }
}

}  // namespace
}  // namespace mg
