// What every system console shares: the screen painter, the frame
// throttle, a window too small to draw in, Ctrl-L, and the order of the
// end. Each system's console adds only its own input and output calls.
#pragma once

#include <chrono>
#include <string>

#include "platform/screen_painter.h"
#include "platform/system_console.h"
#include "platform/terminal_strings.h"

namespace mg {

class PaintedConsole : public SystemConsole {
 public:
  void nextKey(const Screen& screen, bool wait, std::string& key) override;
  void nextKeyWithin(const Screen& screen, int milliseconds, std::string& key) override;
  bool peekTypedLine(const Screen& screen, std::size_t room, std::string_view& line) override;
  // At most one frame every 50 ms while the run is busy; a wait for a key
  // draws at once.
  void screenChanged(const Screen& screen) override;
  void present(const Screen& screen) override { flush(screen); }
  int shownRows() const override { return rows_; }

 protected:
  explicit PaintedConsole(TerminalStrings strings);

  // Sends bytes to the console. Drawing never fails a step: the run's files
  // matter more than its screen.
  virtual void send(const std::string& bytes) = 0;
  // The next key of what has been read into `key`, or "" when a whole one
  // is not there yet.
  virtual void takeKey(std::string& key) = 0;
  // peekTypedLine over what has been read; a console that decodes every
  // key by itself sees none.
  virtual bool peekLine(std::size_t, std::string_view&) { return false; }
  // Waits up to `timeoutMs` (-1: for as long as it takes) for input and
  // reads it; true when something came. Raises RunInterrupted on Ctrl-C or
  // when the console has gone.
  virtual bool waitForInput(int timeoutMs) = 0;
  // What the system asked for meanwhile (a suspend, a resize), done at a wait.
  virtual void handleRequests(const Screen&) {}
  // Brings the console to the screen; the painter's bytes unless the system
  // draws some other way.
  virtual void draw(const Screen& screen) { send(painter_.paint(screen)); }
  // Everything drawn again: Ctrl-L, a return from a suspend.
  virtual void redraw(const Screen& screen);

  void flush(const Screen& screen);
  // The window's size now: below 80x24 nothing is drawn and keys wait, and
  // (with `say`) the window says why. At 24 rows the screen's last row is
  // not shown, and the screens lay out for 24.
  void windowSizeIs(int columns, int rows, bool say = true);
  // The last screen shown and the painter's end sent.
  void finishPainting(const Screen& screen);

  TerminalStrings strings_;
  ScreenPainter painter_;
  bool small_ = false;
  int rows_ = screenRows;

 private:
  std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
  unsigned changes_ = 0;
};

}  // namespace mg
