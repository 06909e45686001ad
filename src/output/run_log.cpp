/*
 * Collects a log entry as text and writes it out in chunks, opening the log only when the first
 * chunk arrives. A StepFailure on the way is kept as text instead of leaving the entry, and finish
 * returns it.
 */
#include "output/run_log.h"

#include "files/files.h"
#include "platform/clock.h"
#include "platform/step_failure.h"

#ifndef MARROWGATE_VERSION
#define MARROWGATE_VERSION "unknown"
#endif

namespace mg {

std::string localTimeNow() { return localTimeText(); }

std::string logEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 128 up would be negative and pass for control bytes without
    // this cast.
    const auto code = static_cast<unsigned char>(c);
    if (c == '\\') {
      escaped += "\\\\";
    } else if (code < 32 || code == 127) {
      constexpr const char* hex = "0123456789abcdef";
      escaped += "\\x";
      // The high half comes first: byte 10 becomes "\x0a".
      escaped += hex[code >> 4];
      escaped += hex[code & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string appendRunLog(const FileSystem& fs, const std::string& what,
                         const std::vector<std::string>& lines) {
  RunLogEntry entry(fs, what);
  for (const std::string& line : lines) entry.add(line);
  return entry.finish();
}

RunLogEntry::RunLogEntry(const FileSystem& fs, const std::string& what)
    : fs_(fs), pending_([this](std::string_view chunk) { writeOut(chunk); }) {
  pending_.line(localTimeNow() + " marrowgate " MARROWGATE_VERSION " " + what);
}

void RunLogEntry::writeOut(std::string_view chunk) {
  const FileSystem& fs = fs_;
  // After a failure later chunks are dropped, so the log gets no entry with a gap in its middle.
  if (!failure_.empty()) return;
  try {
    if (!opened_) {
      const bool created = statusOf(fs, runLogName).kind == EntryKind::missing;
      file_ = openForAppend(fs, runLogName);
      opened_ = true;
      if (created) syncDirectoryOf(fs, pathForWriting(fs, runLogName));
    }
    writeBytes(file_, chunk);
  } catch (const StepFailure& failure) {
    failure_ = failure.what;
  }
}

std::string RunLogEntry::finish() {
  // Hands the last lines to writeOut, which may open the file only now, so it must come before the
  // flush.
  pending_.finish();
  if (failure_.empty() && opened_) {
    try {
      flushToDisk(file_);
      closeFile(file_);
    } catch (const StepFailure& failure) {
      failure_ = failure.what;
    }
  }
  return failure_;
}

}  // namespace mg
