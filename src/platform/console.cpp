#include "platform/console.h"

#include <utility>

#include "platform/step_failure.h"

namespace mg {
namespace {

// Before a console is installed nothing is shown, and a wait for a key
// ends the run as an interrupt does: there is nobody to answer it.
class NoConsole : public ConsoleBackend {
 public:
  void nextKey(const Screen&, bool wait, std::string& key) override {
    if (wait) throw RunInterrupted{};
    key.clear();
  }
  void screenChanged(const Screen&) override {}
};

Screen screen;
NoConsole none;
ConsoleBackend* backend = &none;
std::string taken;  // the key last handed out

ConsoleBackend& current() { return *backend; }

void changed() { current().screenChanged(screen); }

bool isTyped(char c) {
  auto code = static_cast<unsigned char>(c);
  return code >= 32 && code != 127;
}

}  // namespace

void installConsole(ConsoleBackend& newBackend) {
  backend = &newBackend;
  screen = Screen();
}

const Screen& consoleScreen() { return screen; }

int shownRows() { return current().shownRows(); }

void setViewport(int top, int bottom) { mg::setViewport(screen, top, bottom); }

void clearViewport() {
  mg::clearViewport(screen);
  changed();
}

void moveCursor(int row, int column) { mg::moveCursor(screen, row, column); }

void print(std::string_view text) {
  putText(screen, text);
  changed();
}

void printLine(std::string_view text) {
  putText(screen, text);
  lineBreak(screen);
  changed();
}

void printWrapped(std::string_view text) {
  if (text.empty()) {
    printLine("");
    return;
  }
  while (!text.empty()) {
    const std::size_t room = static_cast<std::size_t>(screenColumns - screen.column + 1);
    if (text.size() <= room) {
      printLine(text);
      return;
    }
    // The last blank that leaves the line within the row; a line of one
    // long word is cut where the row ends.
    std::size_t cut = text.rfind(' ', room);
    if (cut == std::string_view::npos || cut == 0) cut = room;
    printLine(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

void printNumber(int n) { print(numberText(n)); }

void indent(int n) { mg::indent(screen, n); }

void showNow() { current().present(screen); }

namespace {

const std::string& takeKey(bool wait) {
  current().nextKey(screen, wait, taken);
  return taken;
}

}  // namespace

const std::string& pollKey() { return takeKey(false); }

const std::string& waitKey() { return takeKey(true); }

const std::string& waitKeyWithin(int milliseconds) {
  current().nextKeyWithin(screen, milliseconds, taken);
  return taken;
}

bool typedLineAhead(std::size_t room, std::string_view& line) {
  return current().peekTypedLine(screen, room, line);
}

void skipTypedLine(std::string_view line) { current().dropTypedKeys(line.size() + 1); }

std::optional<std::string> inputLine(std::string_view typed) {
  std::string entry(typed);
  const int startColumn = screen.column;
  screen.cursorShown = true;
  if (!entry.empty()) print(entry);
  struct HideAgain {
    ~HideAgain() { screen.cursorShown = false; }
  } hideAgain;
  // Typed ahead whole, the line goes on the screen as its keys one by one
  // would put it: the characters that fit before column 80, then the line
  // break.
  const std::size_t used = static_cast<std::size_t>(startColumn - 1) + entry.size();
  const std::size_t room = used < screenColumns - 1 ? screenColumns - 1 - used : 0;
  std::string_view typedLine;
  if (typedLineAhead(room, typedLine)) {
    entry += typedLine;
    putText(screen, typedLine);
    skipTypedLine(typedLine);
    lineBreak(screen);
    changed();
    return entry;
  }
  for (;;) {
    const std::string& key = waitKey();
    if (key.size() != 1) continue;  // extended keys do not edit the entry
    char c = key[0];
    if (c == enterKey) break;
    if (c == escKey) {
      if (entry.empty()) return std::nullopt;
      mg::moveCursor(screen, screen.row, startColumn);
      putText(screen, std::string(entry.size(), ' '));
      mg::moveCursor(screen, screen.row, startColumn);
      entry.clear();
      changed();
      continue;
    }
    if (c == backspaceKey) {
      if (entry.empty()) continue;
      entry.pop_back();
      mg::moveCursor(screen, screen.row, startColumn + static_cast<int>(entry.size()));
      putText(screen, " ");
      mg::moveCursor(screen, screen.row, startColumn + static_cast<int>(entry.size()));
      changed();
      continue;
    }
    if (!isTyped(c) || startColumn + static_cast<int>(entry.size()) >= screenColumns) continue;
    entry += c;
    print(std::string_view(&c, 1));
  }
  lineBreak(screen);
  changed();
  return entry;
}

}  // namespace mg
