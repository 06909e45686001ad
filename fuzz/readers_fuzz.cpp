#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "fuzz_dir.h"
#include "input/input_phase.h"
#include "platform/disk.h"
#include "platform/names.h"
#include "run/driver.h"

// The input is "srconfig", "Dirdata" and "Uploads" separated by NUL bytes.
// The readers fill the tables without crashing, and every first line of
// "Uploads" reaches the listing table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  enterFuzzDir();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  for (int i = 0, start = 0; i < 3; ++i) {
    std::size_t end = i < 2 ? input.find('\0', static_cast<std::size_t>(start)) : std::string::npos;
    if (static_cast<std::size_t>(start) <= input.size())
      parts[i] = input.substr(start, end - start);
    start =
        end == std::string::npos ? static_cast<int>(input.size()) + 1 : static_cast<int>(end) + 1;
  }
  writeFile("srconfig", parts[0]);
  writeFile("Dirdata", parts[1]);
  writeFile("Uploads", parts[2]);

  const mg::FailurePolicy policy;
  mg::NameCache names;
  const mg::DriveMap drives;
  const mg::FileSystem fs{mg::currentDisk(), names, drives};
  mg::RunSettings settings;
  mg::ListingPlace place;
  mg::StartNotes notes;
  mg::TargetDirTable dirs;
  mg::ListingTable listings;
  char start[4096];
  if (getcwd(start, sizeof start) == nullptr) std::abort();
  bool tableRead = false;
  try {
    mg::loadSettings(fs, settings, place);
    mg::loadTargetDirs(fs, dirs, settings, notes);
    tableRead = true;
    mg::enterListingDirectory(fs, settings, place, policy);
    mg::readListings(fs, place, listings);
  } catch (const mg::RunStopped&) {
    // A Dirdata that would be read wrong stops the run: no table to check.
  }
  if (chdir(start) != 0) std::abort();
  const bool noDirdata = dirs.count == 0 && dirs.dirs.empty();
  if (tableRead && !noDirdata && dirs.dirs.size() != static_cast<std::size_t>(dirs.count) + 1) {
    std::abort();
  }
  if (dirs.count < 0) std::abort();
  // Only a kept mark alone ("/") leaves a first line empty: a kept listing
  // whose name is blank, still a listing the writer must carry.
  for (int p = 1; p <= mg::last(listings); ++p) {
    const mg::Listing& listing = listings.slots[static_cast<std::size_t>(p)];
    if (mg::firstLineOf(listing).empty() && !listing.kept) std::abort();
  }
  return 0;
}
