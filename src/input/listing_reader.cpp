// "Uploads": each first line with the continuation lines that follow it.
#include "input/line_kind.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {
namespace {

// Without the whole upload listing file in the table, writing the run's
// results would rewrite it without the listings not read: the run stops
// here instead, before anything is written.
[[noreturn]] void stopUnreadable(const std::string& failure, const std::string& directory) {
  moveCursor(12, 1);
  printLine("The upload listing file \"Uploads\" cannot be read in the directory");
  printLine(directory);
  printLine(failure);
  printLine("Nothing has been written.");
  endRun(RunEnd::failure);
}

void addLine(ListingTable& table, std::string line) {
  switch (lineKind(line)) {
    case LineKind::continuation:
      table.slots.back().continuation.push_back(std::move(line));
      break;
    case LineKind::first:
      table.slots.push_back(Listing{std::move(line), {}, 0});
      break;
    case LineKind::ignored:
      break;
  }
}

}  // namespace

void readListings(RunSettings& settings, ListingTable& table) {
  runStep([&] { changeDirectory(settings.listingDirectory); });
  runStep([&] { settings.listingDirectoryPath = currentDirectory(); });
  File input;
  runStep([&] { closeFile(input); });
  try {
    input = openForInput("Uploads");
    while (!atEnd(input)) addLine(table, readLine(input));
  } catch (const StepFailure& failure) {
    stopUnreadable(failure.what, settings.listingDirectoryPath);
  }
  runStep([&] { closeFile(input); });
}

}  // namespace mg
