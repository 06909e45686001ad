// MGATE.ANS in the listing directory: the answers of a run that ended early
// (Q, Ctrl-C, SIGTERM, SIGHUP), kept so that the next start can take them
// up. Each answer goes with the listing's exact first line; a listing that
// is no longer in Uploads simply finds none.
#pragma once

#include <string>
#include <vector>

#include "core/run_tables.h"

namespace mg {

constexpr const char* answersName = "MGATE.ANS";

struct SavedAnswer {
  std::string firstLine;  // as in Uploads, without a kept mark
  int16_t dir = 0;        // 0 keeps
};

// The file's bytes for the answered listings of the table.
std::string encodeAnswers(const ListingTable& table);
std::vector<SavedAnswer> decodeAnswers(const std::string& bytes);

// Writes the file by a temporary name, flushed, then renamed into place.
// Returns "" or why it could not be written; nothing of the host's changes.
std::string saveAnswers(const ListingTable& table);
// The answers on disk; none when there is no file or it cannot be read.
// A file larger than any answers to `listings` listings could make (1 KiB
// a listing and 64 KiB) is not read at all: `refused` says so.
std::vector<SavedAnswer> loadAnswers(int listings, std::string& refused);
// Gives each listing that a saved answer names its answer back (the same
// checks as at the prompt); returns how many, and the first listing left
// without one (last + 1 when none is).
int applyAnswers(const std::vector<SavedAnswer>& answers, const RunSettings& settings,
                 const TargetDirTable& dirs, ListingTable& table, int& firstOpen);
// How many listings of the table a saved answer names.
int answersFor(const std::vector<SavedAnswer>& answers, const ListingTable& table);
void removeAnswers();

}  // namespace mg
