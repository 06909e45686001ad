// What a run, a recovery and an undo make of the names in a host tree: links,
// second names of one file, a copy of the tree, a damaged journal, and the
// host's last bytes before the commit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "output/journal.h"
#include "support/faulty_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;
namespace fs = std::filesystem;

class TreeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({a, b, c});
    tree.lay(dir);
  }
  // A to DIR1, B to DIR3, C kept.
  RunResult run() const { return runWithKeys(keys({{"x"}, answer("1"), answer("3"), answer("")})); }
  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
  std::string screen(const RunResult& result) const {
    std::string text;
    for (const std::string& row : result.rows) text += trimmed(row) + "\n";
    return text;
  }

  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP"), c = firstLine("C.ZIP");
  ScratchDir dir;
  HostTree tree;
};

TEST_F(TreeNames, ADanglingLinkAtADirFileIsRefusedAndNothingIsCreatedThroughIt) {
  ASSERT_EQ(symlink("../elsewhere/DIR3", at("files/DIR3").c_str()), 0);
  dir.makeDir("elsewhere");
  const auto before = hostFiles(dir);
  RunResult result = run();
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_NE(screen(result).find("leads nowhere"), std::string::npos) << screen(result);
  EXPECT_FALSE(dir.exists("elsewhere/DIR3"));
  EXPECT_EQ(hostFiles(dir), before);
}

// The host makes "dir3" while the operator sorts: the listing joins it,
// never a "DIR3" beside it that the host would not read.
TEST_F(TreeNames, ADirFileTheHostMakesDuringTheSortIsTheOneWrittenTo) {
  ASSERT_FALSE(dir.exists("files/DIR3"));
  const std::string theirs = crlf({"OLD.ZIP     old"});
  RunResult result = runWithKeys(
      keys({{"x"}, answer("1"), answer("3"), answer("")}), {}, [&](ScriptedConsole& console) {
        console.whileWaitingFor(0, [&] { dir.write("files/dir3", theirs); });
      });
  ASSERT_EQ(result.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/dir3"), theirs + crlf({b}));
  EXPECT_FALSE(fs::exists(at("files/DIR3")));
}

TEST_F(TreeNames, ADirFileThatIsALinkIsWrittenThroughAndPutBackInPlace) {
  dir.makeDir("host");
  dir.write("host/files.one", crlf({"OLD.ZIP     old"}) + "\x1a");
  ASSERT_EQ(symlink("../host/files.one", at("files/DIR1").c_str()), 0);
  ASSERT_EQ(run().end, RunEnd::normal);
  EXPECT_EQ(dir.read("host/files.one"), crlf({"OLD.ZIP     old", a}));
  EXPECT_TRUE(fs::is_symlink(at("files/DIR1")));
  ASSERT_EQ(undoWithKeys({"Y"}).end, RunEnd::normal);
  EXPECT_TRUE(fs::is_symlink(at("files/DIR1")));
  EXPECT_EQ(dir.read("host/files.one"), crlf({"OLD.ZIP     old"}) + "\x1a");
  EXPECT_FALSE(dir.exists("files/DIR3"));
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
}

TEST_F(TreeNames, OneFileUnderTwoNamesIsRefusedBeforeAnythingChanges) {
  const std::pair<const char*, const char*> links[] = {
      {"files/DIR1", "files/DIR3"},     // two DIR numbers, one file
      {"files/Uploads", "files/DIR3"},  // a DIR file that is the upload listing file
  };
  for (const auto& [existing, second] : links) {
    SCOPED_TRACE(second);
    dir.write("files/DIR1", crlf({"OLD.ZIP     old"}));
    fs::remove(at("files/DIR3"));
    ASSERT_EQ(::link(at(existing).c_str(), at(second).c_str()), 0);
    const auto before = hostFiles(dir);
    RunResult result = run();
    EXPECT_EQ(result.end, RunEnd::failure);
    EXPECT_NE(screen(result).find("one file under two names"), std::string::npos) << screen(result);
    EXPECT_EQ(hostFiles(dir), before);
    fs::remove(at(second));
  }
}

TEST_F(TreeNames, AStartInACopyOfTheTreeActsOnTheCopyAlone) {
  dir.write("files/DIR1", crlf({"OLD.ZIP     old"}));
  ASSERT_EQ(run().end, RunEnd::normal);
  const auto original = hostFiles(dir);
  const std::string copy = dir.path() + "-copy";
  fs::copy(dir.path(), copy, fs::copy_options::recursive);
  {
    fs::current_path(copy);
    RunResult undo = undoWithKeys({"Y"});
    fs::current_path(dir.path());
    EXPECT_EQ(undo.end, RunEnd::normal) << screen(undo);
  }
  EXPECT_EQ(hostFiles(dir), original);
  std::ifstream in(copy + "/files/Uploads", std::ios::binary);
  std::string undone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(undone, tree.uploads);
  fs::remove_all(copy);
}

TEST_F(TreeNames, ADamagedJournalStopsTheStartAndTheUndoWithNothingChanged) {
  FaultyDisk disk;
  disk.renameTo = "/files/Uploads";
  disk.beforeRename = [] { throw Crash{}; };
  {
    DiskInstalled installed(disk);
    EXPECT_THROW(run(), Crash);
  }
  std::string journal = dir.read("files/MGATE.JNL");
  const auto record = journal.find("dir ");
  ASSERT_NE(record, std::string::npos);
  const auto where = journal.find("DIR1", record);
  ASSERT_NE(where, std::string::npos);
  journal[where] = 'X';  // one flipped byte, whole records after it
  dir.write("files/MGATE.JNL", journal);
  const auto before = hostFiles(dir);

  RunResult start = runWithKeys(keys({{"x"}, {"q"}}));
  EXPECT_EQ(start.end, RunEnd::failure);
  EXPECT_NE(screen(start).find("MGATE.JNL is damaged: record"), std::string::npos) << screen(start);
  EXPECT_NE(screen(start).find("move it out of the listing directory"), std::string::npos);
  EXPECT_EQ(hostFiles(dir), before);
  RunResult undo = undoWithKeys({"Y"});
  EXPECT_EQ(undo.end, RunEnd::failure);
  EXPECT_EQ(hostFiles(dir), before);
}

TEST(JournalDecoder, AHugeLengthFieldIsDamageNotAReadPastTheEnd) {
  JournalBegin begin;
  begin.uploadsName = "Uploads";
  const std::string whole = encodeBegin(begin) + encodeReady(begin);
  for (const char* header : {"dir 18446744073709551615 0\n", "dir 18446744073709551600 0\nxy"}) {
    Journal journal = decodeJournal(whole + header);
    EXPECT_EQ(journal.state, JournalState::ready);
    EXPECT_NE(journal.damage.find("length field"), std::string::npos) << journal.damage;
  }
  // A last record cut short is no damage: it was never in force.
  JournalDir record;
  record.name = "DIR1";
  record.existed = true;
  record.sizeBefore = 3;
  record.listings = 3;
  // Distances of one to five digits, at each end of the three the text's
  // writing takes in one word (9, 10, 99, 100, 999) and past them.
  const std::vector<int> slots{2, 5, 9, 19, 118, 217, 317, 1316, 2316, 101316};
  record.slots = slots;
  record.size = 180;
  const std::string dir = encodeDir(record);
  Journal whole2 = decodeJournal(whole + dir);
  ASSERT_EQ(whole2.dirs.size(), 1u);
  EXPECT_EQ(whole2.dirs[0].slots, slots);  // as distances, read back
  EXPECT_EQ(whole2.dirs[0].size, 180u);
  Journal cut = decodeJournal(whole + dir.substr(0, dir.size() - 3));
  EXPECT_EQ(cut.damage, "");
  EXPECT_TRUE(cut.dirs.empty());
  Journal first = decodeJournal("begin 3 0\nabc\n");
  EXPECT_NE(first.damage.find("record 1"), std::string::npos);
}

// The host's append in the moment between the last look and the rename
// lands in the old file; a kill right after the rename does not lose it.
TEST_F(TreeNames, AHostAppendJustBeforeTheRenameSurvivesAKillRightAfterIt) {
  const std::string late = firstLine("LATE.ZIP");
  FaultyDisk disk;
  disk.renameTo = "/files/Uploads";
  bool renamed = false;
  disk.beforeRename = [&] {
    std::ofstream(at("files/Uploads"), std::ios::app | std::ios::binary) << crlf({late});
    renamed = true;
  };
  disk.onCall = [&](int, DiskOp op) {
    if (renamed && op != DiskOp::close && op != DiskOp::rename && std::uncaught_exceptions() == 0) {
      throw Crash{};
    }
  };
  {
    DiskInstalled installed(disk);
    EXPECT_THROW(run(), Crash);
  }
  ASSERT_EQ(runWithKeys(keys({{"x"}, {"q"}})).end, RunEnd::quit);
  EXPECT_EQ(dir.read("files/Uploads"), crlf({c, late}));
  EXPECT_FALSE(dir.exists("files/MGATE-OL.TMP"));
}

}  // namespace
}  // namespace mg
