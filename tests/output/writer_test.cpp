#include <gtest/gtest.h>

#include <map>

#include "support/faulty_disk.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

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
  const WriterCase cases[] = {
      {"no listings", {}, {}, "C:\\UP\\", crlf({"echo on", "CD\\C:\\UP", "delete.bat"}), {}, ""},
      {"every listing kept",
       {a, b},
       {"", "0"},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "delete.bat"}),
       {},
       crlf({a, b})},
      {"kept with two continuation lines",
       {a, c1, c2},
       {""},
       "C:\\UP\\",
       crlf({"echo on", "CD\\C:\\UP", "delete.bat"}),
       {},
       crlf({a, c1, c2, " "})},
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
      {"an empty upload path",
       {a, b},
       {"1", ""},
       "",
       crlf({"echo on", "move A.ZIP        D:\\D1", "delete.bat"}),
       {{"DIR1", crlf({a})}},
       crlf({b})},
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
    ScratchDir dir;
    HostTree tree;
    tree.dirNames.assign(12, "Dir");
    tree.uploadPath = wc.uploadPath;
    tree.uploads = crlf(wc.uploads);
    tree.lay(dir);
    std::vector<std::string> typed{"x"};
    for (const std::string& entry : wc.entries) {
      auto keysFor = answer(entry);
      typed.insert(typed.end(), keysFor.begin(), keysFor.end());
    }
    RunResult run = runWithKeys(typed);
    EXPECT_EQ(run.end, RunEnd::normal);
    EXPECT_EQ(run.keysLeft, 0u);
    EXPECT_EQ(dir.read("files/copyem.bat"), wc.copyem);
    EXPECT_EQ(dir.read("files/uploads.bac"), tree.uploads);
    EXPECT_EQ(dir.read("files/Uploads"), wc.newUploads);
    EXPECT_FALSE(dir.exists("files/Uploads.tmp"));
    for (int d = 1; d <= 12; ++d) {
      std::string name = "DIR" + std::to_string(d);
      auto expected = wc.dirFiles.find(name);
      EXPECT_EQ(dir.exists("files/" + name), expected != wc.dirFiles.end()) << name;
      if (expected != wc.dirFiles.end()) {
        EXPECT_EQ(dir.read("files/" + name), expected->second);
      }
    }
  }
}

class WriterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP"), continuationLine("b1")});
    tree.lay(dir);
  }
  RunResult run(const std::string& first, const std::string& second) {
    return runWithKeys(keys({{"x"}, answer(first), answer(second)}));
  }
  ScratchDir dir;
  HostTree tree;
};

TEST_F(WriterRun, AppendsToTheDirectoryFileAsFoundAndKeepsTheUploadsName) {
  dir.write("files/dir2", crlf({"OLD.ZIP     old"}));
  std::rename((dir.path() + "/files/Uploads").c_str(), (dir.path() + "/files/uploads").c_str());
  RunResult result = run("2", "");
  EXPECT_EQ(result.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/dir2"), crlf({"OLD.ZIP     old", firstLine("A.ZIP")}));
  EXPECT_FALSE(dir.exists("files/DIR2"));
  EXPECT_EQ(dir.read("files/uploads"), crlf({firstLine("B.ZIP"), continuationLine("b1"), " "}));
  EXPECT_FALSE(dir.exists("files/Uploads"));
  EXPECT_EQ(trimmed(result.rows[5]),
            std::string(9, ' ') + "Moving all files as directed. Please wait");
  EXPECT_EQ(trimmed(result.rows[7]), "        1 file(s) copied.");
  EXPECT_EQ(trimmed(result.rows[14]), std::string(9, ' ') + "Processing: A.ZIP");
}

TEST_F(WriterRun, ADirectoryFileThatCannotBeWrittenStopsTheRunBeforeAnyAppend) {
  FaultyDisk disk;
  disk.failOpenFor = "DIR3";
  DiskInstalled installed(disk);
  RunResult result = run("1", "3");
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_FALSE(dir.exists("files/DIR1"));  // checked before any directory file was touched
  EXPECT_FALSE(dir.exists("files/DIR3"));
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
  EXPECT_EQ(trimmed(result.rows[16]), "The run stopped with an error:");
  EXPECT_NE(result.rows[17].find("DIR3"), std::string::npos);
  EXPECT_NE(result.rows[17].find("Permission denied"), std::string::npos);
  std::string note = result.rows[19] + result.rows[20];
  EXPECT_NE(note.find("no directory file was changed"), std::string::npos) << note;
  EXPECT_NE(note.find("Uploads is unchanged"), std::string::npos) << note;
}

TEST_F(WriterRun, AFailedReplacementLeavesTheOldUploadListingFile) {
  FaultyDisk disk;
  disk.failRename = true;
  DiskInstalled installed(disk);
  RunResult result = run("1", "");
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
  EXPECT_EQ(dir.read("files/DIR1"), crlf({firstLine("A.ZIP")}));
  EXPECT_NE((result.rows[19] + result.rows[20]).find("DIR1"), std::string::npos);
}

TEST_F(WriterRun, AFullDiskStopsTheRunWithUploadsUnchanged) {
  FaultyDisk disk;
  disk.bytesLeft = static_cast<long long>(2 * tree.uploads.size()) + 40;
  DiskInstalled installed(disk);
  RunResult result = run("1", "2");
  EXPECT_EQ(result.end, RunEnd::failure);
  EXPECT_EQ(dir.read("files/Uploads"), tree.uploads);
  EXPECT_NE(result.rows[17].find("No space left"), std::string::npos) << result.rows[17];
}

}  // namespace
}  // namespace mg
