// The console on Windows: keys as input records, output through the same
// screen painter with the fixed VT sequences (or, where the console cannot
// take them, cell by cell), the console's modes and code pages given back
// at every end.
#pragma once

#include <deque>
#include <string>

#include "platform/painted_console.h"
#include "platform/terminal_strings.h"

namespace mg {

class Win32Console : public PaintedConsole {
 public:
  // With `cp437`, the console's output code page is 437 and the glyph
  // table sends bytes; otherwise it is UTF-8.
  Win32Console(TerminalStrings strings, bool cp437);
  // Why the program cannot run on this console, or "" when it can.
  static std::string unusableReason();

  void start() override;
  void finish(const Screen& screen) override;

 private:
  void send(const std::string& bytes) override;
  void takeKey(std::string& key) override;
  bool waitForInput(int timeoutMs) override;
  void draw(const Screen& screen) override;
  void redraw(const Screen& screen) override;
  void drawCells(const Screen& screen);
  void checkSize();

  void* in_ = nullptr;
  void* out_ = nullptr;
  unsigned long inMode_ = 0;
  unsigned long outMode_ = 0;
  unsigned inCodePage_ = 0;
  unsigned outCodePage_ = 0;
  bool started_ = false;
  bool cp437_ = false;
  bool vt_ = false;  // the console takes VT sequences
  bool drawnCells_ = false;
  std::deque<std::string> keys_;
};

}  // namespace mg
