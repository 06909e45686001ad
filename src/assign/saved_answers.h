// MGATE.ANS in the listing directory: the answers of a run that ended early,
// kept so that the next start can take them up. They reach the file as they
// are given (answer_log.h), and the file is written whole on Q, Ctrl-C,
// SIGTERM and SIGHUP. Each answer goes with its listing's place in Uploads
// and its exact first line; a listing that is no longer in Uploads simply
// finds none.
//
// The file: "MGATE.ANS 2", then one record a line,
//   <dir, 0 keeps> <the listing's place, from 1> <size>:<first line> <check>
// the check the quick hash of what comes before it. A later record for the
// same place stands over an earlier one (an answer given again); the first
// record that fails its check ends the file (a write cut short). Format 1
// (no place and no check: the n-th answer of a first line for the n-th
// listing with it) is still read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/run_tables.h"

namespace mg {

constexpr const char* answersName = "MGATE.ANS";

struct SavedAnswer {
  std::string firstLine;  // as in Uploads, without a kept mark
  int16_t dir = 0;        // 0 keeps
  int place = 0;          // the listing's slot when it was answered; 0 in format 1
  int occurrence = 0;     // format 1: which of the listings with this first line
};

// The record of the listing in slot `p` as its answer stands, at the end of
// `out`.
void appendAnswerRecord(std::string& out, const ListingTable& table, int p);

// The file's bytes for the answered listings of the table.
std::string encodeAnswers(const ListingTable& table);
std::vector<SavedAnswer> decodeAnswers(const std::string& bytes);

// Writes the file by a temporary name, flushed, then renamed into place.
// Returns "" or why it could not be written; nothing of the host's changes.
std::string saveAnswers(const FileSystem& fs, const ListingTable& table);
// The answers on disk; none when there is no file or it cannot be read.
// A file larger than any answers to `listings` listings could make (1 KiB
// a listing and 64 KiB) is not read at all: `refused` says so.
std::vector<SavedAnswer> loadAnswers(const FileSystem& fs, int listings, std::string& refused);
// Gives each listing that a saved answer names its answer back (the same
// checks as at the prompt); returns how many, and the first listing left
// without one (last + 1 when none is).
int applyAnswers(const std::vector<SavedAnswer>& answers, const RunSettings& settings,
                 const TargetDirTable& dirs, ListingTable& table, int& firstOpen);
// How many listings of the table a saved answer names.
int answersFor(const std::vector<SavedAnswer>& answers, const ListingTable& table);
void removeAnswers(const FileSystem& fs);

}  // namespace mg
