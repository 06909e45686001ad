// A key as a console that delivers whole keys reports it (the Windows
// console's input record), turned into the key texts of console.h. Plain
// values, so that the rules are the same, and tested, everywhere.
#pragma once

#include <string>

namespace mg {

struct KeyRecord {
  bool keyDown = true;
  unsigned virtualKey = 0;
  unsigned scanCode = 0;  // the PC scan code
  int character = 0;      // the character in the host's code page; 0 for none
};

// The key text; "" for a record that is no key (a release, Shift alone).
// Esc is told by its virtual key: some consoles give it no character.
std::string keyText(const KeyRecord& record);

}  // namespace mg
