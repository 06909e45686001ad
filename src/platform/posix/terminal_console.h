// The console on a real terminal: raw mode entered and left in one place,
// control strings from the terminal's description, glyphs in its charset.
// It survives what people do to a terminal: a resize, a suspend and
// resume, Ctrl-L.
#pragma once

#include <termios.h>

#include <string>

#include "platform/painted_console.h"
#include "platform/terminal_strings.h"

namespace mg {

// The wait after a lone ESC byte for the rest of an escape sequence, in
// milliseconds, from ESCDELAY as ncurses programs read it: 20 when it is
// unset or not a number from 1 to 10000.
int escDelayFrom(const char* value);

class TerminalConsole : public PaintedConsole {
 public:
  explicit TerminalConsole(TerminalStrings strings);

  // Why the program cannot run on its standard input and output, or "" when
  // both are a terminal of at least 80x25.
  static std::string unusableReason();

  // Enters raw mode and takes over Ctrl-C, SIGTERM, SIGHUP, the suspend
  // signals and SIGWINCH. Sends nothing to the terminal: the early escape
  // must leave it untouched.
  void start() override;
  // Shows the last screen, puts the cursor on the row under it, shows it,
  // and puts the terminal back in the mode it was found in. Clears nothing.
  void finish(const Screen& screen) override;

 private:
  void send(const std::string& bytes) override;
  void takeKey(std::string& key) override;
  bool peekLine(std::size_t room, std::string_view& line) override;
  void dropTypedKeys(std::size_t count) override { taken_ += count; }
  bool waitForInput(int timeoutMs) override;
  // What the signal handlers asked for, done here at a wait, never inside
  // a handler.
  void handleRequests(const Screen& screen) override;
  void enterRawMode();
  void suspend(const Screen& screen);
  void checkSize();

  termios original_{};
  bool started_ = false;
  std::string pending_;    // bytes read: those from taken_ on are not yet decoded
  std::size_t taken_ = 0;  // the bytes of keys already taken
  int escDelayMs_ = 20;
};

}  // namespace mg
