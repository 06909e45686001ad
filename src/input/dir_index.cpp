#include "input/dir_index.h"

#include <algorithm>

#include "files/files.h"
#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "format/safe_name.h"
#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg {

std::string comparableName(std::string_view firstLine) {
  return upperCase(trimmedFileName(firstLine));
}

void indexDirFiles(RunSettings& settings, const TargetDirTable& dirs) {
  settings.listedNames = {};
  for (int d = 1; d <= dirs.count; ++d) {
    const std::string name = "DIR" + std::to_string(d);
    std::string bytes;
    try {
      if (statusOf(name).kind == EntryKind::missing) continue;
      bytes = readWholeFile(name);
    } catch (const StepFailure& failure) {
      settings.notes.push_back(
          {StartNote::Kind::notIndexed, "Not checked for duplicates: " + failure.what});
      continue;
    }
    std::string_view text = bytes;
    text = text.substr(0, text.find('\x1a'));
    forEachDosLine(text, [&](std::string_view line) {
      if (lineKind(line) == LineKind::first) {
        addListedName(settings.listedNames, comparableName(line), d);
      }
    });
  }
  sortListedNames(settings.listedNames);
}

void indexUploadDirectory(RunSettings& settings, const TargetDirTable& dirs) {
  settings.uploadsChecked = false;
  if (driveMap().empty() || settings.uploadPath.empty()) return;
  try {
    // Whole names: a name in the directory longer than a listing's field
    // is no listing's file.
    for (const std::string& name : namesIn(settings.uploadPath)) {
      settings.uploadedNames.push_back(upperCase(name));
    }
    std::sort(settings.uploadedNames.begin(), settings.uploadedNames.end());
    settings.uploadsChecked = true;
  } catch (const StepFailure& failure) {
    settings.notes.push_back(
        {StartNote::Kind::other, "The upload directory cannot be looked at: " + failure.what});
  }
  std::string missing;
  for (int d = 1; d <= dirs.count && static_cast<std::size_t>(d) < dirs.dirs.size(); ++d) {
    bool there = false;
    try {
      there = statusOf(dirs.dirs[static_cast<std::size_t>(d)].path).kind == EntryKind::directory;
    } catch (const StepFailure&) {
    }
    if (!there) missing += (missing.empty() ? "" : ", ") + std::to_string(d);
  }
  if (!missing.empty())
    settings.notes.push_back(
        {StartNote::Kind::other, "DIR paths that do not exist: DIR " + missing});
}

bool notUploaded(const RunSettings& settings, const Listing& listing) {
  if (!settings.uploadsChecked) return false;
  return !std::binary_search(settings.uploadedNames.begin(), settings.uploadedNames.end(),
                             comparableName(firstLineOf(listing)));
}

}  // namespace mg
