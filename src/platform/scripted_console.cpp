/*
 * Plays back keys queued beforehand, one per character; once the queue is empty, a waiting read
 * throws ScriptExhausted and a polling one gets "".
 */
#include "platform/scripted_console.h"

namespace mg {

void ScriptedConsole::type(const std::string& text, bool enter) {
  for (char c : text) keys_.emplace_back(1, c);
  if (enter) keys_.emplace_back(1, enterKey);
}

std::string ScriptedConsole::nextKey(const Screen&, bool wait) {
  if (keys_.empty()) {
    if (!wait) return "";
    throw ScriptExhausted();
  }
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace mg
