/*
 * Drives the failure policy with steps that throw, then checks what survives. A policy left in its
 * initial mode swallows a StepFailure at the step that raised it. Under stopRun the failure passes
 * out through each enclosing step until runBody turns it into a RunStopped and a report on the
 * scripted console's screen.
 */
#include "run/driver.h"

#include <gtest/gtest.h>

#include "files/files.h"
#include "platform/console.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"
#include "support/scripted_console.h"

namespace mg {
namespace {

StepFailure failure() { return StepFailure{"cannot open \"DIR3\": Permission denied"}; }

TEST(FailurePolicy, SkipStepDropsTheFailureAndTheRestOfItsStepOnly) {
  ScriptedConsole console;
  FailurePolicy policy;
  std::vector<int> done;
  // The inner throw ends only the inner lambda, so 3 is still recorded. The outer throw then skips
  // 4, and 5 follows because runStep returned normally: 1, 2, 3, 5.
  policy.runStep([&] {
    done.push_back(1);
    policy.runStep([&] {
      done.push_back(2);
      throw failure();
    });
    done.push_back(3);  // the outer step goes on after the inner one was skipped
    throw failure();
    done.push_back(4);
  });
  done.push_back(5);
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 5}));
  // Row 16 is where a stopped run's report begins, as the next test shows.
  EXPECT_EQ(rowText(consoleScreen(console), 16), std::string(80, ' '));  // nothing shown
}

TEST(FailurePolicy, StopRunLetsTheFailureThroughAndTheDriverReportsIt) {
  ScriptedConsole console;
  FailurePolicy policy;
  policy.setFailureMode(FailureMode::stopRun);
  bool after = false;
  const RunStopped end = runBody(console, [&] {
    try {
      policy.runStep([&] {
        policy.runStep([] { throw failure(); });
        after = true;
      });
    } catch (const StepFailure& failed) {
      // Rethrown with a closing line about the state of the files, which the report puts on row
      // 19, below the failure's own text on row 17.
      throw WritingFailed(failed.what, "Uploads is unchanged.");
    }
  });
  EXPECT_EQ(end.how, RunEnd::failure);
  EXPECT_FALSE(after);
  EXPECT_EQ(rowText(consoleScreen(console), 16).substr(0, 30), "The run stopped with an error:");
  EXPECT_EQ(test::trimmed(rowText(consoleScreen(console), 17)),
            "cannot open \"DIR3\": Permission denied");
  EXPECT_EQ(test::trimmed(rowText(consoleScreen(console), 19)), "Uploads is unchanged.");
}

TEST(FailurePolicy, AStopShowsItsLinesAndThatNothingWasWritten) {
  ScriptedConsole console;
  const RunStopped end = runBody(console, [] { stopBeforeWriting({"Another run is using it."}); });
  EXPECT_EQ(end.how, RunEnd::failure);
  EXPECT_EQ(test::trimmed(rowText(consoleScreen(console), 12)), "Another run is using it.");
  EXPECT_EQ(test::trimmed(rowText(consoleScreen(console), 13)), "Nothing has been written.");
}

}  // namespace
}  // namespace mg
