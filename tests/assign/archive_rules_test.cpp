// The rules that read the upload's archive: "diz:WORD", a whole word of
// its FILE_ID.DIZ, and "has:PATTERN", one of its members' names. An
// archive that cannot be read matches neither, and only a listing that a
// rule of them reaches has its archive read.
#include <gtest/gtest.h>

#include "assign/suggestion.h"
#include "input/rules_reader.h"
#include "platform/names.h"
#include "support/archive_maker.h"
#include "support/here.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

TEST(ArchiveRules, DizAndHasMatchWhatTheArchiveHolds) {
  ScratchDir dir;
  dir.makeDir("c");
  dir.makeDir("c/UP");
  const Here mapped({{'C', dir.path() + "/c"}});
  makeArchive(dir, "c/UP/ANSI.ZIP", "zip", {{"FILE_ID.DIZ", "Fine ANSI art, 1993\r\n"}});
  makeArchive(dir, "c/UP/TOOLS.ZIP", "zip", {{"BIN/SETUP.EXE", "MZ"}, {"READ.ME", "x"}});
  makeArchive(dir, "c/UP/BOTH.ZIP", "zip",
              {{"file_id.diz", "ANSIART and a game"}, {"GAME.EXE", "MZ"}});
  dir.write("c/UP/PLAIN.ZIP", "no archive: DIZ ANSI GAME.EXE\r\n");
  TargetDirTable dirs = threeDirs();
  RunSettings settings;
  settings.uploadPath = "C:\\UP\\";
  RulesRead read = parseRules("diz:ansi 1\nhas:*.EXE 2\n*.ZIP keep\n", "R", dirs);
  ASSERT_EQ(read.error, "");
  SortRules rules{read.rules, "R"};
  const ListedNames listed;
  const UploadDirectory uploads;
  const ListingLookups lookups{mapped, settings, rules, listed, uploads};
  struct Case {
    const char* name;
    int rule;  // the line of the rule that decides, 0 for none
  };
  for (const Case c : {Case{"ANSI.ZIP", 1}, Case{"TOOLS.ZIP", 2}, Case{"BOTH.ZIP", 2},
                       Case{"PLAIN.ZIP", 3}, Case{"GONE.ZIP", 3}}) {
    SCOPED_TRACE(c.name);
    const Suggestion suggestion = suggestFor(listingFrom({firstLine(c.name)}), lookups, false);
    ASSERT_NE(suggestion.rule, nullptr);
    EXPECT_EQ(suggestion.rule->line, c.rule);
  }
}

}  // namespace
}  // namespace mg
