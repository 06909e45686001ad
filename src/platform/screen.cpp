#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace mg {
namespace {

int clampRow(int row) { return std::clamp(row, 1, screenRows); }

void scrollViewport(Screen& screen) {
  screen.changes = nextScreenChange();
  for (int r = screen.top; r < screen.bottom; ++r) screen.cells[r - 1] = screen.cells[r];
  screen.cells[screen.bottom - 1].fill(' ');
}

}  // namespace

unsigned long nextScreenChange() {
  static unsigned long last = 0;
  return ++last;
}

void setViewport(Screen& screen, int top, int bottom) {
  top = clampRow(top);
  bottom = std::max(top, clampRow(bottom));
  screen.top = top;
  screen.bottom = bottom;
  screen.row = top;
  screen.column = 1;
  screen.wrapPending = false;
}

void clearViewport(Screen& screen) {
  screen.changes = nextScreenChange();
  for (int r = screen.top; r <= screen.bottom; ++r) screen.cells[r - 1].fill(' ');
  if (screen.top == 1 && screen.bottom == screenRows) ++screen.wholeClears;
  screen.row = screen.top;
  screen.column = 1;
  screen.wrapPending = false;
}

void moveCursor(Screen& screen, int row, int column) {
  // A row outside the viewport is allowed: the output phase writes its
  // waiting message on row 5, above the viewport of rows 6 to 25.
  screen.row = clampRow(row);
  screen.column = std::clamp(column, 1, screenColumns);
  screen.wrapPending = false;
}

void lineBreak(Screen& screen) {
  screen.wrapPending = false;
  screen.column = 1;
  if (screen.row == screen.bottom) {
    scrollViewport(screen);
  } else if (screen.row < screenRows) {
    // Only the viewport scrolls: a cursor below it stops on the last row.
    ++screen.row;
  }
}

void putText(Screen& screen, std::string_view text) {
  // A row's worth at a time: the cells of a row are one array.
  if (!text.empty()) screen.changes = nextScreenChange();
  while (!text.empty()) {
    if (screen.wrapPending) lineBreak(screen);
    const auto room = static_cast<std::size_t>(screenColumns - screen.column + 1);
    const std::size_t n = std::min(room, text.size());
    std::memcpy(&screen.cells[screen.row - 1][screen.column - 1], text.data(), n);
    text.remove_prefix(n);
    if (n == room) {
      screen.column = screenColumns;  // a character in column 80 waits there
      screen.wrapPending = true;
    } else {
      screen.column += static_cast<int>(n);
    }
  }
}

void indent(Screen& screen, int n) {
  n = std::clamp(n, 1, screenColumns);
  if (screen.wrapPending || screen.column > n) lineBreak(screen);
  screen.column = n;
}

std::string numberText(int n) {
  std::string digits = std::to_string(n < 0 ? -static_cast<long>(n) : static_cast<long>(n));
  return (n < 0 ? "-" : " ") + digits + " ";
}

std::string rowText(const Screen& screen, int row) {
  const auto& cells = screen.cells[clampRow(row) - 1];
  return std::string(cells.begin(), cells.end());
}

int lastUsedRow(const Screen& screen) {
  for (int r = screenRows; r >= 1; --r) {
    if (rowText(screen, r).find_first_not_of(' ') != std::string::npos) return r;
  }
  return 1;
}

}  // namespace mg
