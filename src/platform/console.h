// The text console the phases draw on and read keys from. Every operation
// works on one 80x25 screen model; a backend shows it and supplies keys
// (the terminal in the program, a script of keys in tests).
// Errors: none; drawing never fails, and a wait for a key raises only
// RunInterrupted (Ctrl-C, a hang-up, no console at all).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace mg {

// Key texts: one character, or for an extended key character 0 followed by
// the PC scan code.
constexpr char escKey = 27;
constexpr char enterKey = 13;
constexpr char backspaceKey = 8;
constexpr unsigned char scanUp = 72;
constexpr unsigned char scanDown = 80;
constexpr unsigned char scanF1 = 59;
constexpr unsigned char scanF3 = 61;
constexpr unsigned char scanHome = 71, scanPageUp = 73, scanEnd = 79, scanPageDown = 81;
constexpr unsigned char scanLeft = 75, scanRight = 77;

inline std::string extendedKey(unsigned char scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // The next key text, into `key` (whose room is used again: a key is a
  // byte or two, and a million listings answered ahead take a few million).
  // With wait false it sets "" at once when no key is waiting; with wait
  // true it blocks, without using the CPU, until one comes. Before blocking,
  // the backend shows the screen.
  virtual void nextKey(const Screen& screen, bool wait, std::string& key) = 0;
  // The same, blocking at most `milliseconds` for a key (then ""). A
  // backend that cannot wait a limited time waits for the key.
  virtual void nextKeyWithin(const Screen& screen, int milliseconds, std::string& key) {
    (void)milliseconds;
    nextKey(screen, true, key);
  }
  // Whether the keys waiting begin with a line typed ahead whole: at most
  // `room` characters an entry takes (codes 32 to 126), then Enter. True
  // with the characters (not the Enter) in `line`, a view of the keys
  // waiting that holds until a key is taken; nothing is taken. The keys are
  // otherwise taken one by one: a million listings answered ahead would
  // each send a few keys through every layer.
  virtual bool peekTypedLine(const Screen&, std::size_t room, std::string_view& line) {
    (void)room;
    (void)line;
    return false;
  }
  // Takes the `count` one-character keys peekTypedLine saw.
  virtual void dropTypedKeys(std::size_t count) { (void)count; }
  // Called after every change of the screen; the backend may show it.
  virtual void screenChanged(const Screen& screen) = 0;
  // Shows the screen now: slow work (a slow disk) is about to start.
  virtual void present(const Screen& screen) { screenChanged(screen); }
  // The rows of the screen the terminal shows: all of them, or 24 on a
  // terminal of 24 rows (the most common size), where row 25 is not shown.
  virtual int shownRows() const { return screenRows; }
};

// The screen model a run draws on, and the backend that shows it and
// supplies its keys. The driver makes one for a run; every screen function
// below is given it.
struct Console {
  explicit Console(ConsoleBackend& shownBy) : backend(shownBy) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  ConsoleBackend& backend;
  Screen screen;      // blank at first, no viewport set
  std::string taken;  // the key last handed out
};

inline const Screen& consoleScreen(const Console& console) { return console.screen; }
// The rows the terminal shows (24 or 25): what the screens lay out for.
inline int shownRows(const Console& console) { return console.backend.shownRows(); }

void setViewport(Console& console, int top, int bottom);
void clearViewport(Console& console);
void moveCursor(Console& console, int row, int column);
void print(Console& console, std::string_view text);
void printLine(Console& console, std::string_view text);
// printLine for text that may be longer than a row: broken between words
// into lines of at most 80 columns (a word longer than that is cut).
void printWrapped(Console& console, std::string_view text);
void printNumber(Console& console, int n);
// The next text starts in column n of the current row.
void indent(Console& console, int n);

// The screen as it stands reaches the terminal before the caller goes on
// with work that may take a while.
void showNow(Console& console);

// The key taken stays valid until the next key is asked for.
const std::string& pollKey(Console& console);
// Waits for one key and returns its whole key text: an extended key is
// consumed whole, so no scan code is left behind for a later read.
const std::string& waitKey(Console& console);
// Waits at most `milliseconds` for a key: "" when none came.
const std::string& waitKeyWithin(Console& console, int milliseconds);
// Reads a line typed at the cursor, echoing it; Backspace edits. The entry is
// kept on its row: characters that would pass column 79 are refused. Esc
// clears what was typed; Esc on an empty entry leaves without one (nothing).
// `typed` stands in the entry already, as if typed.
std::optional<std::string> inputLine(Console& console, std::string_view typed = {});
// Whether the keys waiting begin with a line typed ahead whole, of at most
// `room` characters, then Enter: its characters in `line` (a view that holds
// until a key is taken), nothing taken. skipTypedLine(line) then takes it,
// Enter and all.
bool typedLineAhead(Console& console, std::size_t room, std::string_view& line);
void skipTypedLine(Console& console, std::string_view line);

}  // namespace mg
