#include "output/distribution_check.h"

#include <set>
#include <string>

#include "input/safe_name.h"
#include "output/text_rules.h"
#include "platform/files.h"
#include "platform/step_failure.h"

namespace mg {

void checkDistribution(const TargetDirTable& dirs, const ListingTable& table) {
  std::set<int> checked;
  for (int p = 1; p <= last(table); ++p) {
    const Listing& listing = table.slots[static_cast<std::size_t>(p)];
    if (isKept(listing)) continue;
    const std::string which =
        "listing " + std::to_string(p) + " (" + std::string(fileNameField(listing.firstLine)) + ")";
    const int d = listing.dirNumber;
    if (d < 1 || d > dirs.count || static_cast<std::size_t>(d) >= dirs.dirs.size()) {
      throw StepFailure{which + " has DIR " + std::to_string(d) + ", which Dirdata does not hold"};
    }
    if (dirs.dirs[static_cast<std::size_t>(d)].path.empty()) {
      throw StepFailure{which + " goes to DIR " + std::to_string(d) + ", which has no path"};
    }
    if (!isSafeFileName(listing.firstLine)) {
      throw StepFailure{which + " has a file name that cannot go into the move script"};
    }
    if (checked.insert(d).second) checkWritable(directoryFileName(d));
  }
}

}  // namespace mg
