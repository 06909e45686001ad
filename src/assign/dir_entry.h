// What the operator's entry at the DIR prompt means for a listing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_tables.h"

namespace mg {

// The number written at the start of the entry (leading blanks aside):
// decimal digits with an optional fraction, to the nearest integer, a half
// going up. 0 when the entry begins with no number; nothing when the number
// does not fit in 16 bits.
std::optional<int16_t> leadingNumber(std::string_view entry);

struct EntryDecision {
  enum class Verdict { keep, distribute, refused };
  Verdict verdict = Verdict::refused;
  int16_t dirNumber = 0;
  std::string hint;  // for a refused entry: what would be accepted
};

// What judging an entry asks of the run that is the same for every
// listing, looked at once: a million listings answered ahead each ask.
struct EntryChoices {
  enum class Path : unsigned char { none, unsound, sound };
  const TargetDirTable& dirs;
  bool soundUpload = false;  // isSoundMovePath of the upload path
  std::vector<Path> paths;   // by DIR number, 0 to count
};
EntryChoices entryChoices(std::string_view uploadPath, const TargetDirTable& dirs);

// An entry is taken only when the output phase can carry it out: the keep
// entry ("" or "0"), or a DIR number from 1 to count whose entry has a
// sound path, for a listing whose file name is safe in the move script.
// While the upload path is unsound (isSoundMovePath), every DIR number is
// refused: no move line could be written.
EntryDecision judgeEntry(std::string_view entry, const EntryChoices& choices,
                         const Listing& listing);

// Stores a decision that was taken. The latest entry wins: keeping puts one
// kept mark at most in front of the first line, a DIR number takes it away.
void applyEntry(const EntryDecision& decision, Listing& listing);

}  // namespace mg
