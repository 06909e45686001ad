// "Uploads": each first line with the continuation lines that follow it, and
// every other line kept in its place, so that rewriting the file loses
// nothing but the listings that were distributed.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/failure_policy.h"
#include "core/listing_table.h"
#include "files/files.h"
#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "format/safe_name.h"
#include "input/input_phase.h"
#include "platform/console.h"
#include "platform/hashes.h"

namespace mg {
namespace {

// Without the whole upload listing file in the table, writing the run's
// results would rewrite it without the listings not read: the run stops
// here instead, before anything is written.
[[noreturn]] void stopUnreadable(const std::string& failure, const ListingPlace& place) {
  if (!place.settingsProblem.empty()) {
    // What is wrong with srconfig comes first: it is what to put right.
    stopBeforeWriting({place.settingsProblem,
                       "and \"Uploads\" cannot be read in the directory used instead,", place.path,
                       failure});
  }
  if (place.enterFailure.empty()) {
    stopBeforeWriting({"The upload listing file \"Uploads\" cannot be read in the directory",
                       place.path, failure});
  }
  // The directory srconfig names comes first: it is where the file was
  // meant to be, and the one the operator must put right.
  stopBeforeWriting(
      {"The listing directory that srconfig names cannot be entered:", place.enterFailure,
       "and \"Uploads\" cannot be read in the directory searched instead,", place.path, failure});
}

}  // namespace

void readListings(const FileSystem& fs, const ListingPlace& place, ListingTable& table) {
  UploadSource& source = table.source;
  auto bytes = std::make_unique<std::string>();
  try {
    source.path = resolvedPath(fs, "Uploads");
    source.file = holdForReading(fs, source.path);
    *bytes = readHeld(source.file, 0);
    // A listing keeps its lines' places in 32 bits.
    if (bytes->size() > UINT32_MAX) {
      throw StepFailure{"cannot read \"" + source.path + "\": it is larger than 4 GiB"};
    }
  } catch (const StepFailure& failure) {
    stopUnreadable(failure.what, place);
  }
  source.size = bytes->size();
  source.digest = digestOf(*bytes);
  source.quickHash = quickHashOf(*bytes);
  fillTable(std::move(bytes), table);
}

}  // namespace mg
