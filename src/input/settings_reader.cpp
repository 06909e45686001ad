// "srconfig": the third line, up to its first comma, names the listing
// directory. Without srconfig, or without a third line, the start
// directory serves, and the run says why wherever it matters.
#include "files/files.h"
#include "input/input_phase.h"
#include "platform/step_failure.h"

namespace mg {

void loadSettings(const FileSystem& fs, RunSettings& settings, ListingPlace& place) {
  TextInput input;
  try {
    input = openForInput(fs, "srconfig");
  } catch (const StepFailure& failure) {
    place.settingsProblem = "srconfig cannot be read in the start directory: " + failure.what +
                            " (start marrowgate in the host's directory, or name it with -C)";
    return;
  }
  try {
    readLine(input);
    readLine(input);
    settings.listingDirectory = readField(input);
  } catch (const StepFailure&) {
    place.settingsProblem = "srconfig has no third line to name the listing directory";
  }
  if (place.settingsProblem.empty() && settings.listingDirectory.empty()) {
    place.settingsProblem = "the third line of srconfig names no listing directory";
  }
}

}  // namespace mg
