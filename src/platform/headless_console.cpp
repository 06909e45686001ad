#include "platform/headless_console.h"

#include "platform/step_failure.h"

namespace mg {

std::string HeadlessConsole::nextKey(const Screen&, bool wait) {
  if (wait) throw RunInterrupted{};
  return {};
}

std::string screenText(const Screen& screen, int firstRow) {
  std::string text;
  for (int row = firstRow; row <= screenRows; ++row) {
    std::string line = rowText(screen, row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) text += line + "\n";
  }
  return text;
}

}  // namespace mg
