// MGATE.LOG in the listing directory: what each run that wrote, each undo
// and each recovery did, in plain text with CR LF line ends, readable on
// the host. Appended after the fact and flushed; a log that cannot be
// written never fails or changes what it records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mg {

constexpr const char* runLogName = "MGATE.LOG";

// Appends a header line (date and time, the program's version, `what`)
// and the given lines, indented. Returns "" or why the log could not be written.
std::string appendRunLog(const std::string& what, const std::vector<std::string>& lines);

// Adds a line to the indented lines of an entry being made.
void addLogLine(std::string& lines, std::string_view line);
// As appendRunLog, for lines made with addLogLine.
std::string appendRunLogLines(const std::string& what, std::string_view lines);

}  // namespace mg
