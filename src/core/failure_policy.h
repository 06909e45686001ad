// The failure policy of a run. An operation that fails raises a StepFailure
// (platform/step_failure.h); the run's FailurePolicy decides what that means now: skipped in
// the steps before anything is written, let through once the writing has
// begun. A phase that cannot go on raises what happened (RunStopped,
// WritingFailed); only the driver (run/) ends a run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/step_failure.h"

namespace mg {

enum class FailureMode { skipStep, stopRun };

// How a run ended, and so the exit status of the program.
enum class RunEnd {
  normal = 0,
  failure = 1,
  usage = 2,
  quit = 3,  // "Q", Ctrl-C, SIGTERM, SIGHUP, or the early escape
};

// Raised when the run cannot or need not go on; the driver shows what it
// carries. `lines` go on the loading screen from row 12, with the words that
// nothing has been written; `report` goes on where the screen's text stands
// (an undo's, below its plan); `message` is for standard error, when the
// screen cannot say it.
struct RunStopped : ProgramException {
  explicit RunStopped(RunEnd end, std::vector<std::string> screenLines = {}, std::string why = {})
      : how(end), lines(std::move(screenLines)), message(std::move(why)) {}
  RunEnd how;
  std::vector<std::string> lines;
  std::string message;
  std::vector<std::string> report;
};

// Raised by the writing phase when a step failed once something may have
// been written: what failed, and what the files hold now.
struct WritingFailed : ProgramException {
  WritingFailed(std::string what, std::string state)
      : failure(std::move(what)), note(std::move(state)) {}
  std::string failure;
  std::string note;
};

// A stop before the writing phase, on the loading screen: the lines say why.
[[noreturn]] inline void stopBeforeWriting(std::vector<std::string> lines) {
  throw RunStopped(RunEnd::failure, std::move(lines));
}

// A failure end reported where the screen's text stands.
[[noreturn]] inline void stopWithReport(std::vector<std::string> report) {
  RunStopped stop(RunEnd::failure);
  stop.report = std::move(report);
  throw stop;
}

// The mode a run is in, held by the run's driver and handed to the phases
// that run steps: skipStep from the start, stopRun once the writing phase
// sets it.
class FailurePolicy {
 public:
  void setFailureMode(FailureMode mode) { mode_ = mode; }
  FailureMode mode() const { return mode_; }

  // In skipStep mode a failure is dropped; in stopRun mode it goes on to
  // the phase, which adds what the files hold and raises WritingFailed.
  template <class Step>
  void runStep(Step&& step) const {
    try {
      std::forward<Step>(step)();
    } catch (const StepFailure&) {
      if (mode_ == FailureMode::stopRun) throw;
    }
  }

 private:
  FailureMode mode_ = FailureMode::skipStep;
};

}  // namespace mg
