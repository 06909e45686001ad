#include "platform/screen_painter.h"

#include "platform/cp437_glyphs.h"

namespace mg {
namespace {

void appendPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

std::string ScreenPainter::paint(const Screen& screen) {
  std::string out = drawn_ ? "" : "\x1b[0m";
  bool changed = false;
  if (screen.wholeClears != shownWholeClears_) {
    changed = true;
    shownWholeClears_ = screen.wholeClears;
    out += "\x1b[H\x1b[2J";  // all of the terminal, also beyond 80x25
    shown_ = Screen();
    row_ = 1;
    column_ = 1;
  }
  for (int r = 0; r < screenRows; ++r) {
    const auto& want = screen.cells[r];
    auto& have = shown_.cells[r];
    for (int c = 0; c < screenColumns; ++c) {
      if (want[c] == have[c]) continue;
      changed = true;
      const int row = r + 1;
      const int column = c + 1;
      if (row_ == row && column_ < column && column - column_ <= 3) {
        // Re-sending a few unchanged cells is shorter than a cursor move.
        for (int k = column_; k < column; ++k) out += cp437Glyphs[want[k - 1]];
      } else if (row_ != row || column_ != column) {
        appendPosition(out, row, column);
      }
      out += cp437Glyphs[want[c]];
      have[c] = want[c];
      row_ = row;
      column_ = column + 1;
      if (column_ > screenColumns) row_ = 0;  // the terminal's wrap state is its own
    }
  }
  if (!drawn_ && !changed) return "";
  if (row_ != screen.row || column_ != screen.column) {
    appendPosition(out, screen.row, screen.column);
    row_ = screen.row;
    column_ = screen.column;
  }
  drawn_ = true;
  return out;
}

}  // namespace mg
