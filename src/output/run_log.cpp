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
  std::string text;
  for (const std::string& line : lines) addLogLine(text, line);
  return appendRunLogLines(what, text);
}

std::string appendRunLogLines(const std::string& what, std::string_view lines) {
  std::string text = now() + " marrowgate " MARROWGATE_VERSION " " + what + "\r\n";
  text += lines;
  try {
    if (statusOf(runLogName).kind == EntryKind::missing) {
      createFile(runLogName, text);
      syncDirectoryOf(pathForWriting(runLogName));
    } else {
      appendToFile(runLogName, text);
    }
  } catch (const StepFailure& failure) {
    return failure.what;
  }
  return {};
}

}  // namespace mg
