#include "output/run_log.h"

#include <ctime>

#include "files/files.h"
#include "platform/step_failure.h"

#ifndef MARROWGATE_VERSION
#define MARROWGATE_VERSION "unknown"
#endif

namespace mg {
namespace {

std::string now() {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void addLogLine(std::string& lines, std::string_view line) {
  lines += "  ";
  lines += line;
  lines += "\r\n";
}

std::string appendRunLog(const std::string& what, const std::vector<std::string>& lines) {
  RunLogEntry entry(what);
  for (const std::string& line : lines) entry.add(line);
  return entry.finish();
}

RunLogEntry::RunLogEntry(const std::string& what)
    : pending_(now() + " marrowgate " MARROWGATE_VERSION " " + what + "\r\n") {}

void RunLogEntry::add(std::string_view line) {
  addLogLine(pending_, line);
  if (pending_.size() >= (1u << 20)) writeOut();
}

void RunLogEntry::writeOut() {
  if (!failure_.empty()) {
    pending_.clear();
    return;
  }
  try {
    if (!opened_) {
      const bool created = statusOf(runLogName).kind == EntryKind::missing;
      file_ = openForAppend(runLogName);
      opened_ = true;
      if (created) syncDirectoryOf(pathForWriting(runLogName));
    }
    writeBytes(file_, pending_);
  } catch (const StepFailure& failure) {
    failure_ = failure.what;
  }
  pending_.clear();
}

std::string RunLogEntry::finish() {
  writeOut();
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
