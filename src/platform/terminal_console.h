// The console on a real terminal: raw mode, VT sequences, code page 437
// glyphs sent as UTF-8.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "platform/console.h"
#include "platform/screen_painter.h"

namespace mg {

class TerminalConsole : public ConsoleBackend {
 public:
  // Why the program cannot run on its standard input and output, or "" when
  // both are a terminal of at least 80x25.
  static std::string unusableReason();

  // Enters raw mode and takes over Ctrl-C, SIGTERM and SIGHUP. Sends nothing
  // to the terminal: the early escape must leave it untouched.
  void start();
  // Shows the last screen, leaves the terminal cursor where the screen's
  // cursor stands, shows it, and puts the terminal back in the mode it was
  // found in. Clears nothing.
  void finish(const Screen& screen);

  std::string nextKey(const Screen& screen, bool wait) override;
  void screenChanged(const Screen& screen) override;

 private:
  void flush(const Screen& screen);
  void send(const std::string& bytes);
  bool readAvailable(int timeoutMs);

  termios original_{};
  bool started_ = false;
  std::string pending_;  // bytes read but not yet decoded
  ScreenPainter painter_;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace mg
