#include "platform/posix/terminfo_strings.h"

#include <term.h>
#include <unistd.h>

#include <algorithm>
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

// xterm's rep, which most descriptions that have one copy: the character,
// then the count less one.
constexpr std::string_view xtermRepeat = "%p1%c\x1b[%p2%{1}%-%db";

// A run of text with no operator and no padding in it, up to the next "%".
bool plainText(std::string_view capability, std::size_t& at, std::string& text) {
  const std::size_t end = std::min(capability.find('%', at), capability.size());
  text = capability.substr(at, end - at);
  at = end;
  return text.find("$<") == std::string::npos;
}

bool literal(std::string_view capability, std::size_t& at, std::string_view expected) {
  if (capability.substr(at, expected.size()) != expected) return false;
  at += expected.size();
  return true;
}

// The one-number strings the painter asks for, through the form's own
// expansion where it has one.
std::function<std::string(int)> oneNumber(const std::string& capability, int offset) {
  if (std::optional<NumbersForm> form = numbersForm(capability); form && form->numbers == 1) {
    return [form = *form, offset](int n) { return expand(form, n - offset); };
  }
  return [capability, offset](int n) { return sendable(tiparm(capability.c_str(), n - offset)); };
}

}  // namespace

std::optional<NumbersForm> numbersForm(std::string_view capability) {
  NumbersForm form;
  std::size_t at = 0;
  if (!plainText(capability, at, form.prefix)) return std::nullopt;
  form.increment = literal(capability, at, "%i");
  if (!literal(capability, at, "%p1%d")) return std::nullopt;
  if (!plainText(capability, at, form.middle)) return std::nullopt;
  if (at == capability.size()) {
    form.suffix = std::move(form.middle);
    form.middle.clear();
    return form;
  }
  form.numbers = 2;
  if (!literal(capability, at, "%p2%d")) return std::nullopt;
  if (!plainText(capability, at, form.suffix) || at != capability.size()) return std::nullopt;
  return form;
}

std::string expand(const NumbersForm& form, int first, int second) {
  const int more = form.increment ? 1 : 0;
  std::string out = form.prefix + std::to_string(first + more);
  if (form.numbers == 2) out += form.middle + std::to_string(second + more);
  return out + form.suffix;
}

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
  if (std::optional<NumbersForm> form = numbersForm(cup); form && form->numbers == 2) {
    strings.moveTo = [form = *form](int row, int column) {
      return expand(form, row - 1, column - 1);
    };
  } else {
    strings.moveTo = [cup](int row, int column) {
      return sendable(tiparm(cup.c_str(), row - 1, column - 1));
    };
  }
  std::string clear = capability("clear");
  if (!clear.empty()) strings.clearAll = sendable(clear.c_str());
  // Blanks where the terminal has no erase: the painter falls back to them.
  strings.eraseToEnd = sendable(capability("el").c_str());
  strings.eraseCells = nullptr;
  if (std::string ech = capability("ech"); !ech.empty()) {
    strings.eraseCells = oneNumber(ech, 0);
  }
  strings.eraseBelow = sendable(capability("ed").c_str());
  strings.toColumn = nullptr;
  if (std::string hpa = capability("hpa"); !hpa.empty()) {
    strings.toColumn = oneNumber(hpa, 1);
  }
  strings.toRow = nullptr;
  if (std::string vpa = capability("vpa"); !vpa.empty()) {
    strings.toRow = oneNumber(vpa, 1);
  }
  strings.carriageReturn = sendable(capability("cr").c_str());
  // rep sends a character and repeats it; the repeat alone is what follows
  // the character in its expansion, when it begins with the character.
  strings.repeatLast = nullptr;
  if (std::string rep = capability("rep"); !rep.empty()) {
    const std::string probe = sendable(tiparm(rep.c_str(), 'x', 2));
    if (rep == xtermRepeat) {
      strings.repeatLast = [](int count) { return "\x1b[" + std::to_string(count) + "b"; };
    } else if (probe.size() > 1 && probe[0] == 'x' && probe.find('x', 1) == std::string::npos) {
      strings.repeatLast = [rep](int count) {
        return sendable(tiparm(rep.c_str(), 'x', count + 1)).substr(1);
      };
    }
  }
  strings.reset = sendable(capability("sgr0").c_str());
  strings.showCursor = sendable(capability("cnorm").c_str());
  strings.hideCursor = sendable(capability("civis").c_str());
  strings.keypadOn = sendable(capability("smkx").c_str());
  strings.keypadOff = sendable(capability("rmkx").c_str());
  return "";
}

}  // namespace mg
