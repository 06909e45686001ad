// The listing directory named in srconfig becomes the current directory for
// the rest of the run; when it cannot be entered, the start directory stays.
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {

void enterListingDirectory(RunSettings& settings) {
  runStep([&] {
    try {
      changeDirectory(settings.listingDirectory);
    } catch (const StepFailure& failure) {
      settings.enterFailure = failure.what;
      throw;
    }
  });
  runStep([&] { settings.listingDirectoryPath = currentDirectory(); });
}

}  // namespace mg
