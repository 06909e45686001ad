/*
 * Drives the screen model through its free functions and checks the outcome in its rows and
 * cursor. Tests that need a Screen build their own, so none depends on another. Rows and columns
 * count from 1 but substr offsets from 0, so column 75 is read at offset 74.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace mg {
namespace {

TEST(Screen, TextReachingColumn80WaitsThereUntilTheNextCharacter) {
  Screen screen;
  moveCursor(screen, 18, 1);
  // 480 characters are exactly six rows of 80, rows 18 to 23, so one wrap too early would show on
  // row 24.
  putText(screen, std::string(480, '.'));
  for (int r = 18; r <= 23; ++r) EXPECT_EQ(rowText(screen, r), std::string(80, '.')) << r;
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(screen.row, 23);
  EXPECT_EQ(screen.column, 80);

  // The waiting cursor moves on with the next character only, and a line
  // break from there is a single one.
  putText(screen, "");
  EXPECT_EQ(screen.row, 23);
  lineBreak(screen);
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
}

TEST(Screen, OnlyTheViewportScrolls) {
  Screen screen;
  putText(screen, "title");
  moveCursor(screen, 5, 1);
  putText(screen, "row five");
  setViewport(screen, 2, 4);
  // Three line breaks in a three-row viewport scroll it once: "one" leaves row 2, and "four" lands
  // on the freed row 4.
  for (const char* text : {"one", "two", "three"}) {
    putText(screen, text);
    lineBreak(screen);
  }
  putText(screen, "four");
  EXPECT_EQ(rowText(screen, 1).substr(0, 5), "title");
  EXPECT_EQ(rowText(screen, 2).substr(0, 5), "two  ");
  EXPECT_EQ(rowText(screen, 3).substr(0, 5), "three");
  EXPECT_EQ(rowText(screen, 4).substr(0, 5), "four ");
  EXPECT_EQ(rowText(screen, 5).substr(0, 8), "row five");
}

TEST(Screen, TextPassingColumn80OnTheLastRowScrollsIt) {
  Screen screen;
  setViewport(screen, 6, 25);
  moveCursor(screen, 25, 75);
  // Columns 75 to 80 take "abcdef"; "g" then wraps below row 25, which scrolls those six up to row
  // 24.
  putText(screen, "abcdefgh");
  EXPECT_EQ(rowText(screen, 24).substr(74), "abcdef");
  EXPECT_EQ(rowText(screen, 25).substr(0, 3), "gh ");
}

TEST(Screen, CursorOutsideTheViewportWritesThereAndBreaksIntoIt) {
  Screen screen;
  setViewport(screen, 6, 25);
  moveCursor(screen, 5, 10);
  putText(screen, "Moving");
  lineBreak(screen);
  EXPECT_EQ(rowText(screen, 5).substr(9, 6), "Moving");
  EXPECT_EQ(screen.row, 6);
  clearViewport(screen);
  EXPECT_EQ(rowText(screen, 5).substr(9, 6), "Moving");
}

TEST(Screen, NumbersHaveASignPositionAndATrailingBlank) {
  EXPECT_EQ(numberText(0), " 0 ");
  EXPECT_EQ(numberText(-7), "-7 ");
  EXPECT_EQ(numberText(12345), " 12345 ");
  EXPECT_EQ(numberText(-32768), "-32768 ");
}

TEST(Screen, IndentPutsTheNextTextInColumnN) {
  Screen screen;
  indent(screen, 20);
  putText(screen, "Press");
  EXPECT_EQ(rowText(screen, 1).substr(19, 5), "Press");
}

TEST(Screen, ClearingTheWholeScreenIsCounted) {
  Screen screen;
  clearViewport(screen);
  setViewport(screen, 3, 25);
  clearViewport(screen);
  // Only the first clear counts, since the second covers rows 3 to 25.
  EXPECT_EQ(screen.wholeClears, 1u);
}

}  // namespace
}  // namespace mg
