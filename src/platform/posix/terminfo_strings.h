// The control strings of the terminal that $TERM names, from the terminfo
// database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal_strings.h"

namespace mg {

// Fills the control strings of `strings` from $TERM's description, and
// keeps the fixed VT forms when $TERM has no entry. Returns why the
// terminal cannot be used ("" when it can): "dumb", and any terminal whose
// description has no cursor addressing, cannot draw the screens.
std::string loadTerminfo(TerminalStrings& strings);

// A capability of one or two decimal numbers between plain text, as nearly
// every description writes cup, hpa, vpa and ech ("\E[%i%p1%d;%p2%dH"):
// expanded here exactly as tiparm expands it. tiparm takes a couple of
// thousand instructions a call, and a frame asks for dozens of moves.
struct NumbersForm {
  std::string prefix, middle, suffix;  // the text before, between, after
  bool increment = false;              // %i: each number one more
  int numbers = 1;
};
// Nothing for any other form (other operators, padding): tiparm expands it.
std::optional<NumbersForm> numbersForm(std::string_view capability);
std::string expand(const NumbersForm& form, int first, int second = 0);

}  // namespace mg
