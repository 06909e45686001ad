#include <gtest/gtest.h>

#include <map>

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
  // The screen while the run waits after `typed`, from a fresh start: the
  // answers an earlier call's run kept as they came go first.
  const Screen& waitingAfter(const std::vector<std::string>& typed) {
    if (dir.exists("files/MGATE.ANS")) dir.remove("files/MGATE.ANS");
    EXPECT_THROW(runWithKeys(keys({{"x"}, typed})), ScriptExhausted);
    return harnessScreen();
  }
  std::string browser() { return trimmed(rowText(harnessScreen(), 11)); }
  std::string uploadsNow() { return dir.read("files/Uploads"); }

  ScratchDir dir;
  HostTree tree;
};

// Answers typed ahead whole are taken at once, without the DIR prompt's
// keys one by one: the run must end exactly as the keys one by one end it,
// with the entries that are refused, edited, or too long for the shortcut.
TEST_F(AssignLoop, AnswersTypedAheadWholeEndAsTheirKeysOneByOneDo) {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'I'; ++c) names.push_back(firstLine(std::string(1, c) + ".ZIP"));
  names.insert(names.begin() + 1, firstLine("CON.ZIP"));  // a device's name: no DIR takes it
  tree.uploads = crlf(names);
  tree.lay(dir);
  const std::string back(1, backspaceKey);
  auto line = [](const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    keys.push_back(enter);
    return keys;
  };
  const std::vector<std::string> answers = keys({
      {"x"},     {esc},
      line("2"), {down, enter},  // refused: its hint stands when the next answer comes
      {esc},     line(""),
      line("3"),  // a digit opens the prompt with it
      {esc},
      line(""),  // kept
      {esc},
      line("9"),  // refused: the hint stays while the next is typed
      line("1"), {esc, "1", back, "4", enter},
      {esc},     line(std::string(36, ' ') + "2"),  // the longest the prompt's row blanks
      {esc},     line(std::string(38, ' ') + "2"),  // one column further
      {esc},     line("4"),
      {esc},     line("1"),
  });
  struct Seen {
    RunResult run;
    std::map<std::string, std::string> files;
  };
  auto run = [&](bool whole, std::size_t keysTyped) {
    ScratchDir fresh;
    tree.lay(fresh);
    Seen seen;
    const std::vector<std::string> typed(answers.begin(),
                                         answers.begin() + static_cast<long>(keysTyped));
    try {
      seen.run =
          runWithKeys({}, typed, [&](ScriptedConsole& console) { console.linesWhole = whole; });
    } catch (const ScriptExhausted&) {
      // Still waiting for a key: the screen as it stands.
      seen.run.end = RunEnd::failure;
      seen.run.rows.resize(26);
      for (int r = 1; r <= 25; ++r) {
        seen.run.rows[static_cast<std::size_t>(r)] = rowText(harnessScreen(), r);
      }
      seen.run.rows[0] =
          std::to_string(harnessScreen().row) + "," + std::to_string(harnessScreen().column);
    }
    seen.files = hostFiles(fresh);
    return seen;
  };
  // Every way the keys can run out, and the run that answers every listing.
  for (std::size_t typed = 1; typed <= answers.size(); ++typed) {
    SCOPED_TRACE(typed);
    const Seen whole = run(true, typed), oneByOne = run(false, typed);
    EXPECT_EQ(whole.run.end, oneByOne.run.end);
    EXPECT_EQ(whole.run.rows, oneByOne.run.rows);
    EXPECT_EQ(whole.files, oneByOne.files);
  }
  EXPECT_EQ(run(true, answers.size()).run.end, RunEnd::normal);
}

TEST_F(AssignLoop, APromptThatMustWaitShowsTheListingItAsksAbout) {
  // Typed ahead, the first answer goes in without a screen of its own; the
  // second is refused, and its prompt waits under the second listing.
  EXPECT_THROW(runWithKeys({}, keys({{"x"}, {esc, "2", enter}, {esc, "9", enter}})),
               ScriptExhausted);
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += rowText(harnessScreen(), r) + "\n";
  EXPECT_NE(screen.find("B.ZIP"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("A.ZIP"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Choose DIR#"), std::string::npos) << screen;
}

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
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 25)), "");
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 24)), "");
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 18)), firstLine("B.ZIP"));
}

// Row 7 says where the operator is and how far the answers have come.
TEST_F(AssignLoop, RowSevenSaysWhichListingAndHowManyAreAnswered) {
  EXPECT_EQ(trimmed(rowText(waitingAfter({}), 7)),
            std::string(9, ' ') + "Listing 1 of 3, 0 answered");
  EXPECT_EQ(trimmed(rowText(waitingAfter(answer("2")), 7)),
            std::string(9, ' ') + "Listing 2 of 3, 1 answered");
  EXPECT_EQ(trimmed(rowText(waitingAfter(keys({answer("2"), {"-"}})), 7)),
            std::string(9, ' ') + "Listing 1 of 3, 1 answered");
}

// F1 lists every key of the listing's screen; Esc brings the listing back.
TEST_F(AssignLoop, FOneShowsEveryKeyAndEscGoesBack) {
  const Screen& help = waitingAfter({extendedKey(scanF1)});
  EXPECT_EQ(trimmed(rowText(help, 6)), std::string(9, ' ') + "Keys at a listing:");
  EXPECT_NE(trimmed(rowText(help, 18)), firstLine("A.ZIP"));  // the listing gives way
  const Screen& back = waitingAfter({extendedKey(scanF1), esc});
  EXPECT_EQ(trimmed(rowText(back, 18)), firstLine("A.ZIP"));
  EXPECT_EQ(trimmed(rowText(back, 7)), std::string(9, ' ') + "Listing 1 of 3, 0 answered");
}

// The DIR table narrows to the names that hold the letters typed, in any
// case; a letter no name holds is not taken; Backspace widens again and
// the mark stays on its DIR.
TEST_F(AssignLoop, LettersTypedAtTheDirTableFindDirsByName) {
  const std::string back(1, backspaceKey);
  const Screen& found = waitingAfter({"?", "t"});
  EXPECT_EQ(trimmed(rowText(found, 24)).substr(0, 18), "Find \"t\": 2 DIR(s)");
  EXPECT_EQ(trimmed(rowText(found, 6)), ">   1: Utilities");
  EXPECT_EQ(trimmed(rowText(found, 7)), "    3: Text Files");
  EXPECT_EQ(trimmed(rowText(found, 8)), "");
  EXPECT_EQ(trimmed(rowText(waitingAfter({"?", "q"}), 24)).substr(0, 11), "Page 1 of 1");

  const std::vector<std::string> rest = keys({answer(""), answer("")});
  std::vector<std::string> toText = keys({{"?", "T", "e", enter}, rest});
  EXPECT_EQ(runWithKeys(keys({{"x"}, toText})).end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR3"), crlf({firstLine("A.ZIP")}));

  ScratchDir again;
  tree.lay(again);
  EXPECT_EQ(runWithKeys(keys({{"x", "?", "x", back, down, enter}, rest})).end, RunEnd::normal);
  EXPECT_EQ(again.read("files/DIR4"), crlf({firstLine("A.ZIP")}));
}

TEST_F(AssignLoop, MinusGoesBackOneListingButNotBeforeTheFirst) {
  waitingAfter({down, "-"});
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 18)), firstLine("A.ZIP"));
  EXPECT_EQ(browser(), std::string(9, ' ') + " 2: Games");  // only a redraw

  waitingAfter(keys({answer(""), {down, "-"}}));
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 18)), "/" + firstLine("A.ZIP"));
  EXPECT_EQ(browser(), std::string(9, ' ') + " 1: Utilities");
}

TEST_F(AssignLoop, KeepGoBackThenGiveADirDistributesTheListing) {
  RunResult run = runWithKeys(
      keys({{"x"}, answer(""), {"-"}, answer(""), {"-"}, answer("1"), answer(""), answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR1"), crlf({firstLine("A.ZIP")}));
  EXPECT_EQ(uploadsNow(), crlf({firstLine("B.ZIP"), firstLine("C.ZIP")}));
}

// Shown again by "-", a listing's answer stands on Enter; once the browser
// has moved, Enter takes the browsed DIR as ever.
TEST_F(AssignLoop, EnterAfterGoingBackKeepsTheAnswerUnlessTheBrowserMoved) {
  RunResult kept = runWithKeys(keys({{"x"}, answer("2"), {"-"}, {enter}, answer(""), answer("")}));
  EXPECT_EQ(kept.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR2"), crlf({firstLine("A.ZIP")}));
  EXPECT_FALSE(dir.exists("files/DIR3"));

  RunResult moved =
      runWithKeys(keys({{"x"}, answer("2"), {"-"}, {down, down, enter}, answer(""), answer("")}));
  EXPECT_EQ(moved.end, RunEnd::normal);
  EXPECT_EQ(dir.read("files/DIR3"), crlf({firstLine("B.ZIP")}));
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
    // The answer given is kept for the next start, which would ask about it.
    ASSERT_TRUE(dir.exists("files/MGATE.ANS"));
    dir.remove("files/MGATE.ANS");
  }
}

TEST_F(AssignLoop, NoDirsToBrowseOffersOnlyTheKeepEntry) {
  tree.dirNames = {};
  tree.lay(dir);
  waitingAfter({down, esc, "1", enter});
  EXPECT_EQ(browser(), std::string(9, ' ') + " 1:");
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 24)), "Choose DIR# to move this entry to (1-0):");
  RunResult run = runWithKeys(keys({{"x"}, answer(""), answer(""), answer("")}));
  EXPECT_EQ(run.end, RunEnd::normal);
  EXPECT_EQ(uploadsNow(), tree.uploads);
}

TEST_F(AssignLoop, ACountOfZeroPromptsForOneToZero) {
  dir.write("Dirdata", crlf({"0", "C:\\UP\\,0"}));
  waitingAfter({esc});
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 24)), "Choose DIR# to move this entry to (1-0):");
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

  // Said on row 14 before any key: a device name, and a name that is no
  // file entry at all.
  const std::pair<std::string, std::string> cases[] = {
      {firstLine("CON.ZIP"), "Its name cannot go into the move script: it can only be kept"},
      {firstLine("A&B.ZIP"), "Not a file entry: a heading or banner line of Uploads"},
  };
  for (const auto& [line, note] : cases) {
    tree.uploads = crlf({line});
    tree.lay(dir);
    EXPECT_EQ(trimmed(rowText(waitingAfter({}), 14)), note) << line;
  }
}

}  // namespace
}  // namespace mg
