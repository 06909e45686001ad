#include "platform/screen_painter.h"

#include <gtest/gtest.h>

#include <regex>

namespace mg {
namespace {

TEST(ScreenPainter, SendsNothingUntilSomethingIsDrawn) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  moveCursor(screen, 5, 5);
  EXPECT_EQ(painter.paint(screen), "");
  EXPECT_FALSE(painter.drawn());
}

TEST(ScreenPainter, SendsOnlyTheCellsThatChanged) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  clearViewport(screen);
  moveCursor(screen, 1, 20);
  putText(screen, "Title");
  lineBreak(screen);
  // The cursor is hidden from the first frame on: it shows only at a prompt.
  // A hidden cursor stays where the last cell left it: no move is sent for it.
  EXPECT_EQ(painter.paint(screen), "\x1b[0m\x1b[H\x1b[2J\x1b[1;20HTitle\x1b[?25l");
  EXPECT_EQ(painter.paint(screen), "");  // nothing changed, cursor in place

  moveCursor(screen, 11, 10);
  putText(screen, " 2: Games");
  lineBreak(screen);
  EXPECT_EQ(painter.paint(screen), "\x1b[11;11H2: Games");  // the blank was there
  moveCursor(screen, 11, 10);
  putText(screen, " 3: Gamez");  // two cells change, far apart
  EXPECT_EQ(painter.paint(screen), "\x1b[11;11H3\x1b[11;18Hz");
  moveCursor(screen, 11, 11);
  putText(screen, "4:_");  // a cell between changed ones is sent again, not skipped
  EXPECT_EQ(painter.paint(screen), "\x1b[11;11H4:_");
  screen.cursorShown = true;  // typing at a prompt, where the last cell left it
  EXPECT_EQ(painter.paint(screen), "\x1b[?25h");
  moveCursor(screen, 24, 41);
  EXPECT_EQ(painter.paint(screen), "\x1b[24;41H");  // shown, it goes where the typing is
}

TEST(ScreenPainter, BlanksGoAsTheTerminalsEraseWhereThatIsShorter) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  clearViewport(screen);
  moveCursor(screen, 24, 1);
  putText(screen, "Choose DIR# (0 keeps): 12" + std::string(20, 'x') + " end");
  painter.paint(screen);
  // The end of a row blanked: one erase to its end, the cursor staying.
  moveCursor(screen, 24, 10);
  putText(screen, std::string(71, ' '));
  EXPECT_EQ(painter.paint(screen), "\x1b[24;10H\x1b[K");
  // A long run of blanks inside a row: erased in one, then a move past it.
  moveCursor(screen, 3, 1);
  putText(screen, "left" + std::string(40, '-') + "right");
  painter.paint(screen);
  moveCursor(screen, 3, 5);
  putText(screen, std::string(40, ' '));
  EXPECT_EQ(painter.paint(screen), "\x1b[3;5H\x1b[40X");
  // A few blanks go as blanks.
  moveCursor(screen, 3, 1);
  putText(screen, "ab  cd");
  EXPECT_EQ(painter.paint(screen), "\x1b[3;1Hab  cd");
  // Without the capabilities, blanks as before.
  TerminalStrings plain = vtStrings();
  plain.eraseToEnd.clear();
  plain.eraseCells = nullptr;
  ScreenPainter old(plain);
  Screen other;
  clearViewport(other);
  moveCursor(other, 2, 1);
  putText(other, "text");
  old.paint(other);
  moveCursor(other, 2, 1);
  putText(other, "    ");
  EXPECT_EQ(old.paint(other), "\x1b[2;1H    ");
}

TEST(ScreenPainter, NoByteOfTheScreenReachesTheTerminalAsAControlCode) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  for (int b = 0; b < 256; ++b) {
    moveCursor(screen, 1 + b / 80, 1 + b % 80);
    putText(screen, std::string(1, static_cast<char>(b)));
  }
  std::string out = painter.paint(screen);
  // Drop the painter's own sequences; no control byte may be left.
  std::string glyphs = std::regex_replace(out, std::regex("\x1b\\[([0-9;]*[Hm]|2J|\\?25[hl])"), "");
  for (unsigned char c : glyphs) EXPECT_FALSE(c < 32 || c == 127) << static_cast<int>(c);
  EXPECT_NE(glyphs.find("\xe2\x86\x90"), std::string::npos);  // ESC shows as its arrow glyph
  EXPECT_NE(glyphs.find("\xe2\x96\x88"), std::string::npos);  // 219, the full block
}

}  // namespace
}  // namespace mg
