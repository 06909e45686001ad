/*
 * Holds the one mode, shared by the whole program, that decides whether a failed step is dropped.
 */
#include "core/failure_policy.h"

namespace mg {
namespace {

FailureMode mode = FailureMode::skipStep;

}  // namespace

void setFailureMode(FailureMode newMode) { mode = newMode; }

void handleStepFailure(const StepFailure&) {
  // Rethrows the exception being handled, so this may only be called from within a catch block, as
  // runStep does.
  if (mode == FailureMode::stopRun) throw;
}

}  // namespace mg
