#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/terminal_console.h"
#include "run/driver.h"

namespace {

constexpr const char* version = "marrowgate 1.0";

constexpr const char* usage =
    "Usage: marrowgate\n"
    "\n"
    "Distributes newly uploaded files. Run it from the directory that holds the\n"
    "host system's \"srconfig\" and \"Dirdata\". It shows each listing of the upload\n"
    "listing file \"Uploads\", asks for its DIR number (Enter or 0 keeps it), and\n"
    "then writes uploads.bac, copyem.bat, the DIR files and the new Uploads.\n"
    "\n"
    "Esc typed ahead before the first screen, or Q at any listing, ends the run\n"
    "with nothing written.\n"
    "\n"
    "Exit status: 0 done, 1 stopped by an error, 2 usage or no usable terminal,\n"
    "3 quit with nothing written.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", version);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "marrowgate takes no arguments.\n\n%s", usage);
    return static_cast<int>(mg::RunEnd::usage);
  }
  std::string reason = mg::TerminalConsole::unusableReason();
  if (!reason.empty()) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return static_cast<int>(mg::RunEnd::usage);
  }
  mg::TerminalConsole terminal;
  mg::installConsole(terminal);
  terminal.start();
  mg::RunEnd how = mg::RunEnd::failure;
  std::string crash;
  try {
    how = mg::runUtility();
  } catch (const std::exception& error) {
    mg::closeAllQuietly();
    crash = error.what();
  }
  terminal.finish(mg::consoleScreen());
  if (!crash.empty()) std::fprintf(stderr, "\r\nmarrowgate stopped: %s\n", crash.c_str());
  return static_cast<int>(how);
}
