// The 80x25 text screen as the console keeps it: cells of 8-bit characters,
// a cursor and a viewport of whole rows in which text scrolls. Pure data and
// functions, so tests read exactly what the operator would see.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace mg {

constexpr int screenRows = 25;
// A terminal of 24 rows shows all but the last: the screens lay out for it.
constexpr int smallestRows = 24;
constexpr int screenColumns = 80;

unsigned long nextScreenChange();

struct Screen {
  std::array<std::array<unsigned char, screenColumns>, screenRows> cells;
  int row = 1;
  int column = 1;
  // A character written in column 80 leaves the cursor waiting there; only
  // the next character or line break moves it on.
  bool wrapPending = false;
  int top = 1;
  int bottom = screenRows;
  // Counts the clears of the whole screen (no viewport set yet), so that the
  // terminal clears all of itself then, also beyond 80x25.
  unsigned wholeClears = 0;
  // The cursor shows only while the operator types at a prompt.
  bool cursorShown = false;
  // Stamped at each change of the cells with a number no other change of
  // any screen has: what a look at them found holds while the stamp stays.
  unsigned long changes = 0;

  Screen() { clear(); }
  void clear() {
    changes = nextScreenChange();
    for (auto& r : cells) r.fill(' ');
  }
};

void setViewport(Screen& screen, int top, int bottom);
void clearViewport(Screen& screen);
void moveCursor(Screen& screen, int row, int column);
void putText(Screen& screen, std::string_view text);
void lineBreak(Screen& screen);
// Moves along the row so that the next text starts in column n (as the
// BASIC TAB did); a cursor already past column n goes to column n of the next row.
void indent(Screen& screen, int n);
// " 5 ", "-5 ": a sign position, the digits, one blank.
std::string numberText(int n);

std::string rowText(const Screen& screen, int row);
// The last row that holds anything but blanks; 1 for a blank screen.
int lastUsedRow(const Screen& screen);

}  // namespace mg
