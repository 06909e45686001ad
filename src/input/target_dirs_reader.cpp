// "Dirdata": the count, then one record of name, value and path per DIR,
// then the upload path and a closing number. Fields are counted, not lines:
// a record may stand on one line or spread over several.
//
// A table read wrong (a count or closing number that is not a number,
// fewer records than the count) would send listings to the wrong DIRs, so
// the run stops before the title instead, naming the line. A missing
// Dirdata still leaves a run that can only keep: it goes on, and says so.
#include "core/failure_policy.h"
#include "files/files.h"
#include "input/input_phase.h"

namespace mg {
namespace {

[[noreturn]] void unreadable(int line, const std::string& what) {
  throw RunStopped(
      RunEnd::failure, {},
      "marrowgate: Dirdata, line " + std::to_string(line) + ": " + what + ". Nothing was changed.");
}

}  // namespace

void loadTargetDirs(const FileSystem& fs, TargetDirTable& table, RunSettings& settings,
                    StartNotes& notes) {
  TextInput input;
  try {
    input = openForInput(fs, "Dirdata");
  } catch (const StepFailure& failure) {
    notes.push_back({StartNote::Kind::noDirdata,
                     "Dirdata was not found: there is no DIR, every listing can only be "
                     "kept (" +
                         failure.what + ")"});
    return;
  }
  int line = lineOf(input);
  std::optional<int16_t> count;
  try {
    count = wholeNumber(readField(input));
  } catch (const StepFailure& failure) {
    unreadable(line, "the count of DIRs is missing (" + failure.what + ")");
  }
  if (!count || *count < 0) {
    unreadable(line, "the count of DIRs is not a whole number from 0 on");
  }
  table.count = *count;
  table.dirs.assign(static_cast<std::size_t>(table.count) + 1, TargetDir{});
  for (int i = 1; i <= table.count; ++i) {
    try {
      TargetDir& dir = table.dirs[static_cast<std::size_t>(i)];
      dir.name = readField(input);
      // The value is never used: one that is not a number must not stop
      // the record before its path, or every later field would be read one
      // place off.
      dir.value = wholeNumber(readField(input)).value_or(0);
      dir.path = readField(input);
    } catch (const StepFailure&) {
      unreadable(lineOf(input), "it announces " + std::to_string(table.count) +
                                    " DIR record(s) but holds " + std::to_string(i - 1) +
                                    " (each a name, a number and a path), then the upload path "
                                    "and a closing number");
    }
  }
  line = lineOf(input);
  try {
    settings.uploadPath = readField(input);
  } catch (const StepFailure&) {
    unreadable(line, "the upload path after the DIR records is missing");
  }
  line = lineOf(input);
  std::optional<int16_t> closing;
  try {
    closing = wholeNumber(readField(input));
  } catch (const StepFailure&) {
    // No field at all is the same fault as one that is no number: said below.
  }
  if (!closing) {
    unreadable(line, "the closing number after the upload path is not a whole number");
  }
}

}  // namespace mg
