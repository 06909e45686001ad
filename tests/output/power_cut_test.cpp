// A power cut at every point of a run, of an undo and of the next start's own
// recovery, under an ordered and a weak model of the file system (see
// power_cut.h): the next start leaves every file exactly as before or
// exactly as after, and no temporary file.
#include "support/power_cut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/faulty_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;
using Files = std::map<std::string, std::string>;

bool tempLeft(const ScratchDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/files")) {
    std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") return true;
  }
  return false;
}

class PowerCut : public ::testing::TestWithParam<CrashModel> {
 protected:
  void SetUp() override {
    tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP"), continuationLine("b1"),
                         firstLine("C.ZIP"), firstLine("D.ZIP")});
    tree.lay(dir);
    dir.write("files/DIR1", "OLD.ZIP     old\r\n\x1a");
    dir.write("files/DIR2", "NOEND.ZIP   no line end");
    before = hostState(dir);
  }
  static RunResult run() {
    return runWithAnswersInABurst(keys({answer("1"), answer("2"), answer("3"), answer("")}));
  }
  static RunResult nextStart() { return runWithKeys(keys({{"x"}, {"q"}})); }

  // Records what `action` changes, starting from what the disk holds now.
  template <class Action>
  std::pair<Snapshot, std::vector<Change>> record(Action action) {
    Snapshot start = takeSnapshot(dir.path());
    RecordingDisk recording(start);
    DiskInstalled installed(recording);
    action();
    return {start, recording.changes};
  }

  // Each state the cut may leave, then the next start; `nested` cuts that
  // start too, at every point, before one more start.
  int badStates(const Snapshot& start, const std::vector<Change>& changes, const Files& old,
                const Files& wanted, bool nested, int& tried) {
    int bad = 0;
    const std::vector<Snapshot> states = crashStates(start, changes, GetParam(), nested ? 40 : 20);
    for (std::size_t s = 0; s < states.size(); ++s) {
      restoreSnapshot(states[s], dir.path());
      if (nested) {
        auto [cut, recovery] = record([] { nextStart(); });
        bad += badStates(cut, recovery, old, wanted, false, tried);
        restoreSnapshot(states[s], dir.path());
      }
      ++tried;
      RunResult result = nextStart();
      Files now = hostState(dir);
      if (result.end != RunEnd::quit || (now != old && now != wanted) || tempLeft(dir)) {
        ++bad;
        if (bad <= 3) {
          std::string screen;
          for (const std::string& row : result.rows) screen += trimmed(row) + "\n";
          std::string files;
          for (const auto& [name, file] : states[s].names) {
            files += name.substr(dir.path().size()) + ": " +
                     ::testing::PrintToString(states[s].files.at(file)) + "\n";
          }
          ADD_FAILURE() << "a bad state after a cut " << states[s].cut
                        << (nested ? "" : " of a recovery") << ":\n"
                        << screen << files;
        }
      }
    }
    return bad;
  }

  ScratchDir dir;
  HostTree tree;
  Files before;
};

TEST_P(PowerCut, ACutAnywhereInARunOrItsRecoveryLeavesNoBadState) {
  auto [start, changes] = record([] { ASSERT_EQ(run().end, RunEnd::normal); });
  const Files after = hostState(dir);
  int tried = 0;
  EXPECT_EQ(badStates(start, changes, before, after, true, tried), 0);
  std::printf("power cuts in a run and its recovery: %d states tried\n", tried);
}

TEST_P(PowerCut, ACutAnywhereWithTheUploadListingFileElsewhereLeavesNoBadState) {
  // The host keeps the file in a directory of its own, reached by a link:
  // that directory's names and the listing directory's are flushed each.
  std::filesystem::create_directory(dir.path() + "/host");
  std::filesystem::rename(dir.path() + "/files/Uploads", dir.path() + "/host/Uploads");
  std::filesystem::create_symlink("../host/Uploads", dir.path() + "/files/Uploads");
  before = hostState(dir);
  auto [start, changes] = record([] { ASSERT_EQ(run().end, RunEnd::normal); });
  ASSERT_TRUE(std::filesystem::is_symlink(dir.path() + "/files/Uploads"));
  const Files after = hostState(dir);
  int tried = 0;
  EXPECT_EQ(badStates(start, changes, before, after, false, tried), 0);
}

// The last run's copyem.bat still here: its moves go into copyem.old, and
// no cut loses them from both files.
TEST_P(PowerCut, ACutAnywhereInARunThatKeepsTheLastScriptLeavesNoBadState) {
  ASSERT_EQ(run().end, RunEnd::normal);
  dir.write("files/copyem.old", "echo on\r\nmove C:\\UP\\X.ZIP C:\\D1\r\ndelete.bat\r\n");
  const Files first = hostState(dir);
  auto keepingRun = [] { ASSERT_EQ(runWithKeys(keys({{"x"}, answer("")})).end, RunEnd::normal); };
  auto [start, changes] = record(keepingRun);
  const Files after = hostState(dir);
  ASSERT_NE(after.at("copyem.old"), first.at("copyem.old"));
  int tried = 0;
  EXPECT_EQ(badStates(start, changes, first, after, true, tried), 0);
  // And its undo, cut anywhere, gives both scripts back or leaves them.
  auto [undoStart, undoChanges] =
      record([] { ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal); });
  ASSERT_EQ(hostState(dir).at("copyem.old"), first.at("copyem.old"));
  EXPECT_EQ(badStates(undoStart, undoChanges, after, hostState(dir), false, tried), 0);
}

TEST_P(PowerCut, ACutAnywhereInAnUndoOrItsRecoveryLeavesNoBadState) {
  ASSERT_EQ(run().end, RunEnd::normal);
  const Files after = hostState(dir);
  auto [start, changes] = record([] { ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal); });
  ASSERT_EQ(hostState(dir), before);
  int tried = 0;
  EXPECT_EQ(badStates(start, changes, after, before, true, tried), 0);
  std::printf("power cuts in an undo and its recovery: %d states tried\n", tried);
}

INSTANTIATE_TEST_SUITE_P(Models, PowerCut, ::testing::Values(CrashModel::ordered, CrashModel::weak),
                         [](const auto& param) {
                           return param.param == CrashModel::ordered ? "ordered" : "weak";
                         });

}  // namespace
}  // namespace mg
