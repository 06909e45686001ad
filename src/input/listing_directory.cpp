// The listing directory named in srconfig becomes the current directory for
// the rest of the run; when it cannot be entered, the start directory stays.
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {

void checkListingDirectory(RunSettings& settings) {
  if (!settings.settingsProblem.empty()) {
    settings.notes.push_back(settings.settingsProblem + "; the start directory is used");
    return;
  }
  std::string start;
  try {
    start = currentDirectory();
    changeDirectory(settings.listingDirectory);
    changeDirectory(start);
    return;
  } catch (const StepFailure& failure) {
    if (!start.empty()) {
      try {
        changeDirectory(start);
      } catch (const StepFailure&) {
      }
    }
    // The start directory serves when it holds an upload listing file, as
    // the host's own tools would find it; otherwise nothing sensible is
    // left to read.
    bool uploadsHere = false;
    try {
      uploadsHere = statusOf("Uploads").kind == EntryKind::file;
    } catch (const StepFailure&) {
    }
    if (!uploadsHere) {
      endRun(RunEnd::failure, "marrowgate: srconfig names the listing directory \"" +
                                  settings.listingDirectory + "\", which cannot be entered (" +
                                  failure.what + "), and the start directory holds no Uploads. " +
                                  "Nothing was changed.");
    }
    settings.notes.push_back("srconfig's \"" + settings.listingDirectory +
                             "\" cannot be entered: the start directory is used");
  }
}

void enterListingDirectory(RunSettings& settings) {
  runStep([&] {
    try {
      if (!settings.settingsProblem.empty()) throw StepFailure{settings.settingsProblem};
      changeDirectory(settings.listingDirectory);
    } catch (const StepFailure& failure) {
      settings.enterFailure = failure.what;
      throw;
    }
  });
  runStep([&] { settings.listingDirectoryPath = currentDirectory(); });
}

}  // namespace mg
