// MGATE.LOG in the listing directory: what each run that wrote, each undo
// and each recovery did, in plain text with CR LF line ends, readable on
// the host. Appended after the fact and flushed; a log that cannot be
// written never fails or changes what it records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "output/chunked_text.h"

namespace mg {

constexpr const char* runLogName = "MGATE.LOG";

// The local date and time as the log writes them: "2027-01-02 01:33:37".
std::string localTimeNow();

// The log is a DOS text file: bytes 128 to 255 stay as they are, and each
// control byte (below 32, and 127) is written as "\xNN", a backslash as
// "\\", so that no name's own characters can be read as an escape and no
// byte of a name works on the terminal the log is read on.
std::string logEscaped(std::string_view text);
inline bool needsLogEscape(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127 || c == '\\') return true;
  }
  return false;
}

// Appends a header line (date and time, the program's version, `what`)
// and the given lines, indented. Returns "" or why the log could not be written.
std::string appendRunLog(const FileSystem& fs, const std::string& what,
                         const std::vector<std::string>& lines);

// An entry of many lines (a run's, a line per listing), written out a
// megabyte at a time instead of held whole.
class RunLogEntry {
 public:
  RunLogEntry(const FileSystem& fs, const std::string& what);
  // Its chunks are handed to itself: it stays where it was made.
  RunLogEntry(const RunLogEntry&) = delete;
  RunLogEntry& operator=(const RunLogEntry&) = delete;
  // The line `line` followed by `more`, escaped.
  void add(std::string_view line, std::string_view more = {}) {
    if (needsLogEscape(line) || needsLogEscape(more)) {
      const std::string escaped = logEscaped(line) + logEscaped(more);
      pending_.addAll(std::string_view("  ", 2), escaped, std::string_view("\r\n", 2));
      return;
    }
    pending_.addAll(std::string_view("  ", 2), line, more, std::string_view("\r\n", 2));
  }
  // The same where `more` ends with the line's CR LF already, and both are
  // escaped already (a name the move script takes needs none): a million of
  // them in a run, each one piece fewer.
  void addEnded(std::string_view line, std::string_view moreAndEnd) {
    pending_.addAll(std::string_view("  ", 2), line, moreAndEnd);
  }
  // The rest written and flushed; "" or why the log could not be written
  // (the first failure: the rest of the entry is dropped).
  std::string finish();

 private:
  void writeOut(std::string_view chunk);
  const FileSystem& fs_;
  ChunkedText pending_;
  AppendFile file_;
  bool opened_ = false;
  std::string failure_;
};

}  // namespace mg
