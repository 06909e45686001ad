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
