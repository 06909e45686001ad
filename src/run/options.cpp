/*
 * Parses the arguments with getopt_long into an options record, or into an error text at the first
 * argument that cannot be taken. Combinations are checked only after the whole line has been read,
 * so the order of the options does not matter for them. The parser works through getopt's global
 * variables, so two calls must not overlap.
 */
#include "run/options.h"

#include <getopt.h>

namespace mg {
namespace {

// The "+" stops parsing at the first argument that is no option; the ":" after it makes a missing
// argument come back as ':' instead of '?'. Letters found only in the long table, such as 'u', are
// not accepted as short options.
constexpr const char* shortOptions = "+:hVC:ny";

// With a null flag field, getopt_long returns the letter in the last column, which the switch
// below must handle. The row of zeros ends the table.
const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"directory", required_argument, nullptr, 'C'},
    {"undo", no_argument, nullptr, 'u'},
    {"cp437", no_argument, nullptr, 'p'},
    {"rules", required_argument, nullptr, 'r'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"batch", no_argument, nullptr, 'b'},
    {"yes", no_argument, nullptr, 'y'},
    {"drive", required_argument, nullptr, 'd'},
    {"move", no_argument, nullptr, 'm'},
    {nullptr, 0, nullptr, 0},
};

// getopt_long reports a bad option through optopt and the argument it stood
// in; its own messages are turned off (opterr) so that the wording is ours
// and goes out once.
std::string badOption(const std::string& argument, bool missingArgument) {
  // A long option loses its value: "--bogus=1" is reported as "--bogus". In a group of short ones
  // optopt picks the culprit: "-nx" is reported as "-x".
  std::string name = argument;
  auto equals = name.find('=');
  if (name.rfind("--", 0) == 0 && equals != std::string::npos) name.resize(equals);
  if (name.rfind("--", 0) != 0 && optopt != 0) name = std::string("-") + static_cast<char>(optopt);
  return missingArgument ? "option '" + name + "' requires an argument"
                         : "unknown option '" + name + "'";
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  // getopt wants writable char pointers, and optarg points into these strings, so they must live
  // until the loop is done.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  ParsedOptions parsed;
  optind = 0;  // a full reset, so the parser can run more than once (tests)
  opterr = 0;
  for (;;) {
    // Taken before the call, which moves optind on. After the reset optind is 0 while the first
    // argument is at 1, so a first argument "--bogus" is found at copies[1].
    const int before = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv.data(), shortOptions, longOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        parsed.options.help = true;
        break;
      case 'V':
        parsed.options.version = true;
        break;
      case 'p':
        parsed.options.cp437 = true;
        break;
      case 'u':
        parsed.options.undo = true;
        break;
      case 'n':
        parsed.options.dryRun = true;
        break;
      case 'b':
        parsed.options.batch = true;
        break;
      case 'y':
        parsed.options.yes = true;
        break;
      case 'd':
        parsed.options.drives.emplace_back(optarg);
        break;
      case 'm':
        parsed.options.move = true;
        break;
      case 'r':
        parsed.options.rules = optarg;
        // "--rules=" passes getopt with an empty value, which the run would take as no rules file
        // given.
        if (parsed.options.rules.empty()) {
          parsed.error = "option '--rules' needs a file name";
          return parsed;
        }
        break;
      case 'C':
        parsed.options.directory = optarg;
        if (parsed.options.directory.empty()) {
          parsed.error = "option '-C' needs a directory name";
          return parsed;
        }
        break;
      default: {
        const int at = before < argc ? before : argc - 1;
        parsed.error = badOption(copies[static_cast<std::size_t>(at)], c == ':');
        return parsed;
      }
    }
  }
  // With "foo -n" the loop stops at "foo", which is named here, and -n is not looked at.
  if (optind < argc) {
    parsed.error = "unexpected argument '" + copies[static_cast<std::size_t>(optind)] + "'";
    return parsed;
  }
  const Options& o = parsed.options;
  // The flags add up as 0 or 1: --undo with --batch gives 2. Only the first conflict in this chain
  // is reported.
  if (o.undo + o.dryRun + o.batch > 1) {
    parsed.error = "--undo, --dry-run and --batch exclude each other";
  } else if (o.yes && !o.undo) {
    parsed.error = "option '--yes' goes with --undo";
  } else if (o.move && (o.undo || o.dryRun)) {
    parsed.error = "option '--move' goes with a run, not with --undo or --dry-run";
  }
  return parsed;
}

}  // namespace mg
