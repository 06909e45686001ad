// Turns the screen model into the bytes that bring a terminal from what it
// shows to what the model holds: only changed cells, each as its glyph in
// the terminal's charset, so that no byte of the screen ever reaches the
// terminal as a control code.
#pragma once

#include <array>
#include <string>

#include "platform/screen.h"
#include "platform/terminal_strings.h"

namespace mg {

class ScreenPainter {
 public:
  explicit ScreenPainter(const TerminalStrings& strings) : strings_(strings) {}
  // The bytes to send; empty when nothing has ever been drawn and nothing
  // changed, so a run that shows nothing sends nothing.
  std::string paint(const Screen& screen);
  bool drawn() const { return drawn_; }
  // The terminal no longer shows what was sent (a resize, a return from a
  // suspend, Ctrl-L): the next paint draws everything afresh.
  void invalidate();
  // The bytes that end the session: the cursor on the row under the
  // screen's last row, at its start, so that what comes next (the lines
  // the program prints, the shell's prompt) stands under the screen and
  // never over its text.
  std::string leave(const Screen& screen);
  // The rows the terminal has (24 or 25): a row below them is never sent,
  // as a move there would land on the last row the terminal has.
  void showRows(int rows) { rows_ = rows; }

 private:
  using Row = std::array<unsigned char, screenColumns>;
  struct RowWork;

  std::string movement(int row, int column, const Row& cells) const;
  bool anyShownBelow(int row) const;
  // The frame's work, a row at a time, and the ways a row's cells go out.
  bool paintRow(RowWork& work);
  bool eraseBelow(RowWork& work, int c);
  bool eraseToEnd(RowWork& work, int c);
  int eraseRun(RowWork& work, int c);
  int sendGlyphs(RowWork& work, int c);
  void goTo(RowWork& work, int column);
  void placed(RowWork& work, int column);
  std::string cursorAfter(const Screen& screen, bool changed);

  const TerminalStrings& strings_;
  Screen shown_;  // what the terminal shows
  unsigned shownWholeClears_ = 0;
  bool fresh_ = false;  // clear all of the terminal before the next paint
  int row_ = 0;         // the terminal's cursor; 0 when unknown
  int column_ = 0;
  bool drawn_ = false;
  bool cursorShown_ = true;  // as the terminal was found
  int rows_ = screenRows;
  bool keypadOn_ = false;  // smkx sent and not yet taken back
};

}  // namespace mg
