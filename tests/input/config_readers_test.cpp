/*
 * Each test writes a configuration file into a scratch directory, runs one reader on it and checks
 * the structs that reader fills. loadSettings sets only the listing directory that is checked
 * here, while loadTargetDirs fills the DIR table, the upload path and the notes, or throws
 * RunStopped. The cases of a test overwrite the same file name but start from fresh structs, so no
 * result carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include "input/input_phase.h"
#include "run/driver.h"
#include "support/here.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using test::crlf;
using test::ScratchDir;

// Lines are counted here, not fields: the commas in "a,b" and "c,d" do not bring the third line
// nearer. "C:\BBS\FILES,40,1" gives "C:\BBS\FILES", and a file of fewer than three lines gives an
// empty directory rather than an error.
TEST(LoadSettings, TakesTheThirdLineUpToItsFirstComma) {
  ScratchDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {crlf({"a,b", "c,d", "C:\\BBS\\FILES,40,1", "more"}), "C:\\BBS\\FILES"},
      {crlf({"", "", "files"}), "files"},
      {crlf({"one", "two"}), ""},
      {"", ""},
  };
  for (const auto& [contents, expected] : cases) {
    dir.write("srconfig", contents);
    RunSettings settings;
    ListingPlace place;
    loadSettings(test::Here(), settings, place);
    EXPECT_EQ(settings.listingDirectory, expected) << contents;
  }
  // The last case left an empty srconfig behind, so it has to go before a missing file can be
  // tested. The result is the same empty directory.
  std::remove("srconfig");
  RunSettings missing;
  ListingPlace place;
  loadSettings(test::Here(), missing, place);
  EXPECT_EQ(missing.listingDirectory, "");
}

struct DirdataCase {
  const char* name;
  std::string contents;
  int count;
  std::vector<std::vector<std::string>> dirs;  // name, value, path of entries 1 to n
  // The size of table.dirs, which counts the blank entry 0 too: two records make 3, and a count of
  // 0 still makes 1.
  std::size_t entries;
  std::string uploadPath;
};

// A table that would be read wrong stops the run before anything is shown,
// naming Dirdata, the line and what was expected.
TEST(LoadTargetDirs, ATableThatWouldBeReadWrongStopsTheRun) {
  ScratchDir dir;
  const std::pair<std::string, const char*> cases[] = {
      {crlf({"x", "UP\\", "0"}), "line 1: the count of DIRs is not a whole number"},
      {crlf({"-3", "UP\\", "5"}), "line 1: the count of DIRs is not a whole number from 0 on"},
      {"", "line 1: the count of DIRs is missing"},
      {crlf({"3", "A,1,PA\\", "B,2,PB\\", "UP\\,9"}),
       "line 5: it announces 3 DIR record(s) but holds 2"},
      {crlf({"1", "A,1,PA\\", "UP\\,none"}),
       "line 3: the closing number after the upload path is not a whole number"},
  };
  for (const auto& [contents, why] : cases) {
    dir.write("Dirdata", contents);
    TargetDirTable table;
    RunSettings settings;
    StartNotes notes;
    try {
      loadTargetDirs(test::Here(), table, settings, notes);
      // Reached only if the reader accepts the table; without it a bad table read in silence would
      // pass the test.
      ADD_FAILURE() << "read: " << why;
    } catch (const RunStopped& ended) {
      EXPECT_EQ(ended.how, RunEnd::failure);
      EXPECT_NE(ended.message.find(std::string("Dirdata, ") + why), std::string::npos)
          << ended.message;
    }
  }
  // No Dirdata at all: a run that can only keep, and says so.
  std::remove("Dirdata");
  TargetDirTable table;
  RunSettings settings;
  StartNotes notes;
  loadTargetDirs(test::Here(), table, settings, notes);
  EXPECT_EQ(table.count, 0);
  ASSERT_EQ(notes.size(), 1u);
  // rfind with position 0 matches only at the start, so the note must begin with these words.
  EXPECT_EQ(notes[0].text.rfind("Dirdata was not found", 0), 0u) << notes[0].text;
}

// A comma and a line end both close a field, so the first two cases give the same table. With more
// records than the count, the field after the last counted record is taken as the upload path,
// hence "B".
TEST(LoadTargetDirs, FillsTheTableFieldByField) {
  ScratchDir dir;
  const DirdataCase cases[] = {
      {"one record a line",
       crlf({"2", "\"Games\",1,G:\\G\\", "Text,7,T\\", "U:\\UP\\,0"}),
       2,
       {{"Games", "1", "G:\\G\\"}, {"Text", "7", "T\\"}},
       3,
       "U:\\UP\\"},
      {"one field a line",
       crlf({"2", "Games", "1", "G:\\G\\", "Text", "7", "T\\", "U:\\UP\\", "0"}),
       2,
       {{"Games", "1", "G:\\G\\"}, {"Text", "7", "T\\"}},
       3,
       "U:\\UP\\"},
      {"count 0", crlf({"0", "UP\\", "5"}), 0, {}, 1, "UP\\"},
      {"more records",
       crlf({"1", "A,1,PA\\", "B,2,PB\\", "UP\\,9"}),
       1,
       {{"A", "1", "PA\\"}},
       2,
       "B"},
      // A value that is not a number reads as 0 and shifts nothing after it.
      {"value not a number", crlf({"1", "A,z,PA\\", "UP\\,0"}), 1, {{"A", "0", "PA\\"}}, 2, "UP\\"},
      {"bad values first, middle and last",
       crlf({"3", "A,1a,PA\\", "B,,PB\\", "C,1.0,PC\\", "UP\\,0"}),
       3,
       {{"A", "0", "PA\\"}, {"B", "0", "PB\\"}, {"C", "0", "PC\\"}},
       4,
       "UP\\"},
  };
  for (const DirdataCase& c : cases) {
    dir.write("Dirdata", c.contents);
    TargetDirTable table;
    RunSettings settings;
    StartNotes notes;
    loadTargetDirs(test::Here(), table, settings, notes);
    EXPECT_EQ(table.count, c.count) << c.name;
    // Has to stop the case on a mismatch, because the loop below indexes up to c.dirs.size().
    ASSERT_EQ(table.dirs.size(), c.entries) << c.name;
    for (std::size_t i = 0; i < c.dirs.size(); ++i) {
      const TargetDir& d = table.dirs[i + 1];
      EXPECT_EQ(d.name, c.dirs[i][0]) << c.name << " entry " << i + 1;
      EXPECT_EQ(std::to_string(d.value), c.dirs[i][1]) << c.name << " entry " << i + 1;
      EXPECT_EQ(d.path, c.dirs[i][2]) << c.name << " entry " << i + 1;
    }
    if (!table.dirs.empty()) {
      EXPECT_TRUE(table.dirs[0].name.empty() && table.dirs[0].path.empty());
    }
    EXPECT_EQ(settings.uploadPath, c.uploadPath) << c.name;
  }
}

}  // namespace
}  // namespace mg
