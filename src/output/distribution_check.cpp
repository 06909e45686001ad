#include "output/distribution_check.h"

#include <string>
#include <vector>

#include "core/prefetch.h"
#include "files/files.h"
#include "format/safe_name.h"
#include "output/text_rules.h"
#include "platform/step_failure.h"

namespace mg {

void checkDistribution(std::string_view uploadPath, const TargetDirTable& dirs,
                       const ListingTable& table) {
  // The "CD\" line is written whenever there is an upload path, also when
  // every listing is kept.
  if (!uploadPath.empty() && !isSoundMovePath(uploadPath)) {
    throw StepFailure{"the upload path that Dirdata gives, \"" + std::string(uploadPath) +
                      "\", cannot go into copyem.bat: a sound path ends with \"\\\" and holds no "
                      "blank or any of & | < > ^ % \""};
  }
  // Each DIR's path is looked at once, not once a listing.
  std::vector<char> soundPath(dirs.dirs.size());
  for (std::size_t d = 0; d < dirs.dirs.size(); ++d)
    soundPath[d] = isSoundMovePath(dirs.dirs[d].path);
  const bool soundUpload = isSoundMovePath(uploadPath);
  for (int p = 1; p <= last(table); ++p) {
    const Listing& listing = table.slots[static_cast<std::size_t>(p)];
    // Each name would wait for memory unless asked for a few listings ahead.
    if (p + 16 <= last(table)) prefetch(table.slots[static_cast<std::size_t>(p) + 16].at);
    if (isKept(listing)) continue;
    auto which = [&] {
      return "listing " + std::to_string(p) + " (" +
             std::string(fileNameField(firstLineOf(listing))) + ")";
    };
    const int d = listing.dirNumber;
    if (d < 1 || d > dirs.count || static_cast<std::size_t>(d) >= dirs.dirs.size()) {
      throw StepFailure{which() + " has DIR " + std::to_string(d) +
                        ", which Dirdata does not hold"};
    }
    if (!soundPath[static_cast<std::size_t>(d)]) {
      throw StepFailure{which() + " goes to DIR " + std::to_string(d) +
                        ", whose path a move line cannot use"};
    }
    if (!soundUpload) {
      throw StepFailure{which() + " cannot be moved: Dirdata gives no usable upload path"};
    }
    if (!hasSafeName(listing)) {
      throw StepFailure{which() + " has a file name that cannot go into the move script"};
    }
  }
}

}  // namespace mg
