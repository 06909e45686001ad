// The listing directory named in srconfig becomes the current directory for
// the rest of the run; when it cannot be entered, the start directory stays.
#include "core/failure_policy.h"
#include "files/files.h"
#include "input/drive_map.h"
#include "input/input_phase.h"
#include "platform/names.h"
#include "platform/shown_text.h"

namespace mg {

void checkMappedPaths(const DriveMap& drives, const RunSettings& settings,
                      const TargetDirTable& dirs) {
  if (drives.empty()) return;
  auto refuse = [](const char* file, const std::string& path, char drive) {
    throw RunStopped(RunEnd::failure, {},
                     std::string("marrowgate: ") + file + " names \"" + shownBytes(path) +
                         "\", but the drive map does not say which directory drive " + drive +
                         ": is: add a line \"" + drive + ": DIRECTORY\" to " + driveMapName +
                         " beside srconfig (or give --drive=" + drive +
                         ":=DIRECTORY). Nothing was changed.");
  };
  if (char d = unmappedDrive(settings.listingDirectory, drives)) {
    refuse("srconfig", settings.listingDirectory, d);
  }
  // Under a drive map, a path without a drive letter would be taken as a
  // path of this system: a move could then take a file into or out of the
  // drives the map shows the host. The listing directory may stay relative
  // (to the start directory, as srconfig has always been read).
  auto needLetter = [](const std::string& what, const std::string& path) {
    const bool lettered =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (lettered) return;
    throw RunStopped(RunEnd::failure, {},
                     "marrowgate: Dirdata, " + shownBytes(what) + ": \"" + shownBytes(path) +
                         "\" has no drive letter; with a drive map every path of Dirdata must "
                         "begin with a mapped drive (\"C:\\...\"). Nothing was changed.");
  };
  for (std::size_t i = 1; i < dirs.dirs.size(); ++i) {
    needLetter("the path of DIR " + std::to_string(i) + " (" + dirs.dirs[i].name + ")",
               dirs.dirs[i].path);
    if (char d = unmappedDrive(dirs.dirs[i].path, drives)) refuse("Dirdata", dirs.dirs[i].path, d);
  }
  needLetter("the upload path", settings.uploadPath);
  if (char d = unmappedDrive(settings.uploadPath, drives)) {
    refuse("Dirdata", settings.uploadPath, d);
  }
}

void checkListingDirectory(const FileSystem& fs, const RunSettings& settings,
                           const ListingPlace& place, StartNotes& notes) {
  if (!place.settingsProblem.empty()) {
    notes.push_back(
        {StartNote::Kind::directoryUsed, place.settingsProblem + "; the start directory is used"});
    return;
  }
  std::string start;
  try {
    start = currentDirectory(fs);
    changeDirectory(fs, settings.listingDirectory);
    changeDirectory(fs, start);
    return;
  } catch (const StepFailure& failure) {
    if (!start.empty()) {
      try {
        changeDirectory(fs, start);
      } catch (const StepFailure&) {
        // Still in the start directory (the change that failed left it
        // there); the failure to report is the first one.
      }
    }
    // The start directory serves when it holds an upload listing file, as
    // the host's own tools would find it; otherwise nothing sensible is
    // left to read.
    bool uploadsHere = false;
    try {
      uploadsHere = statusOf(fs, "Uploads").kind == EntryKind::file;
    } catch (const StepFailure&) {
      // Not to be looked at is not there: no upload listing file to go on with.
    }
    if (!uploadsHere) {
      throw RunStopped(RunEnd::failure, {},
                       "marrowgate: srconfig names the listing directory \"" +
                           shownBytes(settings.listingDirectory) + "\", which cannot be entered (" +
                           failure.what + "), and the start directory holds no Uploads. " +
                           "Nothing was changed.");
    }
    notes.push_back(
        {StartNote::Kind::directoryUsed, "srconfig's \"" + settings.listingDirectory +
                                             "\" cannot be entered: the start directory is used"});
  }
}

void enterListingDirectory(const FileSystem& fs, const RunSettings& settings, ListingPlace& place,
                           const FailurePolicy& policy) {
  policy.runStep([&] {
    try {
      if (!place.settingsProblem.empty()) throw StepFailure{place.settingsProblem};
      changeDirectory(fs, settings.listingDirectory);
    } catch (const StepFailure& failure) {
      place.enterFailure = failure.what;
      throw;
    }
  });
  policy.runStep([&] { place.path = currentDirectory(fs); });
}

}  // namespace mg
