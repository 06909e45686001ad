#include "platform/painted_console.h"

namespace mg {
namespace {

constexpr auto frameInterval = std::chrono::milliseconds(50);
constexpr char ctrlL = 12;
constexpr unsigned changesPerLook = 64;

}  // namespace

PaintedConsole::PaintedConsole(TerminalStrings strings)
    : strings_(std::move(strings)), painter_(strings_) {}

void PaintedConsole::flush(const Screen& screen) {
  lastFlush_ = std::chrono::steady_clock::now();
  if (!small_) draw(screen);
}

void PaintedConsole::screenChanged(const Screen& screen) {
  // The clock is looked at every so many changes, not at each: a listing
  // makes dozens of them, and typed-ahead answers make a million listings
  // go by without a frame.
  if (++changes_ % changesPerLook != 0) return;
  if (std::chrono::steady_clock::now() - lastFlush_ >= frameInterval) flush(screen);
}

void PaintedConsole::redraw(const Screen& screen) {
  painter_.invalidate();
  flush(screen);
}

void PaintedConsole::windowSizeIs(int columns, int rows, bool say) {
  const bool small = columns < screenColumns || rows < smallestRows;
  if (small && say) {
    // Short, so that it fits on one line of a small window too.
    send(strings_.clearAll + "Window too small: " + std::to_string(columns) + "x" +
         std::to_string(rows) + ", needs 80x24");
  }
  small_ = small;
  rows_ = rows >= screenRows ? screenRows : smallestRows;
  painter_.showRows(rows_);
  painter_.invalidate();
}

void PaintedConsole::finishPainting(const Screen& screen) {
  if (!small_) flush(screen);
  send(painter_.leave(screen));
}

bool PaintedConsole::peekTypedLine(const Screen& screen, std::size_t room, std::string_view& line) {
  handleRequests(screen);
  return !small_ && peekLine(room, line);
}

void PaintedConsole::nextKeyWithin(const Screen& screen, int milliseconds, std::string& key) {
  nextKey(screen, false, key);
  if (!key.empty() || small_) return;
  flush(screen);
  if (waitForInput(milliseconds)) nextKey(screen, false, key);
}

void PaintedConsole::nextKey(const Screen& screen, bool wait, std::string& key) {
  for (;;) {
    handleRequests(screen);
    if (small_) {
      // Keys wait, in order, until the window is large enough again.
      if (!wait) {
        key.clear();
        return;
      }
      waitForInput(-1);
      continue;
    }
    takeKey(key);
    if (key.size() == 1 && key[0] == ctrlL) {
      redraw(screen);
      continue;
    }
    if (!key.empty()) return;
    if (waitForInput(0)) continue;
    if (!wait) return;
    flush(screen);
    waitForInput(-1);
  }
}

}  // namespace mg
