#include "platform/console.h"

#include <utility>

#include "platform/step_failure.h"

namespace mg {
namespace {

void changed(Console& console) { console.backend.screenChanged(console.screen); }

bool isTyped(char c) {
  auto code = static_cast<unsigned char>(c);
  return code >= 32 && code != 127;
}

}  // namespace

void setViewport(Console& console, int top, int bottom) {
  mg::setViewport(console.screen, top, bottom);
}

void clearViewport(Console& console) {
  mg::clearViewport(console.screen);
  changed(console);
}

void moveCursor(Console& console, int row, int column) {
  mg::moveCursor(console.screen, row, column);
}

void print(Console& console, std::string_view text) {
  putText(console.screen, text);
  changed(console);
}

void printLine(Console& console, std::string_view text) {
  putText(console.screen, text);
  lineBreak(console.screen);
  changed(console);
}

void printWrapped(Console& console, std::string_view text) {
  if (text.empty()) {
    printLine(console, "");
    return;
  }
  while (!text.empty()) {
    const std::size_t room = static_cast<std::size_t>(screenColumns - console.screen.column + 1);
    if (text.size() <= room) {
      printLine(console, text);
      return;
    }
    // The last blank that leaves the line within the row; a line of one
    // long word is cut where the row ends.
    std::size_t cut = text.rfind(' ', room);
    if (cut == std::string_view::npos || cut == 0) cut = room;
    printLine(console, text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

void printNumber(Console& console, int n) { print(console, numberText(n)); }

void indent(Console& console, int n) { mg::indent(console.screen, n); }

void showNow(Console& console) { console.backend.present(console.screen); }

namespace {

const std::string& takeKey(Console& console, bool wait) {
  console.backend.nextKey(console.screen, wait, console.taken);
  return console.taken;
}

}  // namespace

const std::string& pollKey(Console& console) { return takeKey(console, false); }

const std::string& waitKey(Console& console) { return takeKey(console, true); }

const std::string& waitKeyWithin(Console& console, int milliseconds) {
  console.backend.nextKeyWithin(console.screen, milliseconds, console.taken);
  return console.taken;
}

bool typedLineAhead(Console& console, std::size_t room, std::string_view& line) {
  return console.backend.peekTypedLine(console.screen, room, line);
}

void skipTypedLine(Console& console, std::string_view line) {
  console.backend.dropTypedKeys(line.size() + 1);
}

std::optional<std::string> inputLine(Console& console, std::string_view typed) {
  Screen& screen = console.screen;
  std::string entry(typed);
  const int startColumn = screen.column;
  screen.cursorShown = true;
  if (!entry.empty()) print(console, entry);
  struct HideAgain {
    Screen& screen;
    ~HideAgain() { screen.cursorShown = false; }
  } hideAgain{screen};
  // Typed ahead whole, the line goes on the screen as its keys one by one
  // would put it: the characters that fit before column 80, then the line
  // break.
  const std::size_t used = static_cast<std::size_t>(startColumn - 1) + entry.size();
  const std::size_t room = used < screenColumns - 1 ? screenColumns - 1 - used : 0;
  std::string_view typedLine;
  if (typedLineAhead(console, room, typedLine)) {
    entry += typedLine;
    putText(screen, typedLine);
    skipTypedLine(console, typedLine);
    lineBreak(screen);
    changed(console);
    return entry;
  }
  for (;;) {
    const std::string& key = waitKey(console);
    if (key.size() != 1) continue;  // extended keys do not edit the entry
    char c = key[0];
    if (c == enterKey) break;
    if (c == escKey) {
      if (entry.empty()) return std::nullopt;
      mg::moveCursor(screen, screen.row, startColumn);
      putText(screen, std::string(entry.size(), ' '));
      mg::moveCursor(screen, screen.row, startColumn);
      entry.clear();
      changed(console);
      continue;
    }
    if (c == backspaceKey) {
      if (entry.empty()) continue;
      entry.pop_back();
      mg::moveCursor(screen, screen.row, startColumn + static_cast<int>(entry.size()));
      putText(screen, " ");
      mg::moveCursor(screen, screen.row, startColumn + static_cast<int>(entry.size()));
      changed(console);
      continue;
    }
    if (!isTyped(c) || startColumn + static_cast<int>(entry.size()) >= screenColumns) continue;
    entry += c;
    print(console, std::string_view(&c, 1));
  }
  lineBreak(screen);
  changed(console);
  return entry;
}

}  // namespace mg
