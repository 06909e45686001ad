// The console of a run with no terminal (--batch, --dry-run, --undo --yes):
// the screen is kept in memory only, so that what a run reports there can
// go to standard output or standard error, and no key ever comes.
#pragma once

#include "platform/console.h"

namespace mg {

class HeadlessConsole : public ConsoleBackend {
 public:
  // Nothing is typed ahead; a wait for a key ends the run as a quit does,
  // since nobody is there to press one.
  void nextKey(const Screen& screen, bool wait, std::string& key) override;
  void screenChanged(const Screen&) override {}
};

// The screen's rows from `firstRow` on, without trailing blanks, blank rows
// left out, each ended with a line feed.
std::string screenText(const Screen& screen, int firstRow);

}  // namespace mg
