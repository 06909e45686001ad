#include <gtest/gtest.h>

#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

class AssignLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.dirNames = {"Utilities", "Games", "Text Files", "Comms"};
    tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP"), firstLine("C.ZIP")});
    tree.lay(dir);
  }
  // The screen while the run waits after `typed`.
  const Screen& waitingAfter(const std::vector<std::string>& typed) {
    EXPECT_THROW(runWithKeys(keys({{"x"}, typed})), ScriptExhausted);
    return consoleScreen();
  }
  std::string browser() { return trimmed(rowText(consoleScreen(), 11)); }
  std::string uploadsNow() { return dir.read("files/Uploads"); }

  ScratchDir dir;
  HostTree tree;
};

TEST_F(AssignLoop, ArrowsAndCapitalHAndPMoveTheBrowserLineWithinRange) {
  struct Case {
    std::vector<std::string> typed;
    std::string line;
  };
  const Case cases[] = {
      {{}, " 1: Utilities"},
      {{down}, " 2: Games"},
      {{down, down, down, down, down}, " 4: Comms"},
      {{down, up}, " 1: Utilities"},
      {{up}, " 1: Utilities"},
      {{"P", "P"}, " 3: Text Files"},
      {{"P", "P", "H"}, " 2: Games"},
      {{"p", "h", "x"}, " 1: Utilities"},
  };
  for (const Case& c : cases) {
    waitingAfter(c.typed);
    EXPECT_EQ(browser(), std::string(9, ' ') + c.line) << c.line;
  }
}

TEST_F(AssignLoop, AShorterNameLeavesNothingOfTheLongerOne) {
  tree.dirNames = {"A", std::string(30, 'L'), "B"};
  tree.lay(dir);
  waitingAfter({down, down});
  EXPECT_EQ(trimmed(browser()), std::string(9, ' ') + " 3: B");
}

TEST_F(AssignLoop, EscOpensThePromptOnRow24AndTheTypedNumberDecides) {
  const Screen& screen = waitingAfter({down, down, down, esc});
  EXPECT_EQ(trimmed(rowText(screen, 24)), "Choose DIR# to move this entry to (1-4):");
  EXPECT_EQ(screen.column, 41);

  RunResult run = runWithKeys(keys({{"x"}, {down, down}, answer("2"), answer(""), answer("0")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR2"), crlf({firstLine("A.ZIP")}));
  EXPECT_EQ(uploadsNow(), crlf({firstLine("B.ZIP"), firstLine("C.ZIP")}));
}

TEST_F(AssignLoop, ARefusedEntryIsAskedForAgainWithAHint) {
  const Screen& screen = waitingAfter(keys({answer("9")}));
  EXPECT_EQ(trimmed(rowText(screen, 24)), "Choose DIR# to move this entry to (1-4):");
  EXPECT_EQ(trimmed(rowText(screen, 25)),
            "Type a DIR # from 1 to 4 that has a path, or Enter or 0 to keep it.");
  // An accepted entry clears the hint and moves on.
  waitingAfter(keys({answer("9"), {"3", enter}}));
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 25)), "");
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 24)), "");
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 18)), firstLine("B.ZIP"));
}

TEST_F(AssignLoop, MinusGoesBackOneListingButNotBeforeTheFirst) {
  waitingAfter({down, "-"});
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 18)), firstLine("A.ZIP"));
  EXPECT_EQ(browser(), std::string(9, ' ') + " 2: Games");  // only a redraw

  waitingAfter(keys({answer(""), {down, "-"}}));
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 18)), "/" + firstLine("A.ZIP"));
  EXPECT_EQ(browser(), std::string(9, ' ') + " 1: Utilities");
}

TEST_F(AssignLoop, KeepGoBackThenGiveADirDistributesTheListing) {
  RunResult run = runWithKeys(
      keys({{"x"}, answer(""), {"-"}, answer(""), {"-"}, answer("1"), answer(""), answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR1"), crlf({firstLine("A.ZIP")}));
  EXPECT_EQ(uploadsNow(), crlf({firstLine("B.ZIP"), firstLine("C.ZIP")}));
}

TEST_F(AssignLoop, KeepingTwiceKeepsTheNameUnchanged) {
  RunResult run =
      runWithKeys(keys({{"x"}, answer(""), {"-"}, answer("0"), answer(""), answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(uploadsNow(), tree.uploads);
  EXPECT_FALSE(dir.exists("files/DIR1"));
}

TEST_F(AssignLoop, QuitClearsRowsSixToTwentyFiveAndWritesNothing) {
  for (const char* quit : {"Q", "q", "\x03"}) {
    RunResult run = runWithKeys(keys({{"x"}, answer("2"), {down, quit}}));
    EXPECT_EQ(run.end, RunEnd::quit);
    for (int r = 6; r <= 25; ++r)
      EXPECT_EQ(trimmed(run.rows[static_cast<std::size_t>(r)]), "") << r;
    EXPECT_NE(trimmed(run.rows[1]), "");
    EXPECT_NE(trimmed(run.rows[4]), "");
    EXPECT_EQ(uploadsNow(), tree.uploads);
    for (const char* f :
         {"files/DIR2", "files/copyem.bat", "files/uploads.bac", "files/Uploads.tmp"}) {
      EXPECT_FALSE(dir.exists(f)) << f;
    }
  }
}

TEST_F(AssignLoop, NoDirsToBrowseOffersOnlyTheKeepEntry) {
  tree.dirNames = {};
  tree.lay(dir);
  waitingAfter({down, esc, "1", enter});
  EXPECT_EQ(browser(), std::string(9, ' ') + " 1:");
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 24)), "Choose DIR# to move this entry to (1-0):");
  RunResult run = runWithKeys(keys({{"x"}, answer(""), answer(""), answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(uploadsNow(), tree.uploads);
}

TEST_F(AssignLoop, ACountOfZeroPromptsForOneToZero) {
  dir.write("Dirdata", crlf({"0", "C:\\UP\\,0"}));
  waitingAfter({esc});
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 24)), "Choose DIR# to move this entry to (1-0):");
}

TEST_F(AssignLoop, EscAtThePromptClearsTheEntryOrLeavesThePrompt) {
  // Esc, "2", Esc clears it, then Esc on the empty entry: back in the key
  // loop of the same listing, which is unchanged.
  const Screen& screen = waitingAfter({esc, "2", esc, esc});
  EXPECT_EQ(trimmed(rowText(screen, 24)), "");
  EXPECT_EQ(trimmed(rowText(screen, 18)).substr(0, 5), "A.ZIP");
  EXPECT_EQ(trimmed(rowText(screen, 8)),
            std::string(9, ' ') + "Use up & down arrows to select DIR.  'Q' Quits!");
  // Then the listing is answered as usual, and the next ones too.
  RunResult run =
      runWithKeys(keys({{"x"}, {esc, "2", esc, esc}, {down}, answer("3"), answer(""), answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR3"), crlf({firstLine("A.ZIP")}));
  EXPECT_FALSE(dir.exists("files/DIR2"));
}

TEST_F(AssignLoop, AnUnsafeFileNameCanOnlyBeKept) {
  tree.uploads = crlf({firstLine("A&B.ZIP")});
  tree.lay(dir);
  const Screen& screen = waitingAfter(answer("1"));
  EXPECT_EQ(trimmed(rowText(screen, 25)),
            "This file name cannot go into the move script: Enter or 0 keeps it.");
  RunResult run = runWithKeys(keys({{"x"}, answer("1"), {enter}}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(uploadsNow(), tree.uploads);
  EXPECT_EQ(dir.read("files/copyem.bat"), crlf({"echo on", "CD\\C:\\UP", "delete.bat"}));
}

}  // namespace
}  // namespace mg
