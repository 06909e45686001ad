#include "run/error_report.h"

#include "platform/console.h"
#include "run/driver.h"

namespace mg {

void showErrorReport(std::string_view failure, std::string_view note) {
  // Below the waiting message and the "Processing:" line, which stay: they
  // tell which listing the run had reached.
  moveCursor(16, 1);
  printLine("The run stopped with an error:");
  printLine(failure);
  printLine("");
  printLine(note);
}

void stopBeforeWriting(std::initializer_list<std::string_view> lines) {
  moveCursor(12, 1);
  for (std::string_view line : lines) printLine(line);
  printLine("Nothing has been written.");
  endRun(RunEnd::failure);
}

}  // namespace mg
