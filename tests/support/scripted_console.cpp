/*
 * Serves a run's keys from two queues: first those typed ahead, which a poll also gets, then the
 * script's, given only to a call that waits. Peeking copies a typed-ahead line and leaves its keys
 * queued.
 */
#include "support/scripted_console.h"

namespace mg {
namespace {

std::string take(std::deque<std::string>& keys) {
  std::string key = std::move(keys.front());
  keys.pop_front();
  return key;
}

}  // namespace

void ScriptedConsole::type(const std::string& text, bool enter) {
  for (char c : text) keys_.emplace_back(1, c);
  if (enter) keys_.emplace_back(1, enterKey);
}

bool ScriptedConsole::peekTypedLine(const Screen&, std::size_t room, std::string_view& line) {
  if (!linesWhole) return false;
  std::string& typed = peeked_;
  typed.clear();
  for (const std::string& key : ahead_) {
    if (key.size() != 1) return false;
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == enterKey) {
      line = typed;
      return true;
    }
    // Enter is tested first, so with room 3 "abc" then Enter passes, but a fourth character fails.
    if (c < 32 || c > 126 || typed.size() == room) return false;
    typed += key[0];
  }
  return false;
}

void ScriptedConsole::nextKey(const Screen& screen, bool wait, std::string& key) {
  if (wait && !resumeAnswer.empty() &&
      rowText(screen, 10).find("Take up the answers of the run that ended early?") !=
          std::string::npos) {
    key = resumeAnswer;
    return;
  }
  if (!ahead_.empty()) {
    key = take(ahead_);
    return;
  }
  key.clear();
  if (!wait) return;
  auto action = actions_.find(taken_);
  if (action != actions_.end()) {
    // Runs before the emptiness test, so an action may add the very key being waited for.
    auto run = std::move(action->second);
    actions_.erase(action);
    run();
  }
  if (keys_.empty()) throw ScriptExhausted();
  // Typed-ahead keys and the resume answer don't advance this index.
  ++taken_;
  key = take(keys_);
}

}  // namespace mg
