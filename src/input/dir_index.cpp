#include "input/dir_index.h"

#include "input/dos_lines.h"
#include "input/line_kind.h"
#include "platform/files.h"
#include "platform/step_failure.h"

namespace mg {

void indexDirFiles(RunSettings& settings, const TargetDirTable& dirs) {
  settings.listedNames.clear();
  for (int d = 1; d <= dirs.count; ++d) {
    const std::string name = "DIR" + std::to_string(d);
    std::string bytes;
    try {
      if (statusOf(name).kind == EntryKind::missing) continue;
      bytes = readWholeFile(name);
    } catch (const StepFailure& failure) {
      settings.notes.push_back("Not checked for duplicates: " + failure.what);
      continue;
    }
    std::string_view text = bytes;
    text = text.substr(0, text.find('\x1a'));
    forEachDosLine(text, [&](std::string_view line) {
      if (lineKind(line) != LineKind::first) return;
      std::string listed(line.substr(0, 12));
      while (!listed.empty() && listed.back() == ' ') listed.pop_back();
      for (char& c : listed) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      }
      std::vector<int>& where = settings.listedNames[listed];
      if (where.empty() || where.back() != d) where.push_back(d);
    });
  }
}

}  // namespace mg

#include <algorithm>

#include "input/safe_name.h"
#include "platform/names.h"

namespace mg {
namespace {

std::string upperName(std::string_view name) {
  std::string text(name);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

}  // namespace

void indexUploadDirectory(RunSettings& settings, const TargetDirTable& dirs) {
  settings.uploadsChecked = false;
  if (driveMap().empty() || settings.uploadPath.empty()) return;
  try {
    for (const std::string& name : namesIn(settings.uploadPath)) {
      settings.uploadedNames.push_back(upperName(name));
    }
    std::sort(settings.uploadedNames.begin(), settings.uploadedNames.end());
    settings.uploadsChecked = true;
  } catch (const StepFailure& failure) {
    settings.notes.push_back("The upload directory cannot be looked at: " + failure.what);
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
  if (!missing.empty()) settings.notes.push_back("DIR paths that do not exist: DIR " + missing);
}

bool notUploaded(const RunSettings& settings, const Listing& listing) {
  if (!settings.uploadsChecked) return false;
  std::string_view line = listing.firstLine;
  if (isKept(listing)) line.remove_prefix(1);
  const std::string name = upperName(fileNameField(line));
  return !std::binary_search(settings.uploadedNames.begin(), settings.uploadedNames.end(), name);
}

}  // namespace mg
