// "Dirdata": the count, then one record of name, value and path per DIR,
// then the upload path and a closing number. Fields are counted, not lines:
// a record may stand on one line or spread over several.
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {

void loadTargetDirs(TargetDirTable& table, RunSettings& settings) {
  File input;
  runStep([&] { input = openForInput("Dirdata"); });
  runStep([&] { table.count = readIntField(input); });
  runStep([&] {
    if (table.count < 0) {
      throw StepFailure{"a negative count of target directories: " + std::to_string(table.count)};
    }
    table.dirs.assign(static_cast<std::size_t>(table.count) + 1, TargetDir{});
  });
  for (int i = 1; i <= table.count; ++i) {
    runStep([&] {
      TargetDir& dir = table.dirs[static_cast<std::size_t>(i)];
      dir.name = readField(input);
      // The value is never used: one that is not a number must not stop
      // the record before its path, or every later field would be read one
      // place off.
      dir.value = wholeNumber(readField(input)).value_or(0);
      dir.path = readField(input);
    });
  }
  runStep([&] {
    settings.uploadPath = readField(input);
    readIntField(input);
  });
  runStep([&] { closeFile(input); });
}

}  // namespace mg
