// A run cut short right before its commit point, and what the next start
// makes of what it left.
#include <gtest/gtest.h>

#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// Unwinds the run the way a crash ends it: no step sees it, so nothing is
// rolled back in the run.
class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({a, b, c});
    tree.lay(dir);
    dir.write("files/DIR1", crlf({"OLD.ZIP     old"}) + "\x1a");
    FaultyDisk disk;
    disk.renameTo = "/files/Uploads";
    disk.beforeRename = [] { throw Crash{}; };
    DiskInstalled installed(disk);
    EXPECT_THROW(runWithKeys(keys({{"x"}, answer("1"), answer("2"), answer("")})), Crash);
    ASSERT_TRUE(dir.exists("files/MGATE.JNL"));
    ASSERT_EQ(dir.read("files/DIR1"), crlf({"OLD.ZIP     old", a}));
    ASSERT_EQ(dir.read("files/DIR2"), crlf({b}));
  }
  RunResult nextStart() { return runWithKeys(keys({{"x"}, {"q"}})); }

  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP"), c = firstLine("C.ZIP");
  InMemory memory;
  ScratchDir dir;
  HostTree tree;
};

TEST_F(Recovery, RollsBackAndKeepsWhatAnotherWriterAppendedAfterTheRun) {
  dir.append("files/DIR1", crlf({"HOST.ZIP    added by the host"}));
  RunResult run = nextStart();
  EXPECT_EQ(run.end, RunEnd::quit);
  EXPECT_EQ(dir.read("files/DIR1"), crlf({"OLD.ZIP     old", "HOST.ZIP    added by the host"}));
  EXPECT_FALSE(dir.exists("files/DIR2"));
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
  EXPECT_FALSE(dir.exists("files/copyem.bat"));
  EXPECT_FALSE(dir.exists("files/MGATE.JNL"));
  EXPECT_FALSE(dir.exists("files/MGATE-UP.TMP"));
  EXPECT_FALSE(dir.exists("files/MGATE-CO.TMP"));
}

// uploads.bac edited or removed after the crash: the old Uploads, still in
// place before the commit, gives the run's bytes, and nothing blocks the
// rollback.
TEST_F(Recovery, AnEditedOrMissingBackupDoesNotBlockTheRollback) {
  for (bool removed : {false, true}) {
    if (removed) {
      SetUp();
      dir.remove("files/uploads.bac");
    } else {
      dir.write("files/uploads.bac", "edited by hand\r\n");
    }
    RunResult run = nextStart();
    EXPECT_EQ(run.end, RunEnd::quit) << removed;
    EXPECT_EQ(dir.read("files/DIR1"), crlf({"OLD.ZIP     old"}) + "\x1a");
    EXPECT_FALSE(dir.exists("files/DIR2"));
    EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
    EXPECT_FALSE(dir.exists("files/MGATE.JNL"));
  }
}

TEST_F(Recovery, ARunWithNothingAfterItGetsItsCtrlZBack) {
  ASSERT_EQ(nextStart().end, RunEnd::quit);
  EXPECT_EQ(dir.read("files/DIR1"), crlf({"OLD.ZIP     old"}) + "\x1a");
}

TEST_F(Recovery, ADirectoryFileThatDoesNotMatchStopsTheStartAndChangesNothing) {
  dir.write("files/DIR1", crlf({"OLD.ZIP     old", "EDITED.ZIP  by hand"}));
  const std::string journal = dir.read("files/MGATE.JNL");
  RunResult run = nextStart();
  EXPECT_EQ(run.end, RunEnd::failure);
  const std::string screen = run.rows[12] + run.rows[13] + run.rows[14] + run.rows[15];
  EXPECT_NE(screen.find("DIR1 does not hold the run's listings"), std::string::npos) << screen;
  EXPECT_EQ(dir.read("files/DIR2"), crlf({b}));  // left for the sysop to look at
  EXPECT_EQ(dir.read("files/MGATE.JNL"), journal);
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
}

}  // namespace
}  // namespace mg
