// Ctrl-C, SIGTERM and SIGHUP held off for a stretch of work that must not be
// cut short (the writing phase of a run with no terminal, whose console does
// not catch them): they take effect, as they would have, once it is over.
#pragma once

namespace mg {

class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace mg
