// The one failure mechanism of a run: an operation that fails raises a
// StepFailure, and the step that called it ends there (see driver.h).
#pragma once

#include <string>

namespace mg {

// What every exception of the program's own derives from, so that the
// program's entry can tell them from anything else that reaches it.
struct ProgramException {
  virtual ~ProgramException() = default;
};

struct StepFailure : ProgramException {
  explicit StepFailure(std::string failure) : what(std::move(failure)) {}
  // What failed, in words an operator can act on: the operation, the file
  // and the system's reason, e.g. "cannot open DIR3 for appending: Permission denied".
  std::string what;
};

// Raised by the console when the operator interrupts the run (Ctrl-C, or the
// terminal sends SIGTERM / SIGHUP) while it waits for a key. Not a StepFailure:
// no step may swallow it.
struct RunInterrupted : ProgramException {};

}  // namespace mg
