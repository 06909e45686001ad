#include "run/driver.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/files.h"
#include "support/scripted_console.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

StepFailure failure() { return StepFailure{"cannot open \"DIR3\": Permission denied"}; }

TEST(FailurePolicy, SkipStepDropsTheFailureAndTheRestOfItsStepOnly) {
  ScriptedConsole console;
  installConsole(console);
  setFailureMode(FailureMode::skipStep);
  std::vector<int> done;
  runStep([&] {
    done.push_back(1);
    runStep([&] {
      done.push_back(2);
      throw failure();
    });
    done.push_back(3);  // the outer step goes on after the inner one was skipped
    throw failure();
    done.push_back(4);
  });
  done.push_back(5);
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(rowText(consoleScreen(), 16), std::string(80, ' '));  // nothing shown
}

TEST(FailurePolicy, StopRunReportsEndsTheRunAndClosesFiles) {
  test::ScratchDir dir;
  ScriptedConsole console;
  installConsole(console);
  setReportNote([] { return std::string("Uploads is unchanged."); });
  File open = openForOutput("partial");
  writeLine(open, "kept line");
  setFailureMode(FailureMode::stopRun);
  bool after = false;
  try {
    runStep([&] {
      runStep([] { throw failure(); });
      after = true;
    });
    FAIL() << "the run must end";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.how, RunEnd::failure);
  }
  setFailureMode(FailureMode::skipStep);
  setReportNote({});
  EXPECT_FALSE(after);
  EXPECT_EQ(dir.read("partial"), "kept line\r\n");
  EXPECT_EQ(rowText(consoleScreen(), 16).substr(0, 30), "The run stopped with an error:");
  EXPECT_EQ(test::trimmed(rowText(consoleScreen(), 17)), "cannot open \"DIR3\": Permission denied");
  EXPECT_EQ(test::trimmed(rowText(consoleScreen(), 19)), "Uploads is unchanged.");
}

}  // namespace
}  // namespace mg
