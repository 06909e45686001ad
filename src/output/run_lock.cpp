// One run per listing directory: two runs over the same files would each
// write their own view over the other's.
#include "core/failure_policy.h"
#include "files/files.h"
#include "output/journal.h"
#include "output/output_phase.h"
#include "platform/step_failure.h"

namespace mg {

RunLock takeRunLock(const FileSystem& fs, const ListingPlace& place) {
  std::optional<RunLock> taken;
  try {
    taken = takeLock(fs, lockName);
  } catch (const StepFailure& failure) {
    stopBeforeWriting(
        {"The run lock cannot be taken in the listing directory", place.path, failure.what});
  }
  if (!taken) {
    stopBeforeWriting({"Another run of marrowgate is using the listing directory", place.path,
                       std::string("(it holds ") + lockName + "). Let it finish first."});
  }
  return std::move(*taken);
}

}  // namespace mg
