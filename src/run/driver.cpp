#include "run/driver.h"

#include "platform/files.h"
#include "run/error_report.h"

namespace mg {
namespace {

FailureMode mode = FailureMode::skipStep;
std::function<std::string()> reportNote;

}  // namespace

void setFailureMode(FailureMode newMode) { mode = newMode; }

void setReportNote(std::function<std::string()> note) { reportNote = std::move(note); }

void endRun(RunEnd how, const std::string& message) {
  closeAllQuietly();
  throw RunEnded{how, message};
}

void handleStepFailure(const StepFailure& failure) {
  if (mode == FailureMode::skipStep) return;
  showErrorReport(failure.what, reportNote ? reportNote() : std::string());
  endRun(RunEnd::failure);
}

}  // namespace mg
