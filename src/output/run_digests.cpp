/*
 * Makes each output's bytes just as a writer would, but feeds them to digests instead of files.
 * One walk over the table drives all the streams, and each collects its bytes in chunks before
 * they are hashed. Sizes and digests are read only after every listing has gone through and the
 * streams are finished.
 */
#include "output/run_digests.h"

#include "output/chunked_text.h"
#include "output/text_rules.h"
#include "platform/hashes.h"

namespace mg {

RunDigests hashRunFiles(const RunSettings& settings, const TargetDirTable& dirs,
                        const ListingTable& table, const DistributionPlan& plan,
                        std::string_view ownPartEnd) {
  // Chunks small enough that the pass adds little to the run's memory.
  constexpr std::size_t chunk = 256 * 1024;
  Digest own, script;
  ChunkedText ownOut([&](std::string_view bytes) { own.add(bytes); }, chunk);
  ChunkedText scriptOut([&](std::string_view bytes) { script.add(bytes); }, chunk);
  const std::size_t count = plan.dirs.size();
  std::vector<Digest> alone(count), afterLineEnd(count);
  std::vector<ChunkedText> dirOuts;
  std::vector<ChunkedText*> pointers;
  // `pointers` keeps addresses of the elements, so the vector must not grow past this room and
  // move them.
  dirOuts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    afterLineEnd[i].add("\r\n");
    dirOuts.emplace_back(
        [&alone, &afterLineEnd, i](std::string_view bytes) {
          alone[i].add(bytes);
          afterLineEnd[i].add(bytes);
        },
        dirChunkSize(plan));
    pointers.push_back(&dirOuts.back());
  }
  const std::vector<ChunkedText*> byDir = byDirNumber(plan, pointers);

  startOwnPart(table, ownOut);
  MoveScriptMaker moves(settings, dirs, plan, scriptOut);
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    // A kept listing adds nothing to a DIR file or the script, but still goes to the own part.
    if (!isKept(listing)) {
      moves.add(listing);
      addListingLines(*byDir[static_cast<std::size_t>(listing.dirNumber)], listing);
    }
    addToOwnPart(listing, ownOut);
  }
  moves.finish();

  RunDigests digests;
  ownOut.finish();
  scriptOut.finish();
  // Only after ownOut.finish(), which hands over the bytes still held; earlier, the digest would
  // have them in the wrong order.
  own.add(ownPartEnd);
  digests.runPart = {ownOut.size() + ownPartEnd.size(), own.hex()};
  digests.script = {scriptOut.size(), script.hex()};
  for (std::size_t i = 0; i < count; ++i) {
    dirOuts[i].finish();
    const std::uint64_t size = dirOuts[i].size();
    // The 2 is the CR LF that afterLineEnd began with.
    digests.dirs.push_back(
        {MadeBytes{size, alone[i].hex()}, MadeBytes{size + 2, afterLineEnd[i].hex()}});
  }
  return digests;
}

}  // namespace mg
