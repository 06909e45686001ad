#include "run/error_report.h"

#include "platform/console.h"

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

}  // namespace mg
