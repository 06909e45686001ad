// F1 at the key loop: every key of a listing's screen, one line each, on
// rows 6 to 24; Esc goes back.
#pragma once

#include "platform/console.h"

namespace mg {

// Waits for Esc; the caller draws the listing again afterwards.
void showKeyHelp(Console& console);

}  // namespace mg
