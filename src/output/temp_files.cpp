/*
 * Runs one loop over the table that feeds two streams, the script's file writer nested inside that
 * of the upload listing file. Each stream hands a chunk to its digest and its file together, so
 * both see the same bytes in the same order.
 */
#include "output/temp_files.h"

#include <functional>

#include "files/files.h"
#include "output/chunked_text.h"
#include "output/journal.h"
#include "output/text_rules.h"
#include "platform/hashes.h"

namespace mg {

TempFiles writeTempFiles(const FileSystem& fs, const RunSettings& settings,
                         const TargetDirTable& dirs, const ListingTable& table,
                         const DistributionPlan& plan, const std::string& uploadsTemp,
                         const FileStatus& like, std::string_view ownPartEnd,
                         std::string_view carried) {
  using Write = std::function<void(std::string_view)>;
  // Chunks small enough that the pass adds little to the run's memory.
  constexpr std::size_t chunk = 256 * 1024;
  TempFiles made;
  Digest own, script;

  // The script is written, flushed and closed inside the writing of the
  // new upload listing file, which then takes the bytes that follow its
  // own part.
  made.ownerKept = createFile(
      fs, uploadsTemp,
      [&](const Write& writeOwn) {
        createFile(fs, scriptTempName, [&](const Write& writeScript) {
          ChunkedText ownOut(
              [&](std::string_view bytes) {
                own.add(bytes);
                writeOwn(bytes);
              },
              chunk);
          ChunkedText scriptOut(
              [&](std::string_view bytes) {
                script.add(bytes);
                writeScript(bytes);
              },
              chunk);
          startOwnPart(table, ownOut);
          MoveScriptMaker moves(settings, dirs, plan, scriptOut);
          for (int k = 1; k <= last(table); ++k) {
            const Listing& listing = table.slots[static_cast<std::size_t>(k)];
            // A listing that is not kept goes to both outputs: its move to the script, its text to
            // the own part.
            if (!isKept(listing)) moves.add(listing);
            addToOwnPart(listing, ownOut);
          }
          moves.finish();
          // Must come before the size and digest are taken, since the last, partly filled chunk
          // reaches the digest only here.
          scriptOut.finish();
          made.script = {scriptOut.size(), script.hex()};
          ownOut.finish();
          made.runPart.size = ownOut.size() + ownPartEnd.size();
        });
        // Follows ownOut.finish(), or the digest would take these bytes ahead of the own part's
        // tail. `carried` is left out: 1000 own bytes, 1 of ownPartEnd and 50 carried give a
        // runPart.size of 1001.
        own.add(ownPartEnd);
        for (std::string_view rest : {ownPartEnd, carried}) {
          if (!rest.empty()) writeOwn(rest);
        }
      },
      &like);
  made.runPart.digest = own.hex();
  return made;
}

}  // namespace mg
