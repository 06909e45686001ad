#include "platform/screen_painter.h"

#include <algorithm>

namespace mg {
namespace {

bool isBlankRow(const std::array<unsigned char, screenColumns>& cells) {
  for (unsigned char c : cells) {
    if (c != ' ') return false;
  }
  return true;
}

}  // namespace

bool ScreenPainter::anyShownBelow(int r) const {
  for (int below = r + 1; below < rows_; ++below) {
    if (!isBlankRow(shown_.cells[below])) return true;
  }
  return false;
}

// The shortest way there the terminal has: the cursor address, a move
// along the row or the column, the start of the row, or the cells between
// sent again (they are unchanged, so sending them changes nothing).
std::string ScreenPainter::movement(int row, int column,
                                    const std::array<unsigned char, screenColumns>& cells) const {
  if (row_ == row && column_ == column) return "";
  std::string best = strings_.moveTo(row, column);
  auto consider = [&](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row_ == row) {
    if (column_ < column && static_cast<std::size_t>(column - column_) < best.size()) {
      std::string again;
      for (int k = column_; k < column; ++k) again += strings_.glyphs[cells[k - 1]];
      consider(std::move(again));
    }
    if (strings_.toColumn) consider(strings_.toColumn(column));
    if (column == 1 && !strings_.carriageReturn.empty()) consider(strings_.carriageReturn);
  } else {
    if (row_ != 0 && column_ == column && strings_.toRow) consider(strings_.toRow(row));
    if (column == 1 && !strings_.carriageReturn.empty() && strings_.toRow) {
      consider(strings_.carriageReturn + strings_.toRow(row));
    }
  }
  return best;
}

void ScreenPainter::invalidate() {
  if (drawn_) fresh_ = true;
}

std::string ScreenPainter::paint(const Screen& screen) {
  std::string out = drawn_ ? "" : strings_.reset;
  // On from the first frame, and again after a suspend turned it off.
  if (!keypadOn_) {
    out += strings_.keypadOn;
    keypadOn_ = true;
  }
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
  // The last row with anything but blanks: below it, one erase of the rest
  // of the screen stands for every row's.
  int lastUsed = rows_ - 1;
  while (lastUsed >= 0 && isBlankRow(screen.cells[static_cast<std::size_t>(lastUsed)])) --lastUsed;
  bool done = false;
  for (int r = 0; r < rows_ && !done; ++r) {
    const auto& want = screen.cells[r];
    auto& have = shown_.cells[r];
    // Mostly a frame changes a few rows: the others are passed over whole.
    if (want == have) continue;
    const int row = r + 1;
    auto goTo = [&](int column) { out += movement(row, column, want); };
    int lastWanted = screenColumns - 1;  // the last cell that is not a blank
    while (lastWanted >= 0 && want[lastWanted] == ' ') --lastWanted;
    int lastChanged = screenColumns - 1;
    while (lastChanged >= 0 && want[lastChanged] == have[lastChanged]) --lastChanged;
    for (int c = 0; c < screenColumns; ++c) {
      if (want[c] == have[c]) continue;
      changed = true;
      const int column = c + 1;
      if (want[c] == ' ') {
        if (c > lastWanted && r >= lastUsed && !strings_.eraseBelow.empty() && anyShownBelow(r)) {
          goTo(column);
          out += strings_.eraseBelow;
          for (int k = c; k < screenColumns; ++k) have[k] = ' ';
          for (int below = r + 1; below < rows_; ++below) shown_.cells[below].fill(' ');
          row_ = row;
          column_ = column;
          done = true;
          break;
        }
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
      const std::string& glyph = strings_.glyphs[want[c]];
      out += glyph;
      // A run of the same glyph: sent once and repeated, where that is
      // shorter than sending each. Only a glyph that goes out as one ASCII
      // byte: tmux (and others) repeat nothing else, and a box line of
      // "=" glyphs would shrink to its first.
      int run = c + 1;
      while (run < screenColumns && want[run] == want[c]) ++run;
      const bool ascii = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 128;
      if (run - c > 1 && strings_.repeatLast && ascii) {
        const std::string repeat = strings_.repeatLast(run - c - 1);
        if (repeat.size() < glyph.size() * static_cast<std::size_t>(run - c - 1)) {
          out += repeat;
        } else {
          run = c + 1;
        }
      } else {
        run = c + 1;
      }
      for (int k = c; k < run; ++k) have[k] = want[k];
      row_ = row;
      column_ = run + 1;
      if (column_ > screenColumns) row_ = 0;  // the terminal's wrap state is its own
      c = run - 1;
    }
  }
  if (!drawn_ && !changed) {
    keypadOn_ = false;  // nothing sent
    return "";
  }
  if (!changed && screen.cursorShown == cursorShown_ &&
      (!screen.cursorShown || (row_ == screen.row && column_ == screen.column))) {
    return out;
  }
  // A hidden cursor may stay wherever the last cell left it.
  if (screen.cursorShown && screen.row <= rows_ &&
      (row_ != screen.row || column_ != screen.column)) {
    out += movement(screen.row, screen.column, screen.cells[screen.row - 1]);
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
  keypadOn_ = false;
  (void)screen;
  // Below the screen's last row: the shell, and the lines the program
  // prints after it, go on under the whole screen, never over its text.
  return strings_.keypadOff + strings_.moveTo(rows_, 1) + "\r\n" + strings_.showCursor;
}

}  // namespace mg
