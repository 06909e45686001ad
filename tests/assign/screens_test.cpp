#include <gtest/gtest.h>

#include "platform/console.h"
#include "run/phases.h"
#include "run/title.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

TEST(Screens, TitleAndLoadingScreen) {
  ScriptedConsole console;
  installConsole(console);
  setFailureMode(FailureMode::skipStep);
  showTitle();
  showLoadingScreen();
  EXPECT_EQ(rowText(consoleScreen(), 1),
            std::string(19, ' ') + "Marrowgate Fast File Directory Manager" + std::string(23, ' '));
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 10)),
            std::string(24, ' ') + "Reading Directory Entries");
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 16)),
            std::string(9, ' ') + "Press <ESC> to Select the target DIR for this file");
  for (int r : {2, 3, 9, 11, 15, 17, 18, 25}) EXPECT_EQ(trimmed(rowText(consoleScreen(), r)), "");
}

TEST(Screens, IntroductionPageShowsTheCountsOfDirsAndListings) {
  ScratchDir dir;
  HostTree tree;
  tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP")});
  tree.lay(dir);
  EXPECT_THROW(runWithKeys({}), ScriptExhausted);  // stopped at the introduction's wait
  const Screen& screen = consoleScreen();
  const char* expected[] = {
      "",
      "This Utility is provided to assist in properly distributing newly",
      "uploaded files to the various Directories in your  3  config",
      "file. Each file listing in the  2  directory file will be",
      "presented to you. You can Page thru the file directory listings",
      "to select the proper directory for each listing. You will enter ONLY",
      "the DIR # (1-99) for each selection. If you DO NOT want a listing to be",
      "added to ANY DIR, enter  0  (ZERO) for the DIR Number to move that listing to.",
      "",
      "                   Press a key to Begin",
  };
  for (int r = 3; r <= 12; ++r) EXPECT_EQ(trimmed(rowText(screen, r)), expected[r - 3]) << r;
  EXPECT_EQ(rowText(screen, 10).size(), 80u);
  EXPECT_EQ(trimmed(rowText(screen, 10)).size(), 78u);
  EXPECT_EQ(screen.row, 13);
  EXPECT_EQ(screen.column, 1);
}

TEST(Screens, HelpLinesAndListingPanel) {
  ScratchDir dir;
  HostTree tree;
  const std::string text = firstLine("A.ZIP", " 1 first " + std::string(40, 'd'));
  tree.uploads = crlf({text, continuationLine("one"), continuationLine("two")});
  tree.lay(dir);
  EXPECT_THROW(runWithKeys({"x"}), ScriptExhausted);  // waiting in the key loop
  const Screen& screen = consoleScreen();
  EXPECT_EQ(trimmed(rowText(screen, 2)),
            std::string(9, ' ') + "Enter DOWN ARROW to Scroll down Thru DIR File Names");
  EXPECT_EQ(trimmed(rowText(screen, 3)), std::string(9, ' ') + "Press <-> to go back one entry");
  EXPECT_EQ(trimmed(rowText(screen, 4)),
            std::string(13, ' ') + "Press <ESC> to enter DIR # to Move listing to");
  EXPECT_EQ(trimmed(rowText(screen, 5)), "");
  EXPECT_EQ(trimmed(rowText(screen, 8)),
            std::string(9, ' ') + "Use up & down arrows to select DIR.  'Q' Quits!");
  EXPECT_EQ(trimmed(rowText(screen, 9)),
            std::string(9, ' ') + "Press <-> to go back one DIR entry.");
  EXPECT_EQ(trimmed(rowText(screen, 11)), std::string(9, ' ') + " 1: Utilities");
  EXPECT_EQ(trimmed(rowText(screen, 16)),
            std::string(9, ' ') + "Press <ESC> to Select the target DIR for this file");
  // The first continuation line follows the text on its row, and wraps.
  const std::string row18 = text + continuationLine("one");
  EXPECT_EQ(rowText(screen, 18), row18.substr(0, 80));
  EXPECT_EQ(trimmed(rowText(screen, 19)), row18.substr(80));
  EXPECT_EQ(trimmed(rowText(screen, 20)), continuationLine("two"));
  EXPECT_EQ(trimmed(rowText(screen, 21)), "");
}

TEST(Screens, AListingLongerThanThePanelRunsOnAndScrolls) {
  ScratchDir dir;
  HostTree tree;
  std::vector<std::string> lines{firstLine("LONG.ZIP", std::string(68, 'x'))};
  for (int i = 1; i <= 8; ++i) lines.push_back(continuationLine("line " + std::to_string(i)));
  lines.push_back(firstLine("NEXT.ZIP"));
  tree.uploads = crlf(lines);
  tree.lay(dir);
  EXPECT_THROW(runWithKeys({"x"}), ScriptExhausted);
  const Screen& screen = consoleScreen();
  // The first line fills row 18; lines 1 to 8 then need rows 19 to 26, and
  // the line break after the last: the viewport scrolled up twice.
  EXPECT_EQ(trimmed(rowText(screen, 24)), continuationLine("line 8"));
  EXPECT_EQ(trimmed(rowText(screen, 25)), "");
  EXPECT_EQ(rowText(screen, 16), firstLine("LONG.ZIP", std::string(68, 'x')));
  EXPECT_EQ(trimmed(rowText(screen, 14)),
            std::string(9, ' ') + "Press <ESC> to Select the target DIR for this file");
  EXPECT_EQ(trimmed(rowText(screen, 4)),
            std::string(13, ' ') + "Press <ESC> to enter DIR # to Move listing to");

  // The next listing's blanks cover rows 18 to 23 only.
  EXPECT_THROW(runWithKeys(keys({{"x"}, answer("")})), ScriptExhausted);
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 18)), firstLine("NEXT.ZIP"));
  EXPECT_EQ(trimmed(rowText(consoleScreen(), 24)), "");  // the prompt's blanks covered it
}

}  // namespace
}  // namespace mg
