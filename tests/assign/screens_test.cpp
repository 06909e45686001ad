#include <gtest/gtest.h>

#include "assign/assign_phase.h"
#include "platform/console.h"
#include "run/title.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

TEST(Screens, TitleAndLoadingScreen) {
  ScriptedConsole console;
  showTitle(console);
  showLoadingScreen(console);
  EXPECT_EQ(rowText(consoleScreen(console), 1),
            std::string(19, ' ') + "Marrowgate Fast File Directory Manager" + std::string(23, ' '));
  EXPECT_EQ(trimmed(rowText(consoleScreen(console), 10)),
            std::string(24, ' ') + "Reading Directory Entries");
  EXPECT_EQ(trimmed(rowText(consoleScreen(console), 16)),
            std::string(9, ' ') + "Press <ESC> to Select the target DIR for this file");
  for (int r : {2, 3, 9, 11, 15, 17, 18, 25})
    EXPECT_EQ(trimmed(rowText(consoleScreen(console), r)), "");
}

TEST(Screens, IntroductionPageShowsTheCountsOfDirsAndListings) {
  ScratchDir dir;
  HostTree tree;
  tree.uploads = crlf({firstLine("A.ZIP"), firstLine("B.ZIP")});
  tree.lay(dir);
  EXPECT_THROW(runWithKeys({}), ScriptExhausted);  // stopped at the introduction's wait
  const Screen& screen = harnessScreen();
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
  const Screen& screen = harnessScreen();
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
  // Each line of the listing on a row of its own, so that every "|"
  // stands in column 33 as in the file.
  EXPECT_EQ(trimmed(rowText(screen, 18)), text);
  EXPECT_EQ(trimmed(rowText(screen, 19)), continuationLine("one"));
  EXPECT_EQ(trimmed(rowText(screen, 20)), continuationLine("two"));
  EXPECT_EQ(trimmed(rowText(screen, 21)), "");
}

TEST(Screens, AListingTallerOrWiderThanThePanelIsCutAndNothingScrolls) {
  ScratchDir dir;
  HostTree tree;
  const std::string wide = firstLine("LONG.ZIP", std::string(88, 'x'));
  std::vector<std::string> lines{wide};
  for (int i = 1; i <= 11; ++i) lines.push_back(continuationLine("line " + std::to_string(i)));
  lines.push_back(firstLine("NEXT.ZIP"));
  tree.uploads = crlf(lines);
  tree.lay(dir);
  EXPECT_THROW(runWithKeys({"x"}), ScriptExhausted);
  const Screen& screen = harnessScreen();
  // Twelve lines, eight rows: seven of them and a count of the rest.
  EXPECT_EQ(rowText(screen, 18), wide.substr(0, 79) + "\xAF");
  EXPECT_EQ(trimmed(rowText(screen, 24)), continuationLine("line 6"));
  EXPECT_EQ(trimmed(rowText(screen, 25)), "... 5 more lines");
  EXPECT_EQ(trimmed(rowText(screen, 16)),
            std::string(9, ' ') + "Press <ESC> to Select the target DIR for this file");
  EXPECT_EQ(trimmed(rowText(screen, 8)),
            std::string(9, ' ') + "Use up & down arrows to select DIR.  'Q' Quits!");
  EXPECT_EQ(trimmed(rowText(screen, 4)),
            std::string(13, ' ') + "Press <ESC> to enter DIR # to Move listing to");

  // The next listing leaves nothing of this one.
  EXPECT_THROW(runWithKeys(keys({{"x"}, answer("")})), ScriptExhausted);
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 18)), firstLine("NEXT.ZIP"));
  for (int row = 19; row <= 25; ++row) EXPECT_EQ(trimmed(rowText(harnessScreen(), row)), "");
}

// F3 shows the whole listing, the wide first line over two rows; End
// scrolls to its last line, Esc brings the listing's screen back. At the
// DIR prompt the count of the lines not shown takes in the row it covers.
TEST(Screens, FThreeShowsTheWholeListingAndThePromptCountsTheRowItCovers) {
  ScratchDir dir;
  HostTree tree;
  const std::string wide = firstLine("LONG.ZIP", std::string(88, 'x'));
  std::vector<std::string> lines{wide};
  for (int i = 1; i <= 30; ++i) lines.push_back(continuationLine("line " + std::to_string(i)));
  tree.uploads = crlf(lines);
  tree.lay(dir);
  const std::string f3 = extendedKey(scanF3), end = extendedKey(scanEnd);
  EXPECT_THROW(runWithKeys({"x", f3}), ScriptExhausted);
  const Screen& view = harnessScreen();
  EXPECT_EQ(trimmed(rowText(view, 7)), wide.substr(0, 80));
  EXPECT_EQ(trimmed(rowText(view, 8)), wide.substr(80));
  EXPECT_EQ(trimmed(rowText(view, 24)), continuationLine("line 16"));
  // Then a blank row and what can be seen of the upload's archive.
  EXPECT_EQ(trimmed(rowText(view, 25)).substr(0, 17), "Rows 1-18 of 34. ");

  EXPECT_THROW(runWithKeys({"x", f3, end}), ScriptExhausted);
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 22)), continuationLine("line 30"));
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 24)).substr(0, 22), "The upload's archive: ");
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 25)).substr(0, 18), "Rows 17-34 of 34. ");

  EXPECT_THROW(runWithKeys({"x", f3, end, esc}), ScriptExhausted);
  EXPECT_EQ(rowText(harnessScreen(), 18), wide.substr(0, 79) + "\xAF");
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 25)), "... 24 more lines");

  // Under the prompt: rows 18 to 23 and the count on row 25.
  EXPECT_THROW(runWithKeys({"x", esc}), ScriptExhausted);
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 23)), continuationLine("line 5"));
  EXPECT_EQ(trimmed(rowText(harnessScreen(), 25)), "... 25 more lines");
}

TEST(Screens, KeysTypedAheadLeaveTheScreenThatKeysTypedOneByOneLeave) {
  // Listings are drawn only once the keys typed ahead run out: where the
  // run then waits, every row must be what it is after the same keys typed
  // one at a time. A refused entry, a name listed twice, a step back and
  // the browser moved are among them.
  HostTree tree;
  tree.uploads = crlf({firstLine("A.ZIP"), continuationLine("a1"), firstLine("B.ZIP"),
                       firstLine("A.ZIP", " 2 again"), firstLine("C.ZIP"), continuationLine("c1"),
                       continuationLine("c2")});
  const std::vector<std::string> keys = {"x", esc,  "9",  enter, "1", enter, esc,   enter,
                                         "-", down, down, enter, esc, "2",   enter, down};
  std::vector<std::string> oneByOne, ahead;
  {
    ScratchDir dir;
    tree.lay(dir);
    EXPECT_THROW(runWithKeys(keys), ScriptExhausted);
    for (int r = 1; r <= screenRows; ++r) oneByOne.push_back(rowText(harnessScreen(), r));
  }
  {
    ScratchDir dir;
    tree.lay(dir);
    EXPECT_THROW(runWithKeys({}, keys), ScriptExhausted);
    for (int r = 1; r <= screenRows; ++r) ahead.push_back(rowText(harnessScreen(), r));
  }
  for (std::size_t r = 0; r < oneByOne.size(); ++r) {
    EXPECT_EQ(ahead[r], oneByOne[r]) << "row " << r + 1;
  }
  EXPECT_EQ(trimmed(oneByOne[17]), firstLine("C.ZIP"));
}

}  // namespace
}  // namespace mg
