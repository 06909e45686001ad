// What the command line asked for. The parser knows nothing of the run; the
// program's entry acts on the record.
#pragma once

#include <string>
#include <vector>

namespace mg {

struct Options {
  bool help = false;
  bool version = false;
  std::string directory;            // -C: the run goes as if started there; "" for here
  bool undo = false;                // undo the last run instead of making one
  bool cp437 = false;               // the terminal shows code page 437 itself
  std::string rules;                // --rules: the rules file; "" for MGATE.RUL beside srconfig
  bool dryRun = false;              // show what a run would do, change nothing
  bool batch = false;               // a run with no terminal: the rules decide
  bool yes = false;                 // --undo without the question
  bool move = false;                // carry copyem.bat's moves out after the run
  std::vector<std::string> drives;  // --drive=C:=DIR, each as given
};

struct ParsedOptions {
  Options options;
  // When the command line cannot be taken: the one line that says why
  // ("unknown option '--frob'"); empty when it was taken.
  std::string error;
};

// GNU conventions: short and long options, "--" ends them, and no operands.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

}  // namespace mg
