// The console of this system, on the program's standard input and output:
// a terminal on POSIX, the Windows console on Windows. The program's entry
// opens it; the phases only ever see the console header.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace mg {

class SystemConsole : public ConsoleBackend {
 public:
  // Takes the console over. Sends nothing: the early escape must leave it
  // untouched.
  virtual void start() = 0;
  // Shows the last screen, puts the cursor on the row under it, and gives
  // the console back as it was found. Clears nothing.
  virtual void finish(const Screen& screen) = 0;
};

struct ConsoleOptions {
  bool cp437 = false;  // the terminal shows code page 437 itself
};

// The console, or nothing with the reason it cannot serve (not a console, a
// window smaller than 80x25, a terminal that cannot move the cursor).
// Standard input, output and error that are closed at the start (as cron
// may leave them) opened on the null device first, so that no file the run
// opens takes their number and receives what is printed. Nothing to do on
// Windows, where a closed stream has no number to take.
void openClosedStandardStreams();

// Whether the standard stream (0 input, 1 output, 2 error) is a terminal.
bool isTerminal(int stream);

std::unique_ptr<SystemConsole> openSystemConsole(const ConsoleOptions& options,
                                                 std::string& whyNot);

}  // namespace mg
