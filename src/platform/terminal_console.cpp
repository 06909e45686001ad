#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/key_decoder.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// Short enough that a lone Esc feels immediate, long enough for the rest of
// an escape sequence to arrive over a slow link.
constexpr int escDelayMs = 20;
constexpr auto frameInterval = std::chrono::milliseconds(50);

volatile sig_atomic_t interruptSeen = 0;
int wakePipe[2] = {-1, -1};

void onInterrupt(int) {
  interruptSeen = 1;
  int saved = errno;
  [[maybe_unused]] ssize_t n = write(wakePipe[1], "!", 1);
  errno = saved;
}

}  // namespace

std::string TerminalConsole::unusableReason() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return "marrowgate needs a terminal: standard input and output must both be one.";
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 &&
      (size.ws_col < screenColumns || size.ws_row < screenRows)) {
    return "marrowgate needs a terminal of at least 80 columns by 25 rows; this one has " +
           std::to_string(size.ws_col) + " by " + std::to_string(size.ws_row) + ".";
  }
  return "";
}

void TerminalConsole::start() {
  tcgetattr(STDIN_FILENO, &original_);
  termios raw = original_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // ISIG stays on, so Ctrl-C arrives as a signal even while the run is busy;
  // suspend and quit are turned off, which would leave the terminal raw.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // TCSANOW, not TCSAFLUSH: keys typed ahead must survive (the early escape).
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  started_ = true;

  if (pipe(wakePipe) == 0) {
    fcntl(wakePipe[0], F_SETFL, O_NONBLOCK);
    fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
  }
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  lastFlush_ = std::chrono::steady_clock::now();
}

void TerminalConsole::finish(const Screen& screen) {
  flush(screen);
  if (painter_.drawn()) send("\x1b[?25h");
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

void TerminalConsole::flush(const Screen& screen) {
  lastFlush_ = std::chrono::steady_clock::now();
  send(painter_.paint(screen));
}

void TerminalConsole::screenChanged(const Screen& screen) {
  if (std::chrono::steady_clock::now() - lastFlush_ >= frameInterval) flush(screen);
}

bool TerminalConsole::readAvailable(int timeoutMs) {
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
  if (n > 0) pending_.append(bytes, static_cast<std::size_t>(n));
  return n > 0;
}

std::string TerminalConsole::nextKey(const Screen& screen, bool wait) {
  for (;;) {
    if (interruptSeen) throw RunInterrupted{};
    DecodedKey key = decodeKey(pending_, false);
    if (key.status == DecodedKey::Status::needMore) {
      if (readAvailable(escDelayMs)) continue;
      key = decodeKey(pending_, true);
    }
    if (key.status == DecodedKey::Status::key || key.status == DecodedKey::Status::dropped) {
      pending_.erase(0, key.used);
      if (key.status == DecodedKey::Status::key) return key.text;
      continue;
    }
    if (readAvailable(0)) continue;
    if (!wait) return "";
    flush(screen);
    readAvailable(-1);
  }
}

}  // namespace mg
