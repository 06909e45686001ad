/*
 * Makes the process ignore Ctrl-C while an InterruptsHeld object lives.
 */
#include "platform/interrupts_held.h"

#include <windows.h>

namespace mg {

InterruptsHeld::InterruptsHeld() { SetConsoleCtrlHandler(nullptr, TRUE); }
InterruptsHeld::~InterruptsHeld() { SetConsoleCtrlHandler(nullptr, FALSE); }

}  // namespace mg
