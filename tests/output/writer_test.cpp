/*
 * Runs the whole program on an in-memory disk with scripted keys and compares the files it leaves,
 * byte for byte, with what the answers call for. Each test lays a host tree in a ScratchDir, types
 * one answer per listing and then reads the files back. The table covers the normal results. The
 * later tests put a FaultyDisk under the run and take a hostFiles snapshot first, so that a
 * stopped run can be shown to have left the old state. The fault sweep also starts the program a
 * second time, because the next start has to settle an interrupted commit from the journal.
 */
#include <gtest/gtest.h>

#include <map>

#include "output/journal.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// One run and the files it must leave. The keys of dirFiles are file names such as DIR2, and a
// directory not named there must get no file at all. An entry of "" or "0" keeps the listing in
// Uploads.
struct WriterCase {
  const char* name;
  std::vector<std::string> uploads;
  std::vector<std::string> entries;  // one per listing
  std::string uploadPath;
  std::string copyem;                           // expected move script
  std::map<std::string, std::string> dirFiles;  // expected appended text
  std::string newUploads;
};

TEST(Writer, WritesEveryFileByteForByte) {
  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP"), c = firstLine("C.ZIP");
  const std::string c1 = continuationLine("one"), c2 = continuationLine("two");
  // In a move line the name fills the first 12 characters of the listing's line and one blank
  // follows: A.ZIP is 5 long, so 8 blanks stand before D:, while the whole line X.Z is only 3 long
  // and gets a single blank. In DIR2 the listing with two continuation lines is closed by a line
  // holding one blank, which the listings without any do not get.
  const WriterCase cases[] = {
      {"no listings", {}, {}, "C:\\UP\\", crlf({"echo on", "CD\\C:\\UP", "delete.bat"}), {}, ""},
      {"every listing kept",
       {a, b},
       {"", "0"},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "delete.bat"}),
       {},
       crlf({a, b})},
      // A kept listing stays exactly the host's lines: no separator added.
      {"kept with two continuation lines",
       {a, c1, c2},
       {""},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "delete.bat"}),
       {},
       crlf({a, c1, c2})},
      {"three listings for DIR 2",
       {a, b, c1, c2, c},
       {"2", "2", "2"},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "move C:\\UP\\A.ZIP        D:\\D2",
             "move C:\\UP\\B.ZIP        D:\\D2", "move C:\\UP\\C.ZIP        D:\\D2", "delete.bat"}),
       {{"DIR2", crlf({a, b, c1, c2, " ", c})}},
       ""},
      {"a first line shorter than 12",
       {"X.Z"},
       {"1"},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "move C:\\UP\\X.Z D:\\D1", "delete.bat"}),
       {{"DIR1", crlf({"X.Z"})}},
       ""},
      {"a two-digit DIR",
       {a},
       {"12"},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "move C:\\UP\\A.ZIP        D:\\D12", "delete.bat"}),
       {{"DIR12", crlf({a})}},
       ""},
      {"an empty upload path keeps every listing",
       {a, b},
       {"", ""},
       "",
       crlf({"echo on", "delete.bat"}),
       {},
       crlf({a, b})},
      {"lines before the first listing stay in front",
       {c1, a, b},
       {"1", ""},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "move C:\\UP\\A.ZIP        D:\\D1", "delete.bat"}),
       {{"DIR1", crlf({a})}},
       crlf({c1, b})},
      {"kept and distributed in slot order",
       {a, b, c},
       {"", "3", ""},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "move C:\\UP\\B.ZIP        D:\\D3", "delete.bat"}),
       {{"DIR3", crlf({b})}},
       crlf({a, c})},
  };
  for (const WriterCase& wc : cases) {
    SCOPED_TRACE(wc.name);
    InMemory memory;
    ScratchDir dir;
    HostTree tree;
    // Twelve directories make "12" a valid answer, and the loop over DIR1 to DIR12 below then
    // covers every possible target.
    tree.dirNames.assign(12, "Dir");
    tree.uploadPath = wc.uploadPath;
    tree.uploads = crlf(wc.uploads);
    tree.lay(dir);
    RunResult run = runWithKeys(answers(wc.entries));
    EXPECT_EQ(run.end, RunEnd::normal);
    // A key left over would mean that the run asked fewer questions than there are listings.
    EXPECT_EQ(run.keysLeft, 0u);
    EXPECT_EQ(dir.read("files/copyem.bat"), wc.copyem);
    // The backup holds the upload list as it was before the run, even when no listing is moved.
    EXPECT_EQ(dir.read("files/uploads.bac"), tree.uploads);
    EXPECT_EQ(dir.read("files/Uploads"), wc.newUploads);
    EXPECT_FALSE(dir.exists("files/Uploads.tmp"));
    for (int d = 1; d <= 12; ++d) {
      std::string name = "DIR" + std::to_string(d);
      auto expected = wc.dirFiles.find(name);
      // Checked in both directions, so an empty file created for a directory that received nothing
      // fails too.
      EXPECT_EQ(dir.exists("files/" + name), expected != wc.dirFiles.end()) << name;
      if (expected != wc.dirFiles.end()) {
        EXPECT_EQ(dir.read("files/" + name), expected->second);
      }
    }
  }
}

// Two listings, A.ZIP alone and B.ZIP with one continuation line, laid out before the test body. A
// test installs its faulty disk after that, so the layout itself never meets the fault.
class WriterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP"), continuationLine("b1")});
    tree.lay(dir);
  }
  RunResult run(const std::string& first, const std::string& second) {
    // The x is the key that comes before the first question; the two answers follow in listing
    // order.
    return runWithKeys(keys({{"x"}, answer(first), answer(second)}));
  }
  InMemory memory;
  ScratchDir dir;
  HostTree tree;
};

TEST_F(WriterRun, AppendsToTheDirectoryFileAsFoundAndKeepsTheUploadsName) {
  // Where case is ignored, DIR2 would be found through dir2, and the checks that no second file
  // appeared could not hold.
  if (!caseSensitiveFileSystem()) GTEST_SKIP() << "names that differ in case are one name here";
  dir.write("files/dir2", crlf({"OLD.ZIP     old"}));
  dir.rename("files/Uploads", "files/uploads");
  RunResult result = run("2", "");
  EXPECT_EQ(result.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/dir2"), crlf({"OLD.ZIP     old", firstLine("A.ZIP")}));
  EXPECT_FALSE(dir.exists("files/DIR2"));
  EXPECT_EQ(dir.read("files/uploads"), crlf({firstLine("B.ZIP"), continuationLine("b1")}));
  EXPECT_FALSE(dir.exists("files/Uploads"));
  EXPECT_EQ(trimmed(result.rows[5]),
            std::string(9, ' ') + "Moving all files as directed. Please wait");
  EXPECT_EQ(trimmed(result.rows[7]), "        1 file(s) copied.");
  EXPECT_EQ(trimmed(result.rows[14]), std::string(9, ' ') + "Processing: A.ZIP");
}

// Reads the journal straight from the disk, so that a test can ask whether the record a run left
// is complete.
Journal readJournalFor(const ScratchDir& dir) { return decodeJournal(dir.read("files/MGATE.JNL")); }

TEST_F(WriterRun, ADirectoryFileThatCannotBeWrittenStopsTheRunBeforeAnythingChanges) {
  FaultyDisk disk;
  // The first listing goes to DIR1, which can be written, and only the second meets the fault. A
  // run that changed DIR1 before trying DIR3 would be caught here.
  disk.failOpenFor = "DIR3";
  DiskInstalled installed(disk);
  const auto before = hostFiles(dir);
  RunResult result = run("1", "3");
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_EQ(hostFiles(dir), before);
  EXPECT_FALSE(dir.exists("files/uploads.bac"));
  EXPECT_EQ(trimmed(result.rows[16]), "The run stopped with an error:");
  EXPECT_NE(result.rows[17].find("DIR3"), std::string::npos);
  EXPECT_NE(result.rows[17].find("Permission denied"), std::string::npos);
  EXPECT_EQ(trimmed(result.rows[19]), "Nothing was changed.");
}

TEST_F(WriterRun, AFailedCommitRollsEveryFileBack) {
  // The old file ends in the DOS end-of-file byte 0x1A, which a rollback has to bring back along
  // with the text.
  dir.write("files/DIR1", "OLD.ZIP     old\r\n\x1a");
  FaultyDisk disk;
  // The fault hits the rename that puts the new upload list in place, so the failure comes during
  // the commit and not while the files are prepared.
  disk.failRenameTo = "/Uploads";
  DiskInstalled installed(disk);
  const auto before = hostFiles(dir);
  RunResult result = run("1", "");
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_EQ(hostFiles(dir), before);
  // The backup stays after a rollback. The comparison above still holds because hostFiles leaves
  // the backup out.
  EXPECT_EQ(dir.read("files/uploads.bac"), tree.uploads);
  const std::string report = result.rows[17] + result.rows[18];
  EXPECT_NE(report.find("Input/output error"), std::string::npos) << report;
  EXPECT_NE((result.rows[19] + result.rows[20]).find("rolled back"), std::string::npos);
}

// Fails each write of a whole run in turn, as a full disk, an I/O error or a
// write cut short would. Afterwards, and again after the next start has
// resolved what the run left, every file but the backup is exactly as before
// the run or exactly as a run without the fault leaves it.
TEST(WriterFaults, AWriteFailingAnywhereLeavesEveryFileOldOrNew) {
  HostTree tree;
  tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP"), continuationLine("b1"),
                       firstLine("C.ZIP"), firstLine("D.ZIP")});
  // The answers below send A to DIR1, B with its continuation line to DIR2 and C to DIR3, and keep
  // D. The commit therefore has to deal with a file ending in 0x1A, a file without a last line
  // end, a file that does not exist yet and the upload list itself.
  auto lay = [&](const ScratchDir& dir) {
    tree.lay(dir);
    dir.write("files/DIR1", "OLD.ZIP     old\r\n\x1a");
    dir.write("files/DIR2", "NOEND.ZIP   no line end");
  };
  const std::vector<std::string> typed =
      keys({{"x"}, answer("1"), answer("2"), answer("3"), answer("")});
  // A finished run leaves its journal behind, so it is taken out before the files are compared
  // with the expected state.
  auto withoutJournal = [](std::map<std::string, std::string> files) {
    files.erase("MGATE.JNL");
    return files;
  };
  std::map<std::string, std::string> before, after;
  int writes = 0;
  int answerWrites = 0;  // the answers kept as they come, before the writing phase
  {
    InMemory memory;
    ScratchDir dir;
    lay(dir);
    before = hostFiles(dir);
    FaultyDisk counting;
    // Remembers the number of the last write made before the "Moving all files" line appears on
    // the screen. Up to that number the writes only keep the answers.
    counting.onWrite = [&](int n) {
      if (rowText(harnessScreen(), 5).find("Moving all files") == std::string::npos) {
        answerWrites = n;
      }
    };
    DiskInstalled installed(counting);
    ASSERT_EQ(runWithKeys(typed).end, RunEnd::normal);
    writes = counting.writes;
    after = withoutJournal(hostFiles(dir));
  }
  // With a count of zero the loops below would pass without testing anything.
  ASSERT_GT(writes, 8);
  ASSERT_GT(answerWrites, 0);
  struct Fault {
    int error;
    bool cutShort;
  };
  // Every write number is tried with each fault: 20 writes would give 60 runs. This relies on the
  // same keys causing the same writes in the same order each time.
  for (Fault fault : {Fault{ENOSPC, false}, Fault{EIO, false}, Fault{ENOSPC, true}}) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + ", error " + std::to_string(fault.error) +
                   (fault.cutShort ? ", cut short" : ""));
      InMemory memory;
      ScratchDir dir;
      lay(dir);
      {
        // The faulty disk lives only in this block, so the second start further down runs without
        // the fault.
        FaultyDisk disk;
        disk.failWrite = n;
        disk.writeError = fault.error;
        disk.shortWrite = fault.cutShort;
        DiskInstalled installed(disk);
        RunResult result = runWithKeys(typed);
        // With 5 answer writes out of 20, writes 1 to 5 and write 20 must leave the run normal,
        // and 6 to 19 must make it fail.
        if (n <= answerWrites) {
          // A write of the answers as they come that fails stops keeping
          // them so, never the run.
          EXPECT_EQ(result.end, RunEnd::normal);
          EXPECT_EQ(withoutJournal(hostFiles(dir)), after);
          continue;
        }
        if (n == writes) {
          // The last write is the run log's, after the fact: its failure
          // is said on the last screen and changes nothing.
          EXPECT_EQ(result.end, RunEnd::normal);
          const std::string screen = result.rows[16] + result.rows[17] + result.rows[18];
          EXPECT_NE(screen.find("MGATE.LOG could not be written"), std::string::npos) << screen;
          EXPECT_EQ(withoutJournal(hostFiles(dir)), after);
          continue;
        }
        ASSERT_EQ(result.end, RunEnd::failure);
      }
      auto now = hostFiles(dir);
      // The journal tells which state to expect: once it is gone the old files must be back, and
      // while it is there the new ones must all be in place.
      if (now.count("MGATE.JNL") == 0) {
        EXPECT_EQ(now, before);  // rolled back in the run
      } else {
        EXPECT_EQ(withoutJournal(now), after);  // past the commit point
      }
      // The next start resolves whatever is left, and a quit then changes nothing.
      ASSERT_EQ(runWithKeys(keys({{"x"}, {"q"}})).end, RunEnd::quit);
      now = hostFiles(dir);
      if (now.count("MGATE.JNL") == 0) {
        EXPECT_EQ(now, before);
      } else {
        EXPECT_EQ(withoutJournal(now), after);
        // A journal still there after the second start has to be complete, or that start left
        // something unresolved.
        EXPECT_TRUE(isComplete(readJournalFor(dir)));
      }
    }
  }
}

TEST(Writer, AnUnsoundUploadPathStopsEvenARunThatKeepsEverything) {
  InMemory memory;
  ScratchDir dir;
  HostTree tree;
  // In a batch file & begins another command and > redirects output. The path goes into the CD
  // line of copyem.bat even when nothing is moved, so it has to be refused before the script is
  // written.
  tree.uploadPath = "C:\\UP&echo>PWNED.TXT\\";
  tree.uploads = crlf({firstLine("A.ZIP")});
  tree.lay(dir);
  const auto before = hostFiles(dir);
  RunResult result = runWithKeys(answers({""}));
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_EQ(hostFiles(dir), before);
  EXPECT_FALSE(dir.exists("files/copyem.bat"));
  EXPECT_NE(result.rows[17].find("upload path"), std::string::npos) << result.rows[17];
}

TEST_F(WriterRun, AFullDiskIsFoundBeforeAnythingChanges) {
  FaultyDisk disk;
  // Full while the temporary files are written: the journal's begin
  // record fits, and so does the rollback's record after it.
  disk.bytesLeft = static_cast<long long>(2 * tree.uploads.size()) + 60;
  DiskInstalled installed(disk);
  const auto before = hostFiles(dir);
  RunResult result = run("1", "2");
  EXPECT_EQ(result.end, RunEnd::failure);
  // The snapshot would show MGATE.JNL, so equality also proves that the rollback removed the
  // journal.
  EXPECT_EQ(hostFiles(dir), before);
  EXPECT_NE(result.rows[17].find("No space left"), std::string::npos) << result.rows[17];
}

}  // namespace
}  // namespace mg
