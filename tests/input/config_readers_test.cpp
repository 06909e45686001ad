#include <gtest/gtest.h>

#include "run/driver.h"
#include "run/phases.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using test::crlf;
using test::ScratchDir;

TEST(LoadSettings, TakesTheThirdLineUpToItsFirstComma) {
  ScratchDir dir;
  setFailureMode(FailureMode::skipStep);
  const std::pair<std::string, std::string> cases[] = {
      {crlf({"a,b", "c,d", "C:\\BBS\\FILES,40,1", "more"}), "C:\\BBS\\FILES"},
      {crlf({"", "", "files"}), "files"},
      {crlf({"one", "two"}), ""},
      {"", ""},
  };
  for (const auto& [contents, expected] : cases) {
    dir.write("srconfig", contents);
    RunSettings settings;
    loadSettings(settings);
    EXPECT_EQ(settings.listingDirectory, expected) << contents;
  }
  std::remove("srconfig");
  RunSettings missing;
  loadSettings(missing);
  EXPECT_EQ(missing.listingDirectory, "");
}

struct DirdataCase {
  const char* name;
  std::string contents;
  int count;
  std::vector<std::vector<std::string>> dirs;  // name, value, path of entries 1 to n
  std::size_t entries;
  std::string uploadPath;
};

TEST(LoadTargetDirs, FillsTheTableFieldByField) {
  ScratchDir dir;
  setFailureMode(FailureMode::skipStep);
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
      {"negative count", crlf({"-3", "UP\\", "5"}), -3, {}, 0, "UP\\"},
      {"fewer records",
       crlf({"3", "A,1,PA\\", "B,2,PB\\", "UP\\,9"}),
       3,
       {{"A", "1", "PA\\"}, {"B", "2", "PB\\"}, {"UP\\", "9", ""}},
       4,
       ""},
      {"more records",
       crlf({"1", "A,1,PA\\", "B,2,PB\\", "UP\\,9"}),
       1,
       {{"A", "1", "PA\\"}},
       2,
       "B"},
      {"count not a number", crlf({"x", "UP\\", "0"}), 0, {}, 1, "UP\\"},
      // A value that is not a number reads as 0 and shifts nothing after it.
      {"value not a number", crlf({"1", "A,z,PA\\", "UP\\,0"}), 1, {{"A", "0", "PA\\"}}, 2, "UP\\"},
      {"bad values first, middle and last",
       crlf({"3", "A,1a,PA\\", "B,,PB\\", "C,1.0,PC\\", "UP\\,0"}),
       3,
       {{"A", "0", "PA\\"}, {"B", "0", "PB\\"}, {"C", "0", "PC\\"}},
       4,
       "UP\\"},
      {"empty file", "", 0, {}, 1, ""},
  };
  for (const DirdataCase& c : cases) {
    dir.write("Dirdata", c.contents);
    TargetDirTable table;
    RunSettings settings;
    loadTargetDirs(table, settings);
    EXPECT_EQ(table.count, c.count) << c.name;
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
