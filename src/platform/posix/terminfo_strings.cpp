#include "platform/posix/terminfo_strings.h"

#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace mg {
namespace {

// A string capability, or "" when the description has none.
std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

}  // namespace

std::string loadTerminfo(TerminalStrings& strings) {
  const char* term = std::getenv("TERM");
  const std::string name = term != nullptr ? term : "";
  const std::string refused = "marrowgate cannot draw on the terminal \"" + name +
                              "\": it needs one that can move the cursor (set TERM).";
  if (name == "dumb") return refused;
  if (name.empty()) return "";
  int error = 0;
  if (setupterm(name.c_str(), STDOUT_FILENO, &error) != 0) {  // 0 is OK
    // No description: the common terminals all take the VT forms.
    return error == 1 ? refused : "";
  }
  std::string cup = capability("cup");
  if (cup.empty()) return refused;
  strings.moveTo = [cup](int row, int column) {
    return std::string(tiparm(cup.c_str(), row - 1, column - 1));
  };
  std::string clear = capability("clear");
  if (!clear.empty()) strings.clearAll = clear;
  strings.reset = capability("sgr0");
  strings.showCursor = capability("cnorm");
  return "";
}

}  // namespace mg
