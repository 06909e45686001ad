/*
 * Reads the command line, sets up the directory and the drive map, carries out one run and turns
 * its end into the exit status. Help, version and usage errors are settled first; the directory
 * changes next, since relative names opened later are resolved from it. The run then goes one of
 * two ways: in memory through runWithoutTerminal, its texts printed at the end, or on a real
 * console held by a ConsoleSession. Exceptions out of either run are caught here and become a
 * message and the failure status.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "files/files.h"
#include "input/drive_map.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/headless_console.h"
#include "platform/names.h"
#include "platform/shown_text.h"
#include "platform/system_console.h"
#include "run/driver.h"
#include "run/options.h"

namespace {

constexpr const char* version = "marrowgate " MARROWGATE_VERSION "\n";

// main returns a RunEnd cast to int, so the statuses listed at the end have to agree with that
// enum's numbers.
constexpr const char* usage =
    "Usage: marrowgate [OPTION]...\n"
    "Distribute newly uploaded files to the host system's target directories.\n"
    "\n"
    "Start it in the directory that holds the host system's \"srconfig\" and\n"
    "\"Dirdata\", or name that directory with -C. It shows each listing of the\n"
    "upload listing file \"Uploads\", asks for its DIR number (Enter or 0 keeps\n"
    "it), then writes uploads.bac, copyem.bat, the DIR files and the new Uploads.\n"
    "\n"
    "A listing is a first line with the file name in columns 1 to 12 and its\n"
    "description lines: \"|\" in column 33, or, right under a file's lines, a\n"
    "first non-blank \"|\" or text from column 20 on. A first line without a DOS\n"
    "8.3 name and a size after it (a banner, a heading) is kept. The new Uploads\n"
    "is the old one with each distributed listing and the blank lines right\n"
    "after it cut out; every other byte stays where it stood.\n"
    "\n"
    "  -C, --directory=DIR  run as if started in DIR\n"
    "      --rules=FILE     the sorting rules (default: MGATE.RUL beside srconfig)\n"
    "  -n, --dry-run        print what a run with the rules would do; change nothing\n"
    "      --batch          a run with no terminal: the rules decide every listing\n"
    "      --undo           undo the last run, before its copyem.bat is carried out\n"
    "  -y, --yes            with --undo: undo without asking\n"
    "      --drive=C:=DIR   drive C: of the host's paths is the directory DIR here\n"
    "                       (repeatable; also MGATE.DRV beside srconfig)\n"
    "      --move           with a drive map: carry copyem.bat's moves out after\n"
    "                       the run (journaled; --undo moves the files back)\n"
    "      --cp437          the terminal shows code page 437 itself: send its bytes\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Environment: ESCDELAY, the wait in milliseconds after a lone Esc for the rest\n"
    "of a key's escape sequence (default 20); TERM and the locale's charset.\n"
    "\n"
    "--dry-run and --batch print one line per listing, the move lines and a\n"
    "summary to standard output; errors go to standard error.\n"
    "\n"
    "Exit status: 0 done, 1 stopped by an error, 2 usage, a bad rules file or no\n"
    "usable terminal, 3 quit with nothing written.\n";

// --help and --version must not claim success when their text went nowhere.
int printAndExit(const char* text) {
  // fputs may only fill the buffer, so a full disk can show up first at the flush, while the
  // status can still be chosen.
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "marrowgate: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// The console is given back as it was found on every way out of the run,
// an unexpected exception's too.
class ConsoleSession {
 public:
  ConsoleSession(mg::SystemConsole& console, const mg::Console& shown)
      : console_(console), shown_(shown) {
    // If start throws, the object was never completed and its destructor does not run, so finish
    // is not called.
    console_.start();
  }
  // The screen is fetched at the moment of leaving, so finish gets its last state and not the one
  // at the start.
  ~ConsoleSession() { console_.finish(mg::consoleScreen(shown_)); }
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

 private:
  // Held by reference: both objects must outlive the session, which main ensures by declaring them
  // before it.
  mg::SystemConsole& console_;
  const mg::Console& shown_;
};

int runWithoutTerminal(const mg::Options& options, const mg::RunRequest& request) {
  mg::HeadlessConsole headless;
  mg::Console console(headless);
  mg::RunReport report;
  try {
    // A dry run wins over batch, and batch over undo. Given main's condition, the last branch is
    // reached only for --undo with --yes.
    if (options.dryRun) {
      report = mg::runDryRun(console, request);
    } else if (options.batch) {
      mg::runUtility(console, request, &report);
    } else {
      mg::runUndo(console, request, &report);
    }
  } catch (const std::exception& error) {
    // Replaces the errors but leaves output alone, so lines the run had already put in the report
    // are still printed. A dry run hands its report over only on return, so one that throws leaves
    // no output here.
    report.end = mg::RunEnd::failure;
    report.errors = std::string("marrowgate stopped: ") + error.what() + "\n";
  } catch (...) {
    report.end = mg::RunEnd::failure;
    report.errors = "marrowgate stopped: an error of an unknown kind\n";
  }
  if (!report.errors.empty() && report.errors.back() != '\n') report.errors += '\n';
  std::fputs(mg::safeForTerminal(report.errors).c_str(), stderr);
  if (std::fputs(mg::safeForTerminal(report.output).c_str(), stdout) < 0 ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "marrowgate: cannot write to standard output: %s\n", std::strerror(errno));
    // Lost output turns only a normal end into a failure; an end with another status keeps it.
    if (report.end == mg::RunEnd::normal) report.end = mg::RunEnd::failure;
  }
  return static_cast<int>(report.end);
}

int usageError(const std::string& line) {
  std::fprintf(stderr, "marrowgate: %s\nTry 'marrowgate --help' for more information.\n",
               mg::safeForTerminal(line).c_str());
  return static_cast<int>(mg::RunEnd::usage);
}

}  // namespace

int main(int argc, char** argv) {
  mg::ParsedOptions parsed = mg::parseOptions(std::vector<std::string>(argv, argv + argc));
  if (!parsed.error.empty()) return usageError(parsed.error);
  const mg::Options& options = parsed.options;
  if (options.help) return printAndExit(usage);
  if (options.version) return printAndExit(version);
  // From here on files are opened: none may take the number of a closed
  // standard stream. (--help and --version open none, and say that they
  // cannot write.)
  mg::openClosedStandardStreams();
  if (!options.directory.empty()) {
    if (int error = mg::currentDisk().changeDirectory(options.directory)) {
      std::fprintf(stderr, "marrowgate: cannot change to the directory \"%s\": %s\n",
                   mg::shownBytes(options.directory).c_str(), mg::describeError(error).c_str());
      return static_cast<int>(mg::RunEnd::usage);
    }
  }
  // A host kept for a PC emulator names its places by drive letter; on a
  // system without them, the map says which directory each letter is.
  mg::RunRequest request;
  // Win32Disk answers true, so on Windows this block is skipped and request.drives stays empty.
  if (!mg::currentDisk().takesDriveLetters()) {
    mg::NameCache names;
    // The map file itself is looked up with an empty map, as no letter has a directory until it
    // has been read.
    const mg::DriveMap none;
    mg::DriveMapRead drives =
        mg::readDriveMap(mg::FileSystem{mg::currentDisk(), names, none}, options.drives);
    if (!drives.error.empty()) return usageError(drives.error);
    request.drives = std::move(drives.drives);
  }
  request.rulesFile = options.rules;
  request.batch = options.batch;
  request.yes = options.yes;
  request.move = options.move;
  // No terminal needed: the screen stays in memory, and what the run has
  // to say goes to standard output or standard error.
  // --undo --yes asks nothing: it needs a terminal neither to read from
  // nor to write to ("--undo --yes > undo.txt").
  if (options.dryRun || options.batch ||
      (options.undo && options.yes && (!mg::isTerminal(0) || !mg::isTerminal(1)))) {
    // For example, --undo --yes with output sent to a file comes here, while the same command with
    // both streams on a terminal opens the console below. --undo without --yes goes on to the
    // console in either case.
    return runWithoutTerminal(options, request);
  }
  std::string reason;
  std::unique_ptr<mg::SystemConsole> console =
      mg::openSystemConsole(mg::ConsoleOptions{options.cp437}, reason);
  if (!console) {
    // Without a terminal an undo can still go on, unasked.
    const char* hint = options.undo && (!mg::isTerminal(0) || !mg::isTerminal(1))
                           ? "\n(marrowgate --undo --yes undoes the last run without asking.)"
                           : "";
    std::fprintf(stderr, "%s%s\n", reason.c_str(), hint);
    return static_cast<int>(mg::RunEnd::usage);
  }
  mg::Console screen(*console);
  // Stays at failure unless the run returns. That matters for an exception whose text is empty:
  // crash is then empty too, and the test after the handlers does not set it.
  mg::RunEnd how = mg::RunEnd::failure;
  mg::RunReport report;
  std::string crash;
  {
    // The inner block ends the session before the messages below are written, so they appear with
    // the console given back and not in the middle of the run's screen.
    ConsoleSession session(*console, screen);
    try {
      // An undo is given no report here, so the message and output tested below stay empty for it.
      how = options.undo ? mg::runUndo(screen, request) : mg::runUtility(screen, request, &report);
    } catch (const std::exception& error) {
      crash = error.what();
    } catch (const mg::StepFailure& failure) {
      crash = failure.what;
    } catch (...) {
      crash = "an error of an unknown kind";
    }
    if (!crash.empty()) {
      how = mg::RunEnd::failure;
    }
  }
  if (!crash.empty()) {
    // Starts with a carriage return and line feed because the cursor may have been left in the
    // middle of a row.
    std::fprintf(stderr, "\r\nmarrowgate stopped: %s\n", mg::safeForTerminal(crash).c_str());
  }
  if (!report.message.empty()) {
    std::fprintf(stderr, "%s\n", mg::safeForTerminal(report.message).c_str());
  }
  // Under the last screen, once the terminal is the shell's again.
  if (!report.output.empty()) std::fputs(mg::safeForTerminal(report.output).c_str(), stdout);
  return static_cast<int>(how);
}
