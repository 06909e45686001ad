#include "platform/posix/terminfo_strings.h"

#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace mg {
namespace {

std::string* padded = nullptr;

int addByte(int c) {
  *padded += static_cast<char>(c);
  return c;
}

// A control string as the terminal wants it sent: through tputs, which
// turns the padding ("$<5>" on a vt100) into the delay it asks for instead
// of letting it reach the screen as text.
std::string sendable(const char* value) {
  if (value == nullptr) return "";
  std::string out;
  padded = &out;
  tputs(value, 1, addByte);
  padded = nullptr;
  return out;
}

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
    return sendable(tiparm(cup.c_str(), row - 1, column - 1));
  };
  std::string clear = capability("clear");
  if (!clear.empty()) strings.clearAll = sendable(clear.c_str());
  // Blanks where the terminal has no erase: the painter falls back to them.
  strings.eraseToEnd = sendable(capability("el").c_str());
  strings.eraseCells = nullptr;
  if (std::string ech = capability("ech"); !ech.empty()) {
    strings.eraseCells = [ech](int count) { return sendable(tiparm(ech.c_str(), count)); };
  }
  strings.eraseBelow = sendable(capability("ed").c_str());
  strings.toColumn = nullptr;
  if (std::string hpa = capability("hpa"); !hpa.empty()) {
    strings.toColumn = [hpa](int column) { return sendable(tiparm(hpa.c_str(), column - 1)); };
  }
  strings.toRow = nullptr;
  if (std::string vpa = capability("vpa"); !vpa.empty()) {
    strings.toRow = [vpa](int row) { return sendable(tiparm(vpa.c_str(), row - 1)); };
  }
  strings.carriageReturn = sendable(capability("cr").c_str());
  // rep sends a character and repeats it; the repeat alone is what follows
  // the character in its expansion, when it begins with the character.
  strings.repeatLast = nullptr;
  if (std::string rep = capability("rep"); !rep.empty()) {
    const std::string probe = sendable(tiparm(rep.c_str(), 'x', 2));
    if (probe.size() > 1 && probe[0] == 'x' && probe.find('x', 1) == std::string::npos) {
      strings.repeatLast = [rep](int count) {
        return sendable(tiparm(rep.c_str(), 'x', count + 1)).substr(1);
      };
    }
  }
  strings.reset = sendable(capability("sgr0").c_str());
  strings.showCursor = sendable(capability("cnorm").c_str());
  strings.hideCursor = sendable(capability("civis").c_str());
  return "";
}

}  // namespace mg
