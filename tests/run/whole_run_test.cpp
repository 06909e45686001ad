/*
 * Plays whole runs with scripted keys against a small host tree in a scratch directory, then
 * checks how the run ended, what the screen rows held and which files were left. Each test lays
 * the default tree first and changes it before starting the run. The expected contents of Uploads
 * come from the tree's own copy, so that copy has to stay as it was laid.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

class WholeRun : public ::testing::Test {
 protected:
  // Two listings by default, so a run that goes through the file needs a decision for A.ZIP and
  // then one for B.ZIP.
  void SetUp() override {
    tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP")});
    tree.lay(dir);
  }
  // Looks in the listing directory and in the start directory, since a run can work in either, and
  // then requires Uploads to be byte for byte what was laid.
  bool wroteNothing() {
    for (const char* f : {"files/copyem.bat", "files/uploads.bac", "files/Uploads.tmp",
                          "files/DIR1", "copyem.bat", "Uploads.tmp"}) {
      if (dir.exists(f)) return false;
    }
    return dir.read("files/Uploads") == tree.uploads;
  }
  ScratchDir dir;
  HostTree tree;
};

TEST_F(WholeRun, EscTypedAheadEndsTheRunWithNothingShown) {
  // The second argument holds keys typed before the run starts. Esc is taken from it and "x" stays
  // unread, hence one key left.
  RunResult run = runWithKeys({}, {esc, "x"});
  EXPECT_EQ(run.end, RunEnd::quit);
  EXPECT_EQ(run.keysLeft, 1u);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(trimmed(run.rows[static_cast<std::size_t>(r)]), "");
  EXPECT_TRUE(wroteNothing());
}

TEST_F(WholeRun, AnyOtherKeyTypedAheadIsDroppedAndTheRunGoesOn) {
  for (const std::string& first : {std::string("a"), down}) {
    // The previous pass moved a listing out of Uploads, so the tree is laid afresh for the second
    // key.
    tree.lay(dir);
    // Dropped, it leaves the introduction page to wait for the script's
    // first key; taken, it would begin the run and that key would land in
    // the key loop instead.
    bool introductionWaited = false;
    RunResult run =
        runWithKeys(keys({{"x"}, answer("1"), answer("")}), {first}, [&](ScriptedConsole& console) {
          // The callback runs while the run waits for script key 0, the "x". Had the typed-ahead
          // key begun the run, the introduction page would no longer be on the screen at that
          // point.
          console.whileWaitingFor(0, [&] {
            for (int row = 1; row <= 25; ++row) {
              if (rowText(consoleScreen(console), row).find("Press a key to Begin") !=
                  std::string::npos) {
                introductionWaited = true;
              }
            }
          });
        });
    EXPECT_TRUE(introductionWaited);
    EXPECT_EQ(run.end, RunEnd::normal);
    EXPECT_EQ(run.keysLeft, 0u);
  }
}

TEST_F(WholeRun, AMissingUploadsEndsTheRunWithAMessageAndNothingWritten) {
  std::remove((dir.path() + "/files/Uploads").c_str());
  RunResult run = runWithKeys({});
  EXPECT_EQ(run.end, RunEnd::failure);
  // Only trailing blanks are trimmed, so the 24 leading ones fix the column of the title.
  EXPECT_EQ(trimmed(run.rows[10]), std::string(24, ' ') + "Reading Directory Entries");
  EXPECT_EQ(trimmed(run.rows[12]),
            "The upload listing file \"Uploads\" cannot be read in the directory");
  EXPECT_EQ(trimmed(run.rows[13]), (std::filesystem::path(dir.path()) / "files").string());
  EXPECT_NE(run.rows[14].find("No such file"), std::string::npos);
  EXPECT_EQ(trimmed(run.rows[15]), "Nothing has been written.");
  for (const char* f :
       {"files/copyem.bat", "files/uploads.bac", "files/Uploads.tmp", "files/UPLOADS"}) {
    EXPECT_FALSE(dir.exists(f)) << f;
  }
}

TEST_F(WholeRun, AListingDirectoryThatCannotBeEnteredStopsUnlessTheStartDirectoryServes) {
  // The third line names the listing directory. The message expected below quotes it without ",1",
  // so the name ends at the comma.
  dir.write("srconfig", crlf({"Host BBS", "Sysop", "C:\\NOWHERE,1"}));
  RunResult run = runWithKeys({});
  EXPECT_EQ(run.end, RunEnd::failure);
  EXPECT_NE(run.message.find("srconfig names the listing directory \"C:\\NOWHERE\", which cannot "
                             "be entered"),
            std::string::npos)
      << run.message;
  EXPECT_NE(run.message.find("No such file or directory"), std::string::npos) << run.message;
  EXPECT_EQ(trimmed(run.rows[1]), "");  // stopped before the title

  // With an Uploads in the start directory the run goes on there, and the
  // introduction page says which directory is used and why.
  dir.write("Uploads", crlf({firstLine("HERE.ZIP")}));
  std::string note;
  // One listing, so one answer: the empty one keeps HERE.ZIP. The note is read at key 0, before
  // "x" leaves the introduction page.
  run = runWithKeys(keys({{"x"}, answer("")}), {}, [&](ScriptedConsole& console) {
    console.whileWaitingFor(0, [&] { note = trimmed(rowText(consoleScreen(console), 14)); });
  });
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(note, "srconfig's \"C:\\NOWHERE\" cannot be entered: the start directory is used");
}

TEST_F(WholeRun, WithoutSrconfigTheStartDirectoryHoldsEverything) {
  std::remove((dir.path() + "/srconfig").c_str());
  dir.write("Uploads", crlf({firstLine("HERE.ZIP")}));
  RunResult run = runWithKeys(keys({{"x"}, answer("3")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("DIR3"), crlf({firstLine("HERE.ZIP")}));
  EXPECT_EQ(dir.read("Uploads"), "");
  EXPECT_TRUE(dir.exists("copyem.bat"));
  // The tree's own listing directory is still there but nothing names it now, so its Uploads must
  // come through untouched.
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
}

TEST_F(WholeRun, WithoutDirdataEveryListingCanBeKept) {
  std::remove((dir.path() + "/Dirdata").c_str());
  RunResult run = runWithKeys(keys({{"x"}, answer("1"), {enter}, answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
  // The script is written even when nothing moves: its opening and closing lines with no move line
  // between them.
  EXPECT_EQ(dir.read("files/copyem.bat"), crlf({"echo on", "delete.bat"}));
}

TEST_F(WholeRun, ARelativeListingDirectoryIsFoundAgainAtTheEnd) {
  dir.makeDir("host/files");
  // Relative to the start directory. Resolved a second time from inside the listing directory, it
  // would mean host/files/host/files, so the results are looked for in host/files itself.
  dir.write("srconfig", crlf({"", "", "host\\files"}));
  dir.write("host/files/Uploads", crlf({firstLine("R.ZIP")}));
  RunResult run = runWithKeys(keys({{"x"}, answer("2")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("host/files/DIR2"), crlf({firstLine("R.ZIP")}));
  EXPECT_EQ(dir.read("host/files/Uploads"), "");
}

}  // namespace
}  // namespace mg
