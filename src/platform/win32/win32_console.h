// The console on Windows: keys as input records, output through the same
// screen painter with the fixed VT sequences (or, where the console cannot
// take them, cell by cell), the console's modes and code pages given back
// at every end.
#pragma once

#include <deque>
#include <string>

#include "platform/screen_painter.h"
#include "platform/system_console.h"
#include "platform/terminal_strings.h"

namespace mg {

class Win32Console : public SystemConsole {
 public:
  // With `cp437`, the console's output code page is 437 and the glyph
  // table sends bytes; otherwise it is UTF-8.
  Win32Console(TerminalStrings strings, bool cp437);
  // Why the program cannot run on this console, or "" when it can.
  static std::string unusableReason();

  void start() override;
  void finish(const Screen& screen) override;
  std::string nextKey(const Screen& screen, bool wait) override;
  void screenChanged(const Screen& screen) override;
  void present(const Screen& screen) override { flush(screen); }

 private:
  void flush(const Screen& screen);
  void send(const std::string& bytes);
  void drawCells(const Screen& screen);
  bool readRecords(unsigned long timeoutMs);
  void checkSize();

  TerminalStrings strings_;
  ScreenPainter painter_;
  void* in_ = nullptr;
  void* out_ = nullptr;
  unsigned long inMode_ = 0;
  unsigned long outMode_ = 0;
  unsigned inCodePage_ = 0;
  unsigned outCodePage_ = 0;
  bool started_ = false;
  bool cp437_ = false;
  bool vt_ = false;     // the console takes VT sequences
  bool small_ = false;  // the window is below 80x25: nothing is drawn, keys wait
  bool drawnCells_ = false;
  std::deque<std::string> keys_;
  unsigned long long lastFlushMs_ = 0;
};

}  // namespace mg
