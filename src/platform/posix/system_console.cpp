/*
 * Fills any closed standard stream, so that a file opened later does not get its number, and
 * builds the terminal console once the terminal has passed its checks.
 */
#include "platform/system_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>

#include "platform/posix/terminal_console.h"
#include "platform/posix/terminfo_strings.h"

namespace mg {

bool isTerminal(int stream) { return isatty(stream) == 1; }

void openClosedStandardStreams() {
  // Upward, so that the numbers below are already taken: with only 1 closed, 0 and 2 are skipped
  // and /dev/null opens write-only as 1.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number: this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
}

// A null result leaves the reason in `whyNot`; on success it is empty.
std::unique_ptr<SystemConsole> openSystemConsole(const ConsoleOptions& options,
                                                 std::string& whyNot) {
  whyNot = TerminalConsole::unusableReason();
  if (!whyNot.empty()) return nullptr;
  std::setlocale(LC_CTYPE, "");
  TerminalStrings strings = vtStrings();
  // Asked after setlocale: until then the program is in the "C" locale, whatever the user's is.
  const std::string codeset = nl_langinfo(CODESET);
  strings.glyphs = glyphsFor(options.cp437 ? GlyphCharset::cp437 : charsetFor(codeset), codeset);
  whyNot = loadTerminfo(strings);
  if (!whyNot.empty()) return nullptr;
  return std::make_unique<TerminalConsole>(std::move(strings));
}

}  // namespace mg
