// The host is live while a run is open: it appends to the upload listing
// file, may rewrite it, and a second run may start in the same tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "files/files.h"
#include "support/faulty_disk.h"
#include "support/here.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// Each test starts from a tree whose upload listing file holds A.ZIP, then B.ZIP. A run left
// undisturbed with the typed keys ends with B alone in Uploads, A in DIR1, and the file as read in
// uploads.bac.
class LiveHost : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({a, b});
    tree.lay(dir);
  }
  // Binary append mode puts the bytes at the end with their line ends unchanged. The stream is a
  // temporary, so it is closed, and the bytes are in the file, before the call returns.
  void hostAppends(const std::string& bytes) const {
    std::ofstream(dir.path() + "/files/Uploads", std::ios::app | std::ios::binary) << bytes;
  }
  // Distribute A to DIR1, keep B.
  const std::vector<std::string> typed = keys({{"x"}, answer("1"), answer("")});
  // Counted from zero, so 4 is the Esc that begins the answer for B: the upload listing file has
  // been read by then, and nothing has been written yet.
  static constexpr std::size_t secondAnswer = 4;  // "x", Esc, "1", Enter, then Esc

  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP");
  const std::string arrived = firstLine("NEWUP.ZIP", "12345 02-13-93 x");
  ScratchDir dir;
  HostTree tree;
};

TEST_F(LiveHost, AnUploadThatArrivesWhileTheOperatorSortsWaitsInTheNewFile) {
  RunResult run = runWithKeys(typed, {}, [&](ScriptedConsole& console) {
    console.whileWaitingFor(secondAnswer, [&] { hostAppends(crlf({arrived}) + "HALF.ZIP"); });
  });
  ASSERT_EQ(run.end, RunEnd::normal);
  // HALF.ZIP has no line end, as if the host were still writing it. It is carried over without
  // one, and still counts as the second arrival in the message below.
  EXPECT_EQ(dir.read("files/Uploads"), crlf({b, arrived}) + "HALF.ZIP");
  EXPECT_EQ(dir.read("files/DIR1"), crlf({a}));
  EXPECT_EQ(dir.read("files/uploads.bac"), tree.uploads);  // the file as it was read
  EXPECT_NE(run.rows[16].find("arrived during the run and wait in Uploads: 2"), std::string::npos)
      << run.rows[16];
}

TEST_F(LiveHost, BytesThatReachTheOldFileRightBeforeTheRenameAreCarriedOver) {
  // This append comes later than a hook on the keys could place it: the last answer has been
  // given, and the new file is about to take the name Uploads.
  FaultyDisk disk;
  disk.renameTo = "/files/Uploads";
  disk.beforeRename = [&] { hostAppends(crlf({arrived})); };
  DiskInstalled installed(disk);
  ASSERT_EQ(runWithKeys(typed).end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/Uploads"), crlf({b, arrived}));
}

// The rewritten file holds the same two lines in the other order, so its size is unchanged and
// only its content gives it away.
TEST_F(LiveHost, AFileChangedAnyOtherWayIsLeftAsItIs) {
  // One case a line, as a table reads (the formatter would break some).
  // clang-format off
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"rewritten", [&] { dir.write("files/Uploads", crlf({b, a})); }},
      {"cut short", [&] { dir.write("files/Uploads", crlf({a})); }},
      {"replaced by another file", [&] { dir.write("files/other", tree.uploads);
         // The file moved into place has the same bytes as the one that was read, so comparing
         // contents cannot tell them apart; only the identity of the file can.
         std::rename((dir.path() + "/files/other").c_str(),
                     (dir.path() + "/files/Uploads").c_str()); }},
  };
  // clang-format on
  for (const auto& [how, changeOfCase] : changes) {
    SCOPED_TRACE(how);
    const std::function<void()>& change = changeOfCase;  // a lambda may not capture a binding
    tree.lay(dir);
    // Removed first, so that finding DIR1 afterwards could only mean that this run had made it.
    std::remove((dir.path() + "/files/DIR1").c_str());
    RunResult run = runWithKeys(typed, {}, [&](ScriptedConsole& console) {
      console.whileWaitingFor(secondAnswer, change);
    });
    std::string changed = dir.read("files/Uploads");
    ASSERT_EQ(run.end, RunEnd::failure);
    // The label of the case is also the wording looked for on the screen, so the two have to
    // change together.
    EXPECT_NE(run.rows[17].find(how), std::string::npos) << run.rows[17];
    EXPECT_EQ(dir.read("files/Uploads"), changed);
    EXPECT_FALSE(dir.exists("files/DIR1"));
    EXPECT_FALSE(dir.exists("files/copyem.bat"));
  }
}

TEST_F(LiveHost, ASecondRunInTheSameTreeIsRefused) {
  const std::string before = dir.read("files/Uploads");
  // The test holds the lock itself, in the place of a first run, until the reset below lets it go.
  std::optional<RunLock> first = takeLock(test::Here(), dir.path() + "/files/MGATE.LCK");
  ASSERT_TRUE(first);
  RunResult run = runWithKeys(typed);
  first.reset();  // the first run ends: its lock goes with it
  EXPECT_EQ(run.end, RunEnd::failure);
  EXPECT_EQ(trimmed(run.rows[12]), "Another run of marrowgate is using the listing directory");
  EXPECT_EQ(trimmed(run.rows[15]), "Nothing has been written.");
  EXPECT_EQ(dir.read("files/Uploads"), before);
  // The same keys now succeed, so the refused run left nothing behind that blocks the next one.
  EXPECT_EQ(runWithKeys(typed).end, RunEnd::normal);
}

TEST_F(LiveHost, TheNewFileKeepsTheOwnerModeAndLinkOfTheOld) {
  dir.makeDir("files/host");
  dir.write("files/host/Uploads.real", tree.uploads);
  std::remove((dir.path() + "/files/Uploads").c_str());
  ASSERT_EQ(symlink("host/Uploads.real", (dir.path() + "/files/Uploads").c_str()), 0);
  const std::string real = dir.path() + "/files/host/Uploads.real";
  ASSERT_EQ(chmod(real.c_str(), 0664), 0);
  // Only root may give a file to another owner, so the owner and group are checked only when the
  // test runs as root; the mode is checked either way.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(real.c_str(), 1234, 2345), 0);
  }
  // Links at the names the run creates are replaced, never written through.
  dir.write("victim", "precious");
  ASSERT_EQ(symlink("../victim", (dir.path() + "/files/copyem.bat").c_str()), 0);
  ASSERT_EQ(symlink("../victim", (dir.path() + "/files/uploads.bac").c_str()), 0);

  ASSERT_EQ(runWithKeys(typed).end, RunEnd::normal);
  struct stat link = {};
  struct stat file = {};
  // lstat looks at the link itself, stat at the real file. A rename onto the name of the link
  // would have put a regular file in its place, so the new file has to be renamed onto what the
  // link points to.
  ASSERT_EQ(lstat((dir.path() + "/files/Uploads").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(dir.read("files/host/Uploads.real"), crlf({b}));
  ASSERT_EQ(stat(real.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 07777, 0664u);
  if (root) {
    EXPECT_EQ(file.st_uid, 1234u);
    EXPECT_EQ(file.st_gid, 2345u);
  }
  EXPECT_EQ(dir.read("victim"), "precious");
  EXPECT_EQ(dir.read("files/uploads.bac"), tree.uploads);
  EXPECT_NE(dir.read("files/copyem.bat").find("move"), std::string::npos);
}

TEST_F(LiveHost, SpecialFilesAreRefusedAndNothingWaits) {
  // Opening a FIFO to read normally waits until a writer comes, so a run that simply opened one
  // would hang here. The old name is removed first because mkfifo fails on a name that exists.
  auto fifo = [&](const std::string& name) {
    std::remove((dir.path() + "/" + name).c_str());
    ASSERT_EQ(mkfifo((dir.path() + "/" + name).c_str(), 0644), 0);
  };
  {  // the upload listing file: its message, naming it and why
    fifo("files/Uploads");
    // No keys are scripted: the run has to end before it asks for one.
    RunResult run = runWithKeys({});
    EXPECT_EQ(run.end, RunEnd::failure);
    EXPECT_NE(run.rows[14].find("not a regular file"), std::string::npos) << run.rows[14];
  }
  // The FIFO has to go before the tree is laid again, since writing into it would wait for a
  // reader.
  std::remove((dir.path() + "/files/Uploads").c_str());
  tree.lay(dir);
  {  // a directory file: the pre-flight's report, nothing changed
    fifo("files/DIR1");
    RunResult run = runWithKeys(typed);
    EXPECT_EQ(run.end, RunEnd::failure);
    EXPECT_NE(run.rows[17].find("DIR1"), std::string::npos) << run.rows[17];
    EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
  }
  std::remove((dir.path() + "/files/DIR1").c_str());
  {  // an output name
    // A directory stands where the move script should go. That DIR1 does not exist afterwards
    // shows the refusal came before the first listing was written out.
    dir.makeDir("files/copyem.bat");
    RunResult run = runWithKeys(typed);
    EXPECT_EQ(run.end, RunEnd::failure);
    EXPECT_NE(run.rows[17].find("copyem.bat"), std::string::npos) << run.rows[17];
    EXPECT_FALSE(dir.exists("files/DIR1"));
  }
}

TEST_F(LiveHost, TheBackupIsOfTheFileThatWasRead) {
  // This name differs from Uploads only in case. On a file system that tells them apart, the
  // backup must come from Uploads, and this file must stay as it is.
  dir.write("files/uploads", "another file\r\n");
  ASSERT_EQ(runWithKeys(typed).end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/uploads.bac"), tree.uploads);
  EXPECT_EQ(dir.read("files/uploads"), "another file\r\n");
}

}  // namespace
}  // namespace mg
