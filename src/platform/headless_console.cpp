/*
 * Stands in for a terminal: a poll for a key gets an empty one, a wait throws, and the screen can
 * be read out as plain text.
 */
#include "platform/headless_console.h"

#include "platform/step_failure.h"

namespace mg {

void HeadlessConsole::nextKey(const Screen&, bool wait, std::string& key) {
  if (wait) throw RunInterrupted{};
  key.clear();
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
