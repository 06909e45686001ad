// The rules file (MGATE.RUL beside srconfig, or the one --rules names): one
// rule a line, a pattern and a target,
//
//   *.GIF        4
//   desc:ANSI    7
//   *.EXE        keep
//
// "#" as the first character other than blanks makes a comment line (file
// names may hold "#", so it starts a comment nowhere else); blank lines are
// ignored. A file with a line that is not a rule is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run_tables.h"

namespace mg {

constexpr const char* defaultRulesName = "MGATE.RUL";
// Bounds of what a sysop writes by hand, so that a hostile file costs
// little: its size, and a pattern's length (a file name has 12 characters).
constexpr std::uint64_t largestRulesFile = 1024 * 1024;
constexpr std::size_t longestPattern = 255;

struct RulesRead {
  std::vector<SortRule> rules;
  std::string file;   // the file read; "" when there was none to read
  std::string error;  // the file, the line and what is wrong; "" when read
};

// The rules of the text, checked against the DIR table: a DIR number from 1
// to the count whose path a move line can use, or "keep".
RulesRead parseRules(const std::string& text, const std::string& fileName,
                     const TargetDirTable& dirs);

// Reads the named file (which must exist), or MGATE.RUL in the current
// directory when none is named (which may be missing: no rules then).
RulesRead readRules(const FileSystem& fs, const std::string& named, const TargetDirTable& dirs);

}  // namespace mg
