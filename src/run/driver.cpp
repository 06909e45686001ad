/*
 * Turns what a run's body throws into a returned RunStopped, after showing the operator its lines
 * or the failure report.
 */
#include "run/driver.h"

#include "core/error_report.h"
#include "platform/console.h"
#include "platform/names.h"

namespace mg {

void endRun(RunEnd how, const std::string& message) { throw RunStopped(how, {}, message); }

RunStopped runBody(Console& console, const std::function<void()>& body) {
  // Returned as it stands when the body comes back without throwing.
  RunStopped end(RunEnd::normal);
  try {
    body();
  } catch (const RunStopped& stop) {
    if (!stop.lines.empty()) showStopLines(console, stop.lines);
    for (const std::string& line : stop.report) printWrapped(console, line);
    end = stop;
  } catch (const WritingFailed& failed) {
    showErrorReport(console, failed.failure, failed.note);
    end = RunStopped(RunEnd::failure);
  }
  return end;
}

}  // namespace mg
