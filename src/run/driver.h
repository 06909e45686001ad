// The run driver: the order of the phases, the failure policy and the ends
// of a run.
#pragma once

#include <functional>
#include <string>
#include <utility>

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

// Thrown by endRun and caught only at the program's entry, so that every
// path out of the run unwinds through it: files are closed and the terminal
// restored on the way.
struct RunEnded : ProgramException {
  explicit RunEnded(RunEnd end, std::string why = {}) : how(end), message(std::move(why)) {}
  RunEnd how;
  std::string message;  // for standard error, when the screen cannot say it
};

void setFailureMode(FailureMode mode);

// Ends the run: closes every open file with what was written to it. Does not
// return. `message` is for standard error, when the screen cannot say it.
[[noreturn]] void endRun(RunEnd how, const std::string& message = {});

// Tells the error report of a failure end what had been written by then;
// the output phase sets it before it writes anything that counts.
void setReportNote(std::function<std::string()> note);

// In skipStep mode a failure is dropped; in stopRun mode it is reported on
// the console and the run ends.
void handleStepFailure(const StepFailure& failure);

template <class Step>
void runStep(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const StepFailure& failure) {
    handleStepFailure(failure);
  }
}

// What the command line asked of a run.
struct RunRequest {
  std::string rulesFile;  // "" for MGATE.RUL beside srconfig, when there is one
  bool batch = false;     // no operator: the rules decide every listing
  bool yes = false;       // an undo without the question
};

// How a run without a terminal ended: what goes to standard output and to
// standard error.
struct RunReport {
  RunEnd end = RunEnd::normal;
  std::string output;
  std::string errors;
  std::string message;  // what the run could not say on its screen (a bad rules file)
};

// The whole run. Returns how it ended; never throws RunEnded.
RunEnd runUtility();
RunEnd runUtility(const RunRequest& request, RunReport* report = nullptr);
// marrowgate --undo: the last run undone, started where a run is started.
RunEnd runUndo();
RunEnd runUndo(const RunRequest& request, RunReport* report = nullptr);
// marrowgate --dry-run: what a run with the rules would do; nothing written.
RunReport runDryRun(const RunRequest& request);

}  // namespace mg
