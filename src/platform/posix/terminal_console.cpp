#include "platform/posix/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/key_decoder.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// The handlers only note what happened and wake the wait; the work is done
// at the next wait for a key.
volatile sig_atomic_t interruptSeen = 0;
volatile sig_atomic_t stopAsked = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
// Set after any of them: the look at every key finds it clear, mostly, and
// goes on.
volatile sig_atomic_t anySeen = 0;
int wakePipe[2] = {-1, -1};

void wake() {
  int saved = errno;
  [[maybe_unused]] ssize_t n = write(wakePipe[1], "!", 1);
  errno = saved;
}

void onSignal(int sig) {
  switch (sig) {
    case SIGTSTP:
      stopAsked = 1;
      break;
    case SIGCONT:
      continued = 1;
      break;
    case SIGWINCH:
      resized = 1;
      break;
    default:
      interruptSeen = 1;
  }
  anySeen = 1;
  wake();
}

void catchSignals() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH}) {
    sigaction(sig, &action, nullptr);
  }
}

bool windowSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace

int escDelayFrom(const char* value) {
  if (value == nullptr || *value == '\0') return 20;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 1 || ms > 10000) return 20;
  return static_cast<int>(ms);
}

TerminalConsole::TerminalConsole(TerminalStrings strings) : PaintedConsole(std::move(strings)) {}

std::string TerminalConsole::unusableReason() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return "marrowgate needs a terminal: standard input and output must both be one.";
  }
  int columns = 0, rows = 0;
  if (windowSize(columns, rows) && (columns < screenColumns || rows < smallestRows)) {
    return "marrowgate needs a terminal of at least 80 columns by 24 rows; this one has " +
           std::to_string(columns) + " by " + std::to_string(rows) + ".";
  }
  return "";
}

void TerminalConsole::enterRawMode() {
  termios raw = original_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // ISIG stays on: Ctrl-C and Ctrl-Z arrive as signals even while the run
  // is busy, and are acted on at the next wait (or after the writing).
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // TCSANOW, not TCSAFLUSH: keys typed ahead must survive (the early escape).
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void TerminalConsole::start() {
  tcgetattr(STDIN_FILENO, &original_);
  enterRawMode();
  started_ = true;
  escDelayMs_ = escDelayFrom(std::getenv("ESCDELAY"));
  if (pipe(wakePipe) == 0) {
    fcntl(wakePipe[0], F_SETFL, O_NONBLOCK);
    fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
  }
  catchSignals();
  // The rows the screens lay out for, before the first is drawn.
  int columns = 0, rows = 0;
  if (windowSize(columns, rows)) windowSizeIs(columns, rows, false);
}

void TerminalConsole::finish(const Screen& screen) {
  finishPainting(screen);
  if (started_) tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
  started_ = false;
}

void TerminalConsole::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A terminal that has gone away (SIGHUP) cannot be drawn on; the run's
    // files matter more than its screen, so drawing never fails a step.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void TerminalConsole::suspend(const Screen& screen) {
  flush(screen);
  send(painter_.leave(screen));
  tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
  // The default action stops the process here; SIGCONT lets it go on.
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  catchSignals();
  continued = 1;
  anySeen = 1;
}

void TerminalConsole::checkSize() {
  int columns = 0, rows = 0;
  if (!windowSize(columns, rows)) return;
  windowSizeIs(columns, rows);
}

void TerminalConsole::handleRequests(const Screen& screen) {
  if (!anySeen) return;
  // Cleared before the flags are looked at: a signal from here on is seen
  // now or at the next key. An interrupt stays seen: every later look
  // ends the run too.
  anySeen = 0;
  if (interruptSeen) {
    anySeen = 1;
    throw RunInterrupted{};
  }
  if (stopAsked) {
    stopAsked = 0;
    suspend(screen);
  }
  if (continued) {
    continued = 0;
    // The shell had the terminal, in its own mode, while the program was
    // stopped.
    enterRawMode();
    resized = 1;  // the window may have changed meanwhile as well
  }
  if (resized) {
    resized = 0;
    checkSize();
  }
}

bool TerminalConsole::waitForInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  int ready = poll(fds, wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
  if (ready <= 0) return false;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (interruptSeen) throw RunInterrupted{};
  if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
  char bytes[4096];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    throw RunInterrupted{};  // the terminal is gone
  }
  if (n > 0) {
    // The keys taken are dropped from the front only now and then: one
    // by one, each key typed ahead would move all those behind it.
    if (taken_ > 0) {
      pending_.erase(0, taken_);
      taken_ = 0;
    }
    pending_.append(bytes, static_cast<std::size_t>(n));
  }
  return n > 0;
}

bool TerminalConsole::peekLine(std::size_t room, std::string_view& line) {
  // The bytes oneByteKey takes as typed characters, then one it takes as
  // Enter; anything else is left to the keys one by one.
  const std::string_view left = std::string_view(pending_).substr(taken_);
  const std::size_t end = std::min(left.size(), room + 1);
  for (std::size_t i = 0; i < end; ++i) {
    const char c = left[i];
    // Most bytes are characters: the look at the byte after, for an Esc,
    // is left to oneByteKey.
    if (c >= 32 && c <= 126) continue;
    if (oneByteKey(left.substr(i)) != enterKey) return false;
    line = left.substr(0, i);
    return true;
  }
  return false;
}

void TerminalConsole::takeKey(std::string& key) {
  for (;;) {
    const std::string_view left = std::string_view(pending_).substr(taken_);
    if (const char one = oneByteKey(left)) {
      ++taken_;
      key.assign(1, one);
      return;
    }
    DecodedKey decoded = decodeKey(left, false);
    if (decoded.status == DecodedKey::Status::needMore) {
      // The rest of an escape sequence, or a lone Esc once the wait is over.
      if (waitForInput(escDelayMs_)) continue;
      decoded = decodeKey(std::string_view(pending_).substr(taken_), true);
    }
    if (decoded.status != DecodedKey::Status::key &&
        decoded.status != DecodedKey::Status::dropped) {
      key.clear();
      return;
    }
    taken_ += decoded.used;
    if (decoded.status == DecodedKey::Status::key) {
      key.assign(decoded.text);
      return;
    }
  }
}

}  // namespace mg
