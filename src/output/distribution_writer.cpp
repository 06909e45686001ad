// The run's results: the backup, the move script, the appends to each
// target's directory file, and the new upload listing file.
//
// Crash safety: the old upload listing file stays in place, whole, until
// every directory file and the move script are on disk; then the new one
// replaces it in one atomic rename. At any moment every listing is in the
// upload listing file or already in its directory file (possibly both,
// never neither).
#include <set>
#include <string>

#include "assign/safe_name.h"
#include "output/distribution_check.h"
#include "output/text_rules.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {
namespace {

struct Progress {
  int moveLines = 0;
  int keptWritten = 0;
  std::set<int> dirsAppended;
  bool replaced = false;

  std::string note() const {
    std::string text = "Written by then: copyem.bat with " + std::to_string(moveLines) +
                       " move lines, Uploads.tmp with " + std::to_string(keptWritten) +
                       " kept listings";
    if (dirsAppended.empty()) {
      text += "; no directory file was changed.";
    } else {
      text += "; listings appended to";
      for (int d : dirsAppended) text += " " + directoryFileName(d);
      text += ".";
    }
    text += replaced ? " Uploads was replaced." : " Uploads is unchanged.";
    return text;
  }
};

}  // namespace

void writeDistribution(const RunSettings& settings, const TargetDirTable& dirs,
                       const ListingTable& table) {
  File uploadsTmp;
  File moveScript;
  Progress progress;
  setReportNote([&progress] { return progress.note(); });

  runStep([] { clearViewport(); });
  runStep([] { moveCursor(5, 10); });
  runStep([] { printLine("Moving all files as directed. Please wait"); });
  runStep([] { printLine(""); });
  // The absolute path taken when the reader entered the listing directory:
  // a relative one could not be found again from inside it.
  runStep([&] { changeDirectory(settings.listingDirectoryPath); });
  runStep([] { runCommand("copy uploads uploads.bac"); });
  runStep([&] { uploadsTmp = openForOutput("Uploads.tmp"); });
  runStep([&] { moveScript = openForOutput("copyem.bat"); });
  runStep([&] { writeLine(moveScript, "echo on"); });
  runStep([&] {
    writeLine(moveScript, "CD\\" + withoutLastCharacter(settings.uploadPath, "the upload path"));
  });

  runStep([&] {
    setFailureMode(FailureMode::stopRun);
    checkDistribution(dirs, table);
  });
  // Lines that stood before the first listing belong to no listing; they
  // stay where they were, or rewriting the file would lose them.
  runStep([&] {
    for (const std::string& line : table.slots[0].continuation) writeLine(uploadsTmp, line);
  });
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) {
      runStep([&] {
        writeListingLines(uploadsTmp, std::string_view(listing.firstLine).substr(1), listing);
        ++progress.keptWritten;
      });
      continue;
    }
    const int d = listing.dirNumber;
    runStep([&] {
      moveCursor(14, 10);
      print("Processing: ");
      printLine(fileNameField(listing.firstLine));
    });
    runStep([&] {
      writeLine(moveScript,
                moveLine(settings.uploadPath, listing, dirs.dirs[static_cast<std::size_t>(d)]));
      ++progress.moveLines;
    });
    runStep([&] {
      File dirFile = openForAppend(directoryFileName(d));
      progress.dirsAppended.insert(d);
      writeListingLines(dirFile, listing.firstLine, listing);
      closeFile(dirFile);
    });
  }
  runStep([&] {
    writeLine(moveScript, "delete.bat");
    closeAll();
  });
  runStep([&] {
    syncFile("copyem.bat");
    for (int d : progress.dirsAppended) syncFile(directoryFileName(d));
  });
  runStep([&] {
    replaceFile("Uploads.tmp", "Uploads", "UPLOADS");
    progress.replaced = true;
  });
  // Every result is written by now: going back to the listing directory
  // cannot undo any of it, so its failure must not turn the run into a
  // failure end.
  try {
    changeDirectory(settings.listingDirectoryPath);
  } catch (const StepFailure&) {
  }
  runStep([] { closeAll(); });
}

}  // namespace mg
