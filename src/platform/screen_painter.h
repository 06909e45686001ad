// Turns the screen model into the bytes that bring a VT terminal from what
// it shows to what the model holds: only changed cells, each as its code
// page 437 glyph in UTF-8, so that no byte of the screen ever reaches the
// terminal as a control code.
#pragma once

#include <string>

#include "platform/screen.h"

namespace mg {

class ScreenPainter {
 public:
  // The bytes to send; empty when nothing has ever been drawn and nothing
  // changed, so a run that shows nothing sends nothing.
  std::string paint(const Screen& screen);
  bool drawn() const { return drawn_; }

 private:
  Screen shown_;  // what the terminal shows
  unsigned shownWholeClears_ = 0;
  int row_ = 0;  // the terminal's cursor; 0 when unknown
  int column_ = 0;
  bool drawn_ = false;
};

}  // namespace mg
