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

// The row being brought to what the model holds, and where it stands.
struct ScreenPainter::RowWork {
  int r = 0;  // from 0
  const Row& want;
  Row& have;
  int lastWanted = 0;        // its last cell that is not a blank
  int lastChanged = 0;       // its last cell the terminal shows otherwise
  bool lastUsedRow = false;  // no row below it holds anything but blanks
  std::string& out;

  int row() const { return r + 1; }
};

void ScreenPainter::goTo(RowWork& work, int column) {
  work.out += movement(work.row(), column, work.want);
}

void ScreenPainter::placed(RowWork& work, int column) {
  row_ = work.row();
  column_ = column;
}

// A blank from here to the end of the screen: one erase below stands for
// every row's. True when it was used.
bool ScreenPainter::eraseBelow(RowWork& work, int c) {
  if (c <= work.lastWanted || !work.lastUsedRow || strings_.eraseBelow.empty() ||
      !anyShownBelow(work.r)) {
    return false;
  }
  goTo(work, c + 1);
  work.out += strings_.eraseBelow;
  for (int k = c; k < screenColumns; ++k) work.have[k] = ' ';
  for (int below = work.r + 1; below < rows_; ++below) shown_.cells[below].fill(' ');
  placed(work, c + 1);
  return true;
}

// Blanks to the end of the row, as the terminal's erase where that is
// shorter than the blanks.
bool ScreenPainter::eraseToEnd(RowWork& work, int c) {
  const int blanks = work.lastChanged - c + 1;
  if (c <= work.lastWanted || strings_.eraseToEnd.empty() ||
      strings_.eraseToEnd.size() >= static_cast<std::size_t>(blanks)) {
    return false;
  }
  goTo(work, c + 1);
  work.out += strings_.eraseToEnd;
  for (int k = c; k < screenColumns; ++k) work.have[k] = ' ';
  placed(work, c + 1);
  return true;
}

// A run of blanks inside the row, erased where that and the move past it
// are shorter than the blanks (the cursor stays where the erase began).
// Returns the cell after the run, or c when the erase was not used.
int ScreenPainter::eraseRun(RowWork& work, int c) {
  int run = c;
  while (run < screenColumns && work.want[run] == ' ') ++run;
  while (run > c && work.want[run - 1] == work.have[run - 1]) --run;  // to its last changed cell
  const int count = run - c;
  if (!strings_.eraseCells || run >= screenColumns) return c;
  const std::string erase = strings_.eraseCells(count) + strings_.moveTo(work.row(), run + 1);
  if (erase.size() >= static_cast<std::size_t>(count)) return c;
  goTo(work, c + 1);
  work.out += strings_.eraseCells(count);
  for (int k = c; k < run; ++k) work.have[k] = ' ';
  placed(work, c + 1);
  return run;
}

// The glyph of cell c, and of the same glyph after it sent once and
// repeated where that is shorter than sending each. Only a glyph that goes
// out as one ASCII byte is repeated: tmux (and others) repeat nothing else,
// and a box line of "=" glyphs would shrink to its first. Returns the cell
// after the last one sent.
int ScreenPainter::sendGlyphs(RowWork& work, int c) {
  goTo(work, c + 1);
  const std::string& glyph = strings_.glyphs[work.want[c]];
  work.out += glyph;
  int run = c + 1;
  while (run < screenColumns && work.want[run] == work.want[c]) ++run;
  const bool ascii = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 128;
  if (run - c > 1 && strings_.repeatLast && ascii) {
    const std::string repeat = strings_.repeatLast(run - c - 1);
    if (repeat.size() < glyph.size() * static_cast<std::size_t>(run - c - 1)) {
      work.out += repeat;
    } else {
      run = c + 1;
    }
  } else {
    run = c + 1;
  }
  for (int k = c; k < run; ++k) work.have[k] = work.want[k];
  placed(work, run + 1);
  if (column_ > screenColumns) row_ = 0;  // the terminal's wrap state is its own
  return run;
}

// One row brought to what the model holds. False when an erase of the rest
// of the screen ended the frame's work.
bool ScreenPainter::paintRow(RowWork& work) {
  for (int c = 0; c < screenColumns;) {
    if (work.want[c] == work.have[c]) {
      ++c;
      continue;
    }
    if (work.want[c] == ' ') {
      if (eraseBelow(work, c)) return false;
      if (eraseToEnd(work, c)) return true;
      const int after = eraseRun(work, c);
      if (after != c) {
        c = after;
        continue;
      }
    }
    c = sendGlyphs(work, c);
  }
  return true;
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
  for (int r = 0; r < rows_; ++r) {
    const Row& want = screen.cells[r];
    Row& have = shown_.cells[r];
    // Mostly a frame changes a few rows: the others are passed over whole.
    if (want == have) continue;
    changed = true;
    RowWork work{r, want, have, screenColumns - 1, screenColumns - 1, r >= lastUsed, out};
    while (work.lastWanted >= 0 && want[work.lastWanted] == ' ') --work.lastWanted;
    while (work.lastChanged >= 0 && want[work.lastChanged] == have[work.lastChanged]) {
      --work.lastChanged;
    }
    if (!paintRow(work)) break;
  }
  if (!drawn_ && !changed) {
    keypadOn_ = false;  // nothing sent
    return "";
  }
  return out + cursorAfter(screen, changed);
}

// Where the cursor goes, and whether it shows, once the cells are sent.
std::string ScreenPainter::cursorAfter(const Screen& screen, bool changed) {
  std::string out;
  if (!changed && screen.cursorShown == cursorShown_ &&
      (!screen.cursorShown || (row_ == screen.row && column_ == screen.column))) {
    drawn_ = true;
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
