// "Uploads": each first line with the continuation lines that follow it, and
// every other line kept in its place, so that rewriting the file loses
// nothing but the listings that were distributed.
#include <algorithm>
#include <memory>

#include "core/failure_policy.h"
#include "files/files.h"
#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "input/input_phase.h"
#include "platform/console.h"
#include "platform/hashes.h"

namespace mg {
namespace {

// Without the whole upload listing file in the table, writing the run's
// results would rewrite it without the listings not read: the run stops
// here instead, before anything is written.
[[noreturn]] void stopUnreadable(const std::string& failure, const RunSettings& settings) {
  if (!settings.settingsProblem.empty()) {
    // What is wrong with srconfig comes first: it is what to put right.
    stopBeforeWriting({settings.settingsProblem,
                       "and \"Uploads\" cannot be read in the directory used instead,",
                       settings.listingDirectoryPath, failure});
  }
  if (settings.enterFailure.empty()) {
    stopBeforeWriting({"The upload listing file \"Uploads\" cannot be read in the directory",
                       settings.listingDirectoryPath, failure});
  }
  // The directory srconfig names comes first: it is where the file was
  // meant to be, and the one the operator must put right.
  stopBeforeWriting(
      {"The listing directory that srconfig names cannot be entered:", settings.enterFailure,
       "and \"Uploads\" cannot be read in the directory searched instead,",
       settings.listingDirectoryPath, failure});
}

// Only code 32 makes a separator: a line that holds a tab (or anything
// else) is the host's text and stays where it stands.
bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Lines the format does not take wait in `pending` until the next line says
// where they stand: before a continuation line they are inside the current
// listing, before a first line (or at the end) they follow it.
class TableBuilder {
 public:
  explicit TableBuilder(ListingTable& table) : table_(table) {}

  void add(std::string_view line) {
    if (isBlankLine(line)) return;  // a separator: the writer puts its own
    Listing& current = table_.slots.back();
    switch (lineKind(line)) {
      case LineKind::ignored:
        pending_.push_back(line);
        break;
      case LineKind::continuation:
        for (std::string_view text : pending_) {
          current.extrasMade().inner.push_back(InnerLine{current.continuation.size(), text});
        }
        pending_.clear();
        current.continuation.push_back(line);
        break;
      case LineKind::first: {
        finish();
        // A "/" in front is the kept mark an earlier run's screen showed.
        const bool kept = line.front() == keptMark;
        table_.slots.push_back(Listing{kept ? line.substr(1) : line, {}, 0, kept, {}});
        break;
      }
    }
  }

  void finish() {
    Listing& current = table_.slots.back();
    for (std::string_view text : pending_) current.extrasMade().trailing.push_back(text);
    pending_.clear();
  }

 private:
  ListingTable& table_;
  std::vector<std::string_view> pending_;
};

}  // namespace

void readListings(RunSettings& settings, ListingTable& table) {
  UploadSource& source = table.source;
  auto bytes = std::make_unique<std::string>();
  try {
    source.path = resolvedPath("Uploads");
    source.file = holdForReading(source.path);
    *bytes = readHeld(source.file, 0);
  } catch (const StepFailure& failure) {
    stopUnreadable(failure.what, settings);
  }
  source.size = bytes->size();
  source.digest = digestOf(*bytes);
  source.quickHash = quickHashOf(*bytes);
  fillTable(std::move(bytes), table);
}

void fillTable(std::unique_ptr<std::string> bytes, ListingTable& table) {
  std::size_t end = bytes->find(ctrlZ);
  if (end != std::string::npos) {
    table.source.afterCtrlZ = bytes->substr(end);
    bytes->resize(end);
  }
  table.text = std::move(bytes);
  const std::string_view text = *table.text;
  // Room for as many listings as lines, reserved only: growing the table
  // as it fills would hold two copies of it at the moment it moves.
  table.slots.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 2);
  TableBuilder builder(table);
  forEachDosLine(text, [&](std::string_view line) { builder.add(line); });
  builder.finish();
}

}  // namespace mg
