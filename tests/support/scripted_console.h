// A console backend that takes its keys from a list, for tests and the soak,
// with the console a run draws on over it: it stands wherever a Console is
// asked for, and the screen is read back through consoleScreen(it). The keys of the list are
// typed as the run waits for them; keys typed ahead are waiting already, so
// that a poll sees them too.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace mg {

// Raised when a run asks for more keys than the script holds: a test that
// expected the run to end has found it still waiting.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out while the run waited for a key") {}
};

class ScriptedConsole : public ConsoleBackend {
 public:
  explicit ScriptedConsole(std::vector<std::string> keys = {}) : keys_(keys.begin(), keys.end()) {}
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  operator Console&() { return console_; }
  operator const Console&() const { return console_; }
  const Screen& screen() const { return console_.screen; }

  void add(const std::string& key) { keys_.push_back(key); }
  void typeAhead(const std::string& key) { ahead_.push_back(key); }
  // Each character of `text` as a key, then Enter when `enter` is set.
  void type(const std::string& text, bool enter = true);
  std::size_t keysLeft() const { return ahead_.size() + keys_.size(); }
  // Runs `action` when the run waits for the key with this index in the
  // script (from 0), before it gets it: what another program does meanwhile.
  void whileWaitingFor(std::size_t keyIndex, std::function<void()> action) {
    actions_[keyIndex] = std::move(action);
  }

  void nextKey(const Screen& screen, bool wait, std::string& key) override;
  bool peekTypedLine(const Screen& screen, std::size_t room, std::string_view& line) override;
  void dropTypedKeys(std::size_t count) override {
    ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<long>(count));
  }
  // Lines typed ahead are taken one key at a time, as a console without a
  // buffer of its own takes them.
  bool linesWhole = true;
  // The key that answers the question about the answers of a run that
  // ended early, without taking one of the script's: a run the test cut
  // short (a kill, a script run out) keeps its answers as a real one does,
  // and the next run starts afresh, as the end-to-end tests' runs do. ""
  // leaves the question to the script.
  std::string resumeAnswer = "n";
  void screenChanged(const Screen&) override {}

 private:
  std::deque<std::string> ahead_;
  std::string peeked_;  // what peekTypedLine saw, for its view
  std::deque<std::string> keys_;
  std::map<std::size_t, std::function<void()>> actions_;
  std::size_t taken_ = 0;
  Console console_{*this};
};

}  // namespace mg
