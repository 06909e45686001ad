#include "platform/screen_painter.h"

namespace mg {

void ScreenPainter::invalidate() {
  if (drawn_) fresh_ = true;
}

std::string ScreenPainter::paint(const Screen& screen) {
  std::string out = drawn_ ? "" : strings_.reset;
  bool changed = false;
  if (screen.wholeClears != shownWholeClears_ || fresh_) {
    changed = true;
    shownWholeClears_ = screen.wholeClears;
    fresh_ = false;
    out += strings_.clearAll;  // all of the terminal, also beyond 80x25
    shown_ = Screen();
    row_ = 1;
    column_ = 1;
  }
  for (int r = 0; r < screenRows; ++r) {
    const auto& want = screen.cells[r];
    auto& have = shown_.cells[r];
    const int row = r + 1;
    // Where the cursor must be for a cell: a few unchanged cells sent again
    // are shorter than a cursor move.
    auto goTo = [&](int column) {
      if (row_ == row && column_ < column && column - column_ <= 3) {
        for (int k = column_; k < column; ++k) out += strings_.glyphs[want[k - 1]];
      } else if (row_ != row || column_ != column) {
        out += strings_.moveTo(row, column);
      }
    };
    int lastWanted = screenColumns - 1;  // the last cell that is not a blank
    while (lastWanted >= 0 && want[lastWanted] == ' ') --lastWanted;
    int lastChanged = screenColumns - 1;
    while (lastChanged >= 0 && want[lastChanged] == have[lastChanged]) --lastChanged;
    for (int c = 0; c < screenColumns; ++c) {
      if (want[c] == have[c]) continue;
      changed = true;
      const int column = c + 1;
      if (want[c] == ' ') {
        // Blanks go as the terminal's erase where that is shorter: to the
        // end of the row, or a run of them (the cursor stays, so the cell
        // after the run costs a move).
        const int blanks = lastChanged - c + 1;
        if (c > lastWanted && !strings_.eraseToEnd.empty() &&
            strings_.eraseToEnd.size() < static_cast<std::size_t>(blanks)) {
          goTo(column);
          out += strings_.eraseToEnd;
          for (int k = c; k < screenColumns; ++k) have[k] = ' ';
          row_ = row;
          column_ = column;
          break;
        }
        int run = c;
        while (run < screenColumns && want[run] == ' ') ++run;
        while (run > c && want[run - 1] == have[run - 1]) --run;  // to its last changed cell
        const int count = run - c;
        if (strings_.eraseCells && run < screenColumns) {
          const std::string erase = strings_.eraseCells(count) + strings_.moveTo(row, run + 1);
          if (erase.size() < static_cast<std::size_t>(count)) {
            goTo(column);
            out += strings_.eraseCells(count);
            for (int k = c; k < run; ++k) have[k] = ' ';
            row_ = row;
            column_ = column;
            c = run - 1;
            continue;
          }
        }
      }
      goTo(column);
      out += strings_.glyphs[want[c]];
      have[c] = want[c];
      row_ = row;
      column_ = column + 1;
      if (column_ > screenColumns) row_ = 0;  // the terminal's wrap state is its own
    }
  }
  if (!drawn_ && !changed) return "";
  if (!changed && screen.cursorShown == cursorShown_ &&
      (!screen.cursorShown || (row_ == screen.row && column_ == screen.column))) {
    return out;
  }
  // A hidden cursor may stay wherever the last cell left it.
  if (screen.cursorShown && (row_ != screen.row || column_ != screen.column)) {
    out += strings_.moveTo(screen.row, screen.column);
    row_ = screen.row;
    column_ = screen.column;
  }
  if (!drawn_ || screen.cursorShown != cursorShown_) {
    out += screen.cursorShown ? strings_.showCursor : strings_.hideCursor;
    cursorShown_ = screen.cursorShown;
  }
  drawn_ = true;
  return out;
}

std::string ScreenPainter::leave(const Screen& screen) {
  if (!drawn_) return "";
  row_ = 0;
  cursorShown_ = true;
  return strings_.moveTo(lastUsedRow(screen), 1) + "\r\n" + strings_.showCursor;
}

}  // namespace mg
