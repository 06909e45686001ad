// The control strings of the terminal that $TERM names, from the terminfo
// database.
#pragma once

#include <string>

#include "platform/terminal_strings.h"

namespace mg {

// Fills the control strings of `strings` from $TERM's description, and
// keeps the fixed VT forms when $TERM has no entry. Returns why the
// terminal cannot be used ("" when it can): "dumb", and any terminal whose
// description has no cursor addressing, cannot draw the screens.
std::string loadTerminfo(TerminalStrings& strings);

}  // namespace mg
