#include "platform/interrupts_held.h"

#include <signal.h>

namespace mg {
namespace {

sigset_t interrupts() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
  sigset_t set = interrupts();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

// A signal that came meanwhile is delivered here, with its usual effect.
InterruptsHeld::~InterruptsHeld() {
  sigset_t set = interrupts();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace mg
